// The fast whirlpool. Per pixel it finds the source pixel that the plain mapping finds, with
// savings that keep every byte:
//   - the arctangents come from a table computed once per picture (SwirlAngles);
//   - the source is first decided from a float estimate with a proven error bound
//     (SwirlEstimate.h), in the lanes of a vector of floats: four with SSE2, eight with AVX2,
//     sixteen with AVX-512. Float +, -, x, / and square root give the same bits in vector lanes
//     as in scalar code and no operation is fused, so every path decides alike;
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

#include "effects/filter/SimdSupport.h"
#include "effects/filter/Swirl.h"
#include "effects/filter/SwirlEstimate.h"
#include "effects/filter/SwirlMapping.h"
#include "effects/filter/SwirlTrig.h"
#include "raster/CpuFeatures.h"
#include "raster/ElementaryMath.h"
#include "raster/Raster.h"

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

// What the fast path keeps fixed over one picture and strength.
struct SwirlFastFrame {
  SwirlFrame frame;
  float reach;          // of the mapping's Mf
  float estimateReach;  // of the estimate's M, within 5 x 2^-24 of M_E: beyond it, Mf > reach
  bool decide;          // the estimate and the series decide; else every pixel takes the exact
  bool clear;           // pixels without a source are written 0
};

SwirlFastFrame MakeSwirlFastFrame(int32_t width, int32_t height, float t,
                                  const SwirlFastOptions& options) {
  const bool decide =
      !options.exactEverywhere && width <= kSwirlSeriesMaxSide && height <= kSwirlSeriesMaxSide;
  const float reach = SourceReach(width, height);
  return {MakeSwirlFrame(width, height, t), reach, static_cast<float>(reach * (1 + 0x1p-18)),
          decide, options.clearTarget};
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
                       const float* angle, int32_t first, const uint32_t* source, uint32_t* line,
                       SwirlCounts& counts) {
  for (int32_t j = first; j < fast.frame.width; ++j) {
    size_t index;
    if (SwirlSourceIndex(fast, row, x[j], angle[j], &index, counts)) {
      line[j] = source[index];
    } else if (fast.clear) {
      line[j] = 0;
    }
  }
}

#if defined(UIANIM_RASTER_SSE2)
// The vector types of the lanes below return from inline functions only; GCC's note on the
// vector ABI concerns functions called across objects.
#pragma GCC diagnostic ignored "-Wpsabi"

constexpr size_t kMostLanes = 16;

// Up to kChunkBlocks blocks of lanes of a row are estimated at a time; their copies are made
// one chunk later: their sources are prefetched when their indices are known, and arrive while
// the next chunk is estimated.
constexpr size_t kChunkBlocks = 32;
constexpr size_t kChunkPixels = kChunkBlocks * kMostLanes;

struct SwirlCopies {
  uint32_t* line = nullptr;
  size_t blocks = 0;
  uint32_t index[kChunkPixels];    // the source of each lane written, 0 in the others
  uint16_t lanes[kChunkBlocks];    // per block, the lanes written
  uint16_t pending[kChunkBlocks];  // per block, the lanes the estimate left undecided
  // The estimate's scratch: per block, nonzero when some lane may lie within the reach; per
  // lane, M, theta and the series' sine and cosine.
  uint8_t live[kChunkBlocks];
  float radius[kChunkPixels], angle[kChunkPixels], sine[kChunkPixels], cosine[kChunkPixels];
};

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

