// Turns an upright RGB picture into the frame a phone camera would deliver: turned into
// sensor orientation and laid out in the platform's pixel format with real strides.
#pragma once

#include <cstdint>

#include "vision/camera_image.h"

namespace camera {

// Row stride of the luma and chroma planes: rows rounded up to 64 bytes plus 64 bytes of
// padding, so that readers that ignore the stride show it at once.
int yuvRowStride(int width);
// Row stride of a BGRA frame: 4 bytes per pixel rounded up to 64 bytes.
int bgraRowStride(int width);

// Size of the delivered frame for an upright picture of width x height and a sensor turned by
// `rotation` degrees (0, 90, 180, 270): 90 and 270 swap the sides.
void rotatedSize(int width, int height, int rotation, int& outWidth, int& outHeight);

// YUV 4:2:0 as Android delivers it: plane 0 luma (pixel stride 1), planes 1 (U) and 2 (V)
// views of one interleaved V/U buffer (pixel stride 2), full-range BT.601. `rgb` is packed
// 3 bytes per pixel, width and height even. The frame shows the picture turned
// counter-clockwise by `rotation`, so that turning it clockwise by the sensor orientation
// makes it upright again.
vision::CameraImage layoutYuv420(const std::uint8_t* rgb, int width, int height, int rotation);

// BGRA 8888 in one plane (plane width, height, pixel stride 4 present), turned the same way.
vision::CameraImage layoutBgra8888(const std::uint8_t* rgb, int width, int height, int rotation);

}  // namespace camera
