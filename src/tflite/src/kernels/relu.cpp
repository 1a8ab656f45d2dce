/*
 * Clamps negative elements to zero through unaryApply and registers that as RELU, with no separate
 * fast version.
 */
#include "elementwise.h"

namespace tflite::detail {
namespace {

void evalReference(KernelContext& ctx) {
  // NaN fails the comparison and passes through unchanged.
  unaryApply(ctx, [](float v) { return v < 0.f ? 0.f : v; });
}

}  // namespace

extern const Registration kRELURegistration = {static_cast<int>(fb::BuiltinOperator::RELU), "RELU",
                                               prepareUnary, evalReference, nullptr};

}  // namespace tflite::detail
