// Behaviour of the step-one screen that does not need a window, and the registration of the
// first screens (step one, OTP, step two, their dialogs and the fee sheet).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace ekyc {

// The step-one page's C++ part: `StepOneScreen { id: screen }` in EKycStepOne.qml.
class StepOneScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr const char* kRoute = "step_one/EKycStepOne";

  explicit StepOneScreen(QObject* parent = nullptr) : QObject(parent) {}

  // The screen's creation: the configuration load and the camera list.
  Q_INVOKABLE void created();
  Q_INVOKABLE void submit(int routeId);
  Q_INVOKABLE void back();
};

// Registers the routes of the first screens that are not plain pages (alert dialogs, the fee
// sheet). Call once, before the root is created.
void registerFirstScreens();

}  // namespace ekyc
