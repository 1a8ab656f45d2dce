#include "clamp.h"
#include "gemm.h"

#include "thread_pool.h"
#include "tflite/interpreter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tflite::detail {

void packWeights(const float* w, int n, int k, std::vector<float>& packed) {
  const int panels = panelCount(n);
  packed.assign(static_cast<std::size_t>(panels) * k * kPanel, 0.f);
  for (int p = 0; p < panels; ++p) {
    const int width = panelWidth(n, p);
    float* panel = packed.data() + static_cast<std::size_t>(p) * k * kPanel;
    for (int kk = 0; kk < k; ++kk)
      for (int j = 0; j < width; ++j) {
        const int col = p * kPanel + j;
        if (col < n)
          panel[static_cast<std::size_t>(kk) * width + j] =
              w[static_cast<std::size_t>(col) * k + kk];
      }
  }
}

// Below this many multiply-adds (some 20 microseconds) waking another thread costs more than
// it saves.
constexpr double kMinSplitMacs = 1 << 20;
// Fewer rows than this per thread: the product splits its columns (see gemm()).
constexpr int kMinRowsPerThread = 96;

// The kernel switches below are for comparing kernels in development builds; a release
// library reads no environment (and holds none of the names).
#ifdef EKYC_DEV_BUILD
#define EKYC_DEV_SWITCH(name) (std::getenv(name) != nullptr)
#else
#define EKYC_DEV_SWITCH(name) false
#endif

bool cpuHasAvx2Fma() {
#if defined(__x86_64__)
  // EKYC_TFLITE_NO_SIMD=1 forces the portable kernels (tests run them on AVX2 machines too).
  static const bool has = !EKYC_DEV_SWITCH("EKYC_TFLITE_NO_SIMD") &&
                          __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
#else
  return false;
#endif
}

bool cpuHasAvx512() {
#if defined(__x86_64__)
  // EKYC_TFLITE_NO_AVX512=1 keeps AVX2 on such processors, to compare the two.
  static const bool has = cpuHasAvx2Fma() && !EKYC_DEV_SWITCH("EKYC_TFLITE_NO_AVX512") &&
                          __builtin_cpu_supports("avx512f");
  return has;
#else
  return false;
#endif
}

bool useNeon() {
#if defined(__aarch64__)
  static const bool use = !EKYC_DEV_SWITCH("EKYC_TFLITE_NO_SIMD");
  return use;
#else
  return false;
#endif
}

const char* kernelSetName() {
  if (cpuHasAvx512()) return "avx512";
  if (cpuHasAvx2Fma()) return "avx2";
  if (useNeon()) return "neon";
  return "portable";
}

void gemm(const GemmArgs& g, ThreadPool* pool) {
  void (*kernel)(const GemmArgs&) = gemmGeneric;
  int rowBlock = 6;      // rows of the kernel's blocks
  int columnRanges = 4;  // per thread, where the columns are split
#if defined(__x86_64__)
  if (cpuHasAvx2Fma() && gemmAvx2NarrowFits(g)) {
    kernel = gemmAvx2Narrow;
    rowBlock = 8;
  } else if (cpuHasAvx512()) {
    kernel = gemmAvx512;
    rowBlock = 12;
    // Several ranges would cut its panel pairs into single panels, which run at some half
    // its speed.
    columnRanges = 1;
  } else if (cpuHasAvx2Fma())
    kernel = gemmAvx2;
#elif defined(__aarch64__)
  if (useNeon()) kernel = gemmNeon;
#endif
  const int threads = pool ? pool->size() : 1;
  const int panels = panelCount(g.n);
  if (threads == 1 || static_cast<double>(g.m) * g.n * g.k < kMinSplitMacs) {
    kernel(g);
  } else if (g.m >= kMinRowsPerThread * threads || panels < 2 * threads) {
    // Rows: each range passes over all of B, some 24 rows or more per pass keep that cheap.
    // Ranges of whole row blocks of the kernel.
    parallelRanges(pool, g.m, rowBlock, [&](int r0, int r1) {
      GemmArgs part = g;
      part.m = r1 - r0;
      part.a = g.a + static_cast<std::size_t>(r0) * g.lda;
      part.c = g.c + static_cast<std::size_t>(r0) * g.ldc;
      if (g.addend) part.addend = g.addend + addendRow(g, r0);
      kernel(part);
    });
  } else {
    // Few rows (the last layers, FULLY_CONNECTED): whole panels of columns per range, so that
    // B, larger than A here, is read once.
    parallelRanges(
        pool, panels, 1,
        [&](int p0, int p1) {
          GemmArgs part = g;
          part.n = std::min(g.n, p1 * kPanel) - p0 * kPanel;
          part.packedB = g.packedB + static_cast<std::size_t>(p0) * g.k * kPanel;
          if (g.bias) part.bias = g.bias + p0 * kPanel;
          part.c = g.c + p0 * kPanel;
          if (g.addend) part.addend = g.addend + p0 * kPanel;
          part.addendCols = g.addendCols - p0 * kPanel;  // may be 0 or less: none in this part
          kernel(part);
        },
        columnRanges);
  }
}

