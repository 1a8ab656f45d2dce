// The built model files against the project's scenes, run the way the capture screens run
// them: frame -> guide crop -> model, through the vision module's own classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "classifier.h"
#include "model_files.h"
#include "support.h"
#include "tflite/interpreter.h"
#include "vision/ai_service/card_liveness.h"
#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/io/image_file.h"
#include "vision/utils/image_utils.h"
#include "vision/utils/isolates.h"

namespace {

using namespace ekyc::models;
using namespace ekyc::models::testing;

// A portrait camera frame, 9:16.
constexpr int kFrameW = 720, kFrameH = 1280;

// The guide is given in screen units, not frame pixels, and the crop maps it to the frame. The
// face guide spans the full width and is 844 - 346 = 498 high, leaving 173 above and below; the
// card guide leaves 16 at each side.
vision::SdkConfig screenConfig(bool face) {
  vision::SdkConfig c;
  c.screenSize = {390, 844};
  c.maskView =
      face ? vision::MaskView{0, 173, 390, 844 - 346} : vision::MaskView{16, 210, 390 - 32, 228};
  return c;
}

// On a tie the lowest index wins, and an empty vector gives 0, so callers check that there are
// scores first.
int argmax(const std::vector<float>& v) {
  return int(std::max_element(v.begin(), v.end()) - v.begin());
}

// The three interpreters are loaded once for the suite and shared by its tests, which borrow raw
// pointers to them. A test must therefore run the model on its own input before it reads an
// output, and no test may rely on what an earlier one left there.
class BuiltModels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    card_ = tflite::Interpreter::fromFile(modelPath(kCardClassifierFile));
    face_ = tflite::Interpreter::fromFile(modelPath(kFaceClassifierFile));
    detector_ = tflite::Interpreter::fromFile(modelPath(kFaceDetectorFile));
  }
  // Frees the interpreters when the suite ends instead of during static destruction.
  static void TearDownTestSuite() {
    card_.reset();
    face_.reset();
    detector_.reset();
  }
  static std::unique_ptr<tflite::Interpreter> card_, face_, detector_;
};
std::unique_ptr<tflite::Interpreter> BuiltModels::card_, BuiltModels::face_, BuiltModels::detector_;

std::vector<std::string> scenesWithPrefix(const std::string& prefix) {
  std::vector<std::string> out;
  // rfind() with position 0 can only match at the start, which makes this a prefix test. A new
  // scene joins the tests below through its name alone.
  for (const auto& n : scenes::sceneNames())
    if (n.rfind(prefix, 0) == 0) out.push_back(n);
  return out;
}

TEST_F(BuiltModels, FilesMeetTheModuleContracts) {
  struct Case {
    tflite::Interpreter* model;
    std::vector<std::vector<int>> outputs;
  };
  const Case cases[] = {
      {card_.get(), {{1, 26}}},
      {face_.get(), {{1, 5}}},
      {detector_.get(), {{1, 896, 16}, {1, 896, 1}}},
  };
  for (const Case& c : cases) {
    // Counts and rank are asserted because the lines after them index into the same lists. The
    // classifiers' height and width are left open here; only the detector's are fixed, at the end.
    ASSERT_EQ(c.model->inputCount(), 1u);
    const auto& in = c.model->inputInfo(0);
    EXPECT_EQ(in.type, tflite::ElementType::Float32);
    ASSERT_EQ(in.shape.size(), 4u);
    EXPECT_EQ(in.shape[0], 1);
    EXPECT_EQ(in.shape[3], 3);
    ASSERT_EQ(c.model->outputCount(), c.outputs.size());
    for (std::size_t o = 0; o < c.outputs.size(); ++o) {
      EXPECT_EQ(c.model->outputInfo(o).shape, c.outputs[o]);
      EXPECT_EQ(c.model->outputInfo(o).type, tflite::ElementType::Float32);
    }
  }
  EXPECT_EQ(detector_->inputInfo(0).shape, (std::vector<int>{1, 256, 256, 3}));
}

