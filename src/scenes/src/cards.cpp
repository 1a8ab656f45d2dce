// Drawn ID cards: each card type and side has its own colours and layout, so that a
// classifier can tell them apart as it would real cards, without any real ID scan.
#include <array>
#include <functional>
#include <mutex>

#include "internal.h"

namespace scenes::detail {
namespace {

constexpr int kCardW = 320, kCardH = 202;  // ID-1 shape, 85.6 x 54 mm
constexpr int kPassW = 320, kPassH = 226;  // passport data page, 125 x 88 mm

const Color kInk{34, 36, 52};
const Color kRed{196, 36, 40};
const Color kGold{222, 186, 60};

// A row of word-like marks, as printed text looks from a camera.
void textLine(Canvas& c, float x, float y, float width, float h, Color ink, std::uint32_t seed) {
  // The seed fixes the marks, so the same call repeats the same text. Words have 2 to 8 marks;
  // each stands on the baseline y + h, about 30 percent of them at full height and the rest at
  // 0.72 of it.
  Rng rng(seed);
  float cx = x;
  while (cx < x + width - h) {
    int letters = 2 + rng.below(7);
    for (int i = 0; i < letters && cx < x + width - h * 0.5f; ++i) {
      float lh = h * (rng.chance(0.3) ? 1.0f : 0.72f);
      fillRect(c, cx, y + h - lh, h * 0.5f, lh, ink, 0.6f, 0.9f);
      cx += h * 0.68f;
    }
    cx += h * 0.7f;
  }
}

void guilloche(Canvas& c, Color line, float freq, float phase, float alpha) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float v = std::sin(x * freq + 6 * std::sin(y * freq * 0.7f + phase)) *
                std::sin(y * freq * 1.3f + 4 * std::sin(x * freq * 0.5f));
      // Just the crests of the wave product draw a line, and they fade in: v = 0.91 blends at half
      // of alpha.
      if (v > 0.82f) c.blend(x, y, line, alpha * (v - 0.82f) / 0.18f);
    }
}

void emblem(Canvas& c, float cx, float cy, float r) {
  fillEllipse(c, cx, cy, r, r, kGold);
  fillEllipse(c, cx, cy, r * 0.82f, r * 0.82f, kRed);
  // Star as two overlapping rotated bars plus a centre disc: enough at camera resolution.
  for (int k = 0; k < 5; ++k) {
    float a = -1.5708f + k * 1.2566f;
    float tx = cx + std::cos(a) * r * 0.55f, ty = cy + std::sin(a) * r * 0.55f;
    fillShape(
        c, cx - r, cy - r, cx + r, cy + r,
        [=](float px, float py) { return sdCapsule(px, py, cx, cy, tx, ty, r * 0.1f); }, kGold);
  }
  fillEllipse(c, cx, cy, r * 0.2f, r * 0.2f, kGold);
}

void portrait(Canvas& c, float x, float y, float w, float h, Color back) {
  fillRect(c, x, y, w, h, back, 2);
  Color skin{205, 170, 150}, hair{60, 46, 40}, shirt{220, 220, 224};
  fillEllipse(c, x + w / 2, y + h * 1.02f, w * 0.48f, h * 0.3f, shirt);
  fillEllipse(c, x + w / 2, y + h * 0.42f, w * 0.26f, h * 0.25f, hair);
  fillEllipse(c, x + w / 2, y + h * 0.47f, w * 0.22f, h * 0.23f, skin);
}

void fingerprint(Canvas& c, float x, float y, float w, float h) {
  fillRect(c, x, y, w, h, {226, 226, 222}, 2);
  fillRect(c, x, y, w, 1.2f, kInk);
  float cx = x + w / 2, cy = y + h * 0.55f;
  // blend does no clipping, unlike the fill helpers, so the box has to lie inside the canvas.
  for (int py = int(y + 3); py < int(y + h - 2); ++py)
    for (int px = int(x + 3); px < int(x + w - 2); ++px) {
      float nx = (px - cx) / (w * 0.34f), ny = (py - cy) / (h * 0.4f);
      float r = std::sqrt(nx * nx + ny * ny);
      if (r > 1) continue;
      // r runs from 0 to 1, so 38 radians give about six rings; the angle term bends them into a
      // spiral, and the 1 - r * r factor below fades them out at the rim.
      float ridge = 0.5f + 0.5f * std::sin(r * 38 + std::atan2(ny, nx) * 0.8f);
      c.blend(px, py, {70, 70, 90}, ridge * 0.75f * (1 - r * r));
    }
}

