// The frames the virtual camera lays out: plane geometry as Android and iOS deliver it, and
// orientation and colour as the vision module reads them back.
#include <gtest/gtest.h>

#include <string>

#include "camera/frame_layout.h"
#include "support.h"

namespace {

using vision::ImageFormatGroup;

struct Rgb {
  int r, g, b;
};
constexpr Rgb kTopLeft{220, 30, 40}, kTopRight{30, 200, 60}, kBottomLeft{40, 50, 210},
    kBottomRight{230, 230, 230};

// An upright 8 x 12 picture in four coloured quadrants (edges on even pixels, so that
// 2 x 2 chroma blocks never mix two colours).
std::vector<std::uint8_t> quadrants(int w = 8, int h = 12) {
  std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c =
          y < h / 2 ? (x < w / 2 ? kTopLeft : kTopRight) : (x < w / 2 ? kBottomLeft : kBottomRight);
      std::uint8_t* p = rgb.data() + (std::size_t(y) * w + x) * 3;
      p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b);
    }
  return rgb;
}

vision::CameraImage lay(ImageFormatGroup format, const std::vector<std::uint8_t>& rgb, int w, int h,
                        int rotation) {
  return format == ImageFormatGroup::yuv420 ? camera::layoutYuv420(rgb.data(), w, h, rotation)
                                            : camera::layoutBgra8888(rgb.data(), w, h, rotation);
}

void expectColour(const vision::Image& image, int x, int y, Rgb want) {
  const auto p = image.getPixel(x, y);
  EXPECT_NEAR(vision::red(p), want.r, 4) << "at " << x << "," << y;
  EXPECT_NEAR(vision::green(p), want.g, 4) << "at " << x << "," << y;
  EXPECT_NEAR(vision::blue(p), want.b, 4) << "at " << x << "," << y;
}

struct Case {
  ImageFormatGroup format;
  int rotation;
};
const Case kCases[] = {{ImageFormatGroup::yuv420, 0},   {ImageFormatGroup::yuv420, 90},
                       {ImageFormatGroup::yuv420, 180}, {ImageFormatGroup::yuv420, 270},
                       {ImageFormatGroup::bgra8888, 0}, {ImageFormatGroup::bgra8888, 90}};

std::string name(const Case& c) {
  return std::string(c.format == ImageFormatGroup::yuv420 ? "yuv420" : "bgra8888") + " turned " +
         std::to_string(c.rotation);
}

TEST(FrameLayout, PlanesAndStridesAreThoseOfThePlatform) {
  const int w = 8, h = 12;
  const auto rgb = quadrants(w, h);
  for (const Case& c : kCases) {
    SCOPED_TRACE(name(c));
    const vision::CameraImage f = lay(c.format, rgb, w, h, c.rotation);
    const bool turned = c.rotation % 180 != 0;
    ASSERT_EQ(f.format, c.format);
    EXPECT_EQ(f.width, turned ? h : w);
    EXPECT_EQ(f.height, turned ? w : h);
    if (c.format == ImageFormatGroup::yuv420) {
      ASSERT_EQ(f.planes.size(), 3u);
      const int stride = f.planes[0].bytesPerRow;
      EXPECT_GT(stride, f.width) << "rows must be padded";
      EXPECT_EQ(stride % 64, 0);
      EXPECT_EQ(f.planes[0].bytesPerPixel, 1);
      EXPECT_EQ(f.planes[0].bytes.size(), std::size_t(stride) * (f.height - 1) + f.width);
      EXPECT_EQ(f.planes[0].width, f.width);
      EXPECT_EQ(f.planes[0].height, f.height);
      for (int i : {1, 2}) {
        const vision::Plane& p = f.planes[i];
        EXPECT_EQ(p.bytesPerRow, stride);
        EXPECT_EQ(p.bytesPerPixel, 2);
        EXPECT_EQ(p.width, f.width / 2);
        EXPECT_EQ(p.height, f.height / 2);
        // Ends at the last chroma sample, as Android's plane buffers do.
        EXPECT_EQ(p.bytes.size(), std::size_t(stride) * (f.height / 2 - 1) + f.width - 1);
      }
      // U and V are views one byte apart of one interleaved buffer (V first).
      const auto& u = f.planes[1].bytes;
      const auto& v = f.planes[2].bytes;
      for (std::size_t k = 0; k + 1 < u.size(); ++k) ASSERT_EQ(u[k], v[k + 1]) << "byte " << k;
    } else {
      ASSERT_EQ(f.planes.size(), 1u);
      const vision::Plane& p = f.planes[0];
      EXPECT_EQ(p.bytesPerPixel, 4);
      EXPECT_GE(p.bytesPerRow, f.width * 4);
      EXPECT_EQ(p.bytesPerRow % 64, 0);
      EXPECT_EQ(p.bytes.size(), std::size_t(p.bytesPerRow) * f.height);
      EXPECT_EQ(p.width, f.width);
      EXPECT_EQ(p.height, f.height);
    }
  }
}

TEST(FrameLayout, FrameIsTurnedAsTheSensorAndReadsBackUpright) {
  const int w = 8, h = 12;
  const auto rgb = quadrants(w, h);
  for (const Case& c : kCases) {
    SCOPED_TRACE(name(c));
    const vision::CameraImage f = lay(c.format, rgb, w, h, c.rotation);
    const auto delivered = vision::ImageUtils::convertCameraImage(f);
    ASSERT_TRUE(delivered.has_value());
    // The picture's top-left quadrant, in the delivered frame: a sensor turned by 90 shows
    // the top of the scene at its left side (counter-clockwise).
    const int fw = delivered->width, fh = delivered->height;
    const int cx[] = {1, fw - 2}, cy[] = {1, fh - 2};
    int corner = 0;  // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
    switch (c.rotation) {
      case 90:
        corner = 3;
        break;
      case 180:
        corner = 2;
        break;
      case 270:
        corner = 1;
        break;
    }
    const int at[4][2] = {{cx[0], cy[0]}, {cx[1], cy[0]}, {cx[1], cy[1]}, {cx[0], cy[1]}};
    expectColour(*delivered, at[corner][0], at[corner][1], kTopLeft);
    // Turning clockwise by the sensor orientation gives the picture back.
    const vision::Image back = c.rotation ? vision::copyRotate(*delivered, c.rotation) : *delivered;
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    expectColour(back, 1, 1, kTopLeft);
    expectColour(back, w - 2, 1, kTopRight);
    expectColour(back, 1, h - 2, kBottomLeft);
    expectColour(back, w - 2, h - 2, kBottomRight);
  }
}

TEST(FrameLayout, RejectsPicturesItCannotLayOut) {
  const auto rgb = quadrants(8, 12);
  EXPECT_THROW(camera::layoutYuv420(rgb.data(), 7, 12, 0), std::invalid_argument);
  EXPECT_THROW(camera::layoutYuv420(rgb.data(), 8, 12, 45), std::invalid_argument);
  EXPECT_THROW(camera::layoutBgra8888(nullptr, 8, 12, 0), std::invalid_argument);
  EXPECT_NO_THROW(camera::layoutBgra8888(rgb.data(), 7, 12, 0));  // BGRA has no 2 x 2 blocks
}

}  // namespace
