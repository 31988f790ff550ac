// Across, each client pixel takes two or four neighbouring sums of every
// plane; with SSE2 four client pixels are weighed at once by pairs of
// 16-bit multiplies added into 32 bits, which is exact, and the sums are
// turned into bytes in the same registers. Other strides, the last few
// columns of a row and other machines take the plain loop, which gives the
// same bytes.
#include "platform/pixels/frame_across.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int weightBits = 13;  // 64ths across times 128ths down
constexpr uint32_t half = uint32_t{1} << (weightBits - 1);

// Sums of 5- and 6-bit fields become bytes as floor(mean * 255 / max), which
// is exactly how SDL widens a flat colour, from the sum's top bits (a flat
// colour's sum is a multiple of the step, so it is exact; a mixed one is off
// by at most one level).
constexpr int dropBits = 8;

uint32_t widened(uint32_t sum, uint32_t max) {
  return static_cast<uint32_t>((uint64_t{sum >> dropBits} << dropBits) * 255 / (uint64_t{max} << weightBits));
}

uint32_t plainTexel(const AcrossRow* row, size_t c) {
  const uint16_t* w = row->weights + c * row->stride;
  const size_t at = static_cast<size_t>(row->first[c] - row->srcFrom);
  uint32_t sums[3];
  for (size_t ch = 0; ch < 3; ++ch) {
    const uint16_t* p = row->planes + ch * row->planeLen + at;
    uint32_t sum = 0;
    for (int k = 0; k < row->stride; ++k) sum += uint32_t{p[k]} * w[k];
    sums[ch] = sum;
  }
  if (row->fields565) return widened(sums[0], 31) << 16 | widened(sums[1], 63) << 8 | widened(sums[2], 31);
  return ((sums[0] + half) >> weightBits) << 16 | ((sums[1] + half) >> weightBits) << 8 |
         (sums[2] + half) >> weightBits;
}

#ifdef __SSE2__

// Four client columns' sums of one plane, in 32-bit lanes.
template <int stride>
__m128i weighFour(const uint16_t* p, const int32_t* at, const uint16_t* w) {
  auto pair = [&](int i) {  // two sums from column at[i]
    uint32_t v;
    std::memcpy(&v, p + at[i], 4);
    return _mm_cvtsi32_si128(static_cast<int>(v));
  };
  auto four = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[i])); };
  if constexpr (stride == 2) {
    __m128i x = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair(0), pair(1)), _mm_unpacklo_epi32(pair(2), pair(3)));
    return _mm_madd_epi16(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
  } else {
    __m128i m01 =
        _mm_madd_epi16(_mm_unpacklo_epi64(four(0), four(1)), _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
    __m128i m23 =
        _mm_madd_epi16(_mm_unpacklo_epi64(four(2), four(3)), _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8)));
    __m128 a = _mm_castsi128_ps(m01), b = _mm_castsi128_ps(m23);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
  }
}

// floor((sum >> 8) * 255 / (max * 32)) in floats: the product and the half
// added are exact, and the half keeps the one rounding of the division from
// ever crossing a whole number (checked for every sum's top bits).
__m128i widenFour(__m128i sum, float max) {
  __m128 f = _mm_cvtepi32_ps(_mm_srli_epi32(sum, dropBits));
  f = _mm_add_ps(_mm_mul_ps(f, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
  return _mm_cvttps_epi32(_mm_mul_ps(f, _mm_set1_ps(1.0f / (max * 32))));
}

__m128i roundFour(__m128i sum) { return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(half)), weightBits); }

template <int stride>
size_t weighAcrossSse2(const AcrossRow* row, size_t c0, size_t c1, uint32_t* out) {
  const uint16_t *pr = row->planes - row->srcFrom, *pg = pr + row->planeLen, *pb = pg + row->planeLen;
  size_t c = c0;
  for (; c + 4 <= c1; c += 4, out += 4) {
    const int32_t* at = row->first + c;
    const uint16_t* w = row->weights + c * stride;
    __m128i r = weighFour<stride>(pr, at, w), g = weighFour<stride>(pg, at, w), b = weighFour<stride>(pb, at, w);
    if (row->fields565) {
      r = widenFour(r, 31);
      g = widenFour(g, 63);
      b = widenFour(b, 31);
    } else {
      r = roundFour(r);
      g = roundFour(g);
      b = roundFour(b);
    }
    __m128i texels = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), texels);
  }
  return c - c0;
}

#endif

}  // namespace

void weighAcrossRow(const AcrossRow* row, size_t c0, size_t c1, uint32_t* out) {
  size_t done = 0;
#ifdef __SSE2__
  if (row->stride == 2) done = weighAcrossSse2<2>(row, c0, c1, out);
  if (row->stride == 4) done = weighAcrossSse2<4>(row, c0, c1, out);
#endif
  for (size_t c = c0 + done; c < c1; ++c) out[c - c0] = plainTexel(row, c);
}
