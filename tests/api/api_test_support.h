// Pieces of the endpoint-client tests: the real sandbox with the module pointed at it,
// awaiting a task from a test body, and a record of the toasts shown.
#pragma once

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <vector>

#include "apis/api_settings.h"
#include "apis/models/wire_reader.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "qt_test_support.h"
#include "sandbox_process.h"

namespace api_test {

using ekyc::Json;

template <class T>
using Outcome = ekyc::testing::Outcome<T>;

template <class T>
Outcome<T> run(QCoro::Task<T> task, int timeoutMs = 20000) {
  return ekyc::testing::runTask(std::move(task), timeoutMs);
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
  std::vector<Toast> toasts() const {
    std::vector<Toast> out;
    for (const auto& r : m_routes.pushedNamed(QLatin1String(ekyc::ToastHelper::kRouteName)))
      out.push_back(
          {r.args.value("message").toString().toStdString(), r.args.value("error").toBool()});
    return out;
  }

 private:
  ekyc::testing::PushRecorder m_routes;
};

// One sandbox for the whole suite; each test starts from a reset sandbox and a fresh module.
class SandboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_sandbox = std::make_unique<ekyc::testing::SandboxProcess>(); }
  static void TearDownTestSuite() { s_sandbox.reset(); }

  void SetUp() override {
    sandbox().reset();
    ekyc::testing::resetRunState();
    ekyc::ApiSettings::clearOverrides();
    ekyc::testing::pointModuleAt(sandbox());
    ekyc::testing::configureDevEnv();
  }

  static ekyc::testing::SandboxProcess& sandbox() { return *s_sandbox; }

  // The next request to (method, path) gets this reply.
  static void script(const std::string& method, const std::string& path, int status,
                     const std::string& body, bool drop = false, int times = 1) {
    ekyc::testing::scriptReply(sandbox(), method, path, status, body, {}, times, drop);
  }

  static Json journal() { return Json::parse(sandbox().journal()); }

 private:
  static inline std::unique_ptr<ekyc::testing::SandboxProcess> s_sandbox;
};

}  // namespace api_test
