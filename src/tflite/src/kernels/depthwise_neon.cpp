// arm64 NEON depthwise convolution (depth multiplier 1): four-lane channel blocks, four
// neighbouring output pixels sharing each weight and input load, and for 3x3 rows away from
// the borders the nine weights of a channel block held in registers along the row. Channels
// past the last full block of four go through a plain loop.
#include <arm_neon.h>

#include <algorithm>

#include "clamp.h"
#include "gemm.h"

namespace tflite::detail {
namespace {

// Where pixel (oy, ox)'s window starts in the input (may lie before the image).
inline const float* windowAt(const DepthwiseArgs& d, int oy, int ox) {
  const std::ptrdiff_t iy = oy * d.strideH - d.padTop, ix = ox * d.strideW - d.padLeft;
  return d.in + (iy * d.w + ix) * d.c;
}

// Channels [c0, channelEnd) of one output pixel over the taps [ky0, ky1) x [kx0, kx1), plainly.
void pixelScalar(const DepthwiseArgs& d, int oy, int ox, int ky0, int ky1, int kx0, int kx1,
                 int c0) {
  const std::size_t C = static_cast<std::size_t>(d.c);
  const float* window = windowAt(d, oy, ox);
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  const std::size_t cEnd = channelEnd(d);
  for (std::size_t c = c0; c < cEnd; ++c) {
    float acc = d.bias ? d.bias[c] : 0.f;
    for (int ky = ky0; ky < ky1; ++ky)
      for (int kx = kx0; kx < kx1; ++kx)
        acc += window[(static_cast<std::ptrdiff_t>(ky) * d.w + kx) * d.c + c] *
               d.weights[(static_cast<std::size_t>(ky) * d.kw + kx) * C + c];
    o[c] = clamp(acc, d.lo, d.hi);
  }
}

// One output pixel near a border: only the taps inside the input.
void pixel(const DepthwiseArgs& d, int oy, int ox, int ky0, int ky1) {
  const int ix0 = ox * d.strideW - d.padLeft;
  const int kx0 = std::clamp(-ix0, 0, d.kw), kx1 = std::clamp(d.w - ix0, kx0, d.kw);
  const std::size_t C = static_cast<std::size_t>(d.c);
  const float* window = windowAt(d, oy, ox);
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  const float32x4_t lo = vdupq_n_f32(d.lo), hi = vdupq_n_f32(d.hi);
  const std::size_t cEnd = channelEnd(d);
  std::size_t c = d.cBegin;
  for (; c + 4 <= cEnd; c += 4) {
    float32x4_t acc = d.bias ? vld1q_f32(d.bias + c) : vdupq_n_f32(0.f);
    for (int ky = ky0; ky < ky1; ++ky)
      for (int kx = kx0; kx < kx1; ++kx)
        acc = vfmaq_f32(acc,
                        vld1q_f32(window + (static_cast<std::ptrdiff_t>(ky) * d.w + kx) * d.c + c),
                        vld1q_f32(d.weights + (static_cast<std::size_t>(ky) * d.kw + kx) * C + c));
    vst1q_f32(o + c, clamp(acc, lo, hi));
  }
  if (c < cEnd) pixelScalar(d, oy, ox, ky0, ky1, kx0, kx1, static_cast<int>(c));
}

// Four neighbouring output pixels whose windows lie inside the input along x, filter rows
// [ky0, ky1): per filter row the KW weights and the 3 * S + KW input pixels the four share
// are loaded once each.
template <int KW, int S>
void quad(const DepthwiseArgs& d, int oy, int ox, int ky0, int ky1) {
  constexpr int span = 3 * S + KW;
  const std::size_t C = static_cast<std::size_t>(d.c);
  const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(d.w) * d.c;
  const float* window = windowAt(d, oy, ox);
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  const float32x4_t lo = vdupq_n_f32(d.lo), hi = vdupq_n_f32(d.hi);
  const std::size_t cEnd = channelEnd(d);
  std::size_t c = d.cBegin;
  for (; c + 4 <= cEnd; c += 4) {
    const float32x4_t b = d.bias ? vld1q_f32(d.bias + c) : vdupq_n_f32(0.f);
    float32x4_t acc[4] = {b, b, b, b};
    for (int ky = ky0; ky < ky1; ++ky) {
      const float* irow = window + ky * rowStep + c;
      const float* wrow = d.weights + static_cast<std::size_t>(ky) * KW * C + c;
      float32x4_t w[KW];
#pragma GCC unroll 8
      for (int kx = 0; kx < KW; ++kx) w[kx] = vld1q_f32(wrow + kx * C);
#pragma GCC unroll 16
      for (int x = 0; x < span; ++x) {
        const float32x4_t v = vld1q_f32(irow + x * C);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
          const int kx = x - j * S;
          if (kx >= 0 && kx < KW) acc[j] = vfmaq_f32(acc[j], v, w[kx]);
        }
      }
    }
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) vst1q_f32(o + j * C + c, clamp(acc[j], lo, hi));
  }
  if (c < cEnd)
    for (int j = 0; j < 4; ++j) pixelScalar(d, oy, ox + j, ky0, ky1, 0, KW, static_cast<int>(c));
}

