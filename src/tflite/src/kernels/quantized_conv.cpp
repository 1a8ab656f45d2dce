// int8 CONV_2D, DEPTHWISE_CONV_2D and FULLY_CONNECTED: products of (input - its zero point)
// and (weight - its zero point) summed in int32 with the int32 bias, then per output channel
// (or for all) multiplied by input scale * weight scale / output scale in float, clamped to
// the fused activation's range and rounded (requantize()), the output's zero point added.
#include <algorithm>
#include <cmath>

#include "quant.h"
#include "quantized_gemm.h"
#include "thread_pool.h"
#include "window_rows.h"

namespace tflite::detail {
namespace {

// node.plan: padTop, padLeft, input zero point, output zero point, weight zero point,
// activation low and high; node.packed: the scale of every output channel.
enum PlanSlot { kPadTop, kPadLeft, kInZero, kOutZero, kWeightZero, kLo, kHi, kPlanSize };

Int8Requantize requantOf(const KernelContext& ctx) {
  const std::vector<int>& plan = ctx.node.plan;
  return {ctx.node.packed.data(), plan[kOutZero], plan[kLo], plan[kHi]};
}

// The quantisation part of the plan; `channels` output channels, weights quantised along
// `dim` per channel or per tensor.
void planQuantization(KernelContext& ctx, const Tensor& weights, int channels) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  requireInt8(ctx, in, "input");
  requireInt8(ctx, weights, "filter");
  if (!weights.constant) kernelFail(ctx, "filter '" + weights.name + "' must be constant");
  const QuantParams qi = quantOf(ctx, in, "input"), qo = quantOf(ctx, out, "output");
  const QuantParams qw = quantOf(ctx, weights, "filter");
  const std::size_t scales = weights.scale.size();
  if (scales != 1 && scales != static_cast<std::size_t>(channels))
    kernelFail(ctx, "filter has " + std::to_string(scales) + " scales for " +
                        std::to_string(channels) + " channels");
  if (ctx.hasInput(2)) {
    const Tensor& bias = ctx.input(2);
    if (!bias.constant || bias.type != ElementType::Int32 ||
        bias.count() != static_cast<std::size_t>(channels))
      kernelFail(ctx, "bias '" + bias.name + "' must be a constant int32 tensor of " +
                          std::to_string(channels) + " values");
  }
  std::vector<int>& plan = ctx.node.plan;
  plan.resize(kPlanSize);
  plan[kInZero] = qi.zeroPoint;
  plan[kOutZero] = qo.zeroPoint;
  plan[kWeightZero] = qw.zeroPoint;
  int8ActivationRange(ctx.node.params.activation, qo, plan[kLo], plan[kHi]);
  for (std::size_t c = 0; c < scales; ++c)
    if (!(weights.scale[c] > 0.f) || !std::isfinite(weights.scale[c]))
      kernelFail(ctx, "filter scale must be positive");
  // In float, in this order, as the reference's optimised kernels compute it.
  ctx.node.packed.resize(static_cast<std::size_t>(channels));
  for (std::size_t c = 0; c < ctx.node.packed.size(); ++c)
    ctx.node.packed[c] = qi.scale * weights.scale[scales == 1 ? 0 : c] / qo.scale;
}

// fn(pixel, ky, kx): the input pixel index (of an H x W image) and filter tap of every tap of
// output pixel (oy, ox) inside the input; the leading padding in plan[kPadTop], plan[kPadLeft].
template <typename Fn>
void forEachWindowTap(const OpParams& p, const std::vector<int>& plan, int H, int W, int KH,
                      int KW, int oy, int ox, Fn fn) {
  for (int ky = 0; ky < KH; ++ky) {
    const int iy = oy * p.strideH - plan[kPadTop] + ky * p.dilationH;
    if (iy < 0 || iy >= H) continue;
    for (int kx = 0; kx < KW; ++kx) {
      const int ix = ox * p.strideW - plan[kPadLeft] + kx * p.dilationW;
      if (ix < 0 || ix >= W) continue;
      fn(static_cast<std::size_t>(iy) * W + ix, ky, kx);
    }
  }
}

const std::int32_t* biasOf(KernelContext& ctx) {
  return ctx.hasInput(2) ? ctx.input(2).i32.data() : nullptr;
}

// Output shape, padding and quantisation of a filter window over the input (filter
// [., KH, KW, .]) giving `channels` output channels.
void planWindows(KernelContext& ctx, int channels) {
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  const OpParams& p = ctx.node.params;
  const AxisPlan h = planAxis(ctx, in.shape[1], filter.shape[1], p.strideH, p.dilationH, p.padding);
  const AxisPlan w = planAxis(ctx, in.shape[2], filter.shape[2], p.strideW, p.dilationW, p.padding);
  setOutputShape(ctx, 0, {in.shape[0], h.out, w.out, channels});
  planQuantization(ctx, filter, channels);
  ctx.node.plan[kPadTop] = h.padBefore;
  ctx.node.plan[kPadLeft] = w.padBefore;
}

// Output pixels (or rows) per matrix product of the fast path: its int16 rows stay in L2.
constexpr int kChunk = 96;

// Weights [n][k] less their zero point, int16 in panels of the padded depth; scratch for a chunk.
void packProduct(KernelContext& ctx, const Tensor& weights, int n, int k) {
  const int kp = paddedDepth(k);
  const std::int8_t* w = int8Data(weights);
  const std::int32_t fz = ctx.node.plan[kWeightZero];
  std::vector<std::int16_t> rows(static_cast<std::size_t>(n) * kp, 0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < k; ++i)
      rows[static_cast<std::size_t>(j) * kp + i] =
          static_cast<std::int16_t>(w[static_cast<std::size_t>(j) * k + i] - fz);
  ctx.node.packed16.resize(static_cast<std::size_t>(int8Panels(n)) * kp * kInt8Panel);
  packInt8Panels(rows.data(), n, kp, ctx.node.packed16.data());
  const std::size_t threads = ctx.pool ? static_cast<std::size_t>(ctx.pool->size()) : 1;
  ctx.node.scratchFloats = (static_cast<std::size_t>(kChunk) * kp * 2 + 3) / 4 * threads;
}

// `count` rows of k int8 values less a zero point into rows of kp int16 (zeros after k).
void widenRows(const std::int8_t* x, int count, int k, int kp, std::int32_t zeroPoint,
               std::int16_t* a) {
  if (k == kp) return widenInt8(x, static_cast<std::size_t>(count) * k, zeroPoint, a);
  for (int r = 0; r < count; ++r) {
    std::int16_t* row = a + static_cast<std::size_t>(r) * kp;
    widenInt8(x + static_cast<std::size_t>(r) * k, static_cast<std::size_t>(k), zeroPoint, row);
    std::fill(row + k, row + kp, std::int16_t{0});
  }
}

// `rows` output rows of n values: the product's left side (k int16 a row, the input's zero
// point taken off, zeros up to the padded depth) is widened from `dense`, where the rows are
// already one after the other as int8 (1x1 convolutions, FULLY_CONNECTED), or else written by
// fill(r0, count, a) a chunk at a time; its product with the packed weights is requantized
// into out.
template <typename Fill>
void productRows(KernelContext& ctx, int rows, int n, int k, Fill fill, std::int8_t* out,
                 const std::int8_t* dense = nullptr) {
  const int kp = paddedDepth(k);
  const Int8Requantize q = requantOf(ctx);
  const std::int32_t* bias = biasOf(ctx);
  // Chunks split between the threads, each filling its own part of the scratch.
  const int chunks = (rows + kChunk - 1) / kChunk;
  const int parts = std::min(chunks, ctx.pool ? ctx.pool->size() : 1);
  const std::size_t partFloats = (static_cast<std::size_t>(kChunk) * kp * 2 + 3) / 4;
  auto part = [&](int index) {
    auto* a = reinterpret_cast<std::int16_t*>(ctx.scratch + static_cast<std::size_t>(index) * partFloats);
    for (int chunk = chunks * index / parts; chunk < chunks * (index + 1) / parts; ++chunk) {
      const int r0 = chunk * kChunk, count = std::min(kChunk, rows - r0);
      if (dense)
        widenRows(dense + static_cast<std::size_t>(r0) * k, count, k, kp, ctx.node.plan[kInZero], a);
      else
        fill(r0, count, a);
      int8Gemm({count, n, kp, a, ctx.node.packed16.data(), bias, q,
                out + static_cast<std::size_t>(r0) * n});
    }
  };
  if (parts <= 1)
    part(0);
  else
    ctx.pool->run(parts, part);
}

void prepareHybridConv(KernelContext& ctx);

// CONV_2D (filter [CO][KH][KW][CI]) or DEPTHWISE_CONV_2D (filter [1][KH][KW][CI*M]).
template <bool Depthwise>
void prepareWindows(KernelContext& ctx) {
  requireInputs(ctx, 2, 3);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  requireRank(ctx, in, 4, "input");
  requireRank(ctx, filter, 4, "filter");
  const int cin = in.shape[3];
  const int cout = Depthwise ? filter.shape[3] : filter.shape[0];
  const bool fits = Depthwise ? filter.shape[0] == 1 && cout % cin == 0 : filter.shape[3] == cin;
  if (!fits)
    kernelFail(ctx, "filter " + shapeString(filter.shape) + " does not match input " +
                        shapeString(in.shape));
  if (!Depthwise && in.type == ElementType::Float32) return prepareHybridConv(ctx);
  planWindows(ctx, cout);
  const int kh = filter.shape[1], kw = filter.shape[2];
  if (!Depthwise) {
    packProduct(ctx, filter, cout, kh * kw * cin);
  } else if (cout == cin) {
    const std::int8_t* w = int8Data(filter);
    ctx.node.packed32.resize(filter.count());
    for (std::size_t i = 0; i < filter.count(); ++i)
      ctx.node.packed32[i] = w[i] - ctx.node.plan[kWeightZero];
    if (int8DepthwiseHasPairs()) {
      const int blocks = cout / kDepthwiseBlock, taps = kh * kw;
      ctx.node.packed16.resize(static_cast<std::size_t>(blocks) * depthwisePairs(taps) * 32);
      packDepthwisePairs(ctx.node.packed32.data(), taps, cout, ctx.node.packed16.data());
      const std::int32_t* bias = biasOf(ctx);
      // The pairs' bias after the weights, their scales after the scales.
      for (int i = 0; i < blocks * kDepthwiseBlock; ++i) {
        const int c = i / kDepthwiseBlock * kDepthwiseBlock + depthwiseLane(i % kDepthwiseBlock);
        std::int32_t sum = 0;
        for (int t = 0; t < taps; ++t) sum += ctx.node.packed32[static_cast<std::size_t>(t) * cout + c];
        // Wrapping, as the vector sums do, whatever bias a file holds.
        ctx.node.packed32.push_back(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(bias ? bias[c] : 0) -
            static_cast<std::uint32_t>(ctx.node.plan[kInZero] * sum)));
        ctx.node.packed.push_back(ctx.node.packed[static_cast<std::size_t>(c)]);
      }
    }
    ctx.node.scratchFloats = (static_cast<std::size_t>(cout) + 3) / 4;  // the pad row
  }
}

