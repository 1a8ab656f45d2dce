/*
 * Joins tensors along one axis by copying runs of adjacent values, for float and for int8 data.
 * prepare checks the operands and sets the output shape; concatRuns then walks the inputs in order
 * and leaves the work on each run to the function it is given. The float evaluators differ in
 * whether they apply an activation or copy memory, while the int8 one always copies. Both
 * registrations share prepare, which tells the two cases apart by the output's element type.
 */
#include <algorithm>
#include <cstring>

#include "kernel.h"

namespace tflite::detail {
namespace {

// A negative axis counts from the end: -1 at rank 4 becomes 3. The result may still be out of
// range, which prepare rejects before it is used as an index.
int concatAxis(const KernelContext& ctx, int rank) {
  const int a = ctx.node.params.axis;
  return a < 0 ? a + rank : a;
}

void prepare(KernelContext& ctx) {
  if (ctx.inputCount() < 1 || ctx.inputCount() > 1024) kernelFail(ctx, "invalid number of inputs");
  requireInputs(ctx, ctx.inputCount(), ctx.inputCount());
  requireOutputs(ctx, 1);
  const Shape& first = ctx.input(0).shape;
  const int rank = static_cast<int>(first.size());
  const int axis = concatAxis(ctx, rank);
  if (axis < 0 || axis >= rank)
    kernelFail(ctx, "axis " + std::to_string(ctx.node.params.axis) + " out of range");
  Shape out = first;
  // Summed in 64 bits and checked after each input, so that the limit is tested before the
  // narrowing to int below.
  std::int64_t total = 0;
  // int8 runs (of operands quantised alike, as the format asks) are copied as they are.
  const Tensor& result = ctx.output(0);
  const bool int8 = result.type == ElementType::Int8;
  for (std::size_t i = 0; i < ctx.inputCount(); ++i) {
    const Tensor& t = ctx.input(i);
    if (!int8) requireFloat(ctx, t, "input");
    // The bytes are copied without rescaling, so scale and zero point must equal the output's
    // exactly. The empty tests come first because scale[0] is read right after them.
    if (int8 && (t.type != ElementType::Int8 || t.constant || t.scale.empty() ||
                 result.scale.empty() || t.scale[0] != result.scale[0] ||
                 t.zeroPoint != result.zeroPoint || ctx.node.params.activation != Activation::None))
      kernelFail(ctx, "int8 input '" + t.name + "' must be quantised as the output, no activation");
    if (static_cast<int>(t.shape.size()) != rank) kernelFail(ctx, "inputs differ in rank");
    for (int d = 0; d < rank; ++d)
      if (d != axis && t.shape[d] != first[d])
        kernelFail(ctx, "input shapes " + shapeString(first) + " and " + shapeString(t.shape) +
                            " differ off the axis");
    total += t.shape[axis];
    if (total > kMaxTensorElements) kernelFail(ctx, "output too large");
  }
  out[axis] = static_cast<int>(total);
  setOutputShape(ctx, 0, out);
}

// Calls copy(to, from, n) for each input's run of values (of type T) in each outer slice.
template <class T = float, class Copy>
void concatRuns(KernelContext& ctx, Copy copy) {
  Tensor& out = ctx.output(0);
  const int rank = static_cast<int>(out.shape.size());
  const int axis = concatAxis(ctx, rank);
  std::size_t outer = 1, inner = 1;
  for (int d = 0; d < axis; ++d) outer *= static_cast<std::size_t>(out.shape[d]);
  for (int d = axis + 1; d < rank; ++d) inner *= static_cast<std::size_t>(out.shape[d]);
  // For [2, 3, 4] and [2, 5, 4] on axis 1, outer is 2, inner 4 and outRow 32. The runs are 12 and
  // 20 values long, and the second input's run for slice 1 goes from its value 20 to output value
  // 32 + 12 = 44.
  const std::size_t outRow = static_cast<std::size_t>(out.shape[axis]) * inner;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < ctx.inputCount(); ++i) {
    const Tensor& t = ctx.input(i);
    const std::size_t row = static_cast<std::size_t>(t.shape[axis]) * inner;
    for (std::size_t o = 0; o < outer; ++o)
      copy(reinterpret_cast<T*>(out.data) + o * outRow + offset,
           reinterpret_cast<const T*>(t.data) + o * row, row);
    // Moves past this input's share of an output row, so the next input lands directly behind it
    // in each slice.
    offset += row;
  }
}

void evalReference(KernelContext& ctx) {
  const Activation a = ctx.node.params.activation;
  concatRuns(ctx, [a](float* to, const float* from, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) to[k] = activate(from[k], a);
  });
}

// Without an activation each run is one copy (the detectors' outputs: a per-value loop
// through activate() ran at a fraction of the copy's speed).
void eval(KernelContext& ctx) {
  if (ctx.node.params.activation != Activation::None) {
    evalReference(ctx);
    return;
  }
  concatRuns(ctx, [](float* to, const float* from, std::size_t n) {
    std::memcpy(to, from, n * sizeof(float));
  });
}

void evalInt8(KernelContext& ctx) {
  // T is int8 here, so offsets and run lengths count single bytes and n needs no scaling.
  concatRuns<std::int8_t>(ctx, [](std::int8_t* to, const std::int8_t* from, std::size_t n) {
    std::memcpy(to, from, n);
  });
}

}  // namespace

extern const Registration kQuantizedCONCATENATIONRegistration = {
    static_cast<int>(fb::BuiltinOperator::CONCATENATION), "CONCATENATION int8", prepare, evalInt8,
    nullptr};

extern const Registration kCONCATENATIONRegistration = {
    static_cast<int>(fb::BuiltinOperator::CONCATENATION), "CONCATENATION", prepare, evalReference,
    eval};

}  // namespace tflite::detail
