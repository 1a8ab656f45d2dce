// int8 LOGISTIC and SOFTMAX through real values: LOGISTIC maps each of the 256 inputs once at
// load (a table, as TensorFlow Lite's optimised kernel builds), SOFTMAX takes each row's real
// values, the float softmax, and quantises the result. The file format fixes their output at
// scale 1/256, zero point -128; any other is followed as given.
#include <cmath>

#include "quant.h"

namespace tflite::detail {
namespace {

std::int8_t quantizeReal(float v, QuantParams q) {
  return clampToInt8(static_cast<std::int32_t>(std::round(v / q.scale)) + q.zeroPoint, -128, 127);
}

// node.plan: the output of each input value -128 .. 127.
void prepareLogistic(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  requireInt8(ctx, ctx.input(0), "input");
  requireInt8(ctx, ctx.output(0), "output");
  const QuantParams qi = quantOf(ctx, ctx.input(0), "input");
  const QuantParams qo = quantOf(ctx, ctx.output(0), "output");
  setOutputShape(ctx, 0, ctx.input(0).shape);
  ctx.node.plan.resize(256);
  for (int v = -128; v < 128; ++v) {
    const float real = qi.scale * static_cast<float>(v - qi.zeroPoint);
    ctx.node.plan[v + 128] = quantizeReal(1.f / (1.f + std::exp(-real)), qo);
  }
}

void logistic(KernelContext& ctx) {
  const std::int8_t* x = int8Data(ctx.input(0));
  std::int8_t* o = int8Out(ctx.output(0));
  for (std::size_t i = 0; i < ctx.input(0).count(); ++i)
    o[i] = static_cast<std::int8_t>(ctx.node.plan[x[i] + 128]);
}

void prepareSoftmax(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  requireInt8(ctx, ctx.input(0), "input");
  requireInt8(ctx, ctx.output(0), "output");
  quantOf(ctx, ctx.input(0), "input");
  quantOf(ctx, ctx.output(0), "output");
  if (ctx.input(0).shape.empty()) kernelFail(ctx, "input has no axis");
  setOutputShape(ctx, 0, ctx.input(0).shape);
}

void softmax(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  const QuantParams qi = quantOf(ctx, in, "input"), qo = quantOf(ctx, ctx.output(0), "output");
  const std::int8_t* x = int8Data(in);
  std::int8_t* o = int8Out(ctx.output(0));
  const std::size_t depth = static_cast<std::size_t>(in.shape.back());
  const float beta = ctx.node.params.beta;
  std::vector<float> e(depth);
  for (std::size_t row = 0; row < in.count() / depth; ++row) {
    const std::int8_t* r = x + row * depth;
    std::int8_t top = r[0];
    for (std::size_t i = 1; i < depth; ++i) top = std::max(top, r[i]);
    float sum = 0.f;
    for (std::size_t i = 0; i < depth; ++i) {
      e[i] = std::exp(beta * qi.scale * static_cast<float>(r[i] - top));
      sum += e[i];
    }
    for (std::size_t i = 0; i < depth; ++i) o[row * depth + i] = quantizeReal(e[i] / sum, qo);
  }
}

}  // namespace

extern const Registration kQuantizedLOGISTICRegistration = {
    static_cast<int>(fb::BuiltinOperator::LOGISTIC), "LOGISTIC int8", prepareLogistic, logistic,
    nullptr};
extern const Registration kQuantizedSOFTMAXRegistration = {
    static_cast<int>(fb::BuiltinOperator::SOFTMAX), "SOFTMAX int8", prepareSoftmax, softmax,
    nullptr};

}  // namespace tflite::detail
