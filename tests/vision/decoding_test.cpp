// Face detector decoding: anchors, score threshold, boxes, suppression, the spurious box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vision/ai_service/detector.h"
#include "vision/utils/face_decoding.h"

using namespace vision;

namespace {

// Positions and sizes are fractions of the image. The six landmarks match the number that
// process() gives each detection.
Detection box(double score, double xMin, double yMin, double w, double h) {
  Detection d;
  d.score = score;
  d.xMin = xMin;
  d.yMin = yMin;
  d.width = w;
  d.height = h;
  d.landmarks.assign(6, Landmark{});
  return d;
}

// Raw model outputs where every anchor is far below the threshold except those given.
struct RawOutputs {
  // A raw score of -100 has a sigmoid near 4e-44, so an untouched anchor never reaches the
  // threshold of 0.8.
  std::vector<double> scores = std::vector<double>(896, -100.0);
  // Each anchor has 16 values: four for the box, then x and y of six landmarks.
  std::vector<double> boxes = std::vector<double>(896 * 16, 0.0);
};

}  // namespace

TEST(Anchors, LayoutOfTheFourLayers) {
  const std::vector<Anchor> anchors = getAnchors(Detector::anchorsOption());
  // 16 * 16 * 2 = 512 anchors of stride 16 and 8 * 8 * 6 = 384 of stride 32 make 896.
  ASSERT_EQ(anchors.size(), 896u);
  // Centres lie in the middle of a cell, and x advances first: index 2 is the second cell of the
  // top row, 1.5/16 = 0.09375. Index 518 is the second cell of the coarse grid, 1.5/8 = 0.1875.
  struct Case {
    int index;
    double x, y;
  } cases[] = {
      {0, 0.03125, 0.03125},  // stride 16: 16 x 16 cells, 2 anchors each
      {1, 0.03125, 0.03125}, {2, 0.09375, 0.03125}, {511, 0.96875, 0.96875},
      {512, 0.0625, 0.0625},  // stride 32: 8 x 8 cells, 6 anchors each
      {517, 0.0625, 0.0625}, {518, 0.1875, 0.0625}, {895, 0.9375, 0.9375},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(anchors[c.index].xCenter, c.x) << c.index;
    EXPECT_DOUBLE_EQ(anchors[c.index].yCenter, c.y) << c.index;
    EXPECT_EQ(anchors[c.index].w, 1.0);
    EXPECT_EQ(anchors[c.index].h, 1.0);
  }
  AnchorOption broken = Detector::anchorsOption();
  // Two strides for four layers do not fit together, and the answer is an empty list, not an
  // exception.
  broken.strides = {16, 32};
  EXPECT_TRUE(getAnchors(broken).empty());
}

TEST(ScoreDecoding, SigmoidThresholdAndClipping) {
  const std::vector<Anchor> anchors = getAnchors(Detector::anchorsOption());
  // The first raw score is ln 4 rounded up, and 1/(1 + 1/4) = 0.8, so it lands just on the passing
  // side. 1.38 gives about 0.799 and fails.
  struct Case {
    double raw;
    bool passes;
    double score;
  } cases[] = {
      {1.3862944, true, 0.8},  // sigmoid 0.8000000 passes
      {1.38, false, 0},
      {250, true, 1 / (1 + std::exp(-100.0))},  // clipped to 100 first
      {-250, false, 0},
      {std::numeric_limits<double>::quiet_NaN(), false, 0},  // never beats the smallest score
  };
  for (const Case& c : cases) {
    RawOutputs raw;
    raw.scores[300] = c.raw;
    const std::vector<Detection> d = process(Detector::options(), raw.scores, raw.boxes, anchors);
    // One anchor of 896 is changed, so the result has one detection or none.
    ASSERT_EQ(d.size(), c.passes ? 1u : 0u) << c.raw;
    if (c.passes) {
      EXPECT_NEAR(d[0].score, c.score, 1e-7) << c.raw;
    }
  }
}