// Float input and output, int8 weights (dynamic range): each input row is quantised on the
// fly (symmetric, or asymmetric with a zero point), as TensorFlow Lite's hybrid kernel does.
// node.plan: 1 for asymmetric rows.
void prepareHybrid(KernelContext& ctx) {
  const Tensor& weights = ctx.input(1);
  requireFloat(ctx, ctx.output(0), "output");
  const std::size_t n = static_cast<std::size_t>(weights.shape[0]);
  if (weights.scale.empty() || (weights.scale.size() != 1 && weights.scale.size() != n))
    kernelFail(ctx, "weights '" + weights.name + "' need one scale or one per output");
  for (std::int64_t z : weights.zeroPoint)
    if (z != 0) kernelFail(ctx, "hybrid weights must be symmetric (zero point 0)");
  if (ctx.hasInput(2) && requireConstFloat(ctx, ctx.input(2), "bias").size() != n)
    kernelFail(ctx, "bias does not match " + std::to_string(n) + " outputs");
  ctx.node.plan = {ctx.node.params.asymmetricInputs ? 1 : 0};
}

// Dynamic-range CONV_2D: float input, int8 filter, float bias and output. node.plan: padTop,
// padLeft.
void prepareHybridConv(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  const OpParams& p = ctx.node.params;
  const AxisPlan h = planAxis(ctx, in.shape[1], filter.shape[1], p.strideH, p.dilationH, p.padding);
  const AxisPlan w = planAxis(ctx, in.shape[2], filter.shape[2], p.strideW, p.dilationW, p.padding);
  setOutputShape(ctx, 0, {in.shape[0], h.out, w.out, filter.shape[0]});
  prepareHybrid(ctx);
  ctx.node.plan = {h.padBefore, w.padBefore};
}

