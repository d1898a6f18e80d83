// The fast Gaussian blur: the same sums as the plain one, formed in another order.
//
// Both passes multiply 16-bit byte values by 16-bit weights two taps at a time (pmaddwd): a
// "pair entry" holds the four bytes of two neighbouring elements of a line interleaved,
// (b0, b0', b1, b1', b2, b2', b3, b3') as int16, and output i is the sum over m = 0 .. r of
// pairEntry(i - r + 2m) . (w[2m], w[2m + 1]), with w[2r + 1] = 0; pair entries beyond the
// picture hold zeros, which is the same as dropping those taps. The sums are exact integers,
// so the order of work cannot change them.
//
// The vertical pass runs down strips of columns, keeping a ring of the 2r + 1 pair rows that
// the current output row needs; the horizontal pass builds the pair entries of one row. The
// entries sit 64-byte aligned, so that no vector load of them crosses a cache line: the sums
// are bound by the loads of entries and the multiplies, one of each per two taps of a pixel.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effects/filter/GaussianBlur.h"
#include "effects/filter/PremultipliedPixel.h"
#include "effects/filter/SimdSupport.h"

#if defined(UIANIM_FILTER_SSE2)

namespace {

// Columns per strip of the vertical pass: the ring of 2r + 1 pair rows (2 KB each) then
// stays in the second-level cache.
constexpr int32_t kStripColumns = 128;

// Two elements' bytes interleaved as int16, read and written as one 128-bit vector.
struct PairEntry {
  int16_t lanes[8];
};

// Pair entries in whole cache lines.
class PairEntries {
 public:
  // count entries, all zero.
  void Assign(size_t count) { lines.assign((count + 3) / 4, Line{}); }
  PairEntry* data() { return lines.data()->entries; }

 private:
  struct alignas(64) Line {
    PairEntry entries[4];
  };
  std::vector<Line> lines;
};

__m128i LoadEntry(const PairEntry* entry) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry));
}

// One term of an output sum: the pair entries (entries[i] belongs to output i) and the two
// weights packed as int16 pairs.
struct Tap {
  const PairEntry* entries;
  int32_t weights;
};

bool FitsFastArithmetic(const std::vector<int32_t>& kernel) {
  int64_t sum = 0;
  for (int32_t weight : kernel) {
    if (weight < 0 || weight > 32767) return false;
    sum += weight;
  }
  // Every sum then stays below 255 x 65539 < 2^31 and every result below 256.
  return sum <= 65538;
}

// (w[2m], w[2m + 1]) as the two int16 halves of an int32, m = 0 .. radius.
std::vector<int32_t> WeightPairs(const std::vector<int32_t>& kernel, int32_t radius) {
  std::vector<int32_t> pairs(static_cast<size_t>(radius) + 1);
  for (size_t m = 0; m < pairs.size(); ++m) {
    const uint32_t low = static_cast<uint32_t>(kernel[2 * m]);
    const uint32_t high = 2 * m + 1 < kernel.size() ? static_cast<uint32_t>(kernel[2 * m + 1]) : 0;
    pairs[m] = static_cast<int32_t>(low | high << 16);
  }
  return pairs;
}

// Lines are processed in blocks of 8 elements; buffers are sized in whole blocks.
constexpr size_t kBlock = 8;
size_t RoundUpToBlock(size_t n) {
  return (n + kBlock - 1) & ~(kBlock - 1);
}

// Pair entries of elements (first[k], second[k]) for k = 0 .. count - 1 (count a multiple of
// 4); the arrays may overlap (second = first + 1 along a row).
void BuildPairEntries(const uint32_t* first, const uint32_t* second, size_t count,
                      PairEntry* entries) {
  const __m128i zero = _mm_setzero_si128();
  for (size_t k = 0; k < count; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + k));
    const __m128i low = _mm_unpacklo_epi8(a, b), high = _mm_unpackhi_epi8(a, b);
    __m128i* out = reinterpret_cast<__m128i*>(entries + k);
    _mm_storeu_si128(out, _mm_unpacklo_epi8(low, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(low, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi8(high, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi8(high, zero));
  }
}

#if defined(UIANIM_FILTER_AVX2)
// BuildPairEntries with 256-bit stores: the interleaved bytes of two elements widened at once.
UIANIM_TARGET_AVX2 void BuildPairEntriesAvx2(const uint32_t* first, const uint32_t* second,
                                             size_t count, PairEntry* entries) {
  for (size_t k = 0; k < count; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + k));
    __m256i* out = reinterpret_cast<__m256i*>(entries + k);
    _mm256_storeu_si256(out, _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(a, b)));
    _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(a, b)));
  }
}
#endif

