/*
 * Holds the shared groundwork of the loader and the kernels: names for messages, element counting,
 * half-float decoding, and the checks and shape rules that prepare functions call. Problems are
 * reported by throwing ModelError, so a prepare function can continue past a check knowing that it
 * held. Shapes pass through checkedCount before element counts are relied on.
 */
#include <cmath>
#include <cstring>

#include "graph.h"
#include "kernels/kernel.h"
#include "tflite/tflite_model_generated.h"

namespace tflite {

const char* elementTypeName(ElementType type) {
  switch (type) {
    case ElementType::Float32:
      return "float32";
    case ElementType::Float16:
      return "float16";
    case ElementType::Int32:
      return "int32";
    case ElementType::UInt8:
      return "uint8";
    case ElementType::Int64:
      return "int64";
    case ElementType::Int8:
      return "int8";
    case ElementType::Bool:
      return "bool";
    case ElementType::Int16:
      return "int16";
    case ElementType::Other:
      return "other";
  }
  // Covers a value outside the enumerators, which the switch lets through.
  return "other";
}

// An empty shape is a scalar and counts as 1.
std::size_t TensorInfo::elementCount() const {
  std::size_t n = 1;
  for (int d : shape) n *= static_cast<std::size_t>(d);
  return n;
}

namespace detail {

// Does no overflow check of its own; readModel and setOutputShape run checkedCount on the shape
// first.
std::size_t Tensor::count() const {
  std::size_t n = 1;
  for (int d : shape) n *= static_cast<std::size_t>(d);
  return n;
}

const char* operatorName(int code) {
  if (code < static_cast<int>(fb::BuiltinOperator::MIN) ||
      code > static_cast<int>(fb::BuiltinOperator::MAX))
    return "UNKNOWN";
  // The enum has a range, but a value inside it may lack a name, so an empty result also becomes
  // UNKNOWN.
  const char* name = fb::EnumNameBuiltinOperator(static_cast<fb::BuiltinOperator>(code));
  return (name && *name) ? name : "UNKNOWN";
}

// Gives [1,224,224,3] for an image batch and [] for a scalar.
std::string shapeString(const Shape& shape) {
  std::string s = "[";
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(shape[i]);
  }
  return s + "]";
}

std::int64_t checkedCount(const Shape& shape, const std::string& what) {
  std::int64_t n = 1;
  for (int d : shape) {
    if (d <= 0) throw ModelError("tflite: " + what + ": invalid dimension " + std::to_string(d));
    n *= d;
    // Checked after each factor, so the product is stopped before further dimensions can overflow
    // it.
    if (n > kMaxTensorElements)
      throw ModelError("tflite: " + what + ": shape " + shapeString(shape) + " is too large");
  }
  return n;
}

// Widens an IEEE half to a float by rearranging bits; every half value has an exact float
// equivalent.
float halfToFloat(std::uint16_t h) {
  const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000u) << 16;
  const std::uint32_t exponent = (h >> 10) & 0x1fu;
  const std::uint32_t mantissa = h & 0x3ffu;
  std::uint32_t bits;
  if (exponent == 0) {
    if (mantissa == 0) {
      bits = sign;
    } else {  // subnormal half: value is mantissa * 2^-24
      // Half subnormals are normal floats, so ldexp builds the exponent. The smallest, 0x0001,
      // becomes 2^-24.
      float v = std::ldexp(static_cast<float>(mantissa), -24);
      std::memcpy(&bits, &v, 4);
      bits |= sign;
    }
  } else if (exponent == 31) {
    // Infinity and NaN keep the all-ones exponent, with the mantissa bits moved up.
    bits = sign | 0x7f800000u | (mantissa << 13);
  } else {
    // 112 is the difference of the exponent biases, 127 - 15. For 0x3C00 the exponent 15 becomes
    // 127, giving 1.0.
    bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
  }
  float out;
  std::memcpy(&out, &bits, 4);
  return out;
}

// --- helpers of the kernels' prepare functions ---

void kernelFail(const KernelContext& ctx, const std::string& message) {
  // Needs a non-null node.reg, which readModel ensures for the nodes it builds.
  throw ModelError(std::string("tflite: ") + ctx.node.reg->name + ": " + message);
}

void requireInputs(const KernelContext& ctx, std::size_t min, std::size_t max) {
  const std::size_t n = ctx.node.inputs.size();
  if (n < min || n > max) {
    std::string range = std::to_string(min);
    if (min != max) {
      range += '-';
      range += std::to_string(max);
    }
    kernelFail(ctx, "expects " + range + " inputs, has " + std::to_string(n));
  }
  // Only the first min inputs must be present. A later one may be -1, so kernels test hasInput
  // before using it.
  for (std::size_t i = 0; i < min; ++i)
    if (ctx.node.inputs[i] < 0) kernelFail(ctx, "input " + std::to_string(i) + " is missing");
}

void requireOutputs(const KernelContext& ctx, std::size_t count) {
  if (ctx.node.outputs.size() != count)
    kernelFail(ctx, "expects " + std::to_string(count) + " outputs, has " +
                        std::to_string(ctx.node.outputs.size()));
}

