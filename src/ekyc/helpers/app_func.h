// One-shot delays on the interface thread, cancellable before they run.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>

namespace ekyc {

class TimeoutHandle {
 public:
  TimeoutHandle() = default;
  explicit TimeoutHandle(QTimer* timer) : m_timer(timer) {}

  // Stops the action from running; harmless after it ran or was cancelled.
  void cancel();
  // True while the action is still waiting to run.
  bool isPending() const;

 private:
  QPointer<QTimer> m_timer;
};

class AppFunc {
 public:
  // Runs `action` once, `milliseconds` after the call, on the calling (interface) thread.
  static TimeoutHandle setTimeout(std::function<void()> action, int milliseconds);
};

}  // namespace ekyc