// The lane operations of each instruction set that the vectors' own arithmetic does not give,
// written with intrinsics. They take and give vectors by reference, so that no vector crosses a
// function boundary outside code compiled for its instruction set.
//   Stretch: J = float(fl(1 - q t) x inverse) with q = x^2 + y^2, in double as the estimate
//     forms it.
//   Nearest: each lane rounded to an integer, halves to even (the processor's conversion).
//   Bits: bit `lane` set where the lane of a comparison result holds.
//   CopyBlock: the lanes whose bits are set take source[index[lane]]; with kClear the others
//     become 0.
struct Sse2Lanes {
  using Vector = __m128;
  using Ints = decltype(Vector{} < Vector{});
  static constexpr size_t kCount = 4;
  static void Load(const float* from, Vector& r) { r = _mm_loadu_ps(from); }
  static void Sqrt(const Vector& a, Vector& r) { r = _mm_sqrt_ps(a); }
  // The stretch of two lanes, in the low half of r.
  static void StretchHalf(const __m128d& x, const SwirlRowEstimate& row, __m128& r) {
    const __m128d q = _mm_add_pd(_mm_mul_pd(x, x), _mm_set1_pd(row.yy));
    const __m128d n = _mm_sub_pd(_mm_set1_pd(1.0), _mm_mul_pd(q, _mm_set1_pd(row.frame.strength)));
    r = _mm_cvtpd_ps(_mm_mul_pd(n, _mm_set1_pd(row.inverse)));
  }
  static void Stretch(const Vector& x, const SwirlRowEstimate& row, Vector& r) {
    __m128 low, high;
    StretchHalf(_mm_cvtps_pd(x), row, low);
    StretchHalf(_mm_cvtps_pd(_mm_movehl_ps(x, x)), row, high);
    r = _mm_movelh_ps(low, high);
  }
  static void Nearest(const Vector& a, Ints& r) { r = (Ints)_mm_cvtps_epi32(a); }
  static void Greater(const Vector& a, const Vector& b, Ints& r) { r = (Ints)_mm_cmpgt_ps(a, b); }
  static void Same(const Ints& a, const Ints& b, Ints& r) {
    r = (Ints)_mm_cmpeq_epi32((__m128i)a, (__m128i)b);
  }
  static void Below(const Ints& a, const Ints& limit, Ints& r) {
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    r = (Ints)_mm_cmplt_epi32(_mm_xor_si128((__m128i)a, sign), _mm_xor_si128((__m128i)limit, sign));
  }
  static int Bits(const Ints& mask) { return _mm_movemask_ps((__m128)mask); }
  template <bool kClear>
  static void CopyBlock(unsigned lanes, const uint32_t* index, const uint32_t* source,
                        uint32_t* line) {
    for (size_t lane = 0; lane < kCount; ++lane) {
      if (lanes >> lane & 1) {
        line[lane] = source[index[lane]];
      } else if (kClear) {
        line[lane] = 0;
      }
    }
  }
};

#if defined(UIANIM_RASTER_AVX2)
struct Avx2Lanes {
  using Vector = __m256;
  using Ints = decltype(Vector{} < Vector{});
  static constexpr size_t kCount = 8;
  UIANIM_RASTER_TARGET_AVX2 static void Load(const float* from, Vector& r) {
    r = _mm256_loadu_ps(from);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Sqrt(const Vector& a, Vector& r) { r = _mm256_sqrt_ps(a); }
  UIANIM_RASTER_TARGET_AVX2 static void StretchHalf(const __m128& x, const SwirlRowEstimate& row,
                                                    __m128& r) {
    const __m256d wide = _mm256_cvtps_pd(x);
    const __m256d q = _mm256_add_pd(_mm256_mul_pd(wide, wide), _mm256_set1_pd(row.yy));
    const __m256d n =
        _mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(q, _mm256_set1_pd(row.frame.strength)));
    r = _mm256_cvtpd_ps(_mm256_mul_pd(n, _mm256_set1_pd(row.inverse)));
  }
  UIANIM_RASTER_TARGET_AVX2 static void Stretch(const Vector& x, const SwirlRowEstimate& row,
                                                Vector& r) {
    __m128 low, high;
    StretchHalf(_mm256_castps256_ps128(x), row, low);
    StretchHalf(_mm256_extractf128_ps(x, 1), row, high);
    r = _mm256_setr_m128(low, high);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Nearest(const Vector& a, Ints& r) {
    r = (Ints)_mm256_cvtps_epi32(a);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Greater(const Vector& a, const Vector& b, Ints& r) {
    r = (Ints)_mm256_cmp_ps(a, b, _CMP_GT_OQ);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Same(const Ints& a, const Ints& b, Ints& r) {
    r = (Ints)_mm256_cmpeq_epi32((__m256i)a, (__m256i)b);
  }
  // a < limit (limit >= 1) as a <= limit - 1: the unsigned minimum of a and limit - 1 is a.
  UIANIM_RASTER_TARGET_AVX2 static void Below(const Ints& a, const Ints& limit, Ints& r) {
    const __m256i last = _mm256_sub_epi32((__m256i)limit, _mm256_set1_epi32(1));
    r = (Ints)_mm256_cmpeq_epi32(_mm256_min_epu32((__m256i)a, last), (__m256i)a);
  }
  UIANIM_RASTER_TARGET_AVX2 static int Bits(const Ints& mask) {
    return _mm256_movemask_ps((__m256)mask);
  }
  template <bool kClear>
  UIANIM_RASTER_TARGET_AVX2 static void CopyBlock(unsigned lanes, const uint32_t* index,
                                                  const uint32_t* source, uint32_t* line) {
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i mask = _mm256_cmpeq_epi32(
        _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(lanes)), bits), bits);
    const __m256i pixels = _mm256_mask_i32gather_epi32(
        _mm256_setzero_si256(), reinterpret_cast<const int*>(source),
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index)), mask, 4);
    if (kClear) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(line), pixels);
    } else {
      _mm256_maskstore_epi32(reinterpret_cast<int*>(line), mask, pixels);
    }
  }
};
#endif

