/*
 * Converts camera frames to packed pixel images and crops, resizes and rotates them. Frame sizes
 * and plane lengths are checked before pixels are read, because the row kernels work on raw
 * pointers. Conversion can fill a caller's image and reuse its storage, which FrameBuffers uses to
 * avoid allocating for frames of unchanged size. The guide area is mapped from screen to image
 * coordinates in one function, shared by the crop of a finished image and the direct cropped
 * conversion. A plain per-pixel conversion stands at the end.
 */
#include "vision/utils/image_utils.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "vision/runtime.h"
#include "yuv_rows.h"

namespace vision {

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double x) { return std::round(x); }

void checkImageSize(std::int64_t width, std::int64_t height, const char* what) {
  if (width < 0 || height < 0) throw FrameError(std::string(what) + " has a negative size");
  // The sides are tested before their product, so huge values are rejected without being
  // multiplied.
  if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels)
    throw FrameError(std::string(what) + " of " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels is larger than " +
                     std::to_string(kMaxImagePixels) + " pixels");
}

namespace {

// Makes `img` a w x h image, keeping its storage when the size is unchanged.
void reshape(Image& img, int w, int h) {
  // With kept storage the old pixels remain, so callers must overwrite the whole image.
  if (img.width != w || img.height != h || img.data.size() != static_cast<std::size_t>(w) * h)
    img = Image(w, h);
}

int toIntChecked(double v, const char* what) {
  // Converting an out-of-range or NaN double to int is undefined behaviour, so the test has to
  // come before the cast.
  if (std::isnan(v) || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
    throw std::invalid_argument(std::string(what) + " is out of range");
  return static_cast<int>(v);
}

// Strides are in bytes and held in 64 bits, so that row times stride is not computed in int.
struct YuvLayout {
  int width, height;
  std::int64_t lumaStride;
  std::int64_t uvRowStride, uvPixelStride;
};

// Checks that every index the conversion reads lies inside its plane.
YuvLayout checkYuv420(const CameraImage& frame) {
  checkImageSize(frame.width, frame.height, "yuv420 frame");
  if (frame.planes.size() < 3) throw FrameError("yuv420 frame needs 3 planes");
  const Plane& p0 = frame.planes[0];
  const Plane& p1 = frame.planes[1];
  const Plane& p2 = frame.planes[2];
  if (!p1.bytesPerPixel) throw FrameError("yuv420 frame: plane 1 has no bytesPerPixel");
  // Plane 1 supplies the chroma strides for plane 2 as well. Negative strides would point before
  // the buffer.
  if (*p1.bytesPerPixel < 0 || p1.bytesPerRow < 0 || p0.bytesPerRow < 0)
    throw FrameError("yuv420 frame: negative stride");
  YuvLayout l{frame.width, frame.height, frame.width, p1.bytesPerRow, *p1.bytesPerPixel};
  // A padded luma row stride is honoured; a tightly packed plane reads the same either way.
  if (p0.bytesPerRow > frame.width) l.lumaStride = p0.bytesPerRow;
  // An empty frame reads no bytes, and the formulas below would work with a negative last row or
  // column.
  if (l.width == 0 || l.height == 0) return l;
  // The last row needs its pixels but not its padding: 6 x 4 with a stride of 8 needs 3 * 8 + 6 =
  // 30 bytes.
  std::int64_t lumaNeed = (l.height - 1) * l.lumaStride + l.width;
  if (static_cast<std::int64_t>(p0.bytes.size()) < lumaNeed)
    throw FrameError("yuv420 frame: plane 0 holds " + std::to_string(p0.bytes.size()) +
                     " bytes, needs " + std::to_string(lumaNeed));
  // This is the index of the last chroma sample plus one. For 6 x 4 with pixel stride 2 and row
  // stride 8 it is 2 * 2 + 8 * 1 + 1 = 13.
  std::int64_t uvNeed =
      l.uvPixelStride * ((l.width - 1) / 2) + l.uvRowStride * ((l.height - 1) / 2) + 1;
  if (static_cast<std::int64_t>(p1.bytes.size()) < uvNeed ||
      static_cast<std::int64_t>(p2.bytes.size()) < uvNeed)
    throw FrameError("yuv420 frame: chroma planes hold " +
                     std::to_string(std::min(p1.bytes.size(), p2.bytes.size())) + " bytes, need " +
                     std::to_string(uvNeed));
  return l;
}

}  // namespace

std::uint32_t ImageUtils::yuv2rgb(int y, int u, int v) {
  // Every term is a multiple of 2^-17 well inside the double mantissa, so the formula is exact
  // in integers: channel = Y + floor(offset / 2^k) with the rounding half folded into the offset.
  return yuvrows::pixel(y, yuvrows::offR(v), yuvrows::offG(u, v), yuvrows::offB(u));
}

// An unsupported format gives an empty result, while a supported format with bad planes throws
// FrameError.
std::optional<Image> ImageUtils::convertCameraImage(const CameraImage& frame) {
  switch (frame.format) {
    case ImageFormatGroup::yuv420:
      return convertYUV420ToImage(frame);
    case ImageFormatGroup::bgra8888:
      return convertBGRA8888ToImage(frame);
    default:
      return std::nullopt;
  }
}

// Same choice as above, but fills the caller's image. On false the image is left untouched.
bool ImageUtils::convertCameraImage(const CameraImage& frame, Image& out) {
  switch (frame.format) {
    case ImageFormatGroup::yuv420:
      convertYUV420ToImage(frame, out);
      return true;
    case ImageFormatGroup::bgra8888:
      convertBGRA8888ToImage(frame, out);
      return true;
    default:
      return false;
  }
}

Image ImageUtils::convertYUV420ToImage(const CameraImage& frame) {
  Image img;
  convertYUV420ToImage(frame, img);
  return img;
}

void ImageUtils::convertYUV420ToImage(const CameraImage& frame, Image& img) {
  const YuvLayout l = checkYuv420(frame);
  reshape(img, l.width, l.height);
  if (img.empty()) return;
  const std::uint8_t* yp = frame.planes[0].bytes.data();
  const std::uint8_t* up = frame.planes[1].bytes.data();
  const std::uint8_t* vp = frame.planes[2].bytes.data();
  // Rounded up because an odd last column still has a chroma sample: a width of 5 uses 3.
  const int cw = (l.width + 1) / 2;
  // Chroma offsets of one chroma row, padded for the vector kernels' reads.
  std::vector<std::int16_t> offs(3 * (static_cast<std::size_t>(cw) + 16), 0);
  // One allocation is split into three lanes of cw + 16 entries, so the padding of one lane does
  // not overlap the next.
  std::int16_t* dr = offs.data();
  std::int16_t* dg = dr + cw + 16;
  std::int16_t* db = dg + cw + 16;
  const yuvrows::RowFn row = yuvrows::rowKernel();
  // Each chroma row serves two luma rows, so its offsets are computed once per pair. With an odd
  // height the inner bound leaves the last pair with one row.
  for (int cy = 0; cy * 2 < l.height; ++cy) {
    yuvrows::chromaOffsets(up, vp, l.uvRowStride * cy, l.uvPixelStride, cw, dr, dg, db);
    for (int y = cy * 2; y < cy * 2 + 2 && y < l.height; ++y)
      row(yp + y * l.lumaStride, dr, dg, db,
          img.data.data() + static_cast<std::size_t>(y) * l.width, l.width);
  }
}

Image ImageUtils::convertBGRA8888ToImage(const CameraImage& frame) {
  Image img;
  convertBGRA8888ToImage(frame, img);
  return img;
}

void ImageUtils::convertBGRA8888ToImage(const CameraImage& frame, Image& img) {
  if (frame.planes.empty()) throw FrameError("bgra8888 frame has no plane");
  const Plane& p0 = frame.planes[0];
  // The size comes from the plane, not from the frame's own width and height.
  if (!p0.width || !p0.height) throw FrameError("bgra8888 frame: plane 0 has no width or height");
  const int w = *p0.width, h = *p0.height;
  checkImageSize(w, h, "bgra8888 frame");
  // The plane is checked before the image is made: its declared size is outside input.
  // A padded row stride is honoured; a tightly packed plane reads the same either way.
  const std::int64_t stride = p0.bytesPerRow > 4LL * w ? p0.bytesPerRow : 4LL * w;
  // Padding after the last row is not required: 3 x 2 pixels with a stride of 16 need 16 + 12 = 28
  // bytes.
  const std::int64_t need = w == 0 || h == 0 ? 0 : (h - 1) * stride + 4LL * w;
  if (static_cast<std::int64_t>(p0.bytes.size()) < need)
    throw FrameError("bgra8888 frame: plane 0 holds " + std::to_string(p0.bytes.size()) +
                     " bytes, needs " + std::to_string(need));
  reshape(img, w, h);
  if (img.empty()) return;
  const yuvrows::SwapFn swap = yuvrows::swapKernel();
  for (int y = 0; y < h; ++y)
    swap(p0.bytes.data() + y * stride, img.data.data() + static_cast<std::size_t>(y) * w, w);
}

// Moves the origin into the image first and trims the size afterwards. At 100 wide, x = 80 with w
// = 50 is cut to 20, while x = -10 with w = 50 becomes x = 0 with the full 50.
Image copyCrop(const Image& src, int x, int y, int w, int h) {
  if (src.empty()) return Image();
  x = std::clamp(x, 0, src.width - 1);
  y = std::clamp(y, 0, src.height - 1);
  // The sum is made in 64 bits because x + w could overflow an int.
  if (static_cast<std::int64_t>(x) + w > src.width) w = src.width - x;
  if (static_cast<std::int64_t>(y) + h > src.height) h = src.height - y;
  if (w <= 0 || h <= 0) return Image();
  Image out(w, h);
  for (int r = 0; r < h; ++r)
    std::memcpy(out.data.data() + static_cast<std::size_t>(r) * w,
                src.data.data() + static_cast<std::size_t>(y + r) * src.width + x,
                sizeof(std::uint32_t) * w);
  return out;
}

Image copyResizeNearest(const Image& src, int width, int height) {
  if (width == src.width && height == src.height) return src;
  // A non-positive side or an empty source yields a blank image with negative sides raised to 0.
  if (width <= 0 || height <= 0 || src.empty())
    return Image(std::max(width, 0), std::max(height, 0));
  Image out(width, height);
  const double dy = static_cast<double>(src.height) / height;
  const double dx = static_cast<double>(src.width) / width;
  std::vector<int> xs(width);
  // The column map is the same for every row, so it is computed once. Going from 4 to 2 columns
  // picks 0 and 2. The min guards against rounding past the last column.
  for (int x = 0; x < width; ++x) xs[x] = std::min(static_cast<int>(x * dx), src.width - 1);
  for (int y = 0; y < height; ++y) {
    const int sy = std::min(static_cast<int>(y * dy), src.height - 1);
    const std::uint32_t* s = src.data.data() + static_cast<std::size_t>(sy) * src.width;
    std::uint32_t* d = out.data.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) d[x] = s[xs[x]];
  }
  return out;
}

