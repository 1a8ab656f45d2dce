// Short messages over the root screen: a bottom-sheet route ("toast") closed after 1200 ms.
#pragma once

#include <QObject>
#include <QString>

#include "helpers/clock.h"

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

// The run's one toast (shell/run_context.h). A new toast takes the place of the one showing, so
// toasts never stack; each is closed by its own route id after its duration on the module's
// clock, wherever it lies on the stack. Whatever else closes it (a tap outside, back) ends it too.
class ToastState : public QObject {
  Q_OBJECT
 public:
  explicit ToastState(Navigator& navigator);

  void show(const QString& message, bool error);
  bool showing() const { return m_routeId != 0; }
  // Forgets the toast without touching the stack (the stack was emptied by a test).
  void reset();

 private:
  Navigator& m_navigator;
  int m_routeId = 0;  // the toast on the stack, 0 when none
  ClockTimer m_close;
};

}  // namespace ekyc
