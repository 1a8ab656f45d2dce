/*
 * Convolves float inputs by sliding the filter over a zero-bordered copy of the input, so the
 * kernels need no border cases. The weights are first regrouped into blocks of output channels,
 * and each batch item is copied into the bordered buffer. Both buffers must be ready, built from
 * the same shape, before directConv splits the output rows over threads and picks a vector kernel.
 */
#include "conv_direct.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gemm.h"
#include "pool.h"
#include "thread_pool.h"

namespace tflite::detail {

// Dilation is refused because the kernels read each filter row's kw * ci inputs as one contiguous
// run.
bool directConvFits(const DirectConvShape& s, int dilationH, int dilationW) {
  // Past 4 input channels a filter row is long enough for im2col to pay for its copy.
  return cpuHasAvx2Fma() && s.ci <= 4 && dilationH == 1 && dilationW == 1 && (s.kh > 1 || s.kw > 1);
}

// Transposes the weights so that one tap's values for a whole group are adjacent, letting a kernel
// multiply one broadcast input into all of them.
void packDirectWeights(const float* w, const DirectConvShape& s, std::vector<float>& packed) {
  const int k = s.kh * s.kw * s.ci;
  const int groups = (s.co + kDirectGroup - 1) / kDirectGroup;
  packed.assign(static_cast<std::size_t>(groups) * k * kDirectGroup, 0.f);
  for (int g = 0; g < groups; ++g) {
    const int first = g * kDirectGroup, count = std::min(kDirectGroup, s.co - first);
    // Groups start k * 24 floats apart, but rows inside one are only width apart: co = 30 gives
    // group 1 a count of 6 and a width of 8.
    const int width = (count + 7) / 8 * 8;
    float* group = packed.data() + static_cast<std::size_t>(g) * k * kDirectGroup;
    for (int t = 0; t < k; ++t)
      for (int j = 0; j < count; ++j)
        group[static_cast<std::size_t>(t) * width + j] =
            w[static_cast<std::size_t>(first + j) * k + t];
  }
}

void padInput(const DirectConvShape& s, const float* in, float* padded, int halvedFromW) {
  const int ph = s.paddedH(), pw = s.paddedW();
  float* sum = padded + s.paddedFloats();
  const std::size_t rowFloats = static_cast<std::size_t>(pw) * s.ci;
  // Columns [x0, x1) of a padded row come from the input row; the rest are zeros.
  const int x0 = std::min(s.padLeft, pw), x1 = std::clamp(s.padLeft + s.w, x0, pw);
  for (int py = 0; py < ph; ++py) {
    float* row = padded + static_cast<std::size_t>(py) * rowFloats;
    const int iy = py - s.padTop;
    if (iy < 0 || iy >= s.h) {
      std::fill(row, row + rowFloats, 0.f);
      continue;
    }
    std::fill(row, row + static_cast<std::size_t>(x0) * s.ci, 0.f);
    float* __restrict to = row + static_cast<std::size_t>(x0) * s.ci;
    if (halvedFromW == 0) {
      // Input columns that no window reaches are dropped: w = 8, kw = 3, strideW = 2, ow = 3 and
      // no padding give pw = 7, so 7 pixels are copied.
      std::memcpy(to, in + static_cast<std::size_t>(iy) * s.w * s.ci,
                  sizeof(float) * static_cast<std::size_t>(x1 - x0) * s.ci);
    } else {
      const std::size_t n = static_cast<std::size_t>(x1 - x0);
      // Here s.h and s.w are the pooled size, so pooled row 3 reads input rows 6 and 7.
      const float* __restrict r0 =
          in + static_cast<std::size_t>(2 * iy) * halvedFromW * static_cast<std::size_t>(s.ci);
      const float* __restrict r1 = r0 + static_cast<std::size_t>(halvedFromW) * s.ci;
      // The pool fused here has no activation: the clamp keeps every value.
      halveRowPair(r0, r1, n, sum, to, -INFINITY, INFINITY, static_cast<std::size_t>(s.ci));
    }
    std::fill(row + static_cast<std::size_t>(x1) * s.ci, row + rowFloats, 0.f);
  }
}

void directConv(const DirectConvArgs& a, ThreadPool* pool) {
#if defined(__x86_64__)
  // Below some 2^20 multiply-adds another thread costs more than it saves.
  const double macs = static_cast<double>(a.s.oh) * a.s.ow * a.s.co * a.s.kh * a.s.kw * a.s.ci;
  // The AVX2 fallback is not checked here; callers must have had directConvFits return true.
  void (*kernel)(const DirectConvArgs&) = cpuHasAvx512() ? directConvAvx512 : directConvAvx2;
  parallelRanges(macs < (1 << 20) ? nullptr : pool, a.s.oh, 1, [&](int y0, int y1) {
    // Each range works on its own copy of the arguments and writes only its own output rows, so
    // threads share just read-only buffers.
    DirectConvArgs part = a;
    part.rowBegin = y0;
    part.rowEnd = y1;
    kernel(part);
  });
#else
  (void)a;
  (void)pool;
#endif
}

}  // namespace tflite::detail
