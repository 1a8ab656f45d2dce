// The scene renderer: the scene list, guide geometry, what the card and face scenes show
// where the checks look, determinism, and the image files.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "scenes/scenes.h"

namespace {

using scenes::RgbImage;

// Colour measures of one rectangle. While stats() runs the fields hold sums and counts; at the end
// they are divided by the number of pixels, so the means lie in 0 to 255 and the shares in 0 to 1.
struct Stats {
  double mean[3] = {0, 0, 0};
  double burnt = 0;  // share of pixels with all channels >= 250
  double skin = 0;   // share of warm, light pixels
};

// The rectangle must lie inside the image, since pixels are read without a bounds check, and must
// not be empty, since the totals are divided by the pixel count.
Stats stats(const RgbImage& img, const scenes::Rect& r) {
  Stats s;
  double n = 0;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      // Pixels are stored row by row, three bytes each, without padding. In an image 720 wide, x =
      // 89 and y = 318 give (318 * 720 + 89) * 3 = 687147.
      const std::uint8_t* p = &img.rgb[(std::size_t(y) * img.width + x) * 3];
      for (int k = 0; k < 3; ++k) s.mean[k] += p[k];
      s.burnt += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
      // Red must lead green by more than 20 and green lead blue by more than 10, but red may not
      // reach 1.5 times green. (200, 160, 130) counts; a grey (200, 200, 200) does not, and
      // neither does a strong red such as (200, 100, 50).
      s.skin += p[0] > 150 && p[0] > p[1] + 20 && p[1] > p[2] + 10 && p[0] < p[1] * 1.5;
      n += 1;
    }
  for (double& m : s.mean) m /= n;
  s.burnt /= n;
  s.skin /= n;
  return s;
}

TEST(SceneList, NamesAreUniqueKnownAndClassed) {
  const auto names = scenes::sceneNames();
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  // Collects distinct class numbers. As each is asserted to lie in 0 to kCardClassCount - 1, a set
  // of full size proves that no class lacks a scene.
  std::set<int> cardClasses;
  for (const auto& n : names) {
    EXPECT_TRUE(scenes::isScene(n)) << n;
    int cls = scenes::sceneClass(n);
    if (n.rfind("card_", 0) == 0) {
      ASSERT_GE(cls, 0);
      ASSERT_LT(cls, scenes::kCardClassCount);
      cardClasses.insert(cls);
    } else {
      ASSERT_EQ(n.rfind("face_", 0), 0u) << n;
      // Unlike cards, a face scene may have class -1: the scenes with two faces or none belong to
      // no class of the face model.
      EXPECT_GE(cls, -1);
      EXPECT_LT(cls, scenes::kFaceClassCount);
    }
  }
  // Every class of the card model has a scene.
  EXPECT_EQ(cardClasses.size(), std::size_t(scenes::kCardClassCount));
  const struct {
    const char* name;
    int cls;
  } known[] = {
      {"card_background", 0},        {"card_cccd_front", 1},        {"card_cmnd_back", 4},
      {"card_chip_front_glare", 19}, {"card_cmnd_back_finger", 12}, {"card_chip_back_cut_edge", 24},
      {"card_passport", 25},         {"card_wrong_side", 18},       {"face_straight", 0},
      {"face_sunglasses", 3},        {"face_two_faces", -1},        {"face_no_face", -1}};
  for (const auto& k : known) EXPECT_EQ(scenes::sceneClass(k.name), k.cls) << k.name;
}

