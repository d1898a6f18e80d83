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

// Eight pixels of a row at once. Lanes whose sample k is outside (k >= their count) gather
// nothing and add 0. The quotients: float(n) / float(d) for integers n < 2^24 and
// 0 < d < 2^16 with n / d < 256 is correctly rounded and stays below the next integer, so
// truncating it gives n / d in integer division.
UIANIM_TARGET_AVX2 void ZoomRowAvx2(const SampleTable& columns, const SampleTable& rows,
                                    const uint32_t* source, int32_t width, size_t pixelCount,
                                    int32_t y, uint32_t* line) {
  const size_t rowIndex = static_cast<size_t>(y);
  const __m256i rowInside = _mm256_set1_epi32(rows.inside[rowIndex]);
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i seven = _mm256_set1_epi32(7);
  const int* base = reinterpret_cast<const int*>(source);
  for (size_t x = 0; x < static_cast<size_t>(width); x += kLanes) {
    const __m256i count = _mm256_min_epi32(
        rowInside, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&columns.inside[x])));
    int32_t counts[kLanes];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(counts), count);
    const int32_t samples = *std::max_element(counts, counts + kLanes);
    const int32_t allInside = *std::min_element(counts, counts + kLanes);
    __m256i sum0 = _mm256_setzero_si256(), sum1 = sum0, sum2 = sum0, sumAlpha = sum0;
    for (int32_t k = 0; k < samples; ++k) {
      const size_t kk = static_cast<size_t>(k);
      const int32_t* sampleColumns = &columns.coordinates[kk * columns.stride + x];
      const int32_t rowOffset = rows.coordinates[kk * rows.stride + rowIndex];
      const __m256i column = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sampleColumns));
      __m256i pixels;
      const int32_t first = sampleColumns[0];
      if (k < allInside && sampleColumns[kLanes - 1] - first < 16 &&
          static_cast<size_t>(rowOffset) + first + 16 <= pixelCount) {
        // Every lane samples one of the 16 pixels from `first` on: two loads and two
        // permutes instead of a gather.
        const __m256i offset = _mm256_sub_epi32(column, _mm256_set1_epi32(first));
        const uint32_t* window = source + rowOffset + first;
        const __m256i low = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), offset);
        const __m256i high = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 8)), offset);
        pixels = _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(offset, seven));
      } else {
        const __m256i wanted = _mm256_cmpgt_epi32(count, _mm256_set1_epi32(k));
        const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(rowOffset), column);
        pixels = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, wanted, 4);
      }
      // Bytes and alpha are below 2^15, so the 16-bit multiply-add of each 32-bit lane is the
      // plain product.
      const __m256i alpha = _mm256_srli_epi32(pixels, 24);
      sum0 = _mm256_add_epi32(sum0, _mm256_madd_epi16(_mm256_and_si256(pixels, byteMask), alpha));
      sum1 = _mm256_add_epi32(
          sum1, _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(pixels, 8), byteMask), alpha));
      sum2 = _mm256_add_epi32(
          sum2, _mm256_madd_epi16(_mm256_and_si256(_mm256_srli_epi32(pixels, 16), byteMask), alpha));
      sumAlpha = _mm256_add_epi32(sumAlpha, alpha);
    }
    const __m256i alpha =
        ExactQuotient(sumAlpha, _mm256_cvtepi32_ps(_mm256_max_epi32(count, one)));
    const __m256 divisor = _mm256_cvtepi32_ps(_mm256_max_epi32(sumAlpha, one));
    __m256i result = _mm256_or_si256(_mm256_slli_epi32(alpha, 24), ExactQuotient(sum0, divisor));
    result = _mm256_or_si256(result, _mm256_slli_epi32(ExactQuotient(sum1, divisor), 8));
    result = _mm256_or_si256(result, _mm256_slli_epi32(ExactQuotient(sum2, divisor), 16));
    // Averaged alpha 0: the target keeps its colour bytes under alpha 0.
    const size_t lanes = std::min(kLanes, static_cast<size_t>(width) - x);
    uint32_t block[kLanes];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(block), result);
    for (size_t lane = 0; lane < lanes; ++lane) {
      line[x + lane] = block[lane] >> 24 ? block[lane] : line[x + lane] & 0x00FFFFFFu;
    }
  }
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
  const bool avx2 = CpuHasAvx2();
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* line = target + static_cast<size_t>(y) * width;
#if defined(UIANIM_FILTER_AVX2)
    if (avx2) {
      ZoomRowAvx2(columns, rows, source, width, count, y, line);
      continue;
    }
#endif
    ZoomRowScalar(columns, rows, source, width, y, line);
  }
  (void)avx2;
  return 1;
}
