// The length-group tabs and the result rows of step two as QML reads them (the drop-down rows
// are EKycDropDownButtonModel).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaType>
#include <QString>

namespace ekyc {

struct EKycStepTwoSelectButtonModel {
  Q_GADGET
  QML_VALUE_TYPE(stepTwoTab)
  Q_PROPERTY(int id MEMBER id CONSTANT)
  Q_PROPERTY(QString name MEMBER name CONSTANT)
  Q_PROPERTY(QString value MEMBER value CONSTANT)

 public:
  int id = 0;
  QString name;
  QString value;
  bool operator==(const EKycStepTwoSelectButtonModel&) const = default;
};

// One number of the result table (`accountRow`): a result row with its position in the whole
// list, which the hold call takes.
struct EKycAccountRow {
  Q_GADGET
  QML_VALUE_TYPE(accountRow)
  Q_PROPERTY(int position MEMBER position CONSTANT)
  Q_PROPERTY(QString accountNumber MEMBER accountNumber CONSTANT)
  Q_PROPERTY(QString fee MEMBER fee CONSTANT)
  Q_PROPERTY(QString feeOrigional MEMBER feeOrigional CONSTANT)
  Q_PROPERTY(int accountLength MEMBER accountLength CONSTANT)

 public:
  int position = 0;
  QString accountNumber;
  QString fee;
  QString feeOrigional;
  int accountLength = 0;
  bool operator==(const EKycAccountRow&) const = default;
};

}  // namespace ekyc
