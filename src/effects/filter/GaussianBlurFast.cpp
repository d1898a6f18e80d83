// The fast Gaussian blur: the same sums as the plain one, formed in another order.
//
// Both passes sum pair entries (GaussianBlurKernels.h) times weight pairs: output i is the sum
// over m = 0 .. r of pairEntry(i - r + 2m) . (w[2m], w[2m + 1]), with w[2r + 1] = 0; pair
// entries beyond the picture hold zeros, which is the same as dropping those taps. The sums
// are exact integers, so the order of work cannot change them.
//
// The vertical pass runs down strips of columns, keeping a ring of the 2r + 1 pair rows that
// the current output row needs; the horizontal pass builds the pair entries of one row. The
// entries sit 64-byte aligned, so that no vector load of them crosses a cache line: the sums
// are bound by the loads of entries and the multiplies, one of each per two taps of a pixel.
// The vector work is the kernels' (GaussianBlurKernels.cpp); this file orders it.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effects/filter/GaussianBlur.h"
#include "effects/filter/GaussianBlurKernels.h"
#include "effects/filter/PremultipliedPixel.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"
#include "simd/Levels.h"

namespace {

// The plain steps of a frame one after another.
void PlainFrame(uint32_t* pixels, const uint32_t* source, int32_t width, int32_t height,
                int32_t radius, const std::vector<int32_t>& kernel, int32_t alphaFactor) {
  if (source != pixels) CopyPicture(pixels, source, width, height);
  GaussianBlurPlain(pixels, width, height, radius, kernel);
  ScaleAlphaPixels(pixels, PixelCount(width, height), alphaFactor);
}

}  // namespace

#if defined(UIANIM_VECTOR_KERNELS)

namespace {

// Columns per strip of the vertical pass: the ring of 2r + 1 pair rows (2 KB each) then
// stays in the second-level cache.
constexpr int32_t kStripColumns = 128;
// How many rows ahead the vertical pass asks for its strip's part of a row, and the pixels of
// a cache line.
constexpr int32_t kPrefetchRows = 4;
constexpr int32_t kPixelsPerLine = 16;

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

// The alpha of a row scaled by the 16.16 factor; 65536 keeps it.
void ScaleRowAlpha(uint32_t* line, int32_t width, int32_t alphaFactor) {
  if (alphaFactor != 65536) ScaleAlphaPixels(line, static_cast<size_t>(width), alphaFactor);
}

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

// out[x] = the premultiplied source[x] for x < count; out holds a whole number of blocks and
// its part beyond count becomes 0.
void PremultiplyLine(const BlurKernels& kernels, const uint32_t* source, int32_t count,
                     uint32_t* out) {
  size_t x = kernels.premultiply(source, static_cast<size_t>(count), out);
  for (; x < static_cast<size_t>(count); ++x) out[x] = PremultiplyPixel(source[x]);
  std::fill(out + count, out + RoundUpToBlock(static_cast<size_t>(count)), 0u);
}

class FastBlur {
 public:
  // The blur of source into pixels (the same buffer or another of the same size), every alpha
  // then scaled by the 16.16 alphaFactor.
  FastBlur(uint32_t* pixels, const uint32_t* source, int32_t width, int32_t height, int32_t radius,
           const std::vector<int32_t>& kernel, int32_t alphaFactor)
      : pixels(pixels),
        source(source),
        alphaFactor(alphaFactor),
        width(width),
        height(height),
        radius(radius),
        weights(WeightPairs(kernel, radius)),
        kernels(UIANIM_LEVEL_KERNELS(kBlurKernels)) {}

  void Run() {
    for (int32_t left = 0; left < width; left += kStripColumns) {
      VerticalStrip(left, std::min(kStripColumns, width - left));
    }
    HorizontalRows();
  }

 private:
  uint32_t* Row(int32_t row) const { return pixels + static_cast<ptrdiff_t>(row) * width; }
  const uint32_t* SourceRow(int32_t row) const {
    return source + static_cast<ptrdiff_t>(row) * width;
  }

