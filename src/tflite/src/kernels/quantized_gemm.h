// The int8 convolutions' matrix product: rows of int16 values (the input's zero point taken
// off, so that padding is 0) times int16 weights, into int32 sums; exact, so every kernel
// gives the same sums. The depth is padded with zeros to a multiple of 16. Weights are
// packed in panels of 8 columns (n padded with zero columns): per pair of depths, the 8
// columns' two weights side by side, so that one vpmaddwd of a broadcast pair of inputs adds
// into 8 columns' sums at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tflite::detail {

constexpr int kInt8Depth = 16;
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

struct Int8GemmArgs {
  int m, n, k;                 // k: padded depth
  const std::int16_t* a;       // m rows of k
  const std::int16_t* panels;  // packInt8Panels
  std::int32_t* sums;          // m rows of n
};

void int8Gemm(const Int8GemmArgs& g);  // the fastest of the two for this processor
void int8GemmGeneric(const Int8GemmArgs& g);
void int8GemmAvx2(const Int8GemmArgs& g);  // only when the processor has AVX2

// Depthwise rows with a depth multiplier of 1: per output pixel and channel, the sum over
// the filter taps inside the input of (input - zero point) * weight, into int32 sums.
struct Int8DepthwiseArgs {
  const std::int8_t* in;       // [H][W][C]
  const std::int32_t* weights; // [KH][KW][C]
  std::int32_t* sums;          // [rowEnd - rowBegin][OW][C]
  int h, w, c, kh, kw, oh, ow, strideH, strideW, dilationH, dilationW, padTop, padLeft;
  std::int32_t zeroPoint;
  int rowBegin, rowEnd;        // the output rows to compute
};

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

// One output value's sum, channel c of pixel (oy, ox).
inline std::int32_t depthwiseSum(const Int8DepthwiseArgs& d, int oy, int ox, std::size_t c) {
  const std::size_t C = static_cast<std::size_t>(d.c);
  std::int32_t acc = 0;
  forEachTap(d, oy, ox, [&](std::size_t pixel, std::size_t tap) {
    acc += (d.in[pixel * C + c] - d.zeroPoint) * d.weights[tap * C + c];
  });
  return acc;
}

// out[j] = clamp(sums[j] + bias[j], times multiplier j in fixed point, plus zeroPoint) for
// j < n, with TensorFlow Lite's rounding (quant.h); bias may be nullptr.
struct Int8Requantize {
  const std::int32_t* value;  // n multipliers' values
  const std::int32_t* shift;  // and shifts
  std::int32_t zeroPoint, lo, hi;
};
void requantizeRow(const Int8Requantize& q, const std::int32_t* sums, const std::int32_t* bias,
                   int n, std::int8_t* out);
void requantizeRowGeneric(const Int8Requantize& q, const std::int32_t* sums,
                          const std::int32_t* bias, int n, std::int8_t* out);
void requantizeRowAvx2(const Int8Requantize& q, const std::int32_t* sums,
                       const std::int32_t* bias, int n, std::int8_t* out);

// int8 ADD of equal shapes (see quantized_elementwise.cpp): both offset values shifted up by
// `shift` bits, rescaled, summed, rescaled to the output. Returns how many leading values it
// did (multiples of 8), the caller does the rest.
struct Int8AddArgs {
  const std::int8_t* a;
  const std::int8_t* b;  // n values, or one for all when scalarB
  bool scalarB;
  std::int8_t* out;
  std::size_t n;
  std::int32_t zeroA, zeroB, zeroOut, lo, hi;
  int shift;
  std::int32_t valueA, shiftA, valueB, shiftB, valueOut, shiftOut;
};
std::size_t int8AddAvx2(const Int8AddArgs& g);
// int8 MUL the same way: (a - zeroA) * (b - zeroB) times the output multiplier (valueOut,
// shiftOut); the other multipliers and `shift` unused.
std::size_t int8MulAvx2(const Int8AddArgs& g);
// QUANTIZE: round(x / scale) + zeroPoint (half away from zero), clamped; returns as above.
std::size_t quantizeAvx2(const float* x, std::size_t n, float scale, std::int32_t zeroPoint,
                         std::int8_t* out);

void int8DepthwiseGeneric(const Int8DepthwiseArgs& d);
void int8DepthwiseAvx2(const Int8DepthwiseArgs& d);
void int8Depthwise(const Int8DepthwiseArgs& d);

}  // namespace tflite::detail
