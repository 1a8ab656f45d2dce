// Frame conversion, crop and resize against hand-computed values and the formula oracle.
#include <gtest/gtest.h>

#include <random>

#include "vision/runtime.h"
#include "vision/utils/image_utils.h"

using namespace vision;

namespace {

struct Rgb {
  int r, g, b;
};

// Asks the runtime about each concrete kernel, so a CPU without AVX2 simply runs fewer passes
// instead of failing. The automatic choice is left out because it names no kernel of its own to
// compare.
std::vector<YuvKernel> supportedKernels() {
  std::vector<YuvKernel> out;
  for (YuvKernel k : {YuvKernel::scalar, YuvKernel::sse2, YuvKernel::avx2})
    if (yuvKernelSupported(k)) out.push_back(k);
  return out;
}

const char* kernelName(YuvKernel k) {
  switch (k) {
    case YuvKernel::scalar:
      return "scalar";
    case YuvKernel::sse2:
      return "sse2";
    case YuvKernel::avx2:
      return "avx2";
    default:
      return "automatic";
  }
}

// setYuvKernel changes a setting that outlives the test body. Resetting it in a destructor also
// covers the early return of a failed ASSERT, so a forced kernel does not leak into later tests.
// Declare the guard before the first setYuvKernel call.
struct KernelGuard {
  ~KernelGuard() { setYuvKernel(YuvKernel::automatic); }
};

// A yuv420 frame with random samples and the given geometry.
CameraImage randomYuv(int w, int h, int lumaStride, int uvRowStride, int uvPixelStride,
                      std::mt19937& rng) {
  CameraImage f;
  f.format = ImageFormatGroup::yuv420;
  f.width = w;
  f.height = h;
  // Chroma has half the resolution rounded up, so an odd last column or row still has a sample: a
  // width of 5 gives 3 chroma columns.
  const int cw = (w + 1) / 2, ch = (h + 1) / 2;
  auto fill = [&](std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
  };
  // The last row carries no padding. For 17 x 9 with a stride of 20 the plane holds 20 * 8 + 17 =
  // 177 bytes, not 180, so a converter may not assume that stride * height bytes exist.
  Plane y{fill(static_cast<std::size_t>(lumaStride) * (h - 1) + w), lumaStride, 1, w, h};
  // Ends exactly on the last chroma sample. For 31 x 2 with pixel stride 2 there are 16 samples in
  // one row: 2 * 15 + 1 = 31 bytes, although the row stride is 32. Code that loads whole pairs has
  // to stop short of the missing byte.
  const std::size_t uvSize =
      static_cast<std::size_t>(uvRowStride) * (ch - 1) + uvPixelStride * (cw - 1) + 1;
  Plane u{fill(uvSize), uvRowStride, uvPixelStride, cw, ch};
  Plane v{fill(uvSize), uvRowStride, uvPixelStride, cw, ch};
  f.planes = {y, u, v};
  return f;
}

}  // namespace

