#include <vector>

#include "pool.h"

namespace tflite::detail {
namespace {

constexpr auto sum = [](float acc, float v) { return acc + v; };

// Padding cells do not count: the average is over the window part inside the input.
void evalReference(KernelContext& ctx) {
  poolReference(ctx, 0.f, sum, [](float total, int count) {
    return count ? total / static_cast<float>(count) : 0.f;
  });
}

// 2x2 windows at stride 2 that all lie inside the input, as in front of the detectors
// (3 channels): row by row through halveRowPair.
bool evalHalving(KernelContext& ctx) {
  const PoolPlan pl = poolPlan(ctx);
  const OpParams& p = ctx.node.params;
  if (!halvesInside(pl, p)) return false;
  float lo, hi;
  activationRange(p.activation, lo, hi);
  const std::size_t C = static_cast<std::size_t>(pl.channels);
  const std::size_t rowIn = static_cast<std::size_t>(pl.inW) * C;
  const std::size_t pair = 2 * static_cast<std::size_t>(pl.outW) * C;
  std::vector<float> sum(pair);
  for (int b = 0; b < pl.batch; ++b)
    for (int oy = 0; oy < pl.outH; ++oy) {
      const float* __restrict r0 =
          ctx.input(0).data + (static_cast<std::size_t>(b) * pl.inH + 2 * oy) * rowIn;
      const float* __restrict r1 = r0 + rowIn;
      float* __restrict o =
          ctx.output(0).data + (static_cast<std::size_t>(b) * pl.outH + oy) * pl.outW * C;
      halveRowPair(r0, r1, static_cast<std::size_t>(pl.outW), sum.data(), o, lo, hi, C);
    }
  return true;
}

void eval(KernelContext& ctx) {
  if (evalHalving(ctx)) return;
  poolByRows(ctx, 0.f, SumFold{}, [](auto total, float scale) { return total * scale; }, ctx.scratch);
}

}  // namespace

extern const Registration kAVERAGE_POOL_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::AVERAGE_POOL_2D), "AVERAGE_POOL_2D", preparePool,
    evalReference, eval};

}  // namespace tflite::detail