// The four-pixel runs of one output row whose K filter rows all lie inside the input: per
// channel block, its K x K weights stay in registers along the whole row (K = 3).
template <int K, int S>
void rowInside(const DepthwiseArgs& d, int oy, int ox0, int quads) {
  constexpr int span = 3 * S + K;
  const std::size_t C = static_cast<std::size_t>(d.c);
  const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(d.w) * d.c;
  const float* window = windowAt(d, oy, ox0);
  float* out = d.out + (static_cast<std::size_t>(oy) * d.ow + ox0) * C;
  const std::size_t cEnd = channelEnd(d);
  std::size_t c = d.cBegin;
  for (; c + 4 <= cEnd; c += 4) {
    float32x4_t w[K][K];
#pragma GCC unroll 5
    for (int ky = 0; ky < K; ++ky)
#pragma GCC unroll 5
      for (int kx = 0; kx < K; ++kx) w[ky][kx] = vld1q_f32(d.weights + (ky * K + kx) * C + c);
    for (int q = 0; q < quads; ++q) {
      const float* irow = window + static_cast<std::ptrdiff_t>(4 * S * q) * d.c + c;
      // The bias and the bounds are read per quad rather than held, leaving the registers
      // to the weights.
      const float32x4_t b = d.bias ? vld1q_f32(d.bias + c) : vdupq_n_f32(0.f);
      float32x4_t acc[4] = {b, b, b, b};
#pragma GCC unroll 5
      for (int ky = 0; ky < K; ++ky)
#pragma GCC unroll 16
        for (int x = 0; x < span; ++x) {
          const float32x4_t v = vld1q_f32(irow + ky * rowStep + x * d.c);
#pragma GCC unroll 4
          for (int j = 0; j < 4; ++j) {
            const int kx = x - j * S;
            if (kx >= 0 && kx < K) acc[j] = vfmaq_f32(acc[j], v, w[ky][kx]);
          }
        }
      float* o = out + static_cast<std::size_t>(4 * q) * C + c;
      const float32x4_t lo = vld1q_dup_f32(&d.lo), hi = vld1q_dup_f32(&d.hi);
#pragma GCC unroll 4
      for (int j = 0; j < 4; ++j) vst1q_f32(o + j * C, clamp(acc[j], lo, hi));
    }
  }
  if (c < cEnd)
    for (int x = 0; x < 4 * quads; ++x)
      pixelScalar(d, oy, ox0 + x, 0, K, 0, K, static_cast<int>(c));
}

using QuadFn = void (*)(const DepthwiseArgs&, int, int, int, int);
using RowFn = void (*)(const DepthwiseArgs&, int, int, int);

struct Kernels {
  QuadFn quad = nullptr;
  RowFn row = nullptr;  // square filters only
};

Kernels kernelsFor(const DepthwiseArgs& d) {
  const int s = d.strideW;
  if (d.kw == 3) {
    if (s == 1) return {quad<3, 1>, d.kh == 3 ? rowInside<3, 1> : nullptr};
    if (s == 2) return {quad<3, 2>, d.kh == 3 ? rowInside<3, 2> : nullptr};
  } else if (d.kw == 5) {
    // Twenty-five weights held along the row leave GCC a few registers short (it spills
    // inside the loop): 5x5 filters load one filter row's five weights per quad instead.
    if (s == 1) return {quad<5, 1>, nullptr};
    if (s == 2) return {quad<5, 2>, nullptr};
  }
  return {};
}

}  // namespace

void depthwiseNeon(const DepthwiseArgs& d) {
  const Kernels k = kernelsFor(d);
  if (k.quad == nullptr || d.dilationH != 1 || d.dilationW != 1) {
    depthwiseGeneric(d);
    return;
  }
  // Output columns whose windows lie inside the input row.
  const int oxLo = std::min(d.ow, (d.padLeft + d.strideW - 1) / d.strideW);
  const int oxHi = std::clamp((d.w - d.kw + d.padLeft) / d.strideW + 1, oxLo, d.ow);
  const int rowEnd = d.rowEnd < 0 ? d.oh : d.rowEnd;
  for (int oy = d.rowBegin; oy < rowEnd; ++oy) {
    const int iy0 = oy * d.strideH - d.padTop;
    const int ky0 = std::clamp(-iy0, 0, d.kh), ky1 = std::clamp(d.h - iy0, ky0, d.kh);
    int ox = 0;
    for (; ox < oxLo; ++ox) pixel(d, oy, ox, ky0, ky1);
    const int quads = (oxHi - ox) / 4;
    if (k.row && quads > 0 && ky0 == 0 && ky1 == d.kh) {
      k.row(d, oy, ox, quads);
      ox += 4 * quads;
    }
    for (; ox + 4 <= oxHi; ox += 4) k.quad(d, oy, ox, ky0, ky1);
    for (; ox < d.ow; ++ox) pixel(d, oy, ox, ky0, ky1);
  }
}

}  // namespace tflite::detail
