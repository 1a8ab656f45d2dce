/*
 * Resizes images by copying, for each output pixel, all channels of one input pixel. Rows and
 * columns are mapped independently by nearest and combined in forEachResizedPixel.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "resize.h"

namespace tflite::detail {
namespace {

int nearest(int o, float scale, int inSize, bool alignCorners, bool halfPixel) {
  const float offset = halfPixel ? 0.5f : 0.f;
  const float v = (static_cast<float>(o) + offset) * scale;
  // With 3 to 5 pixels and aligned corners the scale is 0.5, so o = 1 gives 0.5 and rounds to 1.
  // Without them the scale is 0.6 and o = 1 floors to 0.
  int i = alignCorners ? static_cast<int>(std::round(v)) : static_cast<int>(std::floor(v));
  return std::clamp(i, 0, inSize - 1);
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const OpParams& p = ctx.node.params;
  const int H = in.shape[1], W = in.shape[2], C = in.shape[3];
  forEachResizedPixel(
      ctx,
      [&](int o, float scale, int inSize) {
        return nearest(o, scale, inSize, p.alignCorners, p.halfPixelCenters);
      },
      [&](int b, int iy, int ix, float* dst) {
        const float* src = in.data + ((static_cast<std::size_t>(b) * H + iy) * W + ix) * C;
        std::copy(src, src + C, dst);
      });
}

}  // namespace

extern const Registration kRESIZE_NEAREST_NEIGHBORRegistration = {
    static_cast<int>(fb::BuiltinOperator::RESIZE_NEAREST_NEIGHBOR), "RESIZE_NEAREST_NEIGHBOR",
    prepareResize, evalReference, nullptr};

}  // namespace tflite::detail
