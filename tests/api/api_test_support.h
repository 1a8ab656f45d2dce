// Pieces of the endpoint-client tests: the real sandbox with the module pointed at it,
// awaiting a task from a test body, and a record of the toasts shown.
#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apis/api_settings.h"
#include "apis/models/wire_reader.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "sandbox_process.h"

namespace api_test {

using ekyc::Json;

// The end of a task: its value, or the error it failed with.
template <class T>
struct Outcome {
  std::optional<T> value;
  std::exception_ptr error;
  bool timedOut = false;

  std::string errorText() const {
    if (!error) return {};
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  template <class E>
  bool failedWith() const {
    if (!error) return false;
    try {
      std::rethrow_exception(error);
    } catch (const E&) {
      return true;
    } catch (...) {
      return false;
    }
  }
};

template <class T>
Outcome<T> run(QCoro::Task<T> task, int timeoutMs = 20000) {
  Outcome<T> out;
  QEventLoop loop;
  bool done = false;
  auto body = [](QCoro::Task<T> t, Outcome<T>& o, bool& d, QEventLoop& l) -> QCoro::Task<void> {
    try {
      o.value = co_await std::move(t);
    } catch (...) {
      o.error = std::current_exception();
    }
    d = true;
    l.quit();
  };
  auto wrapper = body(std::move(task), out, done, loop);
  if (!done) {
    QTimer::singleShot(timeoutMs, &loop, [&] {
      out.timedOut = true;
      loop.quit();
    });
    loop.exec();
  }
  return out;
}

struct Toast {
  std::string message;
  bool error;
  bool operator==(const Toast&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Toast& t) {
  return os << (t.error ? "error:" : "normal:") << t.message;
}

// Every toast pushed while it lives, in order (they close by themselves after 1200 ms).
class ToastRecorder {
 public:
  ToastRecorder() {
    m_connection =
        QObject::connect(&ekyc::Navigator::instance(), &ekyc::Navigator::pushed,
                         [this](int id, const QString& name) {
                           if (name != QLatin1String(ekyc::ToastHelper::kRouteName)) return;
                           for (const auto& r : ekyc::Navigator::instance().routes())
                             if (r.id == id)
                               m_toasts.push_back({r.args.value("message").toString().toStdString(),
                                                   r.args.value("error").toBool()});
                         });
  }
  ~ToastRecorder() { QObject::disconnect(m_connection); }
  const std::vector<Toast>& toasts() const { return m_toasts; }

 private:
  QMetaObject::Connection m_connection;
  std::vector<Toast> m_toasts;
};

// One sandbox for the whole suite; each test starts from a reset sandbox and a fresh module.
class SandboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_sandbox = std::make_unique<ekyc::testing::SandboxProcess>(); }
  static void TearDownTestSuite() { s_sandbox.reset(); }

  void SetUp() override {
    sandbox().reset();
    ekyc::AppConfig::instance().resetForTests();
    ekyc::AppData::instance().clearForTests();
    ekyc::Navigator::instance().clearForTests();
    ekyc::ToastHelper::resetForTests();
    ekyc::ApiSettings::clearOverrides();
    ekyc::ApiSettings::setBaseUrlOverride(ekyc::ServiceEnv::Dev,
                                          QString::fromStdString(sandbox().baseUrl()));
    ekyc::ApiSettings::setExtraCaFile(QString::fromStdString(sandbox().caFile()));
    ekyc::AppConfig::instance().setConfig(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt,
                                          QStringLiteral("dev"));
  }

  static ekyc::testing::SandboxProcess& sandbox() { return *s_sandbox; }

  // The next request to (method, path) gets this reply.
  static void script(const std::string& method, const std::string& path, int status,
                     const std::string& body, bool drop = false, int times = 1) {
    Json s = {{"method", method}, {"path", path}, {"status", status},
              {"body", body},     {"drop", drop}, {"times", times}};
    sandbox().control("POST", "/__sandbox/script", s.dump());
  }

  static Json journal() { return Json::parse(sandbox().journal()); }

 private:
  static inline std::unique_ptr<ekyc::testing::SandboxProcess> s_sandbox;
};

}  // namespace api_test
