// Runs the last of a burst of actions once the burst has been quiet for a while (the staff-code
// lookup after the field's last focus loss).
#pragma once

#include <functional>

#include "helpers/app_func.h"

namespace ekyc {

class Debouncer {
 public:
  static constexpr int kDefaultMilliseconds = 700;

  explicit Debouncer(int milliseconds = kDefaultMilliseconds) : m_milliseconds(milliseconds) {}
  ~Debouncer() { m_timer.cancel(); }
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;

  // Drops the pending action, if any, and runs `action` `milliseconds` from now.
  void run(std::function<void()> action);
  void cancel() { m_timer.cancel(); }
  bool isPending() const { return m_timer.isPending(); }
  int milliseconds() const { return m_milliseconds; }

 private:
  int m_milliseconds;
  // The module's one-shot timers, so the delay follows whatever clock they run on.
  TimeoutHandle m_timer;
};

}  // namespace ekyc
