// Partial vectors of eight floats for the AVX2 kernels: masked loads and stores in place, so
// that a panel or channel group narrower than its vectors needs no temporary and no memcpy
// per row (a call of memcpy costs as much as a short K loop). Only for files compiled with
// -mavx2.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace tflite::detail {

// The first `lanes` (0..8) of eight.
inline __m256i laneMask(int lanes) {
  alignas(32) static constexpr std::int32_t kOnes[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                         0,  0,  0,  0,  0,  0,  0,  0};
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kOnes + 8 - lanes));
}

// The first `lanes` floats of p, zeros after them; all eight from 8 lanes on, none from 0 down.
inline __m256 loadLanes(const float* p, int lanes) {
  if (lanes >= 8) return _mm256_loadu_ps(p);
  if (lanes <= 0) return _mm256_setzero_ps();
  return _mm256_maskload_ps(p, laneMask(lanes));
}

// Writes the first `lanes` floats of v to p (as loadLanes counts them); nothing past them.
inline void storeLanes(float* p, __m256 v, int lanes) {
  if (lanes >= 8)
    _mm256_storeu_ps(p, v);
  else if (lanes > 0)
    _mm256_maskstore_ps(p, laneMask(lanes), v);
}

}  // namespace tflite::detail