#if defined(UIANIM_FILTER_AVX512)
// The pair entries of elements k .. k + 3 and k + 4 .. k + 7, widened at once.
UIANIM_TARGET_AVX512 inline void PairEntriesOfEight(const uint32_t* first, const uint32_t* second,
                                                    size_t k, __m512i* low, __m512i* high) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + k));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + k));
  // Per 128-bit lane, elements (0, 1) and (2, 3) of the lane interleaved.
  const __m256i lowPairs = _mm256_unpacklo_epi8(a, b), highPairs = _mm256_unpackhi_epi8(a, b);
  *low = _mm512_cvtepu8_epi16(_mm256_permute2x128_si256(lowPairs, highPairs, 0x20));
  *high = _mm512_cvtepu8_epi16(_mm256_permute2x128_si256(lowPairs, highPairs, 0x31));
}

// BuildPairEntries with 512-bit stores, eight elements at a time; returns how many it did.
UIANIM_TARGET_AVX512 size_t BuildPairEntriesAvx512(const uint32_t* first, const uint32_t* second,
                                                   size_t count, PairEntry* entries) {
  size_t k = 0;
  for (; k + 8 <= count; k += 8) {
    __m512i low, high;
    PairEntriesOfEight(first, second, k, &low, &high);
    _mm512_storeu_si512(entries + k, low);
    _mm512_storeu_si512(entries + k + 4, high);
  }
  return k;
}

#endif

void BuildEntries(const uint32_t* first, const uint32_t* second, size_t count, PairEntry* entries) {
#if defined(UIANIM_FILTER_AVX512)
  if (CpuHasAvx512()) {
    const size_t done = BuildPairEntriesAvx512(first, second, count, entries);
    first += done;
    second += done;
    entries += done;
    count -= done;
  }
#endif
#if defined(UIANIM_FILTER_AVX2)
  if (CpuHasAvx2()) return BuildPairEntriesAvx2(first, second, count, entries);
#endif
  BuildPairEntries(first, second, count, entries);
}

// Four sums of four bytes, shifted right by 16, packed into four pixels.
__m128i PackSums(__m128i s0, __m128i s1, __m128i s2, __m128i s3) {
  const __m128i low = _mm_packs_epi32(_mm_srli_epi32(s0, 16), _mm_srli_epi32(s1, 16));
  const __m128i high = _mm_packs_epi32(_mm_srli_epi32(s2, 16), _mm_srli_epi32(s3, 16));
  return _mm_packus_epi16(low, high);
}

// out[i - first] for i = first .. first + count - 1 (count a multiple of 8): the sum of the
// taps, packed.
void ConvolveSse2(const Tap* taps, size_t tapCount, size_t first, size_t count, uint32_t* out) {
  for (size_t i = first; i < first + count; i += 4) {
    __m128i s0 = _mm_setzero_si128(), s1 = s0, s2 = s0, s3 = s0;
    for (size_t t = 0; t < tapCount; ++t) {
      const __m128i w = _mm_set1_epi32(taps[t].weights);
      const PairEntry* e = taps[t].entries + i;
      s0 = _mm_add_epi32(s0, _mm_madd_epi16(LoadEntry(e), w));
      s1 = _mm_add_epi32(s1, _mm_madd_epi16(LoadEntry(e + 1), w));
      s2 = _mm_add_epi32(s2, _mm_madd_epi16(LoadEntry(e + 2), w));
      s3 = _mm_add_epi32(s3, _mm_madd_epi16(LoadEntry(e + 3), w));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i - first), PackSums(s0, s1, s2, s3));
  }
}

// colour x 255 / alpha for the colour bytes of premultiplied pixels (colour <= alpha, so alpha
// 0 means colour 0 and alpha 255 gives colour back), with one division for the three colours:
// q = trunc(float(colour) x float(255 / alpha) + 2^-10). The exact quotient v = n + k / alpha
// (0 <= k < alpha) is met within 255 x 2^-22 by the product and within 2^-16 more by the sum,
// so q lies within 5e-5 of v + 2^-10: above n, and below n + 1 since 1 / alpha >= 1 / 255 >
// 2^-10 + 5e-5. Hence q = n, the integer quotient.
constexpr float kQuotientBias = 0x1p-10f;

