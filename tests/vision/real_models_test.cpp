// The real detector and liveness files made by the model builder, on a real face photo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "vision/ai_service/detector.h"
#include "vision/face_validation.h"
#include "vision/io/image_file.h"
#include "vision/utils/image_utils.h"
#include "vision/utils/isolates.h"
#include "vision_test_support.h"

using namespace vision;
using namespace vision::testing;

namespace {

// Falls back to the current directory when EKYC_SOURCE_DIR is not set, so the tests can also be
// started from the source root.
std::string photoPath() {
  const char* src = std::getenv("EKYC_SOURCE_DIR");
  return std::string(src ? src : ".") + "/data/astronaut.png";
}

// Corners in photo pixels. Each side is clamped at zero, so the crossed corners of two rectangles
// that do not meet give area 0, not the positive product of two negative sides.
struct Rect {
  double x0, y0, x1, y1;
  double area() const { return std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0); }
};

// The face of the photo marked by hand (512 x 512 pixels): brows to chin, cheek to cheek,
// and the eyes and nose tip.
constexpr Rect kFace{182, 88, 268, 182};
// Ordered left to right in the picture (x 203, then 246); the test sorts the eyes it finds the
// same way.
constexpr Landmark kEyes[2] = {{203, 106}, {246, 108}};
constexpr Landmark kNose{223, 128};

class RealModels : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
  // interpreter. The fixture is rebuilt for each test, and both models are read again each time.
  void SetUp() override {
    if (!requireFile(modelPath(kFaceDetectionModel)) ||
        !requireFile(modelPath(kFaceLivenessModel)) || !requireFile(photoPath()))
      GTEST_FAIL();
    photo = io::readImage(photoPath());
    detectorModel = tflite::Interpreter::fromFile(modelPath(kFaceDetectionModel));
    livenessModel = tflite::Interpreter::fromFile(modelPath(kFaceLivenessModel));
  }

  struct Run {
    std::vector<std::string> detection, liveness;
    std::vector<std::size_t> guideFaces;
    int livenessRuns = 0;
  };
  // One frame through the whole face path with the real models.
  Run check(const CameraImage& frame, const SdkConfig& cfg) {
    Run run;
    std::mutex m;
    setLogSink([&](const std::string& line) {
      std::lock_guard lock(m);
      run.livenessRuns += line.rfind("tensor output = ", 0) == 0;
    });
    PostQueue queue;
    FaceValidation fv(
        cfg,
        [&](const std::vector<Detection>& guide, const Image&, bool, const std::string& name,
            double) {
          run.detection.push_back(name);
          run.guideFaces.push_back(guide.size());
        },
        [&](bool, const std::string& name) { run.liveness.push_back(name); },
        FaceValidation::Options{queue.poster(), {}, detectorModel.get(), livenessModel.get(), {}});
    EXPECT_TRUE(fv.waitUntilReady());
    fv.runDetect(frame);
    EXPECT_TRUE(queue.runUntil(
        [&] { return !run.liveness.empty() && !fv.isDetecting() && !fv.isRecog(); }));
    setLogSink({});
    return run;
  }

  // Leaves 173 out at the top and again at the bottom: for 390 x 844 the last value of the mask is
  // 844 - 346 = 498.
  static SdkConfig liveness(double w, double h) {
    SdkConfig c;
    c.screenSize = {w, h};
    c.maskView = {0, 173, w, h - 346};
    c.camera.lensDirection = CameraLensDirection::front;
    return c;
  }

  Image photo;
  std::unique_ptr<tflite::Interpreter> detectorModel, livenessModel;
};

bool inside(const Landmark& p, const Rect& r) {
  return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1;
}

}  // namespace

TEST_F(RealModels, OneFaceOnThePhoto) {
  Detector detector(detectorModel.get());
  const auto found = detector.predict(photo);
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 1u);
  const Detection& d = (*found)[0];
  EXPECT_GE(d.score, 0.8);
  // Detections are fractions of the image, so multiplying by the photo's side of 512 gives pixels
  // that compare with the hand marks.
  const Rect box{d.xMin * 512, d.yMin * 512, (d.xMin + d.width) * 512, (d.yMin + d.height) * 512};
  ASSERT_EQ(d.landmarks.size(), 6u);
  auto px = [](const Landmark& l) { return Landmark{l.x * 512, l.y * 512}; };
  for (int k : {0, 1, 2}) EXPECT_TRUE(inside(px(d.landmarks[k]), box)) << "landmark " << k;
  const Rect overlap{std::max(box.x0, kFace.x0), std::max(box.y0, kFace.y0),
                     std::min(box.x1, kFace.x1), std::min(box.y1, kFace.y1)};
  // The marked face is 86 x 94 = 8084 square pixels, so the box has to cover at least about 5659
  // of them.
  EXPECT_GE(overlap.area() / kFace.area(), 0.7)
      << "box " << box.x0 << "," << box.y0 << " " << box.x1 << "," << box.y1;
  // Without this upper bound a box around the whole photo would pass the overlap check; 16168
  // square pixels is the most allowed.
  EXPECT_LE(box.area(), 2.0 * kFace.area());
  // Model order: the eyes (either order), then the nose.
  const Landmark e0 = px(d.landmarks[0]), e1 = px(d.landmarks[1]), nose = px(d.landmarks[2]);
  const Landmark left = e0.x < e1.x ? e0 : e1, right = e0.x < e1.x ? e1 : e0;
  EXPECT_NEAR(left.x, kEyes[0].x, 12);
  EXPECT_NEAR(left.y, kEyes[0].y, 12);
  EXPECT_NEAR(right.x, kEyes[1].x, 12);
  EXPECT_NEAR(right.y, kEyes[1].y, 12);
  EXPECT_NEAR(nose.x, kNose.x, 12);
  EXPECT_NEAR(nose.y, kNose.y, 12);
}

