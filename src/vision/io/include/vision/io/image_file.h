// PNG / JPEG files to RGB images, and RGB images to camera frames (tools, tests, benchmarks).
#pragma once

#include <stdexcept>
#include <string>

#include "vision/camera_image.h"
#include "vision/image.h"

namespace vision::io {

class ImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// PNG or JPEG, chosen by the file's first bytes. Throws ImageFileError.
Image readImage(const std::string& path);
void writePng(const Image& image, const std::string& path);
void writeJpeg(const Image& image, const std::string& path, int quality = 95);

// Side by side, top-aligned, on black.
Image concatHorizontal(const Image& left, const Image& right);

// A bgra8888 frame of the image (bytes b, g, r, a; tightly packed).
CameraImage toBgraFrame(const Image& image);
// A yuv420 frame (BT.601 full range, rounded). pixelStride 1 gives separate U and V planes;
// 2 gives interleaved chroma (U and V planes are offset views of one buffer, as on Android).
CameraImage toYuv420Frame(const Image& image, int pixelStride = 1);

}  // namespace vision::io
