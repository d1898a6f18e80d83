// The fast zoom blur. Sample k of target pixel (x, y) is the source pixel at column C_k(x)
// and row R_k(y): the columns depend only on x and the rows only on y, so both are tabulated
// once per call, and a pixel takes min(count of x, count of y) samples. The sums are exact
// integers, so the order in which they are added does not matter; each target pixel's sums
// stay in registers while its samples are added, sample after sample.
//
// With AVX2 a block of eight pixels of a row takes its sample k from one source row: the
// eight columns lie within 16 pixels of the block's first one, so two loads and two permutes
// fetch them. With SSE2 four pixels go at once with their samples loaded one by one.
#include <algorithm>
#include <vector>

#include "effects/filter/SimdSupport.h"
#include "effects/filter/ZoomBlur.h"
#include "effects/filter/ZoomBlurSampling.h"
#include "raster/Raster.h"

namespace {

// Beyond this many samples the sums may leave the ranges in which the float quotients are
// exact (sum of alphas below 2^16, weighted colour below 2^24: 257 x 255 x 255 < 2^24), and
// the plain path runs.
constexpr int32_t kMaxFastSamples = 257;
// Columns are tabulated in blocks of eight, the pixels of one AVX2 vector, or (for the AVX-512
// code) of sixteen.
constexpr size_t kBlock = 8;
constexpr size_t kWideBlock = 16;
// The tables hold samples x width entries; beyond this many the plain path runs instead.
constexpr size_t kMaxTableEntries = size_t{1} << 22;

// Where the samples of every column lie, for blocks of `lanes` columns.
struct ZoomColumns {
  ZoomColumns(const std::vector<float>& scales, int32_t width, size_t lanes = kBlock);

  size_t lanes;    // columns per block: 8 or 16
  size_t samples;  // n
  size_t blocks;   // blocks of columns, the last one padded
  size_t stride;   // blocks x lanes
  // inside[x]: the samples of column x before the first outside; 0 for padding.
  std::vector<int32_t> inside;
  // float(1 / inside[x]); 1 for padding.
  std::vector<float> reciprocal;
  // column[k x stride + x]: the column of sample k where k < inside[x], else 0.
  std::vector<int32_t> column;
  // Per block, the fewest and the most samples of its columns (padding left out).
  std::vector<int32_t> fewest, most;
  // Per block and sample (index block x n + k): `base`, the column of the block's first lane
  // that takes sample k, and each lane's distance from it (0 for lanes that do not take it),
  // with bit 31 set when the distance is `lanes` or more; `narrow` when all distances are
  // below 2 x lanes.
  std::vector<int32_t> base;
  std::vector<int32_t> offset;  // [(block x n + k) x lanes + lane]
  std::vector<uint8_t> narrow;
  // Per block, the largest base, and whether all its samples are narrow.
  std::vector<int32_t> maxBase;
  std::vector<uint8_t> allNarrow;
};

ZoomColumns::ZoomColumns(const std::vector<float>& scales, int32_t width, size_t lanes)
    : lanes(lanes),
      samples(scales.size()),
      blocks((static_cast<size_t>(width) + lanes - 1) / lanes),
      stride(blocks * lanes),
      inside(stride, 0),
      reciprocal(stride, 1.0f),
      column(samples * stride, 0),
      fewest(blocks, 0),
      most(blocks, 0),
      base(blocks * samples, 0),
      offset(blocks * samples * lanes, 0),
      narrow(blocks * samples, 1),
      maxBase(blocks, 0),
      allNarrow(blocks, 1) {
  const int32_t centre = width / 2;
  for (int32_t x = 0; x < width; ++x) {
    int32_t count = 0;
    for (size_t k = 0; k < samples; ++k) {
      const int64_t sample = ZoomSampleCoordinate(scales[k], centre, x, width);
      if (sample < 0) break;
      column[k * stride + static_cast<size_t>(x)] = static_cast<int32_t>(sample);
      ++count;
    }
    inside[static_cast<size_t>(x)] = count;
    reciprocal[static_cast<size_t>(x)] = 1.0f / static_cast<float>(count);
  }
  for (size_t block = 0; block < blocks; ++block) {
    const size_t first = block * lanes;
    const size_t last = std::min(first + lanes, static_cast<size_t>(width));
    const auto [low, high] = std::minmax_element(&inside[first], &inside[last]);
    fewest[block] = *low;
    most[block] = *high;
    for (size_t k = 0; k < samples; ++k) {
      const size_t entry = block * samples + k;
      bool found = false;
      for (size_t x = first; x < last; ++x) {
        if (static_cast<size_t>(inside[x]) <= k) continue;
        const int32_t sampleColumn = column[k * stride + x];
        if (!found) base[entry] = sampleColumn;
        found = true;
        const int32_t distance = sampleColumn - base[entry];
        const int32_t width = static_cast<int32_t>(lanes);
        offset[entry * lanes + (x - first)] =
            distance | (distance >= width ? static_cast<int32_t>(0x80000000u) : 0);
        if (distance >= 2 * width) narrow[entry] = allNarrow[block] = 0;
      }
      maxBase[block] = std::max(maxBase[block], base[entry]);
    }
  }
}

// Where the samples of every row lie, as offsets row x width into the picture.
struct ZoomRows {
  ZoomRows(const std::vector<float>& scales, int32_t height, int32_t width)
      : samples(scales.size()),
        inside(static_cast<size_t>(height), 0),
        reciprocal(static_cast<size_t>(height), 1.0f),
        offset(static_cast<size_t>(height) * samples, 0),
        maxOffset(static_cast<size_t>(height), 0) {
    const int32_t centre = height / 2;
    for (int32_t y = 0; y < height; ++y) {
      int32_t count = 0;
      for (size_t k = 0; k < samples; ++k) {
        const int64_t sample = ZoomSampleCoordinate(scales[k], centre, y, height);
        if (sample < 0) break;
        const int32_t rowOffset = static_cast<int32_t>(sample) * width;
        offset[static_cast<size_t>(y) * samples + k] = rowOffset;
        maxOffset[static_cast<size_t>(y)] = std::max(maxOffset[static_cast<size_t>(y)], rowOffset);
        ++count;
      }
      inside[static_cast<size_t>(y)] = count;
      reciprocal[static_cast<size_t>(y)] = 1.0f / static_cast<float>(count);
    }
  }
  const int32_t* Offsets(int32_t y) const { return &offset[static_cast<size_t>(y) * samples]; }

