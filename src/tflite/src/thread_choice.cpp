#include "thread_choice.h"

#include <algorithm>

namespace tflite::detail {

bool ThreadChoice::usePool(std::size_t i) const {
  if (!inTrial()) return pooled_[i] != 0;
  if (firstRound()) return pooledInvoke();
  return pooledInvoke() && pooled_[i] != 0;
}

// The fastest run of each kind: the others met a busy core or a late wake-up.
void ThreadChoice::record(std::size_t i, double ms) {
  if (invoke_ == 0 || !firstRound()) return;
  double& best = pooledInvoke() ? best_[i].pool : best_[i].one;
  best = std::min(best, ms);
}

void ThreadChoice::endInvoke(double totalMs) {
  if (!inTrial()) return;
  if (!firstRound()) {
    double& best = pooledInvoke() ? whole_.pool : whole_.one;
    best = std::min(best, totalMs);
  }
  ++invoke_;
  if (invoke_ == kRoundInvokes + 1) {
    for (std::size_t i = 0; i < best_.size(); ++i)
      pooled_[i] = best_[i].pool < best_[i].one * (1 - kMinGain);
  } else if (!inTrial() && !(whole_.pool < whole_.one * (1 - kMinGain))) {
    std::fill(pooled_.begin(), pooled_.end(), 0);
  }
}

}  // namespace tflite::detail
