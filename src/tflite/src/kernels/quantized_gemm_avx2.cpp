// AVX2 kernels of the int8 convolutions: vpmaddwd on int16 pairs (no saturation: values are
// at most 255 x 255), blocks of 6 rows x 2 panels in twelve accumulators, requantized in
// registers; depthwise on pairs of taps, 16 channels at a time.
#include <immintrin.h>

#include <cstring>

#include "quantized_gemm.h"
#include "window_rows.h"

namespace tflite::detail {
namespace {

// Eight int32 sums to eight int8 values (the low 8 bytes), as requantize() does it.
struct Requantizer {
  __m256 lo, hi;
  __m256i zeroPoint, zeroPoint16;
  explicit Requantizer(const Int8Requantize& q)
      : lo(_mm256_set1_ps(static_cast<float>(q.lo - q.zeroPoint))),
        hi(_mm256_set1_ps(static_cast<float>(q.hi - q.zeroPoint))),
        zeroPoint(_mm256_set1_epi32(q.zeroPoint)),
        zeroPoint16(_mm256_set1_epi16(static_cast<std::int16_t>(q.zeroPoint))) {}
  // Scaled, clamped and rounded, the zero point not yet added (within +-255).
  __m256i scaled(__m256i acc, __m256 scale) const {
    __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(acc), scale);
    v = _mm256_min_ps(_mm256_max_ps(v, lo), hi);
    return _mm256_cvtps_epi32(v);  // the default rounding mode: to nearest, ties to even
  }
  __m128i operator()(__m256i acc, __m256 scale) const {
    const __m256i r = _mm256_add_epi32(scaled(acc, scale), zeroPoint);
    const __m128i packed16 = _mm_packs_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
    return _mm_packs_epi16(packed16, packed16);
  }
  // Channels 0-3 and 8-11 in `lo`, 4-7 and 12-15 in `hi` (the depthwise sums) as 16 bytes in
  // order.
  __m128i lanes(__m256i lo, __m256 scaleLo, __m256i hi, __m256 scaleHi) const {
    // Words: channels 0-7 | 8-15.
    const __m256i words =
        _mm256_adds_epi16(_mm256_packs_epi32(scaled(lo, scaleLo), scaled(hi, scaleHi)), zeroPoint16);
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi16(words, words), 0x08));
  }
  // Two such groups (columns 0-7 and 8-15) as 16 bytes in order.
  __m128i operator()(__m256i acc0, __m256 scale0, __m256i acc1, __m256 scale1) const {
    // Words: 0-3 of the first, 0-3 of the second | 4-7 of the first, 4-7 of the second.
    const __m256i words = _mm256_adds_epi16(
        _mm256_packs_epi32(scaled(acc0, scale0), scaled(acc1, scale1)), zeroPoint16);
    const __m256i bytes = _mm256_packs_epi16(words, words);
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
  }
};

inline __m256i loadBias(const std::int32_t* bias, int col, int cols) {
  if (!bias) return _mm256_setzero_si256();
  if (cols >= 8) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + col));
  alignas(32) std::int32_t tmp[8] = {};
  std::memcpy(tmp, bias + col, static_cast<std::size_t>(cols) * 4);
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(tmp));
}

inline __m256 loadScale(const float* scale, int col, int cols) {
  if (cols >= 8) return _mm256_loadu_ps(scale + col);
  alignas(32) float tmp[8] = {};
  std::memcpy(tmp, scale + col, static_cast<std::size_t>(cols) * 4);
  return _mm256_load_ps(tmp);
}

inline void storeBytes(std::int8_t* out, __m128i bytes, int cols) {
  if (cols >= 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
  } else {
    alignas(16) std::int8_t tmp[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(tmp), bytes);
    std::memcpy(out, tmp, static_cast<std::size_t>(cols));
  }
}

// acc += v in acc's own register: written as an intrinsic, GCC adds into v's register and
// copies it back, one vmovdqa per product.
inline void accumulate(__m256i& acc, __m256i v) {
  asm("vpaddd %1, %0, %0" : "+x"(acc) : "x"(v));
}

