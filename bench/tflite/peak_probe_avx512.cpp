// Compiled with -mavx512f; runs only where the processor has it.
#include <immintrin.h>

#include "peak_chains.h"
#include "peak_probe.h"

namespace tflite_bench {

double fmaPeakAvx512() {
  if (!__builtin_cpu_supports("avx512f")) return 0;
  const __m512 x = _mm512_set1_ps(0.999f), y = _mm512_set1_ps(1e-6f);
  return fmaChains<16>([](int i) { return _mm512_set1_ps(0.01f * static_cast<float>(i)); },
                       [&](__m512 a) { return _mm512_fmadd_ps(a, x, y); },
                       [](__m512 a, __m512 b) { return _mm512_add_ps(a, b); },
                       [](__m512 a) { return _mm512_cvtss_f32(a); });
}

}  // namespace tflite_bench