Image copyRotate(const Image& src, int degrees) {
  if (degrees % 360 == 0) return src;
  Image out;
  copyRotate(src, degrees, out);
  return out;
}

// Handles quarter turns only; other angles throw. The output must not be the source image, since
// it is resized and written while the source is still being read.
void copyRotate(const Image& src, int degrees, Image& out) {
  // Brings negative and large angles into 0..359, so -90 becomes 270.
  int a = ((degrees % 360) + 360) % 360;
  if (a % 90 != 0)
    throw std::invalid_argument("rotation by " + std::to_string(degrees) + " degrees");
  const int W = src.width, H = src.height;
  if (a == 0) {
    reshape(out, W, H);
    std::copy(src.data.begin(), src.data.end(), out.data.begin());
    return;
  }
  if (a == 180) {
    reshape(out, W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) out.setPixel(x, y, src.getPixel(W - 1 - x, H - 1 - y));
    return;
  }
  // Width and height trade places for quarter turns.
  reshape(out, H, W);
  // For 90 the source's bottom-left pixel lands at the top left, a clockwise turn; for 270 the
  // top-right pixel lands there.
  for (int y = 0; y < W; ++y)
    for (int x = 0; x < H; ++x)
      out.setPixel(x, y, a == 90 ? src.getPixel(y, H - 1 - x) : src.getPixel(W - 1 - y, x));
}

