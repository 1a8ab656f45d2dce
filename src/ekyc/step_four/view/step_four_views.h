// What the two step-four pages show of the controller's forms, as typed values QML reads by
// member (no wire key is read by string in QML).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace ekyc {

struct Address;

// One address as its picker shows it: the chosen codes and the typed street.
struct AddressView {
  Q_GADGET
  QML_VALUE_TYPE(addressView)
  Q_PROPERTY(QString provinceCode MEMBER provinceCode)
  Q_PROPERTY(QString districtCode MEMBER districtCode)
  Q_PROPERTY(QString wardCode MEMBER wardCode)
  Q_PROPERTY(QString street MEMBER street)
 public:
  QString provinceCode, districtCode, wardCode, street;
  static AddressView of(const Address& address);
  bool operator==(const AddressView&) const = default;
};

// The branch where the card is collected.
struct BranchView {
  Q_GADGET
  QML_VALUE_TYPE(branchView)
  Q_PROPERTY(QString provinceCode MEMBER provinceCode)
  Q_PROPERTY(QString districtCode MEMBER districtCode)
  Q_PROPERTY(QString branchCode MEMBER branchCode)
  Q_PROPERTY(QString address MEMBER address)
 public:
  QString provinceCode, districtCode, branchCode, address;
  bool operator==(const BranchView&) const = default;
};

// A feature group of a card offer: its title and lines.
struct CardFeatureGroup {
  Q_GADGET
  QML_VALUE_TYPE(cardFeatureGroup)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QStringList content MEMBER content)
 public:
  QString title;
  QStringList content;
  bool operator==(const CardFeatureGroup&) const = default;
};

// One card offer of 4.2.
struct CardOffer {
  Q_GADGET
  QML_VALUE_TYPE(cardOffer)
  Q_PROPERTY(int index MEMBER index)
  Q_PROPERTY(QString cardName MEMBER cardName)
  Q_PROPERTY(QString cardImage MEMBER cardImage)
  Q_PROPERTY(QString cardType MEMBER cardType)
  Q_PROPERTY(QList<ekyc::CardFeatureGroup> groups MEMBER groups)
 public:
  int index = 0;
  QString cardName, cardImage, cardType;
  QList<CardFeatureGroup> groups;
  bool operator==(const CardOffer&) const = default;
};

}  // namespace ekyc
