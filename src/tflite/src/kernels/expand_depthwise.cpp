// A 1x1 expansion CONV_2D and the DEPTHWISE_CONV_2D that alone reads its output, run together
// band by band of output rows (fused at load, see the interpreter). The expanded tensor, six
// times wider than the block's input, never goes to memory whole: a band's input rows of it
// are computed into a buffer that stays in L2, the depthwise reads them there, and the rows
// the next band shares are moved to the buffer's front. Same kernels as unfused, the same
// results bit for bit.
#include <algorithm>
#include <cstring>

#include "expand_depthwise.h"
#include "gemm.h"
#include "kernel.h"
#include "thread_pool.h"

namespace tflite::detail {
namespace {

// Buffer of expanded rows per thread: with the block's input rows, the depthwise's output
// rows and the weights, well inside a 512 KB L2.
constexpr std::size_t kBandBytes = 192 * 1024;

struct Fused {
  GemmArgs g;         // the expansion, rows set per band
  DepthwiseArgs d;    // the depthwise, input and rows set per band
  std::size_t inRow;  // floats per row of the expansion's input
  std::size_t row;    // floats per row of the expanded tensor
  int capacity;       // expanded rows in a buffer
  DepthwiseKernel depthwise;
};

// Output rows [y0, y1) of one batch item, through the buffer buf.
void runRows(const Fused& f, const float* in, float* out, int y0, int y1, float* buf) {
  const DepthwiseArgs& d = f.d;
  const int reach = (d.kh - 1) * d.dilationH;
  // Output rows per band: their input rows fill the buffer.
  const int band = std::max(1, (f.capacity - reach - 1) / d.strideH + 1);
  int heldLo = 0, heldHi = 0;  // expanded rows in the buffer, from its front
  for (int b0 = y0; b0 < y1; b0 += band) {
    const int b1 = std::min(y1, b0 + band);
    const int lo = std::clamp(b0 * d.strideH - d.padTop, 0, d.h);
    const int hi = std::clamp((b1 - 1) * d.strideH - d.padTop + reach + 1, lo, d.h);
    int from = lo;
    if (lo < heldHi && lo >= heldLo) {
      // Rows shared with the previous band: to the front, not computed again.
      std::memmove(buf, buf + (lo - heldLo) * f.row, (heldHi - lo) * f.row * sizeof(float));
      from = heldHi;
    }
    if (from < hi) {
      GemmArgs g = f.g;
      g.m = (hi - from) * d.w;
      g.a = in + static_cast<std::size_t>(from) * f.inRow;
      g.c = buf + static_cast<std::size_t>(from - lo) * f.row;
      gemm(g);
    }
    heldLo = lo;
    heldHi = hi;
    // The buffer seen as an input of rows [lo, hi): rows outside are never read, since the
    // band's windows lie inside them or outside the image.
    DepthwiseArgs part = d;
    part.in = buf;
    part.h = hi - lo;
    part.padTop = d.padTop + lo;
    part.out = out;
    part.rowBegin = b0;
    part.rowEnd = b1;
    f.depthwise(part);
  }
}

}  // namespace

std::size_t expandDepthwiseBufferFloats(const Graph& graph, const Node& depthwiseNode) {
  const Tensor& expanded = graph.tensors[depthwiseNode.inputs[0]];
  const Tensor& filter = graph.tensors[depthwiseNode.inputs[1]];
  const std::size_t row = static_cast<std::size_t>(expanded.shape[2]) * expanded.shape[3];
  const int reach = (filter.shape[1] - 1) * depthwiseNode.params.dilationH;
  const std::size_t rows = std::max<std::size_t>(kBandBytes / sizeof(float) / row, reach + 1);
  return std::min<std::size_t>(rows, expanded.shape[1]) * row;
}

namespace {

void eval(KernelContext& ctx) {
  const Node& expand = ctx.graph.nodes[ctx.node.fusedExpansion];
  const Tensor& in = ctx.graph.tensors[expand.inputs[0]];
  const Tensor& expanded = ctx.input(0);
  Tensor& out = ctx.output(0);
  const bool hasBias = expand.inputs.size() > 2 && expand.inputs[2] >= 0;
  Fused f{{}, depthwiseArgs(ctx), 0, 0, 0, depthwiseKernel()};
  f.g.n = expanded.shape[3];
  f.g.k = in.shape[3];
  f.g.lda = static_cast<std::size_t>(f.g.k);
  f.g.packedB = expand.packed.data();
  f.g.bias = hasBias ? ctx.graph.tensors[expand.inputs[2]].data : nullptr;
  f.g.ldc = static_cast<std::size_t>(f.g.n);
  activationRange(expand.params.activation, f.g.lo, f.g.hi);
  f.inRow = static_cast<std::size_t>(in.shape[2]) * in.shape[3];
  f.row = static_cast<std::size_t>(f.d.w) * f.d.c;
  const std::size_t bufferFloats = expandDepthwiseBufferFloats(ctx.graph, ctx.node);
  f.capacity = static_cast<int>(bufferFloats / f.row);
  const int oh = f.d.oh;
  // Threads take contiguous shares of output rows, each with its own buffer; the expanded
  // rows where two shares meet are computed by both.
  const int parts = std::min(oh, ctx.pool ? ctx.pool->size() : 1);
  for (int b = 0; b < in.shape[0]; ++b) {
    const float* src = in.data + static_cast<std::size_t>(b) * in.shape[1] * f.inRow;
    float* dst = out.data + static_cast<std::size_t>(b) * oh * f.d.ow * f.d.c;
    auto share = [&](int i) {
      runRows(f, src, dst, oh * i / parts, oh * (i + 1) / parts,
              ctx.scratch + static_cast<std::size_t>(i) * bufferFloats);
    };
    if (parts <= 1)
      share(0);
    else
      ctx.pool->run(parts, share);
  }
}

}  // namespace

extern const Registration kExpandDepthwiseRegistration = {
    static_cast<int>(fb::BuiltinOperator::DEPTHWISE_CONV_2D), "CONV_2D+DEPTHWISE", nullptr, eval,
    eval};

}  // namespace tflite::detail
