/*
 * Converts rows of YUV samples to packed 32-bit pixels and swaps the first and third bytes of
 * four-byte pixels. Conversion takes two steps: chromaOffsets turns a row of U and V samples into
 * red, green and blue offsets, then the function from rowKernel adds them to the luma, each offset
 * serving two neighbouring pixels. Scalar, SSE2 and AVX2 variants sit behind the same signatures,
 * and the atomic chosen selects among them. Vector loops handle whole blocks and leave the rest of
 * a row to a narrower variant.
 */
#include "yuv_rows.h"

#include <array>
#include <atomic>
#include <cstring>

#include "vision/utils/image_utils.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VISION_X86 1
#endif

namespace vision {
namespace yuvrows {
namespace {

struct Tables {
  std::array<std::int16_t, 256> r{}, b{};
  std::array<std::int32_t, 256> gu{}, gv{};
  constexpr Tables() {
    for (int i = 0; i < 256; ++i) {
      r[i] = static_cast<std::int16_t>(offR(i));
      b[i] = static_cast<std::int16_t>(offB(i));
      // Green depends on both U and V, so its two parts stay unshifted 32-bit values until they
      // are summed. The 65536 is half of 1 << 17 and makes the later shift round to nearest.
      gu[i] = -46549 * i;
      gv[i] = 65536 - 93604 * i;
    }
  }
};
constexpr Tables kTables;

void rowScalar(const std::uint8_t* y, const std::int16_t* dr, const std::int16_t* dg,
               const std::int16_t* db, std::uint32_t* out, int width) {
  // One chroma sample covers two pixels: x = 6 and x = 7 both use offset 3. For an odd width the
  // offset arrays need (width + 1) / 2 entries.
  for (int x = 0; x < width; ++x) out[x] = pixel(y[x], dr[x >> 1], dg[x >> 1], db[x >> 1]);
}

#ifdef VISION_X86
__attribute__((target("sse2"))) void rowSse2(const std::uint8_t* y, const std::int16_t* dr,
                                             const std::int16_t* dg, const std::int16_t* db,
                                             std::uint32_t* out, int width) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
  int x = 0;
  // Takes 16 luma bytes and 8 offsets per round. As x stays a multiple of 16, x / 2 is the exact
  // offset index.
  for (; x + 16 <= width; x += 16) {
    const __m128i yv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x));
    const __m128i ylo = _mm_unpacklo_epi8(yv, zero), yhi = _mm_unpackhi_epi8(yv, zero);
    const __m128i r8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dr + x / 2));
    const __m128i g8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dg + x / 2));
    const __m128i b8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(db + x / 2));
    // Unpacking a register with itself doubles each offset: d0 d0 d1 d1 and so on. The sums are
    // signed 16-bit, and packus clamps them to 0..255, so 250 + 20 ends as 255 and 5 - 20 as 0.
    const __m128i r = _mm_packus_epi16(_mm_add_epi16(ylo, _mm_unpacklo_epi16(r8, r8)),
                                       _mm_add_epi16(yhi, _mm_unpackhi_epi16(r8, r8)));
    const __m128i g = _mm_packus_epi16(_mm_add_epi16(ylo, _mm_unpacklo_epi16(g8, g8)),
                                       _mm_add_epi16(yhi, _mm_unpackhi_epi16(g8, g8)));
    const __m128i b = _mm_packus_epi16(_mm_add_epi16(ylo, _mm_unpacklo_epi16(b8, b8)),
                                       _mm_add_epi16(yhi, _mm_unpackhi_epi16(b8, b8)));
    // Two interleaving steps build the pixels: bytes first into r g and b FF pairs, then 16-bit
    // pairs into r g b FF. In memory red comes first, which puts it in the low byte of the value.
    const __m128i rgLo = _mm_unpacklo_epi8(r, g), rgHi = _mm_unpackhi_epi8(r, g);
    const __m128i baLo = _mm_unpacklo_epi8(b, alpha), baHi = _mm_unpackhi_epi8(b, alpha);
    __m128i* o = reinterpret_cast<__m128i*>(out + x);
    _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(rgLo, baLo));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(rgLo, baLo));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(rgHi, baHi));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(rgHi, baHi));
  }
  for (; x < width; ++x) out[x] = pixel(y[x], dr[x >> 1], dg[x >> 1], db[x >> 1]);
}

