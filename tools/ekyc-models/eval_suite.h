// The project's out-of-distribution suite for ekyc-vision eval: guide-sized renders of every
// class under conditions the development models were not fitted on, from seeds far from the
// fitting seeds, in class folders (and one CSV per condition).
#pragma once

#include <string>

namespace ekyc::models {

struct SuiteCounts {
  int card = 0, face = 0;
};

// Writes DIR/card/<class>/... and DIR/face/<class>/..., plus DIR/<model>/<condition>.csv.
SuiteCounts writeEvalSuite(const std::string& dir, int threads);

}  // namespace ekyc::models
