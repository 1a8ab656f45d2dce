// AVX2 + FMA depthwise convolution (depth multiplier 1); this file alone is compiled with
// -mavx2 -mfma and is only called after cpuHasAvx2Fma() said yes.
#include <immintrin.h>

#include "clamp.h"
#include "depthwise_simd.h"
#include "gemm.h"
#include "lanes_avx2.h"

namespace tflite::detail {
namespace {

// The vector unit of depthwise_simd.h: eight lanes, a tail through maskload / maskstore.
struct Avx2 {
  using Vec = __m256;
  using Mask = __m256i;
  static constexpr int kLanes = 8;
  static Mask firstLanes(int lanes) { return laneMask(lanes); }
  static Vec zero() { return _mm256_setzero_ps(); }
  static Vec set1(float v) { return _mm256_set1_ps(v); }
  static Vec broadcast(const float* p) { return _mm256_broadcast_ss(p); }
  static Vec loadu(const float* p) { return _mm256_loadu_ps(p); }
  static void storeu(float* p, Vec v) { _mm256_storeu_ps(p, v); }
  static Vec load(const float* p, bool masked, Mask mask) {
    return masked ? _mm256_maskload_ps(p, mask) : _mm256_loadu_ps(p);
  }
  static void store(float* p, Vec v, bool masked, Mask mask) {
    if (masked)
      _mm256_maskstore_ps(p, mask, v);
    else
      _mm256_storeu_ps(p, v);
  }
  static Vec fmadd(Vec a, Vec b, Vec c) { return _mm256_fmadd_ps(a, b, c); }
};

}  // namespace

void depthwiseAvx2(const DepthwiseArgs& d) { depthwiseRows<Avx2>(d); }

}  // namespace tflite::detail
