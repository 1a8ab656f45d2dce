// The fused activations' clamp to [lo, hi], one form per vector unit, all keeping NaN: a NaN
// made into a bound would hide a corrupt model's output from the checks that refuse it.
#pragma once

#include <algorithm>

#if defined(__AVX2__) || defined(__AVX512F__)
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace tflite::detail {

// std::max(v, lo) is `v < lo ? lo : v`: v itself when it is NaN.
inline float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// x86 max and min give their second operand where either is NaN: the value goes second.
#if defined(__AVX2__)
inline __m256 clamp(__m256 v, __m256 lo, __m256 hi) {
  return _mm256_min_ps(hi, _mm256_max_ps(lo, v));
}
#endif
#if defined(__AVX512F__)
inline __m512 clamp(__m512 v, __m512 lo, __m512 hi) {
  return _mm512_min_ps(hi, _mm512_max_ps(lo, v));
}
#endif

// FMAX and FMIN give NaN where either operand is NaN (FMAXNM and FMINNM would not).
#if defined(__aarch64__)
inline float32x4_t clamp(float32x4_t v, float32x4_t lo, float32x4_t hi) {
  return vminq_f32(vmaxq_f32(v, lo), hi);
}
#endif

}  // namespace tflite::detail