  size_t samples;
  std::vector<int32_t> inside;     // [y]: the samples of row y before the first outside
  std::vector<float> reciprocal;   // [y]: float(1 / inside[y])
  std::vector<int32_t> offset;     // [y x n + k]: row of sample k times width, for k < inside[y]
  std::vector<int32_t> maxOffset;  // [y]: the largest of them
};

// What one row of the target needs.
struct ZoomRow {
  const int32_t* rowOffsets;  // of the samples of this row
  int32_t rowInside;          // samples of this row before the first outside
  float rowReciprocal;        // float(1 / rowInside)
  int32_t maxRowOffset;       // the largest of rowOffsets
  const uint32_t* source;
  size_t pixelCount;
  int32_t width;
  uint32_t* line;  // the target row
};

void ZoomRowScalar(const ZoomColumns& columns, const ZoomRow& row) {
  for (size_t x = 0; x < static_cast<size_t>(row.width); ++x) {
    const int32_t count = std::min(columns.inside[x], row.rowInside);
    ZoomSums sums;
    for (int32_t k = 0; k < count; ++k) {
      const size_t kk = static_cast<size_t>(k);
      sums.Add(row.source[row.rowOffsets[kk] + columns.column[kk * columns.stride + x]]);
    }
    row.line[x] = AverageZoomSamples(sums, row.line[x]);
  }
}

#if defined(UIANIM_FILTER_SSE2)
constexpr size_t kSseLanes = 4;

// The sums of four pixels, one lane each: colour bytes 0 to 2 times alpha, and alpha.
struct SseSums {
  __m128i colour[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
  __m128i alpha = _mm_setzero_si128();

  // Bytes and alpha are below 2^15, so each 16-bit multiply-add of a 32-bit lane whose upper
  // half is 0 is the plain product.
  void Add(__m128i pixels) {
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i a = _mm_srli_epi32(pixels, 24);
    for (int b = 0; b < 3; ++b) {
      const __m128i byte = _mm_and_si128(_mm_srli_epi32(pixels, 8 * b), byteMask);
      colour[b] = _mm_add_epi32(colour[b], _mm_madd_epi16(byte, a));
    }
    alpha = _mm_add_epi32(alpha, a);
  }
};

// sum / divisor in integer division. float(n) / float(d) for integers n < 2^24 and
// 0 < d < 2^16 with n / d < 256 is within 2^-17 of n / d, closer than 1 / d to the next
// integer, so truncating it gives n / d in integer division.
inline __m128i SseQuotient(__m128i sum, __m128 divisor) {
  return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sum), divisor));
}

