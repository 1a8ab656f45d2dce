// int8 AVERAGE_POOL_2D and MAX_POOL_2D (input and output share their quantisation, as the
// file format asks): the average rounds half away from zero over the cells inside the input.
#include <algorithm>

#include "quant.h"

namespace tflite::detail {
namespace {

// Checks the tensors and fixes everything `pool` and `poolFast` need, so neither of them validates
// again. Both read the result from `ctx.node.plan`: padding above, padding to the left, then the
// low and high output limits.
void prepare(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  requireInt8(ctx, in, "input");
  requireRank(ctx, in, 4, "input");
  const QuantParams qi = quantOf(ctx, in, "input"), qo = quantOf(ctx, ctx.output(0), "output");
  // Compared exactly, because the kernels average or compare raw int8 values and store them
  // without rescaling; with differing parameters the stored numbers would mean something else.
  if (qi.scale != qo.scale || qi.zeroPoint != qo.zeroPoint)
    kernelFail(ctx, "input and output quantisation differ");
  const OpParams& p = ctx.node.params;
  const AxisPlan h = planAxis(ctx, in.shape[1], p.filterH, p.strideH, 1, p.padding);
  const AxisPlan w = planAxis(ctx, in.shape[2], p.filterW, p.strideW, 1, p.padding);
  setOutputShape(ctx, 0, {in.shape[0], h.out, w.out, in.shape[3]});
  // The last two entries are placeholders that the next call fills with the activation limits, so
  // the vector needs its four elements first.
  ctx.node.plan = {h.padBefore, w.padBefore, 0, 0};
  int8ActivationRange(p.activation, qo, ctx.node.plan[2], ctx.node.plan[3]);
  ctx.node.scratchFloats = static_cast<std::size_t>(in.shape[3]);  // the fast one's sums
}

// The average of `count` values from their sum, rounded half away from zero.
inline std::int32_t roundedMean(std::int32_t sum, int count) {
  // Integer division truncates towards zero, so half the count is added away from zero first: sum
  // 7 over 2 gives 8 / 2 = 4, and sum -7 gives -8 / 2 = -4. `count` must not be zero.
  return sum > 0 ? (sum + count / 2) / count : (sum - count / 2) / count;
}

// What both versions read of the context.
struct Pool {
  // References into the node, so a `Pool` must not outlive its context.
  const OpParams& p;
  const std::vector<int>& plan;
  const std::int8_t* x;
  std::int8_t* o;
  int b, h, w, c, oh, ow;
  explicit Pool(KernelContext& ctx)
      : p(ctx.node.params), plan(ctx.node.plan), x(int8Data(ctx.input(0))),
        o(int8Out(ctx.output(0))), b(ctx.input(0).shape[0]), h(ctx.input(0).shape[1]),
        w(ctx.input(0).shape[2]), c(ctx.input(0).shape[3]), oh(ctx.output(0).shape[1]),
        ow(ctx.output(0).shape[2]) {}
};

template <bool Average>
void pool(KernelContext& ctx) {
  const Pool v(ctx);
  const OpParams& p = v.p;
  const std::vector<int>& plan = v.plan;
  const std::int8_t* x = v.x;
  std::int8_t* o = v.o;
  const int B = v.b, H = v.h, W = v.w, C = v.c, OH = v.oh, OW = v.ow;
  for (int b = 0; b < B; ++b)
    for (int oy = 0; oy < OH; ++oy)
      for (int ox = 0; ox < OW; ++ox)
        for (int c = 0; c < C; ++c) {
          // -128 is the lowest int8 value, so the first cell inside the input can replace it.
          std::int32_t acc = Average ? 0 : -128;
          int count = 0;
          for (int ky = 0; ky < p.filterH; ++ky) {
            // With padding 1 and stride 2, output row 0 starts at input row -1, which is skipped
            // and not counted.
            const int iy = oy * p.strideH - plan[0] + ky;
            if (iy < 0 || iy >= H) continue;
            for (int kx = 0; kx < p.filterW; ++kx) {
              const int ix = ox * p.strideW - plan[1] + kx;
              if (ix < 0 || ix >= W) continue;
              const std::int32_t v = x[((static_cast<std::size_t>(b) * H + iy) * W + ix) * C + c];
              acc = Average ? acc + v : std::max(acc, v);
              ++count;
            }
          }
          // `count` holds just the cells that were read, so padding does not pull the average
          // towards zero.
          if (Average && count > 0) acc = roundedMean(acc, count);
          o[((static_cast<std::size_t>(b) * OH + oy) * OW + ox) * C + c] =
              clampToInt8(acc, plan[2], plan[3]);
        }
}

// The same per output pixel over its window's rows and columns inside the input, all
// channels at once (a loop the compiler vectorises).
template <bool Average>
void poolFast(KernelContext& ctx) {
  const Pool v(ctx);
  // One running value per channel, in the scratch space that `prepare` sized by the channel count.
  auto* acc = reinterpret_cast<std::int32_t*>(ctx.scratch);
  for (int b = 0; b < v.b; ++b)
    for (int oy = 0; oy < v.oh; ++oy) {
      const int y = oy * v.p.strideH - v.plan[0];
      // Clipping the window once replaces the per-cell tests of `pool`: start -1, filter 3 and
      // height 5 give rows 0 to 1.
      const int y0 = std::max(y, 0), y1 = std::min(y + v.p.filterH, v.h);
      for (int ox = 0; ox < v.ow; ++ox) {
        const int xs = ox * v.p.strideW - v.plan[1];
        const int x0 = std::max(xs, 0), x1 = std::min(xs + v.p.filterW, v.w);
        std::fill(acc, acc + v.c, Average ? 0 : -128);
        for (int iy = y0; iy < y1; ++iy)
          for (int ix = x0; ix < x1; ++ix) {
            const std::int8_t* px = v.x + ((static_cast<std::size_t>(b) * v.h + iy) * v.w + ix) * v.c;
            for (int c = 0; c < v.c; ++c)
              acc[c] = Average ? acc[c] + px[c] : std::max(acc[c], static_cast<std::int32_t>(px[c]));
          }
        // Each extent is held at zero or more, otherwise two negative ones would multiply to a
        // positive count.
        const int count = std::max(y1 - y0, 0) * std::max(x1 - x0, 0);
        std::int8_t* po = v.o + ((static_cast<std::size_t>(b) * v.oh + oy) * v.ow + ox) * v.c;
        for (int c = 0; c < v.c; ++c)
          po[c] = clampToInt8(Average && count > 0 ? roundedMean(acc[c], count) : acc[c], v.plan[2], v.plan[3]);
      }
    }
}

}  // namespace

// The template flag picks averaging or maximum; planning is the same for both operators.
extern const Registration kQuantizedAVERAGE_POOL_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::AVERAGE_POOL_2D), "AVERAGE_POOL_2D int8", prepare,
    pool<true>, poolFast<true>};
extern const Registration kQuantizedMAX_POOL_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::MAX_POOL_2D), "MAX_POOL_2D int8", prepare, pool<false>,
    poolFast<false>};

}  // namespace tflite::detail
