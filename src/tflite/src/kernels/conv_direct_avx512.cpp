// AVX-512 direct convolution; this file alone is compiled with -mavx512f and is only called
// after cpuHasAvx512() said yes. The packing is the AVX2 kernel's (groups of up to 24
// channels, 8, 16 or 24 wide): a group is one or two 16-lane vectors, the second loaded and
// stored through masks, so 24 channels fill 3/4 of two vectors against a whole AVX2 group of
// three half as wide.
#include <immintrin.h>

#include <algorithm>

#include "clamp.h"
#include "conv_direct.h"
#include "lanes_avx512.h"

namespace tflite::detail {
namespace {

// Rows neighbouring output pixels of one output row times the Vecs vectors of one group
// (width floats per tap in the packing, cols of them real channels). All loops over pixels
// and vectors are unrolled, so the Rows * Vecs accumulators stay in registers.
template <int Rows, int Vecs>
inline void block(const DirectConvArgs& a, int oy, int ox, int group, int width, int cols) {
  const DirectConvShape& s = a.s;
  const int taps = s.kw * s.ci;
  const std::size_t rowFloats = static_cast<std::size_t>(s.paddedW()) * s.ci;
  const std::size_t pixelStep = static_cast<std::size_t>(s.strideW) * s.ci;
  const int c0 = group * kDirectGroup;
  __m512 acc[Rows][Vecs];
  __mmask16 load[Vecs], store[Vecs];
#pragma GCC unroll 2
  for (int v = 0; v < Vecs; ++v) {
    load[v] = firstLanes(width - 16 * v);
    store[v] = firstLanes(cols - 16 * v);
    const __m512 bias =
        a.bias ? _mm512_maskz_loadu_ps(store[v], a.bias + c0 + 16 * v) : _mm512_setzero_ps();
#pragma GCC unroll 12
    for (int r = 0; r < Rows; ++r) acc[r][v] = bias;
  }
  const float* in = a.padded + static_cast<std::size_t>(oy) * s.strideH * rowFloats +
                    static_cast<std::size_t>(ox) * pixelStep;
  const float* w = a.packed + static_cast<std::size_t>(group) * s.kh * taps * kDirectGroup;
  for (int ky = 0; ky < s.kh; ++ky, in += rowFloats) {
    const float* p[Rows];
#pragma GCC unroll 12
    for (int r = 0; r < Rows; ++r) p[r] = in + r * pixelStep;
    for (int t = 0; t < taps; ++t, w += width) {
      __m512 wv[Vecs];
#pragma GCC unroll 2
      for (int v = 0; v < Vecs; ++v) wv[v] = _mm512_maskz_loadu_ps(load[v], w + 16 * v);
#pragma GCC unroll 12
      for (int r = 0; r < Rows; ++r) {
        const __m512 x = _mm512_set1_ps(p[r][t]);
#pragma GCC unroll 2
        for (int v = 0; v < Vecs; ++v) acc[r][v] = _mm512_fmadd_ps(x, wv[v], acc[r][v]);
      }
    }
  }
  const __m512 lo = _mm512_set1_ps(a.lo), hi = _mm512_set1_ps(a.hi);
#pragma GCC unroll 12
  for (int r = 0; r < Rows; ++r) {
    float* o = a.out + (static_cast<std::size_t>(oy) * s.ow + ox + r) * s.co + c0;
#pragma GCC unroll 2
    for (int v = 0; v < Vecs; ++v)
      _mm512_mask_storeu_ps(o + 16 * v, store[v], clamp(acc[r][v], lo, hi));
  }
}

template <int Rows, int Vecs>
inline void lastPixels(const DirectConvArgs& a, int oy, int ox, int group, int width, int cols,
                       int n) {
  if constexpr (Rows > 0) {
    if (n == Rows)
      block<Rows, Vecs>(a, oy, ox, group, width, cols);
    else
      lastPixels<Rows - 1, Vecs>(a, oy, ox, group, width, cols, n);
  }
}

// One output row of one group: blocks of 12 pixels, then one block of the pixels left.
template <int Vecs>
void row(const DirectConvArgs& a, int oy, int group, int width, int cols) {
  constexpr int rows = 12;
  int ox = 0;
  for (; ox + rows <= a.s.ow; ox += rows) block<rows, Vecs>(a, oy, ox, group, width, cols);
  lastPixels<rows - 1, Vecs>(a, oy, ox, group, width, cols, a.s.ow - ox);
}

}  // namespace

void directConvAvx512(const DirectConvArgs& a) {
  const int groups = (a.s.co + kDirectGroup - 1) / kDirectGroup;
  for (int oy = a.rowBegin; oy < a.rowEnd; ++oy)
    for (int g = 0; g < groups; ++g) {
      const int cols = std::min(kDirectGroup, a.s.co - g * kDirectGroup);
      const int width = (cols + 7) / 8 * 8;
      if (width > 16)
        row<2>(a, oy, g, width, cols);
      else
        row<1>(a, oy, g, width, cols);
    }
}

}  // namespace tflite::detail
