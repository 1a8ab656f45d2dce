#include "step_four/components/choose_address/address_picker.h"

#include "shell/run_context.h"
#include "helpers/console.h"
#include "helpers/navigator.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QVariantMap entry(const std::string& code, const std::string& name) {
  return {{QStringLiteral("code"), q(code)}, {QStringLiteral("name"), q(name)}};
}

QString codeOf(const QVariantMap& e) { return e.value(QStringLiteral("code")).toString(); }
QString nameOf(const QVariantMap& e) { return e.value(QStringLiteral("name")).toString(); }

const std::vector<ProvinceInfos>& emptyTree() {
  static const std::vector<ProvinceInfos> none;
  return none;
}

}  // namespace

AddressEntry AddressEntry::fromMap(const QVariantMap& entry) {
  return {codeOf(entry), nameOf(entry)};
}

AddressPicker::AddressPicker(QObject* parent)
    : QObject(parent),
      m_cityName(tr(kUnchosen)),
      m_districtName(m_cityName),
      m_wardName(m_cityName),
      m_branchName(m_cityName) {
  connect(&Navigator::instance(), &Navigator::removed, this,
          [this](int id, const QString&, const QVariant& result) {
            if (id != m_openRoute) return;
            const Level level = m_openLevel;
            m_openRoute = 0;
            m_openLevel = Level::None;
            const QVariantMap picked = result.toMap();
            if (picked.isEmpty()) return;  // left with the back row
            switch (level) {
              case Level::City:
                cityPicked(picked);
                break;
              case Level::District:
                districtPicked(picked);
                break;
              case Level::Last:
                m_branches ? branchPicked(picked) : wardPicked(picked);
                break;
              case Level::None:
                break;
            }
          });
}

void AddressPicker::setBranches(bool branches) {
  if (branches == m_branches) return;
  m_branches = branches;
  emit changed();
}

const std::vector<ProvinceInfos>& AddressPicker::tree() const {
  if (m_tree) return *m_tree;
  EKycStepFourNotifier* four = RunContext::current().stepFour();
  const auto* loaded = m_branches ? four->provinceInfosHasBrannch() : four->provinceInfos();
  return loaded ? *loaded : emptyTree();  // not loaded yet: every selector offers nothing
}

const ProvinceInfos* AddressPicker::province(const QString& code) const {
  for (const ProvinceInfos& p : tree())
    if (q(p.provinceCode) == code) return &p;
  return nullptr;
}

const DistrictsInfos* AddressPicker::district(const QString& provinceCode,
                                              const QString& code) const {
  const ProvinceInfos* p = province(provinceCode);
  if (!p) return nullptr;
  for (const DistrictsInfos& d : p->districtsInfos)
    if (q(d.districtCode) == code) return &d;
  return nullptr;
}

// One pass rebuilds the city list and turns the given codes into names. Each code is compared over
// the whole tree by itself, so the district is not tied to the given province; a code without a
// match leaves its code and name fields as they were. The lists beneath are not filled here but
// when their selector opens.
void AddressPicker::start(const QString& provinceCode, const QString& districtCode,
                          const QString& lastCode) {
  m_cityList.clear();
  if (!m_branches) {
    Console::write(QStringLiteral("------"));
    Console::write(provinceCode);
  }
  for (const ProvinceInfos& p : tree()) {
    if (!provinceCode.isEmpty() && q(p.provinceCode) == provinceCode) {
      m_cityCode = provinceCode;
      m_cityName = q(p.provinceName);
    }
    // Wards are scanned inside this block, so a ward code without a district code is not resolved:
    // ("01", "", "007") can name the city alone.
    if (!districtCode.isEmpty()) {
      for (const DistrictsInfos& d : p.districtsInfos) {
        if (q(d.districtCode) == districtCode) {
          m_districtCode = districtCode;
          m_districtName = q(d.districtName);
        }
        if (m_branches || lastCode.isEmpty()) continue;
        for (const WardsInfos& w : d.wardsInfos) {
          if (q(w.wardCode) != lastCode) continue;
          m_wardCode = lastCode;
          m_wardName = q(w.wardName);
        }
      }
    }
    // Branches hang on the province too, so a branch code can be found even when the district code
    // is empty.
    if (m_branches && !lastCode.isEmpty()) {
      for (const BranchInfos& b : p.branchInfos) {
        if (q(b.branchCode) != lastCode) continue;
        m_branchCode = lastCode;
        m_branchName = q(b.branchName);
        m_branchAddress = q(b.branchAddress);
      }
    }
    m_cityList.append(entry(p.provinceCode, p.provinceName));
  }
  emit changed();
}

