// AVX2 + FMA versions; this file alone is compiled with -mavx2 -mfma and is only called
// after cpuHasAvx2Fma() said yes.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gemm.h"

namespace tflite::detail {
namespace {

constexpr std::size_t kBRowMajorBytes = 256 * 1024;

// The first `lanes` (1..8) of eight.
inline __m256i laneMask(int lanes) {
  alignas(32) static constexpr std::int32_t kOnes[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                         0,  0,  0,  0,  0,  0,  0,  0};
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kOnes + 8 - lanes));
}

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
  if (g.bias && cols == width) {
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) bias[v] = _mm256_loadu_ps(g.bias + col0 + 8 * v);
  } else {
    alignas(32) float tmp[width] = {};
    if (g.bias) std::memcpy(tmp, g.bias + col0, sizeof(float) * cols);
#pragma GCC unroll 4
    for (int v = 0; v < Vecs; ++v) bias[v] = _mm256_load_ps(tmp + 8 * v);
  }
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
      // Plain or masked loads: a call of memcpy per row costs as much as a short K loop.
      const int n = addendColsFrom(g, col0, cols);
      const float* add = g.addend + addendRow(g, row + r) + col0;
#pragma GCC unroll 4
      for (int v = 0; v < Vecs; ++v) {
        const int lanes = n - 8 * v;
        if (lanes >= 8)
          acc[r][v] = _mm256_add_ps(acc[r][v], _mm256_loadu_ps(add + 8 * v));
        else if (lanes > 0)
          acc[r][v] = _mm256_add_ps(acc[r][v], _mm256_maskload_ps(add + 8 * v, laneMask(lanes)));
      }
    }
    if (cols == width) {
#pragma GCC unroll 4
      for (int v = 0; v < Vecs; ++v)
        _mm256_storeu_ps(c + 8 * v, _mm256_min_ps(_mm256_max_ps(acc[r][v], lo), hi));
    } else {
      alignas(32) float tmp[width];
#pragma GCC unroll 4
      for (int v = 0; v < Vecs; ++v)
        _mm256_store_ps(tmp + 8 * v, _mm256_min_ps(_mm256_max_ps(acc[r][v], lo), hi));
      std::memcpy(c, tmp, sizeof(float) * cols);
    }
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

}  // namespace

void gemmAvx2Panel(const GemmArgs& g, int row0, int row1, int p) {
  forRowBlocks(row0, row1, [&](int row, int rows) { blockAt(g, row, rows, p); });
}

void gemmAvx2(const GemmArgs& g) {
  const int panels = panelCount(g.n);
  // Where all of B stays in L1 beside a block's rows of A (the expansions and projections
  // of few input channels), C is written row block by row block, every panel in turn: whole
  // rows of C in order, which the prefetchers follow, where panel by panel they are written
  // in strided pieces and each store waits for its line.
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
    for (int p = 0; p < panels; ++p) gemmAvx2Panel(g, row0, row1, p);
  }
}

