#include "shell/run_context.h"

#include <QNetworkAccessManager>
#include <utility>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "session.h"
#include "shell/config_loader.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"

namespace ekyc {

namespace {
RunContext* g_current = nullptr;
// A run that no Module took (tests). Never destroyed at exit: its objects need the application
// object, which is gone by then.
RunContext* g_unowned = nullptr;
}  // namespace

RunContext& RunContext::current() {
  if (!g_current) g_unowned = new RunContext;
  return *g_current;
}

std::unique_ptr<RunContext> RunContext::adopt() {
  current();
  // Null when a Module already owns the live run.
  return std::unique_ptr<RunContext>(std::exchange(g_unowned, nullptr));
}

void RunContext::endUnowned() { delete std::exchange(g_unowned, nullptr); }

// The helpers are made before the controllers (which use them from their constructors), and the
// run is current from the first line so that those uses find it.
RunContext::RunContext() {
  g_current = this;
  m_session = std::make_unique<Session>();
  m_appData = std::make_unique<AppData>();
  m_config = std::make_unique<AppConfig>();
  m_network = std::make_unique<QNetworkAccessManager>();
  m_navigator = std::make_unique<Navigator>();
  m_toasts = std::make_unique<ToastState>(*m_navigator);
  m_loading = std::make_unique<LoadingOverlay>();
  m_configLoader = std::make_unique<ConfigLoader>();
  m_stepOne = new EKycStepOneNotifier(*m_session);
  m_otp = new EKycOTPNotifier(*m_session);
  m_feeDetailModal = new FeeDetailModalNotifier;
  m_stepTwo = new EKycStepTwoNotifier(*m_session);
  m_stepFour = new EKycStepFourNotifier(*m_session);
  m_stepThree = new EKycStepThreeNotifier;
  m_stepThreeLiveness = new EKycStepThreeLivenessNotifier;
}

// Last made, first gone; the run stays current until its last member is gone.
RunContext::~RunContext() {
  const QList<QObject*> all = controllers();
  for (auto it = all.rbegin(); it != all.rend(); ++it) delete *it;
  m_configLoader.reset();
  m_loading.reset();
  m_toasts.reset();
  m_navigator.reset();
  // Replies still on their way are the manager's children and go with it, later: their
  // awaiting tasks belong to objects of this run, which are gone and never resume.
  m_network.release()->deleteLater();
  m_config.reset();
  m_appData.reset();
  m_session.reset();
  Console::forgetRunValues();  // the personal values the console learnt to mask
  if (g_current == this) g_current = nullptr;
  if (g_unowned == this) g_unowned = nullptr;
}

QList<QObject*> RunContext::controllers() const {
  return {m_stepOne,  m_otp,       m_feeDetailModal,   m_stepTwo,
          m_stepFour, m_stepThree, m_stepThreeLiveness};
}

}  // namespace ekyc
