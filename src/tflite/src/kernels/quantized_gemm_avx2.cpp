// AVX2 kernels of the int8 convolutions: vpmaddwd on int16 pairs (no saturation: values are
// at most 255 x 127), blocks of 4 rows x 2 weight rows in eight accumulators; depthwise
// eight channels at a time in int32.
#include <immintrin.h>

#include "quantized_gemm.h"

namespace tflite::detail {
namespace {

// Rows [r0, r0 + Rows) times panels [p0, p0 + Panels): per pair of depths, each row's pair
// broadcast and multiplied into each panel's 8 columns.
template <int Rows, int Panels>
void block(const Int8GemmArgs& g, int r0, int p0) {
  __m256i acc[Rows][Panels];
  for (int r = 0; r < Rows; ++r)
    for (int p = 0; p < Panels; ++p) acc[r][p] = _mm256_setzero_si256();
  const std::int16_t* a = g.a + static_cast<std::size_t>(r0) * g.k;
  const std::size_t panelSize = static_cast<std::size_t>(g.k) * kInt8Panel;
  const std::int16_t* w = g.panels + static_cast<std::size_t>(p0) * panelSize;
  for (int d = 0; d < g.k; d += 2) {
    __m256i wv[Panels];
    for (int p = 0; p < Panels; ++p)
      wv[p] = _mm256_loadu_si256(
          reinterpret_cast<const __m256i*>(w + p * panelSize + static_cast<std::size_t>(d) * kInt8Panel));
    for (int r = 0; r < Rows; ++r) {
      std::int32_t pair;
      __builtin_memcpy(&pair, a + static_cast<std::size_t>(r) * g.k + d, 4);
      const __m256i av = _mm256_set1_epi32(pair);
      for (int p = 0; p < Panels; ++p) acc[r][p] = _mm256_add_epi32(acc[r][p], _mm256_madd_epi16(av, wv[p]));
    }
  }
  for (int r = 0; r < Rows; ++r)
    for (int p = 0; p < Panels; ++p) {
      std::int32_t* out = g.sums + static_cast<std::size_t>(r0 + r) * g.n + (p0 + p) * kInt8Panel;
      const int cols = g.n - (p0 + p) * kInt8Panel;
      if (cols >= kInt8Panel) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), acc[r][p]);
      } else {
        alignas(32) std::int32_t tmp[kInt8Panel];
        _mm256_store_si256(reinterpret_cast<__m256i*>(tmp), acc[r][p]);
        for (int c = 0; c < cols; ++c) out[c] = tmp[c];
      }
    }
}

template <int Rows>
void rowBlock(const Int8GemmArgs& g, int r0) {
  const int panels = int8Panels(g.n);
  int p = 0;
  for (; p + 2 <= panels; p += 2) block<Rows, 2>(g, r0, p);
  if (p < panels) block<Rows, 1>(g, r0, p);
}

}  // namespace

void int8GemmAvx2(const Int8GemmArgs& g) {
  int r = 0;
  for (; r + 4 <= g.m; r += 4) rowBlock<4>(g, r);
  for (; r < g.m; ++r) rowBlock<1>(g, r);
}

namespace {

// The high 32 bits of 2 * a * b, rounded to nearest (ties away from zero), of the even 32-bit
// lanes as 64-bit lanes: (ab + nudge) / 2^31 with the division truncating as C++ does.
inline __m256i highMulEven(__m256i a, __m256i b) {
  const __m256i ab = _mm256_mul_epi32(a, b);
  const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), ab);
  const __m256i nudge = _mm256_blendv_epi8(_mm256_set1_epi64x(1 << 30),
                                           _mm256_set1_epi64x(1 - (1 << 30)), negative);
  __m256i v = _mm256_add_epi64(ab, nudge);
  // Truncation toward zero: negative values get 2^31 - 1 added before the shift.
  const __m256i vNegative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), v);
  v = _mm256_add_epi64(v, _mm256_and_si256(vNegative, _mm256_set1_epi64x((1ll << 31) - 1)));
  return _mm256_srli_epi64(v, 31);  // the low 32 bits are those of the arithmetic shift
}

