/*
 * Normalizes each row along the last axis into weights that sum to about 1. Preparation requires
 * at least one axis, which evaluation depends on when it takes the last dimension as the row
 * length.
 */
#include <algorithm>
#include <cmath>

#include "kernel.h"

namespace tflite::detail {
namespace {

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  requireFloat(ctx, ctx.input(0), "input");
  if (ctx.input(0).shape.empty()) kernelFail(ctx, "input must have at least one axis");
  setOutputShape(ctx, 0, ctx.input(0).shape);
}

// Softmax over the last axis, shifted by the row maximum so exp never overflows.
void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  float* out = ctx.output(0).data;
  const std::size_t depth = static_cast<std::size_t>(in.shape.back());
  const std::size_t rows = in.count() / depth;
  const float beta = ctx.node.params.beta;
  for (std::size_t r = 0; r < rows; ++r) {
    const float* x = in.data + r * depth;
    float* y = out + r * depth;
    // The largest element contributes exp(0) = 1, so the sum cannot be zero for finite input. With
    // beta 1, [1,2,3] becomes 0.135, 0.368, 1 and then about 0.090, 0.245, 0.665.
    const float top = *std::max_element(x, x + depth);
    float sum = 0.f;
    for (std::size_t i = 0; i < depth; ++i) sum += (y[i] = std::exp((x[i] - top) * beta));
    for (std::size_t i = 0; i < depth; ++i) y[i] /= sum;
  }
}

}  // namespace

extern const Registration kSOFTMAXRegistration = {static_cast<int>(fb::BuiltinOperator::SOFTMAX),
                                                  "SOFTMAX", prepare, evalReference, nullptr};

}  // namespace tflite::detail
