#include "utils/debouncer.h"

namespace ekyc {

void Debouncer::run(std::function<void()> action) {
  m_timer.cancel();
  m_timer = AppFunc::setTimeout(std::move(action), m_milliseconds);
}

}  // namespace ekyc
