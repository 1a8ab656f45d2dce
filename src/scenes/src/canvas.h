// Small float drawing kit of the scene renderer: shapes by signed distance (anti-aliased),
// textures from value noise, affine warps with bilinear sampling.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "scenes/scenes.h"

namespace scenes::detail {

struct Color {
  float r = 0, g = 0, b = 0;
};

inline Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Color scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// splitmix64: tiny, seedable, same sequence on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  float uniform(float lo, float hi) { return lo + static_cast<float>(uniform()) * (hi - lo); }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(double p) { return uniform() < p; }
  float normal() {
    double u1 = std::max(uniform(), 1e-12), u2 = uniform();
    return static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2));
  }

 private:
  std::uint64_t state_;
};

struct Canvas {
  int w = 0, h = 0;
  std::vector<float> px;  // r, g, b per pixel, 0..255 (may overshoot until toRgb)

  Canvas() = default;
  Canvas(int width, int height, Color fill = {})
      : w(width), h(height), px(std::size_t(width) * height * 3) {
    for (std::size_t i = 0; i < px.size(); i += 3) {
      px[i] = fill.r;
      px[i + 1] = fill.g;
      px[i + 2] = fill.b;
    }
  }
  float* at(int x, int y) { return &px[(std::size_t(y) * w + x) * 3]; }
  const float* at(int x, int y) const { return &px[(std::size_t(y) * w + x) * 3]; }

  void blend(int x, int y, Color c, float alpha) {
    float* p = at(x, y);
    p[0] += (c.r - p[0]) * alpha;
    p[1] += (c.g - p[1]) * alpha;
    p[2] += (c.b - p[2]) * alpha;
  }

  // Bilinear sample with edge clamping; coordinates in pixel centres (0.5 = first centre).
  Color sample(float x, float y) const {
    x -= 0.5f;
    y -= 0.5f;
    x = std::clamp(x, 0.0f, float(w - 1));
    y = std::clamp(y, 0.0f, float(h - 1));
    int x0 = int(x), y0 = int(y);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float fx = x - x0, fy = y - y0;
    const float* a = at(x0, y0);
    const float* b = at(x1, y0);
    const float* c = at(x0, y1);
    const float* d = at(x1, y1);
    Color out;
    float* o = &out.r;
    for (int k = 0; k < 3; ++k) {
      float top = a[k] + (b[k] - a[k]) * fx;
      float bottom = c[k] + (d[k] - c[k]) * fx;
      o[k] = top + (bottom - top) * fy;
    }
    return out;
  }

  RgbImage toRgb() const {
    RgbImage out;
    out.width = w;
    out.height = h;
    out.rgb.resize(px.size());
    for (std::size_t i = 0; i < px.size(); ++i)
      out.rgb[i] = static_cast<std::uint8_t>(std::clamp(px[i] + 0.5f, 0.0f, 255.0f));
    return out;
  }
};

// Signed distances (negative inside), in pixels.
inline float sdRoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  // Scaled circle distance; close enough for anti-aliasing at the sizes drawn here.
  float nx = (x - cx) / rx, ny = (y - cy) / ry;
  float k = std::sqrt(nx * nx + ny * ny);
  return (k - 1.0f) * std::min(rx, ry);
}
inline float sdCapsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
  float len2 = bax * bax + bay * bay;
  float t = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
  float dx = pax - bax * t, dy = pay - bay * t;
  return std::sqrt(dx * dx + dy * dy) - r;
}

// Fills every pixel of the box [x0, x1) x [y0, y1) by coverage of sd(x, y) < 0.
template <class Sd>
void fillShape(Canvas& canvas, float x0, float y0, float x1, float y1, Sd sd, Color color,
               float alpha = 1.0f) {
  int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
  int ix1 = std::min(canvas.w, int(std::ceil(x1)) + 1),
      iy1 = std::min(canvas.h, int(std::ceil(y1)) + 1);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      float d = sd(x + 0.5f, y + 0.5f);
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage > 0) canvas.blend(x, y, color, coverage * alpha);
    }
}

inline void fillRect(Canvas& c, float x, float y, float w, float h, Color color, float r = 0,
                     float alpha = 1.0f) {
  fillShape(
      c, x, y, x + w, y + h,
      [=](float px, float py) {
        return sdRoundRect(px, py, x + w / 2, y + h / 2, w / 2, h / 2, r);
      },
      color, alpha);
}
inline void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Color color,
                        float alpha = 1.0f) {
  fillShape(
      c, cx - rx, cy - ry, cx + rx, cy + ry,
      [=](float px, float py) { return sdEllipse(px, py, cx, cy, rx, ry); }, color, alpha);
}

// Smooth value noise in [0, 1].
inline float hashNoise(int x, int y, std::uint32_t seed) {
  std::uint32_t h =
      std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
}
inline float valueNoise(float x, float y, std::uint32_t seed) {
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - x0, fy = y - y0;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = hashNoise(x0, y0, seed), b = hashNoise(x0 + 1, y0, seed);
  float c = hashNoise(x0, y0 + 1, seed), d = hashNoise(x0 + 1, y0 + 1, seed);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// dst pixel (x, y) shows src at (a*x + b*y + c, d*x + e*y + f).
struct Affine {
  float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};
// Affine that maps a destination box centred at (cx, cy), rotated by `angle` radians and
// `scale` destination pixels per source pixel, onto the source centre (sx, sy).
inline Affine placement(float cx, float cy, float angle, float scale, float sx, float sy) {
  float cs = std::cos(angle) / scale, sn = std::sin(angle) / scale;
  Affine m;
  m.a = cs;
  m.b = sn;
  m.d = -sn;
  m.e = cs;
  m.c = sx - (cs * cx + sn * cy);
  m.f = sy - (-sn * cx + cs * cy);
  return m;
}

// Draws src over dst through the map; pixels whose source point lies outside the rounded
// rectangle of src (corner radius `radius` source pixels) are left alone.
void drawWarped(Canvas& dst, const Canvas& src, const Affine& m, float radius);

// Background of a desk or cloth (kind 0..4) filling the canvas.
void drawBackground(Canvas& c, int kind, std::uint32_t seed, float hueShift);

// Adds a white glare spot with a soft edge: peak brightness gain `strength`.
void addGlare(Canvas& c, float cx, float cy, float rx, float ry, float strength);

// Global light gain per channel, then Gaussian noise of `sigma`.
void applyLight(Canvas& c, Color gain, float offset);
void addNoise(Canvas& c, Rng& rng, float sigma);

// A finger from point (ax, ay) (outside, knuckle side) to its tip (bx, by).
void drawFinger(Canvas& c, float ax, float ay, float bx, float by, float radius, Color skin);

}  // namespace scenes::detail