#if defined(UIANIM_FILTER_AVX2)
UIANIM_TARGET_AVX2 inline __m128i PackSumsAvx2(__m256i s01, __m256i s23) {
  return PackSums(_mm256_castsi256_si128(s01), _mm256_extracti128_si256(s01, 1),
                  _mm256_castsi256_si128(s23), _mm256_extracti128_si256(s23, 1));
}

UIANIM_TARGET_AVX2 void ConvolveAvx2(const Tap* taps, size_t tapCount, size_t first, size_t count,
                                     uint32_t* out) {
  for (size_t i = first; i < first + count; i += 8) {
    __m256i s01 = _mm256_setzero_si256(), s23 = s01, s45 = s01, s67 = s01;
    for (size_t t = 0; t < tapCount; ++t) {
      const __m256i w = _mm256_set1_epi32(taps[t].weights);
      const __m256i* e = reinterpret_cast<const __m256i*>(taps[t].entries + i);
      s01 = _mm256_add_epi32(s01, _mm256_madd_epi16(_mm256_loadu_si256(e), w));
      s23 = _mm256_add_epi32(s23, _mm256_madd_epi16(_mm256_loadu_si256(e + 1), w));
      s45 = _mm256_add_epi32(s45, _mm256_madd_epi16(_mm256_loadu_si256(e + 2), w));
      s67 = _mm256_add_epi32(s67, _mm256_madd_epi16(_mm256_loadu_si256(e + 3), w));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i - first), PackSumsAvx2(s01, s23));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i - first + 4), PackSumsAvx2(s45, s67));
  }
}

// Unpremultiply4 on eight pixels.
UIANIM_TARGET_AVX2 inline __m256i Unpremultiply8(__m256i eight) {
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i alpha = _mm256_srli_epi32(eight, 24);
  const __m256 divisor = _mm256_cvtepi32_ps(_mm256_max_epi32(alpha, _mm256_set1_epi32(1)));
  const __m256 factor = _mm256_div_ps(_mm256_set1_ps(255.0f), divisor);
  const __m256 bias = _mm256_set1_ps(kQuotientBias);
  __m256i result = _mm256_slli_epi32(alpha, 24);
  for (int shift = 0; shift < 24; shift += 8) {
    const __m256i colour = _mm256_and_si256(_mm256_srli_epi32(eight, shift), byteMask);
    const __m256 quotient = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(colour), factor), bias);
    result = _mm256_or_si256(result, _mm256_slli_epi32(_mm256_cvttps_epi32(quotient), shift));
  }
  return result;
}

// out[x] = Unpremultiply8 of sums[x] for the whole blocks of eight below count; returns how
// many pixels it did.
UIANIM_TARGET_AVX2 size_t UnpremultiplyAvx2(const uint32_t* sums, size_t count, uint32_t* out) {
  size_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), Unpremultiply8(eight));
  }
  return x;
}
#endif

#if defined(UIANIM_FILTER_AVX512)
// ConvolveAvx2 sixteen outputs at a time, the last block of eight by ConvolveAvx2.
UIANIM_TARGET_AVX512 void ConvolveAvx512(const Tap* taps, size_t tapCount, size_t first,
                                         size_t count, uint32_t* out) {
  // The packs below leave pixel i + k + 4j at element 4k + j (k, j < 4); this puts it back.
  const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  size_t i = first;
  for (; i + 16 <= first + count; i += 16) {
    __m512i s0 = _mm512_setzero_si512(), s1 = s0, s2 = s0, s3 = s0;
    for (size_t t = 0; t < tapCount; ++t) {
      const __m512i w = _mm512_set1_epi32(taps[t].weights);
      const __m512i* e = reinterpret_cast<const __m512i*>(taps[t].entries + i);
      s0 = _mm512_add_epi32(s0, _mm512_madd_epi16(_mm512_loadu_si512(e), w));
      s1 = _mm512_add_epi32(s1, _mm512_madd_epi16(_mm512_loadu_si512(e + 1), w));
      s2 = _mm512_add_epi32(s2, _mm512_madd_epi16(_mm512_loadu_si512(e + 2), w));
      s3 = _mm512_add_epi32(s3, _mm512_madd_epi16(_mm512_loadu_si512(e + 3), w));
    }
    const __m512i low = _mm512_packs_epi32(_mm512_srli_epi32(s0, 16), _mm512_srli_epi32(s1, 16));
    const __m512i high = _mm512_packs_epi32(_mm512_srli_epi32(s2, 16), _mm512_srli_epi32(s3, 16));
    _mm512_storeu_si512(out + i - first,
                        _mm512_permutexvar_epi32(order, _mm512_packus_epi16(low, high)));
  }
  if (i < first + count) ConvolveAvx2(taps, tapCount, i, first + count - i, out + (i - first));
}
#endif

