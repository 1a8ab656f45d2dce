/*
 * Passes the step-one page's calls on to the current run's notifier, which is looked up again on
 * each call, and registers the step-two routes once per process.
 */
#include "step_one/view/step_one_screen.h"

#include <QVariantList>
#include <QVariantMap>

#include "shell/run_context.h"
#include "helpers/app_config.h"
#include "helpers/navigator.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/view/step_two_screen.h"

namespace ekyc {

void StepOneScreen::created() {
  QVariantList cameras;
#ifdef EKYC_HAVE_CAMERA
  // Without EKYC_HAVE_CAMERA the list stays empty, and the notifier is still told.
  for (const auto& camera : AppConfig::instance().cameras())
    cameras.append(QVariantMap{{QStringLiteral("name"), camera.name}});
#endif
  RunContext::current().stepOne()->onStepOneScreenCreated(cameras);
}

void StepOneScreen::submit(int routeId) {
  EKycStepOneNotifier* stepOne = RunContext::current().stepOne();
  if (stepOne->isLoading()) return;  // one register call at a time
  // The task is not awaited, so submit() returns while the call is still going.
  stepOne->onSubmit(routeId);
}

void StepOneScreen::back() { RunContext::current().stepOne()->onStepOneBackPressed(); }

void registerFirstScreens() {
  static bool done = false;
  if (done) return;
  done = true;
  registerStepTwoRoutes();
}

}  // namespace ekyc
