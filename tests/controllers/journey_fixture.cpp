/*
 * Runs whole applicant journeys inside tests: coroutines are driven to their end on the Qt event
 * loop, requests go to one shared sandbox process, and host calls land in a recording handler.
 * That handler is installed once, together with the process, and so outlives each fixture; it
 * writes through two file-level pointers that SetUp aims at the current fixture and TearDown sets
 * back to null. Checks then read the sandbox journal, the recorded events and host calls, or the
 * pushed routes.
 */
#include "journey_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "apis/api_settings.h"
#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/host_bridge.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc::testing {

namespace {
// Null outside a test. The handler tests both pointers before writing, because the vectors they
// point at are members of a fixture that is destroyed after its test.
std::vector<SentEvent>* g_events = nullptr;
std::vector<QString>* g_hostCalls = nullptr;
// "//a/b" gives "a/b". A path of slashes alone gives an empty string; without that branch
// substr(npos) would throw.
std::string stripSlashes(const std::string& path) {
  const auto first = path.find_first_not_of('/');
  return first == std::string::npos ? std::string() : path.substr(first);
}
}  // namespace

// Returned by reference and read at the moment of the "close" call, so assigning to it changes the
// next answer.
HostReply& closeReply() {
  static HostReply reply = HostReply::result(QJsonValue(QStringLiteral("true")));
  return reply;
}

// A bounded loop of our own: QCoro 0.8's waitFor has no bound and never returns when the task
// throws.
void run(QCoro::Task<> task) {
  // The wrapper gives the task a bool result to hand back. The inner task comes in as a parameter,
  // which is moved into the coroutine frame; a capture would live only as long as the lambda
  // object.
  auto outcome = runTask(
      [](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
      }(std::move(task)),
      60000);
  if (outcome.timedOut) throw std::runtime_error("the task did not end within 60 s");
  if (outcome.error) std::rethrow_exception(outcome.error);
}

void settle(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  do {
    // processEvents called in a loop of our own does not deliver deferred deletes, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (clock.elapsed() < milliseconds);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that already holds returns true even with a
  // timeout of 0.
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    settle();
  }
  return true;
}

void typeOtp(EKycOTPNotifier& otp, const QString& digits) {
  otp.clearOtp();
  for (QChar digit : digits) otp.setOtp(QString(digit));
}

SandboxProcess& sandbox() {
  static std::unique_ptr<SandboxProcess> process = [] {
    auto p = std::make_unique<SandboxProcess>();
    pointModuleAt(*p, {ServiceEnv::Dev, ServiceEnv::Pilot, ServiceEnv::Prod});
    HostBridge::setHandler(std::make_shared<FunctionHostHandler>(
        [](const QString& channel, const QString& method, const QJsonValue& args,
           std::function<void(HostReply)> reply) {
          if (g_hostCalls) g_hostCalls->push_back(channel + QLatin1Char('/') + method);
          // An event is recorded twice: "event/<method>" among the host calls, and its name and
          // text here. Arguments that are not a JSON string are stored as an empty text.
          if (channel == QLatin1String("event") && g_events)
            g_events->push_back({method, args.toString()});
          if (channel == QLatin1String("close")) {
            reply(closeReply());
            return;
          }
          reply(HostReply::result(QJsonValue()));
        }));
    return p;
  }();
  return *process;
}

void Journey::SetUp() {
  sandbox().reset();
  resetRunState();
  RunContext::current().otp()->clearData();
  RunContext::current().stepOne()->setPartnerCode(QString());
  // m_pushed refers to the recorder's own list. Clearing after the resets above keeps routes they
  // may push out of the test's results.
  m_pushed.clear();
  m_events.clear();
  m_hostCalls.clear();
  g_events = &m_events;
  g_hostCalls = &m_hostCalls;
  closeReply() = HostReply::result(QJsonValue(QStringLiteral("true")));
}

void Journey::TearDown() {
  // Detached first, so a host call made while the navigator is being cleared is not recorded.
  g_events = nullptr;
  g_hostCalls = nullptr;
  Navigator::instance().clearForTests();
  ToastHelper::resetForTests();
}

void Journey::script(const std::string& method, const std::string& path, int status,
                     const std::string& body, const std::string& contentType, int times,
                     bool drop) {
  scriptReply(sandbox(), method, path, status, body, contentType, times, drop);
}

