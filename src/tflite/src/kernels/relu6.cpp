/*
 * Clamps each element to the range 0 to 6 through unaryApply and registers that as RELU6.
 */
#include "elementwise.h"

namespace tflite::detail {
namespace {

void evalReference(KernelContext& ctx) {
  // NaN fails both comparisons and passes through.
  unaryApply(ctx, [](float v) { return v < 0.f ? 0.f : (v > 6.f ? 6.f : v); });
}

}  // namespace

extern const Registration kRELU6Registration = {static_cast<int>(fb::BuiltinOperator::RELU6),
                                                "RELU6", prepareUnary, evalReference, nullptr};

}  // namespace tflite::detail