TEST(SceneList, RejectsUnknownNamesSizesAndClasses) {
  EXPECT_FALSE(scenes::isScene("card_cccd_side"));
  EXPECT_THROW(scenes::render("card_cccd_side", 0, 100, 100), scenes::SceneError);
  EXPECT_THROW(scenes::sceneClass(""), scenes::SceneError);
  // One side too small, then one side too large: each dimension has to pass by itself, whatever
  // the other is.
  EXPECT_THROW(scenes::render("card_cccd_front", 0, 8, 100), scenes::SceneError);
  EXPECT_THROW(scenes::render("card_cccd_front", 0, 100, 9000), scenes::SceneError);
  // 26 and 5 are the first numbers past the last card class and the last face class, so these
  // calls test the upper edge.
  EXPECT_THROW(scenes::cardSample(26, 1, 64, 64), scenes::SceneError);
  EXPECT_THROW(scenes::cardSample(-1, 1, 64, 64), scenes::SceneError);
  EXPECT_THROW(scenes::faceSample(5, 1, 64, 64), scenes::SceneError);
}

// The expected numbers follow from a 390 x 844 screen filled by the frame. For 720 x 1280 the
// scale is 1280 / 844 = 1.517, so 390 * 1.517 = 591 columns are visible and (720 - 591) / 2 = 64
// are cut at the left. The card guide's x of 16 becomes 64.3 + 16 * 1.517 = 88.5, rounded to 89,
// and its width of 358 becomes 543.
TEST(Guides, MapTheScreenGuidesLikeTheCropOfTheChecks) {
  const struct {
    int w, h;
    scenes::Rect card, face;
  } cases[] = {
      // Portrait frame wider than the screen: the preview is cut at the sides.
      {720, 1280, {89, 318, 543, 346}, {64, 262, 591, 755}},
      // Same shape as the screen: the guides scale straight.
      {390, 844, {16, 210, 358, 228}, {0, 173, 390, 498}},
      // Landscape frame: cut much more at the sides.
      {640, 480, {218, 119, 204, 130}, {209, 98, 222, 283}},
  };
  for (const auto& c : cases) {
    scenes::Rect card = scenes::cardGuide(c.w, c.h), face = scenes::faceGuide(c.w, c.h);
    EXPECT_EQ(std::tie(card.x, card.y, card.width, card.height),
              std::tie(c.card.x, c.card.y, c.card.width, c.card.height))
        << c.w << "x" << c.h;
    EXPECT_EQ(std::tie(face.x, face.y, face.width, face.height),
              std::tie(c.face.x, c.face.y, c.face.width, c.face.height))
        << c.w << "x" << c.h;
  }
}

// What each card fault puts inside the card guide, compared with the clean card.
TEST(CardScenes, FaultsShowWhereTheCardCheckLooks) {
  const int w = 720, h = 1280;
  const scenes::Rect g = scenes::cardGuide(w, h);
  // The scenes are rendered at the same time and size and measured in the same rectangle, so the
  // differences come from the fault.
  const Stats clean = stats(scenes::render("card_cccd_front", 0, w, h), g);
  const Stats glare = stats(scenes::render("card_cccd_front_glare", 0, w, h), g);
  const Stats finger = stats(scenes::render("card_cccd_front_finger", 0, w, h), g);
  EXPECT_LT(clean.burnt, 0.002);
  EXPECT_GT(glare.burnt, 0.01);
  // Measured against the clean card and not against zero, because the card's own portrait and warm
  // colours may count as skin too.
  EXPECT_GT(finger.skin, clean.skin + 0.02);

  // Cut edge: the card runs past the guide's right side, so its left part shows the desk
  // where the clean card shows its emblem and portrait.
  const RgbImage cut = scenes::render("card_cccd_front_cut_edge", 0, w, h);
  const RgbImage whole = scenes::render("card_cccd_front", 0, w, h);
  // Mean difference per colour channel, in levels from 0 to 255. Both images must be w pixels
  // wide, because the index is built from w and not from the images.
  auto meanAbsDiff = [&](const RgbImage& a, const RgbImage& b, const scenes::Rect& r) {
    double d = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        for (int k = 0; k < 3; ++k) {
          std::size_t i = (std::size_t(y) * w + x) * 3 + std::size_t(k);
          d += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        }
    return d / (3.0 * r.width * r.height);
  };
  // For this frame the guide is {89, 318, 543, 346}, so the left strip is {93, 326, 90, 330} and
  // the right edge is {626, 326, 6, 330}. The 8 pixels left out at top and bottom keep the guide's
  // corners out of the comparison.
  const scenes::Rect leftStrip{g.x + 4, g.y + 8, g.width / 6, g.height - 16};
  const scenes::Rect rightEdge{g.x + g.width - 6, g.y + 8, 6, g.height - 16};
  EXPECT_GT(meanAbsDiff(cut, whole, leftStrip), 25);
  // and the card covers the guide's right edge, where the clean card leaves a margin.
  EXPECT_GT(meanAbsDiff(cut, whole, rightEdge), 25);
}

