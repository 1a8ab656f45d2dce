#include <algorithm>
#include <cstring>

#include "conv_direct.h"
#include "gemm.h"
#include "kernel.h"
#include "prelu.h"
#include "thread_pool.h"

namespace tflite::detail {
namespace {

// Output pixels per im2col chunk: bounds the scratch and keeps a chunk in cache.
constexpr int kChunkRows = 96;

DirectConvShape directShape(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  const Tensor& out = ctx.output(0);
  const OpParams& p = ctx.node.params;
  return {in.shape[1],     in.shape[2],     in.shape[3],      filter.shape[1],
          filter.shape[2], p.strideH,       p.strideW,        out.shape[1],
          out.shape[2],    filter.shape[0], ctx.node.plan[0], ctx.node.plan[1]};
}

// One batch item through the direct kernel.
void evalDirect(KernelContext& ctx, int batch, const float* src, float* dst) {
  DirectConvArgs a{};
  a.s = directShape(ctx);
  // An input halving fused at load (see the interpreter): the pool's input, plan[3].
  int halvedFromW = 0;
  if (ctx.node.plan.size() > 3) {
    const Tensor& from = ctx.graph.tensors[ctx.node.plan[3]];
    halvedFromW = from.shape[2];
    src = from.data + static_cast<std::size_t>(batch) * from.shape[1] * from.shape[2] * a.s.ci;
  }
  padInput(a.s, src, ctx.scratch, halvedFromW);
  a.padded = ctx.scratch;
  a.packed = ctx.node.packed.data() + ctx.node.plan[2];
  a.bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  a.out = dst;
  activationRange(ctx.node.params.activation, a.lo, a.hi);
  directConv(a, ctx.pool);
}

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 2, 3);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  requireFloat(ctx, in, "input");
  requireRank(ctx, in, 4, "input");
  requireRank(ctx, filter, 4, "filter");
  requireConstFloat(ctx, filter, "filter");
  const int cout = filter.shape[0], kh = filter.shape[1], kw = filter.shape[2],
            cin = filter.shape[3];
  if (cin != in.shape[3])
    kernelFail(ctx, "filter " + shapeString(filter.shape) + " does not match input " +
                        shapeString(in.shape));
  if (ctx.hasInput(2)) {
    const Tensor& bias = ctx.input(2);
    requireConstFloat(ctx, bias, "bias");
    if (bias.count() != static_cast<std::size_t>(cout) || bias.shape.size() != 1)
      kernelFail(ctx, "bias " + shapeString(bias.shape) + " does not match " +
                          std::to_string(cout) + " output channels");
  }
  const OpParams& p = ctx.node.params;
  const AxisPlan h = planAxis(ctx, in.shape[1], kh, p.strideH, p.dilationH, p.padding);
  const AxisPlan w = planAxis(ctx, in.shape[2], kw, p.strideW, p.dilationW, p.padding);
  setOutputShape(ctx, 0, {in.shape[0], h.out, w.out, cout});
  ctx.node.plan = {h.padBefore, w.padBefore};
  const int k = kh * kw * cin;
  packWeights(filter.f32.data(), cout, k, ctx.node.packed);
  ctx.node.oneByOne = kh == 1 && kw == 1 && p.strideH == 1 && p.strideW == 1 && h.padBefore == 0 &&
                      w.padBefore == 0;
  const int threads = ctx.pool ? ctx.pool->size() : 1;
  ctx.node.scratchFloats =
      ctx.node.oneByOne ? 0 : static_cast<std::size_t>(kChunkRows) * k * threads;
  // Few input channels: the direct kernel's weights after the matrix product's (which a
  // residual ADD fused later still needs), their offset in plan[2].
  const DirectConvShape s = directShape(ctx);
  if (!ctx.node.oneByOne && directConvFits(s, p.dilationH, p.dilationW)) {
    std::vector<float> direct;
    packDirectWeights(filter.f32.data(), s, direct);
    ctx.node.plan.push_back(static_cast<int>(ctx.node.packed.size()));
    ctx.node.packed.insert(ctx.node.packed.end(), direct.begin(), direct.end());
    ctx.node.scratchFloats = std::max(ctx.node.scratchFloats, s.scratchFloats());
  }
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  const float* bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  Tensor& out = ctx.output(0);
  const OpParams& p = ctx.node.params;
  const int B = in.shape[0], H = in.shape[1], W = in.shape[2], CI = in.shape[3];
  const int CO = filter.shape[0], KH = filter.shape[1], KW = filter.shape[2];
  const int OH = out.shape[1], OW = out.shape[2];
  const int padTop = ctx.node.plan[0], padLeft = ctx.node.plan[1];
  for (int b = 0; b < B; ++b)
    for (int oy = 0; oy < OH; ++oy)
      for (int ox = 0; ox < OW; ++ox)
        for (int co = 0; co < CO; ++co) {
          float sum = bias ? bias[co] : 0.f;
          for (int ky = 0; ky < KH; ++ky) {
            const int iy = oy * p.strideH - padTop + ky * p.dilationH;
            if (iy < 0 || iy >= H) continue;
            for (int kx = 0; kx < KW; ++kx) {
              const int ix = ox * p.strideW - padLeft + kx * p.dilationW;
              if (ix < 0 || ix >= W) continue;
              for (int ci = 0; ci < CI; ++ci)
                sum += in.data[((static_cast<std::size_t>(b) * H + iy) * W + ix) * CI + ci] *
                       filter.data[((static_cast<std::size_t>(co) * KH + ky) * KW + kx) * CI + ci];
            }
          }
          out.data[((static_cast<std::size_t>(b) * OH + oy) * OW + ox) * CO + co] =
              activate(sum, p.activation);
        }
}

