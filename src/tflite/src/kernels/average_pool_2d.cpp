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

void eval(KernelContext& ctx) {
  poolChannelsInnermost(ctx, 0.f, sum, [](float total, int count) {
    const float scale = count > 0 ? 1.f / static_cast<float>(count) : 0.f;
    return total * scale;
  });
}

}  // namespace

extern const Registration kAVERAGE_POOL_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::AVERAGE_POOL_2D), "AVERAGE_POOL_2D", preparePool,
    evalReference, eval};

}  // namespace tflite::detail