// The averages of four pixels from their sums and counts; where the averaged alpha is 0 the
// target keeps its colour bytes under alpha 0.
inline __m128i SseAverages(const SseSums& sums, __m128i counts, __m128i previous) {
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128i alpha = SseQuotient(sums.alpha, _mm_max_ps(_mm_cvtepi32_ps(counts), one));
  const __m128 divisor = _mm_max_ps(_mm_cvtepi32_ps(sums.alpha), one);
  __m128i result = _mm_slli_epi32(alpha, 24);
  for (int b = 0; b < 3; ++b) {
    result = _mm_or_si128(result, _mm_slli_epi32(SseQuotient(sums.colour[b], divisor), 8 * b));
  }
  const __m128i transparent = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
  const __m128i kept = _mm_and_si128(previous, _mm_set1_epi32(0x00FFFFFF));
  return _mm_or_si128(_mm_and_si128(transparent, kept), _mm_andnot_si128(transparent, result));
}

// Four pixels from column x on (the last ones may be padding, whose counts are 0).
inline void ZoomFourSse2(const ZoomColumns& columns, const ZoomRow& row, size_t x,
                         uint32_t* pixels) {
  alignas(16) int32_t counts[kSseLanes];
  int32_t all = row.rowInside, any = 0;
  for (size_t lane = 0; lane < kSseLanes; ++lane) {
    counts[lane] = std::min(columns.inside[x + lane], row.rowInside);
    if (x + lane < static_cast<size_t>(row.width)) all = std::min(all, counts[lane]);
    any = std::max(any, counts[lane]);
  }
  const __m128i countLanes = _mm_load_si128(reinterpret_cast<const __m128i*>(counts));
  SseSums sums;
  for (int32_t k = 0; k < any; ++k) {
    const size_t kk = static_cast<size_t>(k);
    const uint32_t* sourceRow = row.source + row.rowOffsets[kk];
    const int32_t* sampleColumns = &columns.column[kk * columns.stride + x];
    __m128i sample = _mm_setr_epi32(static_cast<int32_t>(sourceRow[sampleColumns[0]]),
                                    static_cast<int32_t>(sourceRow[sampleColumns[1]]),
                                    static_cast<int32_t>(sourceRow[sampleColumns[2]]),
                                    static_cast<int32_t>(sourceRow[sampleColumns[3]]));
    // Lanes past their count read column 0 of the row and add nothing.
    if (k >= all) sample = _mm_and_si128(sample, _mm_cmpgt_epi32(countLanes, _mm_set1_epi32(k)));
    sums.Add(sample);
  }
  const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), SseAverages(sums, countLanes, previous));
}

void ZoomRowSse2(const ZoomColumns& columns, const ZoomRow& row) {
  const size_t width = static_cast<size_t>(row.width);
  size_t x = 0;
  for (; x + kSseLanes <= width; x += kSseLanes) ZoomFourSse2(columns, row, x, row.line + x);
  if (x == width) return;
  // The last columns through a copy: the target ends with them.
  uint32_t pixels[kSseLanes] = {0, 0, 0, 0};
  std::copy(row.line + x, row.line + width, pixels);
  ZoomFourSse2(columns, row, x, pixels);
  std::copy(pixels, pixels + (width - x), row.line + x);
}
#endif

#if defined(UIANIM_FILTER_AVX2)
// The sums of eight pixels, one lane each: colour bytes 0 to 2 times alpha, and alpha.
struct Avx2Sums {
  __m256i colour0, colour1, colour2, alpha;
};

