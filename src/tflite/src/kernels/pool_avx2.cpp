// AVX2 row folds of the pools (see poolByRows in pool.h); this file alone is compiled with
// -mavx2 and is only called after cpuHasAvx2Fma() said yes. Row by row in order, as the
// portable loop folds them, so both give the same bits.
#include <immintrin.h>

#include <cstring>

#include "lanes_avx2.h"
#include "pool_rows.h"

namespace tflite::detail {
namespace {

template <bool Max>
inline __m256 fold(__m256 acc, __m256 v) {
  if constexpr (Max) {
    // max gives v where either is NaN; a NaN already in acc is put back.
    return _mm256_blendv_ps(_mm256_max_ps(acc, v), acc, _mm256_cmp_ps(acc, acc, _CMP_UNORD_Q));
  } else {
    return _mm256_add_ps(acc, v);
  }
}

template <bool Max>
void foldRows(const float* first, std::size_t stride, int rows, std::size_t n, float* row) {
  std::memcpy(row, first, n * sizeof(float));
  for (int y = 1; y < rows; ++y) {
    const float* in = first + y * stride;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
#pragma GCC unroll 4
      for (int v = 0; v < 4; ++v)
        _mm256_storeu_ps(row + i + 8 * v, fold<Max>(_mm256_loadu_ps(row + i + 8 * v),
                                                     _mm256_loadu_ps(in + i + 8 * v)));
    }
    for (; i < n; i += 8) {
      const int lanes = static_cast<int>(n - i);
      storeLanes(row + i, fold<Max>(loadLanes(row + i, lanes), loadLanes(in + i, lanes)), lanes);
    }
  }
}

}  // namespace

void foldRowsAvx2(PoolKind kind, const float* first, std::size_t stride, int rows, std::size_t n,
                  float* row) {
  if (kind == PoolKind::max)
    foldRows<true>(first, stride, rows, n, row);
  else
    foldRows<false>(first, stride, rows, n, row);
}

}  // namespace tflite::detail
