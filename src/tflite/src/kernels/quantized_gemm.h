// The int8 convolutions' matrix product: rows of int16 values (the input's zero point taken
// off, so that padding is 0) times int16 weights, summed exactly in int32 with the bias, then
// requantized straight into the int8 output. An odd depth is padded with a zero. Weights are
// packed in panels of 8 columns (n padded with zero columns): per pair of depths, the 8
// columns' two weights side by side, so that one vpmaddwd of a broadcast pair of inputs adds
// into 8 columns' sums at once.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tflite::detail {

constexpr int kInt8Depth = 2;  // the pairs of one vpmaddwd
constexpr int kInt8Panel = 8;
inline int paddedDepth(int k) { return (k + kInt8Depth - 1) / kInt8Depth * kInt8Depth; }
inline int int8Panels(int n) { return (n + kInt8Panel - 1) / kInt8Panel; }

// w: n rows of k int16 (k already padded) into panels (int8Panels(n) * k * 8 values).
void packInt8Panels(const std::int16_t* w, int n, int k, std::int16_t* panels);
inline std::int16_t panelWeight(const std::int16_t* panels, int k, int col, int depth) {
  return panels[static_cast<std::size_t>(col / kInt8Panel) * k * kInt8Panel +
                static_cast<std::size_t>(depth / 2) * 2 * kInt8Panel + (col % kInt8Panel) * 2 +
                depth % 2];
}

// An int32 sum (bias included) to int8 as the reference's optimised kernels round it: times
// the channel's float scale (input scale * weight scale / output scale), clamped to the
// activation's range less the zero point, rounded half to even, the zero point added.
struct Int8Requantize {
  const float* scale;  // one per output channel
  std::int32_t zeroPoint, lo, hi;
};
inline std::int8_t requantize(const Int8Requantize& q, std::int32_t acc, std::size_t channel) {
  float v = static_cast<float>(acc) * q.scale[channel];
  v = std::min(std::max(v, static_cast<float>(q.lo - q.zeroPoint)),
               static_cast<float>(q.hi - q.zeroPoint));
  return static_cast<std::int8_t>(static_cast<std::int32_t>(std::nearbyint(v)) + q.zeroPoint);
}

struct Int8GemmArgs {
  int m, n, k;                 // k: padded depth
  const std::int16_t* a;       // m rows of k
  const std::int16_t* panels;  // packInt8Panels
  const std::int32_t* bias;    // n, or nullptr
  Int8Requantize q;
  std::int8_t* out;            // m rows of n
};

void int8Gemm(const Int8GemmArgs& g);  // the fastest of the two for this processor
void int8GemmGeneric(const Int8GemmArgs& g);
void int8GemmAvx2(const Int8GemmArgs& g);  // only when the processor has AVX2

// n int8 values less a zero point as int16 (a row of the product's left side).
void widenInt8(const std::int8_t* x, std::size_t n, std::int32_t zeroPoint, std::int16_t* out);
std::size_t widenInt8Avx2(const std::int8_t* x, std::size_t n, std::int32_t zeroPoint,
                          std::int16_t* out);  // the leading multiple of 8

// Depthwise rows with a depth multiplier of 1: per output pixel and channel, the sum over the
// filter taps inside the input of (input - zero point) * weight, plus the bias, requantized.
struct Int8DepthwiseArgs {
  const std::int8_t* in;        // [H][W][C]
  const std::int32_t* weights;  // [KH][KW][C]
  // For the AVX2 kernel: the weights of pairs of taps (the last one padded with a zero tap),
  // per block of 16 channels, interleaved as packDepthwisePairs lays them out.
  const std::int16_t* pairs;
  // With them, per channel of the whole blocks, in depthwiseLane order: the bias less the zero
  // point times the channel's weights, so that the pairs multiply the input as it is (the
  // taps outside read padRow, the zero point); and the scale.
  const std::int32_t* pairBias;
  const float* pairScale;
  const std::int32_t* bias;     // C, or nullptr
  Int8Requantize q;
  std::int8_t* out;             // [rowEnd - rowBegin][OW][C]
  int h, w, c, kh, kw, oh, ow, strideH, strideW, dilationH, dilationW, padTop, padLeft;
  std::int32_t zeroPoint;
  int rowBegin, rowEnd;         // the output rows to compute
  const std::int8_t* padRow;    // C values of the zero point: the taps outside the input
};

