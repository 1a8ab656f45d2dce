// Direct convolution for inputs of few channels (the detectors' first layer: 5x5 at stride 2
// on 3 channels), where im2col copies more than the product computes: the kernel reads the
// filter windows straight from a zero-bordered copy of the input.
#pragma once

#include <cstddef>
#include <vector>

namespace tflite::detail {

class ThreadPool;

// Output channels per group of the packed weights: three vectors of eight.
constexpr int kDirectGroup = 24;

struct DirectConvShape {
  int h, w, ci, kh, kw, strideH, strideW, oh, ow, co, padTop, padLeft;
  // The zero-bordered input: every window of every output pixel lies inside it.
  int paddedH() const { return (oh - 1) * strideH + kh; }
  int paddedW() const { return (ow - 1) * strideW + kw; }
  std::size_t paddedFloats() const { return static_cast<std::size_t>(paddedH()) * paddedW() * ci; }
  // The bordered input and, after it, one row of sums for a fused input halving.
  std::size_t scratchFloats() const {
    return paddedFloats() + 2 * static_cast<std::size_t>(paddedW()) * ci;
  }
};

// Whether the direct kernel runs this convolution on this processor (without dilation).
bool directConvFits(const DirectConvShape& s, int dilationH, int dilationW);

// Weights [co][kh][kw][ci] into groups of kDirectGroup output channels (the last group
// rounded up to a multiple of 8, zero-padded): per group, kh*kw*ci rows of its width.
void packDirectWeights(const float* w, const DirectConvShape& s, std::vector<float>& packed);

struct DirectConvArgs {
  DirectConvShape s;
  const float* padded;  // paddedH x paddedW x ci
  const float* packed;
  const float* bias;  // co floats or nullptr
  float* out;         // oh x ow x co
  float lo, hi;
  int rowBegin, rowEnd;
};

// Fills `padded` from one batch item's input, zeros around it. With halvedFromW (not 0), `in`
// is the input of a 2x2 average pool at stride 2 fused into the convolution, rows of
// halvedFromW pixels: each pixel is the mean of its four, summed as the pool sums them.
// `padded` holds s.scratchFloats().
void padInput(const DirectConvShape& s, const float* in, float* padded, int halvedFromW = 0);
void directConvAvx2(const DirectConvArgs& a);  // only when the processor has AVX2 and FMA
void directConvAvx512(const DirectConvArgs& a);  // only when it has AVX-512F
// One batch item, output rows split over the pool.
void directConv(const DirectConvArgs& a, ThreadPool* pool);

}  // namespace tflite::detail
