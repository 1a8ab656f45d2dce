// Classifier files with NaN in part of their weights, run through the runtime's default (vector)
// kernels and the real reader: the card and face rules must give no verdict, as they do for
// the reference kernels. A clamp that turns NaN into a bound would hand the classes left
// finite the verdict.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "vision/ai_service/face_liveness.h"
#include "vision/card_validation.h"
#include "vision/utils/face_rules.h"
#include "vision_test_support.h"

using namespace vision;
using vision::testing::face;
using vision::testing::LogCapture;
using vision::testing::NaNCorruption;
using vision::testing::classifierModel;

namespace {

std::unique_ptr<tflite::Interpreter> classifier(int classes, int winner,
                                                const NaNCorruption& bad) {
  auto interpreter = tflite::Interpreter::fromBuffer(classifierModel(classes, winner, bad));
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
  int noVerdicts = 0;
  void takePicture(std::optional<Image>, CardValidationClass r, bool valid) override {
    result = r;
    isValid = valid;
  }
  void noVerdict(const std::string&) override { ++noVerdicts; }
};

struct NaNCase {
  const char* what;
  NaNCorruption bad;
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
    EXPECT_EQ(rec.noVerdicts, c.verdict ? 0 : 1);  // the screen is told, not only the log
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
