// Shared planning of MAX_POOL_2D and AVERAGE_POOL_2D (NHWC).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "clamp.h"
#include "gemm.h"
#include "kernel.h"
#include "pool_rows.h"

namespace tflite::detail {

struct PoolPlan {
  int batch, inH, inW, channels, outH, outW, padTop, padLeft;
};

inline void preparePool(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  requireFloat(ctx, in, "input");
  requireRank(ctx, in, 4, "input");
  const OpParams& p = ctx.node.params;
  const AxisPlan h = planAxis(ctx, in.shape[1], p.filterH, p.strideH, 1, p.padding);
  const AxisPlan w = planAxis(ctx, in.shape[2], p.filterW, p.strideW, 1, p.padding);
  setOutputShape(ctx, 0, {in.shape[0], h.out, w.out, in.shape[3]});
  // The row that poolByRows folds the window's rows into.
  ctx.node.scratchFloats =
      std::max(ctx.node.scratchFloats, static_cast<std::size_t>(in.shape[2]) * in.shape[3]);
  ctx.node.packed = {static_cast<float>(h.padBefore), static_cast<float>(w.padBefore)};
}

inline PoolPlan poolPlan(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& out = ctx.output(0);
  return {in.shape[0],
          in.shape[1],
          in.shape[2],
          in.shape[3],
          out.shape[1],
          out.shape[2],
          static_cast<int>(ctx.node.packed[0]),
          static_cast<int>(ctx.node.packed[1])};
}

// Calls `pixel(b, oy, ox)` for every output pixel, in memory order.
template <class Pixel>
void forEachOutputPixel(const PoolPlan& pl, Pixel pixel) {
  for (int b = 0; b < pl.batch; ++b)
    for (int oy = 0; oy < pl.outH; ++oy)
      for (int ox = 0; ox < pl.outW; ++ox) pixel(b, oy, ox);
}

// The reference loop of both pools: per output value, `fold(acc, v)` from `init` over the window
// cells inside the input, then `finish(acc, cells)` gives the value before the activation.
template <class Fold, class Finish>
void poolReference(KernelContext& ctx, float init, Fold fold, Finish finish) {
  const PoolPlan pl = poolPlan(ctx);
  const OpParams& p = ctx.node.params;
  const float* in = ctx.input(0).data;
  float* out = ctx.output(0).data;
  forEachOutputPixel(pl, [&](int b, int oy, int ox) {
    for (int c = 0; c < pl.channels; ++c) {
      float acc = init;
      int count = 0;
      for (int fy = 0; fy < p.filterH; ++fy)
        for (int fx = 0; fx < p.filterW; ++fx) {
          const int iy = oy * p.strideH - pl.padTop + fy, ix = ox * p.strideW - pl.padLeft + fx;
          if (iy < 0 || iy >= pl.inH || ix < 0 || ix >= pl.inW) continue;
          acc = fold(
              acc,
              in[((static_cast<std::size_t>(b) * pl.inH + iy) * pl.inW + ix) * pl.channels + c]);
          ++count;
        }
      out[((static_cast<std::size_t>(b) * pl.outH + oy) * pl.outW + ox) * pl.channels + c] =
          activate(finish(acc, count), p.activation);
    }
  });
}

// Four floats in one GCC vector (an SSE or NEON register): the pools are compiled for the
// baseline instruction set, where the compiler does not vectorise the loops below on its own
// at -O2.
using Floats4 = float __attribute__((vector_size(16)));
inline Floats4 load4(const float* p) {
  Floats4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store4(float* p, Floats4 v) { std::memcpy(p, &v, sizeof v); }
// As clamp(): comparisons with NaN are false, so NaN stays.
inline Floats4 clamp(Floats4 v, float lo, float hi) {
  v = v < lo ? Floats4{} + lo : v;
  return v > hi ? Floats4{} + hi : v;
}

// The folds of the pools, for one float and for four.
struct SumFold {
  static constexpr PoolKind kind = PoolKind::sum;
  template <class T>
  T operator()(T acc, T v) const {
    return acc + v;
  }
};
// A NaN anywhere in the window wins (std::max would keep it only in the first cell).
struct MaxFold {
  static constexpr PoolKind kind = PoolKind::max;
  float operator()(float acc, float v) const { return acc < v || std::isnan(v) ? v : acc; }
  Floats4 operator()(Floats4 acc, Floats4 v) const { return (acc < v) | (v != v) ? v : acc; }
};

// As foldRowsAvx2, which gives the same bits, where the processor has AVX2.
template <class Fold>
void foldRows(Fold fold, const float* first, std::size_t stride, int rows, std::size_t n,
              float* row) {
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) {
    foldRowsAvx2(Fold::kind, first, stride, rows, n, row);
    return;
  }
#endif
  std::memcpy(row, first, n * sizeof(float));
  for (int y = 1; y < rows; ++y) {
    const float* in = first + y * stride;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) store4(row + i, fold(load4(row + i), load4(in + i)));
    for (; i < n; ++i) row[i] = fold(row[i], in[i]);
  }
}