#if defined(UIANIM_RASTER_AVX512)
struct Avx512Lanes {
  using Vector = __m512;
  using Ints = decltype(Vector{} < Vector{});
  static constexpr size_t kCount = 16;
  UIANIM_RASTER_TARGET_AVX512 static void Load(const float* from, Vector& r) {
    r = _mm512_loadu_ps(from);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Sqrt(const Vector& a, Vector& r) {
    r = _mm512_sqrt_ps(a);
  }
  UIANIM_RASTER_TARGET_AVX512 static void StretchHalf(const __m256& x, const SwirlRowEstimate& row,
                                                      __m256& r) {
    const __m512d wide = _mm512_cvtps_pd(x);
    const __m512d q = _mm512_add_pd(_mm512_mul_pd(wide, wide), _mm512_set1_pd(row.yy));
    const __m512d n =
        _mm512_sub_pd(_mm512_set1_pd(1.0), _mm512_mul_pd(q, _mm512_set1_pd(row.frame.strength)));
    r = _mm512_cvtpd_ps(_mm512_mul_pd(n, _mm512_set1_pd(row.inverse)));
  }
  UIANIM_RASTER_TARGET_AVX512 static void Stretch(const Vector& x, const SwirlRowEstimate& row,
                                                  Vector& r) {
    __m256 low, high;
    StretchHalf(_mm512_castps512_ps256(x), row, low);
    StretchHalf(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(x), 1)), row, high);
    r = _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)),
                                            _mm256_castps_pd(high), 1));
  }
  UIANIM_RASTER_TARGET_AVX512 static void Nearest(const Vector& a, Ints& r) {
    r = (Ints)_mm512_cvtps_epi32(a);
  }
  // A comparison's mask as lanes of all ones.
  UIANIM_RASTER_TARGET_AVX512 static void Lanes(__mmask16 mask, Ints& r) {
    r = (Ints)_mm512_maskz_mov_epi32(mask, _mm512_set1_epi32(-1));
  }
  UIANIM_RASTER_TARGET_AVX512 static void Greater(const Vector& a, const Vector& b, Ints& r) {
    Lanes(_mm512_cmp_ps_mask(a, b, _CMP_GT_OQ), r);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Same(const Ints& a, const Ints& b, Ints& r) {
    Lanes(_mm512_cmpeq_epi32_mask((__m512i)a, (__m512i)b), r);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Below(const Ints& a, const Ints& limit, Ints& r) {
    Lanes(_mm512_cmplt_epu32_mask((__m512i)a, (__m512i)limit), r);
  }
  UIANIM_RASTER_TARGET_AVX512 static int Bits(const Ints& mask) {
    return _mm512_cmpneq_epi32_mask((__m512i)mask, _mm512_setzero_si512());
  }
  template <bool kClear>
  UIANIM_RASTER_TARGET_AVX512 static void CopyBlock(unsigned lanes, const uint32_t* index,
                                                    const uint32_t* source, uint32_t* line) {
    const __mmask16 mask = static_cast<__mmask16>(lanes);
    const __m512i pixels = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), mask,
                                                       _mm512_loadu_si512(index), source, 4);
    if (kClear) {
      _mm512_storeu_si512(line, pixels);
    } else {
      _mm512_mask_storeu_epi32(line, mask, pixels);
    }
  }
};
#endif

