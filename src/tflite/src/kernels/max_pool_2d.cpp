/*
 * Max pooling of NHWC floats through the shared loops of pool.h, with a fold that keeps the larger
 * value or a NaN and starts from -infinity.
 */
#include <algorithm>
#include <cmath>

#include "pool.h"

namespace tflite::detail {
namespace {

constexpr MaxFold larger{};
constexpr auto asIs = [](float best, int) { return best; };

void evalReference(KernelContext& ctx) { poolReference(ctx, -INFINITY, larger, asIs); }

void eval(KernelContext& ctx) {
  // The halving loop checks no window bounds, so halvesInside must hold first.
  if (halvesInside(poolPlan(ctx), ctx.node.params))
    poolHalving(ctx, larger, [](float v) { return v; });
  else
    poolByRows(ctx, -INFINITY, larger, [](auto v, float) { return v; }, ctx.scratch);
}

}  // namespace

extern const Registration kMAX_POOL_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::MAX_POOL_2D), "MAX_POOL_2D", preparePool, evalReference,
    eval};

}  // namespace tflite::detail
