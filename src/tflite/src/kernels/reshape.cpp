/*
 * Gives a tensor a new shape without touching its values: `prepare` settles the target shape and
 * proves that it holds as many elements as the input, and `evalReference` relies on that to copy
 * the data as one block of bytes.
 */
#include <algorithm>
#include <cstring>

#include "kernel.h"

namespace tflite::detail {
namespace {

// The new shape comes from the shape input, else the options, else the declared output.
void prepare(KernelContext& ctx) {
  requireInputs(ctx, 1, 2);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  // int8 values move as they are (the quantisation is the output's own, equal by format).
  if (in.type != ElementType::Int8 || ctx.output(0).type != ElementType::Int8)
    requireFloat(ctx, in, "input");
  Shape target;
  // A shape input that is not constant is passed over, and the options or the declared output
  // decide.
  if (ctx.hasInput(1) && ctx.input(1).constant) {
    const auto& s = requireConstInt(ctx, ctx.input(1), "shape");
    target.assign(s.begin(), s.end());
  } else if (ctx.node.params.hasNewShape) {
    target = ctx.node.params.newShape;
  } else {
    target = ctx.output(0).shape;
  }
  const std::int64_t count = static_cast<std::int64_t>(in.count());
  int unknown = -1;
  std::int64_t known = 1;
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (target[i] == -1) {
      if (unknown >= 0) kernelFail(ctx, "more than one -1 in new shape " + shapeString(target));
      unknown = static_cast<int>(i);
    } else if (target[i] <= 0) {
      kernelFail(ctx, "invalid new shape " + shapeString(target));
    } else {
      known *= target[i];
      // Stopping here keeps the product from growing further; for a non-empty input the checks
      // below then reject the shape.
      if (known > count) break;
    }
  }
  if (unknown >= 0) {
    if (known <= 0 || count % known != 0)
      kernelFail(ctx, "cannot reshape " + shapeString(in.shape) + " to " + shapeString(target));
    // For 24 elements and {2, -1, 3}, `known` is 6 and the open axis becomes 4.
    target[unknown] = static_cast<int>(count / known);
  } else if (known != count) {
    kernelFail(ctx, "cannot reshape " + shapeString(in.shape) + " to " + shapeString(target));
  }
  setOutputShape(ctx, 0, target);
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const std::size_t bytes = in.count() * (in.type == ElementType::Int8 ? 1 : sizeof(float));
  // Constant int8 values are read from `raw`, others through `data`.
  std::memcpy(ctx.output(0).data, in.constant && in.type == ElementType::Int8 ? static_cast<const void*>(in.raw.data()) : in.data, bytes);
}

}  // namespace

extern const Registration kRESHAPERegistration = {static_cast<int>(fb::BuiltinOperator::RESHAPE),
                                                  "RESHAPE", prepare, evalReference, nullptr};

}  // namespace tflite::detail
