#include <algorithm>
#include <cmath>
#include <vector>

#include "quant.h"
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

// The four neighbours' weighted sum of values of type T, per channel, into store(c, value).
template <class T, class Store>
void interpolate(KernelContext& ctx, Store store) {
  const Tensor& in = ctx.input(0);
  const T* values = reinterpret_cast<const T*>(in.data);
  const bool halfPixel = ctx.node.params.halfPixelCenters;
  const int H = in.shape[1], W = in.shape[2], C = in.shape[3];
  auto at = [&](int b, int y, int x, int c) {
    return static_cast<float>(values[((static_cast<std::size_t>(b) * H + y) * W + x) * C + c]);
  };
  forEachResizedPixel<T>(
      ctx, [&](int o, float scale, int inSize) { return tap(o, scale, inSize, halfPixel); },
      [&](int b, const Tap& ty, const Tap& tx, T* dst) {
        for (int c = 0; c < C; ++c)
          store(dst + c, at(b, ty.lo, tx.lo, c) * (1 - ty.frac) * (1 - tx.frac) +
                             at(b, ty.hi, tx.lo, c) * ty.frac * (1 - tx.frac) +
                             at(b, ty.lo, tx.hi, c) * (1 - ty.frac) * tx.frac +
                             at(b, ty.hi, tx.hi, c) * ty.frac * tx.frac);
      });
}

void evalReference(KernelContext& ctx) {
  interpolate<float>(ctx, [](float* dst, float v) { *dst = v; });
}

// int8: the taps of the float version, their weights in 11 fractional bits; top and bottom
// rows interpolated along x first, then between them, rounded half up (22 bits), as the
// reference interpreter's optimised kernel does (its plain one, in 10 bits, differs from it
// by a step in a tenth of the values).
void evalInt8(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const std::int8_t* values = int8Data(in);
  const bool halfPixel = ctx.node.params.halfPixelCenters;
  const int H = in.shape[1], W = in.shape[2], C = in.shape[3];
  auto at = [&](int b, int y, int x, int c) -> std::int32_t {
    return values[((static_cast<std::size_t>(b) * H + y) * W + x) * C + c];
  };
  forEachResizedPixel<std::int8_t>(
      ctx, [&](int o, float scale, int inSize) { return tap(o, scale, inSize, halfPixel); },
      [&](int b, const Tap& ty, const Tap& tx, std::int8_t* dst) {
        const auto ax = static_cast<std::int32_t>(std::lrint(std::max(tx.frac, 0.f) * 2048.f));
        const auto ay = static_cast<std::int32_t>(std::lrint(std::max(ty.frac, 0.f) * 2048.f));
        for (int c = 0; c < C; ++c) {
          const std::int32_t tl = at(b, ty.lo, tx.lo, c), tr = at(b, ty.lo, tx.hi, c);
          const std::int32_t bl = at(b, ty.hi, tx.lo, c), br = at(b, ty.hi, tx.hi, c);
          const std::int32_t top = (tl << 11) + (tr - tl) * ax;
          const std::int32_t bottom = (bl << 11) + (br - bl) * ax;
          const std::int32_t v = (top << 11) + (bottom - top) * ay;
          dst[c] = static_cast<std::int8_t>((v + (1 << 21)) >> 22);
        }
      });
}

}  // namespace

extern const Registration kQuantizedRESIZE_BILINEARRegistration = {
    static_cast<int>(fb::BuiltinOperator::RESIZE_BILINEAR), "RESIZE_BILINEAR int8",
    prepareResize, evalInt8, nullptr};

extern const Registration kRESIZE_BILINEARRegistration = {
    static_cast<int>(fb::BuiltinOperator::RESIZE_BILINEAR), "RESIZE_BILINEAR", prepareResize,
    evalReference, nullptr};

}  // namespace tflite::detail