TEST(Yuv2Rgb, HandComputedValues) {
  struct Case {
    int y, u, v;
    Rgb want;
  } cases[] = {
      {0, 128, 128, {1, 0, 0}},     // R = round(0.5) = 1 (half away from zero), G = round(-1.87..)
                                    // clamped
      {10, 128, 128, {11, 8, 10}},  // 10.5 -> 11, not the even 10
      {255, 128, 128, {255, 253, 255}},
      {0, 0, 0, {0, 135, 0}},
      {255, 255, 255, {255, 117, 255}},
      {128, 0, 255, {255, 81, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Y=" << c.y << " U=" << c.u << " V=" << c.v);
    const std::uint32_t p = ImageUtils::yuv2rgb(c.y, c.u, c.v);
    EXPECT_EQ(alpha(p), 255);
    EXPECT_EQ(red(p), c.want.r);
    EXPECT_EQ(green(p), c.want.g);
    EXPECT_EQ(blue(p), c.want.b);
    // Ties the reference to the hand-computed values as well, since the frame tests below take it
    // as their oracle.
    EXPECT_EQ(p, reference::yuv2rgb(c.y, c.u, c.v));
  }
}

// Every (Y, U, V) triple through the whole frame path of every kernel the CPU has: four
// 2048 x 2048 frames, each chroma sample shared by four pixels with four different Y values.
TEST(Yuv420Conversion, AllTriplesEqualTheFormulaOnEveryKernel) {
  // One packed pixel per triple, 2^24 entries or 64 MiB, indexed by Y, U and V from the high byte
  // down: (1, 2, 3) is at 65536 + 512 + 3 = 66051. It is filled once, outside the kernel loop.
  std::vector<std::uint32_t> oracle(1u << 24);
  for (int y = 0; y < 256; ++y)
    for (int u = 0; u < 256; ++u)
      for (int v = 0; v < 256; ++v) oracle[(y << 16) | (u << 8) | v] = reference::yuv2rgb(y, u, v);

  // The sizes are chosen to cover everything exactly: C * C = 2^20 chroma samples hold all 65536
  // (U, V) pairs 16 times, each time with 4 new Y values. That is 64 Y values per frame and 256
  // over the four parts. Changing N or the number of parts breaks the coverage.
  constexpr int N = 2048, C = N / 2;
  KernelGuard guard;
  for (YuvKernel k : supportedKernels()) {
    setYuvKernel(k);
    // Counted rather than expected pixel by pixel, so a broken kernel gives one failure with a
    // total instead of millions of messages.
    long mismatches = 0;
    for (int part = 0; part < 4; ++part) {
      CameraImage f;
      f.format = ImageFormatGroup::yuv420;
      f.width = f.height = N;
      Plane py{std::vector<std::uint8_t>(N * N), N, 1, N, N};
      Plane pu{std::vector<std::uint8_t>(C * C), C, 1, C, C};
      Plane pv{std::vector<std::uint8_t>(C * C), C, 1, C, C};
      // Chroma sample i carries (U, V) = i mod 65536; its 2 x 2 pixels carry Y = 4g .. 4g + 3.
      for (int cy = 0; cy < C; ++cy)
        for (int cx = 0; cx < C; ++cx) {
          const int i = cy * C + cx;
          pu.bytes[i] = static_cast<std::uint8_t>(i >> 8);
          pv.bytes[i] = static_cast<std::uint8_t>(i);
          // Selects the group of four Y values. In part 2, sample i = 200000 has i >> 16 = 3, so g
          // = 35 and its pixels get Y = 140 to 143, with U = 13 and V = 64.
          const int g = part * 16 + (i >> 16);
          for (int q = 0; q < 4; ++q)
            py.bytes[(2 * cy + q / 2) * N + 2 * cx + q % 2] = static_cast<std::uint8_t>(4 * g + q);
        }
      f.planes = {std::move(py), std::move(pu), std::move(pv)};
      const Image img = ImageUtils::convertYUV420ToImage(f);
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
          // Finds the chroma sample of the pixel again. Its low 16 bits are already (U << 8) | V
          // as planted above, so they complete the oracle index without reading the chroma planes.
          const int i = (y / 2) * C + x / 2;
          const int Y = f.planes[0].bytes[y * N + x];
          if (img.data[y * N + x] != oracle[(Y << 16) | (i & 0xFFFF)]) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0) << kernelName(k);
  }
}

TEST(Yuv420Conversion, OddSizesPaddedStridesAndPixelStridesMatchTheReference) {
  // The pads are extra bytes beyond the tightest row. For {33, 7, 7, 11, 2} the luma stride is 33
  // + 7 = 40 and the chroma stride is 17 * 2 + 11 = 45.
  struct Geometry {
    int w, h, lumaPad, uvPad, pixelStride;
  } cases[] = {
      {1, 1, 0, 0, 1},    {3, 5, 0, 0, 1},      {17, 9, 3, 5, 1},  {31, 2, 0, 0, 2},
      {33, 7, 7, 11, 2},  {64, 4, 0, 0, 2},     {65, 3, 13, 1, 1}, {127, 5, 1, 64, 2},
      {1280, 4, 0, 0, 2}, {1281, 3, 63, 31, 1},
  };
  // A fixed seed makes the frames the same on every run. All cases draw from this one generator,
  // so adding or reordering a case changes the samples of those after it.
  std::mt19937 rng(7);
  KernelGuard guard;
  for (const Geometry& g : cases) {
    const int cw = (g.w + 1) / 2;
    const CameraImage f =
        randomYuv(g.w, g.h, g.w + g.lumaPad, cw * g.pixelStride + g.uvPad, g.pixelStride, rng);
    const Image want = reference::convertYUV420ToImage(f);
    for (YuvKernel k : supportedKernels()) {
      setYuvKernel(k);
      SCOPED_TRACE(::testing::Message()
                   << g.w << "x" << g.h << " pad " << g.lumaPad << "/" << g.uvPad
                   << " pixel stride " << g.pixelStride << " " << kernelName(k));
      EXPECT_TRUE(ImageUtils::convertYUV420ToImage(f) == want);
    }
  }
}

TEST(Yuv420Conversion, ChromaIndexUsesPixelAndRowStride) {
  // 4 x 2 frame, uvPixelStride 2: pixel (3, 1) reads chroma at 2 * 1 + uvRowStride * 0 = 2.
  CameraImage f;
  f.format = ImageFormatGroup::yuv420;
  f.width = 4;
  f.height = 2;
  Plane y{{10, 20, 30, 40, 50, 60, 70, 80}, 4, 1, 4, 2};
  // Only bytes 0 and 2 are samples; 1 and 3 are filler between them. A converter that ignored the
  // pixel stride would read U = 1 instead of 200 for pixel (3, 1).
  Plane u{{0, 1, 200, 3}, 4, 2, 2, 1};
  Plane v{{5, 6, 40, 8}, 4, 2, 2, 1};
  f.planes = {y, u, v};
  const Image img = ImageUtils::convertYUV420ToImage(f);
  ASSERT_EQ(img.width, 4);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(img.getPixel(3, 1), ImageUtils::yuv2rgb(80, 200, 40));
  EXPECT_EQ(img.getPixel(1, 0), ImageUtils::yuv2rgb(20, 0, 5));
  EXPECT_EQ(img.getPixel(2, 1), ImageUtils::yuv2rgb(70, 200, 40));
}

TEST(FrameChecks, MalformedFramesAreErrorsNotReads) {
  std::mt19937 rng(1);
  // The planes are exactly as long as the geometry needs, 48 luma and 12 bytes per chroma plane,
  // so losing one byte is already an error. A luma stride of 9 would need 9 * 5 + 8 = 53 bytes,
  // and a chroma pixel stride of 3 would need 4 * 2 + 3 * 3 + 1 = 18.
  const CameraImage good = randomYuv(8, 6, 8, 4, 1, rng);
  struct Case {
    const char* what;
    std::function<void(CameraImage&)> spoil;
  } cases[] = {
      {"no pixel stride", [](CameraImage& f) { f.planes[1].bytesPerPixel.reset(); }},
      {"short luma", [](CameraImage& f) { f.planes[0].bytes.pop_back(); }},
      {"short U", [](CameraImage& f) { f.planes[1].bytes.pop_back(); }},
      {"short V", [](CameraImage& f) { f.planes[2].bytes.pop_back(); }},
      {"two planes", [](CameraImage& f) { f.planes.pop_back(); }},
      {"row stride past the plane", [](CameraImage& f) { f.planes[1].bytesPerRow = 1000; }},
      {"pixel stride past the plane", [](CameraImage& f) { f.planes[1].bytesPerPixel = 3; }},
      {"negative stride", [](CameraImage& f) { f.planes[1].bytesPerRow = -4; }},
      {"luma stride past the plane", [](CameraImage& f) { f.planes[0].bytesPerRow = 9; }},
      {"negative size", [](CameraImage& f) { f.width = -8; }},
  };
  // The unspoiled frame must pass first; otherwise the throws below would not show that the single
  // change in each case caused them.
  EXPECT_NO_THROW(ImageUtils::convertCameraImage(good));
  for (const Case& c : cases) {
    CameraImage f = good;
    c.spoil(f);
    EXPECT_THROW(ImageUtils::convertCameraImage(f), FrameError) << c.what;
    EXPECT_THROW(reference::convertYUV420ToImage(f), FrameError) << c.what;
  }

  CameraImage bgra;
  bgra.format = ImageFormatGroup::bgra8888;
  bgra.planes = {Plane{std::vector<std::uint8_t>(2 * 2 * 4), 8, 4, 2, 2}};
  EXPECT_NO_THROW(ImageUtils::convertCameraImage(bgra));
  CameraImage noWidth = bgra;
  // The frame's own width and height were not set here; the conversion works from the plane's, so
  // a plane without a width cannot be converted.
  noWidth.planes[0].width.reset();
  EXPECT_THROW(ImageUtils::convertCameraImage(noWidth), FrameError);
  CameraImage shortBgra = bgra;
  // One byte short of the 8 + 2 * 4 = 16 that two rows need.
  shortBgra.planes[0].bytes.resize(15);
  EXPECT_THROW(ImageUtils::convertCameraImage(shortBgra), FrameError);
  CameraImage none;
  EXPECT_THROW(ImageUtils::convertCameraImage(CameraImage{ImageFormatGroup::bgra8888, 1, 1, {}}),
               FrameError);
  // An unknown format is not an error at this level: the result is empty, whereas a known format
  // with bad planes throws.
  none.format = ImageFormatGroup::unknown;
  EXPECT_FALSE(ImageUtils::convertCameraImage(none).has_value());
}

// A frame's declared size is outside input: a 16-byte plane that claims 20000 x 20000 pixels is
// refused before the image is made (it used to build 1.6 GB first, or throw bad_alloc).
TEST(FrameChecks, DeclaredSizesAreRefusedBeforeTheImageIsMade) {
  // The plane keeps its 16 bytes whatever size is declared, so each case differs only in what it
  // claims.
  auto bgra = [](int w, int h, int stride) {
    return CameraImage{
        ImageFormatGroup::bgra8888, w, h, {Plane{std::vector<std::uint8_t>(16), stride, 4, w, h}}};
  };
  // The planes stay those of a real 4 x 4 frame; only the declared size is replaced afterwards.
  auto yuv = [](int w, int h) {
    std::mt19937 rng(2);
    CameraImage f = randomYuv(4, 4, 4, 2, 1, rng);
    f.width = w;
    f.height = h;
    return f;
  };
  // 100000 x 100000 is 10^10 pixels, more than a 32-bit int holds, so these cases also need size
  // arithmetic that does not wrap. Only FrameError counts as a refusal; a failed allocation would
  // fail the test.
  const struct {
    const char* what;
    CameraImage frame;
  } cases[] = {
      {"bgra 20000 x 20000", bgra(20000, 20000, 0)},
      {"bgra 100000 x 100000", bgra(100000, 100000, 0)},
      {"bgra under the pixel limit, plane short", bgra(5000, 5000, 20000)},
      {"bgra padded stride past the plane", bgra(2, 2, 1 << 30)},
      {"bgra one row past the limit", bgra(kMaxImagePixels + 1, 1, 0)},
      {"yuv 100000 x 100000", yuv(100000, 100000)},
      {"yuv just over the limit", yuv(8000, 6251)},
  };
  for (const auto& c : cases)
    EXPECT_THROW(ImageUtils::convertCameraImage(c.frame), FrameError) << c.what;
  // 8000 * 6250 is 50,000,000 pixels. Calling the check directly tests an accepted size without
  // building a frame that large.
  EXPECT_NO_THROW(checkImageSize(8000, 6250, "a 50 MP frame"));
}

// A sliver of a guide would be scaled to cover 640 x 480 at 960000 x 480.
TEST(ResizeImage, ASliverIsRefusedNotScaledToGigabytes) {
  EXPECT_THROW(ImageUtils::resize(Image(2000, 1)), FrameError);
  // The tall counterpart: width 1 has to grow 640 times, which would make the image 640 x
  // 1,280,000.
  EXPECT_THROW(ImageUtils::resize(Image(1, 2000)), FrameError);
  EXPECT_EQ(ImageUtils::resize(Image(100, 1)).width, 48000);  // 23 MP: still a size we build
}

TEST(Bgra8888Conversion, SwapsRedAndBlueAndKeepsAlpha) {
  CameraImage f;
  f.format = ImageFormatGroup::bgra8888;
  // 2 x 2 pixels, rows padded to 12 bytes; the padding must not be read as pixels.
  f.planes = {
      Plane{{1, 2, 3, 4, 5, 6, 7, 8, 99, 99, 99, 99, 9, 10, 11, 12, 13, 14, 15, 16}, 12, 4, 2, 2}};
  const Image img = ImageUtils::convertBGRA8888ToImage(f);
  ASSERT_EQ(img.width, 2);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(img.getPixel(0, 0), rgba(3, 2, 1, 4));
  EXPECT_EQ(img.getPixel(1, 0), rgba(7, 6, 5, 8));
  // Row 1 starts at byte 12, the row stride. Starting at 2 * 4 = 8 would return the padding value
  // 99 in every channel.
  EXPECT_EQ(img.getPixel(0, 1), rgba(11, 10, 9, 12));
  EXPECT_EQ(img.getPixel(1, 1), rgba(15, 14, 13, 16));
}

// The frame covers the screen and is centred, so a guide position is shifted by the hidden margin
// and divided by the scale. For the card guide the scale is 844 / 1280 = 0.659 and the margin is
// (474.75 - 390) / 2 = 42.375, so x = (16 + 42.375) / 0.659 = 88.5, rounded to 89, and the width
// is 358 / 0.659 = 543.
TEST(CropImage, GuideMapsFromScreenToImage) {
  struct Case {
    const char* what;
    int w, h;
    Size screen;
    MaskView mask;
    int x, y, cw, ch;  // expected crop: top-left and size
  } cases[] = {
      // Portrait frame on a taller screen: fills the height, shown width 474.75.
      {"card guide 720x1280", 720, 1280, {390, 844}, {16, 210, 358, 228}, 89, 318, 543, 346},
      // Landscape frame, portrait screen: still fills the height (r = 0.26).
      {"landscape frame", 1280, 720, {390, 844}, {16, 210, 358, 228}, 487, 179, 305, 195},
      // Landscape screen: r >= 1, the frame fills the width, shown height 1500.44.
      {"landscape screen", 720, 1280, {844, 390}, {16, 100, 358, 228}, 14, 559, 305, 195},
      {"face guide", 720, 1280, {390, 844}, {0, 173, 390, 498}, 64, 262, 591, 755},
      // Guide past the right and bottom edges: the crop shrinks, never grows.
      {"past the edges", 100, 100, {100, 100}, {80, 90, 50, 50}, 80, 90, 20, 10},
      {"left of the image", 100, 100, {100, 100}, {-20, 0, 50, 10}, 0, 0, 50, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image img(c.w, c.h);
    // Each pixel encodes its own position: the low bytes of x and y in red and green, their high
    // bits in the two halves of blue. Pixel (631, 663) becomes (119, 151, 34). Sizes up to 1280
    // fit, so no two pixels are equal and matching corners prove where the crop lies.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        img.setPixel(x, y, rgba(x & 0xFF, y & 0xFF, (x >> 8) | ((y >> 8) << 4)));
    SdkConfig cfg;
    cfg.screenSize = c.screen;
    cfg.maskView = c.mask;
    const Image out = ImageUtils::cropImage(img, cfg);
    ASSERT_EQ(out.width, c.cw);
    ASSERT_EQ(out.height, c.ch);
    EXPECT_EQ(out.getPixel(0, 0), img.getPixel(c.x, c.y));
    EXPECT_EQ(out.getPixel(c.cw - 1, c.ch - 1), img.getPixel(c.x + c.cw - 1, c.y + c.ch - 1));
  }
}

TEST(CropImage, CroppedConversionEqualsConvertThenCrop) {
  struct Case {
    int w, h, pixelStride;
    MaskView mask;
  } cases[] = {
      {1280, 720, 2, {16, 210, 358, 228}},  // guide starts on an odd column (487)
      {720, 1280, 1, {16, 210, 358, 228}},  // starts on 89
      {721, 1281, 2, {0, 173, 390, 498}},
      {64, 48, 1, {300, 700, 200, 300}},  // past the right and bottom edges
  };
  std::mt19937 rng(3);
  KernelGuard guard;
  for (const Case& c : cases) {
    const int cw = (c.w + 1) / 2;
    // Both strides are padded and so differ from the visible row: 1280 columns give a luma stride
    // of 1285 and, with pixel stride 2, a chroma stride of 1283.
    const CameraImage f = randomYuv(c.w, c.h, c.w + 5, cw * c.pixelStride + 3, c.pixelStride, rng);
    SdkConfig cfg;
    cfg.screenSize = {390, 844};
    cfg.maskView = c.mask;
    for (YuvKernel k : supportedKernels()) {
      setYuvKernel(k);
      const auto cropped = ImageUtils::convertCameraImageCropped(f, cfg);
      ASSERT_TRUE(cropped.has_value());
      // The expected image uses the reference conversion of the whole frame, so it does not depend
      // on the kernel being tested. A crop from column 487 begins on the second pixel of chroma
      // column 243, where a kernel that assumed an even start would pair the colours wrongly.
      EXPECT_TRUE(*cropped == ImageUtils::cropImage(reference::convertYUV420ToImage(f), cfg))
          << c.w << "x" << c.h << " " << kernelName(k);
    }
  }
}

// The image keeps its proportions and covers 640 x 480, so one side fits and the other may be
// larger. 1280 x 720 is wider than 4:3, so its height becomes 480 and its width 853.3, rounded to
// 853; 720 x 1280 gets width 640 and height 1137.8, rounded to 1138.
TEST(ResizeImage, CoversTheUploadBox) {
  struct Case {
    int w, h, nw, nh;
  } cases[] = {
      {1000, 750, 640, 480},  // q = 4/3 exactly: height 480
      {500, 500, 640, 640},   {1280, 720, 853, 480},
      {720, 1280, 640, 1138}, {640, 480, 640, 480},  // unchanged copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    Image img(c.w, c.h);
    // The pixel index serves as the colour below an opaque alpha. The largest image has 921,600
    // pixels, under 2^24, so the values stay distinct and identify the source pixel.
    for (std::size_t i = 0; i < img.data.size(); ++i)
      img.data[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    const Image out = ImageUtils::resize(img, 640, 480);
    EXPECT_EQ(out.width, c.nw);
    EXPECT_EQ(out.height, c.nh);
    // Nearest neighbour: the last pixel comes from floor((n - 1) * W / n).
    const int sx = static_cast<int>((c.nw - 1) * (static_cast<double>(c.w) / c.nw));
    // For 720 x 1280 this is 1137 * 1280 / 1138 = 1278.9, cut to 1278: the last output row comes
    // from the row before the last input row.
    const int sy = static_cast<int>((c.nh - 1) * (static_cast<double>(c.h) / c.nh));
    EXPECT_EQ(out.getPixel(c.nw - 1, c.nh - 1), img.getPixel(sx, sy));
    if (c.w == c.nw && c.h == c.nh) {
      EXPECT_TRUE(out == img);
    }
  }
}

TEST(FramePreparation, RotatesBySensorOrientationOnAndroidOnly) {
  // 3 x 2 image, pixel value = its position.
  Image img(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) img.setPixel(x, y, rgba(10 * y + x, 0, 0));
  CameraImage frame;
  frame.format = ImageFormatGroup::bgra8888;
  // Starts without bytes; the loop below appends each pixel in B, G, R, A order, with the position
  // value in the red byte. The row stride of 12 is 3 pixels of 4 bytes, without padding.
  Plane p{{}, 12, 4, 3, 2};
  for (std::uint32_t px : img.data)
    p.bytes.insert(p.bytes.end(), {0, 0, static_cast<std::uint8_t>(red(px)), 255});
  frame.planes = {p};

  struct Case {
    Platform platform;
    int degrees;
    int w, h;
    int topLeft;  // red value of the result's pixel (0, 0)
  } cases[] = {
      {Platform::android, 90, 2, 3, 10},  // clockwise: the bottom-left pixel goes to the top-left
      {Platform::android, 180, 3, 2, 12}, {Platform::android, 270, 2, 3, 2},
      {Platform::android, 0, 3, 2, 0},    {Platform::ios, 90, 3, 2, 0},
      {Platform::other, 270, 3, 2, 0},
  };
  for (const Case& c : cases) {
    // The platform is a global setting, set again for every case and put back to other after the
    // loop.
    setPlatform(c.platform);
    SdkConfig cfg;
    cfg.camera.sensorOrientation = c.degrees;
    const Image out = ImageUtils::prepareFrame(frame, cfg);
    EXPECT_EQ(out.width, c.w) << c.degrees;
    EXPECT_EQ(out.height, c.h) << c.degrees;
    EXPECT_EQ(red(out.getPixel(0, 0)), c.topLeft) << c.degrees;
    // The worker's reused buffers give the same image, and the same storage on the next frame.
    FrameBuffers buffers;
    const Image& first = buffers.prepare(frame, cfg);
    EXPECT_EQ(first, out) << c.degrees;
    // Taken before the second call, so that the comparison below shows whether the pixel storage
    // was kept or allocated anew.
    const std::uint32_t* storage = first.data.data();
    EXPECT_EQ(buffers.prepare(frame, cfg).data.data(), storage) << c.degrees;
  }
  setPlatform(Platform::other);
  // Here an unknown format throws, unlike convertCameraImage, which returns an empty result: these
  // calls return an image and have no empty answer to give.
  frame.format = ImageFormatGroup::unknown;
  EXPECT_THROW(ImageUtils::prepareFrame(frame, SdkConfig{}), FrameError);
  FrameBuffers buffers;
  EXPECT_THROW(buffers.prepare(frame, SdkConfig{}), FrameError);
}
