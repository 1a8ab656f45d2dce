/*
 * Validates a float depthwise convolution, fixes its output shape, and evaluates it by one of two
 * routes. prepare must run first: it leaves the top padding, left padding and depth multiplier in
 * the node's plan, which both routes read back. eval sends multiplier 1 to the vectorised kernels
 * one batch item at a time and hands other multipliers to the plain loops of evalReference.
 */
#include "expand_depthwise.h"
#include "gemm.h"
#include "kernel.h"

namespace tflite::detail {
namespace {

void prepare(KernelContext& ctx) {
  requireInputs(ctx, 2, 3);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  requireFloat(ctx, in, "input");
  requireRank(ctx, in, 4, "input");
  requireRank(ctx, filter, 4, "filter");
  requireConstFloat(ctx, filter, "filter");
  const int cin = in.shape[3], cout = filter.shape[3];
  // The filter's last dimension counts output channels, so it has to be a whole multiple of the
  // input channels: 8 in and 16 out give a multiplier of 2.
  if (filter.shape[0] != 1 || cout % cin != 0)
    kernelFail(ctx, "filter " + shapeString(filter.shape) + " does not match input " +
                        shapeString(in.shape));
  const int multiplier = cout / cin;
  // A stored multiplier of zero or less counts as unset, and the one derived from the filter shape
  // is used.
  if (ctx.node.params.depthMultiplier > 0 && ctx.node.params.depthMultiplier != multiplier)
    kernelFail(ctx, "depth multiplier " + std::to_string(ctx.node.params.depthMultiplier) +
                        " does not match the filter");
  if (ctx.hasInput(2)) {
    const Tensor& bias = ctx.input(2);
    requireConstFloat(ctx, bias, "bias");
    if (bias.count() != static_cast<std::size_t>(cout) || bias.shape.size() != 1)
      kernelFail(ctx, "bias " + shapeString(bias.shape) + " does not match " +
                          std::to_string(cout) + " output channels");
  }
  const OpParams& p = ctx.node.params;
  const AxisPlan h = planAxis(ctx, in.shape[1], filter.shape[1], p.strideH, p.dilationH, p.padding);
  const AxisPlan w = planAxis(ctx, in.shape[2], filter.shape[2], p.strideW, p.dilationW, p.padding);
  setOutputShape(ctx, 0, {in.shape[0], h.out, w.out, cout});
  // The order matters: evalReference and depthwiseArgs read these entries by index.
  ctx.node.plan = {h.padBefore, w.padBefore, multiplier};
}

void evalReference(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  const float* bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  Tensor& out = ctx.output(0);
  const OpParams& p = ctx.node.params;
  const int B = in.shape[0], H = in.shape[1], W = in.shape[2], CI = in.shape[3];
  const int KH = filter.shape[1], KW = filter.shape[2], CO = filter.shape[3];
  const int OH = out.shape[1], OW = out.shape[2];
  const int M = ctx.node.plan[2];
  for (int b = 0; b < B; ++b)
    for (int oy = 0; oy < OH; ++oy)
      for (int ox = 0; ox < OW; ++ox)
        for (int co = 0; co < CO; ++co) {
          // Each input channel feeds M consecutive outputs: with M = 2, outputs 4 and 5 both read
          // input channel 2.
          const int ci = co / M;
          float sum = bias ? bias[co] : 0.f;
          for (int ky = 0; ky < KH; ++ky) {
            const int iy = oy * p.strideH - ctx.node.plan[0] + ky * p.dilationH;
            // Skipping a tap outside the image gives the same sum as padding with zeros.
            if (iy < 0 || iy >= H) continue;
            for (int kx = 0; kx < KW; ++kx) {
              const int ix = ox * p.strideW - ctx.node.plan[1] + kx * p.dilationW;
              if (ix < 0 || ix >= W) continue;
              sum += in.data[((static_cast<std::size_t>(b) * H + iy) * W + ix) * CI + ci] *
                     filter.data[(static_cast<std::size_t>(ky) * KW + kx) * CO + co];
            }
          }
          out.data[((static_cast<std::size_t>(b) * OH + oy) * OW + ox) * CO + co] =
              activate(sum, p.activation);
        }
}

}  // namespace

// Leaves in and out for the caller to set, since they change with each batch item. The plan must
// already be filled.
DepthwiseArgs depthwiseArgs(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const Tensor& filter = ctx.input(1);
  const Tensor& out = ctx.output(0);
  const OpParams& p = ctx.node.params;
  DepthwiseArgs d{};
  d.h = in.shape[1];
  d.w = in.shape[2];
  d.c = in.shape[3];
  d.kh = filter.shape[1];
  d.kw = filter.shape[2];
  d.oh = out.shape[1];
  d.ow = out.shape[2];
  d.strideH = p.strideH;
  d.strideW = p.strideW;
  d.dilationH = p.dilationH;
  d.dilationW = p.dilationW;
  d.padTop = ctx.node.plan[0];
  d.padLeft = ctx.node.plan[1];
  d.weights = filter.data;
  d.bias = ctx.hasInput(2) ? ctx.input(2).data : nullptr;
  activationRange(p.activation, d.lo, d.hi);
  return d;
}

namespace {

void eval(KernelContext& ctx) {
  // DepthwiseArgs has a single channel count for input, weights and output, which holds only when
  // the multiplier is 1.
  if (ctx.node.plan[2] != 1) {
    evalReference(ctx);
    return;
  }
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  DepthwiseArgs d = depthwiseArgs(ctx);
  for (int b = 0; b < in.shape[0]; ++b) {
    d.in = in.data + static_cast<std::size_t>(b) * d.h * d.w * d.c;
    // Stepping by d.c is right for the output too, because here it has as many channels as the
    // input.
    d.out = out.data + static_cast<std::size_t>(b) * d.oh * d.ow * d.c;
    depthwise(d, ctx.pool);
  }
}

}  // namespace

// The reference evaluator comes before the optimised one. Both have the same signature, so
// swapping them would still compile.
extern const Registration kDEPTHWISE_CONV_2DRegistration = {
    static_cast<int>(fb::BuiltinOperator::DEPTHWISE_CONV_2D), "DEPTHWISE_CONV_2D", prepare,
    evalReference, eval};

}  // namespace tflite::detail
