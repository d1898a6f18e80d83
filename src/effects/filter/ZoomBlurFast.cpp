// The fast zoom blur: the sample coordinates of every column and row are tabulated once per
// call, so that a pixel's samples are table look-ups; with AVX2, eight pixels of a row gather
// their samples at once. The sums are exact integers and the final quotients are exact (see
// below), so the pixels equal the plain ones.
#include <algorithm>
#include <vector>

#include "effects/filter/SimdSupport.h"
#include "effects/filter/ZoomBlur.h"
#include "effects/filter/ZoomBlurSampling.h"
#include "raster/Raster.h"

#if defined(UIANIM_FILTER_AVX2)
#include <immintrin.h>
#endif

namespace {

// Beyond this many samples the sums may leave the ranges in which the float quotients are
// exact (sum of alphas below 2^16, weighted colour below 2^24), and the plain path runs.
constexpr int32_t kMaxFastSamples = 257;
constexpr size_t kLanes = 8;

// For each column (or row) c and sample k: the sample's column, and how many samples stay
// inside before the first one leaves.
struct SampleTable {
  size_t stride = 0;                 // entries per sample, a whole number of 8-lane blocks
  std::vector<int32_t> coordinates;  // [k x stride + c]; 0 where outside or beyond size
  std::vector<int32_t> inside;       // [c]: samples before the first outside; 0 beyond size

  SampleTable(const std::vector<float>& scales, int32_t size) {
    stride = (static_cast<size_t>(size) + kLanes - 1) / kLanes * kLanes;
    coordinates.assign(scales.size() * stride, 0);
    inside.assign(stride, 0);
    const int32_t centre = size / 2;
    for (int32_t c = 0; c < size; ++c) {
      int32_t count = 0;
      for (size_t k = 0; k < scales.size(); ++k) {
        const int64_t sample = ZoomSampleCoordinate(scales[k], centre, c, size);
        if (sample < 0) break;
        coordinates[k * stride + static_cast<size_t>(c)] = static_cast<int32_t>(sample);
        ++count;
      }
      inside[static_cast<size_t>(c)] = count;
    }
  }
};

// Row offsets (row x width) in place of rows.
void ToRowOffsets(SampleTable& rows, int32_t width) {
  for (int32_t& row : rows.coordinates) row *= width;
}

void ZoomRowScalar(const SampleTable& columns, const SampleTable& rows, const uint32_t* source,
                   int32_t width, int32_t y, uint32_t* line) {
  const size_t rowIndex = static_cast<size_t>(y);
  const int32_t rowInside = rows.inside[rowIndex];
  for (int32_t x = 0; x < width; ++x) {
    const int32_t count = std::min(columns.inside[static_cast<size_t>(x)], rowInside);
    ZoomSums sums;
    for (int32_t k = 0; k < count; ++k) {
      const size_t kk = static_cast<size_t>(k);
      sums.Add(source[rows.coordinates[kk * rows.stride + rowIndex] +
                      columns.coordinates[kk * columns.stride + static_cast<size_t>(x)]]);
    }
    line[x] = AverageZoomSamples(sums, line[x]);
  }
}

#if defined(UIANIM_FILTER_AVX2)
// sum / divisor in integer division, for the ranges described below.
UIANIM_TARGET_AVX2 inline __m256i ExactQuotient(__m256i sum, __m256 divisor) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(sum), divisor));
}

// The sums of eight pixels: weighted colour bytes 0 to 2, then alpha, eight lanes each.
struct BlockSums {
  int32_t lanes[4][kLanes];
};

UIANIM_TARGET_AVX2 inline __m256i LoadLanes(const int32_t* lanes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
}

UIANIM_TARGET_AVX2 inline void AddToLanes(int32_t* lanes, __m256i value) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), _mm256_add_epi32(LoadLanes(lanes), value));
}

// Adds the samples k of one row's blocks [firstBlock, lastBlock) to the sums: lanes whose
// sample k is outside (count <= k) add nothing. The source row stays the same for all of them,
// so the loads stream along it.
UIANIM_TARGET_AVX2 void AddSampleAvx2(const int32_t* sampleColumns, const int32_t* counts,
                                      int32_t k, const uint32_t* sourceRow, size_t sourceEnd,
                                      size_t firstBlock, size_t lastBlock, BlockSums* sums) {
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i seven = _mm256_set1_epi32(7);
  const __m256i kk = _mm256_set1_epi32(k);
  for (size_t block = firstBlock; block < lastBlock; ++block) {
    const size_t x = block * kLanes;
    const __m256i column = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sampleColumns + x));
    const __m256i wanted =
        _mm256_cmpgt_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(counts + x)), kk);
    const int32_t first = sampleColumns[x];
    __m256i pixels;
    if (_mm256_movemask_epi8(wanted) == -1 && sampleColumns[x + kLanes - 1] - first < 16 &&
        static_cast<size_t>(first) + 16 <= sourceEnd) {
      // Every lane samples one of the 16 pixels from `first` on: two loads and two permutes.
      const __m256i offset = _mm256_sub_epi32(column, _mm256_set1_epi32(first));
      const uint32_t* window = sourceRow + first;
      const __m256i low = _mm256_permutevar8x32_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), offset);
      const __m256i high = _mm256_permutevar8x32_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 8)), offset);
      pixels = _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(offset, seven));
    } else {
      pixels = _mm256_mask_i32gather_epi32(
          _mm256_setzero_si256(), reinterpret_cast<const int*>(sourceRow), column, wanted, 4);
    }
    // Bytes and alpha are below 2^15, so the 16-bit multiply-add of each 32-bit lane is the
    // plain product.
    const __m256i alpha = _mm256_srli_epi32(pixels, 24);
    int32_t(&sum)[4][kLanes] = sums[block].lanes;
    AddToLanes(sum[0], _mm256_madd_epi16(_mm256_and_si256(pixels, byteMask), alpha));
    AddToLanes(sum[1],
               _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(pixels, 8), byteMask), alpha));
    AddToLanes(sum[2],
               _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(pixels, 16), byteMask), alpha));
    AddToLanes(sum[3], alpha);
  }
}

