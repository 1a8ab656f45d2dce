#include "elementwise.h"

namespace tflite::detail {
namespace {

// Generic: applied to floats and to NEON vectors.
constexpr auto kOp = [](auto a, auto b) { return a - b; };

void evalReference(KernelContext& ctx) { binaryReference(ctx, kOp); }
void eval(KernelContext& ctx) { binaryFast(ctx, kOp); }

}  // namespace

extern const Registration kSUBRegistration = {static_cast<int>(fb::BuiltinOperator::SUB), "SUB",
                                              prepareBinary, evalReference, eval};

}  // namespace tflite::detail
