#include "raster/MarkBits.h"

#include "raster/CpuFeatures.h"
#include "raster/PixelRuns.h"

#if defined(UIANIM_RASTER_SSE2)
#include <emmintrin.h>
#endif
#if defined(UIANIM_RASTER_AVX2)
#include <immintrin.h>
#endif

namespace {

// The quotient from a reciprocal is off by at most one, and one correction either way makes
// the remainder exact. In double precision the relative error is near 2^-52 and the quotient
// below 2^30. In single precision the product, the reciprocal and their product are each
// rounded once, a relative error below 3 x 2^-24, so the quotient of a product below 2^30 is
// off by less than 192 / count: below 1 from this count on, with a wide margin.
constexpr int32_t kLeastSingleQuotientCount = 1024;

// Pairs drawn into a block of values at a time by the general form of MarkRandomPairs.
constexpr int32_t kPairBlock = 512;

struct Remainder {
  int32_t count;
  double reciprocal;
  float singleReciprocal;
};

int32_t RemainderOf(int32_t x, const Remainder& r) {
  const int64_t quotient = static_cast<int64_t>(static_cast<double>(x) * r.reciprocal);
  int64_t remainder = x - quotient * r.count;
  if (remainder < 0) remainder += r.count;
  if (remainder >= r.count) remainder -= r.count;
  return static_cast<int32_t>(remainder);
}

void PairIndicesTail(const int32_t* values, size_t from, size_t pairs, const Remainder& r,
                     int32_t* indices) {
  for (size_t j = from; j < pairs; ++j) {
    indices[j] = RemainderOf(values[2 * j] * values[2 * j + 1], r);
  }
}

#if defined(UIANIM_RASTER_SSE2)

// The products of four pairs, each below 2^30: the even lanes times the odd ones.
__m128i PairProducts4(const int32_t* values) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 4));
  const __m128i productsA = _mm_mul_epu32(a, _mm_srli_epi64(a, 32));
  const __m128i productsB = _mm_mul_epu32(b, _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi64(_mm_shuffle_epi32(productsA, _MM_SHUFFLE(3, 1, 2, 0)),
                            _mm_shuffle_epi32(productsB, _MM_SHUFFLE(3, 1, 2, 0)));
}

// x - quotient x count, put back into [0, count); every value below 2^31.
__m128i CorrectedRemainder4(__m128i x, __m128i quotient, __m128i count) {
  const __m128i even = _mm_mul_epu32(quotient, count);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(quotient, 32), count);
  const __m128i product = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                             _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
  __m128i remainder = _mm_sub_epi32(x, product);
  remainder = _mm_add_epi32(remainder,
                            _mm_and_si128(_mm_cmplt_epi32(remainder, _mm_setzero_si128()), count));
  const __m128i over = _mm_cmpgt_epi32(remainder, _mm_sub_epi32(count, _mm_set1_epi32(1)));
  return _mm_sub_epi32(remainder, _mm_and_si128(over, count));
}

__m128i Quotients4(__m128i x, const Remainder& r) {
  if (r.count >= kLeastSingleQuotientCount) {
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(x), _mm_set1_ps(r.singleReciprocal)));
  }
  const __m128d reciprocal = _mm_set1_pd(r.reciprocal);
  const __m128i low = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(x), reciprocal));
  const __m128i high = _mm_cvttpd_epi32(
      _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2))), reciprocal));
  return _mm_unpacklo_epi64(low, high);
}

void PairIndicesSse2(const int32_t* values, size_t pairs, const Remainder& r, int32_t* indices) {
  const __m128i count = _mm_set1_epi32(r.count);
  size_t j = 0;
  for (; j + 4 <= pairs; j += 4) {
    const __m128i x = PairProducts4(values + 2 * j);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(indices + j),
                     CorrectedRemainder4(x, Quotients4(x, r), count));
  }
  PairIndicesTail(values, j, pairs, r, indices);
}

#endif  // UIANIM_RASTER_SSE2

#if defined(UIANIM_RASTER_AVX2)

