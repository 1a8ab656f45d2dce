/*
 * Paints into float canvases in place: a textured backdrop, one canvas warped onto another, a
 * finger, a glare spot, light and noise. drawBackground overwrites every pixel, so it has to come
 * first; drawWarped and drawFinger then blend over it by coverage, and the light, glare and noise
 * steps alter what is already there, so their order changes the result. Nothing here clamps the
 * finished values, which can leave 0..255 until Canvas::toRgb clips them. Shared state is limited
 * to constant tables, built once and only read afterwards.
 */
#include "canvas.h"

namespace scenes::detail {

void drawWarped(Canvas& dst, const Canvas& src, const Affine& m, float radius) {
  const float hw = src.w / 2.0f, hh = src.h / 2.0f;
  // Scale of the map, to turn source distances into destination pixels for anti-aliasing.
  const float unit = std::max(1e-6f, std::sqrt(std::fabs(m.a * m.e - m.b * m.d)));
  // Only the destination box that the source's corners map to needs visiting.
  const float det = m.a * m.e - m.b * m.d;
  // A map that squashes the source to a line has no inverse, and the corner computation below
  // divides by det.
  if (std::fabs(det) < 1e-12f) return;
  float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
  for (float sx : {-2.0f, src.w + 2.0f})
    for (float sy : {-2.0f, src.h + 2.0f}) {
      // Inverts the map, which runs from destination to source, to find where each source corner
      // lands. The corners are pushed out by 2 source pixels to leave room for the anti-aliased
      // rim.
      float u = sx - m.c, v = sy - m.f;
      float x = (m.e * u - m.b * v) / det, y = (-m.d * u + m.a * v) / det;
      minx = std::min(minx, x);
      maxx = std::max(maxx, x);
      miny = std::min(miny, y);
      maxy = std::max(maxy, y);
    }
  const int x0 = std::max(0, int(std::floor(minx))), x1 = std::min(dst.w, int(std::ceil(maxx)) + 1);
  const int y0 = std::max(0, int(std::floor(miny))), y1 = std::min(dst.h, int(std::ceil(maxy)) + 1);
  for (int y = y0; y < y1; ++y) {
    float py = y + 0.5f;
    for (int x = x0; x < x1; ++x) {
      float px = x + 0.5f;
      float sx = m.a * px + m.b * py + m.c;
      float sy = m.d * px + m.e * py + m.f;
      if (sx < -2 || sy < -2 || sx > src.w + 2 || sy > src.h + 2) continue;
      // With 2 source pixels per destination pixel, unit is 2 and a distance of 1 source pixel
      // becomes half a destination pixel, so the edge stays about one destination pixel wide at
      // any scale.
      float d = sdRoundRect(sx, sy, hw, hh, hw, hh, radius) / unit;
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      dst.blend(x, y, src.sample(sx, sy), coverage);
    }
  }
}

void drawBackground(Canvas& c, int kind, std::uint32_t seed, float hueShift) {
  static const Color base[] = {
      {118, 72, 40},    // wooden desk
      {70, 72, 78},     // dark cloth
      {222, 220, 212},  // white table
      {60, 88, 128},    // blue mat
      {176, 168, 150},  // beige wall
  };
  Color b = base[kind % 5];
  b.r *= 1 + hueShift;
  b.b *= 1 - hueShift;
  const float unit = std::max(c.w, c.h) / 64.0f;
  // The texture is smooth: evaluate it on a coarse grid and interpolate.
  const int step = 4;
  // Two extra nodes leave a right and lower neighbour for the last pixel: width 8 gives 4 nodes,
  // and x = 7 reads nodes 1 and 2.
  const int gw = c.w / step + 2, gh = c.h / step + 2;
  std::vector<float> grid(std::size_t(gw) * gh);
  for (int gy = 0; gy < gh; ++gy)
    for (int gx = 0; gx < gw; ++gx) {
      float u = gx * step / unit, v = gy * step / unit;
      float n = valueNoise(u, v, seed) * 0.6f + valueNoise(u * 4, v * 4, seed + 1) * 0.4f;
      float k = 0.85f + 0.3f * n;
      if (kind % 5 == 0)
        k *= 0.9f + 0.1f * std::sin(v * 1.7f + 3 * valueNoise(u * 0.3f, v, seed + 2));
      grid[std::size_t(gy) * gw + gx] = k;
    }
  for (int y = 0; y < c.h; ++y) {
    const int gy = y / step;
    const float fy = float(y % step) / step;
    const float light = 1.05f - 0.15f * float(y) / c.h;
    for (int x = 0; x < c.w; ++x) {
      const int gx = x / step;
      const float fx = float(x % step) / step;
      const float* r0 = &grid[std::size_t(gy) * gw + gx];
      const float* r1 = r0 + gw;
      float k = (r0[0] + (r0[1] - r0[0]) * fx) * (1 - fy) + (r1[0] + (r1[1] - r1[0]) * fx) * fy;
      k *= light;
      float* p = c.at(x, y);
      p[0] = b.r * k;
      p[1] = b.g * k;
      p[2] = b.b * k;
    }
  }
}

void addGlare(Canvas& c, float cx, float cy, float rx, float ry, float strength) {
  // At 2.2 radii the halo has fallen to exp(-3.84 * 1.6), about 0.002, so cutting it off there
  // leaves no visible edge.
  int x0 = std::max(0, int(cx - 2.2f * rx)), x1 = std::min(c.w, int(cx + 2.2f * rx) + 1);
  int y0 = std::max(0, int(cy - 2.2f * ry)), y1 = std::min(c.h, int(cy + 2.2f * ry) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
      float r2 = nx * nx + ny * ny;
      // A burnt-out core with a soft halo, as a lamp reflected in a laminated card.
      float g = r2 < 1 ? 1.0f : std::exp(-(r2 - 1) * 1.6f);
      float* p = c.at(x, y);
      // A strength of 1.1 pulls the core to 280.5, which toRgb clips to white.
      for (int k = 0; k < 3; ++k) p[k] += (255.0f * strength - p[k]) * std::min(1.0f, g);
    }
}

void applyLight(Canvas& c, Color gain, float offset) {
  for (std::size_t i = 0; i < c.px.size(); i += 3) {
    c.px[i] = c.px[i] * gain.r + offset;
    c.px[i + 1] = c.px[i + 1] * gain.g + offset;
    c.px[i + 2] = c.px[i + 2] * gain.b + offset;
  }
}

void addNoise(Canvas& c, Rng& rng, float sigma) {
  if (sigma <= 0) return;
  // Table of normal deviates: a frame needs millions, Box-Muller for each is too slow.
  static const std::vector<float> table = [] {
    // Fixed seed: the table is the same in every run, and the caller's rng only picks entries from
    // it.
    std::vector<float> t(4096);
    Rng r(12345);
    for (float& v : t) v = r.normal();
    return t;
  }();
  std::size_t i = 0, n = c.px.size();
  while (i < n) {
    std::uint64_t bits = rng.next();
    // Five 12-bit indices use 60 of the 64 bits of a draw; 4095 must stay the table size minus
    // one.
    for (int k = 0; k < 5 && i < n; ++k, ++i, bits >>= 12) c.px[i] += sigma * table[bits & 4095];
  }
}

void drawFinger(Canvas& c, float ax, float ay, float bx, float by, float radius, Color skin) {
  float minx = std::min(ax, bx) - radius, maxx = std::max(ax, bx) + radius;
  float miny = std::min(ay, by) - radius, maxy = std::max(ay, by) + radius;
  int ix0 = std::max(0, int(minx) - 1), ix1 = std::min(c.w, int(maxx) + 2);
  int iy0 = std::max(0, int(miny) - 1), iy1 = std::min(c.h, int(maxy) + 2);
  // The floor keeps the divisions by len below finite when both ends coincide.
  float dx = bx - ax, dy = by - ay, len = std::max(1e-3f, std::sqrt(dx * dx + dy * dy));
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      float d = sdCapsule(px, py, ax, ay, bx, by, radius);
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      // Rounder shading across the finger, nail near the tip.
      float across = std::clamp(-d / radius, 0.0f, 1.0f);
      // Brightness runs from 0.62 at the rim to 1 on the axis, where d is -radius.
      float shade = 0.62f + 0.38f * std::sqrt(across);
      Color col = scale(skin, shade);
      float along = ((px - ax) * dx + (py - ay) * dy) / len;
      float side = std::fabs((px - ax) * dy - (py - ay) * dx) / len;
      if (along > len - radius * 0.9f && side < radius * 0.6f)
        col = mix(col, {236, 200, 190}, 0.55f);
      c.blend(x, y, col, coverage);
    }
}

}  // namespace scenes::detail
