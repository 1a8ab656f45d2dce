/*
 * Turns real scales into fixed-point multipliers, checks the quantisation of int8 tensors and
 * expresses fused activations as int8 limits.
 */
#include "quant.h"

#include <algorithm>
#include <cmath>

namespace tflite::detail {

Multiplier quantizeMultiplier(double real) {
  Multiplier m;
  if (real == 0.0) return m;
  int shift = 0;
  // frexp gives q in [0.5, 1) for a positive real: 3.0 becomes 0.75 * 2^2, stored as value
  // 1610612736 and shift 2.
  const double q = std::frexp(real, &shift);
  auto fixed = static_cast<std::int64_t>(std::round(q * static_cast<double>(std::int64_t{1} << 31)));
  // A q just below 1 can round up to 2^31, one more than int32 holds; halving it and raising the
  // shift keeps the product.
  if (fixed == (std::int64_t{1} << 31)) {
    fixed /= 2;
    ++shift;
  }
  // Multipliers this small become 0, which also keeps the right shift in multiply at 31 or less.
  if (shift < -31) {
    shift = 0;
    fixed = 0;
  }
  // Too large for the format: saturates at the largest value and shift.
  if (shift > 30) {
    shift = 30;
    fixed = (std::int64_t{1} << 31) - 1;
  }
  m.value = static_cast<std::int32_t>(fixed);
  m.shift = shift;
  return m;
}

QuantParams quantOf(const KernelContext& ctx, const Tensor& t, const char* role) {
  // Written as !(scale > 0) so that a NaN scale fails too.
  if (t.scale.empty() || t.zeroPoint.empty() || !(t.scale[0] > 0.f) || !std::isfinite(t.scale[0]))
    kernelFail(ctx, std::string(role) + " '" + t.name + "' has no valid quantisation");
  if (t.zeroPoint[0] < -128 || t.zeroPoint[0] > 127)
    kernelFail(ctx, std::string(role) + " '" + t.name + "' has zero point " +
                        std::to_string(t.zeroPoint[0]) + " outside int8");
  return {t.scale[0], static_cast<std::int32_t>(t.zeroPoint[0])};
}

void requireInt8(const KernelContext& ctx, const Tensor& t, const char* role) {
  if (t.type != ElementType::Int8)
    kernelFail(ctx, std::string(role) + " '" + t.name + "' is " + elementTypeName(t.type) +
                        ", expected int8");
}

void int8ActivationRange(Activation a, QuantParams out, std::int32_t& lo, std::int32_t& hi) {
  auto q = [&](float v) {
    // The stored value of real v: at scale 0.5 and zero point -10, Relu6 gives the range -10 to 2.
    return out.zeroPoint + static_cast<std::int32_t>(std::round(v / out.scale));
  };
  lo = -128;
  hi = 127;
  switch (a) {
    case Activation::None:
      break;
    case Activation::Relu:
      lo = std::max(lo, q(0.f));
      break;
    case Activation::ReluN1To1:
      lo = std::max(lo, q(-1.f));
      hi = std::min(hi, q(1.f));
      break;
    case Activation::Relu6:
      lo = std::max(lo, q(0.f));
      hi = std::min(hi, q(6.f));
      break;
  }
}

}  // namespace tflite::detail
