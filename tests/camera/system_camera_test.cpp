// The Qt Multimedia path: when it is chosen, how a preset picks a camera format, how Qt's
// video frames map into the module's frame type, and that a failing device fails cleanly.
#include <gtest/gtest.h>

#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>

#include "camera/camera.h"
#include "camera/frame_layout.h"
#include "support.h"
#include "system_camera.h"

namespace {

using camera::CameraBackend;
using vision::ImageFormatGroup;

// Checks the pure rule first, then the rule against the devices this machine has. The requested
// backend is process-wide state set by a free function, so the test ends by putting automatic
// back.
TEST(CameraBackendChoice, SystemCamerasOnlyWhenDevicesExistOrAsked) {
  struct Case {
    CameraBackend requested;
    int devices;
    CameraBackend chosen;
  };
  // The device count decides only the automatic rows: 0 devices give the virtual cameras, 1 gives
  // the system ones. An explicit request stands even when the count argues against it, as with
  // system at 0 devices and virtual at 2.
  const Case cases[] = {
      {CameraBackend::automatic, 0, CameraBackend::virtualCamera},
      {CameraBackend::automatic, 1, CameraBackend::system},
      {CameraBackend::system, 0, CameraBackend::system},
      {CameraBackend::virtualCamera, 2, CameraBackend::virtualCamera},
  };
  for (const Case& c : cases)
    EXPECT_EQ(camera::resolveBackend(c.requested, c.devices), c.chosen)
        << "requested " << int(c.requested) << " with " << c.devices << " devices";

  // On this machine: whatever the system reports decides.
  camera::setCameraBackend(CameraBackend::automatic);
  // Counted once, so the expectations below follow the machine and the test holds both with and
  // without a webcam.
  const int devices = int(QMediaDevices::videoInputs().size());
  EXPECT_EQ(camera::activeBackend(), camera::resolveBackend(CameraBackend::automatic, devices));
  const QList<camera::CameraDescription> cameras = camera::availableCameras();
  if (devices == 0) {
    ASSERT_EQ(cameras.size(), 2);
    EXPECT_EQ(cameras[0].name, "virtual-back");
  } else {
    EXPECT_EQ(cameras.size(), devices);
  }
  // With system asked for and no device present, the list is expected to be empty; it does not
  // fall back to the two virtual cameras.
  camera::setCameraBackend(CameraBackend::system);
  EXPECT_EQ(camera::availableCameras().size(), devices);
  camera::setCameraBackend(CameraBackend::automatic);
}

TEST(SystemCamera, PresetPicksTheNearestFormat) {
  using F = camera::FormatChoice;
  struct Case {
    const char* what;
    std::vector<F> formats;
    QSize target;
    int chosen;
  };
  // The result is an index into the row's formats, or -1 for an empty list. In the first row 1920
  // x 1080 exceeds the 1280 x 720 target, so index 1 wins over the smaller 640 x 480. Fit is
  // judged per side, not by area: 720 x 1280 has the target's area but is 1280 high against 720,
  // so 640 x 480 is taken.
  const Case cases[] = {
      {"largest that fits",
       {{{640, 480}, 30}, {{1280, 720}, 30}, {{1920, 1080}, 30}},
       {1280, 720},
       1},
      {"too slow is skipped", {{{1280, 720}, 5}, {{960, 540}, 30}}, {1280, 720}, 1},
      {"same size, faster wins", {{{1280, 720}, 15}, {{1280, 720}, 30}}, {1280, 720}, 1},
      {"only larger ones: the smallest", {{{3840, 2160}, 30}, {{1920, 1080}, 30}}, {1280, 720}, 1},
      {"portrait target does not fit landscape",
       {{{720, 1280}, 30}, {{640, 480}, 30}},
       {1280, 720},
       1},
      {"nothing offered", {}, {1280, 720}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(camera::chooseFormat(c.formats, c.target), c.chosen) << c.what;
}

// Quadrant picture through the virtual layout, copied into a Qt frame of `pf`.
QVideoFrame qtFrame(QVideoFrameFormat::PixelFormat pf, int w, int h,
                    const std::vector<std::uint8_t>& rgb) {
  QVideoFrameFormat format(QSize(w, h), pf);
  format.setColorRange(QVideoFrameFormat::ColorRange_Full);  // as the layout writes it
  format.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
  QVideoFrame frame(format);
  // The plane pointers and strides used below are valid only while the frame is mapped. This is an
  // EXPECT because a fatal assertion cannot be used in a function that returns a value.
  EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
  using PF = QVideoFrameFormat::PixelFormat;
  if (pf == PF::Format_BGRA8888 || pf == PF::Format_RGBX8888) {
    const bool bgra = pf == PF::Format_BGRA8888;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* s = rgb.data() + (std::size_t(y) * w + x) * 3;
        uchar* d = frame.bits(0) + std::size_t(frame.bytesPerLine(0)) * y + 4 * x;
        // The source is packed RGB, so BGRA swaps the first and third bytes while RGBX keeps them;
        // the fourth byte is set opaque in both.
        d[0] = bgra ? s[2] : s[0], d[1] = s[1], d[2] = bgra ? s[0] : s[2], d[3] = 255;
      }
  } else {
    const vision::CameraImage yuv = camera::layoutYuv420(rgb.data(), w, h, 0);
    // Rows are copied one by one because the two strides may differ. Only w bytes are taken, since
    // the last luma row of the layout ends at the picture's edge without padding.
    for (int y = 0; y < h; ++y)
      std::memcpy(frame.bits(0) + std::size_t(frame.bytesPerLine(0)) * y,
                  yuv.planes[0].bytes.data() + std::size_t(yuv.planes[0].bytesPerRow) * y, w);
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) {
        // Chroma samples lie two bytes apart in both views of the layout, so sample x = 3 of row 1
        // is at stride + 6.
        const std::size_t at = std::size_t(yuv.planes[1].bytesPerRow) * y + 2 * x;
        const uchar u = yuv.planes[1].bytes[at], v = yuv.planes[2].bytes[at];
        if (pf == PF::Format_NV12 || pf == PF::Format_NV21) {
          uchar* d = frame.bits(1) + std::size_t(frame.bytesPerLine(1)) * y + 2 * x;
          d[0] = pf == PF::Format_NV12 ? u : v;
          d[1] = pf == PF::Format_NV12 ? v : u;
        } else {
          // YUV420P keeps U in plane 1 and V in plane 2, YV12 the other way round; 3 - ui names
          // the remaining plane.
          const int ui = pf == PF::Format_YUV420P ? 1 : 2, vi = 3 - ui;
          frame.bits(ui)[std::size_t(frame.bytesPerLine(ui)) * y + x] = u;
          frame.bits(vi)[std::size_t(frame.bytesPerLine(vi)) * y + x] = v;
        }
      }
  }
  // Ends the write mapping, so that the caller can map the frame for reading.
  frame.unmap();
  return frame;
}

TEST(SystemCamera, QtFramesMapWithTheirOwnStridesOrAreConverted) {
  using PF = QVideoFrameFormat::PixelFormat;
  // tolerance: Qt 6.4's own YUV to RGB conversion reads video range whatever the format says.
  struct Case {
    const char* what;
    PF pf;
    ImageFormatGroup wanted;
    // 2 where U and V are interleaved, 1 where each has its own plane. The BGRA rows hold 0, which
    // is never compared.
    int chromaPixelStride;
    int tolerance = 4;
  };
  const Case cases[] = {
      {"NV12", PF::Format_NV12, ImageFormatGroup::yuv420, 2},
      {"NV21", PF::Format_NV21, ImageFormatGroup::yuv420, 2},
      {"I420", PF::Format_YUV420P, ImageFormatGroup::yuv420, 1},
      {"YV12", PF::Format_YV12, ImageFormatGroup::yuv420, 1},
      {"BGRA", PF::Format_BGRA8888, ImageFormatGroup::bgra8888, 0},
      {"RGBX as YUV", PF::Format_RGBX8888, ImageFormatGroup::yuv420, 2},
      {"NV12 as BGRA", PF::Format_NV12, ImageFormatGroup::bgra8888, 0, 20},
  };
  const int w = 16, h = 12;
  std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = rgb.data() + (std::size_t(y) * w + x) * 3;
      // Red changes from left to right and green from top to bottom, so the four corners all
      // differ and a mirrored picture or swapped chroma shows up. The edges at x = 8 and y = 6 are
      // even, so no 2 x 2 chroma block mixes colours.
      p[0] = x < w / 2 ? 210 : 20, p[1] = y < h / 2 ? 40 : 190, p[2] = 120;
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QVideoFrame source = qtFrame(c.pf, w, h, rgb);
    const vision::CameraImage f = camera::toCameraImage(source, c.wanted);
    ASSERT_EQ(f.format, c.wanted);
    EXPECT_EQ(f.width, w);
    EXPECT_EQ(f.height, h);
    if (c.wanted == ImageFormatGroup::yuv420) {
      ASSERT_EQ(f.planes.size(), 3u);
      EXPECT_EQ(f.planes[1].bytesPerPixel, c.chromaPixelStride);
      // RGBX has to be converted to YUV first, so its strides say nothing about the result.
      if (c.pf != PF::Format_RGBX8888) {
        // Mapping needs a non-const frame; the copy shares the source's buffer and so reports the
        // same strides.
        QVideoFrame mapped(source);
        ASSERT_TRUE(mapped.map(QVideoFrame::ReadOnly));
        EXPECT_EQ(f.planes[0].bytesPerRow, mapped.bytesPerLine(0));
        EXPECT_EQ(f.planes[1].bytesPerRow, mapped.bytesPerLine(1));
        mapped.unmap();
      }
    }
    const auto image = vision::ImageUtils::convertCameraImage(f);
    ASSERT_TRUE(image.has_value());
    for (auto [x, y] :
         {std::pair{1, 1}, std::pair{w - 2, 1}, std::pair{1, h - 2}, std::pair{w - 2, h - 2}}) {
      const std::uint8_t* want = rgb.data() + (std::size_t(y) * w + x) * 3;
      const auto p = image->getPixel(x, y);
      EXPECT_NEAR(vision::red(p), want[0], c.tolerance) << x << "," << y;
      EXPECT_NEAR(vision::green(p), want[1], c.tolerance) << x << "," << y;
      EXPECT_NEAR(vision::blue(p), want[2], c.tolerance) << x << "," << y;
    }
  }
}

TEST(SystemCamera, MissingDeviceFailsCleanlyAndStaysUsable) {
  auto controller = camera::createController(
      {"/dev/video-none", camera::CameraLensDirection::back, 0}, camera::ResolutionPreset::high);
  // The second round shows that a failed start leaves the controller able to try again and to
  // report the same reason.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      camtest::await(controller->initialize());
      ADD_FAILURE() << "a missing camera started";
    } catch (const camera::CameraException& e) {
      EXPECT_EQ(e.code(), "cameraNotFound");
    }
    EXPECT_FALSE(controller->isInitialized());
  }
  try {
    controller->startImageStream([](const vision::CameraImage&) {});
    ADD_FAILURE() << "stream on a camera that never started";
  } catch (const camera::CameraException& e) {
    EXPECT_EQ(e.code(), "cameraNotInitialized");
  }
  EXPECT_NO_THROW(camtest::await(controller->dispose()));
  // Dispose is final: initialize still throws, and the code is left unchecked here.
  EXPECT_THROW(camtest::await(controller->initialize()), camera::CameraException);
}

}  // namespace
