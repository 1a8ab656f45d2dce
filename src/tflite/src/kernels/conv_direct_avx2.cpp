// AVX2 + FMA direct convolution; this file alone is compiled with -mavx2 -mfma and is only
// called after cpuHasAvx2Fma() said yes.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "clamp.h"
#include "conv_direct.h"
#include "lanes_avx2.h"

namespace tflite::detail {
namespace {

// Rows neighbouring output pixels of one output row times 8 * Vecs channels of one group.
// Per filter row, the kw * ci taps of a pixel's window are contiguous in the padded input:
// each tap is one broadcast against the Vecs weight vectors. All loops over pixels and
// vectors are unrolled, so the Rows * Vecs accumulators stay in registers.
template <int Rows, int Vecs>
inline void block(const DirectConvArgs& a, int oy, int ox, int group, int cols) {
  const DirectConvShape& s = a.s;
  constexpr int width = 8 * Vecs;
  const int taps = s.kw * s.ci;
  const std::size_t rowFloats = static_cast<std::size_t>(s.paddedW()) * s.ci;
  const std::size_t pixelStep = static_cast<std::size_t>(s.strideW) * s.ci;
  const int c0 = group * kDirectGroup;
  __m256 acc[Rows][Vecs];
  __m256 bias[Vecs];
#pragma GCC unroll 4
  for (int v = 0; v < Vecs; ++v)
    bias[v] = a.bias ? loadLanes(a.bias + c0 + 8 * v, cols - 8 * v) : _mm256_setzero_ps();
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r)
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) acc[r][v] = bias[v];
  const float* in = a.padded + static_cast<std::size_t>(oy) * s.strideH * rowFloats +
                    static_cast<std::size_t>(ox) * pixelStep;
  const float* w = a.packed + static_cast<std::size_t>(group) * s.kh * taps * kDirectGroup;
  for (int ky = 0; ky < s.kh; ++ky, in += rowFloats) {
    const float* p[Rows];
#pragma GCC unroll 8
    for (int r = 0; r < Rows; ++r) p[r] = in + r * pixelStep;
    for (int t = 0; t < taps; ++t, w += width) {
      __m256 wv[Vecs];
#pragma GCC unroll 4
      for (int v = 0; v < Vecs; ++v) wv[v] = _mm256_loadu_ps(w + 8 * v);
#pragma GCC unroll 8
      for (int r = 0; r < Rows; ++r) {
        const __m256 x = _mm256_broadcast_ss(p[r] + t);
#pragma GCC unroll 4
        for (int v = 0; v < Vecs; ++v) acc[r][v] = _mm256_fmadd_ps(x, wv[v], acc[r][v]);
      }
    }
  }
  const __m256 lo = _mm256_set1_ps(a.lo), hi = _mm256_set1_ps(a.hi);
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r) {
    float* o = a.out + (static_cast<std::size_t>(oy) * s.ow + ox + r) * s.co + c0;
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) storeLanes(o + 8 * v, clamp(acc[r][v], lo, hi), cols - 8 * v);
  }
}

// The last n < Rows pixels of a row: one block of n.
template <int Rows, int Vecs>
inline void lastPixels(const DirectConvArgs& a, int oy, int ox, int group, int cols, int n) {
  if constexpr (Rows > 0) {
    if (n == Rows)
      block<Rows, Vecs>(a, oy, ox, group, cols);
    else
      lastPixels<Rows - 1, Vecs>(a, oy, ox, group, cols, n);
  }
}

// One output row of one group: blocks of as many pixels as the registers allow (12 or so
// accumulators), then one block of the pixels left.
template <int Vecs>
void row(const DirectConvArgs& a, int oy, int group, int cols) {
  constexpr int rows = Vecs == 3 ? 4 : Vecs == 2 ? 6 : 8;
  int ox = 0;
  for (; ox + rows <= a.s.ow; ox += rows) block<rows, Vecs>(a, oy, ox, group, cols);
  lastPixels<rows - 1, Vecs>(a, oy, ox, group, cols, a.s.ow - ox);
}

}  // namespace

void directConvAvx2(const DirectConvArgs& a) {
  const int groups = (a.s.co + kDirectGroup - 1) / kDirectGroup;
  for (int oy = a.rowBegin; oy < a.rowEnd; ++oy)
    for (int g = 0; g < groups; ++g) {
      const int cols = std::min(kDirectGroup, a.s.co - g * kDirectGroup);
      if (cols > 16)
        row<3>(a, oy, g, cols);
      else if (cols > 8)
        row<2>(a, oy, g, cols);
      else
        row<1>(a, oy, g, cols);
    }
}

}  // namespace tflite::detail
