// Lane masks of the AVX-512 kernels. Only for files compiled with -mavx512f.
#pragma once

#include <immintrin.h>

namespace tflite::detail {

// The first n (clamped to 0..16) of 16 lanes.
inline __mmask16 firstLanes(int n) {
  return n >= 16 ? static_cast<__mmask16>(0xFFFF)
                 : static_cast<__mmask16>(n <= 0 ? 0 : (1u << n) - 1);
}

}  // namespace tflite::detail