void prepareFullyConnected(KernelContext& ctx) {
  requireInputs(ctx, 2, 3);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  const Tensor& weights = ctx.input(1);
  requireRank(ctx, weights, 2, "weights");
  const int n = weights.shape[0], k = weights.shape[1];
  if (in.count() % static_cast<std::size_t>(k) != 0)
    kernelFail(ctx, "input " + shapeString(in.shape) + " does not match weights " +
                        shapeString(weights.shape));
  const int rows = static_cast<int>(in.count() / static_cast<std::size_t>(k));
  Shape out = {rows, n};
  if (ctx.node.params.keepNumDims) {
    out = in.shape;
    out.back() = n;
  }
  setOutputShape(ctx, 0, out);
  if (in.type == ElementType::Float32) {
    prepareHybrid(ctx);
  } else {
    planQuantization(ctx, weights, n);
    packProduct(ctx, weights, n, k);
  }
}

// One row of real values as int8: its scale into `scale`, its zero point into `zero`, in
// TensorFlow Lite's arithmetic (symmetric: to +-127 over the largest magnitude; asymmetric:
// over [min(0, lo), max(0, hi)] with the zero point nearer in error).
void quantizeRow(const float* x, std::size_t k, bool asymmetric, std::int8_t* q, float& scale,
                 std::int32_t& zero) {
  const auto [lo, hi] = std::minmax_element(x, x + k);
  zero = 0;
  if (!asymmetric) {
    const float range = std::max(std::fabs(*lo), std::fabs(*hi));
    if (range == 0.f) {
      std::fill(q, q + k, 0);
      scale = 1.f;
      return;
    }
    scale = range / 127.f;
    const float inverse = 127.f / range;
    for (std::size_t i = 0; i < k; ++i)
      q[i] = static_cast<std::int8_t>(
          std::clamp(static_cast<std::int32_t>(std::round(x[i] * inverse)), -127, 127));
    return;
  }
  const double rmin = std::fmin(0.0, *lo), rmax = std::fmax(0.0, *hi);
  if (rmin == rmax) {
    std::fill(q, q + k, 0);
    scale = 1.f;
    return;
  }
  const double s = (rmax - rmin) / 255.0;
  const double fromMin = -128.0 - rmin / s, fromMax = 127.0 - rmax / s;
  const double zeroDouble =
      128.0 + std::fabs(rmin / s) < 127.0 + std::fabs(rmax / s) ? fromMin : fromMax;
  zero = zeroDouble <= -128.0 ? -128
                              : (zeroDouble >= 127.0 ? 127 : static_cast<std::int32_t>(std::round(zeroDouble)));
  scale = static_cast<float>(s);
  const float inverse = static_cast<float>(1.0 / scale);
  for (std::size_t i = 0; i < k; ++i)
    q[i] = static_cast<std::int8_t>(std::clamp(
        static_cast<std::int32_t>(std::round(static_cast<float>(zero) + x[i] * inverse)), -128, 127));
}

