// A frame as the camera service delivers it: raw planes in the device's pixel format.
// Frames are outside input: readers check plane sizes and strides before use.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vision {

enum class ImageFormatGroup { yuv420, bgra8888, unknown };

struct Plane {
  std::vector<std::uint8_t> bytes;
  int bytesPerRow = 0;               // row stride
  std::optional<int> bytesPerPixel;  // pixel stride, may be absent
  std::optional<int> width;          // may be absent
  std::optional<int> height;         // may be absent
};

struct CameraImage {
  ImageFormatGroup format = ImageFormatGroup::unknown;
  int width = 0;
  int height = 0;
  std::vector<Plane> planes;
};

}  // namespace vision
