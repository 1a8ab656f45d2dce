// The card check of one capture, with classifier files whose scores the test chooses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vision/card_validation.h"
#include "vision/io/image_file.h"
#include "vision/runtime.h"
#include "vision/utils/image_utils.h"
#include "vision_test_support.h"

using namespace vision;
using vision::testing::constantScores;
using vision::testing::LogCapture;

namespace {

// Keeps the last report and counts all of them. The count is what tells "never called" from a real
// invalid_background, since result starts with that value.
struct Recorder : CardValidationCallBack {
  int calls = 0;
  std::optional<Image> image;
  CardValidationClass result = CardValidationClass::invalid_background;
  bool isValid = false;
  void takePicture(std::optional<Image> img, CardValidationClass r, bool valid) override {
    ++calls;
    image = std::move(img);
    result = r;
    isValid = valid;
  }
};

SdkConfig cardConfig(ValidationStep step) {
  SdkConfig c;
  c.screenSize = {390, 844};
  // The guide leaves 16 on the left and right of the 390 wide screen, so it is 358 wide.
  c.maskView = {16, 210, 390 - 32, 228};
  c.validationStep = step;
  return c;
}

// One score for each of the 26 model classes, so index has to lie in 0..25.
std::vector<float> oneHot(int index) {
  std::vector<float> s(26, 0.f);
  s[index] = 1.f;
  return s;
}

}  // namespace

// The expected values are those of a scan that starts at index 0 and moves on only for a strictly
// greater score. Comparisons with NaN are false, so a NaN at the start is never replaced and a
// later one never wins.
TEST(CardMaxIndex, StrictMaximumLowestIndexOnTies) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> scores;
    int want;
  } cases[] = {
      {"tie at 3 and 17",
       [] {
         auto s = std::vector<float>(26, 0.1f);
         s[3] = s[17] = 0.9f;
         return s;
       }(),
       3},
      {"all equal", std::vector<float>(26, 0.5f), 0},
      {"negative scores", {-3.f, -1.f, -2.f}, 1},
      {"not a number first", {nan, 5.f, 7.f}, 0},
      {"not a number later", {0.2f, nan, 0.1f}, 0},
      {"last", {0.f, 0.f, 0.5f}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CardValidation::_getMaxIndex(c.scores), c.want) << c.what;
  // An empty list has no index to give, hence the exception.
  EXPECT_THROW(CardValidation::_getMaxIndex({}), std::runtime_error);
}

TEST(CardCheck, SideRuleOnTheFrontAndBackScreens) {
  using C = CardValidationClass;
  struct Case {
    ValidationStep step;
    int modelClass;
    C want;
    bool valid;
  } cases[] = {
      {ValidationStep::CARDFRONT, 1, C::valid_front_CCCD, true},
      {ValidationStep::CARDFRONT, 3, C::valid_front_CMND, true},
      {ValidationStep::CARDFRONT, 17, C::valid_front_chip, true},
      {ValidationStep::CARDFRONT, 25, C::valid_PASSPORT, true},
      {ValidationStep::CARDFRONT, 2, C::invalid_SIDE, false},  // a good back on the front screen
      {ValidationStep::CARDFRONT, 18, C::invalid_SIDE, false},
      {ValidationStep::CARDFRONT, 0, C::invalid_background, false},
      {ValidationStep::CARDFRONT, 9, C::invalid_spotlight_CCCD_front, false},
      {ValidationStep::CARDBACK, 2, C::valid_back_CCCD, true},
      {ValidationStep::CARDBACK, 4, C::valid_back_CMND, true},
      {ValidationStep::CARDBACK, 18, C::valid_back_chip, true},
      {ValidationStep::CARDBACK, 25, C::valid_PASSPORT, true},
      {ValidationStep::CARDBACK, 3, C::invalid_SIDE, false},
      {ValidationStep::CARDBACK, 24, C::invalid_cut_edge_CHIP_back, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << (c.step == ValidationStep::CARDFRONT ? "front " : "back ") << c.modelClass);
    auto model = constantScores(oneHot(c.modelClass));
    Recorder rec;
    CardValidation check(cardConfig(c.step), &rec, model.get());
    check.detectImage(Image(500, 500));
    ASSERT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.result, c.want);
    EXPECT_EQ(rec.isValid, c.valid);
    ASSERT_TRUE(rec.image);
    EXPECT_EQ(rec.image->width, 640);  // the upload covers 640 x 480
    EXPECT_EQ(rec.image->height, 640);
  }
}

TEST(CardCheck, TiedScoresThroughTheModel) {
  std::vector<float> s(26, 0.f);
  // Classes 3 and 17 are both valid fronts, so the reported class shows which index won the tie.
  s[3] = s[17] = 2.f;
  auto model = constantScores(s);
  Recorder rec;
  CardValidation check(cardConfig(ValidationStep::CARDFRONT), &rec, model.get());
  // 1000 x 750 already has the 4:3 shape, so the factor 0.64 fits both sides and gives exactly 640
  // x 480.
  check.detectImage(Image(1000, 750));
  EXPECT_EQ(rec.result, CardValidationClass::valid_front_CMND);
  ASSERT_TRUE(rec.image);
  EXPECT_EQ(rec.image->width, 640);
  EXPECT_EQ(rec.image->height, 480);
}

