#include "elementwise.h"

namespace tflite::detail {
namespace {

constexpr auto kOp = [](float a, float b) { return a - b; };

void evalReference(KernelContext& ctx) { binaryReference(ctx, kOp); }
void eval(KernelContext& ctx) { binaryFast(ctx, kOp); }

}  // namespace

extern const Registration kSUBRegistration = {static_cast<int>(fb::BuiltinOperator::SUB), "SUB",
                                              prepareBinary, evalReference, eval};

}  // namespace tflite::detail
