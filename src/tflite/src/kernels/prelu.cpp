/*
 * Applies PRELU as a node of its own, through the shared elementwise loops, or in place on the
 * output rows of a convolution. For the fused case preluChannelAlpha tells whether an alpha fits,
 * and applyFusedPrelu passes that alpha to preluRows. PreluOp is shared by both routes, so the
 * formula stands in one place.
 */
#include "prelu.h"

#include <cmath>

#include "elementwise.h"

namespace tflite::detail {
namespace {

// Applied to floats and, on arm64, to NEON vectors (binaryLoop).
struct PreluOp {
  // A NaN fails the comparison and goes through the product, which is NaN again.
  float operator()(float x, float a) const { return x >= 0.f ? x : x * a; }
#if defined(__aarch64__)
  float32x4_t operator()(float32x4_t x, float32x4_t a) const {
    // Both results are computed, and the comparison mask picks x or the product in each lane.
    return vbslq_f32(vcgeq_f32(x, vdupq_n_f32(0.f)), x, vmulq_f32(x, a));
  }
#endif
};

void evalReference(KernelContext& ctx) { binaryReference(ctx, PreluOp{}); }
void eval(KernelContext& ctx) { binaryFast(ctx, PreluOp{}); }

}  // namespace

const float* preluChannelAlpha(const Graph& graph, const Node& prelu, int channels) {
  const Tensor& alpha = graph.tensors[prelu.inputs[1]];
  if (!alpha.constant || alpha.type != ElementType::Float32) return nullptr;
  // Tested before the shape, because a single value suits any channel count.
  if (alpha.count() == 1) return alpha.data;
  // The last axis must be the channels and the others 1: for 8 channels [1,1,8] passes, while
  // [4,1,8] holds 32 values and is refused.
  if (alpha.shape.empty() || alpha.shape.back() != channels ||
      alpha.count() != static_cast<std::size_t>(channels))
    return nullptr;
  return alpha.data;
}

void preluRows(float* values, std::size_t rows, int channels, const float* alpha, bool single) {
  const std::size_t c = static_cast<std::size_t>(channels);
  for (std::size_t r = 0; r < rows; ++r) {
    float* __restrict v = values + r * c;
    // The infinite bounds stand for no activation range.
    if (single)
      binaryLoop(v, c, -INFINITY, INFINITY, PreluOp{}, Dense{v}, Splat{alpha[0]});
    else
      binaryLoop(v, c, -INFINITY, INFINITY, PreluOp{}, Dense{v}, Dense{alpha});
  }
}

void applyFusedPrelu(const KernelContext& ctx, float* out, std::size_t rows) {
  const Tensor& alpha = ctx.graph.tensors[ctx.node.fusedPrelu];
  const int channels = ctx.graph.tensors[ctx.node.outputs[0]].shape.back();
  preluRows(out, rows, channels, alpha.data, alpha.count() == 1);
}

extern const Registration kPRELURegistration = {static_cast<int>(fb::BuiltinOperator::PRELU),
                                                "PRELU", prepareBinary, evalReference, eval};

}  // namespace tflite::detail
