// Layers of the YUV 4:2:0 conversion: per chroma sample an offset per channel, then a row
// kernel adds the offsets to the luma values with saturation to [0, 255].
#pragma once

#include <algorithm>
#include <cstdint>

namespace vision::yuvrows {

// R = Y + floor((1436 V - 182784) / 1024): the "- 179" and the rounding half folded in.
constexpr int offR(int v) { return (1436 * v - 182784) >> 10; }
constexpr int offB(int u) { return (1814 * u - 231936) >> 10; }
constexpr int offG(int u, int v) { return 135 + ((65536 - 46549 * u - 93604 * v) >> 17); }

constexpr std::uint32_t pixel(int y, int r, int g, int b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(std::clamp(y + b, 0, 255)) << 16) |
         (static_cast<std::uint32_t>(std::clamp(y + g, 0, 255)) << 8) |
         static_cast<std::uint32_t>(std::clamp(y + r, 0, 255));
}

void chromaOffsets(const std::uint8_t* u, const std::uint8_t* v, std::int64_t rowBase,
                   std::int64_t pixelStride, int count, std::int16_t* dr, std::int16_t* dg,
                   std::int16_t* db);

// dr/dg/db hold one offset per two pixels and may be read up to 16 entries past (width+1)/2.
using RowFn = void (*)(const std::uint8_t* y, const std::int16_t* dr, const std::int16_t* dg,
                       const std::int16_t* db, std::uint32_t* out, int width);
RowFn rowKernel();

// BGRA bytes to our pixel words: red and blue change places.
using SwapFn = void (*)(const std::uint8_t* bgra, std::uint32_t* out, int width);
SwapFn swapKernel();

}  // namespace vision::yuvrows
