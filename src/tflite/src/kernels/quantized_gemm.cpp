/*
 * Portable side of the int8 matrix product and depthwise kernels: it lays out weights for
 * vpmaddwd, widens inputs to int16 and picks an implementation at run time. The product takes
 * widened rows and packed panels, so packing and widening come first. On x86-64 each dispatcher
 * asks cpuHasAvx2Fma() and otherwise runs scalar loops.
 */
#include "quantized_gemm.h"

#include <vector>

#include "window_rows.h"

#include "gemm.h"
#include "quant.h"

namespace tflite::detail {

// Column 9, depth 3 with k = 4 lands at 1*4*8 + 1*2*8 + 1*2 + 1 = 51, the index panelWeight
// computes.
void packInt8Panels(const std::int16_t* w, int n, int k, std::int16_t* panels) {
  const std::size_t size = static_cast<std::size_t>(int8Panels(n)) * k * kInt8Panel;
  // The copy below writes only n columns; with n = 10, the second panel's last six must read as
  // zero.
  for (std::size_t i = 0; i < size; ++i) panels[i] = 0;
  for (int col = 0; col < n; ++col)
    for (int d = 0; d < k; ++d)
      panels[static_cast<std::size_t>(col / kInt8Panel) * k * kInt8Panel +
             static_cast<std::size_t>(d / 2) * 2 * kInt8Panel + (col % kInt8Panel) * 2 + d % 2] =
          w[static_cast<std::size_t>(col) * k + d];
}

void int8GemmGeneric(const Int8GemmArgs& g) {
  for (int r = 0; r < g.m; ++r)
    for (int c = 0; c < g.n; ++c) {
      const std::int16_t* a = g.a + static_cast<std::size_t>(r) * g.k;
      std::int32_t s = g.bias ? g.bias[c] : 0;
      // Reads the same packed panels as the AVX2 kernel, so callers pack one way for both.
      for (int d = 0; d < g.k; ++d) s += static_cast<std::int32_t>(a[d]) * panelWeight(g.panels, g.k, c, d);
      g.out[static_cast<std::size_t>(r) * g.n + c] = requantize(g.q, s, static_cast<std::size_t>(c));
    }
}

void int8Gemm(const Int8GemmArgs& g) {
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) return int8GemmAvx2(g);
#endif
  int8GemmGeneric(g);
}

void widenInt8(const std::int8_t* x, std::size_t n, std::int32_t zeroPoint, std::int16_t* out) {
  std::size_t i = 0;
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) i = widenInt8Avx2(x, n, zeroPoint, out);
#endif
  // Finishes what the vector loop left: for n = 29 it did 24, leaving 5.
  for (; i < n; ++i) out[i] = static_cast<std::int16_t>(x[i] - zeroPoint);
}

void fillWindowRowsGeneric(const Int8WindowRows& g, int r0, int count, std::int16_t* a) {
  fillWindowRows(g, r0, count, a, [&g](const std::int8_t* x, std::size_t n, std::int16_t* out) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(x[i] - g.zeroPoint);
  });
}

void fillWindowRowsFast(const Int8WindowRows& g, int r0, int count, std::int16_t* a) {
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) return fillWindowRowsAvx2(g, r0, count, a);
#endif
  fillWindowRowsGeneric(g, r0, count, a);
}

void packDepthwisePairs(const std::int32_t* weights, int taps, int c, std::int16_t* pairs) {
  const int blocks = c / kDepthwiseBlock, pairCount = depthwisePairs(taps);
  // Within a vpmaddwd operand: lane (0 or 1) of 8 channels apart, 4 channels x 2 taps.
  std::size_t i = 0;
  for (int b = 0; b < blocks; ++b)
    for (int p = 0; p < pairCount; ++p)
      for (int half = 0; half < 2; ++half)  // unpacklo, then unpackhi
        for (int lane = 0; lane < 2; ++lane)
          for (int j = 0; j < 4; ++j)
            for (int t = 2 * p; t < 2 * p + 2; ++t) {
              // For b = 1, lane = 1, half = 0, j = 2 this is channel 26.
              const int ch = b * kDepthwiseBlock + lane * 8 + half * 4 + j;
              // With 3 taps, the second pair's missing tap becomes 0. Channels past the last whole
              // block are not packed; depthwiseChannels computes them from the plain weights.
              pairs[i++] = static_cast<std::int16_t>(
                  t < taps ? weights[static_cast<std::size_t>(t) * c + ch] : 0);
            }
}

void int8DepthwiseGeneric(const Int8DepthwiseArgs& d) {
  for (int oy = d.rowBegin; oy < d.rowEnd; ++oy)
    for (int ox = 0; ox < d.ow; ++ox) depthwiseChannels(d, oy, ox, 0);
}

bool int8DepthwiseHasPairs() {
#if defined(__x86_64__)
  // Must stay the same test as in int8Depthwise, whose AVX2 kernel reads the pair arrays and
  // padRow.
  return cpuHasAvx2Fma();
#else
  return false;
#endif
}

void int8Depthwise(const Int8DepthwiseArgs& d) {
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) return int8DepthwiseAvx2(d);
#endif
  int8DepthwiseGeneric(d);
}

}  // namespace tflite::detail
