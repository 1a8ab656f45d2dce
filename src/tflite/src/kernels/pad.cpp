/*
 * Pads a tensor of up to six axes with a constant: 0 for float, the output's zero point for int8.
 * prepare checks the paddings, sets the output shape and leaves the leading padding in
 * node.packed, from which the evaluation functions work out where input values land. They fill the
 * output first and then copy the input over it, value by value in the reference and a whole
 * innermost row at a time in padRows.
 */
#include <algorithm>
#include <array>

#include "kernel.h"

namespace tflite::detail {
namespace {

// node.packed holds the leading padding of each axis (as floats, small integers).
void prepare(KernelContext& ctx) {
  requireInputs(ctx, 2, 2);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  // int8: padded with the zero point; input and output quantised alike, as the format asks.
  const Tensor& result = ctx.output(0);
  if (in.type == ElementType::Int8 && result.type == ElementType::Int8) {
    // Padding copies the stored int8 values unchanged, so they keep their meaning only if both
    // tensors share scale and zero point.
    if (in.scale.empty() || in.scale != result.scale || in.zeroPoint != result.zeroPoint)
      kernelFail(ctx, "int8 input and output must be quantised alike");
  } else {
    requireFloat(ctx, in, "input");
  }
  const auto& pads = requireConstInt(ctx, ctx.input(1), "paddings");
  const std::size_t rank = in.shape.size();
  if (rank > 6) kernelFail(ctx, "rank above 6 is not supported");
  // One (before, after) pair per axis, read below as a flat list.
  if (pads.size() != rank * 2 || ctx.input(1).shape != Shape{static_cast<int>(rank), 2})
    kernelFail(ctx, "paddings have shape " + shapeString(ctx.input(1).shape) + ", expected [" +
                        std::to_string(rank) + ",2]");
  Shape out(rank);
  ctx.node.packed.assign(rank, 0.f);
  for (std::size_t d = 0; d < rank; ++d) {
    const std::int32_t before = pads[d * 2], after = pads[d * 2 + 1];
    // The limit of 2^20 also keeps the leading padding exact as a float, which holds every integer
    // up to 2^24.
    if (before < 0 || after < 0 || before > (1 << 20) || after > (1 << 20))
      kernelFail(ctx, "invalid padding " + std::to_string(before) + "," + std::to_string(after));
    // An axis of 5 padded by 1 and 2 becomes 8.
    out[d] = in.shape[d] + before + after;
    ctx.node.packed[d] = static_cast<float>(before);
  }
  setOutputShape(ctx, 0, out);
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  const std::size_t rank = out.shape.size();
  std::fill(out.data, out.data + out.count(), 0.f);
  const std::size_t n = in.count();
  std::array<std::size_t, 6> index{};
  for (std::size_t flat = 0; flat < n; ++flat) {
    std::size_t o = 0;
    // Builds the flat output position axis by axis. With output shape [4,5], leading padding [1,2]
    // and input index [0,1], it is (0 + 1) * 5 + (1 + 2) = 8.
    for (std::size_t d = 0; d < rank; ++d)
      o = o * static_cast<std::size_t>(out.shape[d]) + index[d] +
          static_cast<std::size_t>(ctx.node.packed[d]);
    out.data[o] = in.data[flat];
    for (std::size_t d = rank; d-- > 0;) {
      if (++index[d] < static_cast<std::size_t>(in.shape[d])) break;
      index[d] = 0;
    }
  }
}

// Copies whole innermost rows (of T) at a time into an output filled with `fill`.
template <typename T>
void padRows(KernelContext& ctx, T fill) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  const T* from = reinterpret_cast<const T*>(in.data);
  T* to = reinterpret_cast<T*>(out.data);
  const std::size_t rank = out.shape.size();
  // A scalar has no innermost axis, so shape[rank - 1] below would read out of bounds.
  if (rank == 0) {
    to[0] = from[0];
    return;
  }
  std::fill(to, to + out.count(), fill);
  const std::size_t row = static_cast<std::size_t>(in.shape[rank - 1]);
  const std::size_t rows = in.count() / row;
  const std::size_t lastPad = static_cast<std::size_t>(ctx.node.packed[rank - 1]);
  std::array<std::size_t, 6> index{};
  for (std::size_t r = 0; r < rows; ++r) {
    std::size_t o = 0;
    for (std::size_t d = 0; d + 1 < rank; ++d)
      o = o * static_cast<std::size_t>(out.shape[d]) + index[d] +
          static_cast<std::size_t>(ctx.node.packed[d]);
    // A row starts at input column 0, so the last axis adds its leading padding and no index.
    o = o * static_cast<std::size_t>(out.shape[rank - 1]) + lastPad;
    std::copy(from + r * row, from + (r + 1) * row, to + o);
    // Carries over the outer axes alone, as the copy has covered the last one. At rank 1 the loop
    // does not run.
    for (std::size_t d = rank - 1; d-- > 0;) {
      if (++index[d] < static_cast<std::size_t>(in.shape[d])) break;
      index[d] = 0;
    }
  }
}

void eval(KernelContext& ctx) { padRows(ctx, 0.f); }

void evalInt8(KernelContext& ctx) {
  // The zero point is the stored value that stands for real 0.
  padRows(ctx, static_cast<std::int8_t>(ctx.output(0).zeroPoint[0]));
}

}  // namespace

// No separate fast function is given, since evalInt8 already copies by rows.
extern const Registration kQuantizedPADRegistration = {
    static_cast<int>(fb::BuiltinOperator::PAD), "PAD int8", prepare, evalInt8, nullptr};

extern const Registration kPADRegistration = {static_cast<int>(fb::BuiltinOperator::PAD), "PAD",
                                              prepare, evalReference, eval};

}  // namespace tflite::detail