void evalHybrid(KernelContext& ctx) {
  const Tensor& weights = ctx.input(1);
  const float* bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  const float* x = ctx.input(0).data;
  const std::int8_t* w = int8Data(weights);
  float* o = ctx.output(0).data;
  const int n = weights.shape[0], k = weights.shape[1];
  const std::size_t rows = ctx.input(0).count() / static_cast<std::size_t>(k);
  const bool perChannel = weights.scale.size() > 1;
  std::vector<std::int8_t> q(static_cast<std::size_t>(k));
  for (std::size_t r = 0; r < rows; ++r) {
    float rowScale;
    std::int32_t zero;
    quantizeRow(x + r * k, static_cast<std::size_t>(k), ctx.node.plan[0] != 0, q.data(), rowScale,
                zero);
    const float factor = rowScale * weights.scale[0];
    for (int j = 0; j < n; ++j) {
      std::int32_t acc = 0;
      const std::int8_t* pw = w + static_cast<std::size_t>(j) * k;
      for (int i = 0; i < k; ++i) acc += (q[i] - zero) * pw[i];
      const float scaled = perChannel ? static_cast<float>(acc) * rowScale * weights.scale[j]
                                      : static_cast<float>(acc) * factor;
      o[r * n + j] = activate((bias ? bias[j] : 0.f) + scaled, ctx.node.params.activation);
    }
  }
}

