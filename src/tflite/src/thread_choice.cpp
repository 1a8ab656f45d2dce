#include "thread_choice.h"

#include <algorithm>

namespace tflite::detail {

void ThreadChoice::record(std::size_t i, double ms) {
  if (invoke_ == 0 || !inTrial()) return;
  double& best = usePool(i) ? best_[i].pool : best_[i].one;
  best = std::min(best, ms);  // the fastest run: the others met a busy core or a late wake-up
}

void ThreadChoice::endInvoke() {
  if (!inTrial()) return;
  if (++invoke_ > kTrialInvokes)
    for (std::size_t i = 0; i < best_.size(); ++i)
      pooled_[i] = best_[i].pool < best_[i].one * (1 - kMinGain);
}

}  // namespace tflite::detail
