// Baseline JPEG of packed RGBX pixels with TurboJPEG; plain C++ so that ekyc-bench can time it.
#pragma once

#include <cstdint>
#include <vector>

namespace ekyc {

// Throws std::runtime_error when the size is empty or the encoder fails.
std::vector<std::uint8_t> encodeJpegRgbx(const std::uint8_t* pixels, int width, int height,
                                         int bytesPerRow, int quality);

}  // namespace ekyc
