// Shared planning of MAX_POOL_2D and AVERAGE_POOL_2D (NHWC).
#pragma once

#include "kernel.h"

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
  ctx.node.packed = {static_cast<float>(h.padBefore), static_cast<float>(w.padBefore)};
}

inline PoolPlan poolPlan(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& out = ctx.output(0);
  return {in.shape[0], in.shape[1], in.shape[2], in.shape[3], out.shape[1], out.shape[2],
          static_cast<int>(ctx.node.packed[0]), static_cast<int>(ctx.node.packed[1])};
}

}  // namespace tflite::detail
