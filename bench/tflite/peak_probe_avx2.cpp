// Compiled with -mavx2 -mfma; runs only where the processor has both.
#include <immintrin.h>

#include "peak_chains.h"
#include "peak_probe.h"

namespace tflite_bench {

double fmaPeakAvx2() {
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) return 0;
  const __m256 x = _mm256_set1_ps(0.999f), y = _mm256_set1_ps(1e-6f);
  return fmaChains<8>([](int i) { return _mm256_set1_ps(0.01f * static_cast<float>(i)); },
                      [&](__m256 a) { return _mm256_fmadd_ps(a, x, y); },
                      [](__m256 a, __m256 b) { return _mm256_add_ps(a, b); },
                      [](__m256 a) { return _mm256_cvtss_f32(a); });
}

}  // namespace tflite_bench
