// The fast whirlpool. Per pixel it finds the source pixel that the plain mapping finds, with
// savings that keep every byte:
//   - the arctangents come from a table computed once per picture (SwirlAngles);
//   - the source is first decided from a float estimate with a proven error bound
//     (SwirlEstimate.h), in the lanes of a vector of floats (SwirlKernels.cpp): four with SSE2
//     and NEON, eight with AVX2, sixteen with AVX-512;
//   - a pixel whose estimated radius is beyond SourceReach has its source outside the picture
//     at every angle;
//   - the few pixels that the estimate leaves undecided take the mapping's own Mf and theta and
//     a double-precision series, again with a proven bound (SwirlTrig.h), and the very few
//     that this leaves undecided take the library's exact sine and cosine, as the plain path
//     does. Those compute the same bits on every build, so the result is the plain one by
//     construction;
//   - with clearTarget (ClearAndSwirlPicture) the clear of the frame is part of the pass, which
//     writes every pixel once.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/filter/Swirl.h"
#include "effects/filter/SwirlEstimate.h"
#include "effects/filter/SwirlKernels.h"
#include "effects/filter/SwirlMapping.h"
#include "effects/filter/SwirlTrig.h"
#include "raster/CpuFeatures.h"
#include "raster/ElementaryMath.h"
#include "raster/Raster.h"
#include "simd/Levels.h"

