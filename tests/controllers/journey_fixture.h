// Drives the real controllers against the real sandbox over HTTPS, and records what the
// applicant would see (routes, toasts, dialogs) and what the host would get (events).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "helpers/host_bridge.h"
#include "media_files.h"
#include "qt_test_support.h"
#include "sandbox_process.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << "[" << list.join(QStringLiteral(" | ")).toStdString() << "]";
}

namespace ekyc {
class EKycOTPNotifier;
class EKycStepFourNotifier;
}  // namespace ekyc

namespace ekyc::testing {

using Json = nlohmann::ordered_json;

struct SentEvent {
  QString name;
  QString text;
};

// Runs a task to its end on a nested event loop.
void run(QCoro::Task<> task);
// Lets queued work (timers at 0, deferred deletes) run.
void settle(int milliseconds = 0);
// Runs the event loop until `done` holds (true) or the time is up (false).
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Empties the OTP controller's digits, then types `digits` one box at a time as the screen does.
void typeOtp(EKycOTPNotifier& otp, const QString& digits = QStringLiteral("123456"));

// What the host answers on "close" (the text "true" unless a test changes it).
HostReply& closeReply();

// The one sandbox of the test program; started on first use.
SandboxProcess& sandbox();

class Journey : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Control API
  void script(const std::string& method, const std::string& path, int status,
              const std::string& body, const std::string& contentType = "application/json",
              int times = 1, bool drop = false);
  Json journal() const;
  // The requests received on `path` (query excluded), oldest first.
  std::vector<Json> requestsTo(const std::string& path) const;
  Json lastBodyTo(const std::string& path) const;

  // What the applicant saw since SetUp.
  std::vector<PushedRoute> pushedNamed(const QString& name) const;
  QStringList toastMessages(bool errorStyle) const;
  QStringList allToasts() const;  // "E:<msg>" / "N:<msg>", in order
  QStringList eventNames() const;
  std::vector<SentEvent> eventsNamed(const QString& name) const;
  // Route names on the stack, toasts left out.
  QStringList stackWithoutToasts() const;
  int pushPage(const QString& name, const QVariantMap& args = {});
  // Presses button `index` of the top-most dialog named `name`.
  void pressDialogButton(const QString& name, int index);

  // Signs in with the scenario phone / id through the real step-one and OTP calls.
  void signIn(const QString& phone, const QString& pid);
  // Loads and submits 4.1 and 4.2 as they come, with "no card" answered (what the final OTP
  // request needs at the service).
  void completeStepFour(EKycStepFourNotifier& stepFour);

  PushRecorder m_routes;
  std::vector<PushedRoute>& m_pushed = m_routes.pushed();
  std::vector<SentEvent> m_events;
  std::vector<QString> m_hostCalls;  // "channel/method"
};

}  // namespace ekyc::testing