TEST(ScoreDecoding, RawScoresClippedTo100) {
  const OptionsFace& o = Detector::options();
  // Below -100 the sigmoid would differ (2.7e-109 at -250, 0 at -800) without the clip.
  EXPECT_EQ(decodeScore(o, -250), decodeScore(o, -100));
  // Unclipped, e^800 would overflow a double to infinity and the score would be exactly 0.
  EXPECT_EQ(decodeScore(o, -800), 1 / (1 + std::exp(100.0)));
  EXPECT_GT(decodeScore(o, -800), 0.0);
  // At -99 the score is still its own value, so the clip does not start before 100.
  EXPECT_NE(decodeScore(o, -99), decodeScore(o, -100));
  EXPECT_EQ(decodeScore(o, 250), decodeScore(o, 100));
  EXPECT_DOUBLE_EQ(decodeScore(o, 0), 0.5);
}

TEST(ScoreDecoding, ShortOutputsAreAnError) {
  const std::vector<Anchor> anchors = getAnchors(Detector::anchorsOption());
  RawOutputs raw;
  // Boxes for 895 anchors against 896 scores: the sizes are checked, so the last anchor is not
  // read past the end.
  raw.boxes.resize(895 * 16);
  EXPECT_THROW(process(Detector::options(), raw.scores, raw.boxes, anchors), std::runtime_error);
}

TEST(BoxDecoding, OffsetsInInputPixelsAroundTheAnchor) {
  const std::vector<Anchor> anchors = getAnchors(Detector::anchorsOption());
  RawOutputs raw;
  // Anchor 512 sits at (0.0625, 0.0625). x before y, sizes linear.
  double* r = &raw.boxes[512 * 16];
  // Offsets are divided by the input size of 256: 25.6/256 = 0.1 and 64/256 = 0.25.
  r[0] = 25.6;  // x centre + 0.1
  r[1] = 51.2;  // y centre + 0.2
  r[2] = 64;    // width 0.25
  r[3] = 128;   // height 0.5
  // x and y get different steps and signs, so a swap of the two would show.
  for (int k = 0; k < 6; ++k) {
    r[4 + 2 * k] = 12.8 * k;   // x + 0.05 k
    r[5 + 2 * k] = -25.6 * k;  // y - 0.1 k
  }
  const std::vector<double> b = decodeBox(raw.boxes, 512, anchors, Detector::options());
  ASSERT_EQ(b.size(), 16u);
  // The corners come out y first: the centre y is 0.0625 + 0.2 = 0.2625 and half the height 0.25,
  // so the top is 0.0125. The left edge is 0.1625 - 0.125 = 0.0375. Landmarks keep x before y.
  EXPECT_DOUBLE_EQ(b[0], 0.2625 - 0.25);
  EXPECT_DOUBLE_EQ(b[1], 0.1625 - 0.125);
  EXPECT_DOUBLE_EQ(b[2], 0.2625 + 0.25);
  EXPECT_DOUBLE_EQ(b[3], 0.1625 + 0.125);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(b[4 + 2 * k], 0.0625 + 0.05 * k, 1e-12);
    EXPECT_NEAR(b[5 + 2 * k], 0.0625 - 0.1 * k, 1e-12);
  }

  raw.scores[512] = 5;
  const std::vector<Detection> d = process(Detector::options(), raw.scores, raw.boxes, anchors);
  ASSERT_EQ(d.size(), 1u);
  // process() turns the order round again, so xMin comes from b[1] and yMin from b[0].
  EXPECT_DOUBLE_EQ(d[0].xMin, b[1]);
  EXPECT_DOUBLE_EQ(d[0].yMin, b[0]);
  EXPECT_DOUBLE_EQ(d[0].width, 0.25);
  EXPECT_DOUBLE_EQ(d[0].height, 0.5);
  ASSERT_EQ(d[0].landmarks.size(), 6u);
  EXPECT_NEAR(d[0].landmarks[2].x, 0.1625, 1e-12);
  // 0.0625 - 0.2 is negative: landmarks outside the image are not clamped.
  EXPECT_NEAR(d[0].landmarks[2].y, -0.1375, 1e-12);
}