namespace {

// The bound on Mf beyond which no source lies inside the picture.
//
// Column c = round(float(float(U + 1) x cx)) lies in [0, W) only if the product before
// rounding lies in [-0.5, W - 0.5]; with cx = float(W) / 2 and float roundings of relative
// size 2^-24, that needs -1 - 1/W - 2^-20 <= U <= 1 + 2^-20, so |U| <= 1 + 1/W + 2^-20, and
// likewise |V| <= 1 + 1/H + 2^-20. U and V are Mf cos theta and Mf sin theta rounded twice
// (double, float), and the library's cos^2 + sin^2 differs from 1 by less than 2^-50, so
// Mf <= sqrt(Umax^2 + Vmax^2) x (1 + 2^-20). The reach allows 2^-16.
float SourceReach(int32_t width, int32_t height) {
  const double u = 1 + 1.0 / width + 0x1p-20, v = 1 + 1.0 / height + 0x1p-20;
  return static_cast<float>(std::sqrt(u * u + v * v) * (1 + 0x1p-16));
}

SwirlFastFrame MakeSwirlFastFrame(int32_t width, int32_t height, float t,
                                  const SwirlFastOptions& options) {
  const bool decide =
      !options.exactEverywhere && width <= kSwirlSeriesMaxSide && height <= kSwirlSeriesMaxSide;
  const float reach = SourceReach(width, height);
  return {MakeSwirlFrame(width, height, t), reach, static_cast<float>(reach * (1 + 0x1p-18)),
          decide, options.clearTarget};
}

// False only where no pixel of the row (y^2 = yy) between the columns at xFirst <= xLast has
// an estimated radius M (SwirlEstimate.h) within the reach, so that the fast path never reads
// their angles. M lies within 2^-20 relative and 2^-46 absolute (where 1 - q t cancels) of
// the exact radius f(q) = |1 - q t| sqrt(q) / (1 - t), q = x^2 + y^2, and the q of the
// columns lie in [qLow, qHigh] (x grows with the column and fl(x^2 + yy) with x^2). f rises to
// q = 1 / 3t, falls to 0 at q = 1 / t and rises again, so its least value over the interval
// is at an end or 0; the test, in double, leaves far more room than those errors need.
bool MayReach(const SwirlFastFrame& fast, double yy, float xFirst, float xLast) {
  const double t = fast.frame.strength;
  const double first = static_cast<double>(xFirst) * xFirst;
  const double last = static_cast<double>(xLast) * xLast;
  const double qLow = (xFirst <= 0 && xLast >= 0 ? 0 : std::min(first, last)) + yy;
  const double qHigh = std::max(first, last) + yy;
  if (qLow * t <= 1 && qHigh * t >= 1) return true;
  const auto radius = [t](double q) { return std::fabs(1 - q * t) * std::sqrt(q) / (1 - t); };
  const double least = std::min(radius(qLow), radius(qHigh));
  return !(least > fast.estimateReach * (1 + 0x1p-10) + 0x1p-30);
}

// The pixels that went on from the estimate to the series, and from there to the exact
// functions.
struct SwirlCounts {
  uint64_t series = 0, exact = 0;
};

// The source index of the target pixel at (x, y) whose arctangent is angle, from the mapping's
// own Mf and theta: the series where it decides, the exact functions elsewhere; false when the
// source lies outside the picture.
bool SeriesSourceIndex(const SwirlFastFrame& fast, float x, float y, float angle, size_t* index,
                       SwirlCounts& counts) {
  const SwirlFrame& frame = fast.frame;
  const SwirlPolar polar = SwirlSourcePolar(frame, x, y, angle);
  if (!(polar.radius <= fast.reach)) return false;
  if (fast.decide) {
    ++counts.series;
    const SwirlSource decided = DecideSwirlSource(frame, polar.radius, polar.angle, index);
    if (decided != SwirlSource::kUndecided) return decided == SwirlSource::kInside;
  }
  ++counts.exact;
  const SineCosine turn = SineAndCosine(polar.angle);
  return SwirlSourceAt(frame, polar.radius, turn.cosine, turn.sine, index);
}

// The same from the start: the estimate first.
bool SwirlSourceIndex(const SwirlFastFrame& fast, const SwirlRowEstimate& row, float x, float angle,
                      size_t* index, SwirlCounts& counts) {
  const SwirlEstimatePolar polar = EstimateSwirlPolar(row, x, angle);
  if (!(polar.radius <= fast.estimateReach)) return false;
  if (fast.decide) {
    const SwirlSource decided = EstimateSwirlSource(row, polar, index);
    if (decided != SwirlSource::kUndecided) return decided == SwirlSource::kInside;
  }
  return SeriesSourceIndex(fast, x, row.y, angle, index, counts);
}

void SwirlPixelsScalar(const SwirlFastFrame& fast, const SwirlRowEstimate& row, const float* x,
                       const float* angle, int32_t first, int32_t end, const uint32_t* source,
                       uint32_t* line, SwirlCounts& counts) {
  for (int32_t j = first; j < end; ++j) {
    size_t index;
    if (SwirlSourceIndex(fast, row, x[j], angle[j], &index, counts)) {
      line[j] = source[index];
    } else if (fast.clear) {
      line[j] = 0;
    }
  }
}

#if defined(UIANIM_VECTOR_KERNELS)
// The lanes that the estimate left undecided, through SeriesSourceIndex: a loop of their own,
// whose calls the processor overlaps.
void DecidePending(const SwirlFastFrame& fast, const SwirlRowEstimate& row, const float* x,
                   const float* angle, size_t lanes, const uint32_t* source, SwirlCopies& copies,
                   SwirlCounts& counts) {
  for (size_t block = 0; block < copies.blocks; ++block) {
    for (unsigned pending = copies.pending[block]; pending; pending &= pending - 1) {
      const unsigned lane = static_cast<unsigned>(__builtin_ctz(pending));
      const size_t j = block * lanes + lane;
      size_t index;
      if (!SeriesSourceIndex(fast, x[j], row.y, angle[j], &index, counts)) continue;
      copies.index[j] = static_cast<uint32_t>(index);
      copies.lanes[block] = static_cast<uint16_t>(copies.lanes[block] | 1u << lane);
      __builtin_prefetch(source + index);
    }
  }
}

// The vector path over whole blocks of lanes, a chunk of a row at a time; the copies of each
// chunk wait for the next one.
class SwirlLanes {
 public:
  SwirlLanes(const SwirlFastFrame& fast, const uint32_t* source, const SwirlKernels& kernels)
      : fast(fast), source(source), lanes(kernels.lanes), kernels(kernels) {}
  ~SwirlLanes() { Copy(copies[1 - current]); }

