// The C++ part of the step-three pages without a camera: the hub (its general-conditions link
// and "Bắt đầu"), the two review screens and the liveness instruction.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace ekyc {

class StepThreeScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr const char* kFrontCameraRoute = "EKycStepThreeFrontCamera";
  static constexpr const char* kBackCameraRoute = "EKycStepThreeBackCamera";
  static constexpr const char* kInstructionRoute = "EKycStepThreeLivenessInstruction";
  static constexpr const char* kLivenessRoute = "EKycStepThreeLiveness";

  explicit StepThreeScreen(QObject* parent = nullptr) : QObject(parent) {}

  // The general-conditions document of this build.
  static QString generalConditionsUrl();

  Q_INVOKABLE void openUrl();
  Q_INVOKABLE void startCapture();
  // The review screens: "Chụp lại" closes the review (its camera screen starts again),
  // "Tiếp tục" goes on.
  Q_INVOKABLE void retakeFront(int routeId);
  Q_INVOKABLE void continueFront();
  Q_INVOKABLE void retakeBack(int routeId);
  Q_INVOKABLE void continueBack();
  Q_INVOKABLE void startLiveness();
  // Whether a back review shows the expiry-date row.
  Q_INVOKABLE static bool showsExpiry(const QString& cardType);
};

}  // namespace ekyc