TEST(BoxDecoding, ThresholdOnScoresGivenDirectly) {
  const std::vector<Anchor> anchors = getAnchors(Detector::anchorsOption());
  RawOutputs raw;
  std::vector<double> scores(896, 0.0);
  std::vector<int> classes(896, 0);
  scores[1] = 0.8;
  scores[2] = 0.7999999;
  // A NaN is not below the threshold, so a test that drops lower scores lets it through. In
  // process() it is gone before this step.
  scores[3] = std::numeric_limits<double>::quiet_NaN();  // passes here
  scores[4] = 0.95;
  const std::vector<Detection> d =
      convertToDetections(raw.boxes, anchors, scores, classes, Detector::options());
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].score, 0.8);
  EXPECT_TRUE(std::isnan(d[1].score));
  EXPECT_EQ(d[2].score, 0.95);  // anchor order
}

TEST(Suppression, OverlapRuleAndOrder) {
  // A 32 x 1 image: box a is x 0..13; b starts at 7 (IoU 6 / 20 = 0.3 exactly) or at 6.8473
  // (IoU 0.31).
  const Detection a = box(0.9, 0, 0, 13.0 / 32, 1);
  struct Case {
    const char* what;
    std::vector<Detection> in;
    std::vector<double> keptScores;
  } cases[] = {
      {"IoU exactly 0.3: both kept", {a, box(0.85, 7.0 / 32, 0, 13.0 / 32, 1)}, {0.9, 0.85}},
      {"IoU 0.31: the higher score only", {box(0.85, 0.213979, 0, 13.0 / 32, 1), a}, {0.9}},
      {"highest first",
       {box(0.81, 0.5, 0, 0.1, 1), box(0.99, 0.8, 0, 0.1, 1), box(0.9, 0, 0, 0.1, 1)},
       {0.99, 0.9, 0.81}},
      // Equal scores all stand for the first detection with that score: disjoint boxes, one kept.
      {"equal scores", {box(0.9, 0.7, 0, 0.1, 1), box(0.9, 0, 0, 0.1, 1)}, {0.9}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<Detection> kept = origNms(c.in, 32, 1);
    ASSERT_EQ(kept.size(), c.keptScores.size()) << c.what;
    for (std::size_t i = 0; i < kept.size(); ++i)
      EXPECT_EQ(kept[i].score, c.keptScores[i]) << c.what;
  }
  const std::vector<Detection> equal =
      origNms({box(0.9, 0.7, 0, 0.1, 1), box(0.9, 0, 0, 0.1, 1)}, 32, 1);
  // Both entries stand for the same first box, so the second overlaps it fully and is dropped. The
  // position 0.7 shows that input order decides which one stays.
  EXPECT_EQ(equal[0].xMin, 0.7);
}

TEST(Suppression, NotANumberScoreIsNeverKept) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The two boxes are disjoint, so the NaN box is lost because of its score and not through
  // overlap.
  const std::vector<Detection> kept =
      origNms({box(nan, 0, 0, 0.1, 1), box(0.9, 0.5, 0, 0.1, 1)}, 32, 1);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].score, 0.9);
}

TEST(Suppression, QuickSortAscendingWithDuplicates) {
  struct Case {
    std::vector<double> in, out;
  } cases[] = {
      {{}, {}},
      {{0.5}, {0.5}},
      {{0.9, 0.1, 0.5, 0.1, 0.95}, {0.1, 0.1, 0.5, 0.9, 0.95}},
      {{3, 3, 3}, {3, 3, 3}},
  };
  // Duplicates have to survive the sort, since a lost one would change the number of entries.
  for (const Case& c : cases) EXPECT_EQ(_quickSort(c.in), c.out);
}

