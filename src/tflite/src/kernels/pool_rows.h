// The row fold of the pools' fast loop, by instruction set (see foldRows in pool.h).
#pragma once

#include <cstddef>

namespace tflite::detail {

enum class PoolKind { sum, max };

// row[i] = the fold of first[y * stride + i] over y in [0, rows), i in [0, n), row by row in
// order; a NaN anywhere wins the max. AVX2 only (pool_avx2.cpp).
void foldRowsAvx2(PoolKind kind, const float* first, std::size_t stride, int rows, std::size_t n,
                  float* row);

}  // namespace tflite::detail
