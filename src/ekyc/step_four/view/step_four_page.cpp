#include "step_four/view/step_four_page.h"

#include <QPointer>
#include <functional>

#include "helpers/event_helper.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "shell/run_context.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

namespace {
// Runs `done` once the load is over, loaded or not, unless the page went meanwhile.
QCoro::Task<> awaitLoad(QCoro::Task<> load, QPointer<QObject> page, std::function<void()> done) {
  co_await std::move(load);
  if (page) done();
}
}  // namespace

StepFourPage::StepFourPage(LoadedFlag isLoaded, QObject* parent)
    : QObject(parent), m_isLoaded(isLoaded) {
  connect(four(), &EKycStepFourNotifier::loadedChanged, this, &StepFourPage::loadedChanged);
}

EKycStepFourNotifier* StepFourPage::four() { return RunContext::current().stepFour(); }

StepFourPage::~StepFourPage() {
  // A page closed while its lead loads takes its overlay along; the overlay of a newer page is
  // not touched by this one's late load.
  if (m_loadPending) LoadingOverlay::instance().hide();
}

void StepFourPage::loadBehindOverlay(QCoro::Task<> load) {
  m_loadDone = false;
  m_loadPending = true;
  emit loadedChanged();
  LoadingOverlay::instance().show();
  // The overlay goes once the load is over, loaded or not: a failed load leaves the continue
  // button inactive, and the back key (which the overlay blocks) still leads away.
  awaitLoad(std::move(load), this, [this] {
    m_loadPending = false;
    m_loadDone = true;
    LoadingOverlay::instance().hide();
    emit loadedChanged();
  });
}

void StepFourPage::backTo(const char* event, flow::Step step) {
  EventHelper::registerEventOnly(QString::fromLatin1(event));
  Navigator::instance().replace(flow::target(step).name);
}

bool StepFourPage::maySubmit() {
  if (m_loadDone && !loaded()) {
    reload();
    return false;
  }
  return loaded() && !four()->isLoading();
}

bool StepFourPage::loaded() const { return m_loadDone && (four()->*m_isLoaded)(); }

}  // namespace ekyc
