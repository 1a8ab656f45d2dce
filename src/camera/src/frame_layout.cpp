/*
 * Converts an upright RGB picture into a turned camera frame, as YUV 4:2:0 or BGRA. Both layouts
 * check their arguments, get the delivered size from rotatedSize and the stride for that size,
 * then let SourceWalk say which source pixels make up each delivered row. The turning thus happens
 * while the pixels are converted, without an intermediate picture.
 */
#include "camera/frame_layout.h"

#include <stdexcept>

namespace camera {
namespace {

// Rounds up to a multiple: 100 with alignment 64 gives 163 / 64 = 2, times 64 = 128; 128 stays
// 128.
int alignUp(int value, int alignment) { return (value + alignment - 1) / alignment * alignment; }

// Walks the delivered frame row by row; for each delivered pixel gives the upright source
// pixel as a start offset and a step (in pixels) along the delivered row.
struct SourceWalk {
  // Size of the upright source, not of the delivered frame.
  int width, height, rotation;
  // Offset (in pixels) of delivered (0, row) and the step to delivered (x + 1, row).
  void row(int outRow, long& start, long& step) const {
    switch (rotation) {
      case 0:
        start = long(outRow) * width;
        step = 1;
        break;
      case 90:
        // For a 4 x 2 picture, row 0 starts at 3 and steps by 4: pixels 3 and 7, the right column
        // read downwards.
        start = long(width - 1 - outRow);
        step = width;
        break;  // (W-1-oy, ox)
      case 180:
        start = long(height - 1 - outRow) * width + (width - 1);
        step = -1;
        break;
      // Only 270 gets here, as checkArguments refuses other angles. For a 4 x 2 picture, row 0
      // starts at 4 and steps by -4: pixels 4 and 0, the left column read upwards.
      default:
        start = long(height - 1) * width + outRow;
        step = -long(width);
        break;  // (oy, H-1-ox)
    }
  }
};

// The length of the buffer cannot be checked here; the caller must supply width * height * 3
// bytes.
void checkArguments(const std::uint8_t* rgb, int width, int height, int rotation, bool even) {
  if (!rgb || width <= 0 || height <= 0) throw std::invalid_argument("empty picture");
  if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
    throw std::invalid_argument("rotation must be 0, 90, 180 or 270");
  if (even && (width % 2 || height % 2)) throw std::invalid_argument("YUV 4:2:0 needs even sides");
}

inline std::uint8_t clampByte(int v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

// A width of 480 gives 512 + 64 = 576.
int yuvRowStride(int width) { return alignUp(width, 64) + 64; }
int bgraRowStride(int width) { return alignUp(width * 4, 64); }

void rotatedSize(int width, int height, int rotation, int& outWidth, int& outHeight) {
  const bool swap = rotation == 90 || rotation == 270;
  outWidth = swap ? height : width;
  outHeight = swap ? width : height;
}

vision::CameraImage layoutYuv420(const std::uint8_t* rgb, int width, int height, int rotation) {
  checkArguments(rgb, width, height, rotation, true);
  int ow = 0, oh = 0;
  rotatedSize(width, height, rotation, ow, oh);
  // Uses the turned width: a 640 x 480 picture at 90 degrees has rows of 480 pixels.
  const int stride = yuvRowStride(ow);
  const SourceWalk walk{width, height, rotation};

  std::vector<std::uint8_t> luma(std::size_t(stride) * oh, 0);
  std::vector<std::uint8_t> chroma(std::size_t(stride) * (oh / 2), 0);  // V U V U ...
  for (int y = 0; y < oh; ++y) {
    long p = 0, step = 0;
    walk.row(y, p, step);
    std::uint8_t* out = luma.data() + std::size_t(stride) * y;
    for (int x = 0; x < ow; ++x, p += step) {
      // The weights add up to 65536, so white stays 255 and black 0; 32768 rounds to nearest.
      const std::uint8_t* s = rgb + p * 3;
      // Full-range BT.601 (JFIF), 16-bit fixed point.
      out[x] = clampByte((19595 * s[0] + 38470 * s[1] + 7471 * s[2] + 32768) >> 16);
    }
  }
  for (int y = 0; y < oh; y += 2) {
    long p0 = 0, p1 = 0, step = 0;
    walk.row(y, p0, step);
    walk.row(y + 1, p1, step);
    std::uint8_t* out = chroma.data() + std::size_t(stride) * (y / 2);
    for (int x = 0; x < ow; x += 2, p0 += 2 * step, p1 += 2 * step) {
      int r = 0, g = 0, b = 0;
      // The 2 x 2 block is taken from two neighbouring delivered rows, so it is right for every
      // rotation.
      for (long q : {p0, p0 + step, p1, p1 + step}) {
        const std::uint8_t* s = rgb + q * 3;
        r += s[0];
        g += s[1];
        b += s[2];
      }
      // Sums of four pixels: shift by two more bits.
      const int u = ((-11059 * r - 21709 * g + 32768 * b + (1 << 17)) >> 18) + 128;
      // The weights add up to 0, so grey gives 128. Pure red has r = 1020 and reaches 128 + 128 =
      // 256, which clampByte cuts to 255.
      const int v = ((32768 * r - 27439 * g - 5329 * b + (1 << 17)) >> 18) + 128;
      out[x] = clampByte(v);
      out[x + 1] = clampByte(u);
    }
  }

  vision::CameraImage frame;
  frame.format = vision::ImageFormatGroup::yuv420;
  frame.width = ow;
  frame.height = oh;
  // Android's plane buffers end at the last sample of the last row, not at the padded end.
  const std::size_t lumaSize = std::size_t(stride) * (oh - 1) + ow;
  // One byte less than a full last row, because U starts one byte later than V. For 480 x 640: 576
  // * 319 + 479 = 184223 bytes in each view.
  const std::size_t chromaSize = std::size_t(stride) * (oh / 2 - 1) + ow - 1;
  vision::Plane y;
  y.bytes.assign(luma.begin(), luma.begin() + lumaSize);
  y.bytesPerRow = stride;
  y.bytesPerPixel = 1;
  y.width = ow;
  y.height = oh;
  vision::Plane u;
  u.bytes.assign(chroma.begin() + 1, chroma.begin() + 1 + chromaSize);
  u.bytesPerRow = stride;
  u.bytesPerPixel = 2;
  u.width = ow / 2;
  u.height = oh / 2;
  // Takes over U's strides and size; only the bytes differ, starting at offset 0.
  vision::Plane v = u;
  v.bytes.assign(chroma.begin(), chroma.begin() + chromaSize);
  frame.planes = {std::move(y), std::move(u), std::move(v)};
  return frame;
}

vision::CameraImage layoutBgra8888(const std::uint8_t* rgb, int width, int height, int rotation) {
  checkArguments(rgb, width, height, rotation, false);
  int ow = 0, oh = 0;
  rotatedSize(width, height, rotation, ow, oh);
  const int stride = bgraRowStride(ow);
  const SourceWalk walk{width, height, rotation};
  vision::Plane plane;
  // Zero-filled, so the padding after the pixels stays 0. Unlike the YUV planes, the last row
  // keeps its full stride.
  plane.bytes.assign(std::size_t(stride) * oh, 0);
  for (int y = 0; y < oh; ++y) {
    long p = 0, step = 0;
    walk.row(y, p, step);
    std::uint8_t* out = plane.bytes.data() + std::size_t(stride) * y;
    for (int x = 0; x < ow; ++x, p += step, out += 4) {
      const std::uint8_t* s = rgb + p * 3;
      out[0] = s[2];
      out[1] = s[1];
      out[2] = s[0];
      // The source has no alpha, so each pixel is made opaque.
      out[3] = 255;
    }
  }
  plane.bytesPerRow = stride;
  plane.bytesPerPixel = 4;
  plane.width = ow;
  plane.height = oh;
  vision::CameraImage frame;
  frame.format = vision::ImageFormatGroup::bgra8888;
  frame.width = ow;
  frame.height = oh;
  frame.planes.push_back(std::move(plane));
  return frame;
}

}  // namespace camera
