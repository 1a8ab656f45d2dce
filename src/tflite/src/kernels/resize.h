// Shared planning of RESIZE_BILINEAR and RESIZE_NEAREST_NEIGHBOR (NHWC, size input [2]).
#pragma once

#include "kernel.h"

namespace tflite::detail {

inline void prepareResize(KernelContext& ctx) {
  requireInputs(ctx, 2, 2);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  requireFloat(ctx, in, "input");
  requireRank(ctx, in, 4, "input");
  const auto& size = requireConstInt(ctx, ctx.input(1), "size");
  if (size.size() != 2) kernelFail(ctx, "size must hold 2 values");
  if (size[0] <= 0 || size[1] <= 0 || size[0] > 65536 || size[1] > 65536)
    kernelFail(ctx, "invalid output size " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
  if (ctx.node.params.alignCorners && ctx.node.params.halfPixelCenters)
    kernelFail(ctx, "align_corners and half_pixel_centers cannot both be set");
  setOutputShape(ctx, 0, {in.shape[0], size[0], size[1], in.shape[3]});
}

inline float resizeScale(int in, int out, bool alignCorners) {
  return (alignCorners && out > 1) ? static_cast<float>(in - 1) / static_cast<float>(out - 1)
                                   : static_cast<float>(in) / static_cast<float>(out);
}

}  // namespace tflite::detail
