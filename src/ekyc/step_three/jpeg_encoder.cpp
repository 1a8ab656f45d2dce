#include "step_three/jpeg_encoder.h"

#include <stdexcept>

#include "step_three/jpeg_core.h"

namespace ekyc {

QByteArray encodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) throw std::runtime_error("cannot encode an empty image");
  // RGBX keeps rows 4-byte aligned and needs no per-pixel work for the common formats.
  const QImage rgb = image.convertToFormat(QImage::Format_RGBX8888);
  const auto bytes =
      encodeJpegRgbx(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), quality);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace ekyc
