/*
 * Compresses packed pixels into a JPEG held in a vector, with full colour resolution and the
 * accurate DCT. The row length is passed apart from the width, so padded rows work.
 */
#include "step_three/jpeg_core.h"

#include <turbojpeg.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace ekyc {

std::vector<std::uint8_t> encodeJpegRgbx(const std::uint8_t* pixels, int width, int height,
                                         int bytesPerRow, int quality) {
  if (!pixels || width <= 0 || height <= 0)
    throw std::runtime_error("cannot encode an empty image");
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
  if (!handle) throw std::runtime_error("cannot start the JPEG encoder");
  // A null pointer with size 0 makes TurboJPEG allocate the buffer, which must go back through
  // tjFree.
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  const int rc = tjCompress2(handle.get(), pixels, width, bytesPerRow, height, TJPF_RGBX, &out,
                             &outSize, TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
  if (rc != 0) {
    // The text belongs to the handle, so it is copied before the throw destroys it.
    const std::string reason = tjGetErrorStr2(handle.get());
    tjFree(out);
    throw std::runtime_error("JPEG encoding failed: " + reason);
  }
  std::vector<std::uint8_t> bytes(out, out + outSize);
  tjFree(out);
  return bytes;
}

}  // namespace ekyc
