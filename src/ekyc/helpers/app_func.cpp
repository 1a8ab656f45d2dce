/*
 * Wraps one-shot timers of the shared Clock in handles; cancel() zeroes the id, so cancelling
 * again does nothing and isPending() turns false.
 */
#include "helpers/app_func.h"

namespace ekyc {

void TimeoutHandle::cancel() {
  if (m_clock && m_id) m_clock->stop(m_id);
  m_id = 0;
}

bool TimeoutHandle::isPending() const { return m_clock && m_id && m_clock->isActive(m_id); }

TimeoutHandle AppFunc::setTimeout(std::function<void()> action, int milliseconds) {
  Clock& clock = Clock::instance();
  return TimeoutHandle(&clock, clock.start(milliseconds, false, std::move(action)));
}

}  // namespace ekyc
