// The searchable list's rows follow the query by removing and inserting rows, never by a reset,
// so the delegates of rows that stay are kept while the applicant types.
#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QtTest>

#include "step_four/components/choose_address/searchable_list_filter.h"

using ekyc::SearchableListFilter;

namespace {

// Each row packs the code and the name around one '|', so field 0 becomes "code" and field 1
// "name". The rows stand in ascending code order, and the tests rely on their positions: "79" is
// at row 5.
QVariantList provinces() {
  const QStringList rows = {
      QStringLiteral("01|Thành phố Hà Nội"), QStringLiteral("02|Tỉnh Hà Giang"),
      QStringLiteral("04|Tỉnh Cao Bằng"),    QStringLiteral("48|Thành phố Đà Nẵng"),
      QStringLiteral("56|Tỉnh Khánh Hòa"),   QStringLiteral("79|Thành phố Hồ Chí Minh"),
      QStringLiteral("93|Tỉnh Hậu Giang"),   QStringLiteral("94|Tỉnh Sóc Trăng"),
  };
  QVariantList out;
  for (const QString& r : rows)
    out.push_back(QVariantMap{{QStringLiteral("code"), r.section(QLatin1Char('|'), 0, 0)},
                              {QStringLiteral("name"), r.section(QLatin1Char('|'), 1)}});
  return out;
}

// Reads through data() with CodeRole, as a view would, so the comparison covers the order of the
// shown rows as well as their content.
QStringList codes(const SearchableListFilter& f) {
  QStringList out;
  for (int r = 0; r < f.rowCount(); ++r)
    out << f.data(f.index(r), SearchableListFilter::CodeRole).toString();
  return out;
}

}  // namespace

class SearchableListFilterTest : public QObject {
  Q_OBJECT

 private slots:
  void typingEditsRowsWithoutReset() {
    SearchableListFilter filter;
    // Attached before the items arrive, so the first fill is checked for model consistency along
    // with the later row edits.
    QAbstractItemModelTester tester(&filter,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    filter.setItems(provinces());
    QCOMPARE(filter.rowCount(), 8);
    // A persistent index moves with its row and becomes invalid if the row is removed or the model
    // is reset. Here it goes from row 5 to 4 for "ha", 3 for "ho" and 0 for "hồ".
    const QPersistentModelIndex hcm = filter.index(5);  // "79", shown for every query below
    // The spies start after setItems(), so the initial fill counts for neither of them.
    QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&filter, &SearchableListFilter::countChanged);

    // Typing, a correction and clearing, each step checked against the expected rows.
    const struct {
      // A query without accents matches names with theirs removed: "ha" finds "Thanh" and "Khanh"
      // too. An accented query must match the accent, so "hồ" misses "phố". Digits match the code.
      QString query;
      QStringList codes;
    } steps[] = {
        {QStringLiteral("ha"), {"01", "02", "48", "56", "79", "93"}},
        {QStringLiteral("ho"), {"01", "48", "56", "79"}},  // "pho", "hoa", "ho"
        {QStringLiteral("ha"), {"01", "02", "48", "56", "79", "93"}},
        {QStringLiteral("hồ"), {"79"}},
        {QStringLiteral("9"), {"79", "93", "94"}},
        {QString(), {"01", "02", "04", "48", "56", "79", "93", "94"}},
    };
    // All steps run on one filter, so each starts from the rows the step before it left.
    for (const auto& s : steps) {
      filter.setQuery(s.query);
      QCOMPARE(codes(filter), s.codes);
      QVERIFY2(hcm.isValid(), qPrintable(s.query));
      QCOMPARE(hcm.data(SearchableListFilter::CodeRole).toString(), QStringLiteral("79"));
    }
    QCOMPARE(resets.size(), 0);
    // Every step changes the number of rows (8, 6, 4, 6, 1, 3, 8), which gives one signal for each
    // of the six steps.
    QCOMPARE(counts.size(), 6);
  }

  void getReturnsTheShownEntry() {
    SearchableListFilter filter;
    filter.setItems(provinces());
    filter.setQuery(QStringLiteral("da nang"));
    QCOMPARE(filter.rowCount(), 1);
    // The argument is a shown row, not a position in the source list, where this entry is at 3.
    const QVariantMap e = filter.get(0);
    QCOMPARE(e.value(QStringLiteral("code")).toString(), QStringLiteral("48"));
    QCOMPARE(e.value(QStringLiteral("name")).toString(), QStringLiteral("Thành phố Đà Nẵng"));
    // The items carried no such key; the filter adds it, with "Đ" turned into "D" as well.
    QCOMPARE(e.value(QStringLiteral("noAccentName")).toString(),
             QStringLiteral("Thanh pho Da Nang"));
    // Row 1 is just past the single shown row, though the source list holds eight. Out of range on
    // either side gives an empty map.
    QVERIFY(filter.get(1).isEmpty());
    QVERIFY(filter.get(-1).isEmpty());
  }

  void newItemsKeepTheQuery() {
    SearchableListFilter filter;
    // The query comes first, on an empty list, so setItems() has to apply it to the rows it brings
    // in.
    filter.setQuery(QStringLiteral("giang"));
    filter.setItems(provinces());
    QCOMPARE(codes(filter), (QStringList{"02", "93"}));
  }
};

QTEST_GUILESS_MAIN(SearchableListFilterTest)
#include "tst_searchable_list_filter.moc"
