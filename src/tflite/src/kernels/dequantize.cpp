/*
 * Turns float16 and 8-bit quantized constants into float32 while the node is prepared, which
 * leaves evalReference nothing to do. The raw bytes are decoded by element type into the output
 * tensor's own f32 vector, and the output's data pointer is then set to it. Other input ends in
 * kernelFail.
 */
#include "kernel.h"

namespace tflite::detail {
namespace {

// Only constants are dequantized, once, at load: the output becomes a float32 constant and
// the operator leaves the execution plan.
void prepare(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  const Tensor& in = ctx.input(0);
  if (!in.constant)
    kernelFail(ctx, "only constant inputs are supported ('" + in.name + "' is computed)");
  Tensor& out = ctx.output(0);
  setOutputShape(ctx, 0, in.shape);
  const std::size_t n = in.count();
  out.f32.resize(n);
  switch (in.type) {
    case ElementType::Float16:
      for (std::size_t i = 0; i < n; ++i) {
        // The low byte comes first whatever the host's byte order: bytes 0x00, 0x3C give 0x3C00,
        // which is 1.0.
        const std::uint16_t h =
            static_cast<std::uint16_t>(in.raw[2 * i] | (in.raw[2 * i + 1] << 8));
        out.f32[i] = halfToFloat(h);
      }
      break;
    case ElementType::Int8:
    case ElementType::UInt8: {
      if (in.scale.empty() || in.scale.size() != in.zeroPoint.size())
        kernelFail(ctx, "input '" + in.name + "' has no quantization parameters");
      std::size_t channels = 1, inner = 1;
      if (in.scale.size() > 1) {
        const int dim = in.quantizedDimension;
        if (dim < 0 || static_cast<std::size_t>(dim) >= in.shape.size() ||
            static_cast<std::size_t>(in.shape[dim]) != in.scale.size())
          kernelFail(ctx, "per-channel quantization of '" + in.name + "' does not match its shape");
        channels = in.scale.size();
        for (std::size_t d = dim + 1; d < in.shape.size(); ++d)
          inner *= static_cast<std::size_t>(in.shape[d]);
      }
      for (std::size_t i = 0; i < n; ++i) {
        // Each run of inner elements shares a channel, and the channels repeat for every outer
        // index. For shape {2, 3, 4} quantized along axis 1, inner is 4, so i = 17 gives 17 / 4 =
        // 4 and 4 % 3 = channel 1.
        const std::size_t c = channels == 1 ? 0 : (i / inner) % channels;
        const int q = in.type == ElementType::Int8
                          ? static_cast<int>(static_cast<std::int8_t>(in.raw[i]))
                          : static_cast<int>(in.raw[i]);
        out.f32[i] = static_cast<float>(q - in.zeroPoint[c]) * in.scale[c];
      }
      break;
    }
    default:
      kernelFail(ctx, std::string("input type ") + elementTypeName(in.type) + " is not supported");
  }
  out.constant = true;
  // Taken after the resize, which may move the storage.
  out.data = out.f32.data();
}

void evalReference(KernelContext&) {}

}  // namespace

extern const Registration kDEQUANTIZERegistration = {
    static_cast<int>(fb::BuiltinOperator::DEQUANTIZE), "DEQUANTIZE", prepare, evalReference,
    nullptr};

}  // namespace tflite::detail