TEST(SpuriousBox, LastMatchRemoved) {
  // The comparison is made on rounded hundredths: 89.1, 1.9, 9 and 9.4 become 89, 2, 9, 9. The
  // near box has 88.4 and so misses by one.
  const Detection spurious = box(0.9, 0.891, 0.019, 0.09, 0.094);  // rounds to 89, 2, 9, 9
  Detection spurious2 = spurious;
  // The score plays no part in the match and serves here to tell the two equal boxes apart.
  spurious2.score = 0.85;
  const Detection near = box(0.8, 0.884, 0.019, 0.09, 0.094);  // 88: stays
  struct Case {
    const char* what;
    std::vector<Detection> in;
    std::vector<double> outScores;
  } cases[] = {
      {"one", {near, spurious}, {0.8}},
      {"twice: only the later goes", {spurious, near, spurious2}, {0.9, 0.8}},
      {"none", {near}, {0.8}},
  };
  for (const Case& c : cases) {
    // removeSpuriousBox changes its argument, so each case works on a copy.
    std::vector<Detection> d = c.in;
    removeSpuriousBox(d);
    ASSERT_EQ(d.size(), c.outScores.size()) << c.what;
    for (std::size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i].score, c.outScores[i]) << c.what;
  }
}

// The detector's input is the image padded to a centred black square: a 4 x 2 image fills the
// middle rows of a 4 x 4 input, and a point of the square maps back into the image.
TEST(Letterbox, PadsToACentredSquareAndMapsBack) {
  Image img(4, 2);
  for (int x = 0; x < 4; ++x) {
    img.setPixel(x, 0, rgba(10 * x + 1, 0, 0));
    img.setPixel(x, 1, rgba(10 * x + 2, 0, 0));
  }
  const ImageProcessor p({1, 4, 4, 3});
  std::vector<float> out(p.size());
  const Letterbox b = p.processLetterboxed(img, out);
  EXPECT_EQ(b.side, 4);
  EXPECT_EQ(b.padX, 0);
  EXPECT_EQ(b.padY, 1);
  const float red[4][4] = {{0, 0, 0, 0}, {1, 11, 21, 31}, {2, 12, 22, 32}, {0, 0, 0, 0}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out[(y * 4 + x) * 3], red[y][x]) << x << "," << y;

  // In a 720 x 1280 frame the square is 1280 wide, the frame at x 280.
  std::vector<Detection> d = {box(0.9, 0.5, 0.25, 0.25, 0.125)};
  d[0].landmarks[2] = {0.5, 0.3};
  mapFromLetterbox(d, Letterbox::of(720, 1280));
  EXPECT_DOUBLE_EQ(d[0].xMin, (0.5 * 1280 - 280) / 720);
  EXPECT_DOUBLE_EQ(d[0].width, 0.25 * 1280 / 720);
  EXPECT_DOUBLE_EQ(d[0].yMin, 0.25);
  EXPECT_DOUBLE_EQ(d[0].height, 0.125);
  EXPECT_DOUBLE_EQ(d[0].landmarks[2].x, (0.5 * 1280 - 280) / 720);
}

// The guide's faces are the frame's faces whose centre lies in the guide block, in its
// coordinates; a face across the guide's edge counts by its centre.
TEST(Letterbox, FacesInsideABlockInItsCoordinates) {
  const std::vector<Detection> frame = {box(0.9, 0.1, 0.1, 0.2, 0.2),   // centre (0.2, 0.2): out
                                        box(0.8, 0.4, 0.5, 0.2, 0.2),   // centre (0.5, 0.6): in
                                        box(0.7, 0.7, 0.2, 0.2, 0.2)};  // centre (0.8, 0.3): edge
  // Block x 200 .. 600 (of 800), y 200 .. 1000 (of 1000).
  const std::vector<Detection> in = detectionsInside(frame, 800, 1000, 200, 200, 400, 800);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].score, 0.8);
  EXPECT_DOUBLE_EQ(in[0].xMin, (0.4 * 800 - 200) / 400);
  EXPECT_DOUBLE_EQ(in[0].width, 0.2 * 800 / 400);
  EXPECT_DOUBLE_EQ(in[0].yMin, (0.5 * 1000 - 200) / 800);
  EXPECT_EQ(detectionsInside(frame, 800, 1000, 0, 0, 600, 1000).size(), 2u);
  EXPECT_TRUE(detectionsInside(frame, 800, 1000, 0, 0, 0, 0).empty());
}