void qrCode(Canvas& c, float x, float y, float s, std::uint32_t seed) {
  fillRect(c, x, y, s, s, {228, 228, 228});
  const int n = 21;
  // The extra two cells leave a light margin of one cell on each side: s = 60 gives cells of 60 /
  // 23, about 2.6 pixels.
  float cell = s / (n + 2);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      bool finder = (i < 7 && j < 7) || (i >= n - 7 && j < 7) || (i < 7 && j >= n - 7);
      bool dark;
      if (finder) {
        int fi = i < 7 ? i : i - (n - 7), fj = j < 7 ? j : j - (n - 7);
        // Distance in cells from the centre of the finder square: rings 0 and 1 form the dark 3 x
        // 3 core, ring 2 is the light gap and ring 3 the dark frame.
        int ring = std::max(std::abs(fi - 3), std::abs(fj - 3));
        dark = ring != 2;
      } else {
        dark = hashNoise(i, j, seed) > 0.5f;
      }
      if (dark) fillRect(c, x + cell * (i + 1), y + cell * (j + 1), cell, cell, {20, 20, 20});
    }
}

void chip(Canvas& c, float x, float y, float w, float h) {
  fillRect(c, x, y, w, h, kGold, 5);
  Color line{150, 118, 40};
  fillRect(c, x + w * 0.33f, y, 1.2f, h, line);
  fillRect(c, x + w * 0.66f, y, 1.2f, h, line);
  fillRect(c, x, y + h * 0.5f, w, 1.2f, line);
  fillRect(c, x + w * 0.33f, y + h * 0.3f, w * 0.34f, h * 0.4f, {232, 200, 90}, 3);
}

void mrz(Canvas& c, float x, float y, float w, int lines, float h) {
  fillRect(c, x - 4, y - 4, w + 8, lines * h * 1.6f + 6, {228, 228, 222}, 2);
  for (int l = 0; l < lines; ++l) {
    float cy = y + l * h * 1.6f;
    for (float cx = x; cx < x + w - h * 0.6f; cx += h * 0.72f)
      fillRect(c, cx, cy, h * 0.52f, h, {30, 30, 30}, 0.5f);
  }
}