TEST(CardCheck, ChangeCameraRotatesTheNextCaptureOnAndroid) {
  setPlatform(Platform::android);
  auto model = constantScores(oneHot(1));
  Recorder rec;
  SdkConfig cfg = cardConfig(ValidationStep::CARDFRONT);
  cfg.camera.sensorOrientation = 90;
  CardValidation check(cfg, &rec, model.get());
  // The same frame is sent twice, so a different upload width can come only from the camera
  // change. Height decides the factor both times: 480/346 * 543 = 753.3 and 480/195 * 305 = 750.8,
  // rounded to 753 and 751.
  const CameraImage frame = io::toYuv420Frame(Image(1280, 720), 2);
  // Rotated to 720 x 1280 the guide is 543 x 346 -> upload 753 x 480.
  check.detect(frame);
  ASSERT_TRUE(rec.image);
  EXPECT_EQ(rec.image->width, 753);
  CameraDescription other;
  other.sensorOrientation = 0;
  check.changeCamera(other);
  // Unrotated 1280 x 720: guide 305 x 195 -> upload 751 x 480.
  check.detect(frame);
  EXPECT_EQ(rec.image->width, 751);
  EXPECT_EQ(rec.calls, 2);
  // The platform setting outlives this test, so it is put back for the ones that follow.
  setPlatform(Platform::other);
}

TEST(CardCheck, NothingReportedWithoutModelOrForABadFrame) {
  LogCapture logs;
  Recorder rec;
  // An explicit null model differs from leaving the argument out, which makes the check load a
  // model by itself, as in the next test.
  CardValidation noModel(cardConfig(ValidationStep::CARDFRONT), &rec, nullptr);
  EXPECT_THROW(noModel.detectImage(Image(100, 100)), std::runtime_error);
  EXPECT_TRUE(logs.has("Interpreter not initialized"));

  auto model = constantScores(oneHot(1));
  CardValidation check(cardConfig(ValidationStep::CARDFRONT), &rec, model.get());
  CameraImage unknown;
  unknown.format = ImageFormatGroup::unknown;
  EXPECT_THROW(check.detect(unknown), FrameError);
  CameraImage truncated = io::toYuv420Frame(Image(64, 48));
  // The third plane of a 64 x 48 frame holds 32 x 24 chroma samples, far more than 10 bytes.
  truncated.planes[2].bytes.resize(10);
  EXPECT_THROW(check.detect(truncated), FrameError);
  // Both checks share the recorder, so a zero here covers all three failed calls.
  EXPECT_EQ(rec.calls, 0);
}

TEST(CardCheck, ModelThatFailsToLoadIsPrinted) {
  LogCapture logs;
  // The directory has to be set before the constructor, which starts the load.
  setModelsDir("/nonexistent-models");
  Recorder rec;
  CardValidation check(cardConfig(ValidationStep::CARDFRONT), &rec);
  // Waiting comes before the directory is changed again, so the load has already failed on the
  // missing path by then.
  EXPECT_EQ(check.cardLiveness().waitUntilLoaded(), nullptr);
  setModelsDir("");
  EXPECT_TRUE(logs.has("Error while creating interpreter: "));
  EXPECT_THROW(check.detectImage(Image(10, 10)), std::runtime_error);
  EXPECT_EQ(rec.calls, 0);
}

// A corrupt card model must not pass a capture: scores that cannot be ranked are rejected.
TEST(CardCheck, ScoresWithoutAVerdictAreRejected) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Index 25 is the passport, which both screens accept, so it is the score that would do the most
  // harm if let through.
  auto withPassport = [](float other, float passport) {
    std::vector<float> s(26, other);
    s[25] = passport;
    return s;
  };
  // With a plain maximum the infinite score would win as a valid passport. In the last row each
  // score is finite, but 26 * 3e38 is beyond the largest float, about 3.4e38, so their sum is not.
  struct Case {
    const char* what;
    std::vector<float> scores;
  } cases[] = {
      {"not a number", withPassport(nan, 1.f)},
      {"infinite passport", withPassport(0.f, inf)},
      {"equal huge", std::vector<float>(26, 3e38f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    auto model = constantScores(c.scores);
    Recorder rec;
    CardValidation check(cardConfig(ValidationStep::CARDFRONT), &rec, model.get());
    check.detectImage(Image(500, 500));
    // Rejected scores still give one report and no exception.
    ASSERT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.result, CardValidationClass::invalid_background);
    EXPECT_FALSE(rec.isValid);
    // Two of the rows have index 0 as their maximum, which is invalid_background as well, so this
    // log line is what shows that they were rejected and not classified.
    EXPECT_TRUE(logs.has("Card model scores have no verdict"));
  }
}
