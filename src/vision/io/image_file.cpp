/*
 * Moves images between files, memory and camera frames. readImage loads the whole file, picks a
 * decoder from its leading bytes, and both decoders compare the declared size with the pixel limit
 * before they allocate an image. Decoded pixels are RGBA words with alpha forced to 255, and the
 * two writers hand the same words to the codecs without converting them. Codec failures surface as
 * ImageFileError. The frame builders go the other way, turning an image into the planes and
 * strides that a camera would deliver.
 */
#include "vision/io/image_file.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "vision/utils/image_utils.h"

namespace vision::io {
namespace {

std::vector<unsigned char> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageFileError("cannot open " + path);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The header's size is checked before anything is decoded: a few hundred bytes can declare
// gigapixels.
template <class Cleanup>
void checkHeaderSize(std::int64_t w, std::int64_t h, const std::string& path, Cleanup cleanup) {
  // Each side is bounded before the product is formed, so w * h stays within 2.5e15 and cannot
  // overflow 64 bits. 8000 x 6000 is 48 million pixels and passes; 10000 x 6000 is refused, and so
  // is a zero side.
  if (w > 0 && h > 0 && w <= kMaxImagePixels && h <= kMaxImagePixels && w * h <= kMaxImagePixels)
    return;
  // Runs before the throw because a png_image has no destructor to release libpng's read state.
  // The JPEG caller passes an empty action, as its handle is owned by a unique_ptr.
  cleanup();
  throw ImageFileError(path + ": image of " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels (at most " + std::to_string(kMaxImagePixels) + " pixels)");
}

Image decodePng(const std::vector<unsigned char>& bytes, const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
    throw ImageFileError(path + ": " + img.message);
  checkHeaderSize(img.width, img.height, path, [&] { png_image_free(&img); });
  // Set after the header is read, this asks libpng to convert whatever the file stores to 8-bit
  // RGBA, four bytes per pixel, which is what the output words hold.
  img.format = PNG_FORMAT_RGBA;
  Image out(static_cast<int>(img.width), static_cast<int>(img.height));
  // RGBA bytes in memory are exactly our word layout on a little-endian machine.
  if (!png_image_finish_read(&img, nullptr, out.data.data(), 0, nullptr)) {
    png_image_free(&img);
    throw ImageFileError(path + ": " + img.message);
  }
  // Sets the alpha byte without blending, so a half-transparent pixel keeps its stored colour and
  // becomes opaque.
  for (auto& p : out.data) p |= 0xFF000000u;
  return out;
}

Image decodeJpeg(const std::vector<unsigned char>& bytes, const std::string& path) {
  std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
  if (!tj) throw ImageFileError("turbojpeg init failed");
  int w = 0, h = 0, sub = 0, cs = 0;
  if (tjDecompressHeader3(tj.get(), bytes.data(), bytes.size(), &w, &h, &sub, &cs) != 0)
    throw ImageFileError(path + ": " + tjGetErrorStr2(tj.get()));
  checkHeaderSize(w, h, path, [] {});
  Image out(w, h);
  // A pitch of 0 means tightly packed rows of w * 4 bytes, matching the image's contiguous words.
  if (tjDecompress2(tj.get(), bytes.data(), bytes.size(),
                    reinterpret_cast<unsigned char*>(out.data.data()), w, 0, h, TJPF_RGBA, 0) != 0)
    throw ImageFileError(path + ": " + tjGetErrorStr2(tj.get()));
  for (auto& p : out.data) p |= 0xFF000000u;
  return out;
}

// Rounds before clamping, so 127.5 becomes 128, and 255.5 rounds to 256 and then drops to 255
// instead of wrapping to 0.
std::uint8_t clamp8(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

Image readImage(const std::string& path) {
  const std::vector<unsigned char> bytes = readAll(path);
  if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' &&
      bytes[3] == 'G')
    return decodePng(bytes, path);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpeg(bytes, path);
  throw ImageFileError(path + ": not a PNG or JPEG file");
}

void writePng(const Image& image, const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = image.width;
  img.height = image.height;
  img.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&img, path.c_str(), 0, image.data.data(), 0, nullptr))
    throw ImageFileError(path + ": " + img.message);
}

void writeJpeg(const Image& image, const std::string& path, int quality) {
  std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitCompress(), tjDestroy);
  if (!tj) throw ImageFileError("turbojpeg init failed");
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // The null buffer makes turbojpeg allocate the output, which is why tjFree releases it below.
  // TJSAMP_444 keeps chroma at full resolution.
  if (tjCompress2(tj.get(), reinterpret_cast<const unsigned char*>(image.data.data()), image.width,
                  0, image.height, TJPF_RGBA, &jpeg, &size, TJSAMP_444, quality, 0) != 0)
    throw ImageFileError(path + ": " + tjGetErrorStr2(tj.get()));
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(jpeg, tjFree);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
  // Also catches a failed open, since writing to a failed stream does nothing and leaves it
  // failed.
  if (!out) throw ImageFileError("cannot write " + path);
}

