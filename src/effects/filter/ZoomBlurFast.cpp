// The fast zoom blur. Sample k of target pixel (x, y) is the source pixel at column C_k(x)
// and row R_k(y): the columns depend only on x and the rows only on y, so both are tabulated
// once per call, and a pixel takes min(count of x, count of y) samples. The sums are exact
// integers, so the order in which they are added does not matter; each target pixel's sums
// stay in registers while its samples are added, sample after sample.
//
// The vector kernels (ZoomBlurKernels.cpp) take a row's pixels a block at a time; this file
// makes their tables.
#include <algorithm>
#include <vector>

#include "effects/filter/ZoomBlur.h"
#include "effects/filter/ZoomBlurKernels.h"
#include "effects/filter/ZoomBlurSampling.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"
#include "simd/Levels.h"

namespace {

// Beyond this many samples the sums may leave the ranges in which the float quotients are
// exact (sum of alphas below 2^16, weighted colour below 2^24: 257 x 255 x 255 < 2^24), and
// the plain path runs.
constexpr int32_t kMaxFastSamples = 257;
// Columns are tabulated in blocks of the kernel's lanes, at most sixteen (the scalar path
// takes blocks of eight).
constexpr size_t kBlock = 8;
constexpr size_t kWideBlock = 16;
// The tables hold samples x width entries; beyond this many the plain path runs instead.
constexpr size_t kMaxTableEntries = size_t{1} << 22;

// Where the samples of every column lie, for blocks of `lanes` columns.
struct ZoomColumns {
  ZoomColumns(const std::vector<float>& scales, int32_t width, size_t lanes = kBlock,
              bool marksFar = false);

  size_t lanes;    // columns per block
  size_t samples;  // n
  size_t blocks;   // blocks of columns, the last one padded
  size_t stride;   // blocks x lanes
  // As ZoomColumnTables says; column[k x stride + x] is the column of sample k where
  // k < inside[x], else 0.
  std::vector<int32_t> inside;
  std::vector<float> reciprocal;
  std::vector<int32_t> column;
  std::vector<int32_t> fewest, most;
  std::vector<int32_t> base;
  std::vector<int32_t> offset;
  std::vector<uint8_t> narrow;
  std::vector<int32_t> maxBase;
  std::vector<uint8_t> allNarrow;

