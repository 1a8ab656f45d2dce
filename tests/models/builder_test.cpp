// The model builder's parts: the detector wrapper against the original detector, the
// fitted graph against the fit, the operator set, and the benchmark networks' shape.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <set>

#include "classifier.h"
#include "detector_wrap.h"
#include "mobilenet.h"
#include "support.h"
#include "tflite/interpreter.h"

namespace {

using namespace ekyc::models;
using namespace ekyc::models::testing;

// The strings must match the names that operatorNames returns. If the builder starts to emit an
// operator that is not in this set, the detector, classifier and benchmark tests fail until it is
// added here.
const std::set<std::string> kAllowedOperators = {"CONV_2D",
                                                 "DEPTHWISE_CONV_2D",
                                                 "ADD",
                                                 "MUL",
                                                 "RELU",
                                                 "RELU6",
                                                 "PAD",
                                                 "MAX_POOL_2D",
                                                 "AVERAGE_POOL_2D",
                                                 "MEAN",
                                                 "RESHAPE",
                                                 "CONCATENATION",
                                                 "FULLY_CONNECTED",
                                                 "SOFTMAX",
                                                 "LOGISTIC",
                                                 "RESIZE_NEAREST_NEIGHBOR",
                                                 "RESIZE_BILINEAR",
                                                 "DEQUANTIZE"};

// EXPECT lets the loop run on after a failure, so one run names each operator outside the set,
// with the model it came from.
void expectOnlyAllowedOperators(const std::vector<std::uint8_t>& file, const std::string& what) {
  for (const std::string& op : operatorNames(file))
    EXPECT_TRUE(kAllowedOperators.count(op)) << what << ": " << op;
}

// The static is filled on the first call and the reference stays valid for the rest of the run. If
// the file is missing the initialiser throws, the static stays unset, and the next test that calls
// this tries again.
const std::vector<std::uint8_t>& originalDetector() {
  static const std::vector<std::uint8_t> bytes = [] {
    if (!std::filesystem::exists(EKYC_FACE_DETECTOR_SOURCE))
      throw std::runtime_error(std::string("missing ") + EKYC_FACE_DETECTOR_SOURCE +
                               ": run scripts/setup.sh");
    return readBytes(EKYC_FACE_DETECTOR_SOURCE);
  }();
  return bytes;
}

// 256 x 256 x 3 in [-1, 1], as the detector's preprocessing gives it.
std::vector<float> detectorInput(const scenes::RgbImage& img) {
  std::vector<float> out(img.rgb.size());
  // Maps 0 to -1 and 255 to 1.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = (img.rgb[i] - 127.5f) / 127.5f;
  return out;
}

// Reference for the pooling step the wrapper puts in front of the detector: 256 x 256 x 3 down to
// 128 x 128 x 3. The input size is a precondition, as nothing here checks it.
std::vector<float> pool2x2(const std::vector<float>& in) {
  std::vector<float> out(128 * 128 * 3);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      for (int c = 0; c < 3; ++c) {
        // Pixels are row-major with interleaved channels: row 1, column 2, channel 0 is element
        // (256 + 2) * 3 = 774.
        auto at = [&](int yy, int xx) { return in[(std::size_t(yy) * 256 + xx) * 3 + c]; };
        // Output pixel (y, x) is the plain mean of rows 2y and 2y + 1 at columns 2x and 2x + 1, so
        // the blocks never overlap.
        out[(std::size_t(y) * 128 + x) * 3 + c] =
            (at(2 * y, 2 * x) + at(2 * y, 2 * x + 1) + at(2 * y + 1, 2 * x) +
             at(2 * y + 1, 2 * x + 1)) /
            4;
      }
  return out;
}

// Runs the wrapped model on a 256 x 256 image and the original on the same image pooled by hand,
// then compares the raw outputs. The wrapped boxes must be twice the reference, because one pixel
// of the original's 128-wide input covers two of the wrapped one's.
TEST(FaceDetectorWrap, EqualsTheOriginalOnThePooledImageWithBoxesInInputPixels) {
  auto original = tflite::Interpreter::fromBuffer(originalDetector());
  auto wrapped = tflite::Interpreter::fromBuffer(wrapFaceDetector(originalDetector()));
  ASSERT_EQ(wrapped->inputInfo(0).shape, (std::vector<int>{1, 256, 256, 3}));
  ASSERT_EQ(wrapped->outputCount(), 2u);
  EXPECT_EQ(wrapped->outputInfo(0).shape, (std::vector<int>{1, 896, 16}));
  EXPECT_EQ(wrapped->outputInfo(1).shape, (std::vector<int>{1, 896, 1}));
  expectOnlyAllowedOperators(wrapFaceDetector(originalDetector()), "detector");

  // A face (so boxes and scores carry a detection) and a frame without one; each with
  // detail finer than 2 x 2 pixels, which only the pooling step averages away.
  for (const char* scene : {"face_straight", "face_no_face"}) {
    std::vector<float> input = detectorInput(scenes::render(scene, 0.0, 256, 256));
    wrapped->setInput(input);
    wrapped->invoke();
    original->setInput(pool2x2(input));
    original->invoke();
    const std::vector<float> boxes = wrapped->output(0), scores = wrapped->output(1);
    const std::vector<float> refBoxes = original->output(0), refScores = original->output(1);
    // The loop below indexes both vectors by the same i, so a size mismatch has to stop the test
    // here.
    ASSERT_EQ(boxes.size(), refBoxes.size());
    // The tolerance grows with the value: a reference of 50 must give 100 within 0.001 + 0.005 =
    // 0.006.
    for (std::size_t i = 0; i < boxes.size(); ++i)
      ASSERT_NEAR(boxes[i], 2 * refBoxes[i], 1e-3 + 1e-4 * std::fabs(refBoxes[i]))
          << scene << " box value " << i;
    for (std::size_t i = 0; i < scores.size(); ++i)
      ASSERT_NEAR(scores[i], refScores[i], 1e-3) << scene << " score " << i;
    const float best = *std::max_element(scores.begin(), scores.end());
    if (std::string(scene) == "face_straight") {
      // Scores are compared before any sigmoid, so the 0.8 threshold is turned into its logit,
      // ln(0.8 / 0.2) = ln 4, about 1.386.
      EXPECT_GT(best, std::log(0.8f / 0.2f)) << "the face should pass the 0.8 threshold";
    } else {
      EXPECT_LT(best, std::log(0.8f / 0.2f));
    }
  }
}

// Only WrapError counts as a rejection; another exception type, or a normal return, fails the
// case.
TEST(FaceDetectorWrap, RejectsFilesThatAreNotTheDetector) {
  std::vector<std::uint8_t> truncated(originalDetector().begin(),
                                      originalDetector().begin() + 1000);
  // The cases go from no bytes at all to a well-formed model of another network, which can be told
  // apart only by looking at its graph.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", std::vector<std::uint8_t>(4096, 0x5A)},
      {"truncated detector", truncated},
      {"a classifier", buildMobileNetV2(0.25f, 32, 5, 1)},
  };
  for (const auto& c : cases) EXPECT_THROW(wrapFaceDetector(c.bytes), WrapError) << c.what;
}

