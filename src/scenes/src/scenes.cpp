/*
 * Draws synthetic card and face pictures in two ways: named scenes animated by a time argument,
 * and random samples made from a class number and a seed. Two tables, built on first use, hold the
 * named scenes; the name lookups and render search them, cards first. Both ways check the size,
 * set up a pose, draw on a float canvas and add noise; samples then also pass through their
 * variation. The guide rectangles depend on a screen size shared through two atomics, while
 * samples take the whole canvas as the guide and ignore it.
 */
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "internal.h"

namespace scenes {
namespace {

using namespace detail;

// The phone screen the guides are placed for (setScreenSize); read while frames are drawn.
std::atomic<double> screenW{390}, screenH{844};

// Screen rectangle -> frame rectangle, the preview scaled to cover the screen, centred.
Rect mapGuide(int w, int h, double mx, double my, double mw, double mh) {
  const double screenWidth = screenW, screenHeight = screenH;
  // Below 1 the frame is relatively wider than the screen, so it fills the height and loses its
  // sides. For a 480x640 frame on 390x844, r is 0.62, the scaled frame is d = 633 wide and 121.5
  // is hidden on each side. The card guide's left edge 16 then lands at (16 + 121.5) / 633 * 480,
  // rounded to 104.
  double r = (screenWidth / screenHeight) * (double(h) / w);
  double fx, fy, fw, fh;
  if (r >= 1) {
    double d = screenWidth * h / w;
    fx = mx / screenWidth;
    fw = mw / screenWidth;
    fy = (my + (d - screenHeight) / 2) / d;
    fh = mh / d;
  } else {
    double d = screenHeight * w / h;
    fx = (mx + (d - screenWidth) / 2) / d;
    fw = mw / d;
    fy = my / screenHeight;
    fh = mh / screenHeight;
  }
  Rect out{int(std::lround(fx * w)), int(std::lround(fy * h)), int(std::lround(fw * w)),
           int(std::lround(fh * h))};
  return out;
}

struct CardScene {
  const char* name;
  CardShot shot;
};

std::vector<CardScene> cardScenes() {
  std::vector<CardScene> out;
  out.push_back({"card_background", {CardType::Cccd, Side::Front, Fault::NoCard}});
  static const char* types[] = {"cccd", "cmnd", "chip"};
  static const char* sides[] = {"front", "back"};
  static const char* faults[] = {"", "_glare", "_finger", "_cut_edge"};
  static std::vector<std::string> names;  // built once; out keeps c_str pointers
  // All 24 names exist before the first c_str is taken below, because growing the vector could
  // move the strings and leave the stored pointers dangling.
  if (names.empty()) {
    for (int t = 0; t < 3; ++t)
      for (int s = 0; s < 2; ++s)
        for (int f = 0; f < 4; ++f)
          names.push_back(std::string("card_") + types[t] + "_" + sides[s] + faults[f]);
  }
  std::size_t k = 0;
  // Must loop in the same order as above, since k only counts up: t=1, s=1, f=2 is entry 14,
  // card_cmnd_back_finger. The casts also tie the order of the types and sides arrays to the
  // numbering of the enums.
  for (int t = 0; t < 3; ++t)
    for (int s = 0; s < 2; ++s)
      for (int f = 0; f < 4; ++f)
        out.push_back({names[k++].c_str(),
                       {CardType(t), Side(s),
                        f == 0   ? Fault::None
                        : f == 1 ? Fault::Glare
                        : f == 2 ? Fault::Finger
                                 : Fault::CutEdge}});
  out.push_back({"card_passport", {CardType::Passport, Side::Front, Fault::None}});
  // The back of a chip card, for the front screen: a good card on the wrong side.
  out.push_back({"card_wrong_side", {CardType::Chip, Side::Back, Fault::None}});
  return out;
}

const std::vector<CardScene>& cardSceneList() {
  static const std::vector<CardScene> list = cardScenes();
  return list;
}

struct FaceScene {
  const char* name;
  int cls;     // face class, -1 none or two faces
  float turn;  // fixed head turn; NaN: turns with time
};

const std::vector<FaceScene>& faceSceneList() {
  static const std::vector<FaceScene> list = {
      {"face_straight", 0, 0.0f},  {"face_turn_left", 0, -0.8f}, {"face_turn_right", 0, 0.8f},
      {"face_head_turns", 0, NAN}, {"face_two_faces", -1, 0.0f}, {"face_no_face", -1, 0.0f},
      {"face_hand", 1, 0.0f},      {"face_mask", 2, 0.0f},       {"face_sunglasses", 3, 0.0f},
      {"face_cover", 4, 0.0f},
  };
  return list;
}

// Folds in each byte by xor and a wrapping multiply, so a scene's seeds depend on its name alone
// and stay the same from run to run. The cast to an unsigned byte keeps the result independent of
// the signedness of char.
std::uint64_t hashName(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ std::uint8_t(c)) * 1099511628211ull;
  return h;
}

void checkSize(int w, int h) {
  if (w < 16 || h < 16 || w > 8192 || h > 8192)
    throw SceneError("scene size out of range: " + std::to_string(w) + "x" + std::to_string(h));
}

// Head turn of the scripted sequence: straight, one way, the other way, straight again.
float turnAt(double seconds) {
  // The sequence repeats every 8 seconds; negative times count as 0.
  double t = std::fmod(std::max(0.0, seconds), 8.0);
  auto ramp = [](double a) { return float(std::clamp(a, 0.0, 1.0)); };
  if (t < 1.5) return 0;
  // Each phase ramps to its target and holds it: at t = 1.7 the turn is -0.4, and from 1.9 it
  // rests at -0.8. The last phase is back at 0 by t = 6, so the wrap at 8 shows no jump.
  if (t < 3.5) return -0.8f * ramp((t - 1.5) / 0.4);
  if (t < 5.5) return -0.8f + 1.6f * ramp((t - 3.5) / 0.6);
  return 0.8f * (1 - ramp((t - 5.5) / 0.5));
}

}  // namespace

