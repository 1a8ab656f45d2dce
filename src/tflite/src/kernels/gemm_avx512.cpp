// AVX-512 matrix product; this file alone is compiled with -mavx512f and is only called after
// cpuHasAvx512() said yes. Full 16-column panels go two at a time through 512-bit registers;
// a last panel of fewer columns, or of 8 (packed 8 wide), goes alone, every load and store of
// C, the bias and the addend masked to the columns that exist (a masked store costs what a
// plain one does, so there is no temporary and no second kernel for them).
#include <immintrin.h>

#include <algorithm>

#include "clamp.h"
#include "gemm.h"
#include "lanes_avx512.h"

namespace tflite::detail {
namespace {

// Rows x (16 * Panels) block of C from Panels neighbouring panels, each Width (16, or 8 for a
// last narrow panel) columns wide in the packing. Loops over rows and panels are fully
// unrolled so that the accumulators stay in registers (24 of 32 at most).
template <int Rows, int Panels, int Width>
inline void block(const GemmArgs& g, int row, int panel) {
  static_assert(Width == 16 || (Width == 8 && Panels == 1));
  const int col0 = panel * kPanel;
  const int K = g.k;
  __m512 acc[Rows][Panels];
  const float* b[Panels];
  __mmask16 cols[Panels], adds[Panels];
#pragma GCC unroll 4
  for (int p = 0; p < Panels; ++p) {
    const int c0 = col0 + kPanel * p;
    const int n = std::min(kPanel, g.n - c0);
    cols[p] = firstLanes(n);
    adds[p] = firstLanes(g.addend ? addendColsFrom(g, c0, n) : 0);
    const __m512 bias = g.bias ? _mm512_maskz_loadu_ps(cols[p], g.bias + c0) : _mm512_setzero_ps();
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
    for (int p = 0; p < Panels; ++p) {
      const float* at = b[p] + static_cast<std::size_t>(kk) * Width;
      w[p] = Width == 16 ? _mm512_loadu_ps(at) : _mm512_maskz_loadu_ps(0x00FF, at);
    }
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
    float* c = g.c + (static_cast<std::size_t>(row) + r) * g.ldc + col0;
    const float* add = g.addend ? g.addend + addendRow(g, row + r) + col0 : nullptr;
#pragma GCC unroll 4
    for (int p = 0; p < Panels; ++p) {
      __m512 v = acc[r][p];
      if (add) v = _mm512_add_ps(v, _mm512_maskz_loadu_ps(adds[p], add + kPanel * p));
      _mm512_mask_storeu_ps(c + kPanel * p, cols[p], clamp(v, lo, hi));
    }
  }
}

template <int Panels, int Width = 16>
void panelRows(const GemmArgs& g, int row0, int row1, int p) {
  int row = row0;
  for (; row + 12 <= row1; row += 12) block<12, Panels, Width>(g, row, p);
  for (; row + 4 <= row1; row += 4) block<4, Panels, Width>(g, row, p);
  for (; row < row1; ++row) block<1, Panels, Width>(g, row, p);
}

}  // namespace

void gemmAvx512(const GemmArgs& g) {
  const int panels = panelCount(g.n);
  // Panels that are full 16 columns of C go in pairs; the last one alone.
  const int full = g.n / kPanel;
  constexpr int kChunk = 48;
  for (int row0 = 0; row0 < g.m; row0 += kChunk) {
    const int row1 = std::min(g.m, row0 + kChunk);
    int p = 0;
    for (; p + 2 <= full; p += 2) panelRows<2>(g, row0, row1, p);
    for (; p < panels; ++p) {
      if (panelWidth(g.n, p) == 8)
        panelRows<1, 8>(g, row0, row1, p);
      else
        panelRows<1>(g, row0, row1, p);
    }
  }
}

}  // namespace tflite::detail