inline __m256i multiply8(__m256i x, __m256i value, __m256i shift) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i left = _mm256_max_epi32(shift, zero);
  const __m256i right = _mm256_max_epi32(_mm256_sub_epi32(zero, shift), zero);
  x = _mm256_sllv_epi32(x, left);
  const __m256i even = highMulEven(x, value);
  const __m256i odd = highMulEven(_mm256_srli_epi64(x, 32), _mm256_srli_epi64(value, 32));
  const __m256i high = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xaa);
  // Rounding shift right by `right`: ties away from zero.
  const __m256i mask = _mm256_sub_epi32(_mm256_sllv_epi32(_mm256_set1_epi32(1), right),
                                        _mm256_set1_epi32(1));
  const __m256i remainder = _mm256_and_si256(high, mask);
  const __m256i threshold = _mm256_sub_epi32(_mm256_srai_epi32(mask, 1),
                                             _mm256_cmpgt_epi32(zero, high));  // +1 if negative
  return _mm256_sub_epi32(_mm256_srav_epi32(high, right),
                          _mm256_cmpgt_epi32(remainder, threshold));
}

}  // namespace

void requantizeRowAvx2(const Int8Requantize& q, const std::int32_t* sums,
                       const std::int32_t* bias, int n, std::int8_t* out) {
  const __m256i zeroPoint = _mm256_set1_epi32(q.zeroPoint);
  const __m256i lo = _mm256_set1_epi32(q.lo), hi = _mm256_set1_epi32(q.hi);
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    __m256i acc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + j));
    if (bias) acc = _mm256_add_epi32(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + j)));
    __m256i v = multiply8(acc, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.value + j)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.shift + j)));
    v = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(v, zeroPoint), lo), hi);
    // 8 int32 in [-128, 127] to 8 bytes.
    const __m128i packed16 = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packs_epi16(packed16, packed16));
  }
  if (j < n) {
    const Int8Requantize tail{q.value + j, q.shift + j, q.zeroPoint, q.lo, q.hi};
    requantizeRowGeneric(tail, sums + j, bias ? bias + j : nullptr, n - j, out + j);
  }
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
  const __m256i va = _mm256_set1_epi32(g.valueA), sa = _mm256_set1_epi32(g.shiftA);
  const __m256i vb = _mm256_set1_epi32(g.valueB), sb = _mm256_set1_epi32(g.shiftB);
  const __m256i vo = _mm256_set1_epi32(g.valueOut), so = _mm256_set1_epi32(g.shiftOut);
  return binary8(g, [&](__m256i x, __m256i y) {
    const __m256i sum = _mm256_add_epi32(multiply8(_mm256_slli_epi32(x, g.shift), va, sa),
                                         multiply8(_mm256_slli_epi32(y, g.shift), vb, sb));
    return multiply8(sum, vo, so);
  });
}

std::size_t int8MulAvx2(const Int8AddArgs& g) {
  const __m256i vo = _mm256_set1_epi32(g.valueOut), so = _mm256_set1_epi32(g.shiftOut);
  return binary8(g, [&](__m256i x, __m256i y) { return multiply8(_mm256_mullo_epi32(x, y), vo, so); });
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

// Channels [c, c + 8 * Blocks) of one output pixel: each tap's address worked out once for
// all the blocks.
template <int Blocks>
void depthwiseBlocks(const Int8DepthwiseArgs& d, int oy, int ox, std::size_t c, std::int32_t* s) {
  const std::size_t C = static_cast<std::size_t>(d.c);
  const __m256i zero = _mm256_set1_epi32(d.zeroPoint);
  __m256i acc[Blocks];
  for (int b = 0; b < Blocks; ++b) acc[b] = _mm256_setzero_si256();
  forEachTap(d, oy, ox, [&](std::size_t pixel, std::size_t tap) {
    const std::int8_t* x = d.in + pixel * C + c;
    const std::int32_t* w = d.weights + tap * C + c;
    for (int b = 0; b < Blocks; ++b) {
      const __m256i xv = _mm256_sub_epi32(
          _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + 8 * b))), zero);
      acc[b] = _mm256_add_epi32(
          acc[b], _mm256_mullo_epi32(xv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 8 * b))));
    }
  });
  for (int b = 0; b < Blocks; ++b)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + c + 8 * b), acc[b]);
}

}  // namespace

void int8DepthwiseAvx2(const Int8DepthwiseArgs& d) {
  const std::size_t C = static_cast<std::size_t>(d.c);
  for (int oy = d.rowBegin; oy < d.rowEnd; ++oy)
    for (int ox = 0; ox < d.ow; ++ox) {
      std::int32_t* s = d.sums + (static_cast<std::size_t>(oy - d.rowBegin) * d.ow + ox) * C;
      std::size_t c = 0;
      for (; c + 32 <= C; c += 32) depthwiseBlocks<4>(d, oy, ox, c, s);
      for (; c + 8 <= C; c += 8) depthwiseBlocks<1>(d, oy, ox, c, s);
      for (; c < C; ++c) s[c] = depthwiseSum(d, oy, ox, c);
    }
}

}  // namespace tflite::detail
