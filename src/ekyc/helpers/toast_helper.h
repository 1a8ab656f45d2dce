// Short messages over the root screen: a bottom-sheet route ("toast") closed after 1200 ms.
#pragma once

#include <QObject>
#include <QString>

namespace ekyc {

class Navigator;

class ToastHelper {
 public:
  static constexpr int kDurationMs = 1200;
  static constexpr const char* kRouteName = "toast";  // args: "message", "error" (bool)

  static void show(const QString& message, bool error = false);
  static void showError(const QString& message) { show(message, true); }
  // True while a toast shown by show() has not been closed.
  static bool isShowing();

  // Makes the toast route known to the navigator. The shell calls it at start so that the root
  // can show a toast before the first one is asked for.
  static void registerRoute();

  // Tests only.
  static void resetForTests();
};

// Whether the run's toast is showing: whatever closes a toast sheet (its timer, a tap outside,
// back) ends it. One per run (shell/run_context.h).
class ToastState : public QObject {
  Q_OBJECT
 public:
  explicit ToastState(Navigator& navigator);
  bool showing = false;
};

}  // namespace ekyc
