// What the contract page's web engine needs before the QGuiApplication exists: shared GL
// contexts, no GPU when headless, and (only where the process runs as root, as in CI
// containers) Chromium's sandbox off, since Chromium refuses to start sandboxed as root.
// ekyc_run applies it; a Qt host does the same before making its application.
#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

namespace ekyc {

inline void prepareWebEngine(bool headless) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (headless && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
}

}  // namespace ekyc