TEST(CardScenes, CardTypesAndSidesLookDifferent) {
  const int w = 360, h = 640;
  const scenes::Rect g = scenes::cardGuide(w, h);
  std::vector<RgbImage> crops;
  for (const char* n : {"card_cccd_front", "card_cccd_back", "card_cmnd_front", "card_cmnd_back",
                        "card_chip_front", "card_chip_back", "card_passport"}) {
    RgbImage img = scenes::render(n, 0, w, h);
    RgbImage crop{g.width, g.height, {}};
    // The guide is narrower than the image, so it is copied row by row, g.width * 3 bytes at a
    // time. All crops end up the same size, which the comparison below relies on.
    for (int y = g.y; y < g.y + g.height; ++y)
      crop.rgb.insert(crop.rgb.end(), img.rgb.begin() + (std::ptrdiff_t(y) * w + g.x) * 3,
                      img.rgb.begin() + (std::ptrdiff_t(y) * w + g.x + g.width) * 3);
    crops.push_back(std::move(crop));
  }
  // Starting b at a + 1 compares each pair once: 21 pairs for seven cards. A mean difference above
  // 12 levels per channel is required of every pair.
  for (std::size_t a = 0; a < crops.size(); ++a)
    for (std::size_t b = a + 1; b < crops.size(); ++b) {
      double diff = 0;
      for (std::size_t i = 0; i < crops[a].rgb.size(); ++i)
        diff += std::abs(crops[a].rgb[i] - crops[b].rgb[i]);
      EXPECT_GT(diff / double(crops[a].rgb.size()), 12) << a << " vs " << b;
    }
}

TEST(Rendering, IsDeterministicAndMovesWithTime) {
  for (const char* name : {"card_chip_back", "face_head_turns"}) {
    // Two separate calls with equal arguments must agree byte for byte, so rendering may not
    // depend on a clock, unseeded random numbers or state left by an earlier call.
    RgbImage a = scenes::render(name, 1.0, 180, 320), b = scenes::render(name, 1.0, 180, 320);
    EXPECT_EQ(a.rgb, b.rgb) << name;
    ASSERT_EQ(a.rgb.size(), std::size_t(180 * 320 * 3));
    EXPECT_NE(a.rgb, scenes::render(name, 2.6, 180, 320).rgb) << name;
  }
  // Samples follow the same rule with a seed in place of the time: 42 repeats itself, 43 gives
  // another picture.
  EXPECT_EQ(scenes::cardSample(7, 42, 96, 64).rgb, scenes::cardSample(7, 42, 96, 64).rgb);
  EXPECT_NE(scenes::cardSample(7, 42, 96, 64).rgb, scenes::cardSample(7, 43, 96, 64).rgb);
  EXPECT_EQ(scenes::faceSample(2, 42, 64, 80).rgb, scenes::faceSample(2, 42, 64, 80).rgb);
  EXPECT_NE(scenes::faceSample(2, 42, 64, 80).rgb, scenes::faceSample(2, 43, 64, 80).rgb);
}