// The averages of a row from its sums. float(n) / float(d) for integers n < 2^24 and
// 0 < d < 2^16 with n / d < 256 is correctly rounded and stays below the next integer, so
// truncating it gives n / d in integer division.
UIANIM_TARGET_AVX2 void AverageRowAvx2(const BlockSums* sums, const int32_t* counts, int32_t width,
                                       uint32_t* line) {
  const __m256i one = _mm256_set1_epi32(1);
  for (size_t x = 0; x < static_cast<size_t>(width); x += kLanes) {
    const int32_t(&sum)[4][kLanes] = sums[x / kLanes].lanes;
    const __m256i count = LoadLanes(counts + x);
    const __m256i alphaSum = LoadLanes(sum[3]);
    const __m256i alpha = ExactQuotient(alphaSum, _mm256_cvtepi32_ps(_mm256_max_epi32(count, one)));
    const __m256 divisor = _mm256_cvtepi32_ps(_mm256_max_epi32(alphaSum, one));
    __m256i result =
        _mm256_or_si256(_mm256_slli_epi32(alpha, 24), ExactQuotient(LoadLanes(sum[0]), divisor));
    result =
        _mm256_or_si256(result, _mm256_slli_epi32(ExactQuotient(LoadLanes(sum[1]), divisor), 8));
    result =
        _mm256_or_si256(result, _mm256_slli_epi32(ExactQuotient(LoadLanes(sum[2]), divisor), 16));
    // Averaged alpha 0: the target keeps its colour bytes under alpha 0.
    const size_t lanes = std::min(kLanes, static_cast<size_t>(width) - x);
    uint32_t block[kLanes];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(block), result);
    for (size_t lane = 0; lane < lanes; ++lane) {
      line[x + lane] = block[lane] >> 24 ? block[lane] : line[x + lane] & 0x00FFFFFFu;
    }
  }
}

UIANIM_TARGET_AVX2 void ZoomRowAvx2(const SampleTable& columns, const SampleTable& rows,
                                    const std::vector<size_t>& firstBlocks,
                                    const std::vector<size_t>& lastBlocks, const uint32_t* source,
                                    int32_t width, size_t pixelCount, int32_t y,
                                    std::vector<int32_t>& counts, std::vector<BlockSums>& sums,
                                    uint32_t* line) {
  const size_t rowIndex = static_cast<size_t>(y);
  const int32_t rowInside = rows.inside[rowIndex];
  for (size_t x = 0; x < columns.stride; ++x) counts[x] = std::min(columns.inside[x], rowInside);
  std::fill(sums.begin(), sums.end(), BlockSums{});
  for (int32_t k = 0; k < rowInside; ++k) {
    const size_t kk = static_cast<size_t>(k);
    const size_t rowOffset = static_cast<size_t>(rows.coordinates[kk * rows.stride + rowIndex]);
    AddSampleAvx2(&columns.coordinates[kk * columns.stride], counts.data(), k, source + rowOffset,
                  pixelCount - rowOffset, firstBlocks[kk], lastBlocks[kk], sums.data());
  }
  AverageRowAvx2(sums.data(), counts.data(), width, line);
}
#endif

}  // namespace

int ZoomBlurFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                 int32_t samples) {
  const size_t count = PixelCount(width, height);
  if (samples <= 0 || samples > kMaxFastSamples || count > 0x7FFFFFFFu) {
    return ZoomBlurPlain(target, source, width, height, samples);
  }
  if (!count) return 1;
  const std::vector<float> scales = ZoomScales(samples);
  const SampleTable columns(scales, width);
  SampleTable rows(scales, height);
  ToRowOffsets(rows, width);
#if defined(UIANIM_FILTER_AVX2)
  if (CpuHasAvx2()) {
    // The blocks in which some column still samples k: the columns that do form an interval.
    std::vector<size_t> firstBlocks(scales.size(), 0), lastBlocks(scales.size(), 0);
    for (size_t k = 0; k < scales.size(); ++k) {
      size_t first = columns.stride, last = 0;
      for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        if (static_cast<size_t>(columns.inside[x]) <= k) continue;
        first = std::min(first, x);
        last = x + 1;
      }
      if (last > 0) {
        firstBlocks[k] = first / kLanes;
        lastBlocks[k] = (last + kLanes - 1) / kLanes;
      }
    }
    std::vector<int32_t> counts(columns.stride);
    std::vector<BlockSums> sums(columns.stride / kLanes);
    for (int32_t y = 0; y < height; ++y) {
      ZoomRowAvx2(columns, rows, firstBlocks, lastBlocks, source, width, count, y, counts, sums,
                  target + static_cast<size_t>(y) * width);
    }
    return 1;
  }
#endif
  for (int32_t y = 0; y < height; ++y) {
    ZoomRowScalar(columns, rows, source, width, y, target + static_cast<size_t>(y) * width);
  }
  return 1;
}