#if defined(UIANIM_FILTER_AVX512)
// Unpremultiply8 on sixteen pixels.
UIANIM_TARGET_AVX512 inline __m512i Unpremultiply16(__m512i sixteen) {
  const __m512i byteMask = _mm512_set1_epi32(0xFF);
  const __m512i alpha = _mm512_srli_epi32(sixteen, 24);
  const __m512 divisor = _mm512_cvtepi32_ps(_mm512_max_epi32(alpha, _mm512_set1_epi32(1)));
  const __m512 factor = _mm512_div_ps(_mm512_set1_ps(255.0f), divisor);
  const __m512 bias = _mm512_set1_ps(kQuotientBias);
  __m512i result = _mm512_slli_epi32(alpha, 24);
  for (unsigned shift = 0; shift < 24; shift += 8) {
    const __m512i colour = _mm512_and_si512(_mm512_srli_epi32(sixteen, shift), byteMask);
    const __m512 quotient = _mm512_add_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(colour), factor), bias);
    result = _mm512_or_si512(result, _mm512_slli_epi32(_mm512_cvttps_epi32(quotient), shift));
  }
  return result;
}

// UnpremultiplyAvx2 sixteen pixels at a time.
UIANIM_TARGET_AVX512 size_t UnpremultiplyAvx512(const uint32_t* sums, size_t count, uint32_t* out) {
  size_t x = 0;
  for (; x + 16 <= count; x += 16) {
    _mm512_storeu_si512(out + x, Unpremultiply16(_mm512_loadu_si512(sums + x)));
  }
  return x;
}
#endif

void Convolve(const Tap* taps, size_t tapCount, size_t first, size_t count, uint32_t* out) {
#if defined(UIANIM_FILTER_AVX512)
  if (CpuHasAvx512()) return ConvolveAvx512(taps, tapCount, first, count, out);
#endif
#if defined(UIANIM_FILTER_AVX2)
  if (CpuHasAvx2()) return ConvolveAvx2(taps, tapCount, first, count, out);
#endif
  ConvolveSse2(taps, tapCount, first, count, out);
}

// The sums of a row's pair entries: out[x] = sum over m < kTaps of entries[x + 2m] . pairs[m],
// for x < count (a multiple of 8), the entries 64-byte aligned and zero beyond the row. Four blocks
// of neighbouring outputs at a time: tap m of a block reads the entries that tap m - 1 of the next
// block's neighbour reads, so the four load the vectors they share once.
#define UIANIM_UNROLL _Pragma("GCC unroll 32")

// One entry a vector: block b (output x + b) takes entry x + b + 2m.
template <int kTaps>
void RowSumsSse2(const PairEntry* entries, const int32_t* pairs, size_t count, uint32_t* out) {
  constexpr int kVectors = 2 * kTaps + 2;
  __m128i w[kTaps];
  UIANIM_UNROLL for (int m = 0; m < kTaps; ++m) w[m] = _mm_set1_epi32(pairs[m]);
  for (size_t x = 0; x < count; x += 4) {
    __m128i sum[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                      _mm_setzero_si128()};
    UIANIM_UNROLL for (int n = 0; n < kVectors; ++n) {
      const __m128i e = LoadEntry(entries + x + n);
      UIANIM_UNROLL for (int b = 0; b < 4; ++b) {
        const int twice = n - b;  // 2m
        if (twice >= 0 && twice % 2 == 0 && twice / 2 < kTaps) {
          sum[b] = _mm_add_epi32(sum[b], _mm_madd_epi16(e, w[twice / 2]));
        }
      }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), PackSums(sum[0], sum[1], sum[2], sum[3]));
  }
}