// Each batch item's image quantised as one row (asymmetric with per-channel filter scales,
// symmetric with one, as TensorFlow Lite's hybrid convolutions do), the window sums of
// (value - its zero point) * weight scaled back to real values; taps outside the input add 0.
void evalHybridConv(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  Tensor& out = ctx.output(0);
  const float* bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  const OpParams& p = ctx.node.params;
  const int H = in.shape[1], W = in.shape[2], CI = in.shape[3];
  const int CO = filter.shape[0], KH = filter.shape[1], KW = filter.shape[2];
  const int OH = out.shape[1], OW = out.shape[2];
  const bool perChannel = filter.scale.size() > 1;
  const std::int8_t* f = int8Data(filter);
  const std::size_t image = static_cast<std::size_t>(H) * W * CI;
  std::vector<std::int8_t> q(image);
  for (int b = 0; b < in.shape[0]; ++b) {
    float scale;
    std::int32_t zero;
    quantizeRow(in.data + b * image, image, perChannel, q.data(), scale, zero);
    float* o = out.data + static_cast<std::size_t>(b) * OH * OW * CO;
    for (int oy = 0; oy < OH; ++oy)
      for (int ox = 0; ox < OW; ++ox)
        for (int co = 0; co < CO; ++co) {
          std::int32_t acc = 0;
          forEachWindowTap(p, ctx.node.plan, H, W, KH, KW, oy, ox, [&](std::size_t pixel, int ky, int kx) {
            const std::int8_t* px = q.data() + pixel * CI;
            const std::int8_t* pw = f + ((static_cast<std::size_t>(co) * KH + ky) * KW + kx) * CI;
            for (int ci = 0; ci < CI; ++ci) acc += (px[ci] - zero) * pw[ci];
          });
          const float real = static_cast<float>(acc) * scale * filter.scale[perChannel ? co : 0];
          o[(static_cast<std::size_t>(oy) * OW + ox) * CO + co] =
              activate((bias ? bias[co] : 0.f) + real, p.activation);
        }
  }
}