// Adds one colour's offsets to 32 luma values. The reordering turns offsets 0-3, 4-7, 8-11, 12-15
// into 0-3, 8-11, 4-7, 12-15. The low unpack then yields the doubled offsets for pixels 0-15,
// matching ylo, and the high unpack those for 16-31, matching yhi.
__attribute__((target("avx2"))) inline __m256i channel(__m256i ylo, __m256i yhi,
                                                       const std::int16_t* d) {
  // 16 offsets cover 32 pixels; reorder the 64-bit quarters so that the in-lane unpacks
  // duplicate them in pixel order.
  const __m256i o =
      _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)), 0xD8);
  return _mm256_packus_epi16(_mm256_add_epi16(ylo, _mm256_unpacklo_epi16(o, o)),
                             _mm256_add_epi16(yhi, _mm256_unpackhi_epi16(o, o)));
}

__attribute__((target("avx2"))) void rowAvx2(const std::uint8_t* y, const std::int16_t* dr,
                                             const std::int16_t* dg, const std::int16_t* db,
                                             std::uint32_t* out, int width) {
  const __m256i alpha = _mm256_set1_epi8(static_cast<char>(0xFF));
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const __m256i ylo =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x)));
    const __m256i yhi =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x + 16)));
    // After the pack, lane 0 holds pixels 0-7 and 16-23, lane 1 pixels 8-15 and 24-31.
    const __m256i r = channel(ylo, yhi, dr + x / 2);
    const __m256i g = channel(ylo, yhi, dg + x / 2);
    const __m256i b = channel(ylo, yhi, db + x / 2);
    const __m256i rgLo = _mm256_unpacklo_epi8(r, g), rgHi = _mm256_unpackhi_epi8(r, g);
    const __m256i baLo = _mm256_unpacklo_epi8(b, alpha), baHi = _mm256_unpackhi_epi8(b, alpha);
    const __m256i p0 = _mm256_unpacklo_epi16(rgLo, baLo);  // px 0-3 | 8-11
    const __m256i p1 = _mm256_unpackhi_epi16(rgLo, baLo);  // px 4-7 | 12-15
    const __m256i p2 = _mm256_unpacklo_epi16(rgHi, baHi);  // px 16-19 | 24-27
    const __m256i p3 = _mm256_unpackhi_epi16(rgHi, baHi);  // px 20-23 | 28-31
    __m256i* o = reinterpret_cast<__m256i*>(out + x);
    // Selector 0x20 joins the low lanes of its two inputs and 0x31 the high ones. That gives
    // pixels 0-7, 8-15, 16-23 and 24-31, so the four stores are in row order.
    _mm256_storeu_si256(o + 0, _mm256_permute2x128_si256(p0, p1, 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(p0, p1, 0x31));
    _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(p2, p3, 0x20));
    _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
  }
  // x is a multiple of 32 here, hence even, and the pairing of pixels with offsets carries on
  // unbroken. A width of 50 is split into 32 pixels here, 16 in the SSE2 loop and 2 one by one.
  if (x < width) rowSse2(y + x, dr + x / 2, dg + x / 2, db + x / 2, out + x, width - x);
}
#endif

void swapScalar(const std::uint8_t* src, std::uint32_t* dst, int w) {
  for (int x = 0; x < w; ++x) {
    std::uint32_t p;
    // Copying the bytes avoids any alignment demand on src.
    std::memcpy(&p, src + 4 * x, 4);  // b0 | b1 << 8 | b2 << 16 | b3 << 24
    // Bytes 1 and 3 stay in place while 0 and 2 change places: 0xFF112233 becomes 0xFF332211.
    dst[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
}

#ifdef VISION_X86
__attribute__((target("avx2"))) void swapAvx2(const std::uint8_t* src, std::uint32_t* dst, int w) {
  // The shuffle works within each 128-bit lane with indices local to that lane, which is why the
  // same 16 entries appear twice.
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1,
                                         0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_shuffle_epi8(v, order));
  }
  swapScalar(src + 4 * x, dst + x, w - x);
}

