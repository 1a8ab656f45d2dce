/*
 * Settles by timing which steps run on the pool. The trial's first round keeps each step's best
 * time per kind; its second compares whole runs of the chosen mix with runs on one thread, and
 * drops the pool if the gain is too small. endInvoke moves the trial on, so it must follow the
 * invoke's record calls.
 */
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

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

void ThreadChoice::endInvoke(double totalMs) {
  if (!inTrial()) return;
  if (!firstRound()) (pooledInvoke() ? wholeMix_ : wholeOne_).push_back(totalMs);
  ++invoke_;
  // The extra one is invoke 0, whose times record leaves out.
  if (invoke_ == kRoundInvokes + 1) {
    for (std::size_t i = 0; i < best_.size(); ++i)
      pooled_[i] = best_[i].pool < best_[i].one * (1 - kMinGain);
  } else if (!inTrial() && !(median(wholeMix_) < median(wholeOne_) * (1 - kMinGain))) {
    std::fill(pooled_.begin(), pooled_.end(), 0);
  }
}

}  // namespace tflite::detail