  ZoomColumnTables Tables() const {
    return {samples,     inside.data(), reciprocal.data(), fewest.data(),  most.data(),
            base.data(), offset.data(), narrow.data(),     maxBase.data(), allNarrow.data()};
  }
};

ZoomColumns::ZoomColumns(const std::vector<float>& scales, int32_t width, size_t lanes,
                         bool marksFar)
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
            distance | (marksFar && distance >= width ? static_cast<int32_t>(0x80000000u) : 0);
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

void ZoomRowScalar(const ZoomColumns& columns, const ZoomRow& row) {
  for (size_t x = 0; x < static_cast<size_t>(row.width); ++x) {
    const int32_t count = std::min(columns.inside[x], row.rowInside);
    ZoomSums sums;
    for (int32_t k = 0; k < count; ++k) {
      const size_t kk = static_cast<size_t>(k);
      sums.Add(row.source[row.rowOffsets[kk] + columns.column[kk * columns.stride + x]]);
    }
    row.line[x] = AverageZoomSamples(sums, row.previous[x]);
  }
}

// The kernels of a path; null for the scalar one.
const ZoomKernels* KernelsOf(ZoomBlurPath path) {
  switch (path) {
    case ZoomBlurPath::kScalar:
      break;
#if defined(UIANIM_NEON_KERNELS)
    case ZoomBlurPath::kNeon:
      return &kZoomKernelsNeon;
#elif defined(UIANIM_X86_KERNELS)
    case ZoomBlurPath::kSse2:
      return &kZoomKernelsSse2;
    case ZoomBlurPath::kAvx2:
      return &kZoomKernelsAvx2;
    case ZoomBlurPath::kAvx512:
      return &kZoomKernelsAvx512;
#endif
    default:
      break;
  }
  return nullptr;
}

bool PathAvailable(ZoomBlurPath path) {
  switch (path) {
    case ZoomBlurPath::kScalar:
      return true;
    case ZoomBlurPath::kSse2:
#if defined(UIANIM_X86_KERNELS)
      return true;
#else
      return false;
#endif
    case ZoomBlurPath::kNeon:
#if defined(UIANIM_NEON_KERNELS)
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
  if (PathAvailable(ZoomBlurPath::kNeon)) return ZoomBlurPath::kNeon;
  return ZoomBlurPath::kScalar;
}

namespace {

// What a call does around the zoom blur itself: a frame of the effect first makes the target
// a copy of the source and last scales every alpha. Both are done row by row: the pixels the
// blur keeps (averaged alpha 0) are taken from the source row, and the alpha is scaled while
// the row is in the first-level cache, in place of two passes over the whole picture.
struct ZoomFrame {
  bool copyFirst;
  int32_t alphaFactor;  // 16.16; 65536 leaves alpha as it is
};
constexpr ZoomFrame kBlurOnly = {false, 65536};

// The plain work of one call.
void ZoomPlainFrame(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                    int32_t samples, const ZoomFrame& frame) {
  if (frame.copyFirst) CopyPicture(target, source, width, height);
  ZoomBlurPlain(target, source, width, height, samples);
  if (frame.alphaFactor != 65536) {
    ScaleAlphaPixels(target, PixelCount(width, height), frame.alphaFactor);
  }
}

bool ZoomRunOn(ZoomBlurPath path, uint32_t* target, const uint32_t* source, int32_t width,
               int32_t height, int32_t samples, const ZoomFrame& frame) {
  if (!PathAvailable(path)) return false;
  const size_t count = PixelCount(width, height);
  if (samples <= 0 && frame.copyFirst) {
    // The blur of no samples is the copy itself.
    CopyScaleAlphaPixels(target, source, count, frame.alphaFactor);
    return true;
  }
  if (samples <= 0 || samples > kMaxFastSamples || count > 0x7FFFFFFFu ||
      static_cast<size_t>(samples) * (static_cast<size_t>(width) + kWideBlock) > kMaxTableEntries) {
    ZoomPlainFrame(target, source, width, height, samples, frame);
    return true;
  }
  if (!count) return true;
  const std::vector<float> scales = ZoomScales(samples);
  const ZoomKernels* kernels = KernelsOf(path);
  const ZoomColumns columns(scales, width, kernels ? kernels->lanes : kBlock,
                            kernels && kernels->marksFar);
  const ZoomColumnTables tables = columns.Tables();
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
    // A frame's target is a copy of the source: its pixels are taken from the source row, and
    // no copy is made.
    row.previous = frame.copyFirst ? source + rowIndex * width : row.line;
    if (kernels) {
      kernels->row(tables, row);
    } else {
      ZoomRowScalar(columns, row);
    }
    if (frame.alphaFactor != 65536) {
      ScaleAlphaPixels(row.line, static_cast<size_t>(width), frame.alphaFactor);
    }
  }
  return true;
}

}  // namespace

bool ZoomBlurFastOn(ZoomBlurPath path, uint32_t* target, const uint32_t* source, int32_t width,
                    int32_t height, int32_t samples) {
  return ZoomRunOn(path, target, source, width, height, samples, kBlurOnly);
}

bool ZoomBlurFrameOn(ZoomBlurPath path, uint32_t* target, const uint32_t* source, int32_t width,
                     int32_t height, int32_t samples, int32_t alphaFactor) {
  return ZoomRunOn(path, target, source, width, height, samples, {true, alphaFactor});
}

void ZoomBlurFrame(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                   int32_t samples, int32_t alphaFactor) {
  if (FastPathsEnabled()) {
    ZoomBlurFrameOn(BestZoomBlurPath(), target, source, width, height, samples, alphaFactor);
  } else {
    ZoomPlainFrame(target, source, width, height, samples, {true, alphaFactor});
  }
}

int ZoomBlurFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                 int32_t samples) {
  ZoomBlurFastOn(BestZoomBlurPath(), target, source, width, height, samples);
  return 1;
}
