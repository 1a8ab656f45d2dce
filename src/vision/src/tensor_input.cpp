#include "vision/ai_service/tensor_input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vision {

Letterbox Letterbox::of(int width, int height) {
  Letterbox b;
  b.width = width;
  b.height = height;
  b.side = std::max(width, height);
  b.padX = (b.side - width) / 2;
  b.padY = (b.side - height) / 2;
  return b;
}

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
  sample(image, image.width, image.height, 0, 0, out);
}

Letterbox ImageProcessor::processLetterboxed(const Image& image, std::span<float> out) const {
  if (rows_ != cols_) throw std::runtime_error("a letterboxed input must be square");
  const Letterbox box = Letterbox::of(image.width, image.height);
  sample(image, box.side, box.side, box.padX, box.padY, out);
  return box;
}

void ImageProcessor::sample(const Image& image, int srcW, int srcH, int offX, int offY,
                            std::span<float> out) const {
  if (out.size() < size())
    throw std::runtime_error("input tensor holds " + std::to_string(out.size()) + " values");
  float* o = out.data();
  if (image.empty()) {
    std::fill(o, o + size(), lut_[0]);
    return;
  }
  // Nearest-neighbour source position as the image library computes it (top-left sampling).
  const double dy = static_cast<double>(srcH) / rows_;
  const double dx = static_cast<double>(srcW) / cols_;
  constexpr int kOff = -1;
  std::vector<int> xs(cols_);
  for (int x = 0; x < cols_; ++x) {
    const int sx = std::min(static_cast<int>(x * dx), srcW - 1) - offX;
    xs[x] = sx >= 0 && sx < image.width ? sx : kOff;
  }
  for (int y = 0; y < rows_; ++y) {
    const int sy = std::min(static_cast<int>(y * dy), srcH - 1) - offY;
    if (sy < 0 || sy >= image.height) {
      std::fill(o, o + 3 * static_cast<std::size_t>(cols_), lut_[0]);
      o += 3 * static_cast<std::size_t>(cols_);
      continue;
    }
    const std::uint32_t* row = image.data.data() + static_cast<std::size_t>(sy) * image.width;
    for (int x = 0; x < cols_; ++x) {
      const std::uint32_t p = xs[x] == kOff ? 0u : row[xs[x]];
      *o++ = lut_[p & 0xFF];
      *o++ = lut_[(p >> 8) & 0xFF];
      *o++ = lut_[(p >> 16) & 0xFF];
    }
  }
}

}  // namespace vision