// Adds eight samples. The shuffles put bytes 0 and 1 of each pixel into the two 16-bit halves
// of its lane, and byte 2 into the lower half; a multiply-add against alpha in the lower or
// the upper half then gives one byte times alpha (all values below 2^15, so exact).
UIANIM_TARGET_AVX2 inline void AddAvx2(Avx2Sums& sums, __m256i pixels) {
  const __m256i lowPair =
      _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1, -1, 4,
                       -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1);
  const __m256i third =
      _mm256_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1, 2, -1, -1, -1,
                       6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1);
  const __m256i alpha = _mm256_srli_epi32(pixels, 24);
  const __m256i pair = _mm256_shuffle_epi8(pixels, lowPair);
  sums.colour0 = _mm256_add_epi32(sums.colour0, _mm256_madd_epi16(pair, alpha));
  sums.colour1 =
      _mm256_add_epi32(sums.colour1, _mm256_madd_epi16(pair, _mm256_slli_epi32(alpha, 16)));
  sums.colour2 =
      _mm256_add_epi32(sums.colour2, _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, third), alpha));
  sums.alpha = _mm256_add_epi32(sums.alpha, alpha);
}

// The eight pixels at distances `offsets` from window[0], all below 16: the permutes use the
// low three bits of each distance, the blend its bit 31.
UIANIM_TARGET_AVX2 inline __m256i WindowPixels(const uint32_t* window, __m256i offsets) {
  const __m256i low = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), offsets);
  const __m256i high = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + kBlock)), offsets);
  return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high),
                                              _mm256_castsi256_ps(offsets)));
}

// The samples of one block of one row: for sample k, the pixels of the lanes that take it,
// and some pixel of the sample's row in the others (which the caller masks out).
struct BlockSamples {
  const uint32_t* source;
  const int32_t* rowOffsets;  // [k]
  const int32_t* bases;       // [k]
  const int32_t* offsets;     // [k x 8 + lane]
  const uint8_t* narrow;      // [k]
  size_t pixelCount;

  // When the sixteen pixels from every base lie in the picture and every sample is narrow.
  UIANIM_TARGET_AVX2 __m256i Windowed(size_t k) const {
    return WindowPixels(source + rowOffsets[k] + bases[k],
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + k * kBlock)));
  }

  UIANIM_TARGET_AVX2 __m256i Any(size_t k) const {
    const size_t start = static_cast<size_t>(rowOffsets[k]) + static_cast<size_t>(bases[k]);
    const __m256i distances =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + k * kBlock));
    if (narrow[k] && start + 2 * kBlock <= pixelCount)
      return WindowPixels(source + start, distances);
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(source + start),
                                  _mm256_and_si256(distances, _mm256_set1_epi32(0x7FFFFFFF)), 4);
  }
};

// sum / divisor in integer division, as SseQuotient.
UIANIM_TARGET_AVX2 inline __m256i Avx2Quotient(__m256i sum, __m256 divisor) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(sum), divisor));
}

// sum / divisor in integer division from reciprocal = float(1 / divisor), for integers
// sum < 2^24 and divisor with sum / divisor <= 255: float(sum) x reciprocal is within
// 255 x 2^-23 < 3.1e-5 of the quotient, adding the bias 2^-14 rounds by at most 2^-17 more,
// so the result lies above the quotient and, when divisor < 10100, more than 1 / divisor - 1e-4
// > 0 below the next integer: truncation gives the integer quotient.
constexpr float kQuotientBias = 0x1p-14f;
constexpr int32_t kReciprocalDivisors = 10100;

UIANIM_TARGET_AVX2 inline __m256i Avx2ReciprocalQuotient(__m256i sum, __m256 reciprocal) {
  return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), reciprocal),
                                           _mm256_set1_ps(kQuotientBias)));
}

