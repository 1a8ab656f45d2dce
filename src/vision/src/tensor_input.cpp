/*
 * Resizes a packed image to the model's input size and writes normalised floats, three per pixel.
 * The constructor fixes the size and the value table, which process only reads.
 */
#include "vision/ai_service/tensor_input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vision {

ImageProcessor::ImageProcessor(const std::vector<int>& shape, double mean, double stddev) {
  if (shape.size() != 4 || shape[1] <= 0 || shape[2] <= 0 || shape[3] != 3)
    throw std::runtime_error("model input must be [1, H, W, 3]");
  rows_ = shape[1];
  cols_ = shape[2];
  // Normalising is done once per byte value: with mean and stddev 127.5, 0 becomes -1 and 255
  // becomes 1.
  for (int v = 0; v < 256; ++v) lut_[v] = static_cast<float>((v - mean) / stddev);
}

void ImageProcessor::process(const Image& image, std::span<float> out) const {
  if (out.size() < size())
    throw std::runtime_error("input tensor holds " + std::to_string(out.size()) + " values");
  float* o = out.data();
  if (image.empty()) {
    // An empty image is fed to the model as if all its channels were 0.
    std::fill(o, o + size(), lut_[0]);
    return;
  }
  // Nearest-neighbour source position as the image library computes it.
  const double dy = static_cast<double>(image.height) / rows_;
  const double dx = static_cast<double>(image.width) / cols_;
  std::vector<int> xs(cols_);
  // Truncates: from 640 to 256 columns dx is 2.5, so x = 3 reads column 7. The clamp keeps the
  // index inside the row.
  for (int x = 0; x < cols_; ++x) xs[x] = std::min(static_cast<int>(x * dx), image.width - 1);
  for (int y = 0; y < rows_; ++y) {
    const int sy = std::min(static_cast<int>(y * dy), image.height - 1);
    const std::uint32_t* row = image.data.data() + static_cast<std::size_t>(sy) * image.width;
    for (int x = 0; x < cols_; ++x) {
      const std::uint32_t p = row[xs[x]];
      *o++ = lut_[p & 0xFF];
      *o++ = lut_[(p >> 8) & 0xFF];
      *o++ = lut_[(p >> 16) & 0xFF];
    }
  }
}

}  // namespace vision
