// The module's logging categories. Every line still goes through Console (masking, the host's
// sink); the categories let a host or a developer turn parts off with Qt's own rules
// (QT_LOGGING_RULES="ekyc.api.debug=false", QLoggingCategory::setFilterRules).
#pragma once

#include <QLoggingCategory>

class QQmlEngine;

namespace ekyc {

Q_DECLARE_LOGGING_CATEGORY(logShell)   // "ekyc": start, configuration, events, controllers
Q_DECLARE_LOGGING_CATEGORY(logApi)     // "ekyc.api": requests, replies, transport errors
Q_DECLARE_LOGGING_CATEGORY(logVision)  // "ekyc.vision": the vision and camera layers
Q_DECLARE_LOGGING_CATEGORY(logUi)      // "ekyc.ui": QML warnings, pages that cannot load

// The engine's warnings (binding errors, failed loads, console.* of the module's QML) go to
// the console as "ekyc.ui" warnings, masked like every line, instead of standard error.
void routeEngineWarnings(QQmlEngine& engine);

}  // namespace ekyc