// The averages of eight pixels. The alpha divisor is the count of samples, at most 257, whose
// reciprocal, max(1 / column count, 1 / row count), is tabulated; the colour divisor is the
// sum of alphas, at most 255 x samples, divided through its reciprocal when that is below
// kReciprocalDivisors (`fewSamples`) and directly otherwise.
UIANIM_TARGET_AVX2 inline __m256i Avx2Averages(const Avx2Sums& sums, __m256 countReciprocal,
                                               bool fewSamples, __m256i previous) {
  const __m256i alpha = Avx2ReciprocalQuotient(sums.alpha, countReciprocal);
  const __m256 divisor = _mm256_cvtepi32_ps(_mm256_max_epi32(sums.alpha, _mm256_set1_epi32(1)));
  __m256i colour0, colour1, colour2;
  if (fewSamples) {
    const __m256 reciprocal = _mm256_div_ps(_mm256_set1_ps(1.0f), divisor);
    colour0 = Avx2ReciprocalQuotient(sums.colour0, reciprocal);
    colour1 = Avx2ReciprocalQuotient(sums.colour1, reciprocal);
    colour2 = Avx2ReciprocalQuotient(sums.colour2, reciprocal);
  } else {
    colour0 = Avx2Quotient(sums.colour0, divisor);
    colour1 = Avx2Quotient(sums.colour1, divisor);
    colour2 = Avx2Quotient(sums.colour2, divisor);
  }
  __m256i result = _mm256_or_si256(_mm256_slli_epi32(alpha, 24), colour0);
  result = _mm256_or_si256(result, _mm256_slli_epi32(colour1, 8));
  result = _mm256_or_si256(result, _mm256_slli_epi32(colour2, 16));
  // Averaged alpha 0: the target keeps its colour bytes under alpha 0.
  const __m256i kept = _mm256_and_si256(previous, _mm256_set1_epi32(0x00FFFFFF));
  return _mm256_blendv_epi8(result, kept, _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256()));
}

// The lanes whose count exceeds k.
UIANIM_TARGET_AVX2 inline __m256i Takes(__m256i counts, size_t k) {
  return _mm256_cmpgt_epi32(counts, _mm256_set1_epi32(static_cast<int32_t>(k)));
}

// The eight pixels of one block, stored to pixels (the target, or a copy for the last block).
UIANIM_TARGET_AVX2 inline void ZoomBlockAvx2(const ZoomColumns& columns, const ZoomRow& row,
                                             size_t block, uint32_t* pixels) {
  const size_t all = static_cast<size_t>(std::min(columns.fewest[block], row.rowInside));
  const size_t any = static_cast<size_t>(std::min(columns.most[block], row.rowInside));
  const __m256i counts = _mm256_min_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&columns.inside[block * kBlock])),
      _mm256_set1_epi32(row.rowInside));
  Avx2Sums sums = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                   _mm256_setzero_si256()};
  const size_t entry = block * columns.samples;
  const BlockSamples samples = {row.source,
                                row.rowOffsets,
                                &columns.base[entry],
                                &columns.offset[entry * kBlock],
                                &columns.narrow[entry],
                                row.pixelCount};
  size_t k = 0;
  if ((block + 1) * kBlock <= static_cast<size_t>(row.width)) {
    // Sample 0 of a whole block is the block itself.
    AddAvx2(sums, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
                      row.source + row.rowOffsets[0] + block * kBlock)));
    k = 1;
  }
  // The sixteen pixels from every base lie in the picture when they do from the largest base
  // in the last row sampled.
  const size_t furthest =
      static_cast<size_t>(row.maxRowOffset) + static_cast<size_t>(columns.maxBase[block]);
  if (columns.allNarrow[block] && furthest + 2 * kBlock <= row.pixelCount) {
    for (; k < all; ++k) AddAvx2(sums, samples.Windowed(k));
    for (; k < any; ++k) AddAvx2(sums, _mm256_and_si256(samples.Windowed(k), Takes(counts, k)));
  } else {
    for (; k < all; ++k) AddAvx2(sums, samples.Any(k));
    for (; k < any; ++k) AddAvx2(sums, _mm256_and_si256(samples.Any(k), Takes(counts, k)));
  }
  const __m256 countReciprocal = _mm256_max_ps(_mm256_loadu_ps(&columns.reciprocal[block * kBlock]),
                                               _mm256_set1_ps(row.rowReciprocal));
  const bool fewSamples = 255 * columns.samples < kReciprocalDivisors;
  __m256i* target = reinterpret_cast<__m256i*>(pixels);
  _mm256_storeu_si256(target,
                      Avx2Averages(sums, countReciprocal, fewSamples, _mm256_loadu_si256(target)));
}

