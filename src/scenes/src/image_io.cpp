/*
 * Moves pictures between files or memory and tightly packed RGB buffers of three bytes per pixel.
 * readImage loads the whole file, then picks the PNG or JPEG decoder from the leading bytes.
 * jpegRoundTrip compresses a picture in memory and feeds the result to the same JPEG decoder, so
 * its output carries real compression loss. The functions share no state, and the failures they
 * detect are thrown as SceneError.
 */
#include <png.h>
#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "internal.h"

namespace scenes {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

RgbImage readPng(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw SceneError("cannot read PNG " + path + ": " + image.message);
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  // With no background colour given, libpng blends transparent pixels onto what the buffer already
  // holds. The resize above filled it with zeros, so they come out black.
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    throw SceneError("cannot decode PNG " + path + ": " + message);
  }
  return out;
}

RgbImage readJpeg(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  tjhandle handle = tjInitDecompress();
  if (!handle) throw SceneError("cannot start JPEG decoder");
  // Releases the decoder on every exit, including the throws below.
  std::unique_ptr<void, int (*)(tjhandle)> guard(handle, tjDestroy);
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                          &height, &subsampling, &colorspace) != 0)
    throw SceneError("cannot read JPEG " + path + ": " + tjGetErrorStr2(handle));
  RgbImage out;
  out.width = width;
  out.height = height;
  // The cast comes first so that the whole product is computed in size_t, not int; 640 x 480 gives
  // 921600 bytes.
  out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  if (tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), out.rgb.data(),
                    width, width * 3, height, TJPF_RGB, 0) != 0)
    throw SceneError("cannot decode JPEG " + path + ": " + tjGetErrorStr2(handle));
  return out;
}

}  // namespace

namespace detail {

RgbImage jpegRoundTrip(const RgbImage& image, int quality) {
  tjhandle handle = tjInitCompress();
  if (!handle) throw SceneError("cannot start JPEG encoder");
  std::unique_ptr<void, int (*)(tjhandle)> guard(handle, tjDestroy);
  // A null pointer with size 0 makes TurboJPEG allocate the output itself, which is why it is
  // released with tjFree after the copy.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(handle, image.rgb.data(), image.width, image.width * 3, image.height, TJPF_RGB,
                  &jpeg, &size, TJSAMP_420, quality, 0) != 0)
    throw SceneError(std::string("cannot encode JPEG: ") + tjGetErrorStr2(handle));
  std::vector<std::uint8_t> bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  return readJpeg(bytes, "(in memory)");
}

}  // namespace detail

void writePng(const RgbImage& image, const std::string& path) {
  // libpng receives a bare pointer without a length, so a short buffer would be read past its end.
  // A 4 x 2 image must hold exactly 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw SceneError("cannot write PNG " + path + ": image size does not match its pixels");
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr))
    throw SceneError("cannot write PNG " + path + ": " + png.message);
}

RgbImage readImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneError("cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // The size tests run first to keep the signature reads in bounds; an empty file falls through to
  // the final throw.
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return readPng(bytes, path);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return readJpeg(bytes, path);
  throw SceneError("not a PNG or JPEG file: " + path);
}

}  // namespace scenes