namespace {

inline __m256i tailMask(int lanes) {
  alignas(32) std::int32_t m[8];
  for (int i = 0; i < 8; ++i) m[i] = i < lanes ? -1 : 0;
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

inline __m256 load(const float* p, bool masked, __m256i mask) {
  return masked ? _mm256_maskload_ps(p, mask) : _mm256_loadu_ps(p);
}

inline void store(float* p, __m256 v, bool masked, __m256i mask) {
  if (masked)
    _mm256_maskstore_ps(p, mask, v);
  else
    _mm256_storeu_ps(p, v);
}

// One output pixel near the border: only the taps inside the input, with four channel
// blocks in flight so the accumulator chains overlap.
void depthwisePixel(const DepthwiseArgs& d, int oy, int ox, int kyLo, int kyHi, __m256i mask) {
  const int C = d.c;
  const int iy0 = oy * d.strideH - d.padTop, ix0 = ox * d.strideW - d.padLeft;
  int kxLo = 0, kxHi = d.kw;
  while (kxLo < kxHi && ix0 + kxLo * d.dilationW < 0) ++kxLo;
  while (kxHi > kxLo && ix0 + (kxHi - 1) * d.dilationW >= d.w) --kxHi;
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  const __m256 lo = _mm256_set1_ps(d.lo), hi = _mm256_set1_ps(d.hi);
  int c = 0;
  for (; c + 32 <= C; c += 32) {
    __m256 a[4];
    for (int j = 0; j < 4; ++j)
      a[j] = d.bias ? _mm256_loadu_ps(d.bias + c + 8 * j) : _mm256_setzero_ps();
    for (int ky = kyLo; ky < kyHi; ++ky) {
      const float* irow = d.in + static_cast<std::size_t>(iy0 + ky * d.dilationH) * d.w * C + c;
      const float* wrow = d.weights + static_cast<std::size_t>(ky) * d.kw * C + c;
      for (int kx = kxLo; kx < kxHi; ++kx) {
        const float* i = irow + static_cast<std::size_t>(ix0 + kx * d.dilationW) * C;
        const float* w = wrow + static_cast<std::size_t>(kx) * C;
        for (int j = 0; j < 4; ++j)
          a[j] = _mm256_fmadd_ps(_mm256_loadu_ps(i + 8 * j), _mm256_loadu_ps(w + 8 * j), a[j]);
      }
    }
    for (int j = 0; j < 4; ++j)
      _mm256_storeu_ps(o + c + 8 * j, _mm256_min_ps(_mm256_max_ps(a[j], lo), hi));
  }
  for (; c < C; c += 8) {
    const bool masked = c + 8 > C;
    __m256 acc = d.bias ? load(d.bias + c, masked, mask) : _mm256_setzero_ps();
    for (int ky = kyLo; ky < kyHi; ++ky) {
      const float* irow = d.in + static_cast<std::size_t>(iy0 + ky * d.dilationH) * d.w * C + c;
      const float* wrow = d.weights + static_cast<std::size_t>(ky) * d.kw * C + c;
      for (int kx = kxLo; kx < kxHi; ++kx)
        acc = _mm256_fmadd_ps(
            load(irow + static_cast<std::size_t>(ix0 + kx * d.dilationW) * C, masked, mask),
            load(wrow + static_cast<std::size_t>(kx) * C, masked, mask), acc);
    }
    store(o + c, _mm256_min_ps(_mm256_max_ps(acc, lo), hi), masked, mask);
  }
}

// Four neighbouring output pixels whose taps are all inside the input along x: four
// independent accumulator chains share each weight load.
void depthwiseQuad(const DepthwiseArgs& d, int oy, int ox, int kyLo, int kyHi, __m256i mask) {
  const int C = d.c;
  const std::size_t step = static_cast<std::size_t>(d.strideW) * C;
  const int iy0 = oy * d.strideH - d.padTop, ix0 = ox * d.strideW - d.padLeft;
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  const __m256 lo = _mm256_set1_ps(d.lo), hi = _mm256_set1_ps(d.hi);
  for (int c = 0; c < C; c += 8) {
    const bool masked = c + 8 > C;
    const __m256 b = d.bias ? load(d.bias + c, masked, mask) : _mm256_setzero_ps();
    __m256 a0 = b, a1 = b, a2 = b, a3 = b;
    for (int ky = kyLo; ky < kyHi; ++ky) {
      const float* irow =
          d.in + (static_cast<std::size_t>(iy0 + ky * d.dilationH) * d.w + ix0) * C + c;
      const float* wrow = d.weights + static_cast<std::size_t>(ky) * d.kw * C + c;
      for (int kx = 0; kx < d.kw; ++kx) {
        const __m256 w = load(wrow + static_cast<std::size_t>(kx) * C, masked, mask);
        const float* i = irow + static_cast<std::size_t>(kx) * d.dilationW * C;
        a0 = _mm256_fmadd_ps(load(i, masked, mask), w, a0);
        a1 = _mm256_fmadd_ps(load(i + step, masked, mask), w, a1);
        a2 = _mm256_fmadd_ps(load(i + 2 * step, masked, mask), w, a2);
        a3 = _mm256_fmadd_ps(load(i + 3 * step, masked, mask), w, a3);
      }
    }
    store(o + c, _mm256_min_ps(_mm256_max_ps(a0, lo), hi), masked, mask);
    store(o + C + c, _mm256_min_ps(_mm256_max_ps(a1, lo), hi), masked, mask);
    store(o + 2 * C + c, _mm256_min_ps(_mm256_max_ps(a2, lo), hi), masked, mask);
    store(o + 3 * C + c, _mm256_min_ps(_mm256_max_ps(a3, lo), hi), masked, mask);
  }
}

// One 8-channel block of depthwiseQuadFixed; Masked (the channel tail) is a template
// argument so that full blocks use plain loads, with no choice per load.
template <int KW, int S, bool Masked>
inline void quadBlock(const DepthwiseArgs& d, const float* irow, const float* wrow, float* o,
                      const float* bias, int kyLo, int kyHi, __m256i mask) {
  constexpr int span = 3 * S + KW;
  const std::size_t C = static_cast<std::size_t>(d.c);
  const std::size_t rowStep = static_cast<std::size_t>(d.dilationH) * d.w * C;
  const __m256 b = bias ? load(bias, Masked, mask) : _mm256_setzero_ps();
  __m256 acc[4] = {b, b, b, b};
  irow += kyLo * rowStep;
  wrow += static_cast<std::size_t>(kyLo) * KW * C;
  for (int ky = kyLo; ky < kyHi; ++ky, irow += rowStep, wrow += KW * C) {
    __m256 w[KW];
#pragma GCC unroll 8
    for (int kx = 0; kx < KW; ++kx) w[kx] = load(wrow + kx * C, Masked, mask);
#pragma GCC unroll 16
    for (int x = 0; x < span; ++x) {
      const __m256 v = load(irow + x * C, Masked, mask);
#pragma GCC unroll 4
      for (int j = 0; j < 4; ++j) {
        const int kx = x - j * S;
        if (kx >= 0 && kx < KW) acc[j] = _mm256_fmadd_ps(v, w[kx], acc[j]);
      }
    }
  }
  const __m256 lo = _mm256_set1_ps(d.lo), hi = _mm256_set1_ps(d.hi);
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j)
    store(o + j * C, _mm256_min_ps(_mm256_max_ps(acc[j], lo), hi), Masked, mask);
}

// depthwiseQuad for a KW-wide filter at stride S without dilation: per filter row, the KW
// weights and the 3 * S + KW input pixels that the four outputs share are loaded once each,
// and each input pixel feeds every output whose window holds it.
template <int KW, int S>
void depthwiseQuadFixed(const DepthwiseArgs& d, int oy, int ox, int kyLo, int kyHi, __m256i mask) {
  const int C = d.c;
  const int iy0 = oy * d.strideH - d.padTop, ix0 = ox * S - d.padLeft;
  const float* irow = d.in + (static_cast<std::ptrdiff_t>(iy0) * d.w + ix0) * C;
  float* o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C;
  int c = 0;
  for (; c + 8 <= C; c += 8)
    quadBlock<KW, S, false>(d, irow + c, d.weights + c, o + c, d.bias ? d.bias + c : nullptr, kyLo,
                            kyHi, mask);
  if (c < C)
    quadBlock<KW, S, true>(d, irow + c, d.weights + c, o + c, d.bias ? d.bias + c : nullptr, kyLo,
                           kyHi, mask);
}

// The four-pixel runs of one output row for a 3x3 filter at stride S without dilation, all
// three filter rows inside the input, one full 8-channel block at a time: the block's nine
// weights stay in registers along the row (with 4 accumulators and the input, 14 of 16; the
// bias and clamp bounds are read from memory so that nothing spills).
template <int S>
void depthwiseRow3(const DepthwiseArgs& d, int oy, int ox0, int quads, __m256i mask) {
  constexpr int span = 3 * S + 3;
  const std::size_t C = static_cast<std::size_t>(d.c);
  const std::size_t rowStep = static_cast<std::size_t>(d.dilationH) * d.w * C;
  const int iy0 = oy * d.strideH - d.padTop;
  const float* in = d.in + (static_cast<std::ptrdiff_t>(iy0) * d.w + ox0 * S - d.padLeft) *
                               static_cast<std::ptrdiff_t>(C);
  float* out = d.out + (static_cast<std::size_t>(oy) * d.ow + ox0) * C;
  std::size_t c = 0;
  for (; c + 8 <= C; c += 8) {
    __m256 w[3][3];
#pragma GCC unroll 3
    for (int ky = 0; ky < 3; ++ky)
#pragma GCC unroll 3
      for (int kx = 0; kx < 3; ++kx) w[ky][kx] = _mm256_loadu_ps(d.weights + (ky * 3 + kx) * C + c);
    for (int q = 0; q < quads; ++q) {
      const float* irow = in + static_cast<std::size_t>(4 * S * q) * C + c;
      // The bias too is read per quad rather than held.
      const __m256 b = d.bias ? _mm256_loadu_ps(d.bias + c) : _mm256_setzero_ps();
      __m256 acc[4] = {b, b, b, b};
#pragma GCC unroll 3
      for (int ky = 0; ky < 3; ++ky) {
        const float* p = irow + ky * rowStep;  // bumped by C: one address register per row
#pragma GCC unroll 16
        for (int x = 0; x < span; ++x, p += C) {
          const __m256 v = _mm256_loadu_ps(p);
#pragma GCC unroll 4
          for (int j = 0; j < 4; ++j) {
            const int kx = x - j * S;
            if (kx >= 0 && kx < 3) acc[j] = _mm256_fmadd_ps(v, w[ky][kx], acc[j]);
          }
        }
      }
      float* o = out + static_cast<std::size_t>(4 * q) * C + c;
      const __m256 lo = _mm256_broadcast_ss(&d.lo), hi = _mm256_broadcast_ss(&d.hi);
#pragma GCC unroll 4
      for (int j = 0; j < 4; ++j)
        _mm256_storeu_ps(o + j * C, _mm256_min_ps(_mm256_max_ps(acc[j], lo), hi));
    }
  }
  if (c < C)  // the channel tail, quad by quad
    for (int q = 0; q < quads; ++q)
      quadBlock<3, S, true>(d, in + static_cast<std::size_t>(4 * S * q) * C + c, d.weights + c,
                            out + static_cast<std::size_t>(4 * q) * C + c,
                            d.bias ? d.bias + c : nullptr, 0, 3, mask);
}

using QuadFn = void (*)(const DepthwiseArgs&, int, int, int, int, __m256i);

QuadFn quadFor(const DepthwiseArgs& d) {
  if (d.dilationW != 1) return depthwiseQuad;
  if (d.kw == 3 && d.strideW == 1) return depthwiseQuadFixed<3, 1>;
  if (d.kw == 3 && d.strideW == 2) return depthwiseQuadFixed<3, 2>;
  if (d.kw == 5 && d.strideW == 1) return depthwiseQuadFixed<5, 1>;
  if (d.kw == 5 && d.strideW == 2) return depthwiseQuadFixed<5, 2>;
  return depthwiseQuad;
}

int ceilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void depthwiseAvx2(const DepthwiseArgs& d) {
  const __m256i mask = tailMask(d.c % 8 == 0 ? 8 : d.c % 8);
  // Output columns whose taps all fall inside the input row.
  const int reach = (d.kw - 1) * d.dilationW;
  const int oxLo = std::clamp(ceilDiv(d.padLeft, d.strideW), 0, d.ow);
  const int oxHi = std::clamp(floorDiv(d.w - 1 - reach + d.padLeft, d.strideW) + 1, oxLo, d.ow);
  const QuadFn quad = quadFor(d);
  using RowFn = void (*)(const DepthwiseArgs&, int, int, int, __m256i);
  RowFn row3 = nullptr;
  if (d.kw == 3 && d.kh == 3 && d.dilationW == 1)
    row3 = d.strideW == 1 ? depthwiseRow3<1> : d.strideW == 2 ? depthwiseRow3<2> : nullptr;
  const int rowEnd = d.rowEnd < 0 ? d.oh : d.rowEnd;
  for (int oy = d.rowBegin; oy < rowEnd; ++oy) {
    const int iy0 = oy * d.strideH - d.padTop;
    const int kyLo = std::clamp(ceilDiv(-iy0, d.dilationH), 0, d.kh);
    const int kyHi = std::clamp(floorDiv(d.h - 1 - iy0, d.dilationH) + 1, kyLo, d.kh);
    int ox = 0;
    for (; ox < oxLo; ++ox) depthwisePixel(d, oy, ox, kyLo, kyHi, mask);
    const int quads = (oxHi - ox) / 4;
    if (row3 && quads > 0 && kyLo == 0 && kyHi == 3) {
      row3(d, oy, ox, quads, mask);
      ox += 4 * quads;
    }
    for (; ox + 4 <= oxHi; ox += 4) quad(d, oy, ox, kyLo, kyHi, mask);
    for (; ox < d.ow; ++ox) depthwisePixel(d, oy, ox, kyLo, kyHi, mask);
  }
}

}  // namespace tflite::detail
