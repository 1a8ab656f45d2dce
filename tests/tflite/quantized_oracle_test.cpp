// int8 (and uint8) operators against the reference interpreter, on models written here:
// float input -> QUANTIZE -> the operator on int8 -> DEQUANTIZE. Every output equal to the
// reference's (a one-step slip in the rounding shows as a count).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model_builder.h"
#include "op_options.h"
#include "oracle_util.h"
#include "tflite/interpreter.h"

namespace tflite::testing {
namespace {

using fbt::ActivationFunctionType;
using fbt::BuiltinOperator;

// A stored value q stands for (q - zeroPoint) * scale. With {0.024, 3}, int8 covers -3.144 (q =
// -128) to 2.976 (q = 127), and 3 is an exact zero.
struct Quant {
  float scale;
  int zeroPoint;
};

// An empty shape counts as one element, the scalar case.
int countOf(const std::vector<int>& shape) {
  int n = 1;
  for (int d : shape) n *= d;
  return n;
}

// One scale and zero point describe the whole tensor; several describe the slices along `dim`, one
// each in index order. Replaces whatever quantisation tensor t had.
void setQuant(ModelBuilder& b, int t, std::vector<float> scales, std::vector<std::int64_t> zeros,
              int dim = 0) {
  auto q = std::make_unique<fbt::QuantizationParametersT>();
  q->scale = std::move(scales);
  q->zero_point = std::move(zeros);
  q->quantized_dimension = dim;
  b.graph().tensors[t]->quantization = std::move(q);
}

int quantTensor(ModelBuilder& b, const std::string& name, std::vector<int> shape, Quant q,
                fbt::TensorType type = fbt::TensorType::INT8) {
  const int t = b.tensor(name, std::move(shape), type);
  setQuant(b, t, {q.scale}, {q.zeroPoint});
  return t;
}

// Random weights in [-1, 1] quantised symmetrically, per channel along `dim` (or per tensor
// when dim is -1); their scales into `scales`.
int quantWeights(ModelBuilder& b, std::vector<int> shape, int dim, unsigned seed,
                 std::vector<float>& scales) {
  // Works in two passes, since a channel's scale is known only after all its weights have been
  // seen.
  const auto w = randomFloats(countOf(shape), seed);
  const int channels = dim < 0 ? 1 : shape[dim];
  std::size_t inner = 1;
  // `inner` is the number of consecutive elements that share a channel index. Shape {16, 3, 3, 8}
  // along dimension 0 gives 72, so elements 72 to 143 are channel 1. Shape {1, 3, 3, 8} along
  // dimension 3 gives 1, so the channel is i % 8.
  for (std::size_t d = dim + 1; dim >= 0 && d < shape.size(); ++d) inner *= shape[d];
  scales.assign(channels, 0.f);
  auto channelOf = [&](std::size_t i) { return dim < 0 ? 0 : (i / inner) % channels; };
  // The largest magnitude in a channel maps to 127 or -127, so -128 doesn't occur. Each channel
  // needs at least one non-zero weight, because its scale is the divisor below.
  for (std::size_t i = 0; i < w.size(); ++i)
    scales[channelOf(i)] = std::max(scales[channelOf(i)], std::fabs(w[i]) / 127.f);
  std::vector<std::int8_t> q(w.size());
  for (std::size_t i = 0; i < w.size(); ++i)
    q[i] = static_cast<std::int8_t>(std::lround(w[i] / scales[channelOf(i)]));
  const int t = b.withData("w", shape, fbt::TensorType::INT8, q.data(), q.size());
  // Symmetric means that all zero points are 0. For a single scale the dimension is stored as 0,
  // as -1 is only this function's own marker.
  setQuant(b, t, scales, std::vector<std::int64_t>(channels, 0), std::max(dim, 0));
  return t;
}

// The bias is added to sums of input times weight, so its scale must be the product of those two
// scales, with zero point 0. For an input scale of 0.024 and a weight scale of 1/127, a bias of
// 0.5 is stored as 2646.
int quantBias(ModelBuilder& b, int n, float inScale, const std::vector<float>& wScales,
              unsigned seed) {
  const auto v = randomFloats(n, seed);
  std::vector<std::int32_t> q(n);
  std::vector<float> scales(n);
  for (int i = 0; i < n; ++i) {
    // A single weight scale serves all n outputs; otherwise there must be one for each output.
    scales[i] = inScale * wScales[wScales.size() == 1 ? 0 : i];
    q[i] = static_cast<std::int32_t>(std::lround(v[i] / scales[i]));
  }
  const int t = b.constantInt("bias", {n}, q);
  setQuant(b, t, scales, std::vector<std::int64_t>(n, 0));
  return t;
}

// Output 0 of one invoke of `model` on `input`.
std::vector<float> runModel(const std::vector<std::uint8_t>& model, const std::vector<float>& input,
                            const InterpreterOptions& options) {
  // A new interpreter for each call, so no state carries over from one set of options to the next.
  auto interpreter = Interpreter::fromBuffer(model, options);
  interpreter->setInput(input);
  interpreter->invoke();
  return interpreter->output(0);
}

using Build = std::function<void(ModelBuilder&, int in, int out, Quant qin)>;

// One operator test. `build` adds just the operator between two quantised tensors that the test
// has made from these shapes and scales; outShape is written by hand and must be what the operator
// yields. It also gets the input quantisation, from which bias scales are derived.
struct QuantCase {
  const char* name;
  std::vector<int> inShape, outShape;
  Quant in, out;
  Build build;
  fbt::TensorType type = fbt::TensorType::INT8;
};

// The filter is laid out as outputs, height, width, inputs, so filter[0] is also the bias length.
// `dim` is 0 for a scale per output or -1 for a single one. Everything is captured by value,
// because the returned function outlives these arguments.
Build conv(std::vector<int> filter, int dim, fbt::Conv2DOptionsT o) {
  return [=](ModelBuilder& b, int in, int out, Quant qin) {
    std::vector<float> scales;
    // This has to run before quantBias, which reads the scales filled in here.
    const int w = quantWeights(b, filter, dim, 51, scales);
    b.op(BuiltinOperator::CONV_2D, {in, w, quantBias(b, filter[0], qin.scale, scales, 52)}, {out},
         options(o));
  };
}

// Differs from conv in the layout: the filter is 1, height, width, output channels, so both the
// scales and the bias length follow dimension 3.
Build depthwise(std::vector<int> filter, fbt::DepthwiseConv2DOptionsT o) {
  return [=](ModelBuilder& b, int in, int out, Quant qin) {
    std::vector<float> scales;
    const int w = quantWeights(b, filter, 3, 53, scales);
    b.op(BuiltinOperator::DEPTHWISE_CONV_2D, {in, w, quantBias(b, filter[3], qin.scale, scales, 54)},
         {out}, options(o));
  };
}

// An int8 constant operand of `shape` with quantisation q, values spread over its range.
Build withConstant(BuiltinOperator code, fbt::BuiltinOptionsUnion (*opts)(), std::vector<int> shape,
                   Quant q) {
  return [=](ModelBuilder& b, int in, int out, Quant) {
    std::vector<std::int8_t> v(countOf(shape));
    // Starts -127, -90, -53 and wraps at the eighth element to -123. As 37 and 255 share no
    // factor, 255 elements in a row take each value from -127 to 127 once. A one-element operand
    // is therefore -127, which in mul_scalar stands for (-127 + 100) * 0.004 = -0.108. The
    // subtraction is unsigned, and the cast brings it back to the signed value.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int8_t>((i * 37) % 255 - 127);
    const int c = b.withData("c", shape, fbt::TensorType::INT8, v.data(), v.size());
    setQuant(b, c, {q.scale}, {q.zeroPoint});
    b.op(code, {in, c}, {out}, opts());
  };
}

fbt::BuiltinOptionsUnion addRelu() {
  fbt::AddOptionsT o;
  o.fused_activation_function = ActivationFunctionType::RELU;
  return options(o);
}
fbt::BuiltinOptionsUnion mulNone() { return options(fbt::MulOptionsT{}); }

// The multiplier is output channels per input channel: 4 channels with a multiplier of 2 need a
// filter with 8.
fbt::DepthwiseConv2DOptionsT depthwiseRelu(int stride, int multiplier) {
  auto o = depthwiseOptions(fbt::Padding::SAME, stride, multiplier);
  o.fused_activation_function = ActivationFunctionType::RELU;
  return o;
}

// There are no weights or bias, so the input quantisation is left unused.
Build pool(BuiltinOperator code, fbt::Pool2DOptionsT o) {
  return [=](ModelBuilder& b, int in, int out, Quant) { b.op(code, {in}, {out}, options(o)); };
}

// Output sizes follow the padding: SAME gives the input size divided by the stride, rounded up (9
// at stride 2 becomes 5). The output quantisation decides where an activation clamps: in the first
// case, RELU6 with {0.05, -100} limits the int8 result to -100 for 0 and 20 for 6.
const QuantCase kCases[] = {
    {"conv_3x3_same_stride_2_relu6_per_channel", {1, 9, 9, 8}, {1, 5, 5, 16}, {0.024f, 3}, {0.05f, -100},
     conv({16, 3, 3, 8}, 0, convOptions(fbt::Padding::SAME, 2, ActivationFunctionType::RELU6))},
    {"conv_1x1_per_tensor", {1, 6, 6, 16}, {1, 6, 6, 8}, {0.024f, 0}, {0.06f, 4},
     conv({8, 1, 1, 16}, -1, convOptions(fbt::Padding::VALID, 1))},
    // 35 rows (blocks of 6 and a rest), 20 columns (two panels and a partial one), depth 24
    // (padded to 32).
    {"conv_1x1_per_channel_partial_panel", {1, 5, 7, 24}, {1, 5, 7, 20}, {0.03f, -7}, {0.04f, 9},
     conv({20, 1, 1, 24}, 0, convOptions(fbt::Padding::VALID, 1))},
    {"conv_uint8", {1, 7, 7, 3}, {1, 7, 7, 5}, {0.024f, 128}, {0.03f, 120},
     conv({5, 3, 3, 3}, -1, convOptions(fbt::Padding::SAME, 1, ActivationFunctionType::RELU)),
     fbt::TensorType::UINT8},
    {"depthwise_3x3_multiplier_2_relu", {1, 8, 8, 4}, {1, 8, 8, 8}, {0.024f, -5}, {0.02f, -128},
     depthwise({1, 3, 3, 8}, depthwiseRelu(1, 2))},
    {"depthwise_3x3_stride_2", {1, 9, 9, 16}, {1, 5, 5, 16}, {0.024f, 0}, {0.03f, 0},
     depthwise({1, 3, 3, 16}, depthwiseOptions(fbt::Padding::SAME, 2, 1))},
    // 25 taps (an odd one paired with nothing), 40 channels (two blocks of 16 and a rest),
    // the window over every border.
    {"depthwise_5x5_stride_2_40_channels", {1, 11, 11, 40}, {1, 6, 6, 40}, {0.024f, 11}, {0.05f, -3},
     depthwise({1, 5, 5, 40}, depthwiseOptions(fbt::Padding::SAME, 2, 1))},
    {"depthwise_45_channels", {1, 6, 6, 45}, {1, 6, 6, 45}, {0.024f, 4}, {0.03f, -2},
     depthwise({1, 3, 3, 45}, depthwiseRelu(1, 1))},
    {"fully_connected", {2, 20}, {2, 10}, {0.024f, 1}, {0.04f, -3},
     [](ModelBuilder& b, int in, int out, Quant qin) {
       // Weights are outputs by inputs, 10 rows of 20, with one scale for all, so quantBias
       // repeats that scale for its ten values.
       std::vector<float> scales;
       const int w = quantWeights(b, {10, 20}, -1, 55, scales);
       b.op(BuiltinOperator::FULLY_CONNECTED, {in, w, quantBias(b, 10, qin.scale, scales, 56)}, {out},
            options(fbt::FullyConnectedOptionsT{}));
     }},
    {"add_broadcast_relu", {1, 4, 4, 6}, {1, 4, 4, 6}, {0.024f, 2}, {0.035f, -20},
     withConstant(BuiltinOperator::ADD, addRelu, {6}, {0.013f, -7})},
    {"add_equal_shapes", {1, 5, 5, 7}, {1, 5, 5, 7}, {0.024f, -9}, {0.05f, 12},
     withConstant(BuiltinOperator::ADD, addRelu, {1, 5, 5, 7}, {0.02f, 5})},
    // An operand scale below 2^-10 of the output's: the other arithmetic.
    {"add_operand_of_tiny_scale", {1, 5, 5, 7}, {1, 5, 5, 7}, {0.024f, -9}, {0.05f, 12},
     withConstant(BuiltinOperator::ADD, addRelu, {1, 5, 5, 7}, {0.00002f, 5})},
    {"add_scalar", {2, 3, 11}, {2, 3, 11}, {0.024f, 1}, {0.03f, -5},
     withConstant(BuiltinOperator::ADD, addRelu, {1}, {0.011f, 60})},
    {"mul_scalar", {2, 3, 11}, {2, 3, 11}, {0.024f, 2}, {0.015f, 0},
     withConstant(BuiltinOperator::MUL, mulNone, {1}, {0.004f, -100})},
    // Enough products that a rounding other than the reference's shows (about 1 in 80).
    {"mul_equal_shapes", {1, 32, 32, 16}, {1, 32, 32, 16}, {0.024f, -3}, {0.01f, 7},
     withConstant(BuiltinOperator::MUL, mulNone, {1, 32, 32, 16}, {0.009f, 2})},
    {"mul_broadcast", {2, 3, 4}, {2, 3, 4}, {0.024f, 0}, {0.02f, 1},
     withConstant(BuiltinOperator::MUL, mulNone, {4}, {0.008f, 3})},
    {"average_pool_same_3_stride_2", {1, 7, 7, 5}, {1, 4, 4, 5}, {0.024f, 6}, {0.024f, 6},
     pool(BuiltinOperator::AVERAGE_POOL_2D, poolOptions(fbt::Padding::SAME, 3, 2))},
    {"max_pool_2_stride_2", {1, 8, 8, 5}, {1, 4, 4, 5}, {0.024f, -6}, {0.024f, -6},
     pool(BuiltinOperator::MAX_POOL_2D, poolOptions(fbt::Padding::VALID, 2, 2))},
    {"pad_with_zero_point", {1, 3, 4, 5}, {1, 5, 7, 5}, {0.024f, 9}, {0.024f, 9},
     [](ModelBuilder& b, int in, int out, Quant) {
       // The constant holds a before and after pair for each dimension: height 3 + 1 + 1 = 5 and
       // width 4 + 2 + 1 = 7. A real zero in the padding is stored as 9, the zero point shared by
       // input and output.
       b.op(BuiltinOperator::PAD, {in, b.constantInt("p", {4, 2}, {0, 0, 1, 1, 2, 1, 0, 0})}, {out});
     }},
    {"mean_spatial_keep_dims", {2, 5, 6, 40}, {2, 1, 1, 40}, {0.024f, -4}, {0.01f, 3},
     [](ModelBuilder& b, int in, int out, Quant) {
       // The reduced dimensions stay as 1, which the output shape {2, 1, 1, 40} depends on. Each
       // result averages 5 * 6 = 30 values.
       fbt::ReducerOptionsT o;
       o.keep_dims = true;
       b.op(BuiltinOperator::MEAN, {in, b.constantInt("axes", {2}, {1, 2})}, {out}, options(o));
     }},
    {"logistic", {3, 40}, {3, 40}, {0.05f, 7}, {1.f / 256, -128},
     [](ModelBuilder& b, int in, int out, Quant) { b.op(BuiltinOperator::LOGISTIC, {in}, {out}); }},
    {"softmax", {3, 40}, {3, 40}, {0.05f, -2}, {1.f / 256, -128},
     [](ModelBuilder& b, int in, int out, Quant) {
       fbt::SoftmaxOptionsT o;
       // With beta 1 the inputs are not rescaled before the exponential. The output scale 1/256
       // with zero point -128 covers 0 to 255/256, so a probability of 1 saturates at 127.
       o.beta = 1.f;
       b.op(BuiltinOperator::SOFTMAX, {in}, {out}, options(o));
     }},
    {"resize_bilinear_half_pixel", {1, 4, 5, 6}, {1, 7, 9, 6}, {0.024f, 3}, {0.024f, 3},
     [](ModelBuilder& b, int in, int out, Quant) {
       // The constant is the new height and width, and must agree with the output shape of the
       // case. Input and output share one quantisation, so only the interpolation can change
       // values.
       b.op(BuiltinOperator::RESIZE_BILINEAR, {in, b.constantInt("size", {2}, {7, 9})}, {out},
            options(bilinear(false, true)));
     }},
    {"resize_bilinear_align_corners", {1, 4, 5, 6}, {1, 7, 9, 6}, {0.024f, -1}, {0.024f, -1},
     [](ModelBuilder& b, int in, int out, Quant) {
       b.op(BuiltinOperator::RESIZE_BILINEAR, {in, b.constantInt("size", {2}, {7, 9})}, {out},
            options(bilinear(true, false)));
     }},
    {"reshape", {1, 2, 3, 4}, {6, 4}, {0.024f, 0}, {0.024f, 0},
     [](ModelBuilder& b, int in, int out, Quant) {
       // The same 24 values in a new shape with equal quantisation, so they should come through
       // unchanged.
       b.op(BuiltinOperator::RESHAPE, {in, b.constantInt("s", {2}, {6, 4})}, {out});
     }},
};

class QuantizedAgainstOracle : public ::testing::TestWithParam<QuantCase> {};

// Builds a float-to-float model around the case's operator, gets the expected output from the
// oracle, then checks our runtime in three ways: fast against reference kernels, three threads
// against the default options, and our values against the oracle's.
TEST_P(QuantizedAgainstOracle, WithinOneStep) {
  const QuantCase& c = GetParam();
  ModelBuilder b;
  const int in = b.tensor("in", c.inShape);
  const int qin = quantTensor(b, "qin", c.inShape, c.in, c.type);
  const int qout = quantTensor(b, "qout", c.outShape, c.out, c.type);
  const int out = b.tensor("out", c.outShape);
  b.op(BuiltinOperator::QUANTIZE, {in}, {qin});
  c.build(b, qin, qout, c.in);
  b.op(BuiltinOperator::DEQUANTIZE, {qout}, {out});
  if (c.type == fbt::TensorType::UINT8)  // weights of the uint8 case: the int8 ones + 128
    for (auto& t : b.graph().tensors)
      if (t->type == fbt::TensorType::INT8 && t->buffer != 0) {
        // The stored bytes and the zero point move together, so the real weights stay the same.
        // Flipping the top bit adds 128: -127 (0x81) becomes 1 (0x01), and with the zero point
        // going from 0 to 128 the difference is still -127. The int32 bias has another type and is
        // left alone, as are tensors on buffer 0, which hold no constant data.
        t->type = fbt::TensorType::UINT8;
        for (auto& v : b.model().buffers[t->buffer]->data) v ^= 0x80;
        for (auto& z : t->quantization->zero_point) z += 128;
      }
  b.inputs({in});
  b.outputs({out});
  const auto model = b.bytes();
  // At a scale of 0.024 this range spans about 125 steps either side of the zero point, nearly all
  // of int8. With a zero point such as -9, the lowest inputs also saturate at -128.
  const auto input = randomFloats(countOf(c.inShape), 57, -3.f, 3.f);
  std::vector<float> expected;
  // A failing oracle run fails the test here; it isn't skipped.
  ASSERT_TRUE(oracleOutputs(model, input, c.name, expected));

  // The fast kernels sum exactly as the reference ones: the same bits, on any number of
  // threads (the first invokes try the operators both ways).
  std::vector<float> runs[2];
  for (bool reference : {true, false}) {
    InterpreterOptions options;
    options.referenceKernels = reference;
    // The bool is the index: runs[0] holds the fast kernels' output and runs[1] the reference
    // kernels'.
    runs[reference] = runModel(model, input, options);
  }
  EXPECT_EQ(runs[0], runs[1]) << "fast and reference kernels differ";
  {
    InterpreterOptions options;
    options.threads = 3;
    auto interpreter = Interpreter::fromBuffer(model, options);
    // The interpreter is kept across the invokes, unlike in runModel, so what it settles on during
    // the first ones is in force for the later ones.
    for (int invoke = 0; invoke < 3; ++invoke) {
      interpreter->setInput(input);
      interpreter->invoke();
      EXPECT_EQ(interpreter->output(0), runs[0]) << "3 threads, invoke " << invoke;
    }
  }
  const auto& ours = runs[0];
  ASSERT_EQ(ours.size(), expected.size());
  std::size_t equal = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // Both outputs are dequantised with the same scale, so they differ by whole multiples of it.
    // Dividing turns the difference into int8 steps: 0.05 at a scale of 0.05 is one step. The
    // small margins here and below absorb float rounding.
    const float steps = std::fabs(ours[i] - expected[i]) / c.out.scale;
    ASSERT_LE(steps, 1.001f) << "element " << i << ": " << ours[i] << " vs " << expected[i];
    equal += steps < 0.001f;
  }
  std::printf("%s: %zu of %zu equal, the rest one step apart\n", c.name, equal, ours.size());
  // Stricter than the bound in the loop: a result one step off gets past the assertion, is
  // counted, and then fails the test here. A larger error stops at its first element.
  EXPECT_EQ(equal, ours.size());
}

// int8 graph input and output: ours takes and gives real values (quantized on the way in,
// dequantized on the way out), the reference raw int8 ones.
TEST(QuantizedModel, Int8InputAndOutputTakeRealValues) {
  const Quant qi{0.05f, -3}, qo{0.08f, 10};
  ModelBuilder b;
  const int in = quantTensor(b, "in", {1, 6, 6, 4}, qi);
  const int out = quantTensor(b, "out", {1, 6, 6, 8}, qo);
  // The returned builder is called at once, straight on the graph's input and output, with no
  // QUANTIZE or DEQUANTIZE around it. It needs qi for the bias scale.
  conv({8, 3, 3, 4}, 0, convOptions(fbt::Padding::SAME, 1))(b, in, out, qi);
  b.inputs({in});
  b.outputs({out});
  const auto model = b.bytes();
  // 6 * 6 * 4 = 144 input elements, kept in two forms: the int8 value as a float for the oracle,
  // and the real value it stands for, for our interpreter.
  std::vector<float> raw(144), real(144);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // As 53 is odd, the 144 values are all different. Element 0 is -128, a real value of (-128 +
    // 3) * 0.05 = -6.25, and element 1 is -75, or -3.6.
    raw[i] = static_cast<float>(static_cast<int>((i * 53) % 256) - 128);
    real[i] = (raw[i] - static_cast<float>(qi.zeroPoint)) * qi.scale;
  }
  std::vector<float> expected;
  ASSERT_TRUE(oracleOutputs(model, raw, "int8_io", expected));
  auto interpreter = Interpreter::fromBuffer(model);
  EXPECT_EQ(interpreter->inputInfo(0).type, ElementType::Int8);
  interpreter->setInput(real);
  interpreter->invoke();
  const auto ours = interpreter->output(0);
  ASSERT_EQ(ours.size(), expected.size());
  // Our real output is turned back into its int8 value before comparing: 0.8 becomes 0.8 / 0.08 +
  // 10 = 20. Rounding removes the float error of the division, and a difference of one step is
  // accepted.
  for (std::size_t i = 0; i < ours.size(); ++i)
    ASSERT_LE(std::fabs(std::round(ours[i] / qo.scale) + static_cast<float>(qo.zeroPoint) - expected[i]), 1.f)
        << "element " << i;
}