DepthwiseKernel depthwiseKernel() {
#if defined(__x86_64__)
  if (cpuHasAvx512()) return depthwiseAvx512;
  if (cpuHasAvx2Fma()) return depthwiseAvx2;
#elif defined(__aarch64__)
  if (useNeon()) return depthwiseNeon;
#endif
  return depthwiseGeneric;
}

void depthwise(const DepthwiseArgs& d, ThreadPool* pool) {
  const DepthwiseKernel kernel = depthwiseKernel();
  // Split even small layers: one thread alone would read the half of its input that the
  // matrix product before it left in the other core's cache, and run slower than on one thread.
  if (static_cast<double>(d.oh) * d.ow * d.c * d.kh * d.kw < kMinSplitMacs / 16) pool = nullptr;
  // The work is rows x blocks of 8 channels in row order, cut into ranges of equal size: the
  // shares stay even for the 7 or 14 rows of the last layers. Whole rows apart from where
  // ranges meet: two threads writing the two halves of every pixel's channels run at some half
  // the speed each (the hardware prefetchers pull the other core's lines), even where the
  // product before split its columns.
  parallelGrid(pool, d.oh, (d.c + 7) / 8, [&](int r0, int r1, int b0, int b1) {
    DepthwiseArgs part = d;
    part.rowBegin = r0;
    part.rowEnd = r1;
    part.cBegin = b0 * 8;
    part.cEnd = std::min(d.c, b1 * 8);
    kernel(part);
  });
}

namespace {

template <int Rows>
void block(const GemmArgs& g, int row, int panel) {
  float acc[Rows][kPanel];
  const int col0 = panel * kPanel;
  const int width = panelWidth(g.n, panel);
  const int cols = std::min(width, g.n - col0);
  for (int r = 0; r < Rows; ++r)
    for (int j = 0; j < kPanel; ++j) acc[r][j] = (g.bias && j < cols) ? g.bias[col0 + j] : 0.f;
  const float* b = g.packedB + static_cast<std::size_t>(panel) * g.k * kPanel;
  for (int kk = 0; kk < g.k; ++kk) {
    const float* bk = b + static_cast<std::size_t>(kk) * width;
    for (int r = 0; r < Rows; ++r) {
      const float av = g.a[(static_cast<std::size_t>(row) + r) * g.lda + kk];
      for (int j = 0; j < width; ++j) acc[r][j] += av * bk[j];
    }
  }
  for (int r = 0; r < Rows; ++r) {
    const std::size_t at = (static_cast<std::size_t>(row) + r) * g.ldc + col0;
    float* c = g.c + at;
    if (g.addend) {
      const float* add = g.addend + addendRow(g, row + r) + col0;
      for (int j = 0; j < addendColsFrom(g, col0, cols); ++j) acc[r][j] += add[j];
    }
    for (int j = 0; j < cols; ++j) c[j] = clamp(acc[r][j], g.lo, g.hi);
  }
}

}  // namespace

void gemmGeneric(const GemmArgs& g) {
  const int panels = panelCount(g.n);
  for (int p = 0; p < panels; ++p) {
    int row = 0;
    for (; row + 4 <= g.m; row += 4) block<4>(g, row, p);
    for (; row < g.m; ++row) block<1>(g, row, p);
  }
}

void depthwiseGeneric(const DepthwiseArgs& d) {
  const std::size_t C = static_cast<std::size_t>(d.c);
  const std::size_t c0 = d.cBegin, n = channelEnd(d) - c0;
  const int rowEnd = d.rowEnd < 0 ? d.oh : d.rowEnd;
  for (int oy = d.rowBegin; oy < rowEnd; ++oy)
    for (int ox = 0; ox < d.ow; ++ox) {
      float* __restrict o = d.out + (static_cast<std::size_t>(oy) * d.ow + ox) * C + c0;
      if (d.bias)
        std::memcpy(o, d.bias + c0, n * sizeof(float));
      else
        std::fill(o, o + n, 0.f);
      for (int ky = 0; ky < d.kh; ++ky) {
        const int iy = oy * d.strideH - d.padTop + ky * d.dilationH;
        if (iy < 0 || iy >= d.h) continue;
        for (int kx = 0; kx < d.kw; ++kx) {
          const int ix = ox * d.strideW - d.padLeft + kx * d.dilationW;
          if (ix < 0 || ix >= d.w) continue;
          const float* __restrict i = d.in + (static_cast<std::size_t>(iy) * d.w + ix) * C + c0;
          const float* __restrict w =
              d.weights + (static_cast<std::size_t>(ky) * d.kw + kx) * C + c0;
          for (std::size_t c = 0; c < n; ++c) o[c] += i[c] * w[c];
        }
      }
      for (std::size_t c = 0; c < n; ++c) o[c] = clamp(o[c], d.lo, d.hi);
    }
}

}  // namespace tflite::detail

namespace tflite {
const char* kernelSet() { return detail::kernelSetName(); }
}  // namespace tflite