void requireFloat(const KernelContext& ctx, const Tensor& t, const char* role) {
  if (t.type != ElementType::Float32)
    kernelFail(ctx, std::string(role) + " '" + t.name + "' is " + elementTypeName(t.type) +
                        ", expected float32");
}

// Lets kernels index the shape by fixed positions afterwards.
void requireRank(const KernelContext& ctx, const Tensor& t, std::size_t rank, const char* role) {
  if (t.shape.size() != rank)
    kernelFail(ctx, std::string(role) + " '" + t.name + "' has shape " + shapeString(t.shape) +
                        ", expected rank " + std::to_string(rank));
}

// Accepts int64 too, because readTensorData fills i32 for both types. The reference points into
// the tensor and lives no longer than it.
const std::vector<std::int32_t>& requireConstInt(const KernelContext& ctx, const Tensor& t,
                                                 const char* role) {
  if (!t.constant || (t.type != ElementType::Int32 && t.type != ElementType::Int64))
    kernelFail(ctx, std::string(role) + " '" + t.name + "' must be a constant int32 tensor");
  return t.i32;
}

const std::vector<float>& requireConstFloat(const KernelContext& ctx, const Tensor& t,
                                            const char* role) {
  if (!t.constant || t.type != ElementType::Float32)
    kernelFail(ctx, std::string(role) + " '" + t.name + "' must be a constant float32 tensor");
  return t.f32;
}

// Call requireOutputs first, since the output is looked up by position. An empty declared shape
// accepts any result, but a declared [1,8] against a computed [1,4] fails.
void setOutputShape(KernelContext& ctx, std::size_t i, Shape shape) {
  Tensor& out = ctx.output(i);
  checkedCount(shape, std::string(ctx.node.reg->name) + " output '" + out.name + "'");
  // A file's declared shape must agree with what the operator computes.
  if (!out.shape.empty() && out.shape != shape)
    kernelFail(ctx, "output '" + out.name + "' is declared " + shapeString(out.shape) +
                        " but computes to " + shapeString(shape));
  out.shape = std::move(shape);
}

void activationRange(Activation a, float& lo, float& hi) {
  // Infinite bounds make clamping a no-op for None.
  lo = -INFINITY;
  hi = INFINITY;
  switch (a) {
    case Activation::None:
      break;
    case Activation::Relu:
      lo = 0.f;
      break;
    case Activation::ReluN1To1:
      lo = -1.f;
      hi = 1.f;
      break;
    case Activation::Relu6:
      lo = 0.f;
      hi = 6.f;
      break;
  }
}

AxisPlan planAxis(const KernelContext& ctx, int in, int filter, int stride, int dilation,
                  Padding padding) {
  if (stride <= 0 || dilation <= 0 || filter <= 0 || stride > 1024 || dilation > 1024 ||
      filter > 4096)
    kernelFail(ctx, "invalid stride " + std::to_string(stride) + ", dilation " +
                        std::to_string(dilation) + " or filter size " + std::to_string(filter));
  // Extent covered by the dilated filter: size 3 with dilation 2 spans 5 elements.
  const std::int64_t effective = static_cast<std::int64_t>(filter - 1) * dilation + 1;
  AxisPlan plan;
  if (padding == Padding::Same) {
    // Rounds in / stride up. For 224 inputs, stride 2 and filter 3, out is 112 and total padding
    // is 111 * 2 + 3 - 224 = 1, so none goes before. The max with 0 covers strides that skip past
    // the end.
    plan.out = static_cast<int>((static_cast<std::int64_t>(in) + stride - 1) / stride);
    const std::int64_t total = std::max<std::int64_t>(
        (static_cast<std::int64_t>(plan.out) - 1) * stride + effective - in, 0);
    plan.padBefore = static_cast<int>(total / 2);  // the odd pixel goes after
  } else {
    // Also keeps the subtraction below from going negative. With 7 inputs, filter 3 and stride 2,
    // out is 4 / 2 + 1 = 3.
    if (effective > in)
      kernelFail(ctx, "filter of extent " + std::to_string(effective) +
                          " is larger than the input (" + std::to_string(in) +
                          ") with VALID padding");
    plan.out = static_cast<int>((in - effective) / stride + 1);
  }
  return plan;
}

// Aligns both shapes at their last axis and treats missing leading axes as 1: [2,3,4] with [3,1]
// gives [2,3,4].
Shape broadcastShape(const KernelContext& ctx, const Shape& a, const Shape& b) {
  const std::size_t rank = std::max(a.size(), b.size());
  if (rank > 6) kernelFail(ctx, "broadcast of rank above 6 is not supported");
  Shape out(rank);
  for (std::size_t i = 0; i < rank; ++i) {
    const int da = i < rank - a.size() ? 1 : a[i - (rank - a.size())];
    const int db = i < rank - b.size() ? 1 : b[i - (rank - b.size())];
    if (da != db && da != 1 && db != 1)
      kernelFail(ctx, "shapes " + shapeString(a) + " and " + shapeString(b) + " do not broadcast");
    // After the check the sizes are equal or one of them is 1, so the larger is the result.
    out[i] = std::max(da, db);
  }
  return out;
}

}  // namespace detail
}  // namespace tflite
