// "[1, 256, 256, 3]": a tensor shape in log lines and error texts.
#pragma once

#include <string>
#include <vector>

namespace vision {

inline std::string shapeText(const std::vector<int>& shape) {
  std::string s = "[";
  for (std::size_t i = 0; i < shape.size(); ++i) s += (i ? ", " : "") + std::to_string(shape[i]);
  return s + "]";
}

}  // namespace vision
