/*
 * Builds small model files in memory and loads them through the runtime's interpreter, so that a
 * test can dictate what a network answers. Fixed outputs come from constantModel; the detector and
 * score fixtures work out the raw tensors, pass them to it and return an interpreter on which
 * allocate has already run. classifierModel instead chains real layers with seeded random weights,
 * so that NaN can be planted at a chosen spot. The path helpers locate generated files through the
 * environment.
 */
#include "vision_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "model_builder.h"
#include "op_options.h"
#include "vision/ai_service/detector.h"
#include "vision/utils/face_decoding.h"

namespace vision::testing {

namespace fbt = tflite::fb;

std::vector<std::uint8_t> constantModel(const std::vector<std::vector<float>>& outputs) {
  tflite::testing::ModelBuilder b;
  const int in = b.tensor("image", {1, 2, 2, 3});
  const int shape = b.constantInt("shape", {2}, {1, 12});
  const int flat = b.tensor("flat", {1, 12});
  fbt::ReshapeOptionsT reshape;
  reshape.new_shape = {1, 12};
  b.op(fbt::BuiltinOperator::RESHAPE, {in, shape}, {flat}, tflite::testing::options(reshape));
  std::vector<int> outs;
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const int n = static_cast<int>(outputs[k].size());
    // With all weights zero, each output equals its bias for any finite image: 0 * x + bias =
    // bias. The 12 columns match the flattened 2 x 2 x 3 input.
    const int w = b.constant("w" + std::to_string(k), {n, 12},
                             std::vector<float>(static_cast<std::size_t>(n) * 12, 0.f));
    const int bias = b.constant("b" + std::to_string(k), {n}, outputs[k]);
    const int out = b.tensor("out" + std::to_string(k), {1, n});
    b.op(fbt::BuiltinOperator::FULLY_CONNECTED, {flat, w, bias}, {out},
         tflite::testing::options(fbt::FullyConnectedOptionsT{}));
    outs.push_back(out);
  }
  b.inputs({in});
  b.outputs(outs);
  return b.bytes();
}

// Landmarks sit at fixed fractions of the box: face(0.2, 0.1, 0.4, 0.4) puts the first eye at x =
// 0.2 + 0.3 * 0.4 = 0.32 and y = 0.1 + 0.35 * 0.4 = 0.24. constantDetector reads all six of them.
Detection face(double xMin, double yMin, double w, double h) {
  Detection d;
  d.score = 0.99;
  d.xMin = xMin;
  d.yMin = yMin;
  d.width = w;
  d.height = h;
  // Eyes, nose, mouth, ears spread over the box.
  const double pts[6][2] = {{0.3, 0.35}, {0.7, 0.35},  {0.5, 0.55},
                            {0.5, 0.75}, {0.05, 0.45}, {0.95, 0.45}};
  for (const auto& p : pts) d.landmarks.push_back({xMin + p[0] * w, yMin + p[1] * h});
  return d;
}

std::unique_ptr<tflite::Interpreter> constantDetector(const std::vector<Detection>& faces) {
  const std::vector<Anchor> anchors = getAnchors(Detector::anchorsOption());
  // Each of the 896 anchors has 16 box values (centre, size, six landmark pairs) and one raw
  // score. The -100 keeps unused anchors far below the faces.
  std::vector<float> boxes(896 * 16, 0.f), scores(896, -100.f);
  // Anchors 600, 650, ... carry the faces, offsets in 256-pixel units from the anchor centre.
  for (std::size_t f = 0; f < faces.size(); ++f) {
    // At most six faces fit: the sixth lands on anchor 850, while a seventh would index 900, past
    // the end of both vectors.
    const int i = 600 + 50 * static_cast<int>(f);
    const Anchor& a = anchors[i];
    const Detection& d = faces[f];
    float* r = &boxes[static_cast<std::size_t>(i) * 16];
    // A face centre 0.1 to the right of the anchor's centre is stored as 25.6.
    r[0] = static_cast<float>((d.xMin + d.width / 2 - a.xCenter) * 256);
    r[1] = static_cast<float>((d.yMin + d.height / 2 - a.yCenter) * 256);
    r[2] = static_cast<float>(d.width * 256);
    r[3] = static_cast<float>(d.height * 256);
    for (int k = 0; k < 6; ++k) {
      r[4 + 2 * k] = static_cast<float>((d.landmarks[k].x - a.xCenter) * 256);
      r[5 + 2 * k] = static_cast<float>((d.landmarks[k].y - a.yCenter) * 256);
    }
    // Raw scores run 8, 7, 6 and so on, so earlier faces rank higher; the score inside each
    // Detection is not read.
    scores[i] = 8.f - static_cast<float>(f);
  }
  auto in = tflite::Interpreter::fromBuffer(constantModel({boxes, scores}));
  in->allocate();
  return in;
}

std::unique_ptr<tflite::Interpreter> constantScores(const std::vector<float>& scores) {
  auto in = tflite::Interpreter::fromBuffer(constantModel({scores}));
  in->allocate();
  return in;
}

std::string dataDir() {
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  const char* d = std::getenv("EKYC_DATA_DIR");
  return d ? d : "";
}

std::string modelPath(const std::string& key) { return dataDir() + "/" + key; }

// ADD_FAILURE records the failure but lets the test run on, so the caller has to return when this
// is false.
bool requireFile(const std::string& path) {
  if (std::filesystem::exists(path)) return true;
  ADD_FAILURE() << "missing " << path << " (run the model builder / scripts/setup.sh first)";
  return false;
}

namespace {

std::vector<float> randoms(std::size_t n, unsigned seed, float lo = -1.f, float hi = 1.f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(lo, hi);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

}  // namespace

std::vector<std::uint8_t> classifierModel(int classes, int winner, const NaNCorruption& bad) {
  namespace tt = tflite::testing;
  const float nan = std::nanf("");
  tt::ModelBuilder b;
  const int in = b.tensor("image", {1, 16, 16, 3});
  auto bias1 = randoms(16, 2);
  // The NaN enters a single channel, index 5, ahead of that layer's RELU6.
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
  // Weights within 0.1 of zero keep the features' influence small, so that the winner's bias of 5
  // decides.
  auto w4 = randoms(static_cast<std::size_t>(classes) * 24, 7, -0.1f, 0.1f);
  // Row r covers w4[r * 24] to w4[r * 24 + 23], so each index must lie in [0, classes). NaN times
  // anything is NaN, which makes that class's logit NaN for every image.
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
  return b.bytes();
}

}  // namespace vision::testing