// The builder fits and measures on exactly the input that the module gives the model: its
// preprocessing of a guide crop equals the checker's input tensor value for value.
TEST_F(BuiltModels, BuilderInputIsTheModulesInput) {
  struct Case {
    tflite::Interpreter* model;
    bool card;
  };
  for (const Case& c : {Case{card_.get(), true}, Case{face_.get(), false}}) {
    const scenes::RgbImage frame =
        scenes::render(c.card ? "card_cmnd_back" : "face_straight", 0.4, kFrameW, kFrameH);
    const vision::Image crop =
        vision::ImageUtils::cropImage(toVisionImage(frame), screenConfig(!c.card));
    if (c.card)
      vision::CardLiveness(c.model).predict(crop);
    else
      vision::FaceLiveness(c.model).predict(crop);
    const auto& shape = c.model->inputInfo(0).shape;
    scenes::RgbImage cropRgb{crop.width, crop.height, {}};
    for (std::uint32_t p : crop.data)
      cropRgb.rgb.insert(cropRgb.rgb.end(),
                         {std::uint8_t(vision::red(p)), std::uint8_t(vision::green(p)),
                          std::uint8_t(vision::blue(p))});
    const std::vector<float> builder = toModelInput(cropRgb, shape[2], shape[1]);
    const auto module = c.model->inputBuffer();
    ASSERT_EQ(builder.size(), module.size());
    EXPECT_TRUE(std::equal(builder.begin(), builder.end(), module.begin()))
        << (c.card ? "card" : "face");
  }
}

// A demo capture classifies as its scene says: each card scene, at two moments of its
// hand shake, cut to the card guide of a 390 x 844 screen.
TEST_F(BuiltModels, EveryCardSceneClassifiesAsItsClass) {
  vision::CardLiveness liveness(card_.get());
  for (const std::string& name : scenesWithPrefix("card_")) {
    for (double t : {0.0, 1.3}) {
      vision::Image frame = toVisionImage(scenes::render(name, t, kFrameW, kFrameH));
      auto scores = liveness.predict(vision::ImageUtils::cropImage(frame, screenConfig(false)));
      ASSERT_TRUE(scores.has_value());
      EXPECT_EQ(argmax(*scores), scenes::sceneClass(name)) << name << " at " << t << " s";
    }
  }
}

struct FaceLook {
  std::size_t full = 0, guide = 0;
  double guideSize = 0;  // width x height of the guide detection, normalised to the guide
  double percent = 0;    // head turn from the landmarks, as the face checks compute it
};

// Takes the bounding box of the three points and subtracts half the width times height of each
// edge. For (0,0), (4,0), (0,3) the box is 12 and the edges take 0, 6 and 0, which leaves 6.
double triangleArea(const vision::Landmark& p1, const vision::Landmark& p2,
                    const vision::Landmark& p3) {
  double xmin = std::min({p1.x, p2.x, p3.x}), xmax = std::max({p1.x, p2.x, p3.x});
  double ymin = std::min({p1.y, p2.y, p3.y}), ymax = std::max({p1.y, p2.y, p3.y});
  return (ymax - ymin) * (xmax - xmin) - 0.5 * std::fabs((p2.x - p3.x) * (p2.y - p3.y)) -
         0.5 * std::fabs((p2.x - p1.x) * (p2.y - p1.y)) -
         0.5 * std::fabs((p3.x - p1.x) * (p3.y - p1.y));
}

// One frame through the detector worker's own work: one pass on the whole frame.
FaceLook look(tflite::Interpreter* model, const std::string& scene, double t) {
  vision::DetectorWork work;
  vision::Image frame = toVisionImage(scenes::render(scene, t, kFrameW, kFrameH));
  const vision::FaceAnswer a =
      work.handle(vision::IsolateData{vision::io::toBgraFrame(frame), *model, screenConfig(true)});
  const auto* answer = std::get_if<vision::DetectorAnswer>(&a);
  FaceLook out;
  out.full = answer ? answer->fullDetections.size() : 99;
  out.guide = answer ? answer->guideDetections.size() : 99;
  if (answer && !answer->guideDetections.empty()) {
    const vision::Detection& d = answer->guideDetections.front();
    out.guideSize = d.width * d.height;
    const auto& l = d.landmarks;
    double a1 = triangleArea(l[4], l[0], l[3]), a2 = triangleArea(l[5], l[1], l[3]);
    double r = (a1 / (a2 + a1) - 0.5) / 0.3;
    out.percent = 100 * std::clamp(r, -1.0, 1.0);
  }
  return out;
}