// The estimate of blocks of lanes of a row, as EstimateSwirlSource forms it lane by lane, into
// the copies; the lanes it leaves undecided are marked pending. Three passes: each is a loop
// whose chains of dependent operations are short enough for many blocks to overlap, and the
// scratch between them stays in the first-level cache.
//
// Pass 1: M and theta; a block all of whose lanes are beyond the reach is dead.
template <class L>
UIANIM_LANES_INLINE void PolarPassF(const SwirlFastFrame& fast, const SwirlRowEstimate& row,
                                    const float* x, const float* angle, SwirlCopies& copies) {
  using Vector = typename L::Vector;
  using Ints = typename L::Ints;
  constexpr int kAllLanes = (1 << L::kCount) - 1;
  const Vector reach = Vector{} + fast.estimateReach;
  for (size_t block = 0; block < copies.blocks; ++block) {
    const size_t j = block * L::kCount;
    Vector xs, stretch, radius, angles;
    L::Load(x + j, xs);
    L::Stretch(xs, row, stretch);
    const Vector stretchedX = stretch * xs, stretchedY = stretch * row.y;
    L::Sqrt(stretchedX * stretchedX + stretchedY * stretchedY, radius);
    Ints beyond;
    L::Greater(radius, reach, beyond);
    copies.live[block] = L::Bits(beyond) != kAllLanes;
    if (!copies.live[block]) {
      copies.lanes[block] = copies.pending[block] = 0;
      std::fill(copies.index + j, copies.index + j + L::kCount, 0u);
      continue;
    }
    L::Load(angle + j, angles);
    std::memcpy(copies.radius + j, &radius, sizeof radius);
    const Vector theta = angles + row.t / radius;
    std::memcpy(copies.angle + j, &theta, sizeof theta);
  }
}

// Pass 2: the float series.
template <class L>
UIANIM_LANES_INLINE void SeriesPassF(SwirlCopies& copies) {
  using Vector = typename L::Vector;
  for (size_t block = 0; block < copies.blocks; ++block) {
    if (!copies.live[block]) continue;
    const size_t j = block * L::kCount;
    Vector theta, sine, cosine;
    std::memcpy(&theta, copies.angle + j, sizeof theta);
    SineCosineF(theta, sine, cosine);
    std::memcpy(copies.sine + j, &sine, sizeof sine);
    std::memcpy(copies.cosine + j, &cosine, sizeof cosine);
  }
}

// Pass 3: the decisions, and the sources' prefetches.
template <class L>
UIANIM_LANES_INLINE void DecidePassF(const SwirlFastFrame& fast, const SwirlRowEstimate& row,
                                     const uint32_t* source, SwirlCopies& copies) {
  using Vector = typename L::Vector;
  using Ints = typename L::Ints;
  constexpr int kAllLanes = (1 << L::kCount) - 1;
  const SwirlFrame& frame = fast.frame;
  const Ints width = Ints{} + frame.width, height = Ints{} + frame.height;
  const Ints magnitude = Ints{} + INT32_MAX;
  const Vector reach = Vector{} + fast.estimateReach, smallest = Vector{} + kSwirlEstimateMinRadius;
  const Vector limit = Vector{} + kSwirlEstimateLimit;
  // With the estimate off, every lane within the reach goes on.
  const Ints decides = Ints{} - (fast.decide ? 1 : 0);
  for (size_t block = 0; block < copies.blocks; ++block) {
    if (!copies.live[block]) continue;
    const size_t j = block * L::kCount;
    uint32_t* indices = copies.index + j;
    Vector radius, theta, sine, cosine;
    std::memcpy(&radius, copies.radius + j, sizeof radius);
    std::memcpy(&theta, copies.angle + j, sizeof theta);
    std::memcpy(&sine, copies.sine + j, sizeof sine);
    std::memcpy(&cosine, copies.cosine + j, sizeof cosine);
    Ints beyond, large, small;
    L::Greater(radius, reach, beyond);
    L::Greater(radius, smallest, large);
    L::Greater(limit, (Vector)((Ints)theta & magnitude), small);
    const Ints valid = decides & large & small;
    const Vector u = radius * cosine, v = radius * sine;
    const Vector margin = radius * kSwirlEstimatePerRadius + row.margin;
    Ints columnLow, columnHigh, rowLow, rowHigh;
    L::Nearest(((u - margin) + 1.0f) * frame.cx, columnLow);
    L::Nearest(((u + margin) + 1.0f) * frame.cx, columnHigh);
    L::Nearest(((v - margin) + 1.0f) * frame.cy, rowLow);
    L::Nearest(((v + margin) + 1.0f) * frame.cy, rowHigh);
    // 0 <= pixel < side, as unsigned numbers: pixel < side.
    Ints columnKnown, rowKnown, columnInside, rowInside;
    L::Same(columnLow, columnHigh, columnKnown);
    L::Same(rowLow, rowHigh, rowKnown);
    L::Below(columnLow, width, columnInside);
    L::Below(rowLow, height, rowInside);
    const Ints inside = valid & columnKnown & rowKnown & columnInside & rowInside;
    const Ints outside =
        beyond | (valid & ((columnKnown & ~columnInside) | (rowKnown & ~rowInside)));
    // Masked before the product: a lane outside may hold any row, whose product would overflow.
    const Ints index = (rowLow & inside) * width + (columnLow & inside);
    std::memcpy(indices, &index, sizeof index);
    const int lanes = L::Bits(inside);
    copies.pending[block] = static_cast<uint16_t>(~L::Bits(inside | outside) & kAllLanes);
    copies.lanes[block] = static_cast<uint16_t>(lanes);
    if (!lanes) continue;
    // The sources of neighbouring target pixels lie close together: the first and the last
    // lane's lines cover nearly all of them (a lane not written reads pixel 0).
    __builtin_prefetch(source + indices[0]);
    __builtin_prefetch(source + indices[L::kCount - 1]);
  }
}