  // Maps the first count pixels of a row (x, angle and line from the first); returns the number
  // mapped, the rest left for the scalar code.
  int32_t Row(const SwirlRowEstimate& row, const float* x, const float* angle, uint32_t* line,
              int32_t count, SwirlCounts& counts) {
    const size_t blocks = static_cast<size_t>(count) / lanes;
    for (size_t first = 0; first < blocks; first += kSwirlChunkBlocks) {
      const size_t j = first * lanes;
      SwirlCopies& next = copies[current];
      next.line = line + j;
      next.blocks = std::min(kSwirlChunkBlocks, blocks - first);
      kernels.estimate(fast, row, x + j, angle + j, source, next);
      DecidePending(fast, row, x + j, angle + j, lanes, source, next, counts);
      current = 1 - current;
      Copy(copies[current]);
      copies[current].blocks = 0;
    }
    return static_cast<int32_t>(blocks * lanes);
  }

 private:
  void Copy(const SwirlCopies& owed) const { kernels.copy(owed, source, fast.clear); }

  const SwirlFastFrame& fast;
  const uint32_t* source;
  size_t lanes;
  const SwirlKernels& kernels;
  SwirlCopies copies[2];
  int current = 0;  // the copies filled next
};

std::unique_ptr<SwirlLanes> MakeLanes(SwirlPath path, const SwirlFastFrame& fast,
                                      const uint32_t* source) {
#if defined(UIANIM_NEON_KERNELS)
  const SwirlKernels* kernels = path == SwirlPath::kNeon ? &kSwirlKernelsNeon : nullptr;
#else
  const SwirlKernels* kernels = path == SwirlPath::kAvx512 ? &kSwirlKernelsAvx512
                                : path == SwirlPath::kAvx2 ? &kSwirlKernelsAvx2
                                : path == SwirlPath::kSse2 ? &kSwirlKernelsSse2
                                                           : nullptr;
#endif
  return std::unique_ptr<SwirlLanes>(kernels ? new SwirlLanes(fast, source, *kernels) : nullptr);
}
#endif

bool PathAvailable(SwirlPath path) {
  switch (path) {
    case SwirlPath::kScalar:
      return true;
    case SwirlPath::kSse2:
#if defined(UIANIM_X86_KERNELS)
      return true;
#else
      return false;
#endif
    case SwirlPath::kNeon:
#if defined(UIANIM_NEON_KERNELS)
      return true;
#else
      return false;
#endif
    case SwirlPath::kAvx2:
      return ProcessorSupportsAvx2();
    case SwirlPath::kAvx512:
      return ProcessorSupportsAvx512();
  }
  return false;
}

}  // namespace