TEST_F(RealModels, PhotoTwiceSideBySideIsTwoFaces) {
  // Each copy is the photo's central 256-pixel column with the whole head, so that the square
  // model input does not squash the faces (two full copies, 1024 x 512, would halve their width).
  const Image column = copyCrop(photo, 96, 0, 256, 512);
  // The result is 512 x 512. The marked face moves from x 182..268 to 86..172 in the left copy and
  // 342..428 in the right one, centres near 0.25 and 0.75.
  const Image twice = io::concatHorizontal(column, column);
  Detector detector(detectorModel.get());
  const auto found = detector.predict(twice);
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), 2u);
  const double c0 = (*found)[0].xMin + (*found)[0].width / 2,
               c1 = (*found)[1].xMin + (*found)[1].width / 2;
  // Passes when exactly one centre is in the left half, whichever detection comes first.
  EXPECT_NE(c0 < 0.5, c1 < 0.5) << "one face in each half";

  const Run run = check(io::toBgraFrame(twice), liveness(390, 844));
  ASSERT_EQ(run.detection.size(), 1u);
  EXPECT_EQ(run.detection[0], "TWO_FACE");
  ASSERT_EQ(run.liveness.size(), 1u);
  EXPECT_EQ(run.liveness[0], "TWO_FACE");
  // The verdict is reached without running the liveness model.
  EXPECT_EQ(run.livenessRuns, 0);
}

TEST_F(RealModels, BlankFrameIsNoFaceWithAnEmptyList) {
  Image blank(720, 1280);
  Detector detector(detectorModel.get());
  const auto found = detector.predict(blank);
  // A frame without faces is a result holding an empty list, which is different from having no
  // result at all.
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->empty());

  const Run run = check(io::toYuv420Frame(blank, 2), liveness(390, 844));
  ASSERT_EQ(run.detection.size(), 1u);
  EXPECT_EQ(run.detection[0], "NO_FACE");
  EXPECT_EQ(run.guideFaces[0], 0u);
  ASSERT_EQ(run.liveness.size(), 1u);
  EXPECT_EQ(run.liveness[0], "NO_FACE");
}

