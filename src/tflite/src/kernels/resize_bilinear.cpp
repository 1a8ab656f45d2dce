/*
 * Resizes images by blending the four input pixels around each output position. The tap function
 * turns an output coordinate into two input indices and a weight, and forEachResizedPixel supplies
 * one tap per axis to the blend.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "resize.h"

namespace tflite::detail {
namespace {

struct Tap {
  int lo, hi;
  float frac;  // weight of hi; may fall outside [0,1] at the first half-pixel sample, as in TF
};

// Halving the scale from 2 to 4 pixels with half-pixel centers, o = 1 gives v = 0.25: lo 0, hi 1,
// frac 0.25. For o = 0, v = -0.25 and both indices are 0, so weights 1.25 and -0.25 still sum to
// 1.
Tap tap(int o, float scale, int inSize, bool halfPixel) {
  const float v =
      halfPixel ? (static_cast<float>(o) + 0.5f) * scale - 0.5f : static_cast<float>(o) * scale;
  const float f = std::floor(v);
  Tap t;
  t.lo = std::max(static_cast<int>(f), 0);
  t.hi = std::min(static_cast<int>(std::ceil(v)), inSize - 1);
  t.frac = v - static_cast<float>(t.lo);
  return t;
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const bool halfPixel = ctx.node.params.halfPixelCenters;
  const int H = in.shape[1], W = in.shape[2], C = in.shape[3];
  auto at = [&](int b, int y, int x, int c) {
    return in.data[((static_cast<std::size_t>(b) * H + y) * W + x) * C + c];
  };
  forEachResizedPixel(
      ctx, [&](int o, float scale, int inSize) { return tap(o, scale, inSize, halfPixel); },
      [&](int b, const Tap& ty, const Tap& tx, float* dst) {
        for (int c = 0; c < C; ++c) {
          dst[c] = at(b, ty.lo, tx.lo, c) * (1 - ty.frac) * (1 - tx.frac) +
                   at(b, ty.hi, tx.lo, c) * ty.frac * (1 - tx.frac) +
                   at(b, ty.lo, tx.hi, c) * (1 - ty.frac) * tx.frac +
                   at(b, ty.hi, tx.hi, c) * ty.frac * tx.frac;
        }
      });
}

}  // namespace

extern const Registration kRESIZE_BILINEARRegistration = {
    static_cast<int>(fb::BuiltinOperator::RESIZE_BILINEAR), "RESIZE_BILINEAR", prepareResize,
    evalReference, nullptr};

}  // namespace tflite::detail
