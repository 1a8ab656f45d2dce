#include <algorithm>
#include <cmath>
#include <vector>

#include "resize.h"

namespace tflite::detail {
namespace {

int nearest(int o, float scale, int inSize, bool alignCorners, bool halfPixel) {
  const float offset = halfPixel ? 0.5f : 0.f;
  const float v = (static_cast<float>(o) + offset) * scale;
  int i = alignCorners ? static_cast<int>(std::round(v)) : static_cast<int>(std::floor(v));
  return std::clamp(i, 0, inSize - 1);
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  const OpParams& p = ctx.node.params;
  const int B = in.shape[0], H = in.shape[1], W = in.shape[2], C = in.shape[3];
  const int OH = out.shape[1], OW = out.shape[2];
  const float sy = resizeScale(H, OH, p.alignCorners), sx = resizeScale(W, OW, p.alignCorners);
  std::vector<int> xs(OW);
  for (int x = 0; x < OW; ++x) xs[x] = nearest(x, sx, W, p.alignCorners, p.halfPixelCenters);
  for (int b = 0; b < B; ++b)
    for (int y = 0; y < OH; ++y) {
      const int iy = nearest(y, sy, H, p.alignCorners, p.halfPixelCenters);
      for (int x = 0; x < OW; ++x) {
        const float* src = in.data + ((static_cast<std::size_t>(b) * H + iy) * W + xs[x]) * C;
        std::copy(src, src + C, out.data + ((static_cast<std::size_t>(b) * OH + y) * OW + x) * C);
      }
    }
}

}  // namespace

extern const Registration kRESIZE_NEAREST_NEIGHBORRegistration = {
    static_cast<int>(fb::BuiltinOperator::RESIZE_NEAREST_NEIGHBOR), "RESIZE_NEAREST_NEIGHBOR", prepareResize,
    evalReference, nullptr};

}  // namespace tflite::detail