// CONV_2D and DEPTHWISE_CONV_2D (Depthwise): every output value sums its filter window's
// taps inside the input; a convolution's tap is a dot product over the input channels, a
// depthwise one the product of its channel (output channel / multiplier) with the weight.
template <bool Depthwise>
void evalWindows(KernelContext& ctx) {
  if (!Depthwise && ctx.input(0).type == ElementType::Float32) return evalHybridConv(ctx);
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  Tensor& out = ctx.output(0);
  const std::vector<int>& plan = ctx.node.plan;
  const Int8Requantize q = requantOf(ctx);
  const std::int32_t* bias = biasOf(ctx);
  const std::int8_t* x = int8Data(in);
  const std::int8_t* f = int8Data(filter);
  std::int8_t* o = int8Out(out);
  const OpParams& p = ctx.node.params;
  const int B = in.shape[0], H = in.shape[1], W = in.shape[2], CI = in.shape[3];
  const int KH = filter.shape[1], KW = filter.shape[2];
  const int CO = out.shape[3], OH = out.shape[1], OW = out.shape[2], M = CO / CI;
  const std::int32_t xz = plan[kInZero], fz = plan[kWeightZero];
  for (int b = 0; b < B; ++b)
    for (int oy = 0; oy < OH; ++oy)
      for (int ox = 0; ox < OW; ++ox)
        for (int co = 0; co < CO; ++co) {
          std::int32_t acc = 0;
          forEachWindowTap(p, plan, H, W, KH, KW, oy, ox, [&](std::size_t pixel, int ky, int kx) {
            const std::int8_t* px = x + (static_cast<std::size_t>(b) * H * W + pixel) * CI;
            if (Depthwise) {
              acc += (px[co / M] - xz) * (f[(static_cast<std::size_t>(ky) * KW + kx) * CO + co] - fz);
            } else {
              const std::int8_t* pw = f + ((static_cast<std::size_t>(co) * KH + ky) * KW + kx) * CI;
              for (int ci = 0; ci < CI; ++ci) acc += (px[ci] - xz) * (pw[ci] - fz);
            }
          });
          if (bias) acc += bias[co];
          o[((static_cast<std::size_t>(b) * OH + oy) * OW + ox) * CO + co] =
              requantize(q, acc, static_cast<std::size_t>(co));
        }
}

void evalFullyConnected(KernelContext& ctx) {
  if (ctx.input(0).type == ElementType::Float32) return evalHybrid(ctx);
  const Tensor& weights = ctx.input(1);
  const std::vector<int>& plan = ctx.node.plan;
  const Int8Requantize q = requantOf(ctx);
  const std::int32_t* bias = biasOf(ctx);
  const std::int8_t* x = int8Data(ctx.input(0));
  const std::int8_t* w = int8Data(weights);
  std::int8_t* o = int8Out(ctx.output(0));
  const int n = weights.shape[0], k = weights.shape[1];
  const std::size_t rows = ctx.input(0).count() / static_cast<std::size_t>(k);
  const std::int32_t xz = plan[kInZero], wz = plan[kWeightZero];
  for (std::size_t r = 0; r < rows; ++r)
    for (int j = 0; j < n; ++j) {
      std::int32_t acc = 0;
      const std::int8_t* px = x + r * k;
      const std::int8_t* pw = w + static_cast<std::size_t>(j) * k;
      for (int i = 0; i < k; ++i) acc += (px[i] - xz) * (pw[i] - wz);
      if (bias) acc += bias[j];
      o[r * n + j] = requantize(q, acc, static_cast<std::size_t>(j));
    }
}