UIANIM_TARGET_AVX2 void ZoomRowAvx2(const ZoomColumns& columns, const ZoomRow& row) {
  const size_t width = static_cast<size_t>(row.width);
  const size_t wholeBlocks = width / kBlock;
  for (size_t block = 0; block < wholeBlocks; ++block) {
    ZoomBlockAvx2(columns, row, block, row.line + block * kBlock);
  }
  const size_t x = wholeBlocks * kBlock;
  if (x == width) return;
  // The last columns through a copy: the target ends with them.
  uint32_t pixels[kBlock] = {};
  std::copy(row.line + x, row.line + width, pixels);
  ZoomBlockAvx2(columns, row, wholeBlocks, pixels);
  std::copy(pixels, pixels + (width - x), row.line + x);
}
#endif

#if defined(UIANIM_FILTER_AVX512)
// Avx2Sums for sixteen pixels.
struct Avx512Sums {
  __m512i colour0, colour1, colour2, alpha;
};

// AddAvx2 on sixteen samples, with the same shuffles in every 128-bit lane.
UIANIM_TARGET_AVX512 inline void AddAvx512(Avx512Sums& sums, __m512i pixels) {
  const __m512i lowPair = _mm512_broadcast_i32x4(
      _mm_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1));
  const __m512i third = _mm512_broadcast_i32x4(
      _mm_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1));
  const __m512i alpha = _mm512_srli_epi32(pixels, 24);
  const __m512i pair = _mm512_shuffle_epi8(pixels, lowPair);
  sums.colour0 = _mm512_add_epi32(sums.colour0, _mm512_madd_epi16(pair, alpha));
  sums.colour1 =
      _mm512_add_epi32(sums.colour1, _mm512_madd_epi16(pair, _mm512_slli_epi32(alpha, 16)));
  sums.colour2 =
      _mm512_add_epi32(sums.colour2, _mm512_madd_epi16(_mm512_shuffle_epi8(pixels, third), alpha));
  sums.alpha = _mm512_add_epi32(sums.alpha, alpha);
}

// BlockSamples for sixteen lanes: the window is 32 pixels from the base, and one two-source
// permute (which reads the low five bits of each distance) picks the sixteen.
struct WideBlockSamples {
  const uint32_t* source;
  const int32_t* rowOffsets;  // [k]
  const int32_t* bases;       // [k]
  const int32_t* offsets;     // [k x 16 + lane]
  const uint8_t* narrow;      // [k]
  size_t pixelCount;

  UIANIM_TARGET_AVX512 __m512i Window(size_t start, __m512i distances) const {
    return _mm512_permutex2var_epi32(_mm512_loadu_si512(source + start), distances,
                                     _mm512_loadu_si512(source + start + kWideBlock));
  }
  UIANIM_TARGET_AVX512 __m512i Distances(size_t k) const {
    return _mm512_loadu_si512(offsets + k * kWideBlock);
  }
  UIANIM_TARGET_AVX512 size_t Start(size_t k) const {
    return static_cast<size_t>(rowOffsets[k]) + static_cast<size_t>(bases[k]);
  }
  // When the 32 pixels from every base lie in the picture and every sample is narrow.
  UIANIM_TARGET_AVX512 __m512i Windowed(size_t k) const { return Window(Start(k), Distances(k)); }
  UIANIM_TARGET_AVX512 __m512i Any(size_t k) const {
    const size_t start = Start(k);
    const __m512i distances = Distances(k);
    if (narrow[k] && start + 2 * kWideBlock <= pixelCount) return Window(start, distances);
    return _mm512_i32gather_epi32(_mm512_and_si512(distances, _mm512_set1_epi32(0x7FFFFFFF)),
                                  source + start, 4);
  }
};

// Avx2ReciprocalQuotient and Avx2Quotient on sixteen lanes.
UIANIM_TARGET_AVX512 inline __m512i Avx512ReciprocalQuotient(__m512i sum, __m512 reciprocal) {
  return _mm512_cvttps_epi32(_mm512_add_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(sum), reciprocal),
                                           _mm512_set1_ps(kQuotientBias)));
}

UIANIM_TARGET_AVX512 inline __m512i Avx512Quotient(__m512i sum, __m512 divisor) {
  return _mm512_cvttps_epi32(_mm512_div_ps(_mm512_cvtepi32_ps(sum), divisor));
}