// Maps the guide from screen to image pixels, taking the image as centred and scaled to cover the
// screen. For a 400 x 800 screen and a 480 x 640 image, D = 800 * 480 / 640 = 600, so 100 units
// are hidden on each side. A guide at left 50, width 300 becomes x = 150 / 600 * 480 = 120 and
// width 240.
ImageUtils::Rect ImageUtils::cropRect(int width, int height, const SdkConfig& cfg) {
  if (width <= 0 || height <= 0) return {};
  const double W = width, H = height;
  const double Sw = cfg.screenSize.width, Sh = cfg.screenSize.height;
  const MaskView& m = cfg.maskView;
  const double r = (Sw / Sh) * (H / W);
  double fx, fy, fw, fh;
  // Here the image fills the screen's width and overflows in height; in the other branch it
  // overflows in width. A 0 x 0 screen gives NaN, comes this way and ends in the range check's
  // exception.
  if (r >= 1 || std::isnan(r)) {
    const double D = Sw * H / W;
    fx = m.left / Sw;
    fw = m.width / Sw;
    fy = (m.top + (D - Sh) / 2) / D;
    fh = m.height / D;
  } else {
    const double D = Sh * W / H;
    fx = (m.left + (D - Sw) / 2) / D;
    fw = m.width / D;
    fy = m.top / Sh;
    fh = m.height / Sh;
  }
  Rect rc{toIntChecked(roundHalfAway(fx * W), "guide left"),
          toIntChecked(roundHalfAway(fy * H), "guide top"),
          toIntChecked(roundHalfAway(fw * W), "guide width"),
          toIntChecked(roundHalfAway(fh * H), "guide height")};
  // The image library's crop rule.
  rc.x = std::clamp(rc.x, 0, width - 1);
  // Same clamping and trimming as copyCrop, so cropping with the returned rectangle does not
  // change it again.
  rc.y = std::clamp(rc.y, 0, height - 1);
  if (static_cast<std::int64_t>(rc.x) + rc.w > width) rc.w = width - rc.x;
  if (static_cast<std::int64_t>(rc.y) + rc.h > height) rc.h = height - rc.y;
  if (rc.w <= 0 || rc.h <= 0) return {};
  return rc;
}