// FULLY_CONNECTED with int8 weights on float input and output (dynamic range): each row
// quantised on the fly, symmetric or asymmetric. (The reference build here reads one weight
// scale only, so per-channel scales are not compared with it.)
TEST(QuantizedModel, HybridFullyConnectedMatches) {
  // The two cases differ only in how the float input is quantised; the weights come from the same
  // seed.
  const struct {
    const char* name;
    bool asymmetric;
    int dim;  // -1: one weight scale
  } cases[] = {{"hybrid_symmetric", false, -1}, {"hybrid_asymmetric", true, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelBuilder b;
    const int in = b.tensor("in", {3, 24});
    const int out = b.tensor("out", {3, 7});
    std::vector<float> scales;
    const int w = quantWeights(b, {7, 24}, c.dim, 58, scales);
    fbt::FullyConnectedOptionsT o;
    o.asymmetric_quantize_inputs = c.asymmetric;
    o.fused_activation_function = ActivationFunctionType::RELU;
    // Only the weights are int8. The bias is plain float, as the result is float too, so no bias
    // scale has to be derived.
    b.op(BuiltinOperator::FULLY_CONNECTED, {in, w, b.constant("bias", {7}, randomFloats(7, 59))},
         {out}, options(o));
    b.inputs({in});
    b.outputs({out});
    const auto model = b.bytes();
    // Three rows of 24 values. The range is lopsided on purpose of the comparison: a symmetric
    // scale must reach 3 on both sides, while an asymmetric one can fit -2 to 3 more finely.
    auto input = randomFloats(72, 60, -2.f, 3.f);
    std::vector<float> expected;
    ASSERT_TRUE(oracleOutputs(model, input, c.name, expected));
    auto interpreter = Interpreter::fromBuffer(model);
    interpreter->setInput(input);
    interpreter->invoke();
    // The output is float and not a multiple of some step, so it is held to the general tolerance
    // and not to equality.
    const auto [bad, worst] = compare(interpreter->output(0), expected);
    EXPECT_EQ(bad, 0u) << "largest difference " << worst;
  }
}

// CONV_2D with int8 filters on float input and output (dynamic range): each image quantised
// on the fly, asymmetric with per-channel filter scales, symmetric with one; padding, stride 2.
TEST(QuantizedModel, HybridConvolutionMatches) {
  const struct {
    const char* name;
    int dim;  // -1: one filter scale
    fbt::Padding padding;
    int stride;
  } cases[] = {{"hybrid_conv_per_tensor", -1, fbt::Padding::SAME, 1},
               {"hybrid_conv_per_channel", 0, fbt::Padding::SAME, 2},
               {"hybrid_conv_per_channel_valid", 0, fbt::Padding::VALID, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelBuilder b;
    const int in = b.tensor("in", {1, 9, 9, 5});
    // SAME rounds 9 / stride up, giving 9 at stride 1 and 5 at stride 2. For VALID a 3-wide window
    // fits 9 - 3 + 1 = 7 times, which holds for stride 1 only; a VALID case with another stride
    // needs its own formula.
    const int side = c.padding == fbt::Padding::SAME ? (9 + c.stride - 1) / c.stride : 7;
    const int out = b.tensor("out", {1, side, side, 6});
    std::vector<float> scales;
    // Six filters of 3 x 3 over 5 channels, so dimension 0 gives six scales and -1 a single one.
    const int w = quantWeights(b, {6, 3, 3, 5}, c.dim, 61, scales);
    b.op(BuiltinOperator::CONV_2D, {in, w, b.constant("bias", {6}, randomFloats(6, 62))}, {out},
         options(convOptions(c.padding, c.stride, ActivationFunctionType::RELU6)));
    b.inputs({in});
    b.outputs({out});
    const auto model = b.bytes();
    const auto input = randomFloats(9 * 9 * 5, 63, -2.f, 3.f);
    std::vector<float> expected;
    ASSERT_TRUE(oracleOutputs(model, input, c.name, expected));
    // Each kernel set is compared with the oracle separately, within the float tolerance; the two
    // are not required to agree bit for bit, as they are for the fully quantised operators.
    for (bool reference : {true, false}) {
      InterpreterOptions options;
      options.referenceKernels = reference;
      const auto [bad, worst] = compare(runModel(model, input, options), expected);
      EXPECT_EQ(bad, 0u) << "largest difference " << worst;
      std::printf("%s: largest difference %g\n", c.name, static_cast<double>(worst));
    }
  }
}

// Case names become test names, so they must be unique and use only letters, digits and
// underscores. They also go into the name of the oracle's temporary directory.
INSTANTIATE_TEST_SUITE_P(Ops, QuantizedAgainstOracle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tflite::testing