// Avx2Averages on sixteen pixels.
UIANIM_TARGET_AVX512 inline __m512i Avx512Averages(const Avx512Sums& sums, __m512 countReciprocal,
                                                   bool fewSamples, __m512i previous) {
  const __m512i alpha = Avx512ReciprocalQuotient(sums.alpha, countReciprocal);
  const __m512 divisor = _mm512_cvtepi32_ps(_mm512_max_epi32(sums.alpha, _mm512_set1_epi32(1)));
  __m512i colour0, colour1, colour2;
  if (fewSamples) {
    const __m512 reciprocal = _mm512_div_ps(_mm512_set1_ps(1.0f), divisor);
    colour0 = Avx512ReciprocalQuotient(sums.colour0, reciprocal);
    colour1 = Avx512ReciprocalQuotient(sums.colour1, reciprocal);
    colour2 = Avx512ReciprocalQuotient(sums.colour2, reciprocal);
  } else {
    colour0 = Avx512Quotient(sums.colour0, divisor);
    colour1 = Avx512Quotient(sums.colour1, divisor);
    colour2 = Avx512Quotient(sums.colour2, divisor);
  }
  __m512i result = _mm512_or_si512(_mm512_slli_epi32(alpha, 24), colour0);
  result = _mm512_or_si512(result, _mm512_slli_epi32(colour1, 8));
  result = _mm512_or_si512(result, _mm512_slli_epi32(colour2, 16));
  // Averaged alpha 0: the target keeps its colour bytes under alpha 0.
  const __m512i kept = _mm512_and_si512(previous, _mm512_set1_epi32(0x00FFFFFF));
  return _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(alpha, _mm512_setzero_si512()), result,
                                 kept);
}

// The lanes whose count exceeds k.
UIANIM_TARGET_AVX512 inline __mmask16 WideTakes(__m512i counts, size_t k) {
  return _mm512_cmpgt_epi32_mask(counts, _mm512_set1_epi32(static_cast<int32_t>(k)));
}

// ZoomBlockAvx2 for sixteen pixels, with columns tabulated in blocks of sixteen.
UIANIM_TARGET_AVX512 inline void ZoomBlockAvx512(const ZoomColumns& columns, const ZoomRow& row,
                                                 size_t block, uint32_t* pixels) {
  const size_t all = static_cast<size_t>(std::min(columns.fewest[block], row.rowInside));
  const size_t any = static_cast<size_t>(std::min(columns.most[block], row.rowInside));
  const __m512i counts = _mm512_min_epi32(_mm512_loadu_si512(&columns.inside[block * kWideBlock]),
                                          _mm512_set1_epi32(row.rowInside));
  Avx512Sums sums = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(),
                     _mm512_setzero_si512()};
  const size_t entry = block * columns.samples;
  const WideBlockSamples samples = {row.source,
                                    row.rowOffsets,
                                    &columns.base[entry],
                                    &columns.offset[entry * kWideBlock],
                                    &columns.narrow[entry],
                                    row.pixelCount};
  size_t k = 0;
  if ((block + 1) * kWideBlock <= static_cast<size_t>(row.width)) {
    // Sample 0 of a whole block is the block itself.
    AddAvx512(sums, _mm512_loadu_si512(row.source + row.rowOffsets[0] + block * kWideBlock));
    k = 1;
  }
  // The 32 pixels from every base lie in the picture when they do from the largest base in the
  // last row sampled.
  const size_t furthest =
      static_cast<size_t>(row.maxRowOffset) + static_cast<size_t>(columns.maxBase[block]);
  if (columns.allNarrow[block] && furthest + 2 * kWideBlock <= row.pixelCount) {
    for (; k < all; ++k) AddAvx512(sums, samples.Windowed(k));
    for (; k < any; ++k) {
      AddAvx512(sums, _mm512_maskz_mov_epi32(WideTakes(counts, k), samples.Windowed(k)));
    }
  } else {
    for (; k < all; ++k) AddAvx512(sums, samples.Any(k));
    for (; k < any; ++k) {
      AddAvx512(sums, _mm512_maskz_mov_epi32(WideTakes(counts, k), samples.Any(k)));
    }
  }
  const __m512 countReciprocal = _mm512_max_ps(
      _mm512_loadu_ps(&columns.reciprocal[block * kWideBlock]), _mm512_set1_ps(row.rowReciprocal));
  const bool fewSamples = 255 * columns.samples < kReciprocalDivisors;
  _mm512_storeu_si512(
      pixels, Avx512Averages(sums, countReciprocal, fewSamples, _mm512_loadu_si512(pixels)));
}

