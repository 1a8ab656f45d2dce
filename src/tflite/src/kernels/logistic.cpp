/*
 * Computes 1 / (1 + e^-v) for the input's values through the shared unary helpers, with the
 * reference as the only version registered.
 */
#include <cmath>

#include "elementwise.h"

namespace tflite::detail {
namespace {

void evalReference(KernelContext& ctx) {
  unaryApply(ctx, [](float v) { return 1.f / (1.f + std::exp(-v)); });
}

}  // namespace

extern const Registration kLOGISTICRegistration = {static_cast<int>(fb::BuiltinOperator::LOGISTIC),
                                                   "LOGISTIC", prepareUnary, evalReference,
                                                   nullptr};

}  // namespace tflite::detail
