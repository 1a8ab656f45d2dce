#pragma once

namespace vision {

// The capture guide in logical screen pixels.
struct MaskView {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

}  // namespace vision
