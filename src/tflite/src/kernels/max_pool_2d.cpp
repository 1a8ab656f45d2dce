#include <algorithm>
#include <cmath>

#include "pool.h"

namespace tflite::detail {
namespace {

void evalReference(KernelContext& ctx) {
  const PoolPlan pl = poolPlan(ctx);
  const OpParams& p = ctx.node.params;
  const float* in = ctx.input(0).data;
  float* out = ctx.output(0).data;
  for (int b = 0; b < pl.batch; ++b)
    for (int oy = 0; oy < pl.outH; ++oy)
      for (int ox = 0; ox < pl.outW; ++ox)
        for (int c = 0; c < pl.channels; ++c) {
          float best = -INFINITY;
          for (int fy = 0; fy < p.filterH; ++fy)
            for (int fx = 0; fx < p.filterW; ++fx) {
              const int iy = oy * p.strideH - pl.padTop + fy, ix = ox * p.strideW - pl.padLeft + fx;
              if (iy < 0 || iy >= pl.inH || ix < 0 || ix >= pl.inW) continue;
              best = std::max(best, in[((static_cast<std::size_t>(b) * pl.inH + iy) * pl.inW + ix) * pl.channels + c]);
            }
          out[((static_cast<std::size_t>(b) * pl.outH + oy) * pl.outW + ox) * pl.channels + c] =
              activate(best, p.activation);
        }
}

// Channel-innermost loops, so the compiler vectorises across channels.
void eval(KernelContext& ctx) {
  const PoolPlan pl = poolPlan(ctx);
  const OpParams& p = ctx.node.params;
  const float* in = ctx.input(0).data;
  float* out = ctx.output(0).data;
  float lo, hi;
  activationRange(p.activation, lo, hi);
  const std::size_t C = static_cast<std::size_t>(pl.channels);
  for (int b = 0; b < pl.batch; ++b)
    for (int oy = 0; oy < pl.outH; ++oy)
      for (int ox = 0; ox < pl.outW; ++ox) {
        float* __restrict o = out + ((static_cast<std::size_t>(b) * pl.outH + oy) * pl.outW + ox) * C;
        std::fill(o, o + C, -INFINITY);
        const int y0 = std::max(0, oy * p.strideH - pl.padTop), y1 = std::min(pl.inH, oy * p.strideH - pl.padTop + p.filterH);
        const int x0 = std::max(0, ox * p.strideW - pl.padLeft), x1 = std::min(pl.inW, ox * p.strideW - pl.padLeft + p.filterW);
        for (int iy = y0; iy < y1; ++iy)
          for (int ix = x0; ix < x1; ++ix) {
            const float* __restrict i = in + ((static_cast<std::size_t>(b) * pl.inH + iy) * pl.inW + ix) * C;
            for (std::size_t c = 0; c < C; ++c) o[c] = std::max(o[c], i[c]);
          }
        for (std::size_t c = 0; c < C; ++c) o[c] = std::min(std::max(o[c], lo), hi);
      }
}

}  // namespace

extern const Registration kMAX_POOL_2DRegistration = {static_cast<int>(fb::BuiltinOperator::MAX_POOL_2D),
                                                      "MAX_POOL_2D", preparePool, evalReference, eval};

}  // namespace tflite::detail