// Rows [r0, r0 + Rows) times panels [p0, p0 + Panels): per pair of depths, each row's pair
// broadcast and multiplied into each panel's 8 columns; then bias, scale and store.
template <int Rows, int Panels>
void block(const Int8GemmArgs& g, int r0, int p0) {
  __m256i acc[Rows][Panels];
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r)
#pragma GCC unroll 2
    for (int p = 0; p < Panels; ++p) acc[r][p] = _mm256_setzero_si256();
  // Each row's pair of int16 broadcast as one 32-bit lane (vbroadcastss: a load, no shuffle).
  const float* a[Rows];
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r)
    a[r] = reinterpret_cast<const float*>(g.a + static_cast<std::size_t>(r0 + r) * g.k);
  const std::size_t panelSize = static_cast<std::size_t>(g.k) * kInt8Panel;
  const std::int16_t* w = g.panels + static_cast<std::size_t>(p0) * panelSize;
  const int pairs = g.k / 2;  // a local, or the loop reloads it
#pragma GCC unroll 2
  for (int d = 0; d < pairs; ++d, w += 2 * kInt8Panel) {
    __m256i wv[Panels];
#pragma GCC unroll 2
    for (int p = 0; p < Panels; ++p)
      wv[p] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + p * panelSize));
#pragma GCC unroll 8
    for (int r = 0; r < Rows; ++r) {
      const __m256i av = _mm256_castps_si256(_mm256_broadcast_ss(a[r] + d));
#pragma GCC unroll 2
      for (int p = 0; p < Panels; ++p) accumulate(acc[r][p], _mm256_madd_epi16(av, wv[p]));
    }
  }
  const Requantizer requant(g.q);
  const int col0 = p0 * kInt8Panel;
  if constexpr (Panels == 2) {
    if (g.n - col0 >= 2 * kInt8Panel) {  // 16 bytes a row
      const __m256i bias0 = loadBias(g.bias, col0, 8), bias1 = loadBias(g.bias, col0 + 8, 8);
      const __m256 scale0 = _mm256_loadu_ps(g.q.scale + col0);
      const __m256 scale1 = _mm256_loadu_ps(g.q.scale + col0 + 8);
#pragma GCC unroll 8
      for (int r = 0; r < Rows; ++r)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(g.out + static_cast<std::size_t>(r0 + r) * g.n + col0),
                         requant(_mm256_add_epi32(acc[r][0], bias0), scale0,
                                 _mm256_add_epi32(acc[r][1], bias1), scale1));
      return;
    }
  }
#pragma GCC unroll 2
  for (int p = 0; p < Panels; ++p) {
    const int col = (p0 + p) * kInt8Panel, cols = g.n - col;
    const __m256i bias = loadBias(g.bias, col, cols);
    const __m256 scale = loadScale(g.q.scale, col, cols);
#pragma GCC unroll 8
    for (int r = 0; r < Rows; ++r)
      storeBytes(g.out + static_cast<std::size_t>(r0 + r) * g.n + col,
                 requant(_mm256_add_epi32(acc[r][p], bias), scale), cols);
  }
}

// All rows against panels [p0, p0 + Panels), six at a time: the panels stay in L1. (Twelve
// accumulators, two weights, a broadcast and a product: all sixteen registers, which GCC
// keeps only with the sums added in place.)
template <int Panels>
void panelColumn(const Int8GemmArgs& g, int p0) {
  int r = 0;
  for (; r + 6 <= g.m; r += 6) block<6, Panels>(g, r, p0);
  switch (g.m - r) {
    case 5: return block<5, Panels>(g, r, p0);
    case 4: return block<4, Panels>(g, r, p0);
    case 3: return block<3, Panels>(g, r, p0);
    case 2: return block<2, Panels>(g, r, p0);
    case 1: return block<1, Panels>(g, r, p0);
    default: return;
  }
}

}  // namespace

void int8GemmAvx2(const Int8GemmArgs& g) {
  const int panels = int8Panels(g.n);
  int p = 0;
  for (; p + 2 <= panels; p += 2) panelColumn<2>(g, p);
  if (p < panels) panelColumn<1>(g, p);
}

namespace {

// The leading multiple of 8 of n values less the zero point; returns how many.
inline std::size_t widen8(const std::int8_t* x, std::size_t n, __m256i zero, std::int16_t* out) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i v = _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_sub_epi16(v, zero));
  }
  if (i + 8 <= n) {
    const __m128i v = _mm_cvtepi8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi16(v, _mm256_castsi256_si128(zero)));
    i += 8;
  }
  return i;
}

}  // namespace

