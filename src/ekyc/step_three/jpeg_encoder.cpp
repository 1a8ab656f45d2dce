#include "step_three/jpeg_encoder.h"

#include <turbojpeg.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace ekyc {

QByteArray encodeJpeg(const QImage& image, int quality) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
    throw std::runtime_error("cannot encode an empty image");
  }
  // RGBX keeps rows 4-byte aligned and needs no per-pixel work for the common formats.
  const QImage rgb = image.convertToFormat(QImage::Format_RGBX8888);
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
  if (!handle) throw std::runtime_error("cannot start the JPEG encoder");

  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  const int rc = tjCompress2(handle.get(), rgb.constBits(), rgb.width(),
                             static_cast<int>(rgb.bytesPerLine()), rgb.height(), TJPF_RGBX,
                             &out, &outSize, TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
  if (rc != 0) {
    const std::string reason = tjGetErrorStr2(handle.get());
    tjFree(out);
    throw std::runtime_error("JPEG encoding failed: " + reason);
  }
  QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
  tjFree(out);
  return bytes;
}

}  // namespace ekyc