Image ImageUtils::cropImage(const Image& image, const SdkConfig& cfg) {
  const Rect rc = cropRect(image.width, image.height, cfg);
  return copyCrop(image, rc.x, rc.y, rc.w, rc.h);
}

// For yuv420, converts just the rows and columns the guide needs. Other formats are converted
// whole and then cropped. No rotation is applied here.
std::optional<Image> ImageUtils::convertCameraImageCropped(const CameraImage& frame,
                                                           const SdkConfig& cfg) {
  if (frame.format == ImageFormatGroup::yuv420) {
    const YuvLayout l = checkYuv420(frame);
    const Rect rc = cropRect(l.width, l.height, cfg);
    Image img(rc.w, rc.h);
    if (img.empty()) return Image();
    // Start on an even column so that pixel pairs share their chroma sample as in the frame.
    const int x0 = rc.x & ~1;
    // The span includes the extra column on the left: x = 7 with w = 10 gives x0 = 6, a span of 11
    // and 6 chroma samples.
    const int span = rc.x + rc.w - x0;
    const int cw = (span + 1) / 2;
    std::vector<std::int16_t> offs(3 * (static_cast<std::size_t>(cw) + 16), 0);
    std::int16_t* dr = offs.data();
    std::int16_t* dg = dr + cw + 16;
    std::int16_t* db = dg + cw + 16;
    std::vector<std::uint32_t> row(span);
    const yuvrows::RowFn kernel = yuvrows::rowKernel();
    // No real row pair has this number, so the first pass computes its offsets even when the guide
    // starts on an odd row.
    int chromaRow = -1;
    for (int y = rc.y; y < rc.y + rc.h; ++y) {
      if (y / 2 != chromaRow) {
        chromaRow = y / 2;
        yuvrows::chromaOffsets(frame.planes[1].bytes.data(), frame.planes[2].bytes.data(),
                               l.uvRowStride * chromaRow + l.uvPixelStride * (x0 / 2),
                               l.uvPixelStride, cw, dr, dg, db);
      }
      // The kernel writes the whole span to a scratch row, and the copy then skips the extra left
      // column if there is one.
      kernel(frame.planes[0].bytes.data() + y * l.lumaStride + x0, dr, dg, db, row.data(), span);
      std::memcpy(img.data.data() + static_cast<std::size_t>(y - rc.y) * rc.w,
                  row.data() + (rc.x - x0), sizeof(std::uint32_t) * rc.w);
    }
    return img;
  }
  std::optional<Image> full = convertCameraImage(frame);
  if (!full) return std::nullopt;
  return cropImage(*full, cfg);
}