UIANIM_TARGET_AVX512 void ZoomRowAvx512(const ZoomColumns& columns, const ZoomRow& row) {
  const size_t width = static_cast<size_t>(row.width);
  const size_t wholeBlocks = width / kWideBlock;
  for (size_t block = 0; block < wholeBlocks; ++block) {
    ZoomBlockAvx512(columns, row, block, row.line + block * kWideBlock);
  }
  const size_t x = wholeBlocks * kWideBlock;
  if (x == width) return;
  // The last columns through a copy: the target ends with them.
  uint32_t pixels[kWideBlock] = {};
  std::copy(row.line + x, row.line + width, pixels);
  ZoomBlockAvx512(columns, row, wholeBlocks, pixels);
  std::copy(pixels, pixels + (width - x), row.line + x);
}
#endif

bool PathAvailable(ZoomBlurPath path) {
  switch (path) {
    case ZoomBlurPath::kScalar:
      return true;
    case ZoomBlurPath::kSse2:
#if defined(UIANIM_FILTER_SSE2)
      return true;
#else
      return false;
#endif
    case ZoomBlurPath::kAvx2:
      return CpuHasAvx2();
    case ZoomBlurPath::kAvx512:
      return CpuHasAvx512();
  }
  return false;
}

}  // namespace

ZoomBlurPath BestZoomBlurPath() {
  if (PathAvailable(ZoomBlurPath::kAvx512)) return ZoomBlurPath::kAvx512;
  if (PathAvailable(ZoomBlurPath::kAvx2)) return ZoomBlurPath::kAvx2;
  if (PathAvailable(ZoomBlurPath::kSse2)) return ZoomBlurPath::kSse2;
  return ZoomBlurPath::kScalar;
}

bool ZoomBlurFastOn(ZoomBlurPath path, uint32_t* target, const uint32_t* source, int32_t width,
                    int32_t height, int32_t samples) {
  if (!PathAvailable(path)) return false;
  const size_t count = PixelCount(width, height);
  if (samples <= 0 || samples > kMaxFastSamples || count > 0x7FFFFFFFu) {
    ZoomBlurPlain(target, source, width, height, samples);
    return true;
  }
  if (!count) return true;
  if (static_cast<size_t>(samples) * (static_cast<size_t>(width) + kWideBlock) > kMaxTableEntries) {
    ZoomBlurPlain(target, source, width, height, samples);
    return true;
  }
  const std::vector<float> scales = ZoomScales(samples);
  const ZoomColumns columns(scales, width, path == ZoomBlurPath::kAvx512 ? kWideBlock : kBlock);
  const ZoomRows rows(scales, height, width);
  for (int32_t y = 0; y < height; ++y) {
    const size_t rowIndex = static_cast<size_t>(y);
    ZoomRow row;
    row.rowOffsets = rows.Offsets(y);
    row.rowInside = rows.inside[rowIndex];
    row.rowReciprocal = rows.reciprocal[rowIndex];
    row.maxRowOffset = rows.maxOffset[rowIndex];
    row.source = source;
    row.pixelCount = count;
    row.width = width;
    row.line = target + rowIndex * width;
    switch (path) {
#if defined(UIANIM_FILTER_AVX2)
      case ZoomBlurPath::kAvx2:
        ZoomRowAvx2(columns, row);
        break;
#endif
#if defined(UIANIM_FILTER_AVX512)
      case ZoomBlurPath::kAvx512:
        ZoomRowAvx512(columns, row);
        break;
#endif
#if defined(UIANIM_FILTER_SSE2)
      case ZoomBlurPath::kSse2:
        ZoomRowSse2(columns, row);
        break;
#endif
      default:
        ZoomRowScalar(columns, row);
        break;
    }
  }
  return true;
}

int ZoomBlurFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                 int32_t samples) {
  ZoomBlurFastOn(BestZoomBlurPath(), target, source, width, height, samples);
  return 1;
}
