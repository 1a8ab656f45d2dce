// One-shot delays on the interface thread, cancellable before they run, on the module's clock
// (helpers/clock.h).
#pragma once

#include <functional>

#include "helpers/clock.h"

namespace ekyc {

class TimeoutHandle {
 public:
  TimeoutHandle() = default;
  TimeoutHandle(Clock* clock, Clock::Id id) : m_clock(clock), m_id(id) {}

  // Stops the action from running; harmless after it ran or was cancelled.
  void cancel();
  // True while the action is still waiting to run.
  bool isPending() const;

 private:
  Clock* m_clock = nullptr;
  Clock::Id m_id = 0;
};

class AppFunc {
 public:
  // Runs `action` once, `milliseconds` after the call, on the calling (interface) thread.
  static TimeoutHandle setTimeout(std::function<void()> action, int milliseconds);
};

}  // namespace ekyc
