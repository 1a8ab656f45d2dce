/*
 * Multiplies rows of input by a constant weight matrix, adds an optional bias and clamps to the
 * activation range. The load step checks the shapes and stores a packed copy of the weights in the
 * node, which eval passes to gemm. The reference path computes the same product from the unpacked
 * weights with plain loops.
 */
#include "gemm.h"
#include "kernel.h"

namespace tflite::detail {
namespace {

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 2, 3);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  const Tensor& weights = ctx.input(1);
  requireFloat(ctx, in, "input");
  requireRank(ctx, weights, 2, "weights");
  requireConstFloat(ctx, weights, "weights");
  const int units = weights.shape[0], depth = weights.shape[1];
  // Only the total has to divide by depth: {2, 3, 4} with depth 12 is read as 2 rows.
  if (in.shape.empty() || in.count() % static_cast<std::size_t>(depth) != 0)
    kernelFail(ctx, "input " + shapeString(in.shape) + " does not match weights " +
                        shapeString(weights.shape));
  if (ctx.hasInput(2)) {
    const Tensor& bias = ctx.input(2);
    requireConstFloat(ctx, bias, "bias");
    if (bias.count() != static_cast<std::size_t>(units))
      kernelFail(ctx, "bias " + shapeString(bias.shape) + " does not match " +
                          std::to_string(units) + " units");
  }
  Shape out;
  // With depth 8 and 3 units, an input of {2, 5, 8} gives {2, 5, 3} when the axes are kept and
  // {10, 3} when they are flattened.
  if (ctx.node.params.keepNumDims) {
    if (in.shape.back() != depth)
      kernelFail(ctx, "keep_num_dims needs the last input axis to be " + std::to_string(depth));
    out = in.shape;
    out.back() = units;
  } else {
    out = {static_cast<int>(in.count() / static_cast<std::size_t>(depth)), units};
  }
  setOutputShape(ctx, 0, out);
  // eval reads only this copy for its weights, so it has to be packed before the first run.
  packWeights(weights.f32.data(), units, depth, ctx.node.packed);
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& weights = ctx.input(1);
  const float* bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  const std::size_t units = weights.shape[0], depth = weights.shape[1];
  const std::size_t rows = in.count() / depth;
  float* out = ctx.output(0).data;
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t u = 0; u < units; ++u) {
      float sum = bias ? bias[u] : 0.f;
      for (std::size_t k = 0; k < depth; ++k)
        sum += in.data[r * depth + k] * weights.data[u * depth + k];
      out[r * units + u] = activate(sum, ctx.node.params.activation);
    }
}

void eval(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& weights = ctx.input(1);
  GemmArgs g{};
  g.n = weights.shape[0];
  g.k = weights.shape[1];
  g.m = static_cast<int>(in.count() / static_cast<std::size_t>(g.k));
  g.a = in.data;
  g.lda = static_cast<std::size_t>(g.k);
  g.packedB = ctx.node.packed.data();
  g.bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  g.c = ctx.output(0).data;
  g.ldc = static_cast<std::size_t>(g.n);
  // gemm clamps every result, so the range is needed even without an activation: the zeros from
  // g{} would turn all outputs into 0.
  activationRange(ctx.node.params.activation, g.lo, g.hi);
  gemm(g, ctx.pool);
}

}  // namespace

extern const Registration kFULLY_CONNECTEDRegistration = {
    static_cast<int>(fb::BuiltinOperator::FULLY_CONNECTED), "FULLY_CONNECTED", prepare,
    evalReference, eval};

}  // namespace tflite::detail
