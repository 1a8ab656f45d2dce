// Baseline JPEG encoding of a captured card image (TurboJPEG).
#pragma once

#include <QByteArray>
#include <QImage>

namespace ekyc {

// Encodes `image` as a baseline JPEG; throws std::runtime_error when the image is empty
// or the encoder fails, so an upload never starts with a broken file.
QByteArray encodeJpeg(const QImage& image, int quality = 100);

}  // namespace ekyc