#if defined(UIANIM_FILTER_AVX2)
// Two entries a vector: block b (outputs x + 2b, x + 2b + 1) takes vector b + m.
template <int kTaps>
UIANIM_TARGET_AVX2 void RowSumsAvx2(const PairEntry* entries, const int32_t* pairs, size_t count,
                                    uint32_t* out) {
  constexpr int kVectors = kTaps + 3;
  __m256i w[kTaps];
  UIANIM_UNROLL for (int m = 0; m < kTaps; ++m) w[m] = _mm256_set1_epi32(pairs[m]);
  for (size_t x = 0; x < count; x += 8) {
    __m256i sum[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                      _mm256_setzero_si256()};
    UIANIM_UNROLL for (int n = 0; n < kVectors; ++n) {
      const __m256i e = _mm256_load_si256(reinterpret_cast<const __m256i*>(entries + x + 2 * n));
      UIANIM_UNROLL for (int b = 0; b < 4; ++b) {
        const int m = n - b;
        if (m >= 0 && m < kTaps) sum[b] = _mm256_add_epi32(sum[b], _mm256_madd_epi16(e, w[m]));
      }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), PackSumsAvx2(sum[0], sum[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), PackSumsAvx2(sum[2], sum[3]));
  }
}
#endif

#if defined(UIANIM_FILTER_AVX512)
// Four entries a vector: block b (outputs x + 4b .. x + 4b + 3) takes, for even m, the whole
// vector b + m/2 and, for odd m, the one two entries on, made of two whole vectors by one
// shuffle (so no load crosses a cache line).
template <int kTaps>
UIANIM_TARGET_AVX512 void RowSumsAvx512(const PairEntry* entries, const int32_t* pairs,
                                        size_t count, uint32_t* out) {
  constexpr int kVectors = (kTaps - 1) / 2 + 4;  // the whole vectors that even taps take
  // The packs below leave pixel x + k + 4j at element 4k + j (k, j < 4); this puts it back.
  const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  __m512i w[kTaps];
  UIANIM_UNROLL for (int m = 0; m < kTaps; ++m) w[m] = _mm512_set1_epi32(pairs[m]);
  size_t x = 0;
  for (; x + 16 <= count; x += 16) {
    __m512i sum[4] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(),
                      _mm512_setzero_si512()};
    __m512i whole = _mm512_load_si512(entries + x);
    UIANIM_UNROLL for (int n = 0; n < kVectors; ++n) {
      const bool shifted = 2 * (n - 3) + 1 < kTaps;  // some block takes vector n two entries on
      const __m512i next = shifted || n + 1 < kVectors
                               ? _mm512_load_si512(entries + x + 4 * (n + 1))
                               : _mm512_setzero_si512();
      const __m512i half = _mm512_alignr_epi64(next, whole, 4);
      UIANIM_UNROLL for (int b = 0; b < 4; ++b) {
        const int m = 2 * (n - b);
        if (m >= 0 && m < kTaps) sum[b] = _mm512_add_epi32(sum[b], _mm512_madd_epi16(whole, w[m]));
        if (m + 1 >= 0 && m + 1 < kTaps) {
          sum[b] = _mm512_add_epi32(sum[b], _mm512_madd_epi16(half, w[m + 1]));
        }
      }
      whole = next;
    }
    const __m512i low =
        _mm512_packs_epi32(_mm512_srli_epi32(sum[0], 16), _mm512_srli_epi32(sum[1], 16));
    const __m512i high =
        _mm512_packs_epi32(_mm512_srli_epi32(sum[2], 16), _mm512_srli_epi32(sum[3], 16));
    _mm512_storeu_si512(out + x, _mm512_permutexvar_epi32(order, _mm512_packus_epi16(low, high)));
  }
  if (x < count) RowSumsAvx2<kTaps>(entries + x, pairs, count - x, out + x);
}
#endif

template <int kTaps>
void RowSumsOf(const PairEntry* entries, const int32_t* pairs, size_t count, uint32_t* out) {
#if defined(UIANIM_FILTER_AVX512)
  if (CpuHasAvx512()) return RowSumsAvx512<kTaps>(entries, pairs, count, out);
#endif
#if defined(UIANIM_FILTER_AVX2)
  if (CpuHasAvx2()) return RowSumsAvx2<kTaps>(entries, pairs, count, out);
#endif
  RowSumsSse2<kTaps>(entries, pairs, count, out);
}

