/*
 * Averages a tensor over constant axes, for float and for int8 values. prepare turns the axis list
 * into one flag per input axis in node.packed and sets the output shape; the evaluation functions
 * read both, so it has to run before them. The general path walks the input in memory order and
 * adds each value to its output cell, and the fast functions fall back to it unless the reduced
 * axes are exactly 1 and 2 of a 4-D tensor. Both int8 paths hand their integer sums to
 * quantizeMeans.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "quant.h"

namespace tflite::detail {
namespace {

// node.packed: 1 for each reduced input axis.
void prepare(KernelContext& ctx) {
  requireInputs(ctx, 2, 2);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  const bool int8 = in.type == ElementType::Int8 && ctx.output(0).type == ElementType::Int8;
  if (!int8) requireFloat(ctx, in, "input");
  const auto& axes = requireConstInt(ctx, ctx.input(1), "axis");
  const int rank = static_cast<int>(in.shape.size());
  if (rank > 6) kernelFail(ctx, "rank above 6 is not supported");
  ctx.node.packed.assign(rank, 0.f);
  for (std::int32_t a : axes) {
    // A negative axis counts from the end: at rank 4, -1 becomes 3 and -4 becomes 0, while -5 is
    // still negative and fails below.
    const int axis = a < 0 ? a + rank : a;
    if (axis < 0 || axis >= rank)
      kernelFail(ctx,
                 "axis " + std::to_string(a) + " out of range for rank " + std::to_string(rank));
    // Setting a flag makes duplicates harmless: 1 and -3 at rank 4 mark the same axis once.
    ctx.node.packed[axis] = 1.f;
  }
  Shape out;
  for (int d = 0; d < rank; ++d) {
    // Shape [2,5,7,3] reduced over axes 1 and 2 gives [2,3], or [2,1,1,3] with keepDims.
    if (ctx.node.packed[d] == 0.f)
      out.push_back(in.shape[d]);
    else if (ctx.node.params.keepDims)
      out.push_back(1);
  }
  setOutputShape(ctx, 0, out);
}

// Sums (in Acc) of the input values (T) over the reduced axes, one per output value.
template <typename T, typename Acc>
std::vector<Acc> reducedSums(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const T* values = reinterpret_cast<const T*>(in.data);
  const std::size_t rank = in.shape.size();
  // Output index: the input index with reduced axes dropped.
  std::array<std::size_t, 6> outStride{};
  std::size_t stride = 1;
  // Built from the innermost axis out. A reduced axis keeps stride 0, so moving along it stays on
  // the same output value: [2,5,7,3] over axes 1 and 2 gets strides 3,0,0,1.
  for (std::size_t d = rank; d-- > 0;) {
    if (ctx.node.packed[d] != 0.f) continue;
    outStride[d] = stride;
    stride *= static_cast<std::size_t>(in.shape[d]);
  }
  const std::size_t nIn = in.count();
  std::vector<Acc> sum(ctx.output(0).count(), Acc{0});
  std::array<std::size_t, 6> index{};
  for (std::size_t flat = 0; flat < nIn; ++flat) {
    std::size_t o = 0;
    for (std::size_t d = 0; d < rank; ++d) o += index[d] * outStride[d];
    sum[o] += values[flat];
    // Steps the index like an odometer, last axis fastest, to stay in step with flat; an axis that
    // reaches its size returns to 0 and carries into the one before it.
    for (std::size_t d = rank; d-- > 0;) {
      if (++index[d] < static_cast<std::size_t>(in.shape[d])) break;
      index[d] = 0;
    }
  }
  return sum;
}

void evalReference(KernelContext& ctx) {
  Tensor& out = ctx.output(0);
  // Summing floats in double keeps the rounding error of long sums small.
  const std::vector<double> sum = reducedSums<float, double>(ctx);
  // Input values per output value, whichever axes were reduced: 210 inputs and 6 outputs give 35.
  const double reduced =
      static_cast<double>(ctx.input(0).count()) / static_cast<double>(out.count());
  for (std::size_t i = 0; i < sum.size(); ++i) out.data[i] = static_cast<float>(sum[i] / reduced);
}

// int8: the mean of the real values, quantised to the output (the reference interpreter's
// optimised kernels agree with this, not with its fixed-point one, in the last step).
void quantizeMeans(KernelContext& ctx, const std::vector<std::int32_t>& sum) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  const float count = static_cast<float>(in.count() / out.count());
  std::int8_t* o = int8Out(out);
  for (std::size_t i = 0; i < sum.size(); ++i) {
    // The zero point comes off the mean once instead of off each value, which is the same in real
    // terms. With input scale 0.5 and zero point 10, a sum of 60 over 4 values gives 0.5 * (15 -
    // 10) = 2.5; at output scale 0.25 and zero point -3 that is stored as 10 - 3 = 7.
    const float real =
        in.scale[0] * (static_cast<float>(sum[i]) / count - static_cast<float>(in.zeroPoint[0]));
    o[i] = clampToInt8(static_cast<std::int32_t>(std::round(real / out.scale[0])) +
                           static_cast<std::int32_t>(out.zeroPoint[0]),
                       -128, 127);
  }
}

void evalInt8(KernelContext& ctx) {
  quantizeMeans(ctx, reducedSums<std::int8_t, std::int32_t>(ctx));
}

// The common case, the spatial mean of an NHWC tensor.
bool spatialMean(KernelContext& ctx) {
  const auto& r = ctx.node.packed;
  // keepDims does not matter here: [B,C] and [B,1,1,C] have the same memory layout.
  return ctx.input(0).shape.size() == 4 && r[0] == 0.f && r[1] != 0.f && r[2] != 0.f && r[3] == 0.f;
}

// The same sums without index arithmetic, channel after channel (vectorised).
void evalInt8Fast(KernelContext& ctx) {
  if (!spatialMean(ctx)) return evalInt8(ctx);
  const Tensor& in = ctx.input(0);
  const std::size_t B = in.shape[0], HW = static_cast<std::size_t>(in.shape[1]) * in.shape[2],
                    C = in.shape[3];
  const auto* x = reinterpret_cast<const std::int8_t*>(in.data);
  std::vector<std::int32_t> sum(B * C, 0);
  for (std::size_t b = 0; b < B; ++b) {
    // One run of C sums per batch entry, the same order in which quantizeMeans writes its output.
    std::int32_t* acc = sum.data() + b * C;
    for (std::size_t i = 0; i < HW; ++i) {
      const std::int8_t* p = x + (b * HW + i) * C;
      for (std::size_t c = 0; c < C; ++c) acc[c] += p[c];
    }
  }
  quantizeMeans(ctx, sum);
}

void eval(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  if (!spatialMean(ctx)) {
    evalReference(ctx);
    return;
  }
  const std::size_t B = in.shape[0], HW = static_cast<std::size_t>(in.shape[1]) * in.shape[2],
                    C = in.shape[3];
  float* out = ctx.output(0).data;
  std::vector<float> acc(C);
  for (std::size_t b = 0; b < B; ++b) {
    // The one accumulator row serves each batch entry in turn, so it must be cleared first.
    std::fill(acc.begin(), acc.end(), 0.f);
    const float* p = in.data + b * HW * C;
    for (std::size_t i = 0; i < HW; ++i)
      for (std::size_t c = 0; c < C; ++c) acc[c] += p[i * C + c];
    // These sums are floats where the reference uses double, so the last bits of the two results
    // can differ.
    for (std::size_t c = 0; c < C; ++c) out[b * C + c] = acc[c] / static_cast<float>(HW);
  }
}

}  // namespace

extern const Registration kQuantizedMEANRegistration = {
    static_cast<int>(fb::BuiltinOperator::MEAN), "MEAN int8", prepare, evalInt8, evalInt8Fast};

extern const Registration kMEANRegistration = {static_cast<int>(fb::BuiltinOperator::MEAN), "MEAN",
                                               prepare, evalReference, eval};

}  // namespace tflite::detail
