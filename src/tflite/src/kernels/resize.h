// Shared planning of RESIZE_BILINEAR and RESIZE_NEAREST_NEIGHBOR (NHWC, size input [2]).
#pragma once

#include <cstddef>
#include <vector>

#include "kernel.h"

namespace tflite::detail {

inline void prepareResize(KernelContext& ctx) {
  requireInputs(ctx, 2, 2);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  // int8 values are resized as they are: input and output quantised alike, as the format asks.
  const Tensor& result = ctx.output(0);
  if (in.type == ElementType::Int8 && result.type == ElementType::Int8) {
    if (in.scale.empty() || in.scale != result.scale || in.zeroPoint != result.zeroPoint)
      kernelFail(ctx, "int8 input and output must be quantised alike");
  } else {
    requireFloat(ctx, in, "input");
  }
  requireRank(ctx, in, 4, "input");
  const auto& size = requireConstInt(ctx, ctx.input(1), "size");
  if (size.size() != 2) kernelFail(ctx, "size must hold 2 values");
  if (size[0] <= 0 || size[1] <= 0 || size[0] > 65536 || size[1] > 65536)
    kernelFail(ctx,
               "invalid output size " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
  if (ctx.node.params.alignCorners && ctx.node.params.halfPixelCenters)
    kernelFail(ctx, "align_corners and half_pixel_centers cannot both be set");
  setOutputShape(ctx, 0, {in.shape[0], size[0], size[1], in.shape[3]});
}

// Input step per output pixel. For 5 to 9 pixels, aligned corners give 4/8 = 0.5, so the last
// output lands on the last input; otherwise it is 5/9. The out > 1 test avoids dividing by zero.
inline float resizeScale(int in, int out, bool alignCorners) {
  return (alignCorners && out > 1) ? static_cast<float>(in - 1) / static_cast<float>(out - 1)
                                   : static_cast<float>(in) / static_cast<float>(out);
}

// Calls `pixel(b, row, column, dst)` for every output pixel (values of type T), where row and
// column are `map(o, scale, inSize)` of its output row and column (the columns mapped once).
template <class T = float, class Map, class Pixel>
void forEachResizedPixel(KernelContext& ctx, Map map, Pixel pixel) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  const OpParams& p = ctx.node.params;
  const int B = in.shape[0], H = in.shape[1], W = in.shape[2], C = in.shape[3];
  const int OH = out.shape[1], OW = out.shape[2];
  const float sy = resizeScale(H, OH, p.alignCorners), sx = resizeScale(W, OW, p.alignCorners);
  using Source = decltype(map(0, sx, W));
  std::vector<Source> xs(OW);
  for (int x = 0; x < OW; ++x) xs[x] = map(x, sx, W);
  for (int b = 0; b < B; ++b)
    for (int y = 0; y < OH; ++y) {
      const Source row = map(y, sy, H);
      for (int x = 0; x < OW; ++x)
        pixel(b, row, xs[x],
              reinterpret_cast<T*>(out.data) + ((static_cast<std::size_t>(b) * OH + y) * OW + x) * C);
    }
}

}  // namespace tflite::detail
