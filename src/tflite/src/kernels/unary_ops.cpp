// Element-wise operators of one input: HARD_SWISH, LEAKY_RELU, TANH. Portable loops that GCC
// vectorises (SSE2 / NEON); each is one pass over memory, which sets their speed.
#include <cmath>

#include "elementwise.h"

namespace tflite::detail {
namespace {

void hardSwish(KernelContext& ctx) {
  unaryApply(ctx, [](float x) { return x * std::min(6.f, std::max(0.f, x + 3.f)) / 6.f; });
}

void leakyRelu(KernelContext& ctx) {
  const float alpha = ctx.node.params.alpha;
  unaryApply(ctx, [alpha](float x) { return x > 0.f ? x : x * alpha; });
}

void tanhOp(KernelContext& ctx) {
  unaryApply(ctx, [](float x) { return std::tanh(x); });
}

}  // namespace

extern const Registration kHARD_SWISHRegistration = {
    static_cast<int>(fb::BuiltinOperator::HARD_SWISH), "HARD_SWISH", prepareUnary, hardSwish,
    nullptr};
extern const Registration kLEAKY_RELURegistration = {
    static_cast<int>(fb::BuiltinOperator::LEAKY_RELU), "LEAKY_RELU", prepareUnary, leakyRelu,
    nullptr};
extern const Registration kTANHRegistration = {static_cast<int>(fb::BuiltinOperator::TANH), "TANH",
                                               prepareUnary, tanhOp, nullptr};

}  // namespace tflite::detail
