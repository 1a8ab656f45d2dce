// RGB image of the vision module: one 32-bit word per pixel, red in bits 0-7, green 8-15,
// blue 16-23, alpha 24-31, rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

namespace vision {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> data;  // index y * width + x

  Image() = default;
  Image(int w, int h) : width(w), height(h), data(static_cast<std::size_t>(w) * h, 0xFF000000u) {}

  std::uint32_t getPixel(int x, int y) const {
    return data[static_cast<std::size_t>(y) * width + x];
  }
  void setPixel(int x, int y, std::uint32_t p) {
    data[static_cast<std::size_t>(y) * width + x] = p;
  }
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const Image&) const = default;
};

inline std::uint32_t rgba(int r, int g, int b, int a = 255) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(r);
}
inline int red(std::uint32_t p) { return p & 0xFF; }
inline int green(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline int blue(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline int alpha(std::uint32_t p) { return p >> 24; }

}  // namespace vision
