// Rows of the int8 convolutions' product (im2col): per output pixel its window of input
// pixels less the zero point as int16, zeros outside the input and up to the padded depth.
// One template for the portable and the AVX2 build, each with its own widening of a run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tflite::detail {

struct Int8WindowRows {
  const std::int8_t* x;  // one image [H][W][CI]
  int h, w, ci, kh, kw, ow, strideH, strideW, dilationH, dilationW, padTop, padLeft;
  int kp;  // the padded depth: a row's length
  std::int32_t zeroPoint;
};

// widen(from, n, to): n values less the zero point.
template <typename Widen>
inline void fillWindowRows(const Int8WindowRows& g, int r0, int count, std::int16_t* a, Widen widen) {
  const std::size_t CI = static_cast<std::size_t>(g.ci), run = static_cast<std::size_t>(g.kw) * CI;
  int oy = r0 / g.ow, ox = r0 % g.ow;
  for (int r = 0; r < count; ++r, ++ox) {
    if (ox == g.ow) {
      ox = 0;
      ++oy;
    }
    std::int16_t* row = a + static_cast<std::size_t>(r) * g.kp;
    const int ix0 = ox * g.strideW - g.padLeft;
    const bool runInside = g.dilationW == 1 && ix0 >= 0 && ix0 + g.kw <= g.w;
    for (int ky = 0; ky < g.kh; ++ky) {
      const int iy = oy * g.strideH - g.padTop + ky * g.dilationH;
      std::int16_t* cells = row + static_cast<std::size_t>(ky) * run;
      if (iy < 0 || iy >= g.h) {
        std::fill(cells, cells + run, std::int16_t{0});
      } else if (runInside) {  // the window's row in one run
        widen(g.x + (static_cast<std::size_t>(iy) * g.w + ix0) * CI, run, cells);
      } else {
        for (int kx = 0; kx < g.kw; ++kx) {
          const int ix = ix0 + kx * g.dilationW;
          std::int16_t* cell = cells + static_cast<std::size_t>(kx) * CI;
          if (ix < 0 || ix >= g.w)
            std::fill(cell, cell + CI, std::int16_t{0});
          else
            widen(g.x + (static_cast<std::size_t>(iy) * g.w + ix) * CI, CI, cell);
        }
      }
    }
    std::fill(row + static_cast<std::size_t>(g.kh) * run, row + g.kp, std::int16_t{0});
  }
}

void fillWindowRowsGeneric(const Int8WindowRows& g, int r0, int count, std::int16_t* a);
void fillWindowRowsAvx2(const Int8WindowRows& g, int r0, int count, std::int16_t* a);
void fillWindowRowsFast(const Int8WindowRows& g, int r0, int count, std::int16_t* a);

}  // namespace tflite::detail