bool SwirlPictureFastOn(SwirlPath path, uint32_t* target, const uint32_t* source, int32_t width,
                        int32_t height, float t, const SwirlAngles* angles,
                        const SwirlFastOptions& options) {
  if (!PathAvailable(path)) return false;
  SwirlCounts counts;
  if (width > 0 && height > 0) {
    const SwirlFastFrame fast = MakeSwirlFastFrame(width, height, t, options);
    std::vector<float> x(static_cast<size_t>(width));
    NormalisedColumns(fast.frame, x.data());
    const bool tabulated = angles && angles->Fits(width, height);
    std::vector<float> rowAngles(static_cast<size_t>(width));
    const int32_t granules = (width + SwirlAngles::kGranule - 1) / SwirlAngles::kGranule;
    std::vector<uint8_t> live(static_cast<size_t>(granules));
#if defined(UIANIM_VECTOR_KERNELS)
    // The vector code forms 32-bit pixel indices.
    std::unique_ptr<SwirlLanes> lanes;
    if (PixelCount(width, height) <= 0x7FFFFFFFu) lanes = MakeLanes(path, fast, source);
#endif
    float y = -1.0f;
    for (int32_t i = 0; i < height; ++i) {
      // The angles of the granules where some pixel may have a source; the others are never
      // read, and their pixels have no source.
      const double yy = static_cast<double>(y) * y;
      int32_t liveGranules = 0;
      for (int32_t granule = 0; granule < granules; ++granule) {
        const int32_t first = granule * SwirlAngles::kGranule;
        const int32_t end = std::min(width, first + SwirlAngles::kGranule);
        live[static_cast<size_t>(granule)] =
            MayReach(fast, yy, x[static_cast<size_t>(first)], x[static_cast<size_t>(end - 1)]);
        liveGranules += live[static_cast<size_t>(granule)];
      }
      // The table takes the angles of a row where at least half of it needs them. Elsewhere
      // they are computed for this frame alone, but for granules the table holds already:
      // the few live granules of a strong swirl's rows lie along a ring that crosses nearly
      // every row, and stored they would touch nearly every page of a table the system hands
      // out anew, each first touch costing as much as a few hundred angles.
      const bool stored = tabulated && 2 * liveGranules >= granules;
      for (int32_t granule = 0; granule < granules; ++granule) {
        if (!live[static_cast<size_t>(granule)]) continue;
        const int32_t first = granule * SwirlAngles::kGranule;
        const int32_t end = std::min(width, first + SwirlAngles::kGranule);
        if (stored) {
          angles->Fill(i, granule, y, x.data());
        } else if (tabulated && angles->Filled(i, granule)) {
          std::copy(angles->Row(i) + first, angles->Row(i) + end, rowAngles.data() + first);
        } else {
          SwirlRowAngles(x.data() + first, y, end - first, rowAngles.data() + first);
        }
      }
      const float* angle = stored ? angles->Row(i) : rowAngles.data();
      const SwirlRowEstimate row = MakeSwirlRowEstimate(fast.frame, y);
      uint32_t* line = target + static_cast<size_t>(i) * width;
      // Runs of granules alike: those within reach mapped, the others cleared or left alone.
      for (int32_t granule = 0; granule < granules;) {
        const bool reaches = live[static_cast<size_t>(granule)];
        int32_t next = granule + 1;
        while (next < granules && live[static_cast<size_t>(next)] == reaches) ++next;
        const int32_t first = granule * SwirlAngles::kGranule;
        const int32_t end = std::min(width, next * SwirlAngles::kGranule);
        granule = next;
        if (!reaches) {
          if (fast.clear) std::fill(line + first, line + end, 0u);
          continue;
        }
        int32_t done = first;
#if defined(UIANIM_VECTOR_KERNELS)
        if (lanes) {
          done +=
              lanes->Row(row, x.data() + first, angle + first, line + first, end - first, counts);
        }
#endif
        SwirlPixelsScalar(fast, row, x.data(), angle, done, end, source, line, counts);
      }
      y += fast.frame.sy;
    }
  }
  if (options.seriesCount) *options.seriesCount = counts.series;
  if (options.exactCount) *options.exactCount = counts.exact;
  return true;
}

SwirlPath FastestSwirlPath() {
  return Avx512Enabled()                   ? SwirlPath::kAvx512
         : Avx2Enabled()                   ? SwirlPath::kAvx2
         : PathAvailable(SwirlPath::kSse2) ? SwirlPath::kSse2
         : PathAvailable(SwirlPath::kNeon) ? SwirlPath::kNeon
                                           : SwirlPath::kScalar;
}

void SwirlPictureFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                      float t, const SwirlAngles* angles) {
  SwirlPictureFastOn(FastestSwirlPath(), target, source, width, height, t, angles);
}
