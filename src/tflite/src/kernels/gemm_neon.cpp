// arm64 NEON matrix product (NEON is part of every arm64 processor, so no run-time check
// beyond EKYC_TFLITE_NO_SIMD). The AVX2 kernel's blocking with 4-lane vectors: 4 rows x 16
// columns (6 x 8 for a last narrow panel), 16 accumulators at most, so that with the weights and
// the row values every one fits the 32 vector registers (6 rows of 16 spill two of them).
#include <arm_neon.h>

#include <algorithm>
#include <cstring>

#include "clamp.h"
#include "gemm.h"

namespace tflite::detail {
namespace {

// Rows x (4 * Vecs) block of C; every loop over rows and vectors is unrolled so that the
// accumulators stay in registers over the K loop.
template <int Rows, int Vecs>
inline void block(const GemmArgs& g, int row, int panel) {
  constexpr int width = 4 * Vecs;
  const int col0 = panel * kPanel;
  const int cols = std::min(width, g.n - col0);
  const int K = g.k;
  float32x4_t acc[Rows][Vecs];
  float tmp[width] = {};
  if (g.bias) std::memcpy(tmp, g.bias + col0, sizeof(float) * cols);
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r)
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) acc[r][v] = vld1q_f32(tmp + 4 * v);
  const float* b = g.packedB + static_cast<std::size_t>(panel) * K * kPanel;
  const float* a[Rows];
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r) a[r] = g.a + (static_cast<std::size_t>(row) + r) * g.lda;
  for (int kk = 0; kk < K; ++kk) {
    float32x4_t w[Vecs];
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) w[v] = vld1q_f32(b + 4 * v);
    b += width;
#pragma GCC unroll 8
    for (int r = 0; r < Rows; ++r) {
      const float av = a[r][kk];
#pragma GCC unroll 4
      for (int v = 0; v < Vecs; ++v) acc[r][v] = vfmaq_n_f32(acc[r][v], w[v], av);
    }
  }
  const float32x4_t lo = vdupq_n_f32(g.lo), hi = vdupq_n_f32(g.hi);
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r) {
    const std::size_t at = (static_cast<std::size_t>(row) + r) * g.ldc + col0;
    float out[width];
    float add[width] = {};
    if (const int n = g.addend ? addendColsFrom(g, col0, cols) : 0; n > 0)
      std::memcpy(add, g.addend + addendRow(g, row + r) + col0, sizeof(float) * n);
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v)
      vst1q_f32(out + 4 * v,
                clamp(vaddq_f32(acc[r][v], vld1q_f32(add + 4 * v)), lo, hi));
    std::memcpy(g.c + at, out, sizeof(float) * cols);
  }
}

template <int Rows, int Vecs>
void panelRows(const GemmArgs& g, int row0, int row1, int p) {
  int row = row0;
  for (; row + Rows <= row1; row += Rows) block<Rows, Vecs>(g, row, p);
  for (; row + 2 <= row1; row += 2) block<2, Vecs>(g, row, p);
  for (; row < row1; ++row) block<1, Vecs>(g, row, p);
}

}  // namespace

void gemmNeon(const GemmArgs& g) {
  const int panels = panelCount(g.n);
  constexpr int kChunk = 48;
  for (int row0 = 0; row0 < g.m; row0 += kChunk) {
    const int row1 = std::min(g.m, row0 + kChunk);
    for (int p = 0; p < panels; ++p) {
      if (panelWidth(g.n, p) == 8)
        panelRows<6, 2>(g, row0, row1, p);
      else
        panelRows<4, 4>(g, row0, row1, p);
    }
  }
}

}  // namespace tflite::detail