// Quadrant and colour of a square: separable only if the graph keeps the fitted
// features' spatial order and the head's weight layout.
scenes::RgbImage squareSample(int cls, std::uint64_t seed, int w, int h) {
  scenes::RgbImage img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 3)};
  std::uint64_t s = seed * 2654435761u + 1;
  // A linear congruential generator, so a seed gives the same picture on each run. The shift takes
  // high bits because the low bits of such a generator repeat after short periods.
  auto rnd = [&] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return int((s >> 33) % 40);
  };
  // Bit 0 of the class picks the column, bit 1 the row, and classes 4 to 7 are red instead of
  // blue. Class 5 gives qx = 1, qy = 0 and red: a red square at the top right.
  const int qx = cls % 2, qy = (cls / 2) % 2;
  const bool red = cls >= 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The first two tests select the quadrant, the last two leave a margin at its left and top.
      // At 80 x 64 the square in the top left quadrant covers columns 9 to 39 and rows 7 to 31.
      bool inside =
          (x * 2 / w) == qx && (y * 2 / h) == qy && x % (w / 2) > w / 10 && y % (h / 2) > h / 10;
      std::uint8_t* p = &img.rgb[(std::size_t(y) * w + x) * 3];
      // Drawn for pixels inside the square too, so the grey noise of 90 to 129 depends on seed and
      // position but not on the class.
      int base = 90 + rnd();
      p[0] = std::uint8_t(inside ? (red ? 230 : 60) : base);
      p[1] = std::uint8_t(inside ? 60 : base);
      p[2] = std::uint8_t(inside ? (red ? 60 : 230) : base);
    }
  return img;
}