// Draws one template flat, unlit and with square corners; drawCardScene adds pose, light and
// rounded corners when it warps the template into a frame. Fill and line pattern come first in
// each layout so that the print lies on top. Literal seeds keep the text the same on each call.
// For a passport the side is ignored.
Canvas makeCard(CardType type, Side side) {
  if (type == CardType::Passport) {
    Canvas c(kPassW, kPassH, {226, 232, 222});
    // Upper page of the open booklet, then the data page.
    fillRect(c, 0, 0, kPassW, kPassH * 0.42f, {238, 214, 214});
    guilloche(c, {200, 120, 140}, 0.09f, 1.0f, 0.5f);
    emblem(c, kPassW * 0.5f, kPassH * 0.2f, 26);
    fillRect(c, 0, kPassH * 0.42f, kPassW, 3, {120, 110, 100});
    portrait(c, 16, kPassH * 0.48f, 72, 80, {210, 220, 230});
    for (int i = 0; i < 5; ++i)
      textLine(c, 102, kPassH * 0.48f + i * 15, 200 - i * 18, 8, kInk, 300 + i);
    mrz(c, 14, kPassH - 36, kPassW - 28, 2, 9);
    fillRect(c, 0, 0, kPassW, 5, {30, 64, 52});
    fillRect(c, 0, kPassH - 5, kPassW, 5, {30, 64, 52});
    return c;
  }
  Canvas c;
  switch (type) {
    case CardType::Cccd:
      if (side == Side::Front) {
        c = Canvas(kCardW, kCardH, {196, 226, 240});
        guilloche(c, {120, 170, 210}, 0.11f, 0.3f, 0.6f);
        emblem(c, 38, 38, 24);
        textLine(c, 80, 18, 220, 9, kRed, 11);
        textLine(c, 110, 34, 170, 9, kRed, 12);
        fillRect(c, 80, 52, 220, 3, kRed);
        portrait(c, 16, 76, 74, 100, {225, 232, 240});
        for (int i = 0; i < 6; ++i)
          textLine(c, 104, 70 + i * 19, 196 - (i % 2) * 40, 8, kInk, 20 + i);
        textLine(c, 170, 58, 110, 9, kRed, 19);
      } else {
        c = Canvas(kCardW, kCardH, {204, 230, 236});
        guilloche(c, {110, 180, 200}, 0.07f, 1.1f, 0.55f);
        fingerprint(c, 200, 22, 52, 64);
        fingerprint(c, 258, 22, 52, 64);
        for (int i = 0; i < 5; ++i) textLine(c, 14, 24 + i * 17, 170, 8, kInk, 40 + i);
        fillEllipse(c, 70, 150, 30, 30, kRed, 0.75f);
        // Filled with the card's base colour, this turns the red disc into a ring 6 pixels wide;
        // it must match the colour the canvas was created with.
        fillEllipse(c, 70, 150, 24, 24, {204, 230, 236});
        textLine(c, 130, 130, 170, 8, kInk, 47);
        textLine(c, 150, 160, 130, 10, {30, 30, 140}, 48);
      }
      break;
    case CardType::Cmnd:
      if (side == Side::Front) {
        c = Canvas(kCardW, kCardH, {212, 232, 208});
        guilloche(c, {230, 150, 140}, 0.08f, 2.0f, 0.45f);
        emblem(c, 54, 62, 34);
        portrait(c, 22, 108, 62, 82, {220, 228, 220});
        textLine(c, 104, 16, 200, 10, kInk, 61);
        textLine(c, 120, 36, 170, 12, kRed, 62);
        fillRect(c, 150, 56, 140, 18, {240, 200, 200}, 3);
        textLine(c, 158, 60, 124, 10, kRed, 63);
        for (int i = 0; i < 5; ++i) textLine(c, 104, 84 + i * 22, 200, 9, {30, 60, 140}, 64 + i);
      } else {
        c = Canvas(kCardW, kCardH, {238, 228, 196});
        guilloche(c, {200, 170, 110}, 0.1f, 0.7f, 0.4f);
        fingerprint(c, 14, 16, 62, 74);
        fingerprint(c, 82, 16, 62, 74);
        // Grid of the personal-marks table on the right half.
        for (int i = 0; i <= 6; ++i) fillRect(c, 160, 16 + i * 28, 148, 1.5f, kInk);
        // Six rows of 28 pixels end at 16 + 168 = 184, so the side lines run from the first rule
        // to the last; change row height and line height together.
        fillRect(c, 160, 16, 1.5f, 168, kInk);
        fillRect(c, 306, 16, 1.5f, 168, kInk);
        for (int i = 0; i < 6; ++i) textLine(c, 166, 22 + i * 28, 120, 8, kInk, 80 + i);
        for (int i = 0; i < 3; ++i) textLine(c, 14, 110 + i * 22, 130, 9, kInk, 90 + i);
      }
      break;
    case CardType::Chip:
      if (side == Side::Front) {
        c = Canvas(kCardW, kCardH, {214, 222, 232});
        for (int y = 0; y < kCardH; ++y)
          for (int x = 0; x < kCardW; ++x) {
            float r = std::hypot(x - 240.0f, y - 120.0f);
            if (std::fmod(r, 14.0f) < 1.5f) c.blend(x, y, {170, 130, 150}, 0.5f);
          }
        emblem(c, 30, 30, 18);
        textLine(c, 58, 16, 160, 8, kRed, 101);
        textLine(c, 58, 30, 130, 8, kInk, 102);
        qrCode(c, 248, 12, 60, 103);
        portrait(c, 14, 66, 80, 104, {222, 222, 222});
        for (int i = 0; i < 6; ++i) textLine(c, 106, 82 + i * 18, 190, 8, kInk, 110 + i);
        fillRect(c, 106, 64, 140, 12, {200, 40, 40}, 2, 0.3f);
      } else {
        c = Canvas(kCardW, kCardH, {222, 230, 220});
        guilloche(c, {150, 180, 150}, 0.12f, 2.6f, 0.5f);
        chip(c, 24, 58, 58, 44);
        fingerprint(c, 196, 12, 54, 64);
        fingerprint(c, 256, 12, 54, 64);
        for (int i = 0; i < 3; ++i) textLine(c, 100, 90 + i * 15, 190, 8, kInk, 130 + i);
        mrz(c, 14, 142, kCardW - 28, 3, 9);
      }
      break;
    case CardType::Passport:
      break;
  }
  return c;
}

