// The length-group tabs of step two (the drop-down rows are EKycDropDownButtonModel).
#pragma once

#include <QString>
#include <QVariantMap>

namespace ekyc {

struct EKycStepTwoSelectButtonModel {
  int id = 0;
  QString name;
  QString value;
  bool operator==(const EKycStepTwoSelectButtonModel&) const = default;
  QVariantMap toVariant() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("value"), value}};
  }
};

}  // namespace ekyc
