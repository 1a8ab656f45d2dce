// Rows of the step-two drop-down and length-group tabs.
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
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
  }
};

// Same three fields as the tabs; the drop-down component shows `name`.
struct EKycTailNumberTypeModel {
  int id = 0;
  QString name;
  QString value;
  bool operator==(const EKycTailNumberTypeModel&) const = default;
  QVariantMap toVariant() const {
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
  }
};

}  // namespace ekyc