template <class L>
UIANIM_LANES_INLINE void EstimatePass(const SwirlFastFrame& fast, const SwirlRowEstimate& row,
                                      const float* x, const float* angle, const uint32_t* source,
                                      SwirlCopies& copies) {
  PolarPassF<L>(fast, row, x, angle, copies);
  SeriesPassF<L>(copies);
  DecidePassF<L>(fast, row, source, copies);
}

template <class L, bool kClear>
UIANIM_LANES_INLINE void CopyPassOf(const SwirlCopies& copies, const uint32_t* source) {
  for (size_t block = 0; block < copies.blocks; ++block) {
    const unsigned lanes = copies.lanes[block];
    if (!kClear && !lanes) continue;
    const size_t j = block * L::kCount;
    L::template CopyBlock<kClear>(lanes, copies.index + j, source, copies.line + j);
  }
}

template <class L>
UIANIM_LANES_INLINE void CopyPass(const SwirlCopies& copies, const uint32_t* source, bool clear) {
  if (clear) {
    CopyPassOf<L, true>(copies, source);
  } else {
    CopyPassOf<L, false>(copies, source);
  }
}

using EstimatePasses = void (*)(const SwirlFastFrame& fast, const SwirlRowEstimate& row,
                                const float* x, const float* angle, const uint32_t* source,
                                SwirlCopies& copies);
using CopyPasses = void (*)(const SwirlCopies& copies, const uint32_t* source, bool clear);

// The passes for each instruction set. Flattened: the templates are inlined here and run as
// code of the instruction set.
__attribute__((flatten)) void EstimateSse2(const SwirlFastFrame& fast, const SwirlRowEstimate& row,
                                           const float* x, const float* angle,
                                           const uint32_t* source, SwirlCopies& copies) {
  EstimatePass<Sse2Lanes>(fast, row, x, angle, source, copies);
}

__attribute__((flatten)) void CopiesSse2(const SwirlCopies& copies, const uint32_t* source,
                                         bool clear) {
  CopyPass<Sse2Lanes>(copies, source, clear);
}

#if defined(UIANIM_RASTER_AVX2)
UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void EstimateAvx2(
    const SwirlFastFrame& fast, const SwirlRowEstimate& row, const float* x, const float* angle,
    const uint32_t* source, SwirlCopies& copies) {
  EstimatePass<Avx2Lanes>(fast, row, x, angle, source, copies);
}

UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void CopiesAvx2(const SwirlCopies& copies,
                                                                   const uint32_t* source,
                                                                   bool clear) {
  CopyPass<Avx2Lanes>(copies, source, clear);
}
#endif

#if defined(UIANIM_RASTER_AVX512)
UIANIM_RASTER_TARGET_AVX512 __attribute__((flatten)) void EstimateAvx512(
    const SwirlFastFrame& fast, const SwirlRowEstimate& row, const float* x, const float* angle,
    const uint32_t* source, SwirlCopies& copies) {
  EstimatePass<Avx512Lanes>(fast, row, x, angle, source, copies);
}

