/*
 * Runs an action unless the pause after the previous one is still on; dispose ends the pause
 * early.
 */
#include "vision/utils/throttler.h"

namespace vision {

Throttler::Throttler(int ms, Clock clock) : milliseconds(ms), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

bool Throttler::running() const { return timerEnd_ && clock_() < *timerEnd_; }

void Throttler::run(const std::function<void()>& action) {
  if (running()) return;
  timerEnd_.reset();
  action();
  // Counted from the action's end: with 500 ms, finishing at 1000 blocks calls before 1500. An
  // action that throws starts no pause.
  timerEnd_ = clock_() + std::chrono::milliseconds(milliseconds);
}

void Throttler::dispose() { timerEnd_.reset(); }

}  // namespace vision
