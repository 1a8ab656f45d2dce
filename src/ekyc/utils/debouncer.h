// Runs the last of a burst of actions once the burst has been quiet for a while (the staff-code
// lookup after the field's last focus loss).
#pragma once

#include <functional>

#include "helpers/clock.h"

namespace ekyc {

class Debouncer {
 public:
  static constexpr int kDefaultMilliseconds = 700;

  explicit Debouncer(int milliseconds = kDefaultMilliseconds) : m_milliseconds(milliseconds) {}

  // Drops the pending action, if any, and runs `action` `milliseconds` from now.
  void run(std::function<void()> action);
  void cancel() { m_timer.stop(); }
  bool isPending() const { return m_timer.isActive(); }
  int milliseconds() const { return m_milliseconds; }

 private:
  int m_milliseconds;
  ClockTimer m_timer;  // the module's clock; stops with the owner
};

}  // namespace ekyc