UIANIM_RASTER_TARGET_AVX512 __attribute__((flatten)) void CopiesAvx512(const SwirlCopies& copies,
                                                                       const uint32_t* source,
                                                                       bool clear) {
  CopyPass<Avx512Lanes>(copies, source, clear);
}
#endif

// The vector path over whole blocks of lanes, a chunk of a row at a time; the copies of each
// chunk wait for the next one.
class SwirlLanes {
 public:
  SwirlLanes(const SwirlFastFrame& fast, const uint32_t* source, size_t lanes,
             EstimatePasses estimate, CopyPasses copy)
      : fast(fast), source(source), lanes(lanes), estimate(estimate), copy(copy) {}
  ~SwirlLanes() { Copy(copies[1 - current]); }

  // Maps one row; returns the first column left for the scalar code.
  int32_t Row(const SwirlRowEstimate& row, const float* x, const float* angle, uint32_t* line,
              SwirlCounts& counts) {
    const size_t blocks = static_cast<size_t>(fast.frame.width) / lanes;
    for (size_t first = 0; first < blocks; first += kChunkBlocks) {
      const size_t j = first * lanes;
      SwirlCopies& next = copies[current];
      next.line = line + j;
      next.blocks = std::min(kChunkBlocks, blocks - first);
      estimate(fast, row, x + j, angle + j, source, next);
      DecidePending(fast, row, x + j, angle + j, lanes, source, next, counts);
      current = 1 - current;
      Copy(copies[current]);
      copies[current].blocks = 0;
    }
    return static_cast<int32_t>(blocks * lanes);
  }

 private:
  void Copy(const SwirlCopies& owed) const { copy(owed, source, fast.clear); }

  const SwirlFastFrame& fast;
  const uint32_t* source;
  size_t lanes;
  EstimatePasses estimate;
  CopyPasses copy;
  SwirlCopies copies[2];
  int current = 0;  // the copies filled next
};

std::unique_ptr<SwirlLanes> MakeLanes(SwirlPath path, const SwirlFastFrame& fast,
                                      const uint32_t* source) {
  SwirlLanes* lanes = nullptr;
#if defined(UIANIM_RASTER_AVX512)
  if (path == SwirlPath::kAvx512) {
    lanes = new SwirlLanes(fast, source, Avx512Lanes::kCount, EstimateAvx512, CopiesAvx512);
  }
#endif
#if defined(UIANIM_RASTER_AVX2)
  if (path == SwirlPath::kAvx2) {
    lanes = new SwirlLanes(fast, source, Avx2Lanes::kCount, EstimateAvx2, CopiesAvx2);
  }
#endif
  if (path == SwirlPath::kSse2) {
    lanes = new SwirlLanes(fast, source, Sse2Lanes::kCount, EstimateSse2, CopiesSse2);
  }
  return std::unique_ptr<SwirlLanes>(lanes);
}
#endif

bool PathAvailable(SwirlPath path) {
  switch (path) {
    case SwirlPath::kScalar:
      return true;
    case SwirlPath::kSse2:
#if defined(UIANIM_RASTER_SSE2)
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
    std::vector<float> rowAngles(tabulated ? 0 : static_cast<size_t>(width));
#if defined(UIANIM_RASTER_SSE2)
    // The vector code forms 32-bit pixel indices.
    std::unique_ptr<SwirlLanes> lanes;
    if (PixelCount(width, height) <= 0x7FFFFFFFu) lanes = MakeLanes(path, fast, source);
#endif
    float y = -1.0f;
    for (int32_t i = 0; i < height; ++i) {
      const float* angle = tabulated ? angles->Row(i) : rowAngles.data();
      if (!tabulated) {
        for (int32_t j = 0; j < width; ++j) {
          rowAngles[static_cast<size_t>(j)] = SwirlAngle(x[j], y);
        }
      }
      const SwirlRowEstimate row = MakeSwirlRowEstimate(fast.frame, y);
      uint32_t* line = target + static_cast<size_t>(i) * width;
      int32_t first = 0;
#if defined(UIANIM_RASTER_SSE2)
      if (lanes) first = lanes->Row(row, x.data(), angle, line, counts);
#endif
      SwirlPixelsScalar(fast, row, x.data(), angle, first, source, line, counts);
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
                                           : SwirlPath::kScalar;
}

void SwirlPictureFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                      float t, const SwirlAngles* angles) {
  SwirlPictureFastOn(FastestSwirlPath(), target, source, width, height, t, angles);
}
