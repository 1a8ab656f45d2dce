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
#include "qt_test_support.h"
#include "sandbox_process.h"

#include <qcoro/qcorotask.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace spine_test {

template <class T>
using Outcome = ekyc::testing::Outcome<T, QString>;

template <class T>
Outcome<T> run(QCoro::Task<T> task, int timeoutMs = 20000) {
  return ekyc::testing::runTask<QString>(std::move(task), timeoutMs);
}

// Back to the state of a fresh run (configuration, token, stack, toast, overrides, host).
inline void resetModule() {
  ekyc::testing::resetRunState();
  ekyc::Console::clearSecretsForTests();
  ekyc::ApiSettings::clearOverrides();
  ekyc::HostBridge::setHandler(nullptr);
}

// The real sandbox, with "dev" pointed at it and its CA trusted; env "dev" configured.
struct SandboxedModule {
  ekyc::testing::SandboxProcess sandbox;

  SandboxedModule() { ekyc::testing::pointModuleAt(sandbox); }

  void useDevEnv() { ekyc::testing::configureDevEnv(); }

  void script(const QJsonObject& reply) {
    sandbox.control("POST", "/__sandbox/script",
                    QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString());
  }

  QJsonArray journal() {
    return QJsonDocument::fromJson(QByteArray::fromStdString(sandbox.journal())).array();
  }
};

}  // namespace spine_test