// Capture variations: drawn from a seed, each effect changes the sample, an occluder turns a
// good card into its hand-cover class and a clear face into COVER, and nothing else takes one.
TEST(Variations, EffectsChangeTheSampleAndOccludersTheClass) {
  // With one photo in the list, the choice of background is certain at full strength and can be
  // checked by name.
  const scenes::Variation a = scenes::randomVariation(9, 1.0, {"p.png"}),
                          b = scenes::randomVariation(9, 1.0, {"p.png"});
  EXPECT_EQ(a.exposure, b.exposure);
  EXPECT_EQ(a.backgroundPhoto, "p.png");
  EXPECT_GE(a.exposure, 0.4f);
  EXPECT_LE(a.exposure, 1.8f);
  // At strength 0 the same seed must leave the grayscale effect off.
  EXPECT_FALSE(scenes::randomVariation(9, 0.0, {"p.png"}).grayscale);
  const RgbImage plain = scenes::cardSample(1, 5, 96, 64);
  // Each variation departs from the default in one field. Class, seed and size match the plain
  // sample, so a difference proves that this one field has an effect.
  std::vector<scenes::Variation> each(6);
  each[0].exposure = 1.5f;
  each[1].blurSigma = 2;
  each[2].noiseSigma = 15;
  each[3].jpegQuality = 15;
  each[4].grayscale = true;
  each[5].tiltDegrees = 10;
  for (const scenes::Variation& v : each)
    EXPECT_NE(scenes::cardSample(1, 5, 96, 64, v).rgb, plain.rgb);
  const RgbImage gray = scenes::cardSample(1, 5, 96, 64, each[4]);
  EXPECT_TRUE(gray.rgb[0] == gray.rgb[1] && gray.rgb[1] == gray.rgb[2]);

  EXPECT_EQ(scenes::occludedCardClass(1), 5);    // valid_front_CCCD -> hand cover, CCCD front
  EXPECT_EQ(scenes::occludedCardClass(18), 22);  // valid_back_chip -> hand cover, chip back
  EXPECT_EQ(scenes::occludedCardClass(25), -1);  // the passport has no hand-cover class
  EXPECT_EQ(scenes::occludedCardClass(9), -1);
  EXPECT_EQ(scenes::occludedFaceClass(0), 4);
  EXPECT_EQ(scenes::occludedFaceClass(2), -1);
  scenes::Variation occluded;
  occluded.occluder = true;
  EXPECT_NE(scenes::cardSample(1, 5, 96, 64, occluded).rgb, plain.rgb);
  // A covered card without a hand-cover class would have no correct label, so the sample is
  // refused rather than drawn.
  EXPECT_THROW(scenes::cardSample(25, 5, 96, 64, occluded), scenes::SceneError);
  EXPECT_NE(scenes::faceSample(0, 5, 64, 80, occluded).rgb, scenes::faceSample(0, 5, 64, 80).rgb);
}

TEST(FaceScenes, TheFaceFillsTheFaceGuideAndCoversHideIt) {
  const int w = 360, h = 640;
  const scenes::Rect g = scenes::faceGuide(w, h);
  // The middle of the face: between the eyes and the mouth.
  const scenes::Rect middle{g.x + g.width * 2 / 5, g.y + g.height * 2 / 5, g.width / 5,
                            g.height / 8};
  const Stats face = stats(scenes::render("face_straight", 0, w, h), middle);
  EXPECT_GT(face.skin, 0.5);
  const Stats empty = stats(scenes::render("face_no_face", 0, w, h), middle);
  EXPECT_LT(empty.skin, 0.05);
  // Sunglasses darken the eye line; a mask hides the mouth.
  const scenes::Rect eyes{g.x + g.width / 3, g.y + g.height * 35 / 100, g.width / 3, g.height / 20};
  const scenes::Rect mouth{g.x + g.width * 2 / 5, g.y + g.height * 52 / 100, g.width / 5,
                           g.height / 20};
  auto lum = [](const Stats& s) { return (s.mean[0] + s.mean[1] + s.mean[2]) / 3; };
  const RgbImage straight = scenes::render("face_straight", 0, w, h);
  // The eye line must be at least 30 levels darker than in the plain face. Brightness is used here
  // because dark glasses need not change the share of skin by a known amount.
  EXPECT_LT(lum(stats(scenes::render("face_sunglasses", 0, w, h), eyes)),
            lum(stats(straight, eyes)) - 30);
  // For the mask the share of skin is compared instead, as a light mask could be as bright as the
  // skin it covers.
  EXPECT_LT(stats(scenes::render("face_mask", 0, w, h), mouth).skin,
            stats(straight, mouth).skin - 0.3);
}