// RowSumsOf for the radii up to 9 (the blur effect's); false for others.
bool RowSums(const PairEntry* entries, const std::vector<int32_t>& pairs, size_t count,
             uint32_t* out) {
  using Sums = void (*)(const PairEntry*, const int32_t*, size_t, uint32_t*);
  static constexpr Sums kSums[] = {RowSumsOf<1>, RowSumsOf<2>, RowSumsOf<3>, RowSumsOf<4>,
                                   RowSumsOf<5>, RowSumsOf<6>, RowSumsOf<7>, RowSumsOf<8>,
                                   RowSumsOf<9>, RowSumsOf<10>};
  if (pairs.empty() || pairs.size() > sizeof kSums / sizeof kSums[0]) return false;
  kSums[pairs.size() - 1](entries, pairs.data(), count, out);
  return true;
}

// colour x alpha / 255 for the colour bytes of four pixels; 255 stands in for the alpha byte's
// own factor so that alpha is kept. p / 255 = (p + 1 + (p >> 8)) >> 8 for p <= 65025.
__m128i Premultiply4(__m128i pixels) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i one = _mm_set1_epi16(1);
  auto half = [&](__m128i v) {
    __m128i factor = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
    factor = _mm_or_si128(_mm_andnot_si128(alphaLane, factor),
                          _mm_and_si128(alphaLane, _mm_set1_epi16(255)));
    const __m128i p = _mm_mullo_epi16(v, factor);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8);
  };
  return _mm_packus_epi16(half(_mm_unpacklo_epi8(pixels, zero)),
                          half(_mm_unpackhi_epi8(pixels, zero)));
}

// Unpremultiply8 on four pixels.
__m128i Unpremultiply4(__m128i pixels) {
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  const __m128i alpha = _mm_srli_epi32(pixels, 24);
  // max(alpha, 1): alpha < 256, so the 16-bit maximum of the low halves is the 32-bit one.
  const __m128 divisor = _mm_cvtepi32_ps(_mm_max_epi16(alpha, _mm_set1_epi32(1)));
  const __m128 factor = _mm_div_ps(_mm_set1_ps(255.0f), divisor);
  const __m128 bias = _mm_set1_ps(kQuotientBias);
  __m128i result = _mm_slli_epi32(alpha, 24);
  for (int shift = 0; shift < 24; shift += 8) {
    const __m128i colour = _mm_and_si128(_mm_srli_epi32(pixels, shift), byteMask);
    const __m128 quotient = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(colour), factor), bias);
    result = _mm_or_si128(result, _mm_slli_epi32(_mm_cvttps_epi32(quotient), shift));
  }
  return result;
}

#if defined(UIANIM_FILTER_AVX2)
// Premultiply4 on eight pixels, in two halves of four pixels widened to int16.
UIANIM_TARGET_AVX2 inline __m256i PremultiplyWide(__m256i v) {
  const __m256i alphaLane = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  __m256i factor = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
  factor = _mm256_or_si256(_mm256_andnot_si256(alphaLane, factor),
                           _mm256_and_si256(alphaLane, _mm256_set1_epi16(255)));
  const __m256i p = _mm256_mullo_epi16(v, factor);
  const __m256i rounded = _mm256_add_epi16(p, _mm256_set1_epi16(1));
  return _mm256_srli_epi16(_mm256_add_epi16(rounded, _mm256_srli_epi16(p, 8)), 8);
}

UIANIM_TARGET_AVX2 inline __m256i Premultiply8(__m256i pixels) {
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_packus_epi16(PremultiplyWide(_mm256_unpacklo_epi8(pixels, zero)),
                             PremultiplyWide(_mm256_unpackhi_epi8(pixels, zero)));
}

// Premultiplies from x on in blocks of eight; returns where it stopped.
UIANIM_TARGET_AVX2 int32_t PremultiplyAvx2(const uint32_t* source, int32_t x, int32_t count,
                                           uint32_t* out) {
  for (; x + 8 <= count; x += 8) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), Premultiply8(eight));
  }
  return x;
}
#endif

