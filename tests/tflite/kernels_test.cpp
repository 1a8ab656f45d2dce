// Kernels on small hand-worked cases (both the reference and the fast versions), and the fast
// versions against the reference on random data in shapes that reach every code path.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model_builder.h"
#include "op_options.h"
#include "test_util.h"
#include "tflite/interpreter.h"

namespace tflite::testing {
namespace {

using fbt::BuiltinOperator;
using Build = std::function<void(ModelBuilder&, int input, int output)>;

std::vector<float> iota(int n, float start = 0.f) {
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = start + static_cast<float>(i);
  return v;
}

// One model: runtime input `inShape` -> whatever `build` adds -> output of `outShape`.
std::vector<std::uint8_t> oneOpModel(const std::vector<int>& inShape,
                                     const std::vector<int>& outShape, const Build& build) {
  ModelBuilder b;
  const int in = b.tensor("in", inShape);
  const int out = b.tensor("out", outShape);
  build(b, in, out);
  b.inputs({in});
  b.outputs({out});
  return b.bytes();
}

std::vector<float> run(const std::vector<std::uint8_t>& model, const std::vector<float>& input,
                       bool reference, int threads = 1) {
  InterpreterOptions options;
  options.referenceKernels = reference;
  options.threads = threads;
  auto interpreter = Interpreter::fromBuffer(model, options);
  interpreter->setInput(input);
  interpreter->invoke();
  return interpreter->output(0);
}

struct KnownCase {
  const char* name;
  std::vector<int> inShape;
  std::vector<float> input;
  std::vector<int> outShape;
  Build build;
  std::vector<float> expected;
};

class Known : public ::testing::TestWithParam<KnownCase> {};

TEST_P(Known, ReferenceAndFastGiveTheWorkedResult) {
  const KnownCase& c = GetParam();
  const auto model = oneOpModel(c.inShape, c.outShape, c.build);
  for (bool reference : {true, false}) {
    const auto out = run(model, c.input, reference);
    ASSERT_EQ(out.size(), c.expected.size()) << (reference ? "reference" : "fast");
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR(out[i], c.expected[i], 1e-5f + 1e-5f * std::fabs(c.expected[i]))
          << (reference ? "reference" : "fast") << " element " << i;
  }
}

constexpr auto SAME = fbt::Padding::SAME;
constexpr auto VALID = fbt::Padding::VALID;

template <typename Options>
Build single(BuiltinOperator code, Options o,
             std::function<std::vector<int>(ModelBuilder&)> extra = {}) {
  return [=](ModelBuilder& b, int in, int out) {
    std::vector<int> inputs{in};
    if (extra)
      for (int t : extra(b)) inputs.push_back(t);
    b.op(code, inputs, {out}, options(o));
  };
}

Build plain(BuiltinOperator code, std::function<std::vector<int>(ModelBuilder&)> extra = {}) {
  return [=](ModelBuilder& b, int in, int out) {
    std::vector<int> inputs{in};
    if (extra)
      for (int t : extra(b)) inputs.push_back(t);
    b.op(code, inputs, {out});
  };
}

std::function<std::vector<int>(ModelBuilder&)> consts(std::vector<int> shape,
                                                      std::vector<float> values) {
  return [=](ModelBuilder& b) { return std::vector<int>{b.constant("c", shape, values)}; };
}
std::function<std::vector<int>(ModelBuilder&)> ints(std::vector<int> shape,
                                                    std::vector<std::int32_t> values) {
  return [=](ModelBuilder& b) { return std::vector<int>{b.constantInt("i", shape, values)}; };
}

const KnownCase kKnown[] = {
    // SAME with an even input and stride 2: the one padding row/column goes after.
    {"conv_same_pads_after", {1, 4, 4, 1}, iota(16), {1, 2, 2, 1},
     single(BuiltinOperator::CONV_2D, convOptions(SAME, 2), consts({1, 3, 3, 1}, std::vector<float>(9, 1.f))),
     {45, 39, 66, 50}},
    {"conv_1x1_bias_relu6", {1, 1, 2, 2}, {1, 2, 3, 4}, {1, 1, 2, 2},
     [](ModelBuilder& b, int in, int out) {
       const int w = b.constant("w", {2, 1, 1, 2}, {1, 1, 2, -1});
       const int bias = b.constant("bias", {2}, {0.5f, 10.f});
       b.op(BuiltinOperator::CONV_2D, {in, w, bias}, {out},
            options(convOptions(SAME, 1, fbt::ActivationFunctionType::RELU6)));
     },
     {3.5f, 6, 6, 6}},
    {"conv_valid_dilated", {1, 3, 3, 1}, iota(9), {1, 1, 1, 1},
     single(BuiltinOperator::CONV_2D, convOptions(VALID, 1, {}, 2), consts({1, 2, 2, 1}, {1, 1, 1, 1})),
     {0 + 2 + 6 + 8}},
    {"depthwise_same_pads_after", {1, 4, 4, 1}, iota(16), {1, 2, 2, 1},
     single(BuiltinOperator::DEPTHWISE_CONV_2D, depthwiseOptions(SAME, 2, 1), consts({1, 3, 3, 1}, std::vector<float>(9, 1.f))),
     {45, 39, 66, 50}},
    {"depthwise_multiplier_2", {1, 1, 1, 2}, {3, 5}, {1, 1, 1, 4},
     single(BuiltinOperator::DEPTHWISE_CONV_2D, depthwiseOptions(SAME, 1, 2), consts({1, 1, 1, 4}, {1, 2, 3, 4})),
     {3, 6, 15, 20}},
    {"max_pool_valid", {1, 4, 4, 1}, iota(16), {1, 2, 2, 1},
     single(BuiltinOperator::MAX_POOL_2D, poolOptions(VALID, 2, 2)), {5, 7, 13, 15}},
    {"max_pool_same", {1, 4, 4, 1}, iota(16, -20), {1, 2, 2, 1},
     single(BuiltinOperator::MAX_POOL_2D, poolOptions(SAME, 3, 2)), {-10, -9, -6, -5}},
    // Padding cells are not counted in the average.
    {"average_pool_same", {1, 4, 4, 1}, iota(16), {1, 2, 2, 1},
     single(BuiltinOperator::AVERAGE_POOL_2D, poolOptions(SAME, 3, 2)), {5, 6.5f, 11, 12.5f}},
    {"add_last_axis_broadcast", {2, 3}, iota(6), {2, 3},
     single(BuiltinOperator::ADD, fbt::AddOptionsT{}, consts({3}, {10, 20, 30})), {10, 21, 32, 13, 24, 35}},
    {"add_outer_broadcast", {2, 1}, {1, 2}, {2, 3},
     single(BuiltinOperator::ADD, fbt::AddOptionsT{}, consts({1, 3}, {10, 20, 30})), {11, 21, 31, 12, 22, 32}},
    {"sub_relu", {2}, {1, 5}, {2},
     [](ModelBuilder& b, int in, int out) {
       fbt::SubOptionsT o;
       o.fused_activation_function = fbt::ActivationFunctionType::RELU;
       b.op(BuiltinOperator::SUB, {in, b.constant("c", {1}, {3})}, {out}, options(o));
     },
     {0, 2}},
    {"mul_same_shape", {2, 2}, {1, 2, 3, 4}, {2, 2},
     single(BuiltinOperator::MUL, fbt::MulOptionsT{}, consts({2, 2}, {-1, 0.5f, 2, 0})), {-1, 1, 6, 0}},
    {"relu", {4}, {-2, 0, 3, 7}, {4}, plain(BuiltinOperator::RELU), {0, 0, 3, 7}},
    {"relu6", {4}, {-2, 0, 3, 7}, {4}, plain(BuiltinOperator::RELU6), {0, 0, 3, 6}},
    {"logistic", {3}, {0, 2, -30}, {3}, plain(BuiltinOperator::LOGISTIC), {0.5f, 0.880797f, 9.3576e-14f}},
    {"pad", {1, 1, 2, 1}, {1, 2}, {1, 2, 4, 1},
     plain(BuiltinOperator::PAD, ints({4, 2}, {0, 0, 1, 0, 0, 2, 0, 0})), {0, 0, 0, 0, 1, 2, 0, 0}},
    {"mean_spatial_keep_dims", {1, 2, 2, 2}, iota(8), {1, 1, 1, 2},
     [](ModelBuilder& b, int in, int out) {
       fbt::ReducerOptionsT o;
       o.keep_dims = true;
       b.op(BuiltinOperator::MEAN, {in, b.constantInt("axis", {2}, {1, 2})}, {out}, options(o));
     },
     {3, 4}},
    {"mean_last_axis", {2, 3}, iota(6), {2},
     single(BuiltinOperator::MEAN, fbt::ReducerOptionsT{}, ints({1}, {-1})), {1, 4}},
    {"reshape_infers_minus_one", {1, 2, 3}, iota(6), {3, 2},
     plain(BuiltinOperator::RESHAPE, ints({2}, {-1, 2})), iota(6)},
    {"concatenation_last_axis", {1, 2, 1}, {1, 2}, {1, 2, 3},
     [](ModelBuilder& b, int in, int out) {
       fbt::ConcatenationOptionsT o;
       o.axis = -1;
       b.op(BuiltinOperator::CONCATENATION, {in, b.constant("c", {1, 2, 2}, {3, 4, 5, 6})}, {out}, options(o));
     },
     {1, 3, 4, 2, 5, 6}},
    {"fully_connected_relu", {1, 3}, {1, 2, 3}, {1, 2},
     [](ModelBuilder& b, int in, int out) {
       fbt::FullyConnectedOptionsT o;
       o.fused_activation_function = fbt::ActivationFunctionType::RELU;
       const int w = b.constant("w", {2, 3}, {1, 0, -1, 0.5f, 0.5f, 0.5f});
       const int bias = b.constant("bias", {2}, {1, -1});
       b.op(BuiltinOperator::FULLY_CONNECTED, {in, w, bias}, {out}, options(o));
     },
     {0, 2}},
    {"softmax", {1, 3}, {1, 2, 3}, {1, 3},
     [](ModelBuilder& b, int in, int out) {
       fbt::SoftmaxOptionsT o;
       o.beta = 1.f;
       b.op(BuiltinOperator::SOFTMAX, {in}, {out}, options(o));
     },
     {0.0900306f, 0.244728f, 0.665241f}},
    {"softmax_beta_large_logits", {2}, {1000, 1000 + 2 * std::log(3.f)}, {2},
     [](ModelBuilder& b, int in, int out) {
       fbt::SoftmaxOptionsT o;
       o.beta = 0.5f;
       b.op(BuiltinOperator::SOFTMAX, {in}, {out}, options(o));
     },
     {0.25f, 0.75f}},
    {"resize_nearest_default", {1, 1, 3, 1}, {1, 2, 3}, {1, 1, 2, 1},
     single(BuiltinOperator::RESIZE_NEAREST_NEIGHBOR, nearest(false, false), ints({2}, {1, 2})), {1, 2}},
    {"resize_nearest_half_pixel", {1, 1, 3, 1}, {1, 2, 3}, {1, 1, 2, 1},
     single(BuiltinOperator::RESIZE_NEAREST_NEIGHBOR, nearest(false, true), ints({2}, {1, 2})), {1, 3}},
    {"resize_nearest_align_corners", {1, 1, 3, 1}, {1, 2, 3}, {1, 1, 2, 1},
     single(BuiltinOperator::RESIZE_NEAREST_NEIGHBOR, nearest(true, false), ints({2}, {1, 2})), {1, 3}},
    {"resize_nearest_upscale", {1, 2, 2, 1}, {1, 2, 3, 4}, {1, 4, 4, 1},
     single(BuiltinOperator::RESIZE_NEAREST_NEIGHBOR, nearest(false, false), ints({2}, {4, 4})),
     {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}},
    {"resize_bilinear_default", {1, 1, 2, 1}, {0, 4}, {1, 1, 4, 1},
     single(BuiltinOperator::RESIZE_BILINEAR, bilinear(false, false), ints({2}, {1, 4})), {0, 2, 4, 4}},
    {"resize_bilinear_align_corners", {1, 1, 2, 1}, {0, 4}, {1, 1, 4, 1},
     single(BuiltinOperator::RESIZE_BILINEAR, bilinear(true, false), ints({2}, {1, 4})), {0, 4.f / 3, 8.f / 3, 4}},
    {"resize_bilinear_half_pixel", {1, 1, 2, 1}, {0, 4}, {1, 1, 4, 1},
     single(BuiltinOperator::RESIZE_BILINEAR, bilinear(false, true), ints({2}, {1, 4})), {0, 1, 3, 4}},
    {"resize_bilinear_2d", {1, 2, 2, 1}, {0, 10, 20, 30}, {1, 3, 3, 1},
     single(BuiltinOperator::RESIZE_BILINEAR, bilinear(true, false), ints({2}, {3, 3})),
     {0, 5, 10, 10, 15, 20, 20, 25, 30}},
    // float16 constants behind DEQUANTIZE, folded at load: normal, negative, largest, subnormal.
    {"dequantize_float16", {4}, {0, 0, 0, 0}, {4},
     [](ModelBuilder& b, int in, int out) {
       const std::uint16_t half[] = {0x3C00, 0xC100, 0x7BFF, 0x0001};
       const int h = b.withData("h", {4}, fbt::TensorType::FLOAT16, half, sizeof half);
       const int f = b.tensor("f", {4});
       b.op(BuiltinOperator::DEQUANTIZE, {h}, {f});
       b.op(BuiltinOperator::ADD, {in, f}, {out}, options(fbt::AddOptionsT{}));
     },
     {1.f, -2.5f, 65504.f, 5.9604645e-8f}},
    {"dequantize_int8_per_channel", {2, 2}, {0, 0, 0, 0}, {2, 2},
     [](ModelBuilder& b, int in, int out) {
       const std::int8_t q[] = {-3, 5, 7, -1};
       const int h = b.withData("q", {2, 2}, fbt::TensorType::INT8, q, sizeof q);
       auto quant = std::make_unique<fbt::QuantizationParametersT>();
       quant->scale = {0.5f, 2.f};
       quant->zero_point = {1, -1};
       quant->quantized_dimension = 0;
       b.graph().tensors[h]->quantization = std::move(quant);
       const int f = b.tensor("f", {2, 2});
       b.op(BuiltinOperator::DEQUANTIZE, {h}, {f});
       b.op(BuiltinOperator::ADD, {in, f}, {out}, options(fbt::AddOptionsT{}));
     },
     {-2, 2, 16, 0}},
};

INSTANTIATE_TEST_SUITE_P(Ops, Known, ::testing::ValuesIn(kKnown),
                         [](const auto& info) { return info.param.name; });

// --- fast against reference on random data ---

struct RandomCase {
  const char* name;
  std::vector<int> inShape, outShape;
  Build build;
};

Build randomConv(std::vector<int> filter, fbt::Conv2DOptionsT o, bool bias = true) {
  return [=](ModelBuilder& b, int in, int out) {
    int count = 1;
    for (int d : filter) count *= d;
    std::vector<int> inputs{in, b.constant("w", filter, randomFloats(count, 11))};
    inputs.push_back(bias ? b.constant("b", {filter[0]}, randomFloats(filter[0], 12)) : -1);
    b.op(BuiltinOperator::CONV_2D, inputs, {out}, options(o));
  };
}

// in -> CONV_2D (no activation) -> ADD with `in` (either side) -> RELU6: the fast path adds
// the residual inside the convolution and applies the ADD's activation there.
Build residualAdd(std::vector<int> filter, std::vector<int> shape, bool convFirst) {
  return [=](ModelBuilder& b, int in, int out) {
    const int conv = b.tensor("conv", shape);
    randomConv(filter, convOptions(SAME, 1))(b, in, conv);
    fbt::AddOptionsT add;
    add.fused_activation_function = fbt::ActivationFunctionType::RELU6;
    b.op(BuiltinOperator::ADD, convFirst ? std::vector<int>{conv, in} : std::vector<int>{in, conv},
         {out}, options(add));
  };
}

// As residualAdd, with a convolution of two inputs (no bias slot at all, as some converters
// write it).
Build residualAddTwoInputs(std::vector<int> filter, std::vector<int> shape) {
  return [=](ModelBuilder& b, int in, int out) {
    int count = 1;
    for (int d : filter) count *= d;
    const int conv = b.tensor("conv", shape);
    b.op(BuiltinOperator::CONV_2D, {in, b.constant("w", filter, randomFloats(count, 11))}, {conv},
         options(convOptions(SAME, 1)));
    b.op(BuiltinOperator::ADD, {conv, in}, {out}, options(fbt::AddOptionsT{}));
  };
}

// in -> 2x2 AVERAGE_POOL_2D at stride 2 -> CONV_2D of few channels: the fast path halves
// the input inside the convolution (an odd input whose last row and column drop out).
Build halvingIntoConv(std::vector<int> filter, std::vector<int> pooled) {
  return [=](ModelBuilder& b, int in, int out) {
    const int half = b.tensor("half", pooled);
    b.op(BuiltinOperator::AVERAGE_POOL_2D, {in}, {half}, options(poolOptions(VALID, 2, 2)));
    randomConv(filter, convOptions(SAME, 2, fbt::ActivationFunctionType::RELU))(b, half, out);
  };
}

// The skip path of a block that widens: ADD(conv(x), PAD(x) with zero channels after x's).
Build paddedSkipAdd(std::vector<int> filter, std::vector<int> shape, bool convFirst) {
  return [=](ModelBuilder& b, int in, int out) {
    const int conv = b.tensor("conv", shape);
    randomConv(filter, convOptions(SAME, 1))(b, in, conv);
    const int padded = b.tensor("padded", shape);
    b.op(BuiltinOperator::PAD,
         {in, b.constantInt("pads", {4, 2}, {0, 0, 0, 0, 0, 0, 0, filter[0] - filter[3]})},
         {padded});
    fbt::AddOptionsT add;
    add.fused_activation_function = fbt::ActivationFunctionType::RELU;
    b.op(BuiltinOperator::ADD,
         convFirst ? std::vector<int>{conv, padded} : std::vector<int>{padded, conv}, {out},
         options(add));
  };
}

Build randomDepthwise(std::vector<int> filter, fbt::DepthwiseConv2DOptionsT o) {
  return [=](ModelBuilder& b, int in, int out) {
    int count = 1;
    for (int d : filter) count *= d;
    b.op(BuiltinOperator::DEPTHWISE_CONV_2D,
         {in, b.constant("w", filter, randomFloats(count, 13)),
          b.constant("b", {filter[3]}, randomFloats(filter[3], 14))},
         {out}, options(o));
  };
}

class FastMatchesReference : public ::testing::TestWithParam<RandomCase> {};

TEST_P(FastMatchesReference, OnRandomData) {
  const RandomCase& c = GetParam();
  const auto model = oneOpModel(c.inShape, c.outShape, c.build);
  int count = 1;
  for (int d : c.inShape) count *= d;
  const auto input = randomFloats(count, 21, -2.f, 2.f);
  const auto expected = run(model, input, true);
  const auto actual = run(model, input, false);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    ASSERT_NEAR(actual[i], expected[i], 1e-4f + 1e-5f * std::fabs(expected[i])) << "element " << i;
  // Threads split rows, panels or pixel chunks; every value is summed in the same order.
  for (int threads : {2, 3}) EXPECT_EQ(run(model, input, false, threads), actual) << threads;
}

// A NaN in the input stays NaN through the fast kernels' activation clamps wherever the
// reference gives NaN (a clamp that made it a bound would give a corrupt model a verdict).
TEST_P(FastMatchesReference, KeepsNaNWhereTheReferenceDoes) {
  const RandomCase& c = GetParam();
  const auto model = oneOpModel(c.inShape, c.outShape, c.build);
  int count = 1;
  for (int d : c.inShape) count *= d;
  auto input = randomFloats(count, 21, -2.f, 2.f);
  for (std::size_t i = 0; i < input.size(); i += 7) input[i] = std::nanf("");
  const auto expected = run(model, input, true);
  const auto actual = run(model, input, false);
  ASSERT_EQ(actual.size(), expected.size());
  int nans = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    nans += std::isnan(expected[i]);
    ASSERT_EQ(std::isnan(actual[i]), std::isnan(expected[i])) << "element " << i;
  }
  EXPECT_GT(nans, 0);
}

const RandomCase kRandom[] = {
    {"conv_1x1_panel_remainder",
     {1, 9, 7, 33},
     {1, 9, 7, 40},
     randomConv({40, 1, 1, 33}, convOptions(SAME, 1, fbt::ActivationFunctionType::RELU))},
    // 101 rows: two chunks of 50 and 51, remainders taken up by blocks of 5 rows.
    {"conv_1x1_uneven_row_chunks",
     {1, 101, 1, 12},
     {1, 101, 1, 24},
     randomConv({24, 1, 1, 12}, convOptions(VALID, 1))},
    // Weights past what the row-by-row order keeps in L2 (301 x 240 floats): rows in chunks,
    // panel by panel; an odd K leaves a remainder to the unrolled K loop. On two threads the
    // 49 rows split by columns, whose halves take the row-by-row order.
    {"conv_1x1_weights_beyond_l2",
     {1, 7, 7, 301},
     {1, 7, 7, 240},
     randomConv({240, 1, 1, 301}, convOptions(VALID, 1, fbt::ActivationFunctionType::RELU6))},
    // One, two or four columns go along K: K with and without a tail of fewer than 8, rows
    // that do not fill the last block of 8 / N.
    {"conv_1x1_two_columns",
     {1, 13, 11, 24},
     {1, 13, 11, 2},
     randomConv({2, 1, 1, 24}, convOptions(VALID, 1, fbt::ActivationFunctionType::RELU))},
    {"conv_1x1_one_column_k_tail",
     {1, 7, 5, 13},
     {1, 7, 5, 1},
     randomConv({1, 1, 1, 13}, convOptions(VALID, 1), false)},
    {"fully_connected_four_columns",
     {3, 70},
     {3, 4},
     [](ModelBuilder& b, int in, int out) {
       b.op(BuiltinOperator::FULLY_CONNECTED,
            {in, b.constant("w", {4, 70}, randomFloats(4 * 70, 19)),
             b.constant("b", {4}, randomFloats(4, 20))},
            {out}, options(fbt::FullyConnectedOptionsT{}));
     }},
    {"conv_1x1_no_bias_batch_2",
     {2, 5, 5, 16},
     {2, 5, 5, 16},
     randomConv({16, 1, 1, 16}, convOptions(VALID, 1), false)},
    {"conv_1x1_stride_2",
     {1, 9, 9, 8},
     {1, 5, 5, 24},
     randomConv({24, 1, 1, 8}, convOptions(SAME, 2))},
    {"conv_3x3_stride_2_odd",
     {1, 17, 13, 5},
     {1, 9, 7, 7},
     randomConv({7, 3, 3, 5}, convOptions(SAME, 2, fbt::ActivationFunctionType::RELU6))},
    {"conv_5x5_more_rows_than_chunk",
     {1, 24, 24, 3},
     {1, 12, 12, 24},
     randomConv({24, 5, 5, 3}, convOptions(SAME, 2))},
    // Few input channels run the direct kernel: an odd output width (blocks of 4 pixels and a
    // remainder), a full group of 24 channels and one of 6, stride 2 with SAME padding.
    {"conv_direct_5x5_stride_2_odd_channel_groups",
     {1, 13, 11, 3},
     {1, 7, 6, 30},
     randomConv({30, 5, 5, 3}, convOptions(SAME, 2, fbt::ActivationFunctionType::RELU6))},
    {"conv_direct_3x3_one_channel_valid_no_bias",
     {2, 9, 10, 1},
     {2, 7, 8, 12},
     randomConv({12, 3, 3, 1}, convOptions(VALID, 1), false)},
    {"average_pool_halving_into_direct_conv",
     {2, 23, 19, 3},
     {2, 6, 5, 28},
     halvingIntoConv({28, 5, 5, 3}, {2, 11, 9, 3})},
    {"average_pool_halving_into_direct_conv_two_channels",
     {1, 10, 12, 2},
     {1, 3, 3, 8},
     halvingIntoConv({8, 5, 5, 2}, {1, 5, 6, 2})},
    // A residual ADD fused into a convolution of few channels takes the matrix product.
    {"conv_3x3_four_channels_residual_add",
     {1, 6, 5, 4},
     {1, 6, 5, 4},
     residualAdd({4, 3, 3, 4}, {1, 6, 5, 4}, true)},
    {"conv_3x3_dilated_valid",
     {1, 11, 11, 4},
     {1, 7, 7, 6},
     randomConv({6, 3, 3, 4}, convOptions(VALID, 1, {}, 2))},
    {"conv_1x1_residual_add",
     {1, 9, 7, 20},
     {1, 9, 7, 20},
     residualAdd({20, 1, 1, 20}, {1, 9, 7, 20}, true)},
    {"conv_1x1_without_bias_slot_residual_add",
     {1, 9, 7, 20},
     {1, 9, 7, 20},
     residualAddTwoInputs({20, 1, 1, 20}, {1, 9, 7, 20})},
    {"conv_3x3_residual_add_on_the_left",
     {2, 6, 5, 12},
     {2, 6, 5, 12},
     residualAdd({12, 3, 3, 12}, {2, 6, 5, 12}, false)},
    // 20 of 36 channels added: a full panel, a panel of 4 of its 16, a last panel with none.
    {"conv_1x1_add_channel_pad",
     {1, 9, 7, 20},
     {1, 9, 7, 36},
     paddedSkipAdd({36, 1, 1, 20}, {1, 9, 7, 36}, true)},
    {"conv_3x3_add_channel_pad_on_the_left",
     {2, 6, 5, 12},
     {2, 6, 5, 20},
     paddedSkipAdd({20, 3, 3, 12}, {2, 6, 5, 20}, false)},
    // Few rows and many panels: threads split the columns of the narrower addend.
    {"conv_1x1_add_channel_pad_column_split",
     {1, 4, 4, 200},
     {1, 4, 4, 360},
     paddedSkipAdd({360, 1, 1, 200}, {1, 4, 4, 360}, true)},
    {"depthwise_3x3_channels_not_multiple_of_8",
     {1, 15, 15, 19},
     {1, 8, 8, 19},
     randomDepthwise({1, 3, 3, 19}, depthwiseOptions(SAME, 2, 1))},
    {"depthwise_3x3_stride_1_channel_tail",
     {1, 10, 14, 20},
     {1, 10, 14, 20},
     randomDepthwise({1, 3, 3, 20}, depthwiseOptions(SAME, 1, 1))},
    {"depthwise_5x5_wide",
     {1, 16, 16, 48},
     {1, 16, 16, 48},
     randomDepthwise({1, 5, 5, 48}, depthwiseOptions(SAME, 1, 1))},
    // Five pixels inside each row: a run of four, then a run of one (the stride-2 cases
    // around leave runs of two and three).
    {"depthwise_3x3_one_pixel_after_the_runs",
     {1, 6, 7, 12},
     {1, 6, 7, 12},
     randomDepthwise({1, 3, 3, 12}, depthwiseOptions(SAME, 1, 1))},
    {"depthwise_5x5_stride_2_odd_channel_tail",
     {1, 13, 17, 22},
     {1, 7, 9, 22},
     randomDepthwise({1, 5, 5, 22}, depthwiseOptions(SAME, 2, 1))},
    // No run of four pixels fits inside the rows: borders only.
    {"depthwise_5x5_narrower_than_four_pixels",
     {1, 5, 6, 6},
     {1, 5, 6, 6},
     randomDepthwise({1, 5, 5, 6}, depthwiseOptions(SAME, 1, 1))},
    {"depthwise_3x3_dilated",
     {1, 12, 13, 12},
     {1, 12, 13, 12},
     randomDepthwise({1, 3, 3, 12}, depthwiseOptions(SAME, 1, 1, 2))},
    {"depthwise_3x3_stride_2_wide_rows",
     {1, 9, 31, 40},
     {1, 5, 16, 40},
     randomDepthwise({1, 3, 3, 40}, depthwiseOptions(SAME, 2, 1))},
    // Big enough to split: rows x channel blocks cut into equal ranges that end inside rows
    // (7 rows of 20 blocks, the last of 4 channels; 14 rows of 6 blocks at stride 2).
    {"depthwise_3x3_split_inside_rows_7x7",
     {1, 7, 7, 156},
     {1, 7, 7, 156},
     randomDepthwise({1, 3, 3, 156}, depthwiseOptions(SAME, 1, 1))},
    {"depthwise_3x3_stride_2_split_inside_rows_14x14",
     {1, 27, 27, 44},
     {1, 14, 14, 44},
     randomDepthwise({1, 3, 3, 44}, depthwiseOptions(SAME, 2, 1))},
    {"depthwise_multiplier_3_dilated",
     {1, 9, 9, 4},
     {1, 5, 5, 12},
     randomDepthwise({1, 3, 3, 12}, depthwiseOptions(VALID, 1, 3, 2))},
    {"fully_connected_rows",
     {3, 70},
     {3, 37},
     [](ModelBuilder& b, int in, int out) {
       b.op(BuiltinOperator::FULLY_CONNECTED,
            {in, b.constant("w", {37, 70}, randomFloats(37 * 70, 15)),
             b.constant("b", {37}, randomFloats(37, 16))},
            {out}, options(fbt::FullyConnectedOptionsT{}));
     }},
    // The skip path's halving: odd sizes whose last row and column drop out, 20 channels.
    {"max_pool_2x2_stride_2_odd_sizes",
     {2, 9, 7, 20},
     {2, 4, 3, 20},
     single(BuiltinOperator::MAX_POOL_2D, poolOptions(VALID, 2, 2))},
    {"max_pool_3x3_same",
     {1, 13, 11, 10},
     {1, 7, 6, 10},
     single(BuiltinOperator::MAX_POOL_2D, poolOptions(SAME, 3, 2))},
    // The detectors' halving in front: 3 channels, an odd width whose last column drops out.
    {"average_pool_2x2_stride_2_three_channels",
     {2, 10, 13, 3},
     {2, 5, 6, 3},
     single(BuiltinOperator::AVERAGE_POOL_2D, poolOptions(VALID, 2, 2))},
    {"average_pool_2x2_stride_2_same_odd",
     {1, 7, 9, 5},
     {1, 4, 5, 5},
     single(BuiltinOperator::AVERAGE_POOL_2D, poolOptions(SAME, 2, 2))},
    // Few rows and many panels: threads split the columns.
    {"fully_connected_wide",
     {2, 64},
     {2, 200},
     [](ModelBuilder& b, int in, int out) {
       b.op(BuiltinOperator::FULLY_CONNECTED,
            {in, b.constant("w", {200, 64}, randomFloats(200 * 64, 17)),
             b.constant("b", {200}, randomFloats(200, 18))},
            {out}, options(fbt::FullyConnectedOptionsT{}));
     }},
    {"average_pool_global",
     {1, 7, 7, 20},
     {1, 1, 1, 20},
     single(BuiltinOperator::AVERAGE_POOL_2D, poolOptions(VALID, 7, 1))},
    {"add_scalar",
     {2, 3, 4, 5},
     {2, 3, 4, 5},
     single(BuiltinOperator::ADD, fbt::AddOptionsT{}, consts({1}, {0.25f}))},
    // Lanes of four and an odd tail; a clamp from the fused activation.
    {"sub_same_shape_odd_count_relu6",
     {1, 3, 5, 7},
     {1, 3, 5, 7},
     single(BuiltinOperator::SUB,
            [] {
              fbt::SubOptionsT o;
              o.fused_activation_function = fbt::ActivationFunctionType::RELU6;
              return o;
            }(),
            consts({1, 3, 5, 7}, randomFloats(105, 31)))},
    {"mul_per_channel_seven",
     {2, 3, 4, 7},
     {2, 3, 4, 7},
     single(BuiltinOperator::MUL, fbt::MulOptionsT{}, consts({7}, randomFloats(7, 32)))},
    {"add_scalar_on_the_left",
     {3, 5, 3},
     {3, 5, 3},
     [](ModelBuilder& b, int in, int out) {
       b.op(BuiltinOperator::ADD, {b.constant("c", {1}, {-0.5f}), in}, {out},
            options(fbt::AddOptionsT{}));
     }},
    {"mul_middle_axis_broadcast",
     {2, 3, 4},
     {2, 3, 4},
     single(BuiltinOperator::MUL, fbt::MulOptionsT{}, consts({3, 1}, {1, -2, 3}))},
    // Runs of each input per outer slice, a constant among them.
    {"concatenation_middle_axis",
     {2, 3, 4},
     {2, 5, 4},
     single(BuiltinOperator::CONCATENATION,
            [] {
              fbt::ConcatenationOptionsT o;
              o.axis = 1;
              return o;
            }(),
            consts({2, 2, 4}, randomFloats(16, 33)))},
    {"pad_rank_3",
     {3, 4, 5},
     {4, 7, 5},
     plain(BuiltinOperator::PAD, ints({3, 2}, {1, 0, 2, 1, 0, 0}))},
    // Element-wise operators large enough to split between threads: equal shapes, a scalar,
    // rows of channels, a unary one; counts that do not end on a cache line.
    {"add_equal_shapes_split",
     {1, 33, 33, 32},
     {1, 33, 33, 32},
     single(BuiltinOperator::ADD, fbt::AddOptionsT{}, consts({1, 33, 33, 32}, randomFloats(34848, 34)))},
    {"mul_scalar_split",
     {1, 185, 183, 1},
     {1, 185, 183, 1},
     single(BuiltinOperator::MUL, fbt::MulOptionsT{}, consts({1}, {0.75f}))},
    {"sub_per_channel_split",
     {1, 41, 40, 21},
     {1, 41, 40, 21},
     single(BuiltinOperator::SUB, fbt::SubOptionsT{}, consts({21}, randomFloats(21, 35)))},
    {"relu6_split",
     {1, 185, 183, 1},
     {1, 185, 183, 1},
     plain(BuiltinOperator::RELU6)},
    {"mean_spatial",
     {2, 6, 5, 9},
     {2, 9},
     single(BuiltinOperator::MEAN, fbt::ReducerOptionsT{}, ints({2}, {1, 2}))},
};

INSTANTIATE_TEST_SUITE_P(Ops, FastMatchesReference, ::testing::ValuesIn(kRandom),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tflite::testing
