// AVX-512 depthwise convolution (depth multiplier 1); this file alone is compiled with
// -mavx512f and is only called after cpuHasAvx512() said yes. The AVX2 kernel's loops
// (depthwise_simd.h) on sixteen lanes, the tail through mask registers.
#include <immintrin.h>

#include "clamp.h"
#include "depthwise_simd.h"
#include "gemm.h"
#include "lanes_avx512.h"

namespace tflite::detail {
namespace {

struct Avx512 {
  using Vec = __m512;
  using Mask = __mmask16;
  static constexpr int kLanes = 16;
  static Mask firstLanes(int lanes) { return tflite::detail::firstLanes(lanes); }
  static Vec zero() { return _mm512_setzero_ps(); }
  static Vec set1(float v) { return _mm512_set1_ps(v); }
  static Vec broadcast(const float* p) { return _mm512_set1_ps(*p); }
  static Vec loadu(const float* p) { return _mm512_loadu_ps(p); }
  static void storeu(float* p, Vec v) { _mm512_storeu_ps(p, v); }
  static Vec load(const float* p, bool masked, Mask mask) {
    return masked ? _mm512_maskz_loadu_ps(mask, p) : _mm512_loadu_ps(p);
  }
  static void store(float* p, Vec v, bool masked, Mask mask) {
    if (masked)
      _mm512_mask_storeu_ps(p, mask, v);
    else
      _mm512_storeu_ps(p, v);
  }
  static Vec fmadd(Vec a, Vec b, Vec c) { return _mm512_fmadd_ps(a, b, c); }
};

}  // namespace

void depthwiseAvx512(const DepthwiseArgs& d) { depthwiseRows<Avx512>(d); }

}  // namespace tflite::detail