std::vector<std::string> sceneNames() {
  std::vector<std::string> out;
  for (const auto& s : cardSceneList()) out.emplace_back(s.name);
  for (const auto& s : faceSceneList()) out.emplace_back(s.name);
  return out;
}

bool isScene(const std::string& name) {
  for (const auto& s : cardSceneList())
    if (name == s.name) return true;
  for (const auto& s : faceSceneList())
    if (name == s.name) return true;
  return false;
}

// Face scenes without a single face give -1; an unknown name throws, so the two cases stay
// distinct.
int sceneClass(const std::string& name) {
  for (const auto& s : cardSceneList())
    if (name == s.name) return cardClassOfShot(s.shot);
  for (const auto& s : faceSceneList())
    if (name == s.name) return s.cls;
  throw SceneError("unknown scene: " + name);
}

void setScreenSize(double width, double height) {
  // Written as negated comparisons so that NaN is refused too. A refused call keeps the previous
  // size, and mapGuide never divides by a zero screen side.
  if (!(width > 0) || !(height > 0)) return;
  screenW = width;
  screenH = height;
}

Rect cardGuide(int w, int h) { return mapGuide(w, h, 16, 210, screenW - 32, 228); }
Rect faceGuide(int w, int h) { return mapGuide(w, h, 0, 173, screenW, screenH - 346); }

