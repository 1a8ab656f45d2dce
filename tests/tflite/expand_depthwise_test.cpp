// The 1x1 expansion fused with the depthwise after it: the same values as the two operators
// apart (reference kernels), on shapes that cut the image into several bands (stride 2, odd
// sizes, padding at the first and last band, a band of one row), and the same bits on one and
// two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "model_builder.h"
#include "op_options.h"
#include "test_util.h"
#include "tflite/interpreter.h"

namespace tflite::testing {
namespace {

struct Block {
  const char* what;
  int h, w, cin, c, kernel, stride, dilation;
  fbt::Padding padding;
};

// in -> CONV_2D 1x1 (ReLU6) -> DEPTHWISE_CONV_2D (ReLU6) -> out; with expandedIsOutput the
// expanded tensor is an output too, which keeps the two apart.
std::vector<std::uint8_t> expandDepthwise(const Block& s, bool expandedIsOutput = false) {
  const int oh = s.padding == fbt::Padding::SAME
                     ? (s.h + s.stride - 1) / s.stride
                     : (s.h - (s.kernel - 1) * s.dilation - 1) / s.stride + 1;
  const int ow = s.padding == fbt::Padding::SAME
                     ? (s.w + s.stride - 1) / s.stride
                     : (s.w - (s.kernel - 1) * s.dilation - 1) / s.stride + 1;
  ModelBuilder b;
  const int in = b.tensor("in", {1, s.h, s.w, s.cin});
  const int w1 = b.constant("expand", {s.c, 1, 1, s.cin}, randomFloats(s.c * s.cin, 11));
  const int b1 = b.constant("expand_bias", {s.c}, randomFloats(s.c, 12));
  const int mid = b.tensor("expanded", {1, s.h, s.w, s.c});
  const int w2 = b.constant("depthwise", {1, s.kernel, s.kernel, s.c},
                            randomFloats(s.kernel * s.kernel * s.c, 13));
  const int b2 = b.constant("depthwise_bias", {s.c}, randomFloats(s.c, 14));
  const int out = b.tensor("out", {1, oh, ow, s.c});
  b.op(fbt::BuiltinOperator::CONV_2D, {in, w1, b1}, {mid},
       options(convOptions(fbt::Padding::VALID, 1, fbt::ActivationFunctionType::RELU6)));
  auto dw = depthwiseOptions(s.padding, s.stride, 1, s.dilation);
  dw.fused_activation_function = fbt::ActivationFunctionType::RELU6;
  b.op(fbt::BuiltinOperator::DEPTHWISE_CONV_2D, {mid, w2, b2}, {out}, options(std::move(dw)));
  b.inputs({in});
  b.outputs(expandedIsOutput ? std::vector<int>{out, mid} : std::vector<int>{out});
  return b.bytes();
}

struct Outcome {
  std::vector<float> out;
  bool fused = false;
};

Outcome run(std::vector<std::uint8_t> model, const std::vector<float>& input, bool reference,
        int threads) {
  InterpreterOptions options;
  options.referenceKernels = reference;
  options.threads = threads;
  options.profile = true;
  auto interpreter = Interpreter::fromBuffer(std::move(model), options);
  interpreter->setInput(input);
  interpreter->invoke();
  Outcome r{interpreter->output(0)};
  for (const auto& op : interpreter->profile())
    r.fused = r.fused || op.name == std::string("CONV_2D+DEPTHWISE");
  return r;
}

void expectClose(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    ASSERT_NEAR(got[i], want[i], 1e-4f + 1e-5f * std::abs(want[i])) << "element " << i;
}

// Rows of 200 or more channels, some 26 KB or more: the 192 KB buffer holds a few rows, so
// each image has several bands.
const Block kBlocks[] = {
    {"3x3 stride 1, odd sizes", 41, 33, 8, 200, 3, 1, 1, fbt::Padding::SAME},
    {"3x3 stride 2, even height, padding after", 40, 31, 16, 200, 3, 2, 1, fbt::Padding::SAME},
    {"3x3 stride 2, odd height, channel tail", 39, 35, 24, 204, 3, 2, 1, fbt::Padding::SAME},
    {"5x5 stride 2, valid", 37, 29, 8, 196, 5, 2, 1, fbt::Padding::VALID},
    {"5x5 stride 1, band of one row", 23, 45, 8, 300, 5, 1, 1, fbt::Padding::SAME},
    {"3x3 dilation 2", 30, 30, 8, 200, 3, 1, 2, fbt::Padding::SAME},
    {"image in one band", 5, 3, 4, 12, 3, 2, 1, fbt::Padding::SAME},
};

TEST(ExpandDepthwise, FusedMatchesTheOperatorsApart) {
  for (const Block& s : kBlocks) {
    SCOPED_TRACE(s.what);
    const auto model = expandDepthwise(s);
    const auto input = randomFloats(static_cast<std::size_t>(s.h) * s.w * s.cin, 7);
    const Outcome reference = run(model, input, true, 1);
    const Outcome one = run(model, input, false, 1);
    const Outcome two = run(model, input, false, 2);
    EXPECT_FALSE(reference.fused);
    EXPECT_TRUE(one.fused);
    expectClose(one.out, reference.out);
    EXPECT_EQ(two.out, one.out) << "one and two threads differ";
  }
}

// The expanded tensor read by someone else (here: an output) keeps its own memory and the
// operators stay apart.
TEST(ExpandDepthwise, ExpandedTensorWithAnotherReaderIsNotFused) {
  const Block& s = kBlocks[0];
  const auto input = randomFloats(static_cast<std::size_t>(s.h) * s.w * s.cin, 8);
  const Outcome apart = run(expandDepthwise(s, true), input, false, 1);
  EXPECT_FALSE(apart.fused);
  expectClose(apart.out, run(expandDepthwise(s), input, false, 1).out);
}

// The models' inverted residual blocks: fused, within the reference's tolerance, and the
// same bits on one and two threads.
TEST(ExpandDepthwise, ModelsMatchTheReferenceOnOneAndTwoThreads) {
  const std::string models = std::string(EKYC_TEST_DATA_DIR) + "/models";
  int seen = 0;
  for (const char* name :
       {"bench_card_mobilenetv2_1.0_224.tflite", "bench_face_mobilenetv2_0.25_128.tflite"}) {
    const std::string path = models + "/" + name;
    if (!std::filesystem::exists(path)) continue;
    SCOPED_TRACE(name);
    ++seen;
    const auto bytes = readBytes(path);
    auto probe = Interpreter::fromBuffer(bytes);
    const auto input = randomFloats(probe->inputInfo(0).elementCount(), 9, 0.f, 1.f);
    const Outcome reference = run(bytes, input, true, 1);
    const Outcome one = run(bytes, input, false, 1);
    EXPECT_TRUE(one.fused);
    expectClose(one.out, reference.out);
    EXPECT_EQ(run(bytes, input, false, 2).out, one.out);
  }
  if (seen == 0) GTEST_SKIP() << "no MobileNetV2 model in " << models << " (run scripts/setup.sh)";
}

}  // namespace
}  // namespace tflite::testing
