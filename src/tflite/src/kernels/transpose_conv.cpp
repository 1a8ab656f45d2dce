// TRANSPOSE_CONV: inputs output_shape (constant), weights [CO][KH][KW][CI], input, bias
// (optional). Each input pixel scatters its product with the filter into the output window at
// (y*stride - padTop, x*stride - padLeft); the padding is that of the forward convolution from
// the output's size to the input's. Fast version: one matrix product of the input pixels with
// all KH*KW*CO filter columns (weights packed at load), chunk by chunk, then the scatter.
#include <algorithm>

#include "gemm.h"
#include "kernel.h"

namespace tflite::detail {
namespace {

// Input pixels per matrix product in `eval`; it bounds the scratch space, which `prepare` sizes
// from it.
constexpr int kChunkPixels = 64;

// Validates the shapes, plans the padding and lays out the weights for `eval`. The filter must be
// constant because its packed copy is made here, once.
void prepare(KernelContext& ctx) {
  requireInputs(ctx, 3, 4);
  requireOutputs(ctx, 1);
  const auto& outShape = requireConstInt(ctx, ctx.input(0), "output shape");
  const Tensor& filter = ctx.input(1);
  const Tensor& in = ctx.input(2);
  requireConstFloat(ctx, filter, "filter");
  requireRank(ctx, filter, 4, "filter");
  requireFloat(ctx, in, "input");
  requireRank(ctx, in, 4, "input");
  if (outShape.size() != 4) kernelFail(ctx, "output shape needs 4 values");
  const int co = filter.shape[0], kh = filter.shape[1], kw = filter.shape[2], ci = filter.shape[3];
  if (ci != in.shape[3] || outShape[0] != in.shape[0] || outShape[3] != co)
    kernelFail(ctx, "filter " + shapeString(filter.shape) + ", input " + shapeString(in.shape) +
                        " and output shape disagree");
  if (ctx.hasInput(3) && (requireConstFloat(ctx, ctx.input(3), "bias").size() !=
                          static_cast<std::size_t>(co)))
    kernelFail(ctx, "bias does not match " + std::to_string(co) + " output channels");
  const OpParams& p = ctx.node.params;
  for (int v : outShape)
    if (v <= 0) kernelFail(ctx, "invalid output shape");
  // The sizes are planned backwards, with the output as the convolution's input. Several output
  // sizes can lead to the same input size (with SAME padding and stride 2, both 7 and 8 give 4),
  // so the requested shape is checked rather than derived.
  const AxisPlan h = planAxis(ctx, outShape[1], kh, p.strideH, 1, p.padding);
  const AxisPlan w = planAxis(ctx, outShape[2], kw, p.strideW, 1, p.padding);
  if (h.out != in.shape[1] || w.out != in.shape[2])
    kernelFail(ctx, "input " + shapeString(in.shape) + " does not match output shape " +
                        shapeString(Shape(outShape.begin(), outShape.end())));
  setOutputShape(ctx, 0, Shape(outShape.begin(), outShape.end()));
  ctx.node.plan = {h.padBefore, w.padBefore};
  // Columns (ky, kx, co) of the product, each a row of ci weights.
  const int n = kh * kw * co;
  // Reorders the filter from channel-first to position-first, so that each product row comes out
  // as KH x KW x CO, the layout `scatter` reads. With co = 2, position 3 of channel 1 becomes row
  // 3 * 2 + 1 = 7.
  std::vector<float> columns(static_cast<std::size_t>(n) * ci);
  for (int o = 0; o < co; ++o)
    for (int t = 0; t < kh * kw; ++t)
      std::copy_n(filter.f32.data() + (static_cast<std::size_t>(o) * kh * kw + t) * ci, ci,
                  columns.data() + (static_cast<std::size_t>(t) * co + o) * ci);
  packWeights(columns.data(), n, ci, ctx.node.packed);
  // Room for one full chunk of products, n floats per input pixel.
  ctx.node.scratchFloats = static_cast<std::size_t>(kChunkPixels) * n;
}

struct Dims {
  int N, H, W, CI, OH, OW, CO, KH, KW, sh, sw, padTop, padLeft;
};

// Gathers the sizes both versions use. It reads the padding from the plan, so `prepare` must have
// run.
Dims dims(const KernelContext& ctx) {
  const Tensor& in = ctx.graph.tensors[ctx.node.inputs[2]];
  const Tensor& f = ctx.graph.tensors[ctx.node.inputs[1]];
  const Tensor& out = ctx.graph.tensors[ctx.node.outputs[0]];
  const OpParams& p = ctx.node.params;
  // The values are matched to the fields by position and are all ints, so a swapped pair would
  // still compile.
  return {in.shape[0],  in.shape[1], in.shape[2], in.shape[3], out.shape[1],     out.shape[2],
          out.shape[3], f.shape[1],  f.shape[2],  p.strideH,   p.strideW,        ctx.node.plan[0],
          ctx.node.plan[1]};
}

// Output starts as the bias; after the scatter, the activation.
void fillBias(const KernelContext& ctx, const Dims& d, float* out) {
  // Without a bias the output is set to zero; it must be written either way, because `scatter`
  // only adds to what is there.
  const float* bias = ctx.hasInput(3) ? ctx.graph.tensors[ctx.node.inputs[3]].data : nullptr;
  const std::size_t pixels = static_cast<std::size_t>(d.N) * d.OH * d.OW;
  for (std::size_t i = 0; i < pixels; ++i)
    for (int c = 0; c < d.CO; ++c) out[i * d.CO + c] = bias ? bias[c] : 0.f;
}

// Runs after all scattering, since neighbouring windows can overlap and an output value is
// complete only once every contribution is in.
void finish(const KernelContext& ctx, const Dims& d, float* out) {
  const std::size_t n = static_cast<std::size_t>(d.N) * d.OH * d.OW * d.CO;
  for (std::size_t i = 0; i < n; ++i) out[i] = activate(out[i], ctx.node.params.activation);
}

// Adds `values` (KH x KW x CO, of input pixel (y, x)) into the output window.
void scatter(const Dims& d, int y, int x, const float* values, float* out) {
  for (int ky = 0; ky < d.KH; ++ky) {
    // With stride 2 and padding 1, row 0 of the filter lands on output row -1 for y = 0 and is
    // dropped, and on row 1 for y = 1.
    const int oy = y * d.sh - d.padTop + ky;
    if (oy < 0 || oy >= d.OH) continue;
    for (int kx = 0; kx < d.KW; ++kx) {
      const int ox = x * d.sw - d.padLeft + kx;
      if (ox < 0 || ox >= d.OW) continue;
      // `__restrict` promises that the two ranges do not overlap; both callers pass products from
      // a buffer separate from the output.
      float* __restrict o = out + (static_cast<std::size_t>(oy) * d.OW + ox) * d.CO;
      const float* __restrict v = values + (static_cast<std::size_t>(ky) * d.KW + kx) * d.CO;
      for (int c = 0; c < d.CO; ++c) o[c] += v[c];
    }
  }
}

// Computes each pixel's products directly from the unpacked filter, then shares `fillBias`,
// `scatter` and `finish` with `eval`.
void evalReference(KernelContext& ctx) {
  const Dims d = dims(ctx);
  const float* in = ctx.input(2).data;
  const float* f = ctx.input(1).data;
  float* out = ctx.output(0).data;
  fillBias(ctx, d, out);
  std::vector<float> values(static_cast<std::size_t>(d.KH) * d.KW * d.CO);
  for (int b = 0; b < d.N; ++b)
    for (int y = 0; y < d.H; ++y)
      for (int x = 0; x < d.W; ++x) {
        const float* px = in + ((static_cast<std::size_t>(b) * d.H + y) * d.W + x) * d.CI;
        for (int ky = 0; ky < d.KH; ++ky)
          for (int kx = 0; kx < d.KW; ++kx)
            for (int c = 0; c < d.CO; ++c) {
              float s = 0.f;
              const float* w = f + ((static_cast<std::size_t>(c) * d.KH + ky) * d.KW + kx) * d.CI;
              for (int i = 0; i < d.CI; ++i) s += px[i] * w[i];
              values[(static_cast<std::size_t>(ky) * d.KW + kx) * d.CO + c] = s;
            }
        scatter(d, y, x, values.data(),
                out + static_cast<std::size_t>(b) * d.OH * d.OW * d.CO);
      }
  finish(ctx, d, out);
}

// Takes the same steps as the reference, but gets the products of up to 64 pixels from one matrix
// multiplication into scratch.
void eval(KernelContext& ctx) {
  const Dims d = dims(ctx);
  float* out = ctx.output(0).data;
  fillBias(ctx, d, out);
  const int n = d.KH * d.KW * d.CO;
  GemmArgs g{};
  g.n = n;
  g.k = d.CI;
  g.lda = static_cast<std::size_t>(d.CI);
  g.packedB = ctx.node.packed.data();
  g.c = ctx.scratch;
  g.ldc = static_cast<std::size_t>(n);
  // No activation at this point: the products are partial sums, and clamping them before they are
  // added up would change the result.
  activationRange(Activation::None, g.lo, g.hi);
  const int pixels = d.H * d.W;
  for (int b = 0; b < d.N; ++b) {
    const float* in = ctx.input(2).data + static_cast<std::size_t>(b) * pixels * d.CI;
    float* o = out + static_cast<std::size_t>(b) * d.OH * d.OW * d.CO;
    for (int p0 = 0; p0 < pixels; p0 += kChunkPixels) {
      // The last chunk may be shorter: 100 pixels run as 64 and then 36.
      g.m = std::min(kChunkPixels, pixels - p0);
      g.a = in + static_cast<std::size_t>(p0) * d.CI;
      gemm(g, ctx.pool);
      // Chunks ignore row ends, so the position is recovered from the flat index: with W = 10,
      // pixel 67 is row 6, column 7. Scattering stays in this one loop because windows of
      // different pixels can add to the same output value.
      for (int p = 0; p < g.m; ++p)
        scatter(d, (p0 + p) / d.W, (p0 + p) % d.W, ctx.scratch + static_cast<std::size_t>(p) * n, o);
    }
  }
  finish(ctx, d, out);
}

}  // namespace

extern const Registration kTRANSPOSE_CONVRegistration = {
    static_cast<int>(fb::BuiltinOperator::TRANSPOSE_CONV), "TRANSPOSE_CONV", prepare,
    evalReference, eval};

}  // namespace tflite::detail