// The picture follows from name, time, size and the current screen size, so a frame can be drawn
// again. Noise is seeded by the rounded frame number: 1.00 s and 1.01 s both fall on frame 30 and
// share it.
RgbImage render(const std::string& name, double seconds, int width, int height) {
  checkSize(width, height);
  const std::uint64_t h = hashName(name);
  // New sensor noise for each frame of a 30 fps stream.
  Rng noise(h ^ std::uint64_t(std::llround(std::max(0.0, seconds) * 30)));
  Canvas canvas(width, height);
  for (const auto& s : cardSceneList()) {
    if (name != s.name) continue;
    CardPose pose;
    pose.background = int(h % 5);
    pose.backgroundSeed = std::uint32_t(h >> 8);
    pose.width = s.shot.type == CardType::Passport ? 0.8f : 0.88f;
    // Hand shake of a phone held over a desk.
    pose.dx = 0.006f * float(std::sin(seconds * 2.3));
    pose.dy = 0.005f * float(std::sin(seconds * 1.7 + 1));
    pose.angle = 0.012f * float(std::sin(seconds * 1.1));
    pose.noise = 2.5f;
    if (s.shot.fault == Fault::Glare) {
      pose.fx = 0.62f;
      pose.fy = 0.4f;
      pose.fr = 0.12f;
      pose.fr2 = 0.09f;
    }
    if (s.shot.fault == Fault::Finger) {
      pose.fangle = 0;
      pose.fx = 0.35f;
      pose.fr = 0.45f;
      pose.fr2 = 0.08f;
      pose.fy = 0.2f;
    }
    // Added to the sway rather than assigned, so the shifted card keeps moving. It needs
    // pose.width set first: 0.88 gives a shift of 0.29.
    if (s.shot.fault == Fault::CutEdge) pose.dx += 0.33f * pose.width;
    drawCardScene(canvas, cardGuide(width, height), s.shot, pose);
    addNoise(canvas, noise, pose.noise);
    return canvas.toRgb();
  }
  for (const auto& s : faceSceneList()) {
    if (name != s.name) continue;
    FacePose pose;
    pose.size = 0.64f;
    pose.mildCover = true;
    pose.dx = 0.01f * float(std::sin(seconds * 1.3));
    pose.dy = 0.008f * float(std::sin(seconds * 0.9 + 2));
    // NaN equals nothing, itself included, so the marker needs isnan.
    pose.turn = std::isnan(s.turn) ? turnAt(seconds) : s.turn;
    pose.coverSeed = std::uint32_t(h);
    std::string_view n(name);
    // These two scenes share class -1, so only the name can tell them apart.
    if (n == "face_two_faces")
      drawTwoFaces(canvas, pose);
    else if (n == "face_no_face")
      drawNoFace(canvas, std::uint32_t(h));
    else
      drawFaceScene(canvas, faceGuide(width, height), s.cls, pose);
    addNoise(canvas, noise, 2.0f);
    return canvas.toRgb();
  }
  throw SceneError("unknown scene: " + name);
}

namespace {

// The variation's whole-picture effects on a drawn sample, then its JPEG round trip.
RgbImage finish(Canvas& canvas, const Variation& v, Rng& rng) {
  // The effects work on the float canvas; JPEG comes last so that it compresses their noise and
  // blur as well. A quality of 0 leaves it out.
  applyVariation(canvas, v, rng);
  RgbImage out = canvas.toRgb();
  return v.jpegQuality > 0 ? jpegRoundTrip(out, v.jpegQuality) : out;
}

}  // namespace

RgbImage cardSample(int cls, std::uint64_t seed, int width, int height, const Variation& v) {
  checkSize(width, height);
  CardShot shot = cardShotOfClass(cls);
  if (v.occluder && occludedCardClass(cls) < 0)
    throw SceneError("card class " + std::to_string(cls) + " takes no occluder");
  // The class is mixed in so that one seed gives each class its own stream: seed 2 starts class 3
  // at 65 and class 4 at 66. Pose, occluder seed, noise and variation draw from this one generator
  // in turn, so reordering them changes every sample.
  Rng rng(seed * 31 + std::uint64_t(cls));
  CardPose pose = randomCardPose(shot, rng);
  if (!v.backgroundPhoto.empty()) pose.backgroundPhoto = &photoCanvas(v.backgroundPhoto);
  pose.occluder = v.occluder;
  // Drawn even without an occluder, so that the noise that follows is the same with and without
  // one.
  pose.occluderSeed = std::uint32_t(rng.next());
  // The sample is the guide area itself; the guide is kept at the screens' shape.
  Canvas canvas(width, height);
  drawCardScene(canvas, Rect{0, 0, width, height}, shot, pose);
  addNoise(canvas, rng, pose.noise);
  return finish(canvas, v, rng);
}

RgbImage faceSample(int cls, std::uint64_t seed, int width, int height, const Variation& v) {
  checkSize(width, height);
  // Checked here because occludedFaceClass, which checks it too, runs only when an occluder is
  // asked for.
  if (cls < 0 || cls >= kFaceClassCount) throw SceneError("no face class " + std::to_string(cls));
  if (v.occluder && occludedFaceClass(cls) < 0)
    throw SceneError("face class " + std::to_string(cls) + " takes no occluder");
  Rng rng(seed * 131 + std::uint64_t(cls) + 7);
  FacePose pose = randomFacePose(cls, rng);
  pose.patch = v.occluder;
  Canvas canvas(width, height);
  drawFaceScene(canvas, Rect{0, 0, width, height}, cls, pose);
  addNoise(canvas, rng, pose.noise);
  return finish(canvas, v, rng);
}

std::string facePhotoPath() {
  if (const char* env = std::getenv("EKYC_FACE_PHOTO"); env && *env) return env;
  return EKYC_DEFAULT_FACE_PHOTO;
}

}  // namespace scenes
