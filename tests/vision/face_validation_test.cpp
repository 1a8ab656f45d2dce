// The face checks with their two workers, driven through detector and liveness files whose
// outputs the test chooses; answers arrive through a queue that the test drains.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vision/face_validation.h"
#include "vision/io/image_file.h"
#include "vision/runtime.h"
#include "vision/utils/image_utils.h"
#include "vision_test_support.h"

using namespace vision;
using namespace vision::testing;

namespace {

// One answer of either callback. The liveness callback passes no percent and no faces, so its
// entries hold 0 there.
struct Verdict {
  bool valid = false;
  std::string name;
  double percent = 0;
  std::size_t faces = 0;
};

// The guide is 844 - 346 = 498 high and starts at 173, which leaves 173 below it as well: it is
// centred on the screen.
SdkConfig faceConfig() {
  SdkConfig c;
  c.screenSize = {390, 844};
  c.maskView = {0, 173, 390, 844 - 346};
  c.camera.lensDirection = CameraLensDirection::front;
  return c;
}

constexpr int kFrameW = 360, kFrameH = 640;

// The detector output that puts a face at `g` (normalised to the guide) in a frame of
// kFrameW x kFrameH: the worker's mapping (padded square to frame to guide) run backwards.
Detection inModelSpace(const Detection& g) {
  // This must be the crop the checker makes, so it uses the same config and frame size as the
  // fixture; with others the faces would land elsewhere in the guide.
  const ImageUtils::Rect r = ImageUtils::cropRect(kFrameW, kFrameH, faceConfig());
  const Letterbox box = Letterbox::of(kFrameW, kFrameH);
  // Guide fraction to frame pixel, plus the padding, over the square's side. A 360 x 640 frame has
  // side 640 and padX 140, so frame pixel 180 becomes (180 + 140) / 640 = 0.5.
  auto x = [&](double u) { return (u * r.w + r.x + box.padX) / box.side; };
  auto y = [&](double v) { return (v * r.h + r.y + box.padY) / box.side; };
  Detection d = g;
  d.xMin = x(g.xMin);
  d.yMin = y(g.yMin);
  // Sizes are only scaled: the crop's origin and the padding shift positions, not lengths.
  d.width = g.width * r.w / box.side;
  d.height = g.height * r.h / box.side;
  for (Landmark& l : d.landmarks) l = {x(l.x), y(l.y)};
  return d;
}

std::vector<Detection> inModelSpace(const std::vector<Detection>& guideFaces) {
  std::vector<Detection> out;
  for (const Detection& g : guideFaces) out.push_back(inModelSpace(g));
  return out;
}

// A checker around fixed-output models, a fake clock and the test's queue. Faces are given as
// the guide sees them.
class FaceFixture {
 public:
  FaceFixture(const std::vector<Detection>& faces, const std::vector<float>& livenessScores)
      : FaceFixture(constantDetector(inModelSpace(faces)), livenessScores) {}
  // Takes a finished detector model, for outputs that no list of faces can express, such as NaN
  // boxes.
  FaceFixture(std::unique_ptr<tflite::Interpreter> detectorModel,
              const std::vector<float>& livenessScores)
      : detector(std::move(detectorModel)), livenessModel(constantScores(livenessScores)) {
    FaceValidation::Options o;
    // Answers wait in the queue until the test drains it, so the callbacks below fill the vectors
    // on the test's own thread and need no lock.
    o.poster = queue.poster();
    // The lambdas hold this, so a fixture has to stay where it was built.
    o.clock = [this] { return now; };
    // The checker gets plain pointers; the fixture keeps ownership of both models.
    o.detectorInterpreter = detector.get();
    o.livenessInterpreter = livenessModel.get();
    check = std::make_unique<FaceValidation>(
        faceConfig(),
        [this](const std::vector<Detection>& guide, const Image&, bool valid,
               const std::string& name, double percent) {
          detections.push_back({valid, name, percent, guide.size()});
        },
        [this](bool valid, const std::string& name) {
          liveness.push_back({valid, name, 0, 0});
        },
        o);
    // Waits for both workers, so that the first frame of a test is not offered too early. EXPECT,
    // because ASSERT returns from the function and cannot be used in a constructor.
    EXPECT_TRUE(queue.runUntil([&] { return check->ready(); }));
  }
  void advance(int ms) { now += std::chrono::milliseconds(ms); }
  // True once neither worker has a frame in hand. Callers assert it, as the wait can end without
  // that.
  bool settle() {
    return queue.runUntil([&] { return !check->isDetecting() && !check->isRecog(); });
  }

