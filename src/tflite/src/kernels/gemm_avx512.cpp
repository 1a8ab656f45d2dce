// AVX-512 matrix product; this file alone is compiled with -mavx512f and is only called after
// cpuHasAvx512() said yes. Full 16-column panels go two at a time through 512-bit registers;
// a last panel of 8 columns goes through the AVX2 kernel.
#include <immintrin.h>

#include <algorithm>

#include "clamp.h"
#include "gemm.h"

namespace tflite::detail {
namespace {

// Rows x (16 * Panels) block of C from Panels neighbouring full panels. Loops over rows and
// panels are fully unrolled so that the accumulators stay in registers (24 of 32 at most).
template <int Rows, int Panels>
inline void block(const GemmArgs& g, int row, int panel) {
  const int col0 = panel * kPanel;
  const int K = g.k;
  __m512 acc[Rows][Panels];
  const float* b[Panels];
#pragma GCC unroll 4
  for (int p = 0; p < Panels; ++p) {
    const __m512 bias = g.bias ? _mm512_loadu_ps(g.bias + col0 + kPanel * p) : _mm512_setzero_ps();
#pragma GCC unroll 16
    for (int r = 0; r < Rows; ++r) acc[r][p] = bias;
    b[p] = g.packedB + static_cast<std::size_t>(panel + p) * K * kPanel;
  }
  const float* a[Rows];
#pragma GCC unroll 16
  for (int r = 0; r < Rows; ++r) a[r] = g.a + (static_cast<std::size_t>(row) + r) * g.lda;
  for (int kk = 0; kk < K; ++kk) {
    __m512 w[Panels];
#pragma GCC unroll 4
    for (int p = 0; p < Panels; ++p)
      w[p] = _mm512_loadu_ps(b[p] + static_cast<std::size_t>(kk) * kPanel);
#pragma GCC unroll 16
    for (int r = 0; r < Rows; ++r) {
      const __m512 av = _mm512_set1_ps(a[r][kk]);
#pragma GCC unroll 4
      for (int p = 0; p < Panels; ++p) acc[r][p] = _mm512_fmadd_ps(av, w[p], acc[r][p]);
    }
  }
  const __m512 lo = _mm512_set1_ps(g.lo), hi = _mm512_set1_ps(g.hi);
#pragma GCC unroll 16
  for (int r = 0; r < Rows; ++r) {
    const std::size_t at = (static_cast<std::size_t>(row) + r) * g.ldc + col0;
    float* c = g.c + at;
#pragma GCC unroll 4
    for (int p = 0; p < Panels; ++p) {
      __m512 v = acc[r][p];
      if (g.addend) v = _mm512_add_ps(v, _mm512_loadu_ps(g.addend + at + kPanel * p));
      _mm512_storeu_ps(c + kPanel * p, clamp(v, lo, hi));
    }
  }
}

template <int Panels>
void panelRows(const GemmArgs& g, int row0, int row1, int p) {
  int row = row0;
  for (; row + 12 <= row1; row += 12) block<12, Panels>(g, row, p);
  for (; row + 4 <= row1; row += 4) block<4, Panels>(g, row, p);
  for (; row < row1; ++row) block<1, Panels>(g, row, p);
}

}  // namespace

void gemmAvx512(const GemmArgs& g) {
  const int panels = panelCount(g.n);
  // Panels that are full 16 columns of C (a last panel of fewer real columns is not).
  const int full = g.n / kPanel;
  constexpr int kChunk = 48;
  for (int row0 = 0; row0 < g.m; row0 += kChunk) {
    const int row1 = std::min(g.m, row0 + kChunk);
    int p = 0;
    for (; p + 2 <= full; p += 2) panelRows<2>(g, row0, row1, p);
    for (; p < full; ++p) panelRows<1>(g, row0, row1, p);
    for (; p < panels; ++p) gemmAvx2Panel(g, row0, row1, p);
  }
}

}  // namespace tflite::detail