std::size_t widenInt8Avx2(const std::int8_t* x, std::size_t n, std::int32_t zeroPoint,
                          std::int16_t* out) {
  return widen8(x, n, _mm256_set1_epi16(static_cast<std::int16_t>(zeroPoint)), out);
}

void fillWindowRowsAvx2(const Int8WindowRows& g, int r0, int count, std::int16_t* a) {
  const __m256i zero = _mm256_set1_epi16(static_cast<std::int16_t>(g.zeroPoint));
  fillWindowRows(g, r0, count, a, [&](const std::int8_t* x, std::size_t n, std::int16_t* out) {
    for (std::size_t i = widen8(x, n, zero, out); i < n; ++i)
      out[i] = static_cast<std::int16_t>(x[i] - g.zeroPoint);
  });
}

namespace {

inline __m256i load8(const std::int8_t* p, __m256i zero) {
  return _mm256_sub_epi32(_mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))),
                          zero);
}

inline void store8(std::int8_t* out, __m256i v) {
  const __m128i packed16 = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi16(packed16, packed16));
}

// out = clamp(combine(a - zeroA, b - zeroB) + zeroOut), eight at a time.
template <typename Combine>
std::size_t binary8(const Int8AddArgs& g, Combine combine) {
  const __m256i za = _mm256_set1_epi32(g.zeroA), zb = _mm256_set1_epi32(g.zeroB);
  const __m256i zeroOut = _mm256_set1_epi32(g.zeroOut);
  const __m256i lo = _mm256_set1_epi32(g.lo), hi = _mm256_set1_epi32(g.hi);
  const __m256i scalar = _mm256_set1_epi32(g.b[0] - g.zeroB);
  std::size_t i = 0;
  for (; i + 8 <= g.n; i += 8) {
    const __m256i y = g.scalarB ? scalar : load8(g.b + i, zb);
    const __m256i v = _mm256_add_epi32(combine(load8(g.a + i, za), y), zeroOut);
    store8(g.out + i, _mm256_min_epi32(_mm256_max_epi32(v, lo), hi));
  }
  return i;
}

}  // namespace

std::size_t int8AddAvx2(const Int8AddArgs& g) {
  const __m256i ma = _mm256_set1_epi32(g.multiplierA), mb = _mm256_set1_epi32(g.multiplierB);
  const __m256i rounding = _mm256_set1_epi32(1 << (g.shift - 1));
  const __m128i shift = _mm_cvtsi32_si128(g.shift);
  return binary8(g, [&](__m256i x, __m256i y) {
    const __m256i acc = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(x, ma), _mm256_mullo_epi32(y, mb)), rounding);
    return _mm256_sra_epi32(acc, shift);
  });
}

std::size_t int8MulAvx2(const Int8AddArgs& g) {
  const __m256 scale = _mm256_set1_ps(g.scale);
  const __m256 lo = _mm256_set1_ps(static_cast<float>(g.lo - g.zeroOut));
  const __m256 hi = _mm256_set1_ps(static_cast<float>(g.hi - g.zeroOut));
  return binary8(g, [&](__m256i x, __m256i y) {
    const __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(x, y)), scale);
    return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(v, lo), hi));
  });
}

std::size_t dequantizeAvx2(const std::int8_t* x, std::size_t n, float scale, std::int32_t zeroPoint,
                           float* out) {
  const __m256 vs = _mm256_set1_ps(scale);
  const __m256i zero = _mm256_set1_epi32(zeroPoint);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8)
    _mm256_storeu_ps(out + i, _mm256_mul_ps(_mm256_cvtepi32_ps(load8(x + i, zero)), vs));
  return i;
}

std::size_t quantizeAvx2(const float* x, std::size_t n, float scale, std::int32_t zeroPoint,
                         std::int8_t* out) {
  const __m256 vs = _mm256_set1_ps(scale), half = _mm256_set1_ps(0.5f);
  const __m256 sign = _mm256_set1_ps(-0.f);
  const __m256i zero = _mm256_set1_epi32(zeroPoint);
  const __m256i lo = _mm256_set1_epi32(-128), hi = _mm256_set1_epi32(127);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 v = _mm256_div_ps(_mm256_loadu_ps(x + i), vs);
    // Half away from zero, as std::round: the truncation plus one unit of v's sign where the
    // dropped part is half or more (both parts exact in float).
    const __m256 t = _mm256_round_ps(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256 up = _mm256_cmp_ps(_mm256_andnot_ps(sign, _mm256_sub_ps(v, t)), half, _CMP_GE_OQ);
    const __m256 unit = _mm256_or_ps(_mm256_and_ps(v, sign), _mm256_set1_ps(1.f));
    const __m256 r = _mm256_add_ps(t, _mm256_and_ps(up, unit));
    // Clamped in float first: far values would not fit int32.
    const __m256 c = _mm256_min_ps(_mm256_max_ps(r, _mm256_set1_ps(-1e6f)), _mm256_set1_ps(1e6f));
    const __m256i q = _mm256_add_epi32(_mm256_cvtps_epi32(c), zero);
    store8(out + i, _mm256_min_epi32(_mm256_max_epi32(q, lo), hi));
  }
  return i;
}