// The fast loop of both pools, for any window, stride and padding: per output row, the
// window's input rows are folded into one row first (whole rows of W*C floats, four at a
// time, whatever the channel count: the card and liveness models pool 2 channels), then each
// output pixel folds its columns of that row, channels innermost in blocks of four.
// `finish(v, 1 / cells)` gives the value before the clamp; a window with no cell inside the
// input gives `empty`. `row` holds inW * channels floats (poolRowFloats).
template <class Fold, class Finish>
void poolByRows(KernelContext& ctx, float empty, Fold fold, Finish finish, float* row) {
  const PoolPlan pl = poolPlan(ctx);
  const OpParams& p = ctx.node.params;
  float lo, hi;
  activationRange(p.activation, lo, hi);
  const std::size_t C = static_cast<std::size_t>(pl.channels);
  for (int b = 0; b < pl.batch; ++b) {
    const float* in = ctx.input(0).data + static_cast<std::size_t>(b) * pl.inH * pl.inW * C;
    float* out = ctx.output(0).data + static_cast<std::size_t>(b) * pl.outH * pl.outW * C;
    for (int oy = 0; oy < pl.outH; ++oy) {
      const int y0 = std::max(0, oy * p.strideH - pl.padTop),
                y1 = std::min(pl.inH, oy * p.strideH - pl.padTop + p.filterH);
      const std::size_t n = static_cast<std::size_t>(pl.inW) * C;
      if (y0 < y1) foldRows(fold, in + static_cast<std::size_t>(y0) * n, n, y1 - y0, n, row);
      float* o = out + static_cast<std::size_t>(oy) * pl.outW * C;
      for (int ox = 0; ox < pl.outW; ++ox, o += C) {
        const int x0 = std::max(0, ox * p.strideW - pl.padLeft),
                  x1 = std::min(pl.inW, ox * p.strideW - pl.padLeft + p.filterW);
        if (y0 >= y1 || x0 >= x1) {
          std::fill(o, o + C, clamp(empty, lo, hi));
          continue;
        }
        const float scale = 1.f / static_cast<float>((y1 - y0) * (x1 - x0));
        const float* r = row + static_cast<std::size_t>(x0) * C;
        const int cells = x1 - x0;
        std::size_t c = 0;
        for (; c + 4 <= C; c += 4) {
          Floats4 v = load4(r + c);
          for (int x = 1; x < cells; ++x) v = fold(v, load4(r + x * C + c));
          store4(o + c, clamp(finish(v, scale), lo, hi));
        }
        for (; c < C; ++c) {
          float v = r[c];
          for (int x = 1; x < cells; ++x) v = fold(v, r[x * C + c]);
          o[c] = clamp(finish(v, scale), lo, hi);
        }
      }
    }
  }
}

// One output row of a 2x2 average at stride 2 over the input rows r0 and r1, clamped: the rows
// summed first (one vector loop, into `sum`: 2*n*C floats), then neighbouring pixels of that
// sum (with 3 channels a loop per pixel over the channels costs more than the sums). The input
// halving fused into a convolution uses it too, so both give the same bits. Channels 0:
// `channels` at run time.
template <int Channels>
void halveRowPair(const float* __restrict r0, const float* __restrict r1, std::size_t n,
                  float* __restrict sum, float* __restrict o, float lo, float hi,
                  std::size_t channels = Channels) {
  const std::size_t C = Channels > 0 ? Channels : channels;
  for (std::size_t i = 0; i < 2 * n * C; ++i) sum[i] = r0[i] + r1[i];
  for (std::size_t x = 0; x < n; ++x)
    for (std::size_t c = 0; c < C; ++c) {
      const float v = (sum[2 * x * C + c] + sum[(2 * x + 1) * C + c]) * 0.25f;
      o[x * C + c] = clamp(v, lo, hi);
    }
}
inline void halveRowPair(const float* r0, const float* r1, std::size_t n, float* sum, float* o,
                         float lo, float hi, std::size_t channels) {
  if (channels == 3)
    halveRowPair<3>(r0, r1, n, sum, o, lo, hi);
  else
    halveRowPair<0>(r0, r1, n, sum, o, lo, hi, channels);
}

// Whether the windows are 2x2 at stride 2 and all inside the input (the halving pools of the
// detectors: no padding, an odd last row or column left out).
inline bool halvesInside(const PoolPlan& pl, const OpParams& p) {
  return p.filterH == 2 && p.filterW == 2 && p.strideH == 2 && p.strideW == 2 && pl.padTop == 0 &&
         pl.padLeft == 0 && pl.outH * 2 <= pl.inH && pl.outW * 2 <= pl.inW;
}

// The fast loop of a halving pool (see halvesInside) for any channel count: per output pixel,
// `fold` over its four input pixels, channels innermost with no window bounds to work out,
// then `finish` (of one value) and the clamp.
template <class Fold, class Finish>
void poolHalving(KernelContext& ctx, Fold fold, Finish finish) {
  const PoolPlan pl = poolPlan(ctx);
  float lo, hi;
  activationRange(ctx.node.params.activation, lo, hi);
  const std::size_t C = static_cast<std::size_t>(pl.channels);
  const std::size_t rowIn = static_cast<std::size_t>(pl.inW) * C;
  for (int b = 0; b < pl.batch; ++b)
    for (int oy = 0; oy < pl.outH; ++oy) {
      const float* __restrict r0 =
          ctx.input(0).data + (static_cast<std::size_t>(b) * pl.inH + 2 * oy) * rowIn;
      const float* __restrict r1 = r0 + rowIn;
      float* __restrict o =
          ctx.output(0).data + (static_cast<std::size_t>(b) * pl.outH + oy) * pl.outW * C;
      for (int ox = 0; ox < pl.outW; ++ox, r0 += 2 * C, r1 += 2 * C, o += C)
        for (std::size_t c = 0; c < C; ++c) {
          const float v = fold(fold(r0[c], r0[C + c]), fold(r1[c], r1[C + c]));
          o[c] = clamp(finish(v), lo, hi);
        }
    }
}

}  // namespace tflite::detail