// The two size arguments take no part. The result covers 640 x 480 with the proportions kept: 1920
// x 1080 becomes 853 x 480, and 600 x 800 becomes 640 x 853.
Image ImageUtils::resize(const Image& image, int, int) {
  if (image.empty()) return image;
  const double W = image.width, H = image.height;
  const double q = W / H;
  int nw, nh;
  if (q >= 1.3333333333333333 || std::isnan(q)) {
    nh = 480;
    nw = toIntChecked(roundHalfAway(480 * q), "resize width");
  } else {
    nw = 640;
    nh = toIntChecked(roundHalfAway(640 * H / W), "resize height");
  }
  // A sliver of a guide (2000 x 1) would be scaled to hundreds of millions of pixels.
  checkImageSize(nw, nh, "upload image");
  return copyResizeNearest(image, nw, nh);
}

Image ImageUtils::prepareFrame(const CameraImage& frame, const SdkConfig& cfg) {
  std::optional<Image> img = convertCameraImage(frame);
  if (!img) throw FrameError("unsupported camera image format");
  // Rotation by the sensor angle applies on Android alone; elsewhere the converted image is
  // returned as it is.
  if (isAndroid()) return copyRotate(*img, cfg.camera.sensorOrientation);
  return std::move(*img);
}

// Returns a reference to one of this object's own buffers, so the next prepare call overwrites it
// and the object must outlive its use.
const Image& FrameBuffers::prepare(const CameraImage& frame, const SdkConfig& cfg) {
  if (!ImageUtils::convertCameraImage(frame, converted_))
    throw FrameError("unsupported camera image format");
  // Without a turn the converted buffer is handed out directly, saving a copy.
  if (!isAndroid() || cfg.camera.sensorOrientation % 360 == 0) return converted_;
  copyRotate(converted_, cfg.camera.sensorOrientation, rotated_);
  return rotated_;
}

namespace reference {

std::uint32_t yuv2rgb(int Y, int U, int V) {
  // Products are integers; divisions and sums in double, left to right.
  const double r = Y + static_cast<double>(V * 1436) / 1024 - 179;
  const double g = Y - static_cast<double>(U * 46549) / 131072 + 44 -
                   static_cast<double>(V * 93604) / 131072 + 91;
  const double b = Y + static_cast<double>(U * 1814) / 1024 - 227;
  // Rounding comes before clamping, and the clamp is needed because bright or saturated input
  // leaves 0..255.
  const int R = std::clamp(static_cast<int>(std::round(r)), 0, 255);
  const int G = std::clamp(static_cast<int>(std::round(g)), 0, 255);
  const int B = std::clamp(static_cast<int>(std::round(b)), 0, 255);
  // Red sits in the lowest byte and alpha is opaque. Y = U = V = 128 gives R 129, G 126, B 128,
  // packed as 0xFF807E81.
  return 0xFF000000u | (static_cast<std::uint32_t>(B) << 16) |
         (static_cast<std::uint32_t>(G) << 8) | static_cast<std::uint32_t>(R);
}

Image convertYUV420ToImage(const CameraImage& frame) {
  const YuvLayout l = checkYuv420(frame);
  Image img(l.width, l.height);
  for (int x = 0; x < l.width; ++x) {
    for (int y = 0; y < l.height; ++y) {
      const std::int64_t index = y * static_cast<std::int64_t>(l.width) + x;
      const std::int64_t lumaIndex = y * l.lumaStride + x;
      // Halving x and y makes each 2 x 2 block share one chroma sample. checkYuv420 has already
      // proved that the largest such index fits.
      const std::int64_t uvIndex = l.uvPixelStride * (x / 2) + l.uvRowStride * (y / 2);
      const int Y = frame.planes[0].bytes[lumaIndex];
      const int U = frame.planes[1].bytes[uvIndex];
      const int V = frame.planes[2].bytes[uvIndex];
      img.data[index] = yuv2rgb(Y, U, V);
    }
  }
  return img;
}

}  // namespace reference

}  // namespace vision