namespace {

// Blocks of 16 channels of one output pixel, whose `taps` taps' rows (the pad row outside
// the input) are in `rows`.
void depthwisePixel(const Int8DepthwiseArgs& d, const std::int8_t* const* rows, int taps,
                    std::int8_t* out, const Requantizer& requant) {
  const int blocks = d.c / kDepthwiseBlock;
  const std::int16_t* w = d.pairs;
  auto row = [&](int t, std::size_t c) {
    return _mm256_cvtepi8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + c)));
  };
  // The pair's sums of two taps' rows x0 and x1 (channels unpacked side by side).
  auto add = [&w](__m256i& lo, __m256i& hi, __m256i x0, __m256i x1) {
    accumulate(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(x0, x1),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w))));
    accumulate(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(x0, x1),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16))));
    w += 32;
  };
  for (int b = 0; b < blocks; ++b) {
    const std::size_t c = static_cast<std::size_t>(b) * kDepthwiseBlock;
    __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d.pairBias + c));
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d.pairBias + c + 8));
    for (int t = 0; t + 1 < taps; t += 2) add(lo, hi, row(t, c), row(t + 1, c));
    if (taps % 2) add(lo, hi, row(taps - 1, c), _mm256_setzero_si256());  // its pair weight is 0
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c),
                     requant.lanes(lo, _mm256_loadu_ps(d.pairScale + c), hi,
                                   _mm256_loadu_ps(d.pairScale + c + 8)));
  }
}

}  // namespace

void int8DepthwiseAvx2(const Int8DepthwiseArgs& d) {
  const int taps = d.kh * d.kw;
  const std::size_t C = static_cast<std::size_t>(d.c);
  const std::size_t tail = C / kDepthwiseBlock * kDepthwiseBlock;
  const Requantizer requant(d.q);
  constexpr int kMaxTaps = 64;
  if (taps > kMaxTaps) return int8DepthwiseGeneric(d);
  // Where each tap's row lies from the window's first pixel, for windows inside the input.
  std::ptrdiff_t offset[kMaxTaps];
  for (int ky = 0; ky < d.kh; ++ky)
    for (int kx = 0; kx < d.kw; ++kx)
      offset[ky * d.kw + kx] =
          (static_cast<std::ptrdiff_t>(ky) * d.dilationH * d.w + kx * d.dilationW) * d.c;
  const std::int8_t* rows[kMaxTaps];
  const int spanH = (d.kh - 1) * d.dilationH, spanW = (d.kw - 1) * d.dilationW;
  for (int oy = d.rowBegin; oy < d.rowEnd; ++oy) {
    const int iy = oy * d.strideH - d.padTop;
    const bool rowInside = iy >= 0 && iy + spanH < d.h;
    for (int ox = 0; ox < d.ow; ++ox) {
      const int ix = ox * d.strideW - d.padLeft;
      if (rowInside && ix >= 0 && ix + spanW < d.w) {
        const std::int8_t* origin = d.in + (static_cast<std::size_t>(iy) * d.w + ix) * C;
        for (int t = 0; t < taps; ++t) rows[t] = origin + offset[t];
      } else {
        for (int t = 0; t < taps; ++t) rows[t] = d.padRow;
        forEachTap(d, oy, ox, [&](std::size_t pixel, std::size_t tap) { rows[tap] = d.in + pixel * C; });
      }
      std::int8_t* out = d.out + (static_cast<std::size_t>(oy - d.rowBegin) * d.ow + ox) * C;
      depthwisePixel(d, rows, taps, out, requant);
      if (tail < C) depthwiseChannels(d, oy, ox, tail);
    }
  }
}

}  // namespace tflite::detail