#if defined(UIANIM_FILTER_AVX512)
// Premultiply4 on sixteen pixels, in two halves of eight pixels widened to int16.
UIANIM_TARGET_AVX512 inline __m512i PremultiplyWide512(__m512i v) {
  constexpr __mmask32 kAlphaLanes = 0x88888888u;
  __m512i factor = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(v, 0xFF), 0xFF);
  factor = _mm512_mask_blend_epi16(kAlphaLanes, factor, _mm512_set1_epi16(255));
  const __m512i p = _mm512_mullo_epi16(v, factor);
  const __m512i rounded = _mm512_add_epi16(p, _mm512_set1_epi16(1));
  return _mm512_srli_epi16(_mm512_add_epi16(rounded, _mm512_srli_epi16(p, 8)), 8);
}

UIANIM_TARGET_AVX512 int32_t PremultiplyAvx512(const uint32_t* source, int32_t count,
                                               uint32_t* out) {
  const __m512i zero = _mm512_setzero_si512();
  int32_t x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m512i sixteen = _mm512_loadu_si512(source + x);
    _mm512_storeu_si512(
        out + x, _mm512_packus_epi16(PremultiplyWide512(_mm512_unpacklo_epi8(sixteen, zero)),
                                     PremultiplyWide512(_mm512_unpackhi_epi8(sixteen, zero))));
  }
  return x;
}
#endif

// out[x] = the premultiplied source[x] for x < count; out holds a whole number of blocks and
// its part beyond count becomes 0.
void PremultiplyLine(const uint32_t* source, int32_t count, uint32_t* out) {
  int32_t x = 0;
#if defined(UIANIM_FILTER_AVX512)
  if (CpuHasAvx512()) x = PremultiplyAvx512(source, count, out);
#endif
#if defined(UIANIM_FILTER_AVX2)
  if (CpuHasAvx2()) x = PremultiplyAvx2(source, x, count, out);
#endif
  for (; x + 4 <= count; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Premultiply4(four));
  }
  for (; x < count; ++x) out[x] = PremultiplyPixel(source[x]);
  std::fill(out + count, out + RoundUpToBlock(static_cast<size_t>(count)), 0u);
}

class FastBlur {
 public:
  FastBlur(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
           const std::vector<int32_t>& kernel)
      : pixels(pixels),
        width(width),
        height(height),
        radius(radius),
        weights(WeightPairs(kernel, radius)) {}

  void Run() {
    for (int32_t left = 0; left < width; left += kStripColumns) {
      VerticalStrip(left, std::min(kStripColumns, width - left));
    }
    HorizontalRows();
  }

 private:
  uint32_t* Row(int32_t row) const { return pixels + static_cast<ptrdiff_t>(row) * width; }

  // Output rows of columns [left, left + columns): premultiplied, written back in place.
  void VerticalStrip(int32_t left, int32_t columns) {
    const size_t stride = RoundUpToBlock(static_cast<size_t>(columns));
    const size_t ringRows = 2 * static_cast<size_t>(radius) + 1;
    ring.Assign(ringRows * stride);
    // The premultiplied rows j and j + 1 of the pair row being built; zero outside.
    previous.assign(stride, 0);
    next.assign(stride, 0);
    out.resize(stride);
    int32_t built = -1;  // pair row j pairs rows j and j + 1, for j = -1 .. height - 1
    for (int32_t y = 0; y < height; ++y) {
      for (; built <= std::min(y + radius, height - 1); ++built) {
        BuildPairRow(built, left, columns, stride);
      }
      taps.clear();
      // The slot of pair row y - radius ((y - radius + 1) modulo 2 radius + 1), then two
      // slots on per tap.
      size_t slot = static_cast<size_t>(y + radius + 2) % ringRows;
      for (int32_t m = 0; m <= radius; ++m) {
        const int32_t j = y - radius + 2 * m;
        if (j >= -1 && j <= height - 1) {  // else both rows outside: all zeros
          taps.push_back({ring.data() + slot * stride, weights[static_cast<size_t>(m)]});
        }
        slot = slot + 2 >= ringRows ? slot + 2 - ringRows : slot + 2;
      }
      // Whole blocks straight into the row; the last part block through out, so that nothing
      // beyond the strip is written.
      const size_t whole = static_cast<size_t>(columns) & ~(kBlock - 1);
      uint32_t* line = Row(y) + left;
      Convolve(taps.data(), taps.size(), 0, whole, line);
      if (whole < static_cast<size_t>(columns)) {
        Convolve(taps.data(), taps.size(), whole, kBlock, out.data());
        std::memcpy(line + whole, out.data(), (static_cast<size_t>(columns) - whole) * 4);
      }
    }
  }

