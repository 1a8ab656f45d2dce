// Camera frame to RGB image, crop to the capture guide, scaling of the upload image.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "vision/camera_image.h"
#include "vision/image.h"
#include "vision/utils/sdk_config.h"

namespace vision {

// A frame that cannot be read: planes missing or shorter than its size and strides need,
// a required stride absent, or an unsupported pixel format.
class FrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest image the module builds, frames and derived images alike: 50 million pixels
// (200 MB as RGB words). A 48 MP phone sensor's full frame, 8000 x 6000, fits; preview frames
// are far smaller. Sizes are checked against it before anything is allocated.
inline constexpr std::int64_t kMaxImagePixels = 50'000'000;

// Throws FrameError unless width x height is a size the module builds (zero sizes pass).
void checkImageSize(std::int64_t width, std::int64_t height, const char* what);

// Rounds halves away from zero.
double roundHalfAway(double x);

class ImageUtils {
 public:
  // Nothing for a format other than yuv420 / bgra8888; throws FrameError for a malformed frame.
  static std::optional<Image> convertCameraImage(const CameraImage& frame);
  // The same into `out` (storage reused at the same size); false for an unsupported format.
  static bool convertCameraImage(const CameraImage& frame, Image& out);
  static Image convertYUV420ToImage(const CameraImage& frame);
  static Image convertBGRA8888ToImage(const CameraImage& frame);
  static std::uint32_t yuv2rgb(int y, int u, int v);
  // The same into `out`, whose storage is reused when it already has the frame's size.
  static void convertYUV420ToImage(const CameraImage& frame, Image& out);
  static void convertBGRA8888ToImage(const CameraImage& frame, Image& out);

  static Image cropImage(const Image& image, const SdkConfig& sdkConfig);
  // The block that cropImage cuts from a width x height image: x, y, w, h (w or h 0 if empty).
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  static Rect cropRect(int width, int height, const SdkConfig& sdkConfig);
  // cropImage(convertCameraImage(frame)) without converting the rest of the frame; nothing for
  // an unsupported format. The frame is checked as a whole.
  static std::optional<Image> convertCameraImageCropped(const CameraImage& frame,
                                                        const SdkConfig& sdkConfig);
  // Covers 640 x 480 keeping the aspect ratio; the size arguments are ignored.
  static Image resize(const Image& image, int width = 640, int height = 480);

  // Convert, rotate by the sensor orientation on Android only. Throws FrameError if the
  // frame does not convert.
  static Image prepareFrame(const CameraImage& frame, const SdkConfig& sdkConfig);
};

// Frame preparation (convert, rotate on Android) into images kept from frame to frame, so
// that a stream of frames of one size allocates nothing after the first.
class FrameBuffers {
 public:
  // The prepared frame, valid until the next call. Throws FrameError like prepareFrame.
  const Image& prepare(const CameraImage& frame, const SdkConfig& sdkConfig);

 private:
  Image converted_, rotated_;
};

// The image library's operations used above.
Image copyCrop(const Image& src, int x, int y, int w, int h);
Image copyResizeNearest(const Image& src, int width, int height);
// Clockwise rotation by a multiple of 90 degrees (other angles throw std::invalid_argument).
Image copyRotate(const Image& src, int degrees);
// The same into `out` (storage reused at the same size); `out` must not be `src`.
void copyRotate(const Image& src, int degrees, Image& out);

// The conversion straight from the formula, one pixel at a time: the oracle of the fast path.
namespace reference {
std::uint32_t yuv2rgb(int y, int u, int v);
Image convertYUV420ToImage(const CameraImage& frame);
}  // namespace reference

// Row kernels of the YUV conversion; the best one the CPU has is chosen at first use.
enum class YuvKernel { automatic, scalar, sse2, avx2 };
bool yuvKernelSupported(YuvKernel k);
void setYuvKernel(YuvKernel k);  // tests and benchmarks pin one
YuvKernel activeYuvKernel();

}  // namespace vision
