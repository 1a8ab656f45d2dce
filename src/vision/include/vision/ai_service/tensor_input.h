// The preprocessing pipeline of the models: a nearest-neighbour resize to the input tensor's
// rows x columns (aspect ratio not kept) and a per-value mapping, written as float32 RGB.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "vision/image.h"

namespace vision {

class ImageProcessor {
 public:
  // inputShape [1, rows, cols, 3]; mean/std give (v - mean) / std for every channel value.
  ImageProcessor(const std::vector<int>& inputShape, double mean = 0.0, double stddev = 1.0);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  std::size_t size() const { return static_cast<std::size_t>(rows_) * cols_ * 3; }
  void process(const Image& image, std::span<float> out) const;

 private:
  int rows_ = 0, cols_ = 0;
  std::array<float, 256> lut_{};
};

}  // namespace vision
