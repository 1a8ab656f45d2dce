// int8 QUANTIZE (float32 in), DEQUANTIZE (float32 out), ADD and MUL (broadcast), as the
// reference interpreter's optimised kernels compute them: ADD with both input/output scale
// ratios as 21-bit multipliers of one power of two (outside the range they cover, in TensorFlow
// Lite's fixed point: both inputs brought to twice the larger input scale in 20 more bits
// before the sum is rescaled); MUL rescales the product of the offset values by
// in1 * in2 / out in float.
#include <algorithm>
#include <bit>
#include <cmath>

#include "elementwise.h"
#include "quant.h"
#include "quantized_gemm.h"

namespace tflite::detail {
namespace {

// QUANTIZE (ToInt8) and DEQUANTIZE: float32 on one side, quantised int8 on the other.
template <bool ToInt8>
void prepareConversion(KernelContext& ctx) {
  requireInputs(ctx, 1, 1);
  requireOutputs(ctx, 1);
  const Tensor& real = ToInt8 ? ctx.input(0) : ctx.output(0);
  const Tensor& q = ToInt8 ? ctx.output(0) : ctx.input(0);
  requireFloat(ctx, real, ToInt8 ? "input" : "output");
  requireInt8(ctx, q, ToInt8 ? "output" : "input");
  quantOf(ctx, q, ToInt8 ? "output" : "input");
  setOutputShape(ctx, 0, ctx.input(0).shape);
}

void quantize(KernelContext& ctx) {
  const Tensor& in = ctx.input(0);
  Tensor& out = ctx.output(0);
  const QuantParams q = quantOf(ctx, out, "output");
  std::int8_t* o = int8Out(out);
  for (std::size_t i = 0; i < in.count(); ++i)
    o[i] = clampToInt8(static_cast<std::int32_t>(std::round(in.data[i] / q.scale)) + q.zeroPoint,
                       -128, 127);
}

// (x - zero point) * scale; with `vector`, the AVX2 kernel does the leading values.
void dequantizeFrom(KernelContext& ctx, bool vector) {
  const Tensor& in = ctx.input(0);
  const QuantParams q = quantOf(ctx, in, "input");
  const std::int8_t* x = int8Data(in);
  float* o = ctx.output(0).data;
  std::size_t i = 0;
#if defined(__x86_64__)
  if (vector && cpuHasAvx2Fma()) i = dequantizeAvx2(x, in.count(), q.scale, q.zeroPoint, o);
#else
  (void)vector;
#endif
  for (; i < in.count(); ++i)
    o[i] = static_cast<float>(static_cast<std::int32_t>(x[i]) - q.zeroPoint) * q.scale;
}

void dequantize(KernelContext& ctx) { dequantizeFrom(ctx, false); }
void dequantizeFast(KernelContext& ctx) { dequantizeFrom(ctx, true); }

// plan: zero points of a, b and the output, activation low and high; ADD: then the
// multipliers of a and b and their shift, or (kFixedPoint) the fixed-point multipliers of a,
// b and the output as value and shift. MUL: its scale in node.packed.
enum Slot { kZeroA, kZeroB, kZeroOut, kLo, kHi, kMultipliers };
constexpr int kAddShift = 20;

void prepareBinaryInt8(KernelContext& ctx, bool add) {
  requireInputs(ctx, 2, 2);
  requireOutputs(ctx, 1);
  const Tensor& a = ctx.input(0);
  const Tensor& b = ctx.input(1);
  Tensor& out = ctx.output(0);
  for (const Tensor* t : {&a, &b, static_cast<const Tensor*>(&out)}) requireInt8(ctx, *t, "operand");
  setOutputShape(ctx, 0, broadcastShape(ctx, a.shape, b.shape));
  const QuantParams qa = quantOf(ctx, a, "input"), qb = quantOf(ctx, b, "input"),
                    qo = quantOf(ctx, out, "output");
  std::vector<int>& plan = ctx.node.plan;
  plan = {qa.zeroPoint, qb.zeroPoint, qo.zeroPoint, 0, 0};
  int8ActivationRange(ctx.node.params.activation, qo, plan[kLo], plan[kHi]);
  auto push = [&plan](double real) {
    const Multiplier m = quantizeMultiplier(real);
    plan.push_back(m.value);
    plan.push_back(m.shift);
  };
  if (add) {
    const double twiceMax = 2.0 * static_cast<double>(std::max(qa.scale, qb.scale));
    push(static_cast<double>(qa.scale) / twiceMax);
    push(static_cast<double>(qb.scale) / twiceMax);
    push(twiceMax / (static_cast<double>(1 << kAddShift) * static_cast<double>(qo.scale)));
  }
}

enum AddSlot { kAddForm = kMultipliers, kAddMultiplierA, kAddMultiplierB, kAddShiftBits };
constexpr int kFixedPoint = 0, kScaledSum = 1;

// Scale ratios within [2^-10, 2^8): each times 2^shift, the larger in [2^20, 2^21).
void prepareAdd(KernelContext& ctx) {
  prepareBinaryInt8(ctx, true);
  const float out = quantOf(ctx, ctx.output(0), "output").scale;
  const float ra = quantOf(ctx, ctx.input(0), "input").scale / out;
  const float rb = quantOf(ctx, ctx.input(1), "input").scale / out;
  auto inRange = [](float r) { return r >= 0x1p-10f && r < 0x1p8f; };
  std::vector<int> fixed(ctx.node.plan.begin() + kMultipliers, ctx.node.plan.end());
  ctx.node.plan.resize(kMultipliers);
  if (!inRange(ra) || !inRange(rb)) {
    ctx.node.plan.push_back(kFixedPoint);
    ctx.node.plan.insert(ctx.node.plan.end(), fixed.begin(), fixed.end());
    return;
  }
  const int exponent = static_cast<int>(std::bit_cast<std::uint32_t>(std::max(ra, rb)) >> 23) - 127;
  const int shift = 20 - exponent;  // 13 .. 30
  auto multiplier = [shift](float r) {
    return static_cast<int>(std::lrintf(std::ldexp(r, shift)));
  };
  ctx.node.plan.insert(ctx.node.plan.end(), {kScaledSum, multiplier(ra), multiplier(rb), shift});
}

// The offset values' sum in the output's scale, before its zero point.
std::int32_t scaledSum(const std::vector<int>& plan, std::int32_t x, std::int32_t y) {
  const int shift = plan[kAddShiftBits];
  return (x * plan[kAddMultiplierA] + y * plan[kAddMultiplierB] + (1 << (shift - 1))) >> shift;
}
// MUL requantizes as the convolutions do: the product of the offset values times
// in1 * in2 / out in float, rounded half to even (node.packed).
void prepareMul(KernelContext& ctx) {
  prepareBinaryInt8(ctx, false);
  const QuantParams qa = quantOf(ctx, ctx.input(0), "input"), qb = quantOf(ctx, ctx.input(1), "input"),
                    qo = quantOf(ctx, ctx.output(0), "output");
  ctx.node.packed = {qa.scale * qb.scale / qo.scale};
}

// The product of two offset values less the output's zero point, in the clamped range.
std::int32_t scaledProduct(const std::vector<int>& plan, float scale, std::int32_t x, std::int32_t y) {
  float v = static_cast<float>(x * y) * scale;
  v = std::min(std::max(v, static_cast<float>(plan[kLo] - plan[kZeroOut])),
               static_cast<float>(plan[kHi] - plan[kZeroOut]));
  return static_cast<std::int32_t>(std::nearbyint(v));
}

Multiplier multiplierAt(const std::vector<int>& plan, int i, int first = kMultipliers) {
  return {plan[first + 2 * i], plan[first + 2 * i + 1]};
}

// out[i] = op(a[ia], b[ib]) over the broadcast output, clamped.
template <typename Op>
void binaryInt8(KernelContext& ctx, Op op) {
  const std::vector<int>& plan = ctx.node.plan;
  const std::int8_t* pa = int8Data(ctx.input(0));
  const std::int8_t* pb = int8Data(ctx.input(1));
  std::int8_t* po = int8Out(ctx.output(0));
  const std::size_t n = ctx.output(0).count();
  if (ctx.input(0).count() == n && ctx.input(1).count() == n) {  // equal shapes: no index walk
    for (std::size_t i = 0; i < n; ++i)
      po[i] = clampToInt8(op(pa[i] - plan[kZeroA], pb[i] - plan[kZeroB]) + plan[kZeroOut],
                          plan[kLo], plan[kHi]);
    return;
  }
  forEachBroadcast(ctx, [&](std::size_t flat, std::size_t ia, std::size_t ib) {
    const std::int32_t x = pa[ia] - plan[kZeroA], y = pb[ib] - plan[kZeroB];
    po[flat] = clampToInt8(op(x, y) + plan[kZeroOut], plan[kLo], plan[kHi]);
  });
}

void addReference(KernelContext& ctx) {
  const std::vector<int>& plan = ctx.node.plan;
  if (plan[kAddForm] == kScaledSum)
    return binaryInt8(ctx, [&](std::int32_t x, std::int32_t y) { return scaledSum(plan, x, y); });
  const int first = kAddForm + 1;
  const Multiplier ma = multiplierAt(plan, 0, first), mb = multiplierAt(plan, 1, first),
                   mo = multiplierAt(plan, 2, first);
  binaryInt8(ctx, [&](std::int32_t x, std::int32_t y) {
    const std::int32_t sum = multiply(x * (1 << kAddShift), ma) + multiply(y * (1 << kAddShift), mb);
    return multiply(sum, mo);
  });
}

// Equal shapes, or a single second operand, on AVX2 eight at a time: the arguments of the
// vector kernel, or false where the reference goes.
bool vectorArgs(KernelContext& ctx, Int8AddArgs& g) {
#if defined(__x86_64__)
  const std::size_t n = ctx.output(0).count();
  const std::size_t nb = ctx.input(1).count();
  if (!cpuHasAvx2Fma() || ctx.input(0).count() != n || (nb != n && nb != 1)) return false;
  const std::vector<int>& plan = ctx.node.plan;
  g = {int8Data(ctx.input(0)), int8Data(ctx.input(1)), nb == 1, int8Out(ctx.output(0)), n,
       plan[kZeroA], plan[kZeroB], plan[kZeroOut], plan[kLo], plan[kHi], 0, 0, 0, 0.f};
  return true;
#else
  (void)ctx;
  (void)g;
  return false;
#endif
}

// The values the vector kernel left (fewer than eight), one by one.
template <typename Op>
void finishTail(const Int8AddArgs& g, std::size_t from, Op op) {
  for (std::size_t i = from; i < g.n; ++i) {
    const std::int32_t x = g.a[i] - g.zeroA, y = g.b[g.scalarB ? 0 : i] - g.zeroB;
    g.out[i] = clampToInt8(op(x, y) + g.zeroOut, g.lo, g.hi);
  }
}

void add(KernelContext& ctx) {
  Int8AddArgs g;
  const std::vector<int>& plan = ctx.node.plan;
  if (plan[kAddForm] != kScaledSum || !vectorArgs(ctx, g)) return addReference(ctx);
  g.multiplierA = plan[kAddMultiplierA], g.multiplierB = plan[kAddMultiplierB];
  g.shift = plan[kAddShiftBits];
  finishTail(g, int8AddAvx2(g), [&](std::int32_t x, std::int32_t y) { return scaledSum(plan, x, y); });
}

void mulReference(KernelContext& ctx) {
  const float scale = ctx.node.packed[0];
  const std::vector<int>& plan = ctx.node.plan;
  binaryInt8(ctx, [&](std::int32_t x, std::int32_t y) { return scaledProduct(plan, scale, x, y); });
}

void mul(KernelContext& ctx) {
  Int8AddArgs g;
  if (!vectorArgs(ctx, g)) return mulReference(ctx);
  const float scale = ctx.node.packed[0];
  const std::vector<int>& plan = ctx.node.plan;
  g.scale = scale;
  finishTail(g, int8MulAvx2(g),
             [&](std::int32_t x, std::int32_t y) { return scaledProduct(plan, scale, x, y); });
}

void quantizeFast(KernelContext& ctx) {
#if defined(__x86_64__)
  if (cpuHasAvx2Fma()) {
    const Tensor& in = ctx.input(0);
    const QuantParams q = quantOf(ctx, ctx.output(0), "output");
    std::int8_t* o = int8Out(ctx.output(0));
    for (std::size_t i = quantizeAvx2(in.data, in.count(), q.scale, q.zeroPoint, o); i < in.count(); ++i)
      o[i] = clampToInt8(static_cast<std::int32_t>(std::round(in.data[i] / q.scale)) + q.zeroPoint,
                         -128, 127);
    return;
  }
#endif
  quantize(ctx);
}

}  // namespace

extern const Registration kQuantizedQUANTIZERegistration = {
    static_cast<int>(fb::BuiltinOperator::QUANTIZE), "QUANTIZE", prepareConversion<true>, quantize,
    quantizeFast};
extern const Registration kQuantizedDEQUANTIZERegistration = {
    static_cast<int>(fb::BuiltinOperator::DEQUANTIZE), "DEQUANTIZE int8", prepareConversion<false>,
    dequantize, dequantizeFast};
extern const Registration kQuantizedADDRegistration = {static_cast<int>(fb::BuiltinOperator::ADD),
                                                       "ADD int8", prepareAdd, addReference, add};
extern const Registration kQuantizedMULRegistration = {static_cast<int>(fb::BuiltinOperator::MUL),
                                                       "MUL int8", prepareMul, mulReference, mul};

}  // namespace tflite::detail
