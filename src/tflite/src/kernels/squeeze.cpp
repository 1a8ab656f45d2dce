// SQUEEZE: the listed axes of size 1 (all of them when none are listed) go; the values stay.
#include <algorithm>

#include "kernel.h"

namespace tflite::detail {
namespace {

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  requireFloat(ctx, in, "input");
  const int rank = static_cast<int>(in.shape.size());
  std::vector<char> drop(rank, 0);
  // Negative axes count from the end: -1 of rank 4 is axis 3. Naming an axis twice is harmless, as
  // it only sets the same flag again.
  for (int a : ctx.node.params.squeezeDims) {
    const int axis = a < 0 ? a + rank : a;
    if (axis < 0 || axis >= rank || in.shape[axis] != 1)
      kernelFail(ctx, "cannot squeeze axis " + std::to_string(a) + " of " + shapeString(in.shape));
    drop[axis] = 1;
  }
  Shape out;
  for (int a = 0; a < rank; ++a) {
    const bool listed = !ctx.node.params.squeezeDims.empty();
    // For [1,3,1,2], listing axis 0 gives [3,1,2], while an empty list gives [3,2].
    if (listed ? !drop[a] : in.shape[a] != 1) out.push_back(in.shape[a]);
  }
  setOutputShape(ctx, 0, out);
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  // Dropping axes of size 1 changes neither the element count nor their order, so a flat copy is
  // enough.
  std::copy(in.data, in.data + in.count(), ctx.output(0).data);
}

}  // namespace

extern const Registration kSQUEEZERegistration = {static_cast<int>(fb::BuiltinOperator::SQUEEZE),
                                                  "SQUEEZE", prepare, evalReference, nullptr};

}  // namespace tflite::detail
