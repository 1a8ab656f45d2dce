// Whether a classifier's scores can be ranked at all.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

namespace vision {

// All finite and not all equal. A model that gives anything else (a corrupt file, NaN or huge
// weights) has no verdict: arg-max would silently pick class 0.
inline bool hasVerdict(std::span<const float> scores) {
  if (scores.empty()) return false;
  if (!std::all_of(scores.begin(), scores.end(), [](float s) { return std::isfinite(s); }))
    return false;
  return std::any_of(scores.begin(), scores.end(), [&](float s) { return s != scores[0]; });
}

}  // namespace vision
