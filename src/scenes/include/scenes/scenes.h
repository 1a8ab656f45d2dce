// Synthetic camera scenes: ID cards drawn from shapes and faces cut from a public-domain photo.
// Used by the virtual camera (as frames) and by ekyc-models (as labelled training images).
// Pure C++, no Qt. Every function is deterministic for its arguments and thread-safe.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace scenes {

// Rows top to bottom, 3 bytes per pixel in the order red, green, blue, no padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// A box in pixels of a frame.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Unknown scene name, bad size or class, or the face photo cannot be read.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Number of classes of the card classifier (model output order) and of the face
// liveness classifier (VALID, HAND, MASK, SUNGLASSES, COVER).
inline constexpr int kCardClassCount = 26;
inline constexpr int kFaceClassCount = 5;

// Every scene that render() knows, in a fixed order. Card scenes start with "card_",
// face scenes with "face_".
std::vector<std::string> sceneNames();
bool isScene(const std::string& name);

// One frame of a scene, upright as the applicant would see it on a phone held upright.
// `seconds` is the time since the scene started: face scenes move with it (head turns),
// card scenes shake a little. Throws SceneError for an unknown name or a size outside
// 16..8192.
RgbImage render(const std::string& name, double seconds, int width, int height);

// For a card scene, the card model class that its guide-area crop shows (0..25); for
// "face_*" scenes the face class it shows (0..4), or -1 where no single face is shown
// (no face, two faces). Throws SceneError for an unknown name.
int sceneClass(const std::string& name);

// Where the capture screens' guides fall in a frame of this size, for a phone screen of
// 390 x 844 logical pixels (or setScreenSize's) on which the preview is scaled to cover the
// screen: the card guide (16, 210, w - 32, 228) and the face guide (0, 173, w, h - 346).
// Scenes place the card and the face inside these.
void setScreenSize(double width, double height);
Rect cardGuide(int frameWidth, int frameHeight);
Rect faceGuide(int frameWidth, int frameHeight);

// How a capture may differ from the scenes' own: exposure, colour cast, blur, sensor noise,
// JPEG, grayscale, tilt and zoom of the whole picture, a real photo behind the card, and an
// occluder (a patch or a thumb over the card; a patch over an eye, the nose or the mouth).
struct Variation {
  float exposure = 1;
  float cast[3] = {1, 1, 1};  // gain per channel: white balance, coloured light
  float blurSigma = 0, noiseSigma = 0;
  int jpegQuality = 0;  // 0: no JPEG round trip
  bool grayscale = false;
  float tiltDegrees = 0, zoom = 1;  // of the whole picture about its centre
  std::string backgroundPhoto;      // a card sample's backdrop (PNG or JPEG path); "": drawn
  bool occluder = false;
};

// A random variation over the whole of each range (exposure 0.4-1.8, blur sigma 0-3, noise
// sigma 0-25, JPEG q10-95, tilt +-15 degrees, zoom 0.6-1.35 ...), each effect present with
// probability `rate`; the backdrop is one of `photos` (may be empty). No occluder.
Variation randomVariation(std::uint64_t seed, double rate, const std::vector<std::string>& photos);

// Labelled samples for fitting the classifiers: an image such as the checker would cut
// out of a frame (the guide area), with random placement, lighting and noise drawn from
// `seed`, then the variation. cls is a card class (0..25) or a face class (0..4); throws
// SceneError otherwise.
RgbImage cardSample(int cls, std::uint64_t seed, int width, int height,
                    const Variation& variation = {});
RgbImage faceSample(int cls, std::uint64_t seed, int width, int height,
                    const Variation& variation = {});

// The class that a sample of `cls` shows with an occluder: a good card's hand-cover class, a
// face's COVER; -1 where there is none (the passport, the faults).
int occludedCardClass(int cls);
int occludedFaceClass(int cls);

// Photos without people for the card backdrops, extracted by scripts/setup.sh into
// <repo>/data/backgrounds (or $EKYC_BACKGROUNDS_DIR): the first half for fitting, the other
// half kept for the out-of-distribution suite. Empty when they are missing.
std::vector<std::string> backgroundPhotos(bool forFitting);

// The face photo (PNG). Default: $EKYC_FACE_PHOTO if set, else <repo>/data/astronaut.png,
// which scripts/setup.sh extracts. Loaded once, on first use of a face scene.
std::string facePhotoPath();

// Image files (used by tests and tools). writePng throws SceneError on failure;
// readImage reads PNG or JPEG (by content) and throws SceneError on failure.
void writePng(const RgbImage& image, const std::string& path);
RgbImage readImage(const std::string& path);

}  // namespace scenes
