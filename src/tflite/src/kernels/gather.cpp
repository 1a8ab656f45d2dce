// GATHER along one axis with constant indices (checked at load): output shape is the input's
// before the axis, the indices' shape, then the input's after the axis. batch_dims 0 only.
#include <cstring>

#include "kernel.h"

namespace tflite::detail {
namespace {

// Copies slices of the input, picked by a constant index list, one after another into the output.
// prepare checks the axis and indices and sizes the output; evalReference repeats none of those
// checks, so it relies on prepare having accepted the same node. Both resolve the axis through
// gatherAxis, which counts a negative one back from the input's rank.
int gatherAxis(KernelContext& ctx) {
  const int rank = static_cast<int>(ctx.input(0).shape.size());
  const int a = ctx.node.params.axis;
  return a < 0 ? a + rank : a;
}

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 2, 2);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  requireFloat(ctx, in, "input");
  const auto& indices = requireConstInt(ctx, ctx.input(1), "indices");
  const int axis = gatherAxis(ctx);
  // The rank is added only once, so with rank 4 an axis of -1 becomes 3 but -5 is still negative
  // here.
  if (axis < 0 || axis >= static_cast<int>(in.shape.size()))
    kernelFail(ctx, "axis " + std::to_string(ctx.node.params.axis) + " out of range");
  if (ctx.node.params.batchDims != 0) kernelFail(ctx, "batch_dims other than 0 are not supported");
  for (std::int32_t i : indices)
    if (i < 0 || i >= in.shape[axis])
      kernelFail(ctx, "index " + std::to_string(i) + " out of range [0, " +
                          std::to_string(in.shape[axis]) + ")");
  // Input [2, 5, 3] with axis 1 and indices of shape [4] gives [2, 4, 3]; scalar indices drop the
  // axis.
  Shape out(in.shape.begin(), in.shape.begin() + axis);
  const Shape& is = ctx.input(1).shape;
  out.insert(out.end(), is.begin(), is.end());
  out.insert(out.end(), in.shape.begin() + axis + 1, in.shape.end());
  setOutputShape(ctx, 0, out);
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const auto& indices = ctx.input(1).i32;
  const int axis = gatherAxis(ctx);
  std::size_t outer = 1, inner = 1;
  for (int a = 0; a < axis; ++a) outer *= static_cast<std::size_t>(in.shape[a]);
  for (std::size_t a = axis + 1; a < in.shape.size(); ++a) inner *= static_cast<std::size_t>(in.shape[a]);
  const std::size_t dim = static_cast<std::size_t>(in.shape[axis]);
  float* out = ctx.output(0).data;
  for (std::size_t o = 0; o < outer; ++o)
    for (std::int32_t i : indices) {
      // For input [2, 5, 3] and axis 1, o = 1 and i = 4 copy 3 floats from offset (1 * 5 + 4) * 3
      // = 27.
      std::memcpy(out, in.data + (o * dim + static_cast<std::size_t>(i)) * inner, inner * sizeof(float));
      out += inner;
    }
}

}  // namespace

extern const Registration kGATHERRegistration = {static_cast<int>(fb::BuiltinOperator::GATHER),
                                                 "GATHER", prepare, evalReference, nullptr};

}  // namespace tflite::detail
