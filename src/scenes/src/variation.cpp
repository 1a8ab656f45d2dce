// Capture conditions beyond the scenes' own: whole-picture effects, real-photo backdrops and
// the occluded classes.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "internal.h"

namespace scenes {
namespace detail {

// The lock is held while the file is decoded, so threads asking for the same path decode it once.
// The returned reference outlives the lock: map entries stay in place as others are added, and
// none is erased. If reading throws, nothing is cached and the next call tries again.
const Canvas& photoCanvas(const std::string& path) {
  static std::mutex m;
  static std::map<std::string, Canvas> cache;
  std::lock_guard lock(m);
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  const RgbImage img = readImage(path);
  Canvas c(img.width, img.height);
  for (std::size_t i = 0; i < img.rgb.size(); ++i) c.px[i] = img.rgb[i];
  return cache.emplace(path, std::move(c)).first->second;
}

void drawPhotoBackground(Canvas& c, const Canvas& photo, std::uint32_t seed) {
  Rng rng(seed);
  // Cover the canvas, then zoom in a little more and pick a window at random.
  const float cover = std::max(float(c.w) / photo.w, float(c.h) / photo.h) * rng.uniform(1, 1.8f);
  // Room left for moving the window, in photo pixels. A 1000x800 photo on a 400x300 canvas with
  // cover 0.5 shows an 800x600 window, leaving 200 each way. The clamp to 0 absorbs rounding when
  // the zoom is close to 1.
  const float spanX = std::max(0.0f, photo.w - c.w / cover),
              spanY = std::max(0.0f, photo.h - c.h / cover);
  const float x0 = rng.uniform(0, 1) * spanX, y0 = rng.uniform(0, 1) * spanY;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const Color s = photo.sample(x0 + (x + 0.5f) / cover, y0 + (y + 0.5f) / cover);
      float* p = c.at(x, y);
      p[0] = s.r;
      p[1] = s.g;
      p[2] = s.b;
    }
}

namespace {

// Blurs rows, then columns, which gives the same result as a square kernel for far fewer products:
// sigma 2 means r = 6 and two passes of 13 weights instead of 169. Sigma must be above 0. Pixels
// beyond the border repeat the edge.
void gaussianBlur(Canvas& c, float sigma) {
  const int r = std::max(1, int(std::ceil(3 * sigma)));
  std::vector<float> k(std::size_t(2 * r + 1));
  float sum = 0;
  for (int i = -r; i <= r; ++i)
    sum += k[std::size_t(i + r)] = std::exp(-0.5f * i * i / (sigma * sigma));
  // The cut-off tails leave the sum arbitrary; scaling it to 1 keeps the brightness unchanged.
  for (float& v : k) v /= sum;
  Canvas tmp(c.w, c.h);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float acc[3] = {0, 0, 0};
      for (int i = -r; i <= r; ++i) {
        const float* p = c.at(std::clamp(x + i, 0, c.w - 1), y);
        for (int ch = 0; ch < 3; ++ch) acc[ch] += k[std::size_t(i + r)] * p[ch];
      }
      std::copy(acc, acc + 3, tmp.at(x, y));
    }
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float acc[3] = {0, 0, 0};
      for (int i = -r; i <= r; ++i) {
        const float* p = tmp.at(x, std::clamp(y + i, 0, c.h - 1));
        for (int ch = 0; ch < 3; ++ch) acc[ch] += k[std::size_t(i + r)] * p[ch];
      }
      std::copy(acc, acc + 3, c.at(x, y));
    }
}

// Rotation and zoom of the whole picture about its centre; edges repeat.
void tiltAndZoom(Canvas& c, float degrees, float zoom) {
  // Pixels are looked up from a copy, since writing in place would overwrite ones still to be
  // read.
  const Canvas src = c;
  const Affine m =
      placement(c.w / 2.0f, c.h / 2.0f, degrees * 3.14159265f / 180, zoom, c.w / 2.0f, c.h / 2.0f);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const Color s = src.sample(m.a * px + m.b * py + m.c, m.d * px + m.e * py + m.f);
      float* p = c.at(x, y);
      p[0] = s.r;
      p[1] = s.g;
      p[2] = s.b;
    }
}

}  // namespace