// Fast CONV_2D: each output pixel's window (im2col) as a row of the product.
void evalConvFast(KernelContext& ctx) {
  if (ctx.input(0).type == ElementType::Float32) return evalHybridConv(ctx);
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  Tensor& out = ctx.output(0);
  const std::vector<int>& plan = ctx.node.plan;
  const OpParams& p = ctx.node.params;
  const int H = in.shape[1], W = in.shape[2], CI = in.shape[3];
  const int CO = filter.shape[0], KH = filter.shape[1], KW = filter.shape[2];
  const int OH = out.shape[1], OW = out.shape[2];
  const std::int32_t xz = plan[kInZero];
  for (int b = 0; b < in.shape[0]; ++b) {
    const std::int8_t* x = int8Data(in) + static_cast<std::size_t>(b) * H * W * CI;
    const Int8WindowRows rows{x, H, W, CI, KH, KW, OW, p.strideH, p.strideW, p.dilationH,
                              p.dilationW, plan[kPadTop], plan[kPadLeft], paddedDepth(KH * KW * CI), xz};
    auto fill = [&rows](int r0, int count, std::int16_t* a) { fillWindowRowsFast(rows, r0, count, a); };
    const bool pointwise = KH == 1 && KW == 1 && p.strideH == 1 && p.strideW == 1 &&
                           plan[kPadTop] == 0 && plan[kPadLeft] == 0 && OH == H && OW == W;
    productRows(ctx, OH * OW, CO, KH * KW * CI, fill,
                int8Out(out) + static_cast<std::size_t>(b) * OH * OW * CO, pointwise ? x : nullptr);
  }
}

// Fast DEPTHWISE_CONV_2D (multiplier 1): taps outside the input read a row of the zero point.
void evalDepthwiseFast(KernelContext& ctx) {
  if (ctx.node.packed32.empty()) return evalWindows<true>(ctx);
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  Tensor& out = ctx.output(0);
  const std::vector<int>& plan = ctx.node.plan;
  const OpParams& p = ctx.node.params;
  const int H = in.shape[1], W = in.shape[2], C = in.shape[3];
  const int OH = out.shape[1], OW = out.shape[2];
  auto* padRow = reinterpret_cast<std::int8_t*>(ctx.scratch);
  std::fill(padRow, padRow + C, static_cast<std::int8_t>(plan[kInZero]));
  for (int b = 0; b < in.shape[0]; ++b) {
    const Int8DepthwiseArgs d{int8Data(in) + static_cast<std::size_t>(b) * H * W * C,
                              ctx.node.packed32.data(), ctx.node.packed16.data(),
                              ctx.node.packed32.data() + static_cast<std::size_t>(filter.shape[1]) * filter.shape[2] * C,
                              ctx.node.packed.data() + C,
                              biasOf(ctx),
                              requantOf(ctx), int8Out(out) + static_cast<std::size_t>(b) * OH * OW * C,
                              H, W, C, filter.shape[1], filter.shape[2], OH, OW, p.strideH,
                              p.strideW, p.dilationH, p.dilationW, plan[kPadTop], plan[kPadLeft],
                              plan[kInZero], 0, OH, padRow};
    // Output rows split between the threads.
    parallelRanges(ctx.pool, OH, 1, [&](int r0, int r1) {
      Int8DepthwiseArgs part = d;
      part.rowBegin = r0;
      part.rowEnd = r1;
      part.out = d.out + static_cast<std::size_t>(r0) * OW * C;
      int8Depthwise(part);
    });
  }
}

void evalFullyConnectedFast(KernelContext& ctx) {
  if (ctx.input(0).type == ElementType::Float32) return evalHybrid(ctx);
  const int n = ctx.input(1).shape[0], k = ctx.input(1).shape[1];
  productRows(ctx, static_cast<int>(ctx.input(0).count() / static_cast<std::size_t>(k)), n, k,
              [](int, int, std::int16_t*) {}, int8Out(ctx.output(0)), int8Data(ctx.input(0)));
}

}  // namespace

extern const Registration kQuantizedCONV_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::CONV_2D), "CONV_2D int8", prepareWindows<false>, evalWindows<false>, evalConvFast};
extern const Registration kQuantizedDEPTHWISE_CONV_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::DEPTHWISE_CONV_2D), "DEPTHWISE_CONV_2D int8",
    prepareWindows<true>, evalWindows<true>, evalDepthwiseFast};
extern const Registration kQuantizedFULLY_CONNECTEDRegistration = {
    static_cast<int>(fb::BuiltinOperator::FULLY_CONNECTED), "FULLY_CONNECTED int8",
    prepareFullyConnected, evalFullyConnected, evalFullyConnectedFast};

}  // namespace tflite::detail