const Canvas& cardTemplate(CardType type, Side side) {
  // Templates are drawn once, by whichever thread comes first, while others wait. Afterwards they
  // are only read, so the returned reference can be shared between threads and stays valid until
  // the program exits.
  static std::once_flag once;
  static std::array<Canvas, 7> cards;
  std::call_once(once, [] {
    cards[0] = makeCard(CardType::Cccd, Side::Front);
    cards[1] = makeCard(CardType::Cccd, Side::Back);
    cards[2] = makeCard(CardType::Cmnd, Side::Front);
    cards[3] = makeCard(CardType::Cmnd, Side::Back);
    cards[4] = makeCard(CardType::Chip, Side::Front);
    cards[5] = makeCard(CardType::Chip, Side::Back);
    cards[6] = makeCard(CardType::Passport, Side::Front);
  });
  if (type == CardType::Passport) return cards[6];
  // Relies on the enum values Cccd 0, Cmnd 1, Chip 2 matching the order filled above: Chip back is
  // 2 * 2 + 1 = 5.
  return cards[int(type) * 2 + (side == Side::Back ? 1 : 0)];
}

const Color kSkins[] = {{224, 172, 140}, {198, 142, 110}, {238, 196, 170}, {186, 130, 100}};

}  // namespace

// Turns a class number into what to draw. The row index is the model's output number, so moving a
// row relabels the images. Row 0 names a type and side, but NoCard keeps drawCardScene from
// drawing them. Throws SceneError outside 0..25.
CardShot cardShotOfClass(int cls) {
  using T = CardType;
  using S = Side;
  using F = Fault;
  static const CardShot table[kCardClassCount] = {
      {T::Cccd, S::Front, F::NoCard}, {T::Cccd, S::Front, F::None},
      {T::Cccd, S::Back, F::None},    {T::Cmnd, S::Front, F::None},
      {T::Cmnd, S::Back, F::None},    {T::Cccd, S::Front, F::Finger},
      {T::Cccd, S::Back, F::Finger},  {T::Cccd, S::Front, F::CutEdge},
      {T::Cccd, S::Back, F::CutEdge}, {T::Cccd, S::Front, F::Glare},
      {T::Cccd, S::Back, F::Glare},   {T::Cmnd, S::Front, F::Finger},
      {T::Cmnd, S::Back, F::Finger},  {T::Cmnd, S::Front, F::CutEdge},
      {T::Cmnd, S::Back, F::CutEdge}, {T::Cmnd, S::Front, F::Glare},
      {T::Cmnd, S::Back, F::Glare},   {T::Chip, S::Front, F::None},
      {T::Chip, S::Back, F::None},    {T::Chip, S::Front, F::Glare},
      {T::Chip, S::Back, F::Glare},   {T::Chip, S::Front, F::Finger},
      {T::Chip, S::Back, F::Finger},  {T::Chip, S::Front, F::CutEdge},
      {T::Chip, S::Back, F::CutEdge}, {T::Passport, S::Front, F::None},
  };
  if (cls < 0 || cls >= kCardClassCount) throw SceneError("no card class " + std::to_string(cls));
  return table[cls];
}

// Inverse of cardShotOfClass, by searching its table, so both stay in step. A passport matches
// with either side; a combination without a row, such as a passport with glare, throws. Chip,
// Back, Glare gives 20.
int cardClassOfShot(const CardShot& shot) {
  if (shot.fault == Fault::NoCard) return 0;
  for (int cls = 1; cls < kCardClassCount; ++cls) {
    CardShot s = cardShotOfClass(cls);
    if (s.type == shot.type && s.fault == shot.fault &&
        (shot.type == CardType::Passport || s.side == shot.side))
      return cls;
  }
  throw SceneError("no card class for this shot");
}