Json Journey::journal() const { return Json::parse(sandbox().journal()); }

std::vector<Json> Journey::requestsTo(const std::string& path) const {
  std::vector<Json> out;
  for (const Json& entry : journal()) {
    // Both sides lose their leading slashes, so "/v1/x" and "v1/x" match.
    if (stripSlashes(entry.value("path", std::string())) == stripSlashes(path))
      out.push_back(entry);
  }
  return out;
}

Json Journey::lastBodyTo(const std::string& path) const {
  const auto requests = requestsTo(path);
  // A null Json stands for both no request and an empty body. A body that is not valid JSON makes
  // parse throw.
  if (requests.empty()) return Json();
  const std::string body = requests.back().value("body", std::string());
  return body.empty() ? Json() : Json::parse(body);
}

std::vector<PushedRoute> Journey::pushedNamed(const QString& name) const {
  return m_routes.pushedNamed(name);
}

QStringList Journey::toastMessages(bool errorStyle) const {
  QStringList out;
  for (const auto& r : pushedNamed(QString::fromLatin1(ToastHelper::kRouteName))) {
    if (r.args.value(QStringLiteral("error")).toBool() == errorStyle)
      out << r.args.value(QStringLiteral("message")).toString();
  }
  return out;
}

QStringList Journey::allToasts() const {
  QStringList out;
  for (const auto& r : pushedNamed(QString::fromLatin1(ToastHelper::kRouteName))) {
    out << (r.args.value(QStringLiteral("error")).toBool() ? QStringLiteral("E:")
                                                           : QStringLiteral("N:")) +
               r.args.value(QStringLiteral("message")).toString();
  }
  return out;
}

QStringList Journey::eventNames() const {
  QStringList out;
  for (const auto& e : m_events) out << e.name;
  return out;
}

std::vector<SentEvent> Journey::eventsNamed(const QString& name) const {
  std::vector<SentEvent> out;
  for (const auto& e : m_events) {
    if (e.name == name) out.push_back(e);
  }
  return out;
}

QStringList Journey::stackWithoutToasts() const {
  QStringList out;
  for (const QString& name : Navigator::instance().names()) {
    if (name != QLatin1String(ToastHelper::kRouteName)) out << name;
  }
  return out;
}

int Journey::pushPage(const QString& name, const QVariantMap& args) {
  return Navigator::instance().push(name, args);
}

void Journey::pressDialogButton(const QString& name, int index) {
  const auto routes = Navigator::instance().routes();
  // Walked from the end so that, of two dialogs with the same name, the upper one is closed.
  for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
    if (it->name == name) {
      Navigator::instance().close(it->id, index);
      return;
    }
  }
  ADD_FAILURE() << "no dialog " << name.toStdString() << " on the stack";
}

void Journey::signIn(const QString& phone, const QString& pid) {
  auto* stepOne = RunContext::current().stepOne();
  auto* otp = RunContext::current().otp();
  stepOne->setPhoneNumber(phone);
  stepOne->setIdNumber(pid);
  run(stepOne->onSubmit(pushPage(QStringLiteral("EKycStepOne"))));
  const auto current = Navigator::instance().current();
  // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for a
  // fatal failure itself.
  ASSERT_TRUE(current && current->name == QLatin1String("EKycOtp"))
      << "no OTP screen after step one";
  otp->clearData();
  typeOtp(*otp);
  run(otp->stepOneConfirmOTP(current->id));
  ASSERT_TRUE(AppData::instance().getValue().has_value()) << "no token after the first OTP";
}

void Journey::completeStepFour(EKycStepFourNotifier& stepFour) {
  // Each part must be loaded before it is submitted: the assertions stop here if the lead data, or
  // the request model built for 4.2, is absent.
  run(stepFour.loadLeadInfo41());
  ASSERT_TRUE(stepFour.isLoadedLeadInfo41());
  run(stepFour.submitFourPointOne(0));
  run(stepFour.loadLeadInfo42());
  ASSERT_TRUE(stepFour.isLoadedLeadInfo42());
  ASSERT_TRUE(stepFour.fourPointTwoRequestModel());
  stepFour.chooseOpenCard(1);
  run(stepFour.submitFourPointTwo(0));
  ASSERT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepFourConfirm"));
}

}  // namespace ekyc::testing