  // The order matters: members are destroyed from the last to the first, so check goes while the
  // queue, the clock and the models it uses still exist.
  PostQueue queue;
  std::chrono::steady_clock::time_point now{};
  std::unique_ptr<tflite::Interpreter> detector, livenessModel;
  std::vector<Verdict> detections, liveness;
  std::unique_ptr<FaceValidation> check;
};

// The highest score is at index 0, the class VALID.
const std::vector<float> kValid{5, 0, 0, 0, 0};
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// Nothing is drawn, since the models give the same outputs for whatever picture they get.
CameraImage frame() { return io::toBgraFrame(Image(kFrameW, kFrameH)); }

}  // namespace

TEST(FaceChecks, VerdictsOfBothCallbacks) {
  struct Case {
    const char* what;
    std::vector<Detection> faces;
    std::vector<float> scores;
    // Wanted from the detection check, which does not judge size: a face of 0.5 x 0.49 = 0.245 of
    // the guide is VALID here and SMALL_FACE only in the liveness verdict.
    const char* detection;
    bool detectionValid;
    const char* live;
    bool liveValid;
    // With no face or two faces the liveness callback still gets a verdict, but the model is not
    // run for it.
    int livenessRuns;
  } cases[] = {
      {"one face", {face(0.2, 0.2, 0.6, 0.6)}, kValid, "VALID", true, "VALID", true, 1},
      {"mask", {face(0.2, 0.2, 0.6, 0.6)}, {0, 1, 5, 1, 0}, "VALID", true, "MASK", false, 1},
      {"tie goes to the lowest",
       {face(0.2, 0.2, 0.6, 0.6)},
       {0, 0, 0, 3, 3},
       "VALID",
       true,
       "SUNGLASSES",
       false,
       1},
      {"small face 0.245",
       {face(0.25, 0.25, 0.5, 0.49)},
       kValid,
       "VALID",
       true,
       "SMALL_FACE",
       false,
       1},
      {"two faces",
       {face(0.02, 0.3, 0.4, 0.4), face(0.55, 0.3, 0.4, 0.4)},
       kValid,
       "TWO_FACE",
       false,
       "TWO_FACE",
       false,
       0},
      {"no face", {}, kValid, "NO_FACE", false, "NO_FACE", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so the count of model runs starts at zero.
    LogCapture logs;
    FaceFixture f(c.faces, c.scores);
    f.check->runDetect(frame());
    ASSERT_TRUE(f.queue.runUntil([&] { return !f.liveness.empty(); }));
    ASSERT_TRUE(f.settle());
    ASSERT_EQ(f.detections.size(), 1u);
    EXPECT_EQ(f.detections[0].name, c.detection);
    EXPECT_EQ(f.detections[0].valid, c.detectionValid);
    // The percent is pinned only for rejected frames, where it must be 0; for a valid face it
    // depends on the landmarks.
    if (std::string(c.detection) != "VALID") {
      EXPECT_EQ(f.detections[0].percent, 0.0);
    }
    ASSERT_EQ(f.liveness.size(), 1u);
    EXPECT_EQ(f.liveness[0].name, c.live);
    EXPECT_EQ(f.liveness[0].valid, c.liveValid);
    EXPECT_EQ(logs.count("tensor output = "), c.livenessRuns);  // the liveness model ran or not
  }
}

TEST(FaceChecks, TenOffersIn250MsSendOneFrame) {
  FaceFixture f({face(0.2, 0.2, 0.6, 0.6)}, kValid);
  // Offers at 0, 25, ... 225 ms. Draining each time lets the detector's answer in, so a checker
  // that is free again must still be held back by the throttle.
  for (int i = 0; i < 10; ++i) {
    f.check->runDetect(frame());
    f.advance(25);
    f.queue.drain();
  }
  ASSERT_TRUE(f.settle());
  EXPECT_EQ(f.check->framesSent(), 1);
  // The clock goes from 250 to 550 ms, past the 300 ms window of the frame sent at 0.
  f.advance(300);
  f.check->runDetect(frame());
  // Read before any answer is awaited: a frame counts when it is sent.
  EXPECT_EQ(f.check->framesSent(), 2);
  ASSERT_TRUE(f.settle());
  EXPECT_EQ(f.detections.size(), 2u);
}

TEST(FaceChecks, AWorkerErrorOnOneFrameDoesNotStopTheChecks) {
  FaceFixture f({face(0.2, 0.2, 0.6, 0.6)}, kValid);
  CameraImage unsupported = frame();
  unsupported.format = ImageFormatGroup::unknown;
  CameraImage truncated = io::toYuv420Frame(Image(64, 48));
  // A 64 x 48 brightness plane needs 3072 bytes, so the conversion runs out of data.
  truncated.planes[0].bytes.resize(100);
  const CameraImage frames[] = {frame(), unsupported, frame(), truncated, frame()};
  LogCapture logs;
  for (const CameraImage& fr : frames) {
    f.check->runDetect(fr);
    // Holds for the bad frames too: an error must clear the flags, or this wait would fail.
    ASSERT_TRUE(f.settle());
    f.advance(300);
  }
  // The bad frames count as sent, because they fail in the worker and not when offered.
  EXPECT_EQ(f.check->framesSent(), 5);
  EXPECT_EQ(f.detections.size(), 3u);  // the good frames, each checked
  EXPECT_EQ(f.liveness.size(), 3u);
  EXPECT_EQ(logs.count("Face detector error: "), 2);
}

// A face found while the liveness model is missing is judged by the detection check only, and
// no flag stays set.
TEST(FaceChecks, WithoutTheLivenessModelOnlyTheDetectionCheckRuns) {
  LogCapture logs;
  // Only the liveness model is looked for here, as the detector is handed over below.
  setModelsDir("/nonexistent-models");
  PostQueue queue;
  // Given in the detector's own square, without inModelSpace: the centre (0.5, 0.5) is the middle
  // of the frame and so of the centred guide.
  auto detector = constantDetector({face(0.2, 0.2, 0.6, 0.6)});
  auto now = std::chrono::steady_clock::time_point{};
  FaceValidation::Options o{queue.poster(), [&] { return now; }, detector.get(), nullptr, {}};
  int detections = 0, verdicts = 0;
  FaceValidation check(
      faceConfig(), [&](auto&&...) { ++detections; }, [&](auto&&...) { ++verdicts; }, o);
  // The load has to fail before the directory is changed again, or it might look in the new place.
  ASSERT_TRUE(logs.waitFor("Error while creating interpreter: "));
  setModelsDir("");
  for (int i = 0; i < 2; ++i) {
    check.runDetect(frame());
    ASSERT_TRUE(queue.runUntil([&] { return detections == i + 1 && !check.isDetecting(); }));
    now += std::chrono::milliseconds(300);
  }
  EXPECT_EQ(check.framesSent(), 2);
  // A face was found twice, yet no liveness job may be left open, as no worker would ever end it.
  EXPECT_FALSE(check.isRecog());
  EXPECT_EQ(verdicts, 0);
  // The detector alone does not make the checker ready.
  EXPECT_FALSE(check.ready());
}

TEST(FaceChecks, MissingModelsLeaveNoFlagSet) {
  LogCapture logs;
  setModelsDir("/nonexistent-models");
  PostQueue queue;
  auto now = std::chrono::steady_clock::time_point{};
  FaceValidation::Options o{queue.poster(), [&] { return now; }, nullptr, nullptr, {}};
  FaceValidation check(faceConfig(), nullptr, nullptr, o);
  // One error for each of the two models.
  ASSERT_TRUE(logs.waitFor("Error while creating interpreter: ", 2));
  queue.drain();
  for (int i = 0; i < 3; ++i) {
    check.runDetect(frame());
    now += std::chrono::milliseconds(300);
    queue.drain();
  }
  setModelsDir("");
  // Without a detector the frames are dropped before they count as sent. A detecting flag set for
  // one of them would never be cleared, since no answer comes.
  EXPECT_EQ(check.framesSent(), 0);
  EXPECT_FALSE(check.isDetecting());
  EXPECT_FALSE(check.isRecog());
}

// The wanted values fit 100 * (a1 - a2) / (a1 + a2) / 0.6, held within -100 to 100: areas 1 and 3
// give 0.5 / 0.6 = 83.33, and 1 and 9 give 1.33, cut to 100. The sign is kept only for the front
// lens on iOS and turned for the other three pairs.
TEST(FaceChecks, PercentFromTheTwoTriangles) {
  struct Case {
    double a2, a1;
    CameraLensDirection lens;
    Platform platform;
    double want;
  } cases[] = {
      {1, 1, CameraLensDirection::front, Platform::ios, 0},
      {1, 3, CameraLensDirection::front, Platform::ios, 83.33333333333333},
      {0, 1, CameraLensDirection::front, Platform::ios, 100},
      {1, 0, CameraLensDirection::front, Platform::ios, -100},
      {3, 1, CameraLensDirection::front, Platform::ios, -83.33333333333333},
      {1, 9, CameraLensDirection::front, Platform::ios, 100},  // r = 1.33
      {1, 3, CameraLensDirection::back, Platform::ios, -83.33333333333333},
      {1, 3, CameraLensDirection::front, Platform::android, -83.33333333333333},
      {1, 3, CameraLensDirection::back, Platform::android, -83.33333333333333},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(_computePercent(c.a2, c.a1, c.lens, c.platform), c.want, 1e-9)
        << c.a2 << " " << c.a1;
  // Two empty triangles give 0 / 0, and the limits let NaN through.
  EXPECT_TRUE(std::isnan(_computePercent(0, 0, CameraLensDirection::front, Platform::ios)));
}

TEST(FaceChecks, TriangleAreaFromItsBoundingBox) {
  // The area is the bounding box less the right triangle outside each side. In the second case
  // that is 2 x 3 = 6 less 1, 1 and 1.5, which leaves 2.5.
  struct Case {
    Landmark p1, p2, p3;
    double want;
  } cases[] = {
      {{0, 0}, {1, 0}, {0, 1}, 0.5},
      {{0, 0}, {2, 1}, {1, 3}, 2.5},
      {{1, 1}, {2, 2}, {3, 3}, 1},  // collinear: the bounding-box form gives 4 - 0.5 - 0.5 - 2
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(_triangle_area(c.p1, c.p2, c.p3), c.want);
}

// A corrupt liveness model (NaN or huge weights) is no verdict, never VALID.
TEST(FaceChecks, LivenessScoresWithoutAVerdictAreNoFace) {
  // A plain search for the highest score would pick index 0, VALID, in the last three rows. One
  // infinite score spoils the whole set even when the best is finite, and five equal scores have
  // no winner.
  const std::vector<float> cases[] = {
      {kNan, 0, 0, 0, 0}, {kInf, 0, 0, 0, 0}, {5, -kInf, 0, 0, 0}, std::vector<float>(5, 3e38f)};
  for (const std::vector<float>& scores : cases) {
    SCOPED_TRACE(::testing::Message() << scores[0] << " " << scores[1]);
    LogCapture logs;
    FaceFixture f({face(0.2, 0.2, 0.6, 0.6)}, scores);
    f.check->runDetect(frame());
    ASSERT_TRUE(f.queue.runUntil([&] { return !f.liveness.empty(); }));
    // Read as soon as a liveness answer is in, so the detection callback has to come first. Its
    // verdict does not depend on the liveness scores.
    EXPECT_EQ(f.detections[0].name, "VALID");
    EXPECT_EQ(f.liveness[0].name, "NO_FACE");
    EXPECT_FALSE(f.liveness[0].valid);
    EXPECT_TRUE(logs.has("Face liveness scores have no verdict"));
  }
}

// A corrupt detector's outputs would pass the score threshold as faces: no face instead.
TEST(FaceChecks, DetectorOutputsThatAreNotFiniteFindNoFace) {
  // Scores are clipped to 100 before the sigmoid, so an infinite one would count as a nearly
  // certain face. In the last row the score 5 passes the threshold by itself (sigmoid 0.993), so
  // only the boxes can give the model away.
  const struct {
    const char* what;
    float box, score;
  } cases[] = {
      {"not a number", kNan, kNan}, {"infinite score", 0.f, kInf}, {"infinite box", kInf, 5.f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    FaceFixture f(tflite::Interpreter::fromBuffer(constantModel(
                      {std::vector<float>(896 * 16, c.box), std::vector<float>(896, c.score)})),
                  kValid);
    f.check->runDetect(frame());
    ASSERT_TRUE(f.queue.runUntil([&] { return !f.liveness.empty(); }));
    ASSERT_EQ(f.detections.size(), 1u);
    EXPECT_EQ(f.detections[0].name, "NO_FACE");
    // The list handed to the callback is empty as well, so no broken box reaches the caller.
    EXPECT_EQ(f.detections[0].faces, 0u);
    EXPECT_EQ(f.liveness[0].name, "NO_FACE");
    EXPECT_TRUE(logs.has("Face detector outputs are not finite"));
  }
}

// Calls the rule directly, without workers. The whole frame is counted before the guide: a second
// face outside the guide is enough for TWO_FACE.
TEST(FaceRules, DetectionVerdicts) {
  const Detection one = face(0.2, 0.2, 0.6, 0.6);
  struct Case {
    const char* what;
    std::vector<Detection> full, guide;
    const char* want;
    bool valid;
  } cases[] = {
      {"two in the frame, one in the guide", {one, one}, {one}, "TWO_FACE", false},
      {"one", {one}, {one}, "VALID", true},
      {"guide face without landmarks", {one}, {Detection{}}, "NO_FACE", false},
      {"none in the guide", {one}, {}, "NO_FACE", false},
  };
  for (const Case& c : cases) {
    const FaceDetectVerdict v =
        _faceDetectValidation(c.full, c.guide, CameraLensDirection::front, Platform::ios);
    EXPECT_EQ(name(v.result), c.want) << c.what;
    EXPECT_EQ(v.isValid, c.valid) << c.what;
    if (!c.valid) {
      EXPECT_EQ(v.percent, 0.0) << c.what;
    }
  }
}

TEST(FaceRules, LivenessVerdicts) {
  const Detection one = face(0.2, 0.2, 0.6, 0.6);
  using Scores = std::optional<std::vector<float>>;
  struct Case {
    const char* what;
    std::vector<Detection> full, guide;
    // Empty when the liveness model gave no scores. The number of faces is judged first: two in
    // the frame without scores is TWO_FACE, while one face without scores is NO_FACE.
    Scores scores;
    const char* want;
  } cases[] = {
      {"valid", {one}, {one}, kValid, "VALID"},
      {"cover", {one}, {one}, std::vector<float>{0, 0, 0, 0, 1}, "COVER"},
      {"index past the table", {one}, {one}, std::vector<float>{0, 0, 0, 0, 0, 9}, "NO_FACE"},
      {"small face 0.245", {one}, {face(0.25, 0.25, 0.5, 0.49)}, kValid, "SMALL_FACE"},
      {"exactly 0.25 is not small", {one}, {face(0.25, 0.25, 0.5, 0.5)}, kValid, "VALID"},
      {"no scores, two in the frame", {one, one}, {one}, std::nullopt, "TWO_FACE"},
      {"two in the guide", {one, one}, {one, one}, kValid, "TWO_FACE"},
      {"no scores", {one}, {one}, std::nullopt, "NO_FACE"},
      {"not a number", {one}, {one}, std::vector<float>{kNan, 0, 0, 0, 0}, "NO_FACE"},
      {"minus infinity elsewhere", {one}, {one}, std::vector<float>{1, -kInf, 0, 0, 0}, "NO_FACE"},
      {"all equal", {one}, {one}, std::vector<float>(5, 0.2f), "NO_FACE"},
  };
  for (const Case& c : cases) {
    // The size limit is strict: 0.5 x 0.49 = 0.245 is too small, 0.5 x 0.5 = 0.25 is not. A best
    // score at index 5 lies behind the five known classes and gives NO_FACE.
    const FaceLivenessVerdict v = _faceLivenessValidation(c.full, c.guide, c.scores);
    EXPECT_EQ(name(v.result), c.want) << c.what;
    EXPECT_EQ(v.isValid, std::string(c.want) == "VALID") << c.what;
  }
}
