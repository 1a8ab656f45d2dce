#include "controller_registry.h"

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"

namespace ekyc {

namespace {
ControllerRegistry* g_registry = nullptr;  // one per run of the module
}

ControllerRegistry& ControllerRegistry::instance() {
  // g_registry is set once the constructor has returned. A controller must therefore not call
  // instance() from its own constructor: it would still find null and start building another
  // registry.
  if (!g_registry) g_registry = new ControllerRegistry;
  return *g_registry;
}

void ControllerRegistry::reset() {
  delete g_registry;
  g_registry = nullptr;
}

// Last created, first gone: a later controller may still refer to an earlier one.
ControllerRegistry::~ControllerRegistry() {
  const QList<QObject*> all = controllers();
  for (auto it = all.rbegin(); it != all.rend(); ++it) delete *it;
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

}  // namespace ekyc
