// One entry of EKycDropDownButton. Callers number their entries 0, 1, 2, ... so that `id` is
// also the entry's position.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace ekyc {

struct EKycDropDownButtonModel {
  int id = 0;
  QString name;
  QString value;

  // The form the QML drop-down reads (an object with "id", "name" and "value").
  QVariantMap toVariant() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("value"), value}};
  }
  static QVariantList toVariantList(const QList<EKycDropDownButtonModel>& items) {
    QVariantList list;
    for (const auto& item : items) list << item.toVariant();
    return list;
  }
};

}  // namespace ekyc