// Draws a pose whose lengths are fractions of the guide or card, so it suits any frame size. The
// calls to rng form a fixed sequence: adding, dropping or moving one changes the values after it
// and so the image a seed yields.
CardPose randomCardPose(const CardShot& shot, Rng& rng) {
  CardPose p;
  bool passport = shot.type == CardType::Passport;
  // A passport page is taller for its width, so it gets a smaller share: its height is at most
  // 0.86 * 226 / 320 = 0.61 of the guide width, against 0.94 * 202 / 320 = 0.59 for a card.
  p.width = passport ? rng.uniform(0.72f, 0.86f) : rng.uniform(0.76f, 0.94f);
  p.dx = rng.uniform(-0.04f, 0.04f);
  p.dy = rng.uniform(-0.03f, 0.03f);
  p.angle = rng.uniform(-0.07f, 0.07f);
  p.background = rng.below(5);
  p.backgroundSeed = std::uint32_t(rng.next());
  p.hue = rng.uniform(-0.12f, 0.12f);
  float gain = rng.uniform(0.8f, 1.06f);
  // Red and blue stray by up to 7 percent from green, a slight colour cast. Braces evaluate left
  // to right, which keeps the order of the two draws defined.
  p.light = {gain * rng.uniform(0.93f, 1.07f), gain, gain * rng.uniform(0.93f, 1.07f)};
  p.lightOffset = rng.uniform(-8, 8);
  p.noise = rng.uniform(1, 5);
  p.clutter = rng.below(3);
  switch (shot.fault) {
    case Fault::Glare:
      p.fx = rng.uniform(0.2f, 0.8f);
      p.fy = rng.uniform(0.25f, 0.75f);
      p.fr = rng.uniform(0.07f, 0.15f);
      p.fr2 = p.fr * rng.uniform(0.6f, 1.1f);
      break;
    case Fault::Finger:
      // fangle picks the edge the finger comes from (0 bottom, 1 left, 2 right, 3 top);
      // fx the position along it, fr the depth into the card, fr2 the finger radius.
      p.fangle = float(rng.below(4));
      p.fx = rng.uniform(0.2f, 0.8f);
      p.fr = rng.uniform(0.34f, 0.55f);
      p.fr2 = rng.uniform(0.07f, 0.095f);
      p.fy = rng.uniform(-0.4f, 0.4f);  // slant
      break;
    case Fault::CutEdge:
      // Either slid partly out of the guide, or held so close that it overfills it.
      if (rng.chance(0.7)) {
        int dir = rng.below(4);
        float out = rng.uniform(0.22f, 0.42f);
        // Width 0.9 and out 0.3 give dx = -0.27, so the left edge lies at 0.5 - 0.27 - 0.45 =
        // -0.22, outside the guide.
        if (dir == 0) p.dx = -out * p.width;
        if (dir == 1) p.dx = out * p.width;
        // dy also counts in guide widths, so 0.63, the card's height over its width, converts the
        // share. The extra 0.05 helps to cross the gap that a card leaves above and below.
        if (dir == 2) p.dy = -out * p.width * 0.63f - 0.05f;
        if (dir == 3) p.dy = out * p.width * 0.63f + 0.05f;
      } else {
        p.width = rng.uniform(1.25f, 1.5f);
      }
      break;
    default:
      break;
  }
  return p;
}

namespace {

// A thumb reaching in from an edge, or a patch or sticker, anywhere over the card.
void drawOccluder(Canvas& canvas, float cardW, float cardH, const CardPose& pose,
                  const std::function<void(float, float, float&, float&)>& toCanvas) {
  Rng rng(pose.occluderSeed);
  float x, y;
  toCanvas(rng.uniform(0.15f, 0.85f), rng.uniform(0.15f, 0.85f), x, y);
  if (rng.chance(0.35)) {
    float ax, ay;
    const float u = rng.uniform(0, 1);
    toCanvas(u < 0.5f ? -0.4f : 1.4f, rng.uniform(0.2f, 1.2f), ax, ay);
    drawFinger(canvas, ax, ay, x, y, rng.uniform(0.09f, 0.13f) * cardW, kSkins[rng.below(4)]);
    return;
  }
  // No white: a white patch is what the glare classes show.
  static const Color colors[] = {{196, 180, 150}, {20, 20, 24},  {230, 60, 50},  {250, 210, 40},
                                 {60, 140, 220},  {90, 180, 90}, {120, 120, 120}};
  const float w = rng.uniform(0.18f, 0.42f) * cardW, h = rng.uniform(0.2f, 0.5f) * cardH;
  if (rng.chance(0.3))
    fillEllipse(canvas, x, y, w / 2, w / 2, colors[rng.below(7)]);
  else
    fillRect(canvas, x - w / 2, y - h / 2, w, h, colors[rng.below(7)], rng.uniform(0, 6));
}

}  // namespace

