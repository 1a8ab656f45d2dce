// DEPTH_TO_SPACE and SPACE_TO_DEPTH (NHWC): each block of b x b pixels of the space side is
// one pixel of b*b times the channels on the depth side, in the block's row order.
#include <cstring>

#include "kernel.h"

namespace tflite::detail {
namespace {

// Checks the one float NHWC input and returns the block size.
int blockSize(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  requireFloat(ctx, ctx.input(0), "input");
  requireRank(ctx, ctx.input(0), 4, "input");
  const int b = ctx.node.params.blockSize;
  if (b < 1 || b > 1024) kernelFail(ctx, "invalid block size " + std::to_string(b));
  return b;
}

void prepareDepthToSpace(KernelContext& ctx) {
  const int b = blockSize(ctx);
  const Tensor& in = ctx.input(0);
  if (in.shape[3] % (b * b) != 0)
    kernelFail(ctx, "channels of " + shapeString(in.shape) + " are not a multiple of " +
                        std::to_string(b * b));
  setOutputShape(ctx, 0, {in.shape[0], in.shape[1] * b, in.shape[2] * b, in.shape[3] / (b * b)});
}

void prepareSpaceToDepth(KernelContext& ctx) {
  const int b = blockSize(ctx);
  const Tensor& in = ctx.input(0);
  if (in.shape[1] % b != 0 || in.shape[2] % b != 0)
    kernelFail(ctx, "height and width of " + shapeString(in.shape) + " are not multiples of " +
                        std::to_string(b));
  setOutputShape(ctx, 0, {in.shape[0], in.shape[1] / b, in.shape[2] / b, in.shape[3] * b * b});
}

// Over the pixels of the depth side: each holds b*b runs of `run` channels, run (dy, dx)
// belonging to space pixel (y*b+dy, x*b+dx).
template <bool ToSpace>
void move(KernelContext& ctx) {
  const Tensor& depthSide = ToSpace ? ctx.input(0) : ctx.output(0);
  const Tensor& spaceSide = ToSpace ? ctx.output(0) : ctx.input(0);
  const float* from = ctx.input(0).data;
  float* to = ctx.output(0).data;
  const int b = ctx.node.params.blockSize;
  const int N = depthSide.shape[0], H = depthSide.shape[1], W = depthSide.shape[2];
  const std::size_t run = static_cast<std::size_t>(spaceSide.shape[3]);
  const std::size_t SW = static_cast<std::size_t>(spaceSide.shape[2]);
  std::size_t d = 0;  // the depth side's pixels in order
  for (int n = 0; n < N; ++n)
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        for (int dy = 0; dy < b; ++dy)
          for (int dx = 0; dx < b; ++dx, d += run) {
            const std::size_t s =
                ((static_cast<std::size_t>(n) * H * b + y * b + dy) * SW + x * b + dx) * run;
            if (ToSpace)
              std::memcpy(to + s, from + d, run * sizeof(float));
            else
              std::memcpy(to + d, from + s, run * sizeof(float));
          }
}

}  // namespace

extern const Registration kDEPTH_TO_SPACERegistration = {
    static_cast<int>(fb::BuiltinOperator::DEPTH_TO_SPACE), "DEPTH_TO_SPACE", prepareDepthToSpace,
    move<true>, nullptr};
extern const Registration kSPACE_TO_DEPTHRegistration = {
    static_cast<int>(fb::BuiltinOperator::SPACE_TO_DEPTH), "SPACE_TO_DEPTH", prepareSpaceToDepth,
    move<false>, nullptr};

}  // namespace tflite::detail
