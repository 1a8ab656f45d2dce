// Shared pieces of the spine's tests: awaiting a task from a test body, resetting the module's
// run-wide state between cases, and a sandbox with the module pointed at it.
#pragma once

#include "apis/api_settings.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/host_bridge.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "sandbox_process.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace spine_test {

template <class T>
struct Outcome {
  std::optional<T> value;
  std::exception_ptr error;
  bool timedOut = false;

  QString errorText() const {
    if (!error) return {};
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    } catch (...) {
      return QStringLiteral("unknown error");
    }
  }
};

// Runs the task to its end in a nested event loop; a failure is returned, not thrown.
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

// Back to the state of a fresh run (configuration, token, stack, toast, overrides, host).
inline void resetModule() {
  ekyc::AppConfig::instance().resetForTests();
  ekyc::AppData::instance().clearForTests();
  ekyc::Console::clearSecretsForTests();
  ekyc::Navigator::instance().clearForTests();
  ekyc::ToastHelper::resetForTests();
  ekyc::ApiSettings::clearOverrides();
  ekyc::HostBridge::setHandler(nullptr);
}

// The real sandbox, with "dev" pointed at it and its CA trusted; env "dev" configured.
struct SandboxedModule {
  ekyc::testing::SandboxProcess sandbox;

  SandboxedModule() {
    ekyc::ApiSettings::setBaseUrlOverride(ekyc::ServiceEnv::Dev, QString::fromStdString(sandbox.baseUrl()));
    ekyc::ApiSettings::setExtraCaFile(QString::fromStdString(sandbox.caFile()));
  }

  void useDevEnv() {
    ekyc::AppConfig::instance().setConfig(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt, QStringLiteral("dev"));
  }

  void script(const QJsonObject& reply) {
    sandbox.control("POST", "/__sandbox/script",
                    QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
  }

  QJsonArray journal() {
    return QJsonDocument::fromJson(QByteArray::fromStdString(sandbox.journal())).array();
  }
};

}  // namespace spine_test
