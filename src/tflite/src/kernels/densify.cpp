// DENSIFY: its input, a sparse constant, was densified when the file was read; the output
// takes those values at load and the operator leaves the execution plan.
#include "kernel.h"

namespace tflite::detail {
namespace {

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  if (!in.constant) kernelFail(ctx, "input '" + in.name + "' is not a constant");
  if (out.type != in.type)
    kernelFail(ctx, std::string("output is ") + elementTypeName(out.type) + ", input " +
                        elementTypeName(in.type));
  setOutputShape(ctx, 0, in.shape);
  out.f32 = in.f32;
  out.i32 = in.i32;
  out.raw = in.raw;
  out.scale = in.scale;
  out.zeroPoint = in.zeroPoint;
  out.quantizedDimension = in.quantizedDimension;
  out.constant = true;
  if (out.type == ElementType::Float32) out.data = out.f32.data();
}

void evalReference(KernelContext&) {}

}  // namespace

extern const Registration kDENSIFYRegistration = {static_cast<int>(fb::BuiltinOperator::DENSIFY),
                                                  "DENSIFY", prepare, evalReference, nullptr};

}  // namespace tflite::detail
