/*
 * Hands each action to one timer, using the delay fixed at construction.
 */
#include "utils/debouncer.h"

namespace ekyc {

void Debouncer::run(std::function<void()> action) {
  m_timer.start(m_milliseconds, std::move(action));
}

}  // namespace ekyc
