/*
 * Defines the module's logging categories and turns the QML engine's warnings into Console lines,
 * one per error.
 */
#include "helpers/log_categories.h"

#include "helpers/console.h"

#include <QQmlEngine>
#include <QQmlError>

namespace ekyc {

Q_LOGGING_CATEGORY(logShell, "ekyc")
Q_LOGGING_CATEGORY(logApi, "ekyc.api")
Q_LOGGING_CATEGORY(logVision, "ekyc.vision")
Q_LOGGING_CATEGORY(logUi, "ekyc.ui")

void routeEngineWarnings(QQmlEngine& engine) {
  // Otherwise the engine would also print each warning to standard error, past Console's masking.
  engine.setOutputWarningsToStandardError(false);
  QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError>& errors) {
    for (const QQmlError& error : errors)
      Console::write(logUi(), Console::Level::Warning, error.toString());
  });
}

}  // namespace ekyc