  // Output rows of columns [left, left + columns): premultiplied, written back in place.
  void VerticalStrip(int32_t left, int32_t columns) {
    const size_t stride = RoundUpToBlock(static_cast<size_t>(columns));
    const size_t ringRows = 2 * static_cast<size_t>(radius) + 1;
    ring.Assign(ringRows * stride);
    // The premultiplied rows j and j + 1 of the pair row being built; zero outside.
    previous.assign(stride, 0);
    next.assign(stride, 0);
    out.resize(stride);
    taps.resize(static_cast<size_t>(radius) + 1);
    int32_t built = -1;  // pair row j pairs rows j and j + 1, for j = -1 .. height - 1
    for (int32_t y = 0; y < height; ++y) {
      for (; built <= std::min(y + radius, height - 1); ++built) {
        BuildPairRow(built, left, columns, stride);
      }
      size_t tapCount = 0;
      // The slot of pair row y - radius ((y - radius + 1) modulo 2 radius + 1), then two
      // slots on per tap.
      size_t slot = static_cast<size_t>(y + radius + 2) % ringRows;
      for (int32_t m = 0; m <= radius; ++m) {
        const int32_t j = y - radius + 2 * m;
        if (j >= -1 && j <= height - 1) {  // else both rows outside: all zeros
          taps[tapCount].entries = ring.data() + slot * stride;
          taps[tapCount++].weights = weights[static_cast<size_t>(m)];
        }
        slot = slot + 2 >= ringRows ? slot + 2 - ringRows : slot + 2;
      }
      // Whole blocks straight into the row; the last part block through out, so that nothing
      // beyond the strip is written.
      const size_t whole = static_cast<size_t>(columns) & ~(kBlock - 1);
      uint32_t* line = Row(y) + left;
      kernels.convolve(taps.data(), tapCount, 0, whole, line);
      if (whole < static_cast<size_t>(columns)) {
        kernels.convolve(taps.data(), tapCount, whole, kBlock, out.data());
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
      // The strip's part of each row is a short run a whole row apart from the last, which the
      // processor's prefetcher does not foresee: the part of the source row a few rows on is
      // asked for now, and from another buffer the part of the output row written then.
      if (j + 1 + kPrefetchRows < height) {
        const uint32_t* ahead = SourceRow(j + 1 + kPrefetchRows) + left;
        for (int32_t c = 0; c < columns; c += kPixelsPerLine) __builtin_prefetch(ahead + c);
        const int32_t written = j + 1 + kPrefetchRows - radius;
        if (source != pixels && written >= 0) {
          uint32_t* out = Row(written) + left;
          for (int32_t c = 0; c < columns; c += kPixelsPerLine) __builtin_prefetch(out + c, 1);
        }
      }
      // A source row is read before any output row that needs it is written.
      PremultiplyLine(kernels, SourceRow(j + 1) + left, columns, next.data());
    } else {
      std::fill(next.begin(), next.end(), 0);
    }
    kernels.buildPairEntries(previous.data(), next.data(), stride, RingRow(j, stride));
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
      kernels.buildPairEntries(padded.data(), padded.data() + 1, entryCount, entries.data());
      if (weights.size() <= kRowSumTaps) {
        kernels.rowSums[weights.size() - 1](entries.data(), weights.data(), stride, out.data());
      } else {
        kernels.convolve(taps.data(), taps.size(), 0, stride, out.data());
      }
      // The un-premultiplied pixels of the sums into the row.
      size_t x = kernels.unpremultiply(out.data(), static_cast<size_t>(width), line);
      for (; x < static_cast<size_t>(width); ++x) line[x] = UnpremultiplyPixel(out[x]);
      ScaleRowAlpha(line, width, alphaFactor);
    }
  }

  uint32_t* pixels;
  const uint32_t* source;
  int32_t alphaFactor;
  int32_t width, height, radius;
  std::vector<int32_t> weights;
  PairEntries ring;
  std::vector<uint32_t> previous, next, out;
  std::vector<Tap> taps;
  const BlurKernels& kernels;
};

// Kernel {65536}: each pass gives its input back, so the blur is the premultiply round trip,
// done row by row so that the alpha is scaled while the row is in the first-level cache.
void RoundTripPremultiplied(uint32_t* pixels, const uint32_t* source, int32_t width, int32_t height,
                            int32_t alphaFactor) {
  const size_t count = static_cast<size_t>(width);
  const BlurKernels& kernels = UIANIM_LEVEL_KERNELS(kBlurKernels);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* line = pixels + static_cast<ptrdiff_t>(y) * width;
    if (source != pixels) std::memcpy(line, source + (line - pixels), count * 4);
    for (size_t i = kernels.roundTrip(line, count); i < count; ++i) {
      line[i] = UnpremultiplyPixel(PremultiplyPixel(line[i]));
    }
    ScaleRowAlpha(line, width, alphaFactor);
  }
}

void FastFrame(uint32_t* pixels, const uint32_t* source, int32_t width, int32_t height,
               int32_t radius, const std::vector<int32_t>& kernel, int32_t alphaFactor) {
  if (width <= 0 || height <= 0) return;
  if (radius < 0 || kernel.size() != 2 * static_cast<size_t>(radius) + 1 ||
      (!(radius == 0 && kernel[0] == 65536) && !FitsFastArithmetic(kernel))) {
    return PlainFrame(pixels, source, width, height, radius, kernel, alphaFactor);
  }
  if (radius == 0 && kernel[0] == 65536) {
    return RoundTripPremultiplied(pixels, source, width, height, alphaFactor);
  }
  FastBlur(pixels, source, width, height, radius, kernel, alphaFactor).Run();
}

}  // namespace

void GaussianBlurFast(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                      const std::vector<int32_t>& kernel) {
  if (width <= 0 || height <= 0 || radius < 0) return;
  if (kernel.size() != 2 * static_cast<size_t>(radius) + 1) return;
  FastFrame(pixels, pixels, width, height, radius, kernel, 65536);
}

#else  // no SSE2: the plain blur is the only one

void GaussianBlurFast(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                      const std::vector<int32_t>& kernel) {
  GaussianBlurPlain(pixels, width, height, radius, kernel);
}

#endif

void GaussianBlurFrame(uint32_t* pixels, const uint32_t* source, int32_t width, int32_t height,
                       int32_t radius, const std::vector<int32_t>& kernel, int32_t alphaFactor) {
#if defined(UIANIM_VECTOR_KERNELS)
  if (FastPathsEnabled())
    return FastFrame(pixels, source, width, height, radius, kernel, alphaFactor);
#endif
  PlainFrame(pixels, source, width, height, radius, kernel, alphaFactor);
}