// The order matters: noise comes after tilt and blur so that neither smooths it, and before the
// grey step so that it turns grey too. Effects at their neutral value are skipped, and rng is used
// only for the added noise.
void applyVariation(Canvas& c, const Variation& v, Rng& rng) {
  if (v.tiltDegrees != 0 || v.zoom != 1) tiltAndZoom(c, v.tiltDegrees, v.zoom);
  if (v.exposure != 1 || v.cast[0] != 1 || v.cast[1] != 1 || v.cast[2] != 1)
    applyLight(c, {v.exposure * v.cast[0], v.exposure * v.cast[1], v.exposure * v.cast[2]}, 0);
  // At sigma 0.3 a neighbour weighs only about 0.004, so weaker blurs are skipped; this also keeps
  // 0 away from the division by sigma.
  if (v.blurSigma > 0.3f) gaussianBlur(c, v.blurSigma);
  if (v.noiseSigma > 0) addNoise(c, rng, v.noiseSigma);
  if (v.grayscale)
    for (std::size_t i = 0; i < c.px.size(); i += 3) {
      const float l = 0.299f * c.px[i] + 0.587f * c.px[i + 1] + 0.114f * c.px[i + 2];
      c.px[i] = c.px[i + 1] = c.px[i + 2] = l;
    }
}

}  // namespace detail

using namespace detail;

// Each effect is switched on by its own draw, and the same arguments give the same variation.
// Inserting or reordering draws changes the results for existing seeds. The occluder is left at
// its default for the caller to set.
Variation randomVariation(std::uint64_t seed, double rate, const std::vector<std::string>& photos) {
  Rng rng(seed * 0x2545F4914F6CDD1Dull + 77);
  Variation v;
  // Darker and brighter are chosen evenly first; one uniform draw over 0.4 to 1.8 would darken
  // only about 43% of the time.
  if (rng.chance(rate))
    v.exposure = rng.chance(0.5) ? rng.uniform(0.4f, 1.0f) : rng.uniform(1.0f, 1.8f);
  if (rng.chance(rate)) {
    // Warm or cool light, or a tint of any hue.
    const float k = rng.uniform(0.08f, 0.3f);
    // With k = 0.2 the first case gives gains of 1.2, 1 and 0.8, and the second the reverse.
    switch (rng.below(3)) {
      case 0:
        v.cast[0] = 1 + k, v.cast[2] = 1 - k;
        break;
      case 1:
        v.cast[0] = 1 - k, v.cast[2] = 1 + k;
        break;
      default:
        for (float& g : v.cast) g = rng.uniform(1 - k, 1 + k);
    }
  }
  if (rng.chance(rate)) v.blurSigma = rng.uniform(0.5f, 3);
  if (rng.chance(rate)) v.noiseSigma = rng.uniform(3, 25);
  // Gives 10 to 95, so a chosen quality never equals the 0 that means no JPEG.
  if (rng.chance(rate)) v.jpegQuality = 10 + rng.below(86);
  if (rng.chance(rate * 0.5)) v.grayscale = true;
  if (rng.chance(rate)) v.tiltDegrees = rng.uniform(-15, 15);
  if (rng.chance(rate)) v.zoom = rng.uniform(0.6f, 1.35f);
  // Drawn last, so the other effects for a seed are the same with or without photos.
  if (!photos.empty() && rng.chance(rate))
    v.backgroundPhoto = photos[std::size_t(rng.below(int(photos.size())))];
  return v;
}

// Gives the class of the same card and side with the finger fault, or -1 where there is none:
// passports and shots that already have a fault.
int occludedCardClass(int cls) {
  const CardShot shot = cardShotOfClass(cls);
  if (shot.fault != Fault::None || shot.type == CardType::Passport) return -1;
  return cardClassOfShot({shot.type, shot.side, Fault::Finger});
}

int occludedFaceClass(int cls) {
  if (cls < 0 || cls >= kFaceClassCount) throw SceneError("no face class " + std::to_string(cls));
  return cls == 0 ? 4 : -1;
}

std::vector<std::string> backgroundPhotos(bool forFitting) {
  namespace fs = std::filesystem;
  const char* env = std::getenv("EKYC_BACKGROUNDS_DIR");
  const fs::path dir = env && *env ? fs::path(env) : fs::path(EKYC_DEFAULT_BACKGROUNDS_DIR);
  std::vector<std::string> all;
  std::error_code ec;
  // With ec, a folder that cannot be opened yields no entries instead of throwing, so the result
  // is empty.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.')
      all.push_back(e.path().string());
  // Directory order is unspecified; without sorting, the two halves could overlap between calls.
  std::sort(all.begin(), all.end());
  // Alternate files: the two halves both hold colour and grey, texture and objects.
  std::vector<std::string> half;
  // Of five files, fitting gets numbers 0, 2 and 4 and the other half gets 1 and 3.
  for (std::size_t i = forFitting ? 0 : 1; i < all.size(); i += 2) half.push_back(all[i]);
  return half;
}

}  // namespace scenes
