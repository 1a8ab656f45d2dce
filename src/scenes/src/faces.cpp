// Face scenes from the public-domain photo: the face is scaled into the face guide,
// warped for head turns and covered by drawn hands, masks, sunglasses or other things.
#include <cstdlib>
#include <mutex>

#include "internal.h"

namespace scenes::detail {
namespace {

// Face geometry of the photo, in its 512 x 512 pixels.
constexpr float kFaceCx = 224, kFaceCy = 122;  // between the eyes and the mouth
constexpr float kFaceW = 92;                   // cheek to cheek
constexpr float kEyeY = 110, kEyeLx = 204, kEyeRx = 245, kMouthY = 150, kChinY = 184;

struct Photo {
  Canvas canvas;
  std::string error;
};

const Photo& photo() {
  static std::once_flag once;
  static Photo p;
  std::call_once(once, [] {
    try {
      RgbImage img = readImage(facePhotoPath());
      p.canvas = Canvas(img.width, img.height);
      for (std::size_t i = 0; i < img.rgb.size(); ++i) p.canvas.px[i] = img.rgb[i];
    } catch (const std::exception& e) {
      p.error = e.what();
    }
  });
  if (!p.error.empty())
    throw SceneError("face photo unavailable (run scripts/setup.sh): " + p.error);
  return p;
}

const Color kSkins[] = {{226, 178, 150}, {200, 146, 116}, {240, 200, 176}, {170, 118, 90}};

void drawHand(Canvas& c, Rng& rng, bool mild) {
  Color skin = kSkins[rng.below(4)];
  // A palm over the lower or the upper half of the face, fingers pointing up or sideways;
  // a mild one over mouth and chin only, so that the face is still found.
  bool low = mild || rng.chance(0.6);
  float px = kFaceCx + rng.uniform(-14, 14),
        py = low ? kMouthY + rng.uniform(-6, 10) : kEyeY + rng.uniform(-4, 6);
  float rx = rng.uniform(40, 52), ry = rng.uniform(30, 40);
  if (mild) {
    py = kMouthY + rng.uniform(14, 20);
    rx = rng.uniform(32, 38);
    ry = rng.uniform(20, 24);
  }
  fillEllipse(c, px, py, rx, ry, scale(skin, 0.95f));
  float dir =
      rng.uniform(-0.5f, 0.5f) + (rng.chance(0.5) ? 0.0f : 1.5708f * (rng.chance(0.5) ? 1 : -1));
  if (mild) dir = 1.5708f * (rng.chance(0.5) ? 1 : -1) + rng.uniform(-0.2f, 0.2f);
  float dx = std::sin(dir), dy = -std::cos(dir);
  float nx = -dy, ny = dx;
  for (int f = 0; f < 4; ++f) {
    float off = (f - 1.5f) * 17.0f;
    float len = 44 + (f == 1 || f == 2 ? 10 : 0) + rng.uniform(-4, 4);
    float ax = px + nx * off + dx * ry * 0.5f, ay = py + ny * off + dy * ry * 0.5f;
    drawFinger(c, ax, ay, ax + dx * len, ay + dy * len, 8.5f, skin);
  }
  // Thumb and the wrist leaving the picture downwards.
  drawFinger(c, px - nx * 30, py - ny * 30, px - nx * 44 - dx * 12, py - ny * 44 - dy * 12, 9,
             skin);
  drawFinger(c, px, py + ry * 0.5f, px + rng.uniform(-20, 20), py + 200, 34, scale(skin, 0.92f));
}

void drawMask(Canvas& c, Rng& rng) {
  static const Color colors[] = {{150, 196, 226}, {238, 238, 242}, {44, 44, 50}, {120, 180, 160}};
  Color col = colors[rng.below(4)];
  float top = kEyeY + rng.uniform(12, 18), bottom = kChinY + rng.uniform(2, 10);
  float cx = kFaceCx + rng.uniform(-3, 3), hw = kFaceW * rng.uniform(0.5f, 0.58f);
  fillShape(
      c, cx - hw, top, cx + hw, bottom,
      [=](float x, float y) {
        return sdRoundRect(x, y, cx, (top + bottom) / 2, hw, (bottom - top) / 2, 14);
      },
      col);
  for (int i = 1; i <= 3; ++i)
    fillRect(c, cx - hw * 0.9f, top + (bottom - top) * i / 4.0f, hw * 1.8f, 1.5f,
             scale(col, 0.82f));
  // Ear loops.
  fillRect(c, cx - hw - 16, top + 6, 16, 2, scale(col, 0.9f));
  fillRect(c, cx + hw, top + 6, 16, 2, scale(col, 0.9f));
  fillRect(c, cx - hw - 16, bottom - 12, 16, 2, scale(col, 0.9f));
  fillRect(c, cx + hw, bottom - 12, 16, 2, scale(col, 0.9f));
}

void drawSunglasses(Canvas& c, Rng& rng) {
  Color lens{18 + float(rng.below(20)), 18 + float(rng.below(16)), 24 + float(rng.below(30))};
  float rx = rng.uniform(15, 19), ry = rng.uniform(10, 13), y = kEyeY + rng.uniform(-2, 2);
  for (float ex : {kEyeLx, kEyeRx}) {
    fillEllipse(c, ex, y, rx + 1.5f, ry + 1.5f, {20, 20, 20});
    fillEllipse(c, ex, y, rx, ry, lens);
    fillEllipse(c, ex - rx * 0.35f, y - ry * 0.35f, rx * 0.25f, ry * 0.18f, {120, 120, 130}, 0.6f);
  }
  fillRect(c, kEyeLx + rx, y - ry * 0.5f, kEyeRx - kEyeLx - 2 * rx, 3, {20, 20, 20});
  fillRect(c, kEyeLx - rx - 20, y - ry * 0.6f, 20, 3, {20, 20, 20});
  fillRect(c, kEyeRx + rx, y - ry * 0.6f, 20, 3, {20, 20, 20});
}

void drawCover(Canvas& c, Rng& rng, bool mild) {
  // A sheet, a phone or a book held in front of part of the face.
  static const Color colors[] = {
      {242, 242, 236}, {26, 26, 30}, {180, 40, 50}, {40, 90, 170}, {230, 200, 60}};
  Color col = colors[rng.below(5)];
  int side = rng.below(4);
  float cover = rng.uniform(0.45f, 0.7f);
  if (mild) {
    // From below or from one side, leaving the eyes and the nose in view.
    static const int sides[] = {0, 1, 3};
    side = sides[rng.below(3)];
    cover = side == 3 ? rng.uniform(0.4f, 0.5f) : rng.uniform(0.3f, 0.38f);
  }
  float x0 = kFaceCx - kFaceW, x1 = kFaceCx + kFaceW, y0 = kEyeY - 70, y1 = kChinY + 60;
  float faceL = kFaceCx - kFaceW / 2, faceT = kEyeY - 30, faceH = kChinY - faceT;
  if (side == 0) x1 = faceL + kFaceW * cover;
  if (side == 1) x0 = faceL + kFaceW * (1 - cover);
  if (side == 2) y1 = faceT + faceH * cover;
  if (side == 3) y0 = faceT + faceH * (1 - cover);
  float angle = rng.uniform(-0.15f, 0.15f);
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
  fillShape(
      c, cx - hw - hh, cy - hh - hw, cx + hw + hh, cy + hh + hw,
      [=](float x, float y) {
        float cs = std::cos(angle), sn = std::sin(angle);
        float lx = cs * (x - cx) + sn * (y - cy), ly = -sn * (x - cx) + cs * (y - cy);
        return sdRoundRect(lx, ly, 0, 0, hw, hh, 4);
      },
      col);
}

// Output point -> photo point: similarity, then a horizontal warp around the face that
// squeezes one side and stretches the other, as a turned head looks in a flat picture.
struct FaceMap {
  float ox, oy;  // output position of the face centre
  float scale;   // output pixels per photo pixel
  float angle, turn;
  bool mirror;
  float cs = 1, sn = 0;
  void prepare() {
    cs = std::cos(angle);
    sn = std::sin(angle);
  }
  void apply(float x, float y, float& sx, float& sy) const {
    float lx = (x - ox) / scale, ly = (y - oy) / scale;
    float rx = cs * lx + sn * ly, ry = -sn * lx + cs * ly;
    if (mirror) rx = -rx;
    // Tuned so that the detector's landmarks move as for a head turned about 40 degrees.
    const float radius = kFaceW * 0.5f, extent = 1.0f, gain = 0.55f;
    float u = rx / radius;
    if (std::fabs(u) < extent) {
      float t = mirror ? -turn : turn;
      u = u - t * gain * extent * (1 - (u / extent) * (u / extent));
    }
    sx = kFaceCx + u * radius;
    sy = kFaceCy + ry;
  }
};

void drawPhoto(Canvas& dst, const Canvas& src, FaceMap map, int clipX0, int clipX1) {
  map.prepare();
  for (int y = 0; y < dst.h; ++y)
    for (int x = std::max(0, clipX0); x < std::min(dst.w, clipX1); ++x) {
      float sx, sy;
      map.apply(x + 0.5f, y + 0.5f, sx, sy);
      // Edge pixels repeat past the photo's border: a mirrored copy could show another face.
      Color c = src.sample(sx, sy);
      float* p = dst.at(x, y);
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

}  // namespace

FacePose randomFacePose(int cls, Rng& rng) {
  FacePose p;
  p.dx = rng.uniform(-0.06f, 0.06f);
  p.dy = rng.uniform(-0.07f, 0.05f);
  p.size = rng.uniform(0.5f, 0.66f);
  p.turn = rng.uniform(-0.7f, 0.7f);
  p.angle = rng.uniform(-0.12f, 0.12f);
  p.mirror = rng.chance(0.5);
  float gain = rng.uniform(0.75f, 1.15f);
  p.light = {gain * rng.uniform(0.9f, 1.1f), gain, gain * rng.uniform(0.9f, 1.1f)};
  p.lightOffset = rng.uniform(-10, 10);
  p.noise = rng.uniform(1, 6);
  p.coverSeed = std::uint32_t(rng.next());
  p.mildCover = rng.chance(0.4);
  return p;
}

void drawFaceScene(Canvas& canvas, const Rect& guide, int cls, const FacePose& pose) {
  const Photo& ph = photo();
  const Canvas* src = &ph.canvas;
  Canvas covered;
  if (cls != 0) {
    covered = ph.canvas;
    Rng rng(pose.coverSeed);
    if (cls == 1) drawHand(covered, rng, pose.mildCover);
    if (cls == 2) drawMask(covered, rng);
    if (cls == 3) drawSunglasses(covered, rng);
    if (cls == 4) drawCover(covered, rng, pose.mildCover);
    src = &covered;
  }
  if (pose.patch) {
    // An opaque patch over one eye, the nose or the mouth.
    if (src != &covered) covered = ph.canvas;
    Rng rng(pose.coverSeed ^ 0x5A5A5A5Au);
    static const float spots[4][2] = {
        {kEyeLx, kEyeY}, {kEyeRx, kEyeY}, {kFaceCx, (kEyeY + kMouthY) / 2}, {kFaceCx, kMouthY}};
    static const Color colors[] = {{245, 245, 240}, {20, 20, 24}, {200, 60, 60}, {70, 120, 200}};
    const auto& at = spots[rng.below(4)];
    const float w = rng.uniform(26, 40), h = rng.uniform(20, 32);
    fillRect(covered, at[0] - w / 2 + rng.uniform(-3, 3), at[1] - h / 2 + rng.uniform(-3, 3), w, h,
             colors[rng.below(4)], rng.uniform(0, 6));
    src = &covered;
  }
  FaceMap map;
  map.ox = guide.x + guide.width * (0.5f + pose.dx);
  map.oy = guide.y + guide.height * 0.45f + guide.width * pose.dy;
  map.scale = pose.size * guide.width / kFaceW;
  map.angle = pose.angle;
  map.turn = pose.turn;
  map.mirror = pose.mirror;
  drawPhoto(canvas, *src, map, 0, canvas.w);
  applyLight(canvas, pose.light, pose.lightOffset);
}

void drawTwoFaces(Canvas& canvas, const FacePose& pose) {
  const Photo& ph = photo();
  for (int k = 0; k < 2; ++k) {
    FaceMap map;
    map.ox = canvas.w * (k == 0 ? 0.27f : 0.73f);
    map.oy = canvas.h * 0.42f + canvas.w * pose.dy;
    map.scale = canvas.w * 0.3f / kFaceW;
    map.angle = pose.angle * (k == 0 ? 1 : -1);
    map.turn = k == 0 ? 0.15f : -0.15f;
    map.mirror = k == 1;
    drawPhoto(canvas, ph.canvas, map, k == 0 ? 0 : canvas.w / 2, k == 0 ? canvas.w / 2 : canvas.w);
  }
  applyLight(canvas, pose.light, pose.lightOffset);
}

void drawNoFace(Canvas& canvas, std::uint32_t seed) {
  drawBackground(canvas, 4, seed, 0);
  // A door frame and a picture on the wall, so the empty frame is not blank.
  fillRect(canvas, canvas.w * 0.62f, canvas.h * 0.2f, canvas.w * 0.3f, canvas.h * 0.8f,
           {120, 86, 60});
  fillRect(canvas, canvas.w * 0.65f, canvas.h * 0.23f, canvas.w * 0.24f, canvas.h * 0.77f,
           {150, 110, 78});
  fillRect(canvas, canvas.w * 0.12f, canvas.h * 0.25f, canvas.w * 0.3f, canvas.w * 0.22f,
           {60, 110, 70}, 3);
  fillRect(canvas, canvas.w * 0.14f, canvas.h * 0.25f + canvas.w * 0.02f, canvas.w * 0.26f,
           canvas.w * 0.18f, {170, 200, 230}, 2);
}

}  // namespace scenes::detail