// Fits a small classifier on the coloured squares, then checks the written file rather than the
// network in memory, so weights stored in the wrong order would show up as wrong classes.
TEST(Classifier, WrittenGraphComputesTheFittedModel) {
  ClassifierPlan plan;
  plan.name = "squares";
  // Height and width differ so that swapped axes cannot pass unnoticed.
  plan.height = 32;
  plan.width = 40;
  plan.channels = {8, 16};
  // A 2 x 2 head grid gives each quadrant its own cell, which the position half of the class
  // needs.
  plan.headRows = 2;
  plan.headCols = 2;
  plan.training.epochs = 40;
  plan.training.batch = 16;
  plan.training.onEpoch = [](int, double, double) {};
  plan.classes = 8;
  plan.sample = [](int c, std::uint64_t seed, int w, int h, const scenes::Variation&) {
    return squareSample(c, seed, w, h);
  };
  // Twice the model's 40 x 32 input on both axes, so resizing keeps the proportions.
  plan.sampleWidth = 80;
  plan.sampleHeight = 64;
  plan.trainPerClass = 12;
  plan.validationPerClass = 4;
  plan.testPerClass = 6;
  FittedClassifier fit = buildClassifier(plan, 2);
  EXPECT_EQ(fit.report.trainAccuracy, 1.0);
  expectOnlyAllowedOperators(fit.file, "classifier");

  auto model = tflite::Interpreter::fromBuffer(fit.file);
  EXPECT_EQ(model->inputInfo(0).shape, (std::vector<int>{1, 32, 40, 3}));
  EXPECT_EQ(model->outputInfo(0).shape, (std::vector<int>{1, 8}));
  Evaluation e = evaluateModel(fit.file, plan, 2);
  EXPECT_EQ(e.accuracy, 1.0);

  // A single picture with a known answer, taken through the interpreter directly: class 5 must
  // come out at index 5, with scores that sum to 1.
  model->setInput(toModelInput(squareSample(5, 99, 80, 64), 40, 32));
  model->invoke();
  std::vector<float> scores = model->output(0);
  EXPECT_NEAR(std::accumulate(scores.begin(), scores.end(), 0.0), 1.0, 1e-5);
  EXPECT_EQ(std::max_element(scores.begin(), scores.end()) - scores.begin(), 5);
}

TEST(BenchmarkNetworks, HaveMobileNetV2Shapes) {
  struct Case {
    float alpha;
    int resolution, classes;
    std::size_t minBytes, maxBytes;  // float32 weights of the width multiplier
    int adds;  // residual connections and the input offset; at 0.25 the first block has one too
  };
  // MobileNetV2 has ten residual connections among its 17 blocks; with the input offset that makes
  // 11 ADDs, and the extra one at 0.25 makes 12.
  const Case cases[] = {{1.0f, 224, 26, 8'000'000, 10'000'000, 11},
                        {0.25f, 128, 5, 700'000, 1'200'000, 12}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = buildMobileNetV2(c.alpha, c.resolution, c.classes, 7);
    EXPECT_GE(file.size(), c.minBytes);
    EXPECT_LE(file.size(), c.maxBytes);
    expectOnlyAllowedOperators(file, "mobilenet");
    std::map<std::string, int> counts;
    for (const auto& op : operatorNames(file)) counts[op]++;
    // One depthwise convolution per block. The first block has expansion factor 1 and so no
    // expansion convolution, hence 16 expansions against 17 projections in the next count.
    EXPECT_EQ(counts["DEPTHWISE_CONV_2D"], 17);
    EXPECT_EQ(counts["CONV_2D"], 35);  // stem, 16 expansions, 17 projections, head
    EXPECT_EQ(counts["ADD"], c.adds);
    EXPECT_EQ(counts["MEAN"], 1);

    auto model = tflite::Interpreter::fromBuffer(file);
    EXPECT_EQ(model->inputInfo(0).shape, (std::vector<int>{1, c.resolution, c.resolution, 3}));
    EXPECT_EQ(model->outputInfo(0).shape, (std::vector<int>{1, c.classes}));
    // The picture only has to drive the graph from end to end. Which class wins is not checked,
    // just that the scores are finite and sum to 1.
    model->setInput(
        toModelInput(scenes::render("card_cccd_front", 0, 270, 480), c.resolution, c.resolution));
    model->invoke();
    std::vector<float> scores = model->output(0);
    for (float v : scores) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(std::accumulate(scores.begin(), scores.end(), 0.0), 1.0, 1e-4);
  }
}

}  // namespace