void AddressPicker::fillDistricts() {
  m_districtList.clear();
  if (const ProvinceInfos* p = province(m_cityCode))
    for (const DistrictsInfos& d : p->districtsInfos)
      m_districtList.append(entry(d.districtCode, d.districtName));
}

void AddressPicker::fillLast() {
  m_lastList.clear();
  const DistrictsInfos* d = district(m_cityCode, m_districtCode);
  if (!d) return;
  if (m_branches) {
    for (const BranchInfos& b : d->branchInfos)
      m_lastList.append(entry(b.branchCode, b.branchName));
  } else {
    for (const WardsInfos& w : d->wardsInfos) m_lastList.append(entry(w.wardCode, w.wardName));
  }
}

void AddressPicker::open(Level level, const QVariantList& items) {
  if (m_openRoute != 0) return;  // one list page at a time
  m_openLevel = level;
  m_openRoute = Navigator::instance().push(QString::fromLatin1(kListRoute),
                                           {{QStringLiteral("items"), items}});
}

void AddressPicker::chooseCity() { open(Level::City, m_cityList); }

void AddressPicker::chooseDistrict() {
  if (m_districtList.isEmpty()) fillDistricts();
  open(Level::District, m_districtList);
}

void AddressPicker::chooseWard() {
  // In branch mode cityPicked has left the province's branches here, so fillLast is skipped and
  // the wider list is offered.
  if (m_lastList.isEmpty()) fillLast();
  open(Level::Last, m_lastList);
}

void AddressPicker::chooseBranch() { chooseWard(); }

void AddressPicker::cityPicked(const QVariantMap& picked) {
  m_districtList.clear();
  m_lastList.clear();
  m_cityCode = codeOf(picked);
  if (const ProvinceInfos* p = province(m_cityCode)) {
    if (m_branches) Console::write(QStringLiteral("provinceInfos: ") + q(p->provinceName));
    for (const DistrictsInfos& d : p->districtsInfos) {
      m_districtList.append(entry(d.districtCode, d.districtName));
      if (m_branches) Console::write(QStringLiteral("District: ") + q(d.districtName));
    }
    if (m_branches) {
      // Until a district is chosen, the branch selector offers the whole province.
      for (const BranchInfos& b : p->branchInfos) {
        m_lastList.append(entry(b.branchCode, b.branchName));
        Console::write(QStringLiteral("Branches in provinces"));
        Console::write(q(b.branchName));
      }
    }
  }
  m_cityName = nameOf(picked);
  m_districtName = m_wardName = m_branchName = tr(kUnchosen);
  if (m_branches) m_branchAddress.clear();
  emit changed();
  emit cityChosen(AddressEntry::fromMap(picked));
}

void AddressPicker::districtPicked(const QVariantMap& picked) {
  m_districtCode = codeOf(picked);
  fillLast();
  m_districtName = nameOf(picked);
  m_wardName = m_branchName = tr(kUnchosen);
  if (m_branches) m_branchAddress.clear();
  emit changed();
  emit districtChosen(AddressEntry::fromMap(picked));
}

void AddressPicker::wardPicked(const QVariantMap& picked) {
  m_wardCode = codeOf(picked);
  m_wardName = nameOf(picked);
  emit changed();
  emit wardChosen(AddressEntry::fromMap(picked));
}

void AddressPicker::branchPicked(const QVariantMap& picked) {
  m_branchCode = codeOf(picked);
  m_branchAddress.clear();
  if (const ProvinceInfos* p = province(m_cityCode))
    for (const BranchInfos& b : p->branchInfos)
      if (q(b.branchCode) == m_branchCode) {
        m_branchAddress = q(b.branchAddress);
        break;
      }
  m_branchName = nameOf(picked);
  emit changed();
  emit branchChosen(AddressEntry::fromMap(picked), m_branchAddress, m_branchName);
}

}  // namespace ekyc
