// The address and branch pickers' own state on a small tree: the scans for the caller's codes,
// what each selector offers after a choice, what a choice clears, the branch address lookup
// and the list page they open and read the answer of.
#include <QSignalSpy>
#include <QtTest>

#include "helpers/navigator.h"
#include "step_four/components/choose_address/address_picker.h"

using ekyc::AddressPicker;
using ekyc::Navigator;

namespace {

ekyc::BranchInfos branch(const char* code, const char* name, const char* address) {
  ekyc::BranchInfos b;
  b.branchCode = code;
  b.branchName = name;
  b.branchAddress = address;
  return b;
}

ekyc::WardsInfos ward(const char* code, const char* name) {
  ekyc::WardsInfos w;
  w.wardCode = code;
  w.wardName = name;
  return w;
}

// Hà Nội with two districts; HN9 hangs on its district only (not on the province).
std::vector<ekyc::ProvinceInfos> tree() {
  // Each district is filled completely before it goes into its province, since the province takes
  // a copy and later changes would not reach it.
  ekyc::DistrictsInfos baDinh;
  baDinh.districtCode = "001";
  baDinh.districtName = "Quận Ba Đình";
  baDinh.wardsInfos = {ward("00101", "Phường Phúc Xá"), ward("00102", "Phường Trúc Bạch")};
  baDinh.branchInfos = {branch("HN1", "Chi nhánh Ba Đình", "1 Kim Mã")};
  ekyc::DistrictsInfos hoanKiem;
  hoanKiem.districtCode = "002";
  hoanKiem.districtName = "Quận Hoàn Kiếm";
  hoanKiem.wardsInfos = {ward("00201", "Phường Hàng Bạc")};
  hoanKiem.branchInfos = {branch("HN2", "Chi nhánh Hoàn Kiếm", "2 Hàng Bài"),
                          branch("HN9", "Phòng giao dịch Hàng Bạc", "9 Hàng Bạc")};
  ekyc::ProvinceInfos hanoi;
  hanoi.provinceCode = "01";
  hanoi.provinceName = "Thành phố Hà Nội";
  hanoi.districtsInfos = {baDinh, hoanKiem};
  // Index 0 of each district's list gives HN1 and HN2. HN9 sits at index 1 and is left out, which
  // the branch tests below depend on.
  hanoi.branchInfos = {baDinh.branchInfos[0], hoanKiem.branchInfos[0]};

  ekyc::DistrictsInfos lienChieu;
  lienChieu.districtCode = "490";
  lienChieu.districtName = "Quận Liên Chiểu";
  lienChieu.wardsInfos = {ward("49001", "Phường Hòa Minh")};
  lienChieu.branchInfos = {branch("DN1", "Chi nhánh Đà Nẵng", "5 Nguyễn Văn Linh")};
  ekyc::ProvinceInfos danang;
  danang.provinceCode = "48";
  danang.provinceName = "Thành phố Đà Nẵng";
  danang.districtsInfos = {lienChieu};
  danang.branchInfos = lienChieu.branchInfos;
  return {hanoi, danang};
}

// An entry without a code yields an empty string instead of being skipped, so the result is as
// long as the input.
QStringList codes(const QVariantList& entries) {
  QStringList out;
  for (const QVariant& e : entries) out << e.toMap().value(QStringLiteral("code")).toString();
  return out;
}

// The answer the list page gives back for a chosen row, built by hand. The names hold Vietnamese
// letters, so the bytes are decoded as UTF-8.
QVariantMap entry(const char* code, const char* name) {
  return {{QStringLiteral("code"), QString::fromUtf8(code)},
          {QStringLiteral("name"), QString::fromUtf8(name)}};
}

// The text of a selector with no choice. The tests compare names with it rather than look for an
// empty code, because a code can outlive the name it belonged to.
const QString kUnchosen = QStringLiteral("Chọn ...");

}  // namespace

class AddressPickerTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test and each data row. It is needed because some tests end
  // with the list page still open, and the next one would find that page as current.
  void init() { Navigator::instance().clearForTests(); }

  void startFindsTheCallersCodes_data() {
    QTest::addColumn<bool>("branches");
    QTest::addColumn<QStringList>("given");  // province, district, ward or branch
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("address, all three exist")
        << false << QStringList{"01", "002", "00201"}
        << QStringList{"Thành phố Hà Nội", "Quận Hoàn Kiếm", "Phường Hàng Bạc"};
    // 490 belongs to province 48, yet it is found with an unknown province: the scan for the
    // district is not held to the chosen province.
    QTest::newRow("unknown province, known district")
        << false << QStringList{"99", "490", ""}
        << QStringList{kUnchosen, "Quận Liên Chiểu", kUnchosen};
    // Wards are looked for only in the pass over districts, which needs a district code.
    QTest::newRow("ward without a district")
        << false << QStringList{"01", "", "00101"}
        << QStringList{"Thành phố Hà Nội", kUnchosen, kUnchosen};
    QTest::newRow("branch of the province")
        << true << QStringList{"01", "001", "HN1"}
        << QStringList{"Thành phố Hà Nội", "Quận Ba Đình", "Chi nhánh Ba Đình"};
    // Branches are looked for among the province's own branches only.
    QTest::newRow("branch on its district only")
        << true << QStringList{"01", "002", "HN9"}
        << QStringList{"Thành phố Hà Nội", "Quận Hoàn Kiếm", kUnchosen};
  }
  void startFindsTheCallersCodes() {
    QFETCH(bool, branches);
    QFETCH(QStringList, given);
    QFETCH(QStringList, shown);
    // The picker is given a pointer to the tree, so the tree is declared first and outlives it.
    const auto t = tree();
    AddressPicker p;
    p.setTree(&t);
    p.setBranches(branches);
    // The tree and the branch mode are set before this call, because start() looks up the codes
    // and needs both to know where to look and what the third code means.
    p.start(given[0], given[1], given[2]);
    QCOMPARE(p.cityName(), shown[0]);
    QCOMPARE(p.districtName(), shown[1]);
    QCOMPARE(branches ? p.branchName() : p.wardName(), shown[2]);
    // A code that is not found is dropped, not kept: 99 leaves the city code empty.
    QCOMPARE(p.cityCode(), shown[0] == kUnchosen ? QString() : given[0]);
    QCOMPARE(codes(p.cityList()), (QStringList{"01", "48"}));
    // Of the rows, only HN1 has an address to show. HN9 is in the tree, but its address stays
    // empty just as its name stays unchosen.
    QCOMPARE(p.branchAddress(),
             given[2] == QLatin1String("HN1") ? QStringLiteral("1 Kim Mã") : QString());
  }

  void aSelectorOpensTheListAndItsAnswerComesBack() {
    const auto t = tree();
    AddressPicker p;
    p.setTree(&t);
    p.start(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("00101"));
    QSignalSpy city(&p, &AddressPicker::cityChosen);

    // The back row: nothing changes, nothing is reported.
    p.chooseCity();
    QCOMPARE(Navigator::instance().currentName(), QStringLiteral("EKycSearchableList"));
    QCOMPARE(codes(Navigator::instance().current()->args.value("items").toList()),
             (QStringList{"01", "48"}));
    Navigator::instance().pop();
    QCOMPARE(city.count(), 0);
    QCOMPARE(p.cityName(), QStringLiteral("Thành phố Hà Nội"));

    p.chooseCity();
    Navigator::instance().pop(entry("48", "Thành phố Đà Nẵng"));
    QCOMPARE(city.count(), 1);
    QCOMPARE(city[0][0].value<ekyc::AddressEntry>().code, QStringLiteral("48"));
    QCOMPARE(p.cityName(), QStringLiteral("Thành phố Đà Nẵng"));
    QCOMPARE(p.districtName(), kUnchosen);
    QCOMPARE(p.wardName(), kUnchosen);
    // The remembered district and ward codes stay until new ones are chosen.
    QCOMPARE(p.districtCode(), QStringLiteral("001"));
    QCOMPARE(codes(p.districtList()), QStringList{"490"});
    QVERIFY(p.lastList().isEmpty());

    QSignalSpy district(&p, &AddressPicker::districtChosen);
    p.chooseDistrict();
    QCOMPARE(codes(Navigator::instance().current()->args.value("items").toList()),
             QStringList{"490"});
    Navigator::instance().pop(entry("490", "Quận Liên Chiểu"));
    QCOMPARE(district.count(), 1);
    QCOMPARE(codes(p.lastList()), QStringList{"49001"});

    QSignalSpy wardSpy(&p, &AddressPicker::wardChosen);
    p.chooseWard();
    Navigator::instance().pop(entry("49001", "Phường Hòa Minh"));
    QCOMPARE(wardSpy.count(), 1);
    QCOMPARE(p.wardName(), QStringLiteral("Phường Hòa Minh"));
    QCOMPARE(p.wardCode(), QStringLiteral("49001"));
  }

  void aPickerCreatedWithCodesOffersThatDistrictsWards() {
    const auto t = tree();
    AddressPicker p;
    p.setTree(&t);
    p.start(QStringLiteral("01"), QStringLiteral("002"), QStringLiteral("00201"));
    // No district is chosen by hand here: start() alone has to prepare the ward list of 002, or
    // the page would open empty.
    p.chooseWard();
    QCOMPARE(codes(Navigator::instance().current()->args.value("items").toList()),
             QStringList{"00201"});
  }

  void aDistrictBeforeAnyProvinceOffersNothing() {
    const auto t = tree();
    AddressPicker p;
    p.setTree(&t);
    p.start({}, {}, {});
    p.chooseDistrict();
    // The page still opens, with an empty list, so current() is valid here.
    QVERIFY(Navigator::instance().current()->args.value("items").toList().isEmpty());
  }

  void branchesFollowTheProvinceThenTheDistrict() {
    const auto t = tree();
    AddressPicker p;
    p.setTree(&t);
    p.setBranches(true);
    p.start(QStringLiteral("48"), QStringLiteral("490"), QStringLiteral("DN1"));
    QCOMPARE(p.branchAddress(), QStringLiteral("5 Nguyễn Văn Linh"));

    p.chooseCity();
    Navigator::instance().pop(entry("01", "Thành phố Hà Nội"));
    // A new province: district and branch unchosen, the address gone, every province branch.
    QCOMPARE(p.districtName(), kUnchosen);
    QCOMPARE(p.branchName(), kUnchosen);
    QCOMPARE(p.branchAddress(), QString());
    QCOMPARE(codes(p.lastList()), (QStringList{"HN1", "HN2"}));

    p.chooseDistrict();
    Navigator::instance().pop(entry("002", "Quận Hoàn Kiếm"));
    QCOMPARE(codes(p.lastList()), (QStringList{"HN2", "HN9"}));

    QSignalSpy chosen(&p, &AddressPicker::branchChosen);
    p.chooseBranch();
    Navigator::instance().pop(entry("HN2", "Chi nhánh Hoàn Kiếm"));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen[0][0].value<ekyc::AddressEntry>().code, QStringLiteral("HN2"));
    QCOMPARE(chosen[0][1].toString(), QStringLiteral("2 Hàng Bài"));
    QCOMPARE(chosen[0][2].toString(), QStringLiteral("Chi nhánh Hoàn Kiếm"));
    QCOMPARE(p.branchAddress(), QStringLiteral("2 Hàng Bài"));

    // Listed under its district but not its province: no address.
    p.chooseBranch();
    Navigator::instance().pop(entry("HN9", "Phòng giao dịch Hàng Bạc"));
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen[1][1].toString(), QString());
    QCOMPARE(p.branchAddress(), QString());
  }
};

// The class is declared in this source file, so the generated moc code has to be included after
// it; without that the Q_OBJECT members have no definition.
QTEST_MAIN(AddressPickerTest)
#include "tst_address_picker.moc"
