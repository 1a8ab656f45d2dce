// Matrix product of the convolutions and FULLY_CONNECTED: C = A * W^T + bias, clamped.
// W ([N][K], as the weights are stored) is packed once at load into panels of 16 columns.
#pragma once

#include <cstddef>
#include <vector>

namespace tflite::detail {

constexpr int kPanel = 16;

// Layout: panel p starts at p*K*16 and holds K rows of its width: 16 columns, except a last
// panel of 8 when 8 or fewer columns remain (zero-padded), so narrow layers waste less.
void packWeights(const float* w, int n, int k, std::vector<float>& packed);
inline int panelCount(int n) { return (n + kPanel - 1) / kPanel; }
inline int panelWidth(int n, int p) {
  const int rest = n - p * kPanel;
  return rest <= 8 ? 8 : kPanel;
}

struct GemmArgs {
  int m, n, k;
  const float* a;  // m rows of k floats, row stride lda
  std::size_t lda;
  const float* packedB;
  const float* bias;  // n floats or nullptr
  float* c;           // m rows of n floats, row stride ldc
  std::size_t ldc;
  float lo, hi;  // fused activation range
  // A fused residual ADD: m rows of n floats (row stride ldc) added before the clamp. With a
  // row stride addendStride (not 0), rows of addendCols floats and zeros beyond (a channel
  // PAD fused too).
  const float* addend = nullptr;
  std::size_t addendStride = 0;
  int addendCols = 0;
};

// Where row r's addend starts, and how many of the cols columns from col0 it covers.
inline std::size_t addendRow(const GemmArgs& g, int r) {
  return static_cast<std::size_t>(r) * (g.addendStride ? g.addendStride : g.ldc);
}
inline int addendColsFrom(const GemmArgs& g, int col0, int cols) {
  if (!g.addendStride) return cols;
  const int have = g.addendCols - col0;
  return have < 0 ? 0 : (have < cols ? have : cols);
}

class ThreadPool;

// The fastest kernel of this processor; with a pool of several threads, rows (or, for few
// rows, column panels) are split between them.
void gemm(const GemmArgs& args, ThreadPool* pool = nullptr);
void gemmGeneric(const GemmArgs& args);
void gemmAvx2(const GemmArgs& args);  // only when the processor has AVX2 and FMA
// Products of 1, 2 or 4 columns without an addend along K (gemm_avx2.cpp); AVX2 only.
bool gemmAvx2NarrowFits(const GemmArgs& args);
void gemmAvx2Narrow(const GemmArgs& args);
void gemmAvx512(const GemmArgs& args);  // only when the processor has AVX-512F
void gemmNeon(const GemmArgs& args);    // arm64 only
bool cpuHasAvx2Fma();
bool cpuHasAvx512();
bool useNeon();  // arm64, unless EKYC_TFLITE_NO_SIMD is set
const char* kernelSetName();  // see tflite::kernelSet()

// Depthwise convolution rows with a depth multiplier of 1 (see depthwise_conv_2d.cpp).
struct DepthwiseArgs {
  const float* in;       // [H][W][C] of one batch item
  const float* weights;  // [KH][KW][C]
  const float* bias;     // [C] or nullptr
  float* out;            // [OH][OW][C]
  int h, w, c, kh, kw, oh, ow, strideH, strideW, dilationH, dilationW, padTop, padLeft;
  float lo, hi;
  int rowBegin = 0, rowEnd = -1;  // the output rows to compute; -1: up to oh
  // The channels to compute in those rows; -1: up to c. cBegin is a multiple of 8 and cEnd
  // one too or c, so that only the last block of a row can be a tail.
  int cBegin = 0, cEnd = -1;
};
inline int channelEnd(const DepthwiseArgs& d) { return d.cEnd < 0 ? d.c : d.cEnd; }
// Output rows, and channel blocks of the rows where shares meet, split between the pool's
// threads.
void depthwise(const DepthwiseArgs& args, ThreadPool* pool = nullptr);
void depthwiseGeneric(const DepthwiseArgs& args);
// The fastest of these for this processor; computes rows [rowBegin, rowEnd) on this thread.
using DepthwiseKernel = void (*)(const DepthwiseArgs&);
DepthwiseKernel depthwiseKernel();
void depthwiseAvx2(const DepthwiseArgs& args);
void depthwiseAvx512(const DepthwiseArgs& args);  // only when the processor has AVX-512F
void depthwiseNeon(const DepthwiseArgs& args);  // arm64 only

}  // namespace tflite::detail
