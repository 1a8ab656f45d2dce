#include <algorithm>
#include <cmath>

#include "pool.h"

namespace tflite::detail {
namespace {

// NaN wins wherever it is in the window (std::max would keep it only in the first cell).
constexpr auto larger = [](float acc, float v) { return acc < v || std::isnan(v) ? v : acc; };
constexpr auto asIs = [](float best, int) { return best; };

void evalReference(KernelContext& ctx) { poolReference(ctx, -INFINITY, larger, asIs); }

void eval(KernelContext& ctx) {
  if (halvesInside(poolPlan(ctx), ctx.node.params))
    poolHalving(ctx, larger, [](float v) { return v; });
  else
    poolChannelsInnermost(ctx, -INFINITY, larger, asIs);
}

}  // namespace

extern const Registration kMAX_POOL_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::MAX_POOL_2D), "MAX_POOL_2D", preparePool, evalReference,
    eval};

}  // namespace tflite::detail