// Chroma offsets of 16 samples from 32-bit lanes; u and v hold the samples as epi32.
__attribute__((target("avx2"))) inline void offsets8(__m256i u, __m256i v, __m256i& r, __m256i& g,
                                                     __m256i& b) {
  // 182784 is 179 * 1024 - 512, so the shift subtracts 179 and rounds to nearest: v = 128 gives
  // 1024 >> 10 = 1. The 32-bit lanes are needed because 1436 * 255 does not fit in 16 bits.
  r = _mm256_srai_epi32(
      _mm256_sub_epi32(_mm256_mullo_epi32(v, _mm256_set1_epi32(1436)), _mm256_set1_epi32(182784)),
      10);
  // Built the same way with 231936 = 227 * 1024 - 512: u = 128 gives 256 >> 10 = 0.
  b = _mm256_srai_epi32(
      _mm256_sub_epi32(_mm256_mullo_epi32(u, _mm256_set1_epi32(1814)), _mm256_set1_epi32(231936)),
      10);
  // The same sum as gu[U] + gv[V] in Tables. Changing a constant in only one of the two places
  // would make the picture depend on the kernel.
  const __m256i gs = _mm256_sub_epi32(
      _mm256_sub_epi32(_mm256_set1_epi32(65536), _mm256_mullo_epi32(u, _mm256_set1_epi32(46549))),
      _mm256_mullo_epi32(v, _mm256_set1_epi32(93604)));
  g = _mm256_add_epi32(_mm256_srai_epi32(gs, 17), _mm256_set1_epi32(135));
}

__attribute__((target("avx2"))) inline void store16(std::int16_t* d, __m256i lo, __m256i hi) {
  // packs works per lane and leaves lo 0-3, hi 0-3, lo 4-7, hi 4-7; the permute restores sample
  // order. The offsets lie between -227 and 225, so the signed saturation never alters them.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                      _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), 0xD8));
}

// Samples 16 at a time for pixel strides 1 and 2; returns how many were done.
__attribute__((target("avx2"))) int chromaAvx2(const std::uint8_t* up, const std::uint8_t* vp,
                                               std::int64_t ps, int count, std::int16_t* dr,
                                               std::int16_t* dg, std::int16_t* db) {
  int cx = 0;
  if (ps == 1) {
    for (; cx + 16 <= count; cx += 16) {
      const __m128i u16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + cx));
      const __m128i v16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vp + cx));
      __m256i r0, g0, b0, r1, g1, b1;
      offsets8(_mm256_cvtepu8_epi32(u16), _mm256_cvtepu8_epi32(v16), r0, g0, b0);
      // Shifting by 8 bytes brings samples 8-15 down to where the widening reads them.
      offsets8(_mm256_cvtepu8_epi32(_mm_srli_si128(u16, 8)),
               _mm256_cvtepu8_epi32(_mm_srli_si128(v16, 8)), r1, g1, b1);
      store16(dr + cx, r0, r1);
      store16(dg + cx, g0, g1);
      store16(db + cx, b0, b1);
    }
  } else if (ps == 2) {
    // The last sample of a plane may be its last byte: stop one block early.
    const __m256i even = _mm256_set1_epi16(0x00FF);
    // With count = 32 only one block runs. A second would load bytes 32-63, although the last
    // sample sits at byte 62. The 16 samples left over go to the caller's scalar loop.
    for (; cx + 16 < count; cx += 16) {
      const __m256i u =
          _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(up + 2 * cx)), even);
      const __m256i v =
          _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(vp + 2 * cx)), even);
      __m256i r0, g0, b0, r1, g1, b1;
      offsets8(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(u)),
               _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v)), r0, g0, b0);
      offsets8(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(u, 1)),
               _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1)), r1, g1, b1);
      store16(dr + cx, r0, r1);
      store16(dg + cx, g0, g1);
      store16(db + cx, b0, b1);
    }
  }
  // Zero for any other stride, so the caller then does the whole row itself.
  return cx;
}
#endif