constexpr int kDepthwiseBlock = 16;
// The channel (of its block) that the AVX2 kernel's sums hold at position i: unpacking two
// taps' rows leaves channels 0-3 and 8-11 in one vpmaddwd's sums, 4-7 and 12-15 in the other.
inline int depthwiseLane(int i) { return (i & 3) | ((i & 4) << 1) | ((i & 8) >> 1); }
inline int depthwisePairs(int taps) { return (taps + 1) / 2; }
// weights [taps][c] (less their zero point) into blocks of 16 channels x tap pairs, each pair
// as the two vpmaddwd operands that unpacking two taps' rows of 16 int16 gives (channels 0-3
// and 8-11, then 4-7 and 12-15, each channel's two taps side by side). Only whole blocks.
void packDepthwisePairs(const std::int32_t* weights, int taps, int c, std::int16_t* pairs);

// fn(pixel, tap): the input pixel index and filter tap index of every tap of output pixel
// (oy, ox) that lies inside the input.
template <typename Fn>
inline void forEachTap(const Int8DepthwiseArgs& d, int oy, int ox, Fn fn) {
  for (int ky = 0; ky < d.kh; ++ky) {
    const int iy = oy * d.strideH - d.padTop + ky * d.dilationH;
    if (iy < 0 || iy >= d.h) continue;
    for (int kx = 0; kx < d.kw; ++kx) {
      const int ix = ox * d.strideW - d.padLeft + kx * d.dilationW;
      if (ix < 0 || ix >= d.w) continue;
      fn(static_cast<std::size_t>(iy) * d.w + ix, static_cast<std::size_t>(ky) * d.kw + kx);
    }
  }
}

// One output value's sum, channel c of pixel (oy, ox), bias included.
inline std::int32_t depthwiseSum(const Int8DepthwiseArgs& d, int oy, int ox, std::size_t c) {
  const std::size_t C = static_cast<std::size_t>(d.c);
  std::int32_t acc = d.bias ? d.bias[c] : 0;
  forEachTap(d, oy, ox, [&](std::size_t pixel, std::size_t tap) {
    acc += (d.in[pixel * C + c] - d.zeroPoint) * d.weights[tap * C + c];
  });
  return acc;
}

// Channels [c0, C) of output pixel (oy, ox), one at a time.
inline void depthwiseChannels(const Int8DepthwiseArgs& d, int oy, int ox, std::size_t c0) {
  std::int8_t* o =
      d.out + (static_cast<std::size_t>(oy - d.rowBegin) * d.ow + ox) * static_cast<std::size_t>(d.c);
  for (std::size_t c = c0; c < static_cast<std::size_t>(d.c); ++c)
    o[c] = requantize(d.q, depthwiseSum(d, oy, ox, c), c);
}

// int8 ADD of equal shapes, or with a single second operand (see quantized_elementwise.cpp):
// (x * multiplierA + y * multiplierB + 2^(shift - 1)) >> shift of the offset values x, y.
// Returns how many leading values it did (multiples of 8), the caller does the rest.
struct Int8AddArgs {
  const std::int8_t* a;
  const std::int8_t* b;  // n values, or one for all when scalarB
  bool scalarB;
  std::int8_t* out;
  std::size_t n;
  std::int32_t zeroA, zeroB, zeroOut, lo, hi;
  std::int32_t multiplierA, multiplierB, shift;  // ADD
  float scale;                                   // MUL
};
std::size_t int8AddAvx2(const Int8AddArgs& g);
// int8 MUL the same way: (a - zeroA) * (b - zeroB) times `scale` in float, as requantize()
// rounds.
std::size_t int8MulAvx2(const Int8AddArgs& g);
// DEQUANTIZE: (x - zeroPoint) * scale; returns as above.
std::size_t dequantizeAvx2(const std::int8_t* x, std::size_t n, float scale, std::int32_t zeroPoint,
                           float* out);
// QUANTIZE: round(x / scale) + zeroPoint (half away from zero), clamped; returns as above.
std::size_t quantizeAvx2(const float* x, std::size_t n, float scale, std::int32_t zeroPoint,
                         std::int8_t* out);

void int8DepthwiseGeneric(const Int8DepthwiseArgs& d);
void int8DepthwiseAvx2(const Int8DepthwiseArgs& d);  // needs `pairs` and `padRow`
void int8Depthwise(const Int8DepthwiseArgs& d);
bool int8DepthwiseHasPairs();  // whether int8Depthwise takes the AVX2 kernel

}  // namespace tflite::detail
