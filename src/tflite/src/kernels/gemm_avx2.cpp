// AVX2 + FMA versions; this file alone is compiled with -mavx2 -mfma and is only called
// after cpuHasAvx2Fma() said yes.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "clamp.h"
#include "gemm.h"
#include "lanes_avx2.h"

namespace tflite::detail {
namespace {

constexpr std::size_t kBRowMajorBytes = 256 * 1024;

// Rows x (8 * Vecs) block of C. Every loop over rows and vectors is fully unrolled, so that
// the Rows * Vecs accumulators stay in registers over the K loop (without the unrolling GCC
// keeps them in an array on the stack and stores each one after every FMA).
template <int Rows, int Vecs>
inline void block(const GemmArgs& g, int row, int panel) {
  constexpr int width = 8 * Vecs;
  const int col0 = panel * kPanel;
  const int cols = std::min(width, g.n - col0);
  __m256 acc[Rows][Vecs];
  __m256 bias[Vecs];
#pragma GCC unroll 4
  for (int v = 0; v < Vecs; ++v)
    bias[v] = g.bias ? loadLanes(g.bias + col0 + 8 * v, cols - 8 * v) : _mm256_setzero_ps();
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r)
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) acc[r][v] = bias[v];
  const float* b = g.packedB + static_cast<std::size_t>(panel) * g.k * kPanel;
  const float* a[Rows];
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r) a[r] = g.a + (static_cast<std::size_t>(row) + r) * g.lda;
  const int K = g.k;  // a local, or the loop reloads it after every store of C
  // Four steps per pass: with one, the loop runs at some 70 % of the FMA peak from L1 on Zen 3.
#pragma GCC unroll 4
  for (int kk = 0; kk < K; ++kk) {
    __m256 w[Vecs];
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) w[v] = _mm256_loadu_ps(b + 8 * v);
    b += width;
#pragma GCC unroll 8
    for (int r = 0; r < Rows; ++r) {
      const __m256 av = _mm256_broadcast_ss(a[r] + kk);
#pragma GCC unroll 4
      for (int v = 0; v < Vecs; ++v) acc[r][v] = _mm256_fmadd_ps(av, w[v], acc[r][v]);
    }
  }
  const __m256 lo = _mm256_set1_ps(g.lo), hi = _mm256_set1_ps(g.hi);
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r) {
    const std::size_t at = (static_cast<std::size_t>(row) + r) * g.ldc + col0;
    float* c = g.c + at;
    if (g.addend) {
      const int n = addendColsFrom(g, col0, cols);
      const float* add = g.addend + addendRow(g, row + r) + col0;
#pragma GCC unroll 4
      for (int v = 0; v < Vecs; ++v)
        if (n > 8 * v) acc[r][v] = _mm256_add_ps(acc[r][v], loadLanes(add + 8 * v, n - 8 * v));
    }
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) storeLanes(c + 8 * v, clamp(acc[r][v], lo, hi), cols - 8 * v);
  }
}

template <int Vecs>
void blockOf(const GemmArgs& g, int row, int rows, int p) {
  switch (rows) {
    case 6:
      block<6, Vecs>(g, row, p);
      break;
    case 5:
      block<5, Vecs>(g, row, p);
      break;
    case 4:
      block<4, Vecs>(g, row, p);
      break;
    case 3:
      block<3, Vecs>(g, row, p);
      break;
    case 2:
      block<2, Vecs>(g, row, p);
      break;
    case 1:
      block<1, Vecs>(g, row, p);
      break;
    default:
      break;
  }
}

// Not inlined: one call per block costs nothing beside its K loop, and the loops that call it
// stay small enough to read in the machine code.
__attribute__((noinline)) void blockAt(const GemmArgs& g, int row, int rows, int p) {
  if (panelWidth(g.n, p) == 8)
    blockOf<1>(g, row, rows, p);
  else
    blockOf<2>(g, row, rows, p);
}

// Calls fn(row, rows) for the row blocks of [row0, row1): blocks of 6; a remainder r of 1..5
// rows becomes 6 - r blocks of 5 where there are enough blocks (a block of fewer than 4 rows
// has too few accumulator chains to hide the FMA latency).
template <class Fn>
void forRowBlocks(int row0, int row1, Fn fn) {
  const int rows = row1 - row0, sixes = rows / 6, rest = rows % 6;
  int row = row0;
  if (rest != 0 && sixes >= 5 - rest) {
    for (int i = 0; i < sixes + rest - 5; ++i, row += 6) fn(row, 6);
    for (; row < row1; row += 5) fn(row, 5);
    return;
  }
  for (; row + 6 <= row1; row += 6) fn(row, 6);
  if (row < row1) fn(row, row1 - row);
}

// Products of 1, 2 or 4 columns (the card and liveness models' 24 -> 2 layer): an 8-wide
// panel would waste 6 of its 8 lanes, so these go along K instead, eight rows of C at a time
// (8 / N rows of N columns). Each of the 8 accumulators holds one value of C in eight partial
// sums; one transposing reduction gives the eight values in C's order, which for C's rows
// packed back to back is one store.
constexpr int kNarrowMaxK = 1024;

