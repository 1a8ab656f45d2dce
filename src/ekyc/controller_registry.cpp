#include "controller_registry.h"

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"

#include <QQmlEngine>
#include <QtQml>

namespace ekyc {

ControllerRegistry& ControllerRegistry::instance() {
  static ControllerRegistry* registry = new ControllerRegistry;  // one per run
  return *registry;
}

QStringList ControllerRegistry::order() {
  return {QStringLiteral("EKycStepOneNotifier"),          QStringLiteral("EKycOTPNotifier"),
          QStringLiteral("FeeDetailModalNotifier"),       QStringLiteral("EKycStepTwoNotifier"),
          QStringLiteral("EKycStepFourNotifier"),         QStringLiteral("EKycStepThreeNotifier"),
          QStringLiteral("EKycStepThreeLivenessNotifier")};
}

// Member initialisers run in declaration order, which is the registration order.
ControllerRegistry::ControllerRegistry()
    : m_stepOne(new EKycStepOneNotifier),
      m_otp(new EKycOTPNotifier),
      m_feeDetailModal(new FeeDetailModalNotifier),
      m_stepTwo(new EKycStepTwoNotifier),
      m_stepFour(new EKycStepFourNotifier),
      m_stepThree(new EKycStepThreeNotifier),
      m_stepThreeLiveness(new EKycStepThreeLivenessNotifier) {}

QList<QObject*> ControllerRegistry::controllers() const {
  return {m_stepOne,  m_otp,       m_feeDetailModal,   m_stepTwo,
          m_stepFour, m_stepThree, m_stepThreeLiveness};
}

void ControllerRegistry::registerQmlTypes() {
  ControllerRegistry& r = instance();
  const QList<QObject*> objects = r.controllers();
  for (int i = 0; i < objects.size(); ++i)
    QQmlEngine::setObjectOwnership(objects[i], QQmlEngine::CppOwnership);
  qmlRegisterSingletonInstance("Ekyc", 1, 0, "EKycStepOneNotifier", r.m_stepOne);
  qmlRegisterSingletonInstance("Ekyc", 1, 0, "EKycOTPNotifier", r.m_otp);
  qmlRegisterSingletonInstance("Ekyc", 1, 0, "FeeDetailModalNotifier", r.m_feeDetailModal);
  qmlRegisterSingletonInstance("Ekyc", 1, 0, "EKycStepTwoNotifier", r.m_stepTwo);
  qmlRegisterSingletonInstance("Ekyc", 1, 0, "EKycStepFourNotifier", r.m_stepFour);
  qmlRegisterSingletonInstance("Ekyc", 1, 0, "EKycStepThreeNotifier", r.m_stepThree);
  qmlRegisterSingletonInstance("Ekyc", 1, 0, "EKycStepThreeLivenessNotifier",
                               r.m_stepThreeLiveness);
}

}  // namespace ekyc
