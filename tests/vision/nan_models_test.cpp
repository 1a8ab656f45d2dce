// Classifier files with NaN in part of their weights, run through the runtime's default (vector)
// kernels and the real reader: the card and face rules must give no verdict, as they do for
// the reference kernels. A clamp that turns NaN into a bound would hand the classes left
// finite the verdict.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "model_builder.h"
#include "op_options.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/card_validation.h"
#include "vision/utils/face_rules.h"
#include "vision_test_support.h"

using namespace vision;
using vision::testing::face;
using vision::testing::LogCapture;
namespace tt = tflite::testing;
namespace fbt = tflite::fb;

namespace {

std::vector<float> randoms(std::size_t n, unsigned seed, float lo = -1.f, float hi = 1.f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(lo, hi);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

struct Corruption {
  std::set<int> nanClassRows;  // rows of the last layer's weights that are all NaN
  bool nanFirstBias = false;   // one channel's bias of the first convolution
};

// [1, 16, 16, 3] -> 3x3 conv at stride 2 (RELU6, few input channels: the direct kernel) ->
// 3x3 depthwise (RELU6) -> 1x1 conv (RELU, the matrix product) -> global average pool ->
// FULLY_CONNECTED -> SOFTMAX. Class `winner` wins while nothing is NaN.
std::unique_ptr<tflite::Interpreter> classifier(int classes, int winner, const Corruption& bad) {
  const float nan = std::nanf("");
  tt::ModelBuilder b;
  const int in = b.tensor("image", {1, 16, 16, 3});
  auto bias1 = randoms(16, 2);
  if (bad.nanFirstBias) bias1[5] = nan;
  const int c1 = b.tensor("conv1", {1, 8, 8, 16});
  b.op(fbt::BuiltinOperator::CONV_2D,
       {in, b.constant("w1", {16, 3, 3, 3}, randoms(16 * 27, 1)),
        b.constant("b1", {16}, bias1)},
       {c1}, tt::options(tt::convOptions(fbt::Padding::SAME, 2, fbt::ActivationFunctionType::RELU6)));
  const int dw = b.tensor("depthwise", {1, 8, 8, 16});
  auto dwOptions = tt::depthwiseOptions(fbt::Padding::SAME, 1, 1);
  dwOptions.fused_activation_function = fbt::ActivationFunctionType::RELU6;
  b.op(fbt::BuiltinOperator::DEPTHWISE_CONV_2D,
       {c1, b.constant("w2", {1, 3, 3, 16}, randoms(9 * 16, 3)),
        b.constant("b2", {16}, randoms(16, 4))},
       {dw}, tt::options(dwOptions));
  const int c3 = b.tensor("conv3", {1, 8, 8, 24});
  b.op(fbt::BuiltinOperator::CONV_2D,
       {dw, b.constant("w3", {24, 1, 1, 16}, randoms(24 * 16, 5)),
        b.constant("b3", {24}, randoms(24, 6))},
       {c3}, tt::options(tt::convOptions(fbt::Padding::VALID, 1, fbt::ActivationFunctionType::RELU)));
  const int pooled = b.tensor("pooled", {1, 1, 1, 24});
  b.op(fbt::BuiltinOperator::AVERAGE_POOL_2D, {c3}, {pooled},
       tt::options(tt::poolOptions(fbt::Padding::VALID, 8, 1)));
  auto w4 = randoms(static_cast<std::size_t>(classes) * 24, 7, -0.1f, 0.1f);
  for (int row : bad.nanClassRows) std::fill_n(w4.begin() + row * 24, 24, nan);
  std::vector<float> bias4(classes, 0.f);
  bias4[winner] = 5.f;
  const int logits = b.tensor("logits", {1, classes});
  b.op(fbt::BuiltinOperator::FULLY_CONNECTED,
       {pooled, b.constant("w4", {classes, 24}, w4), b.constant("b4", {classes}, bias4)}, {logits},
       tt::options(fbt::FullyConnectedOptionsT{}));
  const int scores = b.tensor("scores", {1, classes});
  fbt::SoftmaxOptionsT softmax;
  softmax.beta = 1.f;
  b.op(fbt::BuiltinOperator::SOFTMAX, {logits}, {scores}, tt::options(softmax));
  b.inputs({in});
  b.outputs({scores});
  auto interpreter = tflite::Interpreter::fromBuffer(b.bytes());
  interpreter->allocate();
  return interpreter;
}

// A grey capture with a gradient, so that every layer sees varied values.
Image capture() {
  Image img(200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) img.setPixel(x, y, rgba(x, y, (x + y) / 2));
  return img;
}

struct Recorder : CardValidationCallBack {
  CardValidationClass result = CardValidationClass::invalid_SIDE;
  bool isValid = false;
  void takePicture(std::optional<Image>, CardValidationClass r, bool valid) override {
    result = r;
    isValid = valid;
  }
};

struct NaNCase {
  const char* what;
  Corruption bad;
  bool verdict;  // whether the rule may still judge
};

std::set<int> cardInvalidClasses() {
  std::set<int> rows;
  for (int i = 0; i < kCardModelClassCount; ++i)
    if (name(static_cast<CardValidationClass>(i)).rfind("invalid", 0) == 0) rows.insert(i);
  return rows;
}

}  // namespace

TEST(PartlyNaNModels, CardRuleGivesNoVerdict) {
  const int front = static_cast<int>(CardValidationClass::valid_front_CCCD);
  const NaNCase cases[] = {
      {"intact", {}, true},
      {"invalid classes NaN", {cardInvalidClasses()}, false},
      {"one bias NaN", {{}, true}, false},
  };
  SdkConfig config;
  config.screenSize = {390, 844};
  config.maskView = {16, 210, 390 - 32, 228};
  config.validationStep = ValidationStep::CARDFRONT;
  for (const NaNCase& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    auto model = classifier(kCardModelClassCount, front, c.bad);
    Recorder rec;
    CardValidation check(config, &rec, model.get());
    check.detectImage(capture());
    EXPECT_EQ(rec.isValid, c.verdict);
    EXPECT_EQ(rec.result,
              c.verdict ? CardValidationClass::valid_front_CCCD : CardValidationClass::invalid_background);
    EXPECT_EQ(logs.has("Card model scores have no verdict"), !c.verdict);
  }
}

TEST(PartlyNaNModels, FaceLivenessRuleGivesNoVerdict) {
  const NaNCase cases[] = {
      {"intact", {}, true},
      {"cover classes NaN", {{1, 2, 3, 4}}, false},  // hand, mask, sunglasses, cover
      {"one bias NaN", {{}, true}, false},
  };
  const std::vector<Detection> faces{face(0.1, 0.1, 0.8, 0.8)};
  for (const NaNCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = classifier(5, 0, c.bad);
    FaceLiveness liveness(model.get());
    const auto scores = liveness.predict(capture());
    ASSERT_TRUE(scores);
    const FaceLivenessVerdict v = _faceLivenessValidation(faces, faces, scores);
    EXPECT_EQ(v.isValid, c.verdict);
    EXPECT_EQ(v.result, c.verdict ? FaceValidationClass::VALID : FaceValidationClass::NO_FACE);
  }
}
