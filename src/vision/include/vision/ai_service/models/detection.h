#pragma once

#include <vector>

namespace vision {

struct Landmark {
  double x = 0;
  double y = 0;
};

// A face, normalised to the image given to the detector (not clamped to [0, 1]).
struct Detection {
  double score = 0;
  double xMin = 0;
  double yMin = 0;
  double width = 0;
  double height = 0;
  std::vector<Landmark> landmarks;  // six, in model order
};

}  // namespace vision
