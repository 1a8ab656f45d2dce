// Integer arithmetic of the quantised (int8) kernels, with TensorFlow Lite's reference
// rounding: real multipliers as a 31-bit fixed-point value and a power of two, the product's
// high half rounded to nearest (doubling, saturating), then a rounding right shift.
// uint8 tensors are read as int8 with 128 taken off their values and zero points.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel.h"

namespace tflite::detail {

struct Multiplier {
  std::int32_t value = 0;
  int shift = 0;  // > 0: left
};

// `real` (>= 0) as value * 2^(shift - 31).
Multiplier quantizeMultiplier(double real);

inline std::int32_t roundingHighMul(std::int32_t a, std::int32_t b) {
  if (a == b && a == INT32_MIN) return INT32_MAX;
  const std::int64_t ab = static_cast<std::int64_t>(a) * b;
  const std::int32_t nudge = ab >= 0 ? (1 << 30) : (1 - (1 << 30));
  return static_cast<std::int32_t>((ab + nudge) / (std::int64_t{1} << 31));
}

inline std::int32_t roundingShiftRight(std::int32_t x, int exponent) {
  const std::int32_t mask = static_cast<std::int32_t>((std::int64_t{1} << exponent) - 1);
  const std::int32_t remainder = x & mask;
  const std::int32_t threshold = (mask >> 1) + (x < 0 ? 1 : 0);
  return (x >> exponent) + (remainder > threshold ? 1 : 0);
}

inline std::int32_t multiply(std::int32_t x, Multiplier m) {
  const int left = m.shift > 0 ? m.shift : 0, right = m.shift > 0 ? 0 : -m.shift;
  // Wraps like TensorFlow Lite's int32 product where x * 2^left overflows.
  const auto shifted = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << left);
  return roundingShiftRight(roundingHighMul(shifted, m.value), right);
}

// Scale and zero point of a per-tensor quantised tensor (the first entries).
struct QuantParams {
  float scale = 1.f;
  std::int32_t zeroPoint = 0;
};
QuantParams quantOf(const KernelContext& ctx, const Tensor& t, const char* role);

// An int8 tensor (uint8 ones were turned into int8 by the reader).
void requireInt8(const KernelContext& ctx, const Tensor& t, const char* role);
inline const std::int8_t* int8Data(const Tensor& t) {
  return t.constant ? reinterpret_cast<const std::int8_t*>(t.raw.data())
                    : reinterpret_cast<const std::int8_t*>(t.data);
}
inline std::int8_t* int8Out(Tensor& t) { return reinterpret_cast<std::int8_t*>(t.data); }

// The int8 range a fused activation leaves, in the output's quantisation.
void int8ActivationRange(Activation a, QuantParams out, std::int32_t& lo, std::int32_t& hi);

inline std::int8_t clampToInt8(std::int32_t v, std::int32_t lo, std::int32_t hi) {
  return static_cast<std::int8_t>(v < lo ? lo : (v > hi ? hi : v));
}

}  // namespace tflite::detail