UIANIM_RASTER_TARGET_AVX2 __m256i PairProducts8(const int32_t* values) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + 8));
  const __m256i productsA = _mm256_mul_epu32(a, _mm256_srli_epi64(a, 32));
  const __m256i productsB = _mm256_mul_epu32(b, _mm256_srli_epi64(b, 32));
  // Products of pairs 0 to 3 in the even lanes of A, 4 to 7 in those of B: interleave, then
  // put them in order.
  const __m256i mixed = _mm256_blend_epi32(productsA, _mm256_slli_epi64(productsB, 32), 0xAA);
  return _mm256_permutevar8x32_epi32(mixed, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

// The quotients of eight products, truncated: in single precision for large counts (see
// kLeastSingleQuotientCount), else in double precision.
UIANIM_RASTER_TARGET_AVX2 __m256i Quotients8(__m256i x, const Remainder& r) {
  if (r.count >= kLeastSingleQuotientCount) {
    return _mm256_cvttps_epi32(
        _mm256_mul_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(r.singleReciprocal)));
  }
  const __m256d reciprocal = _mm256_set1_pd(r.reciprocal);
  const __m128i low =
      _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(x)), reciprocal));
  const __m128i high = _mm256_cvttpd_epi32(
      _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(x, 1)), reciprocal));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

UIANIM_RASTER_TARGET_AVX2 void PairIndicesAvx2(const int32_t* values, size_t pairs,
                                               const Remainder& r, int32_t* indices) {
  const __m256i count = _mm256_set1_epi32(r.count);
  const __m256i countLess1 = _mm256_set1_epi32(r.count - 1);
  size_t j = 0;
  for (; j + 8 <= pairs; j += 8) {
    const __m256i x = PairProducts8(values + 2 * j);
    __m256i remainder = _mm256_sub_epi32(x, _mm256_mullo_epi32(Quotients8(x, r), count));
    remainder = _mm256_add_epi32(
        remainder, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), remainder), count));
    remainder = _mm256_sub_epi32(
        remainder, _mm256_and_si256(_mm256_cmpgt_epi32(remainder, countLess1), count));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(indices + j), remainder);
  }
  PairIndicesSse2(values + 2 * j, pairs - j, r, indices + j);
}

// MarkRandomPairs in one pass: the generator, the products and their remainders for eight
// pairs side by side in vectors, then the tests and sets of their marks one after another.
// Lane j of the first vector holds the state of value 2 j + 1 of the round, lane j of the
// second that of value 2 j + 2, and each round leaps them 16 steps. For counts from
// kLeastSingleQuotientCount to kMostVectorPairCount; pairs is a multiple of 8, at least 8.
UIANIM_RASTER_TARGET_AVX2 int32_t MarkRandomPairsAvx2(MarkWord* words, const Remainder& r,
                                                      int32_t pairs, uint32_t& state,
                                                      const RandomLeaps& leaps) {
  alignas(32) uint32_t firsts[8], seconds[8];
  for (uint32_t j = 0; j < 8; ++j) {
    firsts[j] = leaps.of[2 * j + 1].Of(state);
    seconds[j] = leaps.of[2 * j + 2].Of(state);
  }
  __m256i first = _mm256_load_si256(reinterpret_cast<const __m256i*>(firsts));
  __m256i second = _mm256_load_si256(reinterpret_cast<const __m256i*>(seconds));
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(leaps.of[16].multiplier));
  const __m256i increment = _mm256_set1_epi32(static_cast<int>(leaps.of[16].increment));
  const __m256i valueMask = _mm256_set1_epi32(0x7FFF);
  const __m256i count = _mm256_set1_epi32(r.count);
  const __m256i countLess1 = _mm256_set1_epi32(r.count - 1);
  const __m256 reciprocal = _mm256_set1_ps(r.singleReciprocal);
  int32_t fresh = 0;
  for (int32_t j = 0;;) {
    const __m256i x =
        _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(first, 16), valueMask),
                           _mm256_and_si256(_mm256_srli_epi32(second, 16), valueMask));
    const __m256i quotient = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(x), reciprocal));
    __m256i remainder = _mm256_sub_epi32(x, _mm256_mullo_epi32(quotient, count));
    remainder = _mm256_add_epi32(
        remainder, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), remainder), count));
    remainder = _mm256_sub_epi32(
        remainder, _mm256_and_si256(_mm256_cmpgt_epi32(remainder, countLess1), count));
    alignas(32) int32_t indices[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(indices), remainder);
    for (int32_t lane = 0; lane < 8; ++lane) fresh += SetMarkBit(words, indices[lane]);
    j += 8;
    if (j == pairs) break;
    first = _mm256_add_epi32(_mm256_mullo_epi32(first, multiplier), increment);
    second = _mm256_add_epi32(_mm256_mullo_epi32(second, multiplier), increment);
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(seconds), second);
  state = seconds[7];
  return fresh;
}