TEST(FaceScenes, MissingPhotoIsAClearError) {
  // The photo loads once per process: try it in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code tells the outcomes apart: 0 for a SceneError that names the setup script, 1 for
  // a SceneError with another text, 2 when nothing was thrown. Exiting inside the statement keeps
  // the changed environment variable out of the other tests.
  EXPECT_EXIT(
      {
        setenv("EKYC_FACE_PHOTO", "/nonexistent/astronaut.png", 1);
        try {
          scenes::render("face_straight", 0, 64, 64);
        } catch (const scenes::SceneError& e) {
          std::exit(std::string(e.what()).find("scripts/setup.sh") != std::string::npos ? 0 : 1);
        }
        std::exit(2);
      },
      ::testing::ExitedWithCode(0), "");
}

// The process id in the name keeps test runs that go on at the same time from overwriting each
// other's files: process 123 gets "123_scene.png".
std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + name)).string();
}

TEST(ImageFiles, PngRoundTripsAndJpegDecodes) {
  const RgbImage img = scenes::render("card_passport", 0, 48, 64);
  const std::string png = tempPath("_scene.png"), jpg = tempPath("_scene.jpg"),
                    bad = tempPath("_scene.txt");
  scenes::writePng(img, png);
  RgbImage back = scenes::readImage(png);
  EXPECT_EQ(back.width, 48);
  EXPECT_EQ(back.height, 64);
  // PNG is lossless, so the bytes must match exactly; the JPEG further down gets a tolerance
  // instead.
  EXPECT_EQ(back.rgb, img.rgb);

  tjhandle tj = tjInitCompress();
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  ASSERT_EQ(
      tjCompress2(tj, img.rgb.data(), 48, 48 * 3, 64, TJPF_RGB, &buf, &size, TJSAMP_444, 95, 0), 0);
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before readImage opens it.
  std::ofstream(jpg, std::ios::binary)
      .write(reinterpret_cast<const char*>(buf), std::streamsize(size));
  tjFree(buf);
  tjDestroy(tj);
  RgbImage decoded = scenes::readImage(jpg);
  // Fatal on a mismatch, because the loop below indexes both buffers with one counter.
  ASSERT_EQ(decoded.rgb.size(), img.rgb.size());
  double err = 0;
  for (std::size_t i = 0; i < img.rgb.size(); ++i) err += std::abs(decoded.rgb[i] - img.rgb[i]);
  EXPECT_LT(err / double(img.rgb.size()), 6);

  std::ofstream(bad) << "not an image";
  EXPECT_THROW(scenes::readImage(bad), scenes::SceneError);
  EXPECT_THROW(scenes::readImage(tempPath("_missing.png")), scenes::SceneError);
  // A 4 x 4 image needs 4 * 4 * 3 = 48 bytes and gets 10, so the writer has to compare the size
  // with the buffer before it reads from it.
  EXPECT_THROW(scenes::writePng(RgbImage{4, 4, std::vector<std::uint8_t>(10)}, png),
               scenes::SceneError);
  std::filesystem::remove(png);
  std::filesystem::remove(jpg);
  std::filesystem::remove(bad);
}

}  // namespace