TEST_F(RealModels, FaceInsideTheGuideGetsTheLivenessVerdictOfItsSize) {
  // The photo's uncovered face, enlarged into the face guide of a 720 x 1280 portrait frame:
  // the model runs on it either way; it is a live face once it fills enough of the guide.
  struct Case {
    const char* name;
    int cropX, cropY, cropSide, side, atX, atY;
    const char* verdict;
  } cases[] = {
      {"head with shoulders, far", 130, 20, 240, 560, 80, 340, "SMALL_FACE"},
      {"face close up", 150, 60, 150, 700, 10, 290, "VALID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The enlargement decides the verdict: the marked face, 86 pixels wide, becomes about 201 in
    // the first case (560 / 240) and 401 in the second (700 / 150).
    const Image head = copyResizeNearest(copyCrop(photo, c.cropX, c.cropY, c.cropSide, c.cropSide),
                                         c.side, c.side);
    Image frame(720, 1280);
    // Both pasted squares stay inside the frame: they end at 640 x 900 and 710 x 990 of 720 x
    // 1280.
    for (int y = 0; y < head.height; ++y)
      for (int x = 0; x < head.width; ++x)
        frame.setPixel(c.atX + x, c.atY + y, head.getPixel(x, y));
    const Run run = check(io::toYuv420Frame(frame, 1), liveness(390, 844));
    ASSERT_EQ(run.detection.size(), 1u);
    // Detection accepts both sizes; the difference shows up only in the liveness verdict below.
    EXPECT_EQ(run.detection[0], "VALID");
    EXPECT_EQ(run.guideFaces[0], 1u);
    ASSERT_EQ(run.liveness.size(), 1u);
    EXPECT_EQ(run.livenessRuns, 1);
    EXPECT_EQ(run.liveness[0], c.verdict);
  }
}

namespace {

// The photo's face pasted into a grey 720 x 1280 portrait frame at `width` pixels cheek to
// cheek (the box marked by hand, brows to chin), centred at (cx, cy). Returns its box.
Rect pasteFace(const Image& photo, Image& frame, int width, int cx, int cy) {
  const double k = width / (kFace.x1 - kFace.x0);
  const double fcx = (kFace.x0 + kFace.x1) / 2, fcy = (kFace.y0 + kFace.y1) / 2;
  const int half = static_cast<int>(1.2 * width);
  for (int y = std::max(0, cy - half); y < std::min(frame.height, cy + half); ++y)
    for (int x = std::max(0, cx - half); x < std::min(frame.width, cx + half); ++x) {
      const int sx = static_cast<int>(fcx + (x - cx) / k),
                sy = static_cast<int>(fcy + (y - cy) / k);
      if (sx >= 0 && sy >= 0 && sx < photo.width && sy < photo.height)
        frame.setPixel(x, y, photo.getPixel(sx, sy));
    }
  return {cx - (fcx - kFace.x0) * k, cy - (fcy - kFace.y0) * k, cx + (kFace.x1 - fcx) * k,
          cy + (kFace.y1 - fcy) * k};
}

Image greyFrame() {
  Image frame(720, 1280);
  std::fill(frame.data.begin(), frame.data.end(), rgba(118, 122, 126));
  return frame;
}

// Faces of the frame, one detector pass as the worker runs it.
std::vector<Detection> frameFaces(tflite::Interpreter& model, const Image& frame,
                                  const SdkConfig& cfg, std::vector<Detection>* guide = nullptr) {
  DetectorWork work;
  FaceAnswer a = work.handle(IsolateData{io::toYuv420Frame(frame, 2), model, cfg});
  auto* d = std::get_if<DetectorAnswer>(&a);
  if (!d) return {};
  if (guide) *guide = d->guideDetections;
  return d->fullDetections;
}

double overlapOf(const Detection& d, const Rect& face, int w, int h) {
  const Rect box{d.xMin * w, d.yMin * h, (d.xMin + d.width) * w, (d.yMin + d.height) * h};
  const Rect o{std::max(box.x0, face.x0), std::max(box.y0, face.y0), std::min(box.x1, face.x1),
               std::min(box.y1, face.y1)};
  return o.area() / face.area();
}

}  // namespace

// The detector sees the whole upright frame padded to its square input: faces keep their
// shape, so faces from 160 pixels up are found wherever they are, and two people side by side
// are two faces.
TEST_F(RealModels, WholeFrameFindsEveryFaceFrom160PixelsAndTwoPeopleAreTwoFaces) {
  const SdkConfig cfg = liveness(390, 844);
  int found = 0;
  for (int i = 0; i < 20; ++i) {
    const int width = 160 + 12 * i;  // 160 .. 388 pixels
    const int cx = 200 + (i * 67) % 320, cy = 300 + (i * 151) % 680;
    Image frame = greyFrame();
    const Rect face = pasteFace(photo, frame, width, cx, cy);
    const std::vector<Detection> faces = frameFaces(*detectorModel, frame, cfg);
    const bool hit = faces.size() == 1 && overlapOf(faces[0], face, 720, 1280) >= 0.6;
    EXPECT_TRUE(hit) << width << " px face at " << cx << "," << cy << ": " << faces.size()
                     << " faces";
    found += hit;
  }
  EXPECT_EQ(found, 20);

  int pairs = 0;
  for (int i = 0; i < 20; ++i) {
    Image frame = greyFrame();
    const int cy = 260 + 38 * i, gap = 190 + 7 * (i % 5);
    pasteFace(photo, frame, 180, 360 - gap, cy);
    pasteFace(photo, frame, 180, 360 + gap, cy + 20 * (i % 3) - 20);
    const std::size_t n = frameFaces(*detectorModel, frame, cfg).size();
    EXPECT_EQ(n, 2u) << "pair " << i << " at row " << cy;
    pairs += n == 2;
  }
  EXPECT_EQ(pairs, 20);
}

// The guide's faces come from the same pass: a face in the guide is reported in the guide's
// coordinates, one above the guide is in the frame only.
TEST_F(RealModels, GuideFacesAreTheFramesFacesInsideTheGuide) {
  const SdkConfig cfg = liveness(390, 844);
  const ImageUtils::Rect g = ImageUtils::cropRect(720, 1280, cfg);
  struct Case {
    const char* name;
    int cx, cy;
    std::size_t inGuide;
  } cases[] = {{"in the guide", 360, 640, 1}, {"above the guide", 360, 150, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image frame = greyFrame();
    const Rect face = pasteFace(photo, frame, 240, c.cx, c.cy);
    std::vector<Detection> guide;
    const std::vector<Detection> full = frameFaces(*detectorModel, frame, cfg, &guide);
    ASSERT_EQ(full.size(), 1u);
    ASSERT_EQ(guide.size(), c.inGuide);
    if (guide.empty()) continue;
    const Rect inGuide{face.x0 - g.x, face.y0 - g.y, face.x1 - g.x, face.y1 - g.y};
    EXPECT_GE(overlapOf(guide[0], inGuide, g.w, g.h), 0.6);
    EXPECT_NEAR(guide[0].landmarks[2].x * g.w + g.x, full[0].landmarks[2].x * 720, 1e-6);
  }
}
