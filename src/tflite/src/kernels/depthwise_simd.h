// The x86 depthwise convolution (depth multiplier 1), written once for a vector unit V (the
// AVX2 and AVX-512 files each include it with their own; see depthwise_avx2.cpp for V's
// members). Everything here is in an unnamed namespace: each instruction set's file gets its
// own copy, so that no function compiled for one ISA can stand in for another's.
//
// Channel blocks of V::kLanes from d.cBegin, the last of the range masked where it ends
// inside a block; four output pixels per weight load inside the image (3x3 and 5x5 at stride
// 1 and 2 load each shared input pixel once per filter row; 3x3 rows away from the top and
// bottom edges keep each channel block's nine weights in registers along the row; the one to
// three pixels left in a row go through the same fixed-filter kernel), border pixels with up
// to four channel blocks in flight.
#pragma once

#include <algorithm>
#include <cstddef>

#include "gemm.h"

namespace tflite::detail {
namespace {

// N channel blocks of one output pixel from channel c, over the taps [kyLo, kyHi) x
// [kxLo, kxHi): N independent accumulator chains; the last block masked if Masked (the
// channel tail), both template arguments so that no load chooses at run time.
template <class V, int N, bool Masked>
inline void pixelBlocks(const DepthwiseArgs& d, int iy0, int ix0, float* o, int c, int kyLo,
                        int kyHi, int kxLo, int kxHi, typename V::Mask mask) {
  constexpr int L = V::kLanes;
  const std::size_t C = static_cast<std::size_t>(d.c);
  typename V::Vec a[N];
#pragma GCC unroll 4
  for (int j = 0; j < N; ++j) {
    const bool m = Masked && j == N - 1;
    a[j] = d.bias ? V::load(d.bias + c + L * j, m, mask) : V::zero();
  }
  for (int ky = kyLo; ky < kyHi; ++ky) {
    const float* irow = d.in + static_cast<std::size_t>(iy0 + ky * d.dilationH) * d.w * C + c;
    const float* wrow = d.weights + static_cast<std::size_t>(ky) * d.kw * C + c;
    for (int kx = kxLo; kx < kxHi; ++kx) {
      const float* i = irow + static_cast<std::size_t>(ix0 + kx * d.dilationW) * C;
      const float* w = wrow + static_cast<std::size_t>(kx) * C;
#pragma GCC unroll 4
      for (int j = 0; j < N; ++j) {
        const bool m = Masked && j == N - 1;
        a[j] = V::fmadd(V::load(i + L * j, m, mask), V::load(w + L * j, m, mask), a[j]);
      }
    }
  }
  const auto lo = V::set1(d.lo), hi = V::set1(d.hi);
#pragma GCC unroll 4
  for (int j = 0; j < N; ++j)
    V::store(o + c + L * j, clamp(a[j], lo, hi), Masked && j == N - 1, mask);
}

// One output pixel near the border: only the taps inside the input, up to four channel
// blocks in flight so that their accumulator chains overlap.
template <class V>
void depthwisePixel(const DepthwiseArgs& d, int oy, int ox, int kyLo, int kyHi,
                    typename V::Mask mask) {
  constexpr int L = V::kLanes;
  const int C = d.c;
  const int iy0 = oy * d.strideH - d.padTop, ix0 = ox * d.strideW - d.padLeft;
  int kxLo = 0, kxHi = d.kw;
  while (kxLo < kxHi && ix0 + kxLo * d.dilationW < 0) ++kxLo;
  while (kxHi > kxLo && ix0 + (kxHi - 1) * d.dilationW >= d.w) --kxHi;
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  const int cEnd = channelEnd(d);
  int c = d.cBegin;
  for (; c + 4 * L <= cEnd; c += 4 * L)
    pixelBlocks<V, 4, false>(d, iy0, ix0, o, c, kyLo, kyHi, kxLo, kxHi, mask);
  // The one to four blocks left, the last masked where the channels end inside it.
  using Blocks = void (*)(const DepthwiseArgs&, int, int, float*, int, int, int, int, int,
                          typename V::Mask);
  static constexpr Blocks kLeft[2][5] = {
      {nullptr, pixelBlocks<V, 1, false>, pixelBlocks<V, 2, false>, pixelBlocks<V, 3, false>,
       pixelBlocks<V, 4, false>},
      {nullptr, pixelBlocks<V, 1, true>, pixelBlocks<V, 2, true>, pixelBlocks<V, 3, true>,
       pixelBlocks<V, 4, true>}};
  if (const int left = (cEnd - c + L - 1) / L; left > 0)
    kLeft[(cEnd - c) % L != 0][left](d, iy0, ix0, o, c, kyLo, kyHi, kxLo, kxHi, mask);
}

// Four neighbouring output pixels whose taps are all inside the input along x: four
// independent accumulator chains share each weight load.
template <class V>
void depthwiseQuad(const DepthwiseArgs& d, int oy, int ox, int kyLo, int kyHi,
                   typename V::Mask mask) {
  constexpr int L = V::kLanes;
  const int C = d.c;
  const std::size_t step = static_cast<std::size_t>(d.strideW) * C;
  const int iy0 = oy * d.strideH - d.padTop, ix0 = ox * d.strideW - d.padLeft;
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  const auto lo = V::set1(d.lo), hi = V::set1(d.hi);
  const int cEnd = channelEnd(d);
  for (int c = d.cBegin; c < cEnd; c += L) {
    const bool masked = c + L > cEnd;
    const auto b = d.bias ? V::load(d.bias + c, masked, mask) : V::zero();
    auto a0 = b, a1 = b, a2 = b, a3 = b;
    for (int ky = kyLo; ky < kyHi; ++ky) {
      const float* irow =
          d.in + (static_cast<std::size_t>(iy0 + ky * d.dilationH) * d.w + ix0) * C + c;
      const float* wrow = d.weights + static_cast<std::size_t>(ky) * d.kw * C + c;
      for (int kx = 0; kx < d.kw; ++kx) {
        const auto w = V::load(wrow + static_cast<std::size_t>(kx) * C, masked, mask);
        const float* i = irow + static_cast<std::size_t>(kx) * d.dilationW * C;
        a0 = V::fmadd(V::load(i, masked, mask), w, a0);
        a1 = V::fmadd(V::load(i + step, masked, mask), w, a1);
        a2 = V::fmadd(V::load(i + 2 * step, masked, mask), w, a2);
        a3 = V::fmadd(V::load(i + 3 * step, masked, mask), w, a3);
      }
    }
    V::store(o + c, clamp(a0, lo, hi), masked, mask);
    V::store(o + C + c, clamp(a1, lo, hi), masked, mask);
    V::store(o + 2 * C + c, clamp(a2, lo, hi), masked, mask);
    V::store(o + 3 * C + c, clamp(a3, lo, hi), masked, mask);
  }
}

// P (1..4) neighbouring output pixels of one channel block for a KW-wide filter at stride S
// without dilation, whose taps all lie inside the input along x: per filter row, the KW
// weights and the (P - 1) * S + KW input pixels that the P outputs share are loaded once
// each, and each input pixel feeds every output whose window holds it. Masked (the channel
// tail) is a template argument so that full blocks use plain loads, with no choice per load.
template <class V, int KW, int S, int P, bool Masked>
inline void runBlock(const DepthwiseArgs& d, const float* irow, const float* wrow, float* o,
                     const float* bias, int kyLo, int kyHi, typename V::Mask mask) {
  constexpr int span = (P - 1) * S + KW;
  const std::size_t C = static_cast<std::size_t>(d.c);
  const std::size_t rowStep = static_cast<std::size_t>(d.dilationH) * d.w * C;
  const auto b = bias ? V::load(bias, Masked, mask) : V::zero();
  typename V::Vec acc[P];
#pragma GCC unroll 4
  for (int j = 0; j < P; ++j) acc[j] = b;
  irow += kyLo * rowStep;
  wrow += static_cast<std::size_t>(kyLo) * KW * C;
  for (int ky = kyLo; ky < kyHi; ++ky, irow += rowStep, wrow += KW * C) {
    typename V::Vec w[KW];
#pragma GCC unroll 8
    for (int kx = 0; kx < KW; ++kx) w[kx] = V::load(wrow + kx * C, Masked, mask);
#pragma GCC unroll 16
    for (int x = 0; x < span; ++x) {
      const auto v = V::load(irow + x * C, Masked, mask);
#pragma GCC unroll 4
      for (int j = 0; j < P; ++j) {
        const int kx = x - j * S;
        if (kx >= 0 && kx < KW) acc[j] = V::fmadd(v, w[kx], acc[j]);
      }
    }
  }
  const auto lo = V::set1(d.lo), hi = V::set1(d.hi);
#pragma GCC unroll 4
  for (int j = 0; j < P; ++j) V::store(o + j * C, clamp(acc[j], lo, hi), Masked, mask);
}

// A run of P pixels (see runBlock), channel block by channel block.
template <class V, int KW, int S, int P>
void depthwiseRunFixed(const DepthwiseArgs& d, int oy, int ox, int kyLo, int kyHi,
                       typename V::Mask mask) {
  constexpr int L = V::kLanes;
  const int C = d.c;
  const int iy0 = oy * d.strideH - d.padTop, ix0 = ox * S - d.padLeft;
  const float* irow = d.in + (static_cast<std::ptrdiff_t>(iy0) * d.w + ix0) * C;
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  const int cEnd = channelEnd(d);
  int c = d.cBegin;
  for (; c + L <= cEnd; c += L)
    runBlock<V, KW, S, P, false>(d, irow + c, d.weights + c, o + c, d.bias ? d.bias + c : nullptr,
                                 kyLo, kyHi, mask);
  if (c < cEnd)
    runBlock<V, KW, S, P, true>(d, irow + c, d.weights + c, o + c, d.bias ? d.bias + c : nullptr,
                                kyLo, kyHi, mask);
}

// The four-pixel runs of one output row for a 3x3 filter at stride S without dilation, all
// three filter rows inside the input, one full channel block at a time: the block's nine
// weights stay in registers along the row (with 4 accumulators and the input, 14 of AVX2's
// 16; the bias and clamp bounds are read from memory so that nothing spills).
template <class V, int S>
void depthwiseRow3(const DepthwiseArgs& d, int oy, int ox0, int quads, typename V::Mask mask) {
  constexpr int L = V::kLanes;
  constexpr int span = 3 * S + 3;
  const std::size_t C = static_cast<std::size_t>(d.c);
  const std::size_t rowStep = static_cast<std::size_t>(d.dilationH) * d.w * C;
  const int iy0 = oy * d.strideH - d.padTop;
  const float* in = d.in + (static_cast<std::ptrdiff_t>(iy0) * d.w + ox0 * S - d.padLeft) *
                               static_cast<std::ptrdiff_t>(C);
  float* out = d.out + (static_cast<std::size_t>(oy) * d.ow + ox0) * C;
  const std::size_t cEnd = channelEnd(d);
  std::size_t c = d.cBegin;
  for (; c + L <= cEnd; c += L) {
    typename V::Vec w[3][3];
#pragma GCC unroll 3
    for (int ky = 0; ky < 3; ++ky)
#pragma GCC unroll 3
      for (int kx = 0; kx < 3; ++kx) w[ky][kx] = V::loadu(d.weights + (ky * 3 + kx) * C + c);
    for (int q = 0; q < quads; ++q) {
      const float* irow = in + static_cast<std::size_t>(4 * S * q) * C + c;
      // The bias too is read per quad rather than held.
      const auto b = d.bias ? V::loadu(d.bias + c) : V::zero();
      typename V::Vec acc[4] = {b, b, b, b};
#pragma GCC unroll 3
      for (int ky = 0; ky < 3; ++ky) {
        const float* p = irow + ky * rowStep;  // bumped by C: one address register per row
#pragma GCC unroll 16
        for (int x = 0; x < span; ++x, p += C) {
          const auto v = V::loadu(p);
#pragma GCC unroll 4
          for (int j = 0; j < 4; ++j) {
            const int kx = x - j * S;
            if (kx >= 0 && kx < 3) acc[j] = V::fmadd(v, w[ky][kx], acc[j]);
          }
        }
      }
      float* o = out + static_cast<std::size_t>(4 * q) * C + c;
      const auto lo = V::broadcast(&d.lo), hi = V::broadcast(&d.hi);
#pragma GCC unroll 4
      for (int j = 0; j < 4; ++j) V::storeu(o + j * C, clamp(acc[j], lo, hi));
    }
  }
  if (c < cEnd)  // the channel tail, quad by quad
    for (int q = 0; q < quads; ++q)
      runBlock<V, 3, S, 4, true>(d, in + static_cast<std::size_t>(4 * S * q) * C + c,
                                 d.weights + c, out + static_cast<std::size_t>(4 * q) * C + c,
                                 d.bias ? d.bias + c : nullptr, 0, 3, mask);
}

template <class V>
using QuadFn = void (*)(const DepthwiseArgs&, int, int, int, int, typename V::Mask);

// Runs of P pixels for this filter without dilation along x, or nullptr.
template <class V, int P>
QuadFn<V> runFor(const DepthwiseArgs& d) {
  if (d.dilationW != 1) return nullptr;
  if (d.kw == 3 && d.strideW == 1) return depthwiseRunFixed<V, 3, 1, P>;
  if (d.kw == 3 && d.strideW == 2) return depthwiseRunFixed<V, 3, 2, P>;
  if (d.kw == 5 && d.strideW == 1) return depthwiseRunFixed<V, 5, 1, P>;
  if (d.kw == 5 && d.strideW == 2) return depthwiseRunFixed<V, 5, 2, P>;
  return nullptr;
}

inline int ceilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
inline int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Rows [rowBegin, rowEnd) and channels [cBegin, cEnd) of d.
template <class V>
void depthwiseRows(const DepthwiseArgs& d) {
  constexpr int L = V::kLanes;
  // Only the range's last block can end inside its lanes.
  const int tail = (channelEnd(d) - d.cBegin) % L;
  const typename V::Mask mask = V::firstLanes(tail == 0 ? L : tail);
  // Output columns whose taps all fall inside the input row.
  const int reach = (d.kw - 1) * d.dilationW;
  const int oxLo = std::clamp(ceilDiv(d.padLeft, d.strideW), 0, d.ow);
  const int oxHi = std::clamp(floorDiv(d.w - 1 - reach + d.padLeft, d.strideW) + 1, oxLo, d.ow);
  const QuadFn<V> fixed = runFor<V, 4>(d), quad = fixed ? fixed : depthwiseQuad<V>;
  // The one to three pixels left inside the row after the runs of four.
  const QuadFn<V> shorter[3] = {runFor<V, 1>(d), runFor<V, 2>(d), runFor<V, 3>(d)};
  using RowFn = void (*)(const DepthwiseArgs&, int, int, int, typename V::Mask);
  RowFn row3 = nullptr;
  if (d.kw == 3 && d.kh == 3 && d.dilationW == 1)
    row3 = d.strideW == 1 ? depthwiseRow3<V, 1> : d.strideW == 2 ? depthwiseRow3<V, 2> : nullptr;
  const int rowEnd = d.rowEnd < 0 ? d.oh : d.rowEnd;
  for (int oy = d.rowBegin; oy < rowEnd; ++oy) {
    const int iy0 = oy * d.strideH - d.padTop;
    const int kyLo = std::clamp(ceilDiv(-iy0, d.dilationH), 0, d.kh);
    const int kyHi = std::clamp(floorDiv(d.h - 1 - iy0, d.dilationH) + 1, kyLo, d.kh);
    int ox = 0;
    for (; ox < oxLo; ++ox) depthwisePixel<V>(d, oy, ox, kyLo, kyHi, mask);
    const int quads = (oxHi - ox) / 4;
    if (row3 && quads > 0 && kyLo == 0 && kyHi == 3) {
      row3(d, oy, ox, quads, mask);
      ox += 4 * quads;
    }
    for (; ox + 4 <= oxHi; ox += 4) quad(d, oy, ox, kyLo, kyHi, mask);
    if (fixed && ox < oxHi) {
      shorter[oxHi - ox - 1](d, oy, ox, kyLo, kyHi, mask);
      ox = oxHi;
    }
    for (; ox < d.ow; ++ox) depthwisePixel<V>(d, oy, ox, kyLo, kyHi, mask);
  }
}

}  // namespace
}  // namespace tflite::detail