// The face checks judge two faces on the whole frame and everything else on the guide
// crop, where the liveness model runs only for exactly one face of at least 0.25 of it.
TEST_F(BuiltModels, FaceScenesShowTheirFacesToTheDetector) {
  struct Case {
    const char* scene;
    bool twoInFrame;
    std::size_t inGuide;  // 99: not judged
  };
  const Case cases[] = {
      {"face_straight", false, 1},  {"face_turn_left", false, 1},  {"face_turn_right", false, 1},
      {"face_two_faces", true, 99}, {"face_no_face", false, 0},    {"face_hand", false, 1},
      {"face_mask", false, 1},      {"face_sunglasses", false, 1}, {"face_cover", false, 1},
  };
  for (const Case& c : cases) {
    // Several moments, because the scenes are rendered as functions of time and a face must stay
    // detectable throughout.
    for (double t : {0.0, 1.1, 2.0, 3.7}) {
      FaceLook l = look(detector_.get(), c.scene, t);
      if (c.twoInFrame) {
        EXPECT_EQ(l.full, 2u) << c.scene;
      } else {
        // Zero faces on the whole frame pass here on purpose: the count that matters for these
        // scenes is the one on the guide crop.
        EXPECT_LT(l.full, 2u) << c.scene;
      }
      if (c.inGuide != 99) {
        EXPECT_EQ(l.guide, c.inGuide) << c.scene << " at " << t << " s";
      }
      if (c.inGuide == 1) {
        // Width and height are fractions of the guide, so a face half as wide and half as high
        // just reaches 0.25.
        EXPECT_GE(l.guideSize, 0.25) << c.scene << ": would be a small face";
      }
    }
  }
}

// No face in frames without one: every card scene and the empty room, at many moments.
TEST_F(BuiltModels, FaceFreeFramesHaveNoFace) {
  std::vector<std::string> names = scenesWithPrefix("card_");
  names.push_back("face_no_face");
  int frames = 0, falseFaces = 0;
  for (const std::string& name : names)
    for (int k = 0; k < 12; ++k) {
      const FaceLook l = look(detector_.get(), name, 0.37 * k);
      EXPECT_EQ(l.full, 0u) << name << " at " << 0.37 * k << " s";
      falseFaces += int(l.full);
      ++frames;
    }
  EXPECT_EQ(falseFaces, 0) << "in " << frames << " frames";
}

TEST_F(BuiltModels, HeadTurnScenesMoveTheTurnPercentPastTheScreensThresholds) {
  EXPECT_LT(std::fabs(look(detector_.get(), "face_straight", 0).percent), 30);
  double left = look(detector_.get(), "face_turn_left", 0).percent;
  double right = look(detector_.get(), "face_turn_right", 0).percent;
  EXPECT_GT(std::fabs(left), 50);
  EXPECT_GT(std::fabs(right), 50);
  // A negative product means opposite signs, which leaves open which side counts as positive.
  EXPECT_LT(left * right, 0) << "the two turns must point opposite ways";
  // The scripted sequence passes through straight, one way and the other.
  std::vector<double> seen;
  // The order of the moments matters: seen[0] to seen[3] below are straight, one side, the other
  // side, and straight again.
  for (double t : {0.5, 2.8, 5.0, 7.5})
    seen.push_back(look(detector_.get(), "face_head_turns", t).percent);
  EXPECT_LT(std::fabs(seen[0]), 30);
  EXPECT_GT(std::fabs(seen[1]), 50);
  EXPECT_GT(std::fabs(seen[2]), 50);
  EXPECT_LT(seen[1] * seen[2], 0);
  EXPECT_LT(std::fabs(seen[3]), 30);
}

TEST_F(BuiltModels, FaceScenesGetTheirLivenessVerdict) {
  vision::FaceLiveness liveness(face_.get());
  for (const std::string& name : scenesWithPrefix("face_")) {
    int cls = scenes::sceneClass(name);
    if (cls < 0) continue;
    for (double t : {0.0, 3.0}) {
      vision::Image frame = toVisionImage(scenes::render(name, t, kFrameW, kFrameH));
      auto scores = liveness.predict(vision::ImageUtils::cropImage(frame, screenConfig(true)));
      ASSERT_TRUE(scores.has_value());
      EXPECT_EQ(argmax(*scores), cls) << name << " at " << t << " s";
    }
  }
}

// Fresh renders (seeds that fitting never used), through the module's reader.
TEST_F(BuiltModels, ClassifiersHoldTheirAccuracyOnFreshRenders) {
  struct Case {
    ClassifierPlan plan;
    const char* file;
    double floor;
  };
  // Not const, because the loop below changes each plan before using it.
  Case cases[] = {{cardClassifierPlan(), kCardClassifierFile, 0.85},
                  {faceClassifierPlan(), kFaceClassifierFile, 0.95}};
  for (Case& c : cases) {
    // Moves the renders away from those the built file was fitted on; with the plan's own seed the
    // accuracy would be measured on familiar pictures.
    c.plan.seed += 7777;
    // Fewer renders per class where there are many classes: 26 x 8 = 208 for cards and 5 x 30 =
    // 150 for faces. The floors then allow 31 and 7 mistakes.
    c.plan.testPerClass = c.plan.classes > 10 ? 8 : 30;
    Evaluation e = evaluateModel(readBytes(modelPath(c.file)), c.plan, 2);
    EXPECT_GE(e.accuracy, c.floor) << c.plan.name;
  }
}

}  // namespace
