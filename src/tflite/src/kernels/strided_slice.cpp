// STRIDED_SLICE with constant begin, end and strides, as TensorFlow Lite reads them: masks
// for begin and end, shrink_axis_mask (the axis goes, one element kept), `offset` (end counts
// from begin). The plan (start and stride per axis, up to rank 5) is made at load.
#include "kernel.h"

namespace tflite::detail {
namespace {

constexpr int kMaxRank = 5;

int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 4, 4);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  requireFloat(ctx, in, "input");
  const int rank = static_cast<int>(in.shape.size());
  if (rank < 1 || rank > kMaxRank)
    kernelFail(ctx, "input rank " + std::to_string(rank) + " is not 1 to 5");
  const auto& begin = requireConstInt(ctx, ctx.input(1), "begin");
  const auto& end = requireConstInt(ctx, ctx.input(2), "end");
  const auto& strides = requireConstInt(ctx, ctx.input(3), "strides");
  for (const auto* v : {&begin, &end, &strides})
    if (v->size() != static_cast<std::size_t>(rank))
      kernelFail(ctx, "begin, end and strides need " + std::to_string(rank) + " values each");
  const auto& m = ctx.node.params.slice;
  if (m.ellipsis != 0 || m.newAxis != 0)
    kernelFail(ctx, "ellipsis and new-axis masks are not supported");
  // plan: per axis start and stride, then the output extent of every axis (shrunk ones 1).
  std::vector<int> plan(3 * rank);
  Shape shape;
  for (int a = 0; a < rank; ++a) {
    const int dim = in.shape[a], stride = strides[a];
    if (stride == 0) kernelFail(ctx, "stride 0 on axis " + std::to_string(a));
    const bool shrink = (m.shrinkAxis >> a) & 1;
    const int lo = stride > 0 ? 0 : -1, hi = stride > 0 ? dim : dim - 1;
    int start = begin[a];
    if ((m.begin >> a) & 1) start = stride > 0 ? 0 : dim - 1;
    if (start < 0) start += dim;
    int stop = m.offset ? start + end[a] : end[a];
    if (!m.offset && stop < 0) stop += dim;
    if ((m.end >> a) & 1) stop = stride > 0 ? dim : -1;
    if (shrink) {
      if (start < 0 || start >= dim)
        kernelFail(ctx, "index " + std::to_string(begin[a]) + " out of range on axis " +
                            std::to_string(a));
      stop = start + 1;
    }
    start = clampTo(start, lo, hi);
    stop = clampTo(stop, lo, hi);
    const int extent = stride > 0 ? (stop - start + stride - 1) / stride
                                  : (start - stop - stride - 1) / -stride;
    if (extent <= 0) kernelFail(ctx, "empty slice on axis " + std::to_string(a));
    plan[a] = start;
    plan[rank + a] = stride;
    plan[2 * rank + a] = extent;
    if (!shrink) shape.push_back(extent);
  }
  setOutputShape(ctx, 0, shape);
  ctx.node.plan = std::move(plan);
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const int rank = static_cast<int>(in.shape.size());
  const std::vector<int>& plan = ctx.node.plan;
  // Input strides, padded in front to kMaxRank axes of one element.
  long stride[kMaxRank], step[kMaxRank], extent[kMaxRank], start = 0;
  long s = 1;
  for (int a = kMaxRank - 1; a >= 0; --a) {
    const int k = a - (kMaxRank - rank);
    stride[a] = k >= 0 ? s : 0;
    if (k >= 0) s *= in.shape[k];
    step[a] = k >= 0 ? stride[a] * plan[rank + k] : 0;
    extent[a] = k >= 0 ? plan[2 * rank + k] : 1;
    if (k >= 0) start += stride[a] * plan[k];
  }
  float* out = ctx.output(0).data;
  const float* src = in.data + start;
  for (long i0 = 0; i0 < extent[0]; ++i0)
    for (long i1 = 0; i1 < extent[1]; ++i1)
      for (long i2 = 0; i2 < extent[2]; ++i2)
        for (long i3 = 0; i3 < extent[3]; ++i3) {
          const float* row = src + i0 * step[0] + i1 * step[1] + i2 * step[2] + i3 * step[3];
          for (long i4 = 0; i4 < extent[4]; ++i4) *out++ = row[i4 * step[4]];
        }
}

}  // namespace

extern const Registration kSTRIDED_SLICERegistration = {
    static_cast<int>(fb::BuiltinOperator::STRIDED_SLICE), "STRIDED_SLICE", prepare, evalReference,
    nullptr};

}  // namespace tflite::detail
