// The module's singletons as QML sees them (`import Ekyc`): each is declared here, by the name
// QML uses, and handed out from the current run (shell/run_context.h), which owns it. Declaring them in
// the QML module lets qmllint and the QML compiler check every property a screen reads.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QJSEngine>
#include <QObject>

#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_config.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "shell/config_loader.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"

// The create functions below take the engine only as an unnamed pointer, so this declaration is
// enough.
class QQmlEngine;

namespace ekyc::qml {

// The engine must never delete what the run owns, whichever engine asks first.
template <typename T>
T* runOwned(T* object) {
  // Without this, a parentless object handed over by a factory counts as the engine's own and is
  // deleted with it.
  QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
  return object;
}

// Registers AppConfig from outside, so that class needs no QML macros of its own. No object of
// this struct is needed, as create is static.
struct AppConfigForeign {
  // moc picks up the QML macros below only in a class marked this way.
  Q_GADGET
  QML_FOREIGN(ekyc::AppConfig)
  QML_SINGLETON
  QML_NAMED_ELEMENT(AppConfig)
 public:
  // The engine calls this when QML first uses the name and then keeps the pointer, so the owning
  // run must be current by that moment and must outlive the engine's use of the object.
  static AppConfig* create(QQmlEngine*, QJSEngine*) { return runOwned(&RunContext::current().config()); }
};

struct NavigatorForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::Navigator)
  QML_SINGLETON
  QML_NAMED_ELEMENT(Navigator)
 public:
  // Navigator has a public default constructor, so without this function the engine would make a
  // second, empty stack, and routes pushed from C++ would not reach QML.
  static Navigator* create(QQmlEngine*, QJSEngine*) { return runOwned(&RunContext::current().navigator()); }
};

// The one wrapper here whose QML name differs from its class: screens write EkycLoading.
struct LoadingOverlayForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::LoadingOverlay)
  QML_SINGLETON
  QML_NAMED_ELEMENT(EkycLoading)
 public:
  static LoadingOverlay* create(QQmlEngine*, QJSEngine*) {
    return runOwned(&RunContext::current().loading());
  }
};

struct ConfigLoaderForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::ConfigLoader)
  QML_SINGLETON
  QML_NAMED_ELEMENT(ConfigLoader)
 public:
  static ConfigLoader* create(QQmlEngine*, QJSEngine*) {
    return runOwned(&RunContext::current().configLoader());
  }
};

// The seven controllers, by class name.

struct StepOneNotifierForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::EKycStepOneNotifier)
  QML_SINGLETON
  QML_NAMED_ELEMENT(EKycStepOneNotifier)
 public:
  // The controller accessors give pointers, so no address is taken here, unlike for config() or
  // navigator().
  static EKycStepOneNotifier* create(QQmlEngine*, QJSEngine*) {
    return runOwned(RunContext::current().stepOne());
  }
};

// QML names are case-sensitive: screens must write OTP in capitals, although the accessor is
// otp().
struct OtpNotifierForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::EKycOTPNotifier)
  QML_SINGLETON
  QML_NAMED_ELEMENT(EKycOTPNotifier)
 public:
  static EKycOTPNotifier* create(QQmlEngine*, QJSEngine*) {
    return runOwned(RunContext::current().otp());
  }
};

struct FeeDetailModalNotifierForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::FeeDetailModalNotifier)
  QML_SINGLETON
  QML_NAMED_ELEMENT(FeeDetailModalNotifier)
 public:
  // Closing the modal's QML does not delete this controller, as it belongs to the run.
  static FeeDetailModalNotifier* create(QQmlEngine*, QJSEngine*) {
    return runOwned(RunContext::current().feeDetailModal());
  }
};

struct StepTwoNotifierForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::EKycStepTwoNotifier)
  QML_SINGLETON
  QML_NAMED_ELEMENT(EKycStepTwoNotifier)
 public:
  static EKycStepTwoNotifier* create(QQmlEngine*, QJSEngine*) {
    return runOwned(RunContext::current().stepTwo());
  }
};

struct StepFourNotifierForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::EKycStepFourNotifier)
  QML_SINGLETON
  QML_NAMED_ELEMENT(EKycStepFourNotifier)
 public:
  static EKycStepFourNotifier* create(QQmlEngine*, QJSEngine*) {
    return runOwned(RunContext::current().stepFour());
  }
};

struct StepThreeNotifierForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::EKycStepThreeNotifier)
  QML_SINGLETON
  QML_NAMED_ELEMENT(EKycStepThreeNotifier)
 public:
  static EKycStepThreeNotifier* create(QQmlEngine*, QJSEngine*) {
    return runOwned(RunContext::current().stepThree());
  }
};

// A singleton separate from EKycStepThreeNotifier: each has its own accessor, and QML reaches them
// by their two names.
struct StepThreeLivenessNotifierForeign {
  Q_GADGET
  QML_FOREIGN(ekyc::EKycStepThreeLivenessNotifier)
  QML_SINGLETON
  QML_NAMED_ELEMENT(EKycStepThreeLivenessNotifier)
 public:
  static EKycStepThreeLivenessNotifier* create(QQmlEngine*, QJSEngine*) {
    return runOwned(RunContext::current().stepThreeLiveness());
  }
};

}  // namespace ekyc::qml