  PairEntry* RingRow(int32_t j, size_t stride) {
    const size_t slot = static_cast<size_t>(j + 1) % (2 * static_cast<size_t>(radius) + 1);
    return ring.data() + slot * stride;
  }

  void BuildPairRow(int32_t j, int32_t left, int32_t columns, size_t stride) {
    std::swap(previous, next);
    if (j + 1 < height) {
      PremultiplyLine(Row(j + 1) + left, columns, next.data());
    } else {
      std::fill(next.begin(), next.end(), 0);
    }
    BuildEntries(previous.data(), next.data(), stride, RingRow(j, stride));
  }

  // Rows in place: the pair entries of the padded row, the sums, then un-premultiplied.
  void HorizontalRows() {
    const size_t stride = RoundUpToBlock(static_cast<size_t>(width));
    const size_t r = static_cast<size_t>(radius);
    // padded[r + x] = row[x]; zeros on both sides, enough for every pair entry built. The sums
    // read a few entries beyond those built: they stay zero.
    const size_t entryCount = RoundUpToBlock(stride + 2 * r + 4);
    std::vector<uint32_t> padded(entryCount + kBlock, 0);
    PairEntries entries;
    entries.Assign(entryCount + kBlock);
    out.resize(stride);
    // Without the shared sums (radii beyond 9), tap m reads the entries from 2m on.
    taps.resize(r + 1);
    for (size_t m = 0; m <= r; ++m) taps[m] = {entries.data() + 2 * m, weights[m]};
    for (int32_t y = 0; y < height; ++y) {
      uint32_t* line = Row(y);
      std::memcpy(padded.data() + r, line, static_cast<size_t>(width) * 4);
      BuildEntries(padded.data(), padded.data() + 1, entryCount, entries.data());
      if (!RowSums(entries.data(), weights, stride, out.data())) {
        Convolve(taps.data(), taps.size(), 0, stride, out.data());
      }
      Unpremultiply(out.data(), line, width);
    }
  }

  // The un-premultiplied pixels of sums[0 .. width - 1] into line.
  static void Unpremultiply(const uint32_t* sums, uint32_t* line, int32_t width) {
    int32_t x = 0;
#if defined(UIANIM_FILTER_AVX512)
    if (CpuHasAvx512()) x = static_cast<int32_t>(UnpremultiplyAvx512(sums, width, line));
#endif
#if defined(UIANIM_FILTER_AVX2)
    if (CpuHasAvx2()) {
      x += static_cast<int32_t>(
          UnpremultiplyAvx2(sums + x, static_cast<size_t>(width - x), line + x));
    }
#endif
    for (; x + 4 <= width; x += 4) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), Unpremultiply4(four));
    }
    for (; x < width; ++x) line[x] = UnpremultiplyPixel(sums[x]);
  }

  uint32_t* pixels;
  int32_t width, height, radius;
  std::vector<int32_t> weights;
  PairEntries ring;
  std::vector<uint32_t> previous, next, out;
  std::vector<Tap> taps;
};

// Kernel {65536}: each pass gives its input back, so the blur is the premultiply round trip.
void RoundTripPremultiplied(uint32_t* pixels, int32_t width, int32_t height) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i* four = reinterpret_cast<__m128i*>(pixels + i);
    _mm_storeu_si128(four, Unpremultiply4(Premultiply4(_mm_loadu_si128(four))));
  }
  for (; i < count; ++i) pixels[i] = UnpremultiplyPixel(PremultiplyPixel(pixels[i]));
}

}  // namespace

void GaussianBlurFast(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                      const std::vector<int32_t>& kernel) {
  if (width <= 0 || height <= 0 || radius < 0) return;
  if (kernel.size() != 2 * static_cast<size_t>(radius) + 1) return;
  if (radius == 0 && kernel[0] == 65536) return RoundTripPremultiplied(pixels, width, height);
  if (!FitsFastArithmetic(kernel)) return GaussianBlurPlain(pixels, width, height, radius, kernel);
  FastBlur(pixels, width, height, radius, kernel).Run();
}

#else  // no SSE2: the plain blur is the only one

void GaussianBlurFast(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                      const std::vector<int32_t>& kernel) {
  GaussianBlurPlain(pixels, width, height, radius, kernel);
}

#endif