// 100 x 50 beside 60 x 80 gives 160 x 80; the 30 rows below the left image keep the value Image's
// constructor gave them.
Image concatHorizontal(const Image& a, const Image& b) {
  Image out(a.width + b.width, std::max(a.height, b.height));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) out.setPixel(x, y, a.getPixel(x, y));
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) out.setPixel(a.width + x, y, b.getPixel(x, y));
  return out;
}

CameraImage toBgraFrame(const Image& image) {
  CameraImage f;
  f.format = ImageFormatGroup::bgra8888;
  f.width = image.width;
  f.height = image.height;
  Plane p;
  p.bytesPerRow = image.width * 4;
  p.bytesPerPixel = 4;
  p.width = image.width;
  p.height = image.height;
  p.bytes.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (std::size_t i = 0; i < image.data.size(); ++i) {
    const std::uint32_t px = image.data[i];
    p.bytes[4 * i + 0] = static_cast<std::uint8_t>(blue(px));
    p.bytes[4 * i + 1] = static_cast<std::uint8_t>(green(px));
    p.bytes[4 * i + 2] = static_cast<std::uint8_t>(red(px));
    p.bytes[4 * i + 3] = static_cast<std::uint8_t>(alpha(px));
  }
  f.planes.push_back(std::move(p));
  return f;
}

CameraImage toYuv420Frame(const Image& image, int pixelStride) {
  // Chroma sizes round up so that an odd last column or row still has a sample: 5 x 3 pixels give
  // 3 x 2 chroma samples.
  const int W = image.width, H = image.height, cw = (W + 1) / 2, ch = (H + 1) / 2;
  CameraImage f;
  f.format = ImageFormatGroup::yuv420;
  f.width = W;
  f.height = H;
  Plane y;
  y.bytesPerRow = W;
  y.bytesPerPixel = 1;
  y.bytes.resize(static_cast<std::size_t>(W) * H);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) {
      const std::uint32_t p = image.getPixel(c, r);
      y.bytes[static_cast<std::size_t>(r) * W + c] =
          clamp8(0.299 * red(p) + 0.587 * green(p) + 0.114 * blue(p));
    }
  const int rowStride = cw * pixelStride;
  std::vector<std::uint8_t> u(static_cast<std::size_t>(rowStride) * ch), v(u.size());
  for (int r = 0; r < ch; ++r)
    for (int c = 0; c < cw; ++c) {
      // Chroma comes from the top-left pixel of each 2 x 2 block, not from an average of the four.
      const std::uint32_t p = image.getPixel(std::min(2 * c, W - 1), std::min(2 * r, H - 1));
      const double R = red(p), G = green(p), B = blue(p);
      const std::size_t i =
          static_cast<std::size_t>(r) * rowStride + static_cast<std::size_t>(c) * pixelStride;
      u[i] = clamp8(128 - 0.168736 * R - 0.331264 * G + 0.5 * B);
      // Pure red gives 128 + 127.5 = 255.5 here, so the clamp is needed even for ordinary colours;
      // pure blue does the same to U.
      v[i] = clamp8(128 + 0.5 * R - 0.418688 * G - 0.081312 * B);
    }
  Plane pu, pv;
  pu.bytesPerRow = pv.bytesPerRow = rowStride;
  pu.bytesPerPixel = pv.bytesPerPixel = pixelStride;
  if (pixelStride == 2) {
    // One interleaved buffer U V U V ...; the V plane starts one byte later.
    std::vector<std::uint8_t> uv(u.size());
    for (std::size_t i = 0; i + 1 < uv.size(); i += 2) {
      uv[i] = u[i];
      uv[i + 1] = v[i];
    }
    // Each plane is one byte shorter than rowStride * ch. For a 4 x 2 image the buffer is U0 V0 U1
    // V1, so U gets U0 V0 U1 and V gets V0 U1 V1; both find their samples at offsets 0 and 2.
    // Readers must not expect a full last row.
    pu.bytes.assign(uv.begin(), uv.end() - 1);
    pv.bytes.assign(uv.begin() + 1, uv.end());
  } else {
    pu.bytes = std::move(u);
    pv.bytes = std::move(v);
  }
  f.planes = {std::move(y), std::move(pu), std::move(pv)};
  return f;
}

}  // namespace vision::io
