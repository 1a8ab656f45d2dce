// One entry of EKycDropDownButton (`dropDownEntry` in QML). Callers number their entries 0, 1,
// 2, ... so that `id` is also the entry's position.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace ekyc {

struct EKycDropDownButtonModel {
  Q_GADGET
  QML_VALUE_TYPE(dropDownEntry)
  Q_PROPERTY(int id MEMBER id CONSTANT)
  Q_PROPERTY(QString name MEMBER name CONSTANT)
  Q_PROPERTY(QString value MEMBER value CONSTANT)

 public:
  int id = 0;
  QString name;
  QString value;
};

}  // namespace ekyc