// Stays automatic until setYuvKernel changes it. Readers need only the value itself, with no other
// data published through it, so relaxed loads are enough.
std::atomic<YuvKernel> chosen{YuvKernel::automatic};

YuvKernel best() {
#ifdef VISION_X86
  if (__builtin_cpu_supports("avx2")) return YuvKernel::avx2;
  return YuvKernel::sse2;
#else
  return YuvKernel::scalar;
#endif
}

}  // namespace

// rowBase is a byte offset into both planes, and count is in chroma samples, not pixels. Only the
// AVX2 choice has a vector path here; with SSE2 the scalar loop does everything.
void chromaOffsets(const std::uint8_t* u, const std::uint8_t* v, std::int64_t rowBase,
                   std::int64_t pixelStride, int count, std::int16_t* dr, std::int16_t* dg,
                   std::int16_t* db) {
  const std::uint8_t* up = u + rowBase;
  const std::uint8_t* vp = v + rowBase;
  int cx = 0;
#ifdef VISION_X86
  YuvKernel k = chosen.load(std::memory_order_relaxed);
  if (k == YuvKernel::automatic) k = best();
  if (k == YuvKernel::avx2) cx = chromaAvx2(up, vp, pixelStride, count, dr, dg, db);
#endif
  for (; cx < count; ++cx) {
    const int U = up[cx * pixelStride], V = vp[cx * pixelStride];
    dr[cx] = kTables.r[V];
    db[cx] = kTables.b[U];
    // The shift is applied to the sum, so rounding happens once. For U = V = 128 the sum is
    // -17874048, which shifts to -137 and gives an offset of -2.
    dg[cx] = static_cast<std::int16_t>(135 + ((kTables.gu[U] + kTables.gv[V]) >> 17));
  }
}

// The choice is read at the time of the call, so a function pointer obtained earlier is not
// affected by a later setYuvKernel.
RowFn rowKernel() {
  YuvKernel k = chosen.load(std::memory_order_relaxed);
  if (k == YuvKernel::automatic) k = best();
  switch (k) {
#ifdef VISION_X86
    case YuvKernel::avx2:
      return rowAvx2;
    case YuvKernel::sse2:
      return rowSse2;
#endif
    default:
      return rowScalar;
  }
}

SwapFn swapKernel() {
#ifdef VISION_X86
  YuvKernel k = chosen.load(std::memory_order_relaxed);
  if (k == YuvKernel::automatic) k = best();
  // There is no SSE2 swap; that choice falls through to the scalar one.
  if (k == YuvKernel::avx2) return swapAvx2;
#endif
  return swapScalar;
}

}  // namespace yuvrows

bool yuvKernelSupported(YuvKernel k) {
  switch (k) {
    case YuvKernel::automatic:
    case YuvKernel::scalar:
      return true;
#ifdef VISION_X86
    case YuvKernel::sse2:
      return true;
    case YuvKernel::avx2:
      return __builtin_cpu_supports("avx2");
#endif
    // Outside x86 the vector kernels end up here and are reported as unsupported.
    default:
      return false;
  }
}

void setYuvKernel(YuvKernel k) {
  // The kernel getters do not test the CPU again for an explicit choice, so an unsupported kernel
  // has to be stopped here; AVX2 code would fault on a CPU without it. On a throw the former
  // choice stays.
  if (!yuvKernelSupported(k)) throw std::invalid_argument("YUV kernel not supported on this CPU");
  yuvrows::chosen.store(k);
}

YuvKernel activeYuvKernel() {
  YuvKernel k = yuvrows::chosen.load();
  // Resolves automatic to the kernel that would really run, so the result is never automatic.
  return k == YuvKernel::automatic ? yuvrows::best() : k;
}

}  // namespace vision