// Runs of a few dozen floats: an inline loop, where a call of memmove per run costs more than
// the copy (the first convolution's runs are 5 pixels of 3 channels).
inline void copyRun(const float* __restrict from, std::size_t n, float* __restrict to) {
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

// Rows r0 .. r0+rows of the im2col matrix of one batch item: per output pixel, its KH x KW
// window of input pixels (zeros outside the input), CI values each.
void im2col(const KernelContext& ctx, const float* src, int r0, int rows, float* col) {
  const Tensor& in = ctx.graph.tensors[ctx.node.inputs[0]];
  const Tensor& filter = ctx.graph.tensors[ctx.node.inputs[1]];
  const Tensor& out = ctx.graph.tensors[ctx.node.outputs[0]];
  const OpParams& p = ctx.node.params;
  const int H = in.shape[1], W = in.shape[2], CI = in.shape[3];
  const int KH = filter.shape[1], KW = filter.shape[2], OW = out.shape[2];
  const std::size_t K = static_cast<std::size_t>(KH) * KW * CI;
  for (int r = 0; r < rows; ++r) {
    const int oy = (r0 + r) / OW, ox = (r0 + r) % OW;
    float* row = col + static_cast<std::size_t>(r) * K;
    const int ix0 = ox * p.strideW - ctx.node.plan[1];
    // With no dilation and the whole filter row inside the input, its taps are one run.
    const bool run = p.dilationW == 1 && ix0 >= 0 && ix0 + KW <= W;
    for (int ky = 0; ky < KH; ++ky) {
      const int iy = oy * p.strideH - ctx.node.plan[0] + ky * p.dilationH;
      float* cells = row + static_cast<std::size_t>(ky) * KW * CI;
      if (iy < 0 || iy >= H) {
        std::fill(cells, cells + static_cast<std::size_t>(KW) * CI, 0.f);
      } else if (run) {
        copyRun(src + (static_cast<std::size_t>(iy) * W + ix0) * CI,
                static_cast<std::size_t>(KW) * CI, cells);
      } else {
        for (int kx = 0; kx < KW; ++kx) {
          const int ix = ix0 + kx * p.dilationW;
          float* cell = cells + static_cast<std::size_t>(kx) * CI;
          if (ix < 0 || ix >= W)
            std::fill(cell, cell + CI, 0.f);
          else
            copyRun(src + (static_cast<std::size_t>(iy) * W + ix) * CI, CI, cell);
        }
      }
    }
  }
}

// 1x1 convolutions are one matrix product on the input as it is; others go through im2col
// in chunks of output pixels.
void eval(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  Tensor& out = ctx.output(0);
  const OpParams& p = ctx.node.params;
  const int B = in.shape[0], H = in.shape[1], W = in.shape[2], CI = in.shape[3];
  const int CO = filter.shape[0], KH = filter.shape[1], KW = filter.shape[2];
  const int OH = out.shape[1], OW = out.shape[2];
  const int K = KH * KW * CI;
  GemmArgs g{};
  g.n = CO;
  g.k = K;
  g.packedB = ctx.node.packed.data();
  g.bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  g.ldc = static_cast<std::size_t>(CO);
  activationRange(p.activation, g.lo, g.hi);
  // A residual ADD fused at load (see the interpreter): its other operand, shaped as out, or
  // with fewer channels when a PAD of zero channels after them was fused too.
  const float* addend = nullptr;
  std::size_t addCh = static_cast<std::size_t>(CO);
  if (ctx.node.fusedAddend >= 0) {
    const Tensor& t = ctx.graph.tensors[ctx.node.fusedAddend];
    addend = t.data;
    addCh = static_cast<std::size_t>(t.shape[3]);
    if (t.shape[3] != CO) {
      g.addendStride = addCh;
      g.addendCols = t.shape[3];
    }
  }
  for (int b = 0; b < B; ++b) {
    const float* src = in.data + static_cast<std::size_t>(b) * H * W * CI;
    float* dst = out.data + static_cast<std::size_t>(b) * OH * OW * CO;
    const float* add = addend ? addend + static_cast<std::size_t>(b) * OH * OW * addCh : nullptr;
    if (ctx.node.plan.size() > 2 && !addend) {
      evalDirect(ctx, b, src, dst);
      if (ctx.node.fusedPrelu >= 0) applyFusedPrelu(ctx, dst, static_cast<std::size_t>(OH) * OW);
      continue;
    }
    // A fused PRELU goes chunk by chunk, on rows still in cache: 1x1 too.
    if (ctx.node.oneByOne && ctx.node.fusedPrelu < 0) {
      g.m = H * W;
      g.a = src;
      g.lda = static_cast<std::size_t>(CI);
      g.c = dst;
      g.addend = add;
      gemm(g, ctx.pool);
      continue;
    }
    // Chunks of output pixels; each thread fills its own part of the scratch.
    const int pixels = OH * OW;
    const int chunks = (pixels + kChunkRows - 1) / kChunkRows;
    const int parts = std::min(chunks, ctx.pool ? ctx.pool->size() : 1);
    auto part = [&](int index) {
      float* col = ctx.scratch + static_cast<std::size_t>(index) * kChunkRows * K;
      for (int chunk = chunks * index / parts; chunk < chunks * (index + 1) / parts; ++chunk) {
        const int r0 = chunk * kChunkRows, rows = std::min(kChunkRows, pixels - r0);
        GemmArgs gc = g;
        gc.m = rows;
        if (ctx.node.oneByOne) {
          gc.a = src + static_cast<std::size_t>(r0) * CI;
          gc.lda = static_cast<std::size_t>(CI);
        } else {
          im2col(ctx, src, r0, rows, col);
          gc.a = col;
          gc.lda = static_cast<std::size_t>(K);
        }
        gc.c = dst + static_cast<std::size_t>(r0) * CO;
        gc.addend = add ? add + static_cast<std::size_t>(r0) * addCh : nullptr;
        gemm(gc);
        if (ctx.node.fusedPrelu >= 0) applyFusedPrelu(ctx, gc.c, static_cast<std::size_t>(rows));
      }
    };
    if (parts <= 1)
      part(0);
    else
      ctx.pool->run(parts, part);
  }
}

}  // namespace

extern const Registration kCONV_2DRegistration = {static_cast<int>(fb::BuiltinOperator::CONV_2D),
                                                  "CONV_2D", prepare, evalReference, eval};

}  // namespace tflite::detail
