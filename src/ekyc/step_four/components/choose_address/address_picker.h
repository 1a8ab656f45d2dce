// The state of one address or branch picker: the names and codes chosen so far, the lists each
// selector offers, the scans for the caller's initial codes, and the searchable-list page each
// selector opens. The tree is one of the step-four controller's two province lists.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

#include "apis/models/response/province_response_model.h"

namespace ekyc {

// A chosen province, district, ward or branch (`addressEntry` in QML).
struct AddressEntry {
  Q_GADGET
  QML_VALUE_TYPE(addressEntry)
  Q_PROPERTY(QString code MEMBER code CONSTANT)
  Q_PROPERTY(QString name MEMBER name CONSTANT)

 public:
  QString code;
  QString name;
  bool operator==(const AddressEntry&) const = default;
  // An entry of the list page, a map with "code" and "name".
  static AddressEntry fromMap(const QVariantMap& entry);
};

class AddressPicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // False: the whole tree (province, district, ward); true: the tree with branches (province,
  // district, branch).
  Q_PROPERTY(bool branches READ branches WRITE setBranches NOTIFY changed)
  Q_PROPERTY(QString cityName READ cityName NOTIFY changed)
  Q_PROPERTY(QString districtName READ districtName NOTIFY changed)
  Q_PROPERTY(QString wardName READ wardName NOTIFY changed)
  Q_PROPERTY(QString branchName READ branchName NOTIFY changed)
  Q_PROPERTY(QString cityCode READ cityCode NOTIFY changed)
  Q_PROPERTY(QString districtCode READ districtCode NOTIFY changed)
  Q_PROPERTY(QString wardCode READ wardCode NOTIFY changed)
  Q_PROPERTY(QString branchCode READ branchCode NOTIFY changed)
  Q_PROPERTY(QString branchAddress READ branchAddress NOTIFY changed)

 public:
  static constexpr const char* kListRoute = "EKycSearchableList";
  static constexpr const char* kUnchosen = QT_TRANSLATE_NOOP("ekyc::AddressPicker", "Chọn ...");

  explicit AddressPicker(QObject* parent = nullptr);

  bool branches() const { return m_branches; }
  void setBranches(bool branches);
  // Tests: a tree of their own instead of the controller's.
  void setTree(const std::vector<ProvinceInfos>* tree) { m_tree = tree; }

  QString cityName() const { return m_cityName; }
  QString districtName() const { return m_districtName; }
  QString wardName() const { return m_wardName; }
  QString branchName() const { return m_branchName; }
  QString cityCode() const { return m_cityCode; }
  QString districtCode() const { return m_districtCode; }
  QString wardCode() const { return m_wardCode; }
  QString branchCode() const { return m_branchCode; }
  QString branchAddress() const { return m_branchAddress; }

  // The picker's creation with the caller's codes (`lastCode` is the ward's or the branch's).
  Q_INVOKABLE void start(const QString& provinceCode, const QString& districtCode,
                         const QString& lastCode);
  // Each opens the searchable list on its selector's entries; the choice comes back through
  // the signals below (nothing when the page is left with its back row).
  Q_INVOKABLE void chooseCity();
  Q_INVOKABLE void chooseDistrict();
  Q_INVOKABLE void chooseWard();
  Q_INVOKABLE void chooseBranch();

  // What each selector offers now, as {code, name} maps.
  QVariantList cityList() const { return m_cityList; }
  QVariantList districtList() const { return m_districtList; }
  QVariantList lastList() const { return m_lastList; }

  // The replies of the list page (public for tests that answer without a page).
  void cityPicked(const QVariantMap& entry);
  void districtPicked(const QVariantMap& entry);
  void wardPicked(const QVariantMap& entry);
  void branchPicked(const QVariantMap& entry);

 signals:
  void changed();
  void cityChosen(const ekyc::AddressEntry& entry);
  void districtChosen(const ekyc::AddressEntry& entry);
  void wardChosen(const ekyc::AddressEntry& entry);
  void branchChosen(const ekyc::AddressEntry& entry, const QString& address, const QString& name);

 private:
  enum class Level { None, City, District, Last };
  const std::vector<ProvinceInfos>& tree() const;
  const ProvinceInfos* province(const QString& code) const;
  const DistrictsInfos* district(const QString& provinceCode, const QString& code) const;
  void fillDistricts();
  void fillLast();
  void open(Level level, const QVariantList& items);

  bool m_branches = false;
  const std::vector<ProvinceInfos>* m_tree = nullptr;
  QString m_cityName, m_districtName, m_wardName, m_branchName;
  QString m_cityCode, m_districtCode, m_wardCode, m_branchCode, m_branchAddress;
  QVariantList m_cityList, m_districtList, m_lastList;  // last: wards or branches
  int m_openRoute = 0;
  Level m_openLevel = Level::None;
};

}  // namespace ekyc
