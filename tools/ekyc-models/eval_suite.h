// The project's out-of-distribution suite for ekyc-vision eval: guide-sized renders of every
// class under conditions the development models were not fitted on, from seeds far from the
// fitting seeds, in class folders (and one CSV per condition).
#pragma once

#include <cstdint>
#include <string>

namespace ekyc::models {

struct SuiteCounts {
  int card = 0, face = 0;
};

// The project's suite starts here; another start far from the training seeds (2^43 and up)
// draws a second suite of the same conditions, to check figures on images never looked at.
inline constexpr std::uint64_t kSuiteSeed = 1ull << 56;

// Writes DIR/card/<class>/... and DIR/face/<class>/..., plus DIR/<model>/<condition>.csv.
SuiteCounts writeEvalSuite(const std::string& dir, int threads, std::uint64_t seed = kSuiteSeed);

}  // namespace ekyc::models