template <int N>
inline void narrowBlock(const GemmArgs& g, const float* wt, int kPadded, int row, int rows) {
  constexpr int R = 8 / N;
  static_assert(R * N == 8);
  alignas(32) static constexpr float kZeros[8] = {};
  const float* a[R];
#pragma GCC unroll 8
  for (int r = 0; r < R; ++r)
    a[r] = r < rows ? g.a + (static_cast<std::size_t>(row) + r) * g.lda : nullptr;
  __m256 acc[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) acc[i] = _mm256_setzero_ps();
  const int K = g.k;
  for (int kk = 0; kk < kPadded; kk += 8) {
    const int lanes = K - kk;
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r) {
      // A row past the block's end reads zeros; a last step of fewer than 8 is masked.
      const __m256 av = a[r] ? loadLanes(a[r] + kk, lanes) : _mm256_load_ps(kZeros);
#pragma GCC unroll 4
      for (int j = 0; j < N; ++j)
        acc[r * N + j] =
            _mm256_fmadd_ps(av, _mm256_load_ps(wt + static_cast<std::size_t>(j) * kPadded + kk),
                            acc[r * N + j]);
    }
  }
  const __m256 q0 = _mm256_hadd_ps(_mm256_hadd_ps(acc[0], acc[1]), _mm256_hadd_ps(acc[2], acc[3]));
  const __m256 q1 = _mm256_hadd_ps(_mm256_hadd_ps(acc[4], acc[5]), _mm256_hadd_ps(acc[6], acc[7]));
  __m256 sums = _mm256_add_ps(_mm256_permute2f128_ps(q0, q1, 0x20),
                              _mm256_permute2f128_ps(q0, q1, 0x31));
  alignas(32) float bias[8];
  for (int i = 0; i < 8; ++i) bias[i] = g.bias ? g.bias[i % N] : 0.f;
  sums = clamp(_mm256_add_ps(sums, _mm256_load_ps(bias)), _mm256_set1_ps(g.lo),
               _mm256_set1_ps(g.hi));
  float* c = g.c + static_cast<std::size_t>(row) * g.ldc;
  if (g.ldc == static_cast<std::size_t>(N)) {
    storeLanes(c, sums, rows * N);
    return;
  }
  alignas(32) float out[8];
  _mm256_store_ps(out, sums);
  for (int r = 0; r < rows; ++r)
    for (int j = 0; j < N; ++j) c[r * g.ldc + j] = out[r * N + j];
}

template <int N>
void narrowRows(const GemmArgs& g) {
  const int kPadded = (g.k + 7) / 8 * 8;
  // The weights as N rows of K (zero-padded to whole vectors), from the 8-wide panel.
  alignas(32) float wt[N * kNarrowMaxK];
  for (int j = 0; j < N; ++j)
    for (int kk = 0; kk < kPadded; ++kk)
      wt[j * kPadded + kk] = kk < g.k ? g.packedB[static_cast<std::size_t>(kk) * 8 + j] : 0.f;
  constexpr int R = 8 / N;
  for (int row = 0; row < g.m; row += R) narrowBlock<N>(g, wt, kPadded, row, std::min(R, g.m - row));
}

// Rows [row0, row1) of one panel.
void panelRows(const GemmArgs& g, int row0, int row1, int p) {
  forRowBlocks(row0, row1, [&](int row, int rows) { blockAt(g, row, rows, p); });
}

}  // namespace

void gemmAvx2(const GemmArgs& g) {
  const int panels = panelCount(g.n);
  // Where all of B stays in L2 (256 KB: every 1x1 layer of MobileNetV2 up to 14 x 14), C is
  // written row block by row block, every panel in turn: whole rows of C in order, which the
  // prefetchers follow, where panel by panel they are written in strided pieces and each
  // store waits for its line.
  if (static_cast<std::size_t>(g.k) * panels * kPanel * sizeof(float) <= kBRowMajorBytes) {
    // The next block's rows of C and A are fetched (C for writing) a share per panel, a block
    // ahead: the small K leaves too little time per line for the stores to wait on misses.
    const std::size_t cLines = 6 * g.ldc * sizeof(float) / 64 + 1;
    const std::size_t aLines = 6 * g.lda * sizeof(float) / 64 + 1;
    const char* const cEnd = reinterpret_cast<const char*>(g.c + g.m * g.ldc);
    const char* const aEnd = reinterpret_cast<const char*>(g.a + g.m * g.lda);
    forRowBlocks(0, g.m, [&](int row, int rows) {
      const char* c = reinterpret_cast<const char*>(g.c + (row + rows) * g.ldc);
      const char* a = reinterpret_cast<const char*>(g.a + (row + rows) * g.lda);
      for (int p = 0; p < panels; ++p) {
        for (std::size_t i = cLines * p / panels; i < cLines * (p + 1) / panels; ++i)
          if (c + 64 * i < cEnd) __builtin_prefetch(c + 64 * i, 1, 3);
        for (std::size_t i = aLines * p / panels; i < aLines * (p + 1) / panels; ++i)
          if (a + 64 * i < aEnd) __builtin_prefetch(a + 64 * i, 0, 3);
        blockAt(g, row, rows, p);
      }
    });
    return;
  }
  // Rows in chunks of some 48, so that a chunk of A stays in cache while every panel of B
  // passes; chunks of equal size, so that no chunk of a few rows streams all of B again.
  constexpr int kChunk = 48;
  const int chunks = std::max(1, g.m / kChunk);
  for (int i = 0; i < chunks; ++i) {
    const int row0 = static_cast<int>(static_cast<long>(g.m) * i / chunks);
    const int row1 = static_cast<int>(static_cast<long>(g.m) * (i + 1) / chunks);
    for (int p = 0; p < panels; ++p) panelRows(g, row0, row1, p);
  }
}

bool gemmAvx2NarrowFits(const GemmArgs& g) {
  return (g.n == 1 || g.n == 2 || g.n == 4) && g.addend == nullptr && g.k <= kNarrowMaxK;
}

void gemmAvx2Narrow(const GemmArgs& g) {
  if (g.n == 1)
    narrowRows<1>(g);
  else if (g.n == 2)
    narrowRows<2>(g);
  else
    narrowRows<4>(g);
}

}  // namespace tflite::detail