void drawCardScene(Canvas& canvas, const Rect& guide, const CardShot& shot, const CardPose& pose) {
  if (pose.backgroundPhoto)
    drawPhotoBackground(canvas, *pose.backgroundPhoto, pose.backgroundSeed);
  else
    drawBackground(canvas, pose.background, pose.backgroundSeed, pose.hue);
  const float gw = float(guide.width);
  Rng clutterRng(pose.backgroundSeed ^ 0xA5A5u);
  for (int i = 0; i < pose.clutter; ++i) {
    // Papers and pens lying about, so "no card" is not the same as "plain background".
    float x = guide.x + clutterRng.uniform(-0.3f, 1.1f) * gw;
    float y = guide.y + clutterRng.uniform(-0.3f, 1.0f) * guide.height;
    if (clutterRng.chance(0.5))
      fillRect(canvas, x, y, gw * clutterRng.uniform(0.2f, 0.5f),
               gw * clutterRng.uniform(0.1f, 0.4f), {224, 224, 220}, 2);
    else
      fillShape(canvas, x - gw, y - gw, x + gw, y + gw,
                [&, x, y, ex = x + gw * 0.5f, ey = y + gw * 0.1f](float px, float py) {
                  return sdCapsule(px, py, x, y, ex, ey, gw * 0.012f);
                },
                {30, 50, 150});
  }
  if (shot.fault != Fault::NoCard) {
    const Canvas& card = cardTemplate(shot.type, shot.side);
    float cx = guide.x + guide.width * 0.5f + pose.dx * gw;
    float cy = guide.y + guide.height * 0.5f + pose.dy * gw;
    float scale = pose.width * gw / card.w;
    // Soft shadow under the card.
    fillShape(
        canvas, cx - card.w * scale, cy - card.h * scale, cx + card.w * scale, cy + card.h * scale,
        [&](float px, float py) {
          return sdRoundRect(px, py, cx + 3 * scale, cy + 4 * scale, card.w * scale / 2,
                             card.h * scale / 2, 10 * scale) /
                 std::max(1.0f, 4 * scale);
        },
        {0, 0, 0}, 0.25f);
    Affine m = placement(cx, cy, pose.angle, scale, card.w / 2.0f, card.h / 2.0f);
    drawWarped(canvas, card, m, shot.type == CardType::Passport ? 4.0f : 12.0f);
    // Card-unit point to canvas.
    auto toCanvas = [&](float u, float v, float& x, float& y) {
      float lx = (u - 0.5f) * card.w * scale, ly = (v - 0.5f) * card.h * scale;
      float cs = std::cos(pose.angle), sn = std::sin(pose.angle);
      x = cx + cs * lx - sn * ly;
      y = cy + sn * lx + cs * ly;
    };
    const float cardW = card.w * scale;
    if (shot.fault == Fault::Finger) {
      float tu = pose.fx, tv = pose.fx, bu = 0, bv = 0;
      int edge = int(pose.fangle);
      float depth = pose.fr;
      if (edge == 0) {
        tu = pose.fx;
        tv = 1 - depth;
        bu = pose.fx + pose.fy * 0.3f;
        bv = 1.6f;
      }
      if (edge == 1) {
        tu = depth * 0.63f;
        tv = pose.fx;
        bu = -0.6f;
        bv = pose.fx + pose.fy * 0.3f;
      }
      if (edge == 2) {
        tu = 1 - depth * 0.63f;
        tv = pose.fx;
        bu = 1.6f;
        bv = pose.fx + pose.fy * 0.3f;
      }
      if (edge == 3) {
        tu = pose.fx;
        tv = depth;
        bu = pose.fx + pose.fy * 0.3f;
        bv = -0.6f;
      }
      float ax, ay, bx, by;
      toCanvas(bu, bv, ax, ay);
      toCanvas(tu, tv, bx, by);
      Color skin = kSkins[pose.backgroundSeed % 4];
      drawFinger(canvas, ax, ay, bx, by, pose.fr2 * cardW, skin);
    }
    if (pose.occluder) drawOccluder(canvas, cardW, card.h * scale, pose, toCanvas);
    applyLight(canvas, pose.light, pose.lightOffset);
    // The reflection burns out whatever the exposure, so it comes after the light.
    if (shot.fault == Fault::Glare) {
      float x, y;
      toCanvas(pose.fx, pose.fy, x, y);
      addGlare(canvas, x, y, pose.fr * cardW, pose.fr2 * cardW, 1.1f);
    }
    return;
  }
  applyLight(canvas, pose.light, pose.lightOffset);
}

}  // namespace scenes::detail