#endif  // UIANIM_RASTER_AVX2

}  // namespace

void PairIndices(const int32_t* values, size_t pairs, int32_t count, int32_t* indices) {
  const Remainder r{count, 1.0 / static_cast<double>(count),
                    static_cast<float>(1.0 / static_cast<double>(count))};
#if defined(UIANIM_RASTER_SSE2)
  if (count <= kMostVectorPairCount) {
#if defined(UIANIM_RASTER_AVX2)
    if (Avx2Enabled()) {
      PairIndicesAvx2(values, pairs, r, indices);
      return;
    }
#endif
    PairIndicesSse2(values, pairs, r, indices);
    return;
  }
#endif
  PairIndicesTail(values, 0, pairs, r, indices);
}

MarkWord PackMarkWord(const uint8_t* marks, size_t count, size_t w) {
  const size_t first = kMarkWordBits * w;
  MarkWord bits = 0;
#if defined(UIANIM_RASTER_SSE2)
  if (first + kMarkWordBits <= count) {
    const __m128i zero = _mm_setzero_si128();
    for (uint32_t part = 0; part < kMarkWordBits / 16; ++part) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + first + 16 * part));
      const uint32_t unmarked =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
      bits |= static_cast<MarkWord>(~unmarked & 0xFFFFu) << (16 * part);
    }
    return bits;
  }
#endif
  for (size_t b = 0; b < kMarkWordBits && first + b < count; ++b) {
    if (marks[first + b]) bits |= MarkWord{1} << b;
  }
  return bits;
}

void PackMarks(const uint8_t* marks, size_t count, MarkWord* words) {
  const size_t wordCount = MarkWordCount(count);
  for (size_t w = 0; w < wordCount; ++w) words[w] = PackMarkWord(marks, count, w);
}

void UnpackMarks(const MarkWord* words, size_t count, uint8_t* marks) {
  for (size_t i = 0; i < count; ++i)
    marks[i] = static_cast<uint8_t>((words[i / kMarkWordBits] >> (i % kMarkWordBits)) & 1);
}

int32_t NextUnmarked(const MarkWord* words, int32_t count, int32_t from) {
  const size_t wordCount = MarkWordCount(static_cast<size_t>(count));
  size_t w = static_cast<uint32_t>(from) / kMarkWordBits;
  // The unmarked pixels of the first word from from on, then whole words, round to the start.
  MarkWord unmarked = ~words[w] & (~MarkWord{0} << (static_cast<uint32_t>(from) % kMarkWordBits));
  for (;;) {
    if (unmarked) {
      const int64_t index = static_cast<int64_t>(kMarkWordBits * w) + LowestSetBit(unmarked);
      // The bits past the last pixel are never marked: past them, go on at pixel 0.
      if (index < count) return static_cast<int32_t>(index);
    }
    w = w + 1 == wordCount ? 0 : w + 1;
    unmarked = ~words[w];
  }
}

int32_t MarkRandomPairs(MarkWord* words, int32_t count, int32_t pairs, uint32_t& state,
                        const RandomLeaps& leaps) {
  int32_t fresh = 0;
#if defined(UIANIM_RASTER_AVX2)
  if (Avx2Enabled() && count >= kLeastSingleQuotientCount && count <= kMostVectorPairCount &&
      pairs >= 8) {
    const Remainder r{count, 1.0 / static_cast<double>(count),
                      static_cast<float>(1.0 / static_cast<double>(count))};
    const int32_t vectorPairs = pairs - pairs % 8;
    fresh += MarkRandomPairsAvx2(words, r, vectorPairs, state, leaps);
    pairs -= vectorPairs;
  }
#endif
  int32_t values[2 * kPairBlock];
  int32_t indices[kPairBlock];
  const auto drawRandoms = FastRunKernels().drawRandoms;
  while (pairs > 0) {
    const int32_t block = pairs < kPairBlock ? pairs : kPairBlock;
    drawRandoms(values, static_cast<size_t>(2 * block), state, leaps);
    PairIndices(values, static_cast<size_t>(block), count, indices);
    for (int32_t j = 0; j < block; ++j) fresh += SetMarkBit(words, indices[j]);
    pairs -= block;
  }
  return fresh;
}
