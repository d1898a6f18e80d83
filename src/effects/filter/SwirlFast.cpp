// The fast whirlpool. Per pixel it does what the plain mapping does, with savings that keep
// every byte:
//   - the arctangents come from a table computed once per picture (SwirlAngles);
//   - a pixel whose stretched radius Mf is beyond SourceReach has its source outside the
//     picture at every angle, so it is skipped before the sine and cosine;
//   - blocks of pixels go through the mapping in the lanes of a vector of doubles, two with
//     SSE2, four with AVX2 and eight with AVX-512. IEEE +, -, x, / and square root give the same
//     bits in vector lanes as in scalar code, no operation is fused, the sine and cosine are the
//     library's own in every lane (SineAndCosineLanes), and the float roundings are made by
//     converting each lane to float and back. The float sums and products of the pixel coordinates
//     are formed in double and then rounded to float, which gives the float result exactly: a
//     double holds more than twice a float's precision, so the double rounding is innocuous.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/filter/SimdSupport.h"
#include "effects/filter/Swirl.h"
#include "effects/filter/SwirlMapping.h"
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
  float reach;
};

SwirlFastFrame MakeSwirlFastFrame(int32_t width, int32_t height, float t) {
  return {MakeSwirlFrame(width, height, t), SourceReach(width, height)};
}

// The source index of the target pixel at (x, y) whose arctangent is angle; false when the
// source lies outside the picture.
bool SwirlSourceIndex(const SwirlFastFrame& fast, float x, float y, float angle, size_t* index) {
  const SwirlFrame& frame = fast.frame;
  const SwirlPolar polar = SwirlSourcePolar(frame, x, y, angle);
  if (!(polar.radius <= fast.reach)) return false;
  const SineCosine turn = SineAndCosine(polar.angle);
  const int32_t column = SwirlPixel(static_cast<float>(polar.radius * turn.cosine), frame.cx);
  const int32_t row = SwirlPixel(static_cast<float>(polar.radius * turn.sine), frame.cy);
  if (column < 0 || column >= frame.width || row < 0 || row >= frame.height) return false;
  *index = static_cast<size_t>(row) * frame.width + column;
  return true;
}

void SwirlPixelsScalar(const SwirlFastFrame& fast, const float* x, float y, const float* angle,
                       int32_t first, const uint32_t* source, uint32_t* line) {
  for (int32_t j = first; j < fast.frame.width; ++j) {
    size_t index;
    if (SwirlSourceIndex(fast, x[j], y, angle[j], &index)) line[j] = source[index];
  }
}

#if defined(UIANIM_RASTER_SSE2)
// The templates below take a vector type V of two or four doubles; they use only operations
// that every x86 target has, so that they can be inlined into the AVX2 functions. Returning a
// vector by value from them draws GCC's note on the vector ABI (given for the whole file, at
// its end), which concerns only functions called across objects; these are all inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double TwoLanes __attribute__((vector_size(16)));    // SSE2
typedef double FourLanes __attribute__((vector_size(32)));   // AVX2
typedef double EightLanes __attribute__((vector_size(64)));  // AVX-512
constexpr size_t kMostLanes = 8;

template <class V>
constexpr size_t kLanes = sizeof(V) / sizeof(double);

// The work of up to kChunkBlocks blocks of lanes of a row, done in passes over them: each pass
// is a loop whose chains of dependent operations are short enough for neighbouring blocks to
// overlap, and the scratch stays in the first-level cache.
constexpr size_t kChunkBlocks = 64;
constexpr size_t kChunkPixels = kChunkBlocks * kMostLanes;

struct SwirlChunk {
  size_t blocks = 0;
  double angle[kChunkPixels];   // theta
  double sine[kChunkPixels];    // sin theta
  double cosine[kChunkPixels];  // cos theta
  double radius[kChunkPixels];  // Mf
  // Per block, nonzero when its Mf and theta were computed (the generic passes: the lanes
  // with Mf within the reach; the AVX2 and AVX-512 ones test the lanes when indexing). The
  // angles of the other blocks are 0, so that the sine and cosine may take them along.
  uint8_t live[kChunkBlocks];
  // Per block, nonzero when every angle lies within the quarter-turn reduction's range, so that
  // SineAndCosineLanes needs no lane by lane fallback there (set by the AVX2 and AVX-512 passes).
  uint8_t near[kChunkBlocks];
};

// The copies that one chunk owes, made one chunk later: its sources are prefetched when their
// indices are known, and arrive while the next chunk is computed.
struct SwirlCopies {
  uint32_t* line = nullptr;
  size_t blocks = 0;
  uint32_t index[kChunkPixels];
  uint8_t lanes[kChunkBlocks];  // per block, the lanes written
};

inline void SquareRoot(const TwoLanes& value, TwoLanes& root) {
  root = _mm_sqrt_pd(value);
}

template <class V>
UIANIM_LANES_INLINE void Load(const double* from, V& value) {
  std::memcpy(&value, from, sizeof value);
}

template <class V>
UIANIM_LANES_INLINE void Store(const V& value, double* to) {
  std::memcpy(to, &value, sizeof value);
}

// The floats from[0 .. lanes) widened to double.
template <class V>
UIANIM_LANES_INLINE void LoadWidened(const float* from, V& value) {
  typedef float Floats __attribute__((vector_size(sizeof(V) / 2)));
  Floats floats;
  std::memcpy(&floats, from, sizeof floats);
  value = __builtin_convertvector(floats, V);
}

// Every lane rounded to float (and widened back).
template <class V>
UIANIM_LANES_INLINE V RoundedToFloat(const V& value) {
  typedef float Floats __attribute__((vector_size(sizeof(V) / 2)));
  return __builtin_convertvector(__builtin_convertvector(value, Floats), V);
}

// The nearest integer, halves to even, of every lane below 2^51 in magnitude; larger values,
// infinities and NaNs stay outside every pixel range.
template <class V>
UIANIM_LANES_INLINE V NearestEven(const V& value) {
  return (value + elementary::kRoundingShifter) - elementary::kRoundingShifter;
}

// Bit `lane` set for every lane where mask holds.
template <class Mask>
UIANIM_LANES_INLINE int LaneBits(const Mask& mask) {
  int bits = 0;
  for (size_t lane = 0; lane < sizeof(Mask) / sizeof(mask[0]); ++lane) {
    bits |= (mask[lane] != 0) << lane;
  }
  return bits;
}

// Pass 1: Mf and theta, and which lanes are live, as SwirlSourcePolar forms them. A block all of
// whose lanes are provably beyond the reach is marked so before the divisions and the root.
//
// The estimate (1 - q t) x (1 / (1 - t)), squared, times q, is J^2 q within 2^-50 relative;
// Mf^2 is J^2 q within 2^-21 (x' is rounded to float, M to float). So an estimate beyond
// reach^2 x (1 + 2^-16) means Mf beyond the reach.
template <class V>
UIANIM_LANES_INLINE void PolarPass(const SwirlFastFrame& fast, const float* x, float y,
                                   const float* angle, SwirlChunk& chunk) {
  const double t = fast.frame.strength, oneMinusT = 1 - t, inverse = 1 / oneMinusT;
  const double reach = fast.reach, reachSquared = reach * reach * (1 + 0x1p-16);
  const double yWide = y, yy = yWide * yWide;
  for (size_t block = 0; block < chunk.blocks; ++block) {
    const size_t j = block * kLanes<V>;
    V xWide;
    LoadWidened(x + j, xWide);
    const V q = xWide * xWide + yy;
    const V numerator = 1.0 - q * t;
    const V stretchEstimate = numerator * inverse;
    chunk.near[block] = 0;
    if (!LaneBits(stretchEstimate * stretchEstimate * q <= reachSquared)) {
      chunk.live[block] = 0;
      Store(elementary::Splat<V>(0.0), chunk.angle + j);
      continue;
    }
    const V stretch = numerator / oneMinusT;
    const V xStretched = RoundedToFloat(stretch * xWide);
    const V yStretched = stretch * yWide;
    V radius, turnedFrom;
    SquareRoot(xStretched * xStretched + yStretched * yStretched, radius);
    const V radiusFloat = RoundedToFloat(radius);
    LoadWidened(angle + j, turnedFrom);
    Store(radiusFloat, chunk.radius + j);
    Store(turnedFrom + t / radius, chunk.angle + j);
    chunk.live[block] = static_cast<uint8_t>(LaneBits(radiusFloat <= reach));
  }
}

// Pass 2: the sine and cosine of the live blocks, two blocks at a time: their long chains of
// dependent operations are independent, and the processor overlaps them.
template <class V>
UIANIM_LANES_INLINE void SineCosinePass(SwirlChunk& chunk) {
  size_t block = 0;
  for (; block + 2 <= chunk.blocks; block += 2) {
    if (!(chunk.live[block] | chunk.live[block + 1])) continue;
    const size_t j = block * kLanes<V>, k = j + kLanes<V>;
    V theta0, theta1, sine0, sine1, cosine0, cosine1;
    Load(chunk.angle + j, theta0);
    Load(chunk.angle + k, theta1);
    if (chunk.near[block] & chunk.near[block + 1]) {
      // SineAndCosineLanes without its lane by lane test for angles beyond the reduction.
      elementary::SineCosineNear(theta0, sine0, cosine0);
      elementary::SineCosineNear(theta1, sine1, cosine1);
    } else {
      SineAndCosineLanes(theta0, sine0, cosine0);
      SineAndCosineLanes(theta1, sine1, cosine1);
    }
    Store(sine0, chunk.sine + j);
    Store(cosine0, chunk.cosine + j);
    Store(sine1, chunk.sine + k);
    Store(cosine1, chunk.cosine + k);
  }
  if (block < chunk.blocks && chunk.live[block]) {
    const size_t j = block * kLanes<V>;
    V theta, sine, cosine;
    Load(chunk.angle + j, theta);
    SineAndCosineLanes(theta, sine, cosine);
    Store(sine, chunk.sine + j);
    Store(cosine, chunk.cosine + j);
  }
}

// The pixel coordinate SwirlPixel gives for the normalised coordinate u (a float).
template <class V>
UIANIM_LANES_INLINE V PixelOf(const V& u, double centre) {
  return NearestEven(RoundedToFloat(RoundedToFloat(u + 1.0) * centre));
}

// Pass 3: U and V of the live blocks, and the indices of the sources that lie inside.
template <class V>
UIANIM_LANES_INLINE void IndexPass(const SwirlFrame& frame, const SwirlChunk& chunk,
                                   const uint32_t* source, SwirlCopies& copies) {
  const double width = frame.width, height = frame.height;
  copies.blocks = chunk.blocks;
  for (size_t block = 0; block < chunk.blocks; ++block) {
    copies.lanes[block] = 0;
    if (!chunk.live[block]) continue;
    const size_t j = block * kLanes<V>;
    V radius, cosine, sine;
    Load(chunk.radius + j, radius);
    Load(chunk.cosine + j, cosine);
    Load(chunk.sine + j, sine);
    const V column = PixelOf(RoundedToFloat(radius * cosine), frame.cx);
    const V row = PixelOf(RoundedToFloat(radius * sine), frame.cy);
    const int lanes = LaneBits((column >= 0) & (column < width) & (row >= 0) & (row < height)) &
                      chunk.live[block];
    if (!lanes) continue;
    // Exact: the picture has fewer than 2^31 pixels.
    const V index = row * width + column;
    for (size_t lane = 0; lane < kLanes<V>; ++lane) {
      if (!(lanes >> lane & 1)) continue;
      copies.index[j + lane] = static_cast<uint32_t>(index[lane]);
      __builtin_prefetch(source + copies.index[j + lane]);
    }
    copies.lanes[block] = static_cast<uint8_t>(lanes);
  }
}

template <class V>
void MakeCopies(const SwirlCopies& copies, const uint32_t* source) {
  for (size_t block = 0; block < copies.blocks; ++block) {
    const int lanes = copies.lanes[block];
    for (size_t lane = 0, j = block * kLanes<V>; lane < kLanes<V>; ++lane, ++j) {
      if (lanes >> lane & 1) copies.line[j] = source[copies.index[j]];
    }
  }
}

// The three passes over one chunk, for each instruction set.
using ChunkPasses = void (*)(const SwirlFastFrame& fast, const float* x, float y,
                             const float* angle, SwirlChunk& chunk, const uint32_t* source,
                             SwirlCopies& copies);

void ChunkSse2(const SwirlFastFrame& fast, const float* x, float y, const float* angle,
               SwirlChunk& chunk, const uint32_t* source, SwirlCopies& copies) {
  PolarPass<TwoLanes>(fast, x, y, angle, chunk);
  SineCosinePass<TwoLanes>(chunk);
  IndexPass<TwoLanes>(fast.frame, chunk, source, copies);
}

// The polar and index passes for AVX2 and AVX-512, written with intrinsics: the lane masks
// come from one movemask instead of lane by lane, and the float roundings and the indices are
// converted in whole vectors. Each step is the operation that PolarPass and IndexPass make, in
// the same order. The lane operations take and give vectors by reference (r = a op b), so that
// no vector crosses a function boundary outside code compiled for its instruction set.
#if defined(UIANIM_RASTER_AVX2)
struct Avx2Lanes {
  using Vector = __m256d;
  static constexpr size_t kCount = 4;
  UIANIM_RASTER_TARGET_AVX2 static void Set(double value, Vector& r) { r = _mm256_set1_pd(value); }
  UIANIM_RASTER_TARGET_AVX2 static void Load(const double* from, Vector& r) {
    r = _mm256_loadu_pd(from);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Store(const Vector& a, double* to) {
    _mm256_storeu_pd(to, a);
  }
  UIANIM_RASTER_TARGET_AVX2 static void LoadFloats(const float* from, Vector& r) {
    r = _mm256_cvtps_pd(_mm_loadu_ps(from));
  }
  UIANIM_RASTER_TARGET_AVX2 static void RoundToFloat(const Vector& a, Vector& r) {
    r = _mm256_cvtps_pd(_mm256_cvtpd_ps(a));
  }
  UIANIM_RASTER_TARGET_AVX2 static void Add(const Vector& a, const Vector& b, Vector& r) {
    r = _mm256_add_pd(a, b);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Sub(const Vector& a, const Vector& b, Vector& r) {
    r = _mm256_sub_pd(a, b);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Mul(const Vector& a, const Vector& b, Vector& r) {
    r = _mm256_mul_pd(a, b);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Div(const Vector& a, const Vector& b, Vector& r) {
    r = _mm256_div_pd(a, b);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Sqrt(const Vector& a, Vector& r) { r = _mm256_sqrt_pd(a); }
  // Bit per lane where a <= b (false for NaNs), where |a| <= b, where lower <= a < upper.
  UIANIM_RASTER_TARGET_AVX2 static int AtMost(const Vector& a, const Vector& b) {
    return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ));
  }
  UIANIM_RASTER_TARGET_AVX2 static int MagnitudeAtMost(const Vector& a, const Vector& b) {
    return _mm256_movemask_pd(
        _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), a), b, _CMP_LE_OQ));
  }
  UIANIM_RASTER_TARGET_AVX2 static int Within(const Vector& a, const Vector& lower,
                                              const Vector& upper) {
    return _mm256_movemask_pd(
        _mm256_and_pd(_mm256_cmp_pd(a, lower, _CMP_GE_OQ), _mm256_cmp_pd(a, upper, _CMP_LT_OQ)));
  }
  // The lanes, exact integers below 2^31 where they are used, as int32 into to[0 .. 4).
  UIANIM_RASTER_TARGET_AVX2 static void StoreIndices(const Vector& a, uint32_t* to) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_cvttpd_epi32(a));
  }
};
#endif

#if defined(UIANIM_RASTER_AVX512)
struct Avx512Lanes {
  using Vector = __m512d;
  static constexpr size_t kCount = 8;
  UIANIM_RASTER_TARGET_AVX512 static void Set(double value, Vector& r) {
    r = _mm512_set1_pd(value);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Load(const double* from, Vector& r) {
    r = _mm512_loadu_pd(from);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Store(const Vector& a, double* to) {
    _mm512_storeu_pd(to, a);
  }
  UIANIM_RASTER_TARGET_AVX512 static void LoadFloats(const float* from, Vector& r) {
    r = _mm512_cvtps_pd(_mm256_loadu_ps(from));
  }
  UIANIM_RASTER_TARGET_AVX512 static void RoundToFloat(const Vector& a, Vector& r) {
    r = _mm512_cvtps_pd(_mm512_cvtpd_ps(a));
  }
  UIANIM_RASTER_TARGET_AVX512 static void Add(const Vector& a, const Vector& b, Vector& r) {
    r = _mm512_add_pd(a, b);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Sub(const Vector& a, const Vector& b, Vector& r) {
    r = _mm512_sub_pd(a, b);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Mul(const Vector& a, const Vector& b, Vector& r) {
    r = _mm512_mul_pd(a, b);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Div(const Vector& a, const Vector& b, Vector& r) {
    r = _mm512_div_pd(a, b);
  }
  UIANIM_RASTER_TARGET_AVX512 static void Sqrt(const Vector& a, Vector& r) {
    r = _mm512_sqrt_pd(a);
  }
  UIANIM_RASTER_TARGET_AVX512 static int AtMost(const Vector& a, const Vector& b) {
    return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ);
  }
  UIANIM_RASTER_TARGET_AVX512 static int MagnitudeAtMost(const Vector& a, const Vector& b) {
    const __m512i bits =
        _mm512_and_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(0x7FFFFFFFFFFFFFFF));
    return _mm512_cmp_pd_mask(_mm512_castsi512_pd(bits), b, _CMP_LE_OQ);
  }
  UIANIM_RASTER_TARGET_AVX512 static int Within(const Vector& a, const Vector& lower,
                                                const Vector& upper) {
    return _mm512_cmp_pd_mask(a, lower, _CMP_GE_OQ) & _mm512_cmp_pd_mask(a, upper, _CMP_LT_OQ);
  }
  UIANIM_RASTER_TARGET_AVX512 static void StoreIndices(const Vector& a, uint32_t* to) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm512_cvttpd_epi32(a));
  }
};
#endif

// PolarPass with the lanes of L; a block is live when it was computed (its lanes are tested
// against the reach when indexing).
template <class L>
UIANIM_LANES_INLINE void PolarPassLanes(const SwirlFastFrame& fast, const float* x, float y,
                                        const float* angle, SwirlChunk& chunk) {
  using Vector = typename L::Vector;
  const double t = fast.frame.strength, oneMinusT = 1 - t, inverse = 1 / oneMinusT;
  const double reach = fast.reach, reachSquared = reach * reach * (1 + 0x1p-16);
  const double yWide = y, yy = yWide * yWide;
  Vector strength, one, zero, yySplat, inverseSplat, reachLimit, oneMinusTSplat, ySplat, limit;
  L::Set(t, strength);
  L::Set(1.0, one);
  L::Set(0.0, zero);
  L::Set(yy, yySplat);
  L::Set(inverse, inverseSplat);
  L::Set(reachSquared, reachLimit);
  L::Set(oneMinusT, oneMinusTSplat);
  L::Set(yWide, ySplat);
  L::Set(elementary::kQuarterTurnLimit, limit);
  for (size_t block = 0; block < chunk.blocks; ++block) {
    const size_t j = block * L::kCount;
    Vector xWide, q, numerator, stretchEstimate, estimate, a, b;
    L::LoadFloats(x + j, xWide);
    L::Mul(xWide, xWide, a);
    L::Add(a, yySplat, q);  // q = x^2 + y^2
    L::Mul(q, strength, a);
    L::Sub(one, a, numerator);  // 1 - q t
    L::Mul(numerator, inverseSplat, stretchEstimate);
    L::Mul(stretchEstimate, stretchEstimate, a);
    L::Mul(a, q, estimate);
    if (!L::AtMost(estimate, reachLimit)) {
      chunk.live[block] = 0;
      chunk.near[block] = 1;  // its angles are zeros
      L::Store(zero, chunk.angle + j);
      continue;
    }
    Vector stretch, xStretched, yStretched, radius, theta;
    L::Div(numerator, oneMinusTSplat, stretch);  // J
    L::Mul(stretch, xWide, a);
    L::RoundToFloat(a, xStretched);
    L::Mul(stretch, ySplat, yStretched);
    L::Mul(xStretched, xStretched, a);
    L::Mul(yStretched, yStretched, b);
    L::Add(a, b, a);
    L::Sqrt(a, radius);  // M
    L::RoundToFloat(radius, a);
    L::Store(a, chunk.radius + j);  // Mf
    L::LoadFloats(angle + j, a);
    L::Div(strength, radius, b);
    L::Add(a, b, theta);  // A + t / M
    L::Store(theta, chunk.angle + j);
    chunk.live[block] = 1;
    constexpr int kAllLanes = (1 << L::kCount) - 1;
    chunk.near[block] = L::MagnitudeAtMost(theta, limit) == kAllLanes;
  }
}

// PixelOf with the lanes of L: nearest-even(float(float(u + 1) x centre)).
template <class L>
UIANIM_LANES_INLINE void PixelOfLanes(const typename L::Vector& u, const typename L::Vector& one,
                                      const typename L::Vector& centre,
                                      const typename L::Vector& shifter,
                                      typename L::Vector& pixel) {
  typename L::Vector a;
  L::Add(u, one, a);
  L::RoundToFloat(a, a);
  L::Mul(a, centre, a);
  L::RoundToFloat(a, a);
  L::Add(a, shifter, a);
  L::Sub(a, shifter, pixel);
}

// IndexPass with the lanes of L; a lane is written when its Mf is within the reach and its
// source inside the picture.
template <class L>
UIANIM_LANES_INLINE void IndexPassLanes(const SwirlFastFrame& fast, const SwirlChunk& chunk,
                                        const uint32_t* source, SwirlCopies& copies) {
  using Vector = typename L::Vector;
  const SwirlFrame& frame = fast.frame;
  Vector one, zero, shifter, width, height, cx, cy, reach;
  L::Set(1.0, one);
  L::Set(0.0, zero);
  L::Set(elementary::kRoundingShifter, shifter);
  L::Set(frame.width, width);
  L::Set(frame.height, height);
  L::Set(frame.cx, cx);
  L::Set(frame.cy, cy);
  L::Set(fast.reach, reach);
  copies.blocks = chunk.blocks;
  for (size_t block = 0; block < chunk.blocks; ++block) {
    copies.lanes[block] = 0;
    if (!chunk.live[block]) continue;
    const size_t j = block * L::kCount;
    Vector radius, a, u, v, column, row;
    L::Load(chunk.radius + j, radius);
    L::Load(chunk.cosine + j, a);
    L::Mul(radius, a, a);
    L::RoundToFloat(a, u);  // U
    L::Load(chunk.sine + j, a);
    L::Mul(radius, a, a);
    L::RoundToFloat(a, v);  // V
    PixelOfLanes<L>(u, one, cx, shifter, column);
    PixelOfLanes<L>(v, one, cy, shifter, row);
    const int lanes =
        L::AtMost(radius, reach) & L::Within(column, zero, width) & L::Within(row, zero, height);
    if (!lanes) continue;
    // Exact in the lanes written: the picture has fewer than 2^31 pixels.
    uint32_t* indices = copies.index + j;
    L::Mul(row, width, a);
    L::Add(a, column, a);
    L::StoreIndices(a, indices);
    // The sources of neighbouring target pixels lie close together: the first and the last
    // lane's lines cover nearly all of them.
    __builtin_prefetch(source + indices[__builtin_ctz(static_cast<unsigned>(lanes))]);
    __builtin_prefetch(source + indices[31 - __builtin_clz(static_cast<unsigned>(lanes))]);
    copies.lanes[block] = static_cast<uint8_t>(lanes);
  }
}

#if defined(UIANIM_RASTER_AVX2)
// Flattened: the templates and the vector square root are inlined here and run as AVX2 code.
UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void ChunkAvx2(
    const SwirlFastFrame& fast, const float* x, float y, const float* angle, SwirlChunk& chunk,
    const uint32_t* source, SwirlCopies& copies) {
  PolarPassLanes<Avx2Lanes>(fast, x, y, angle, chunk);
  SineCosinePass<FourLanes>(chunk);
  IndexPassLanes<Avx2Lanes>(fast, chunk, source, copies);
}
#endif

#if defined(UIANIM_RASTER_AVX512)
// ChunkAvx2 in eight lanes.
UIANIM_RASTER_TARGET_AVX512 __attribute__((flatten)) void ChunkAvx512(
    const SwirlFastFrame& fast, const float* x, float y, const float* angle, SwirlChunk& chunk,
    const uint32_t* source, SwirlCopies& copies) {
  PolarPassLanes<Avx512Lanes>(fast, x, y, angle, chunk);
  SineCosinePass<EightLanes>(chunk);
  IndexPassLanes<Avx512Lanes>(fast, chunk, source, copies);
}
#endif

// The vector path over whole blocks of lanes, a chunk of a row at a time; the copies of each
// chunk wait for the next one.
class SwirlLanes {
 public:
  SwirlLanes(const SwirlFastFrame& fast, const uint32_t* source, size_t lanes, ChunkPasses passes,
             void (*copy)(const SwirlCopies&, const uint32_t*))
      : fast(fast), source(source), lanes(lanes), passes(passes), copy(copy) {}
  ~SwirlLanes() { copy(copies[1 - current], source); }

  // Maps one row; returns the first column left for the scalar code.
  int32_t Row(const float* x, float y, const float* angle, uint32_t* line) {
    const size_t blocks = static_cast<size_t>(fast.frame.width) / lanes;
    for (size_t first = 0; first < blocks; first += kChunkBlocks) {
      const size_t j = first * lanes;
      chunk.blocks = std::min(kChunkBlocks, blocks - first);
      SwirlCopies& next = copies[current];
      next.line = line + j;
      passes(fast, x + j, y, angle + j, chunk, source, next);
      current = 1 - current;
      copy(copies[current], source);
      copies[current].blocks = 0;
    }
    return static_cast<int32_t>(blocks * lanes);
  }

 private:
  const SwirlFastFrame& fast;
  const uint32_t* source;
  size_t lanes;
  ChunkPasses passes;
  void (*copy)(const SwirlCopies&, const uint32_t*);
  SwirlChunk chunk;
  SwirlCopies copies[2];
  int current = 0;  // the copies filled next
};

std::unique_ptr<SwirlLanes> MakeLanes(SwirlPath path, const SwirlFastFrame& fast,
                                      const uint32_t* source) {
#if defined(UIANIM_RASTER_AVX512)
  if (path == SwirlPath::kAvx512) {
    return std::unique_ptr<SwirlLanes>(
        new SwirlLanes(fast, source, kLanes<EightLanes>, ChunkAvx512, MakeCopies<EightLanes>));
  }
#endif
#if defined(UIANIM_RASTER_AVX2)
  if (path == SwirlPath::kAvx2) {
    return std::unique_ptr<SwirlLanes>(
        new SwirlLanes(fast, source, kLanes<FourLanes>, ChunkAvx2, MakeCopies<FourLanes>));
  }
#endif
  if (path == SwirlPath::kSse2) {
    return std::unique_ptr<SwirlLanes>(
        new SwirlLanes(fast, source, kLanes<TwoLanes>, ChunkSse2, MakeCopies<TwoLanes>));
  }
  return nullptr;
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
                        int32_t height, float t, const SwirlAngles* angles) {
  if (!PathAvailable(path)) return false;
  if (width <= 0 || height <= 0) return true;
  const SwirlFastFrame fast = MakeSwirlFastFrame(width, height, t);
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
      for (int32_t j = 0; j < width; ++j) rowAngles[static_cast<size_t>(j)] = SwirlAngle(x[j], y);
    }
    uint32_t* line = target + static_cast<size_t>(i) * width;
    int32_t first = 0;
#if defined(UIANIM_RASTER_SSE2)
    if (lanes) first = lanes->Row(x.data(), y, angle, line);
#endif
    SwirlPixelsScalar(fast, x.data(), y, angle, first, source, line);
    y += fast.frame.sy;
  }
  return true;
}

void SwirlPictureFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                      float t, const SwirlAngles* angles) {
  const SwirlPath path = Avx512Enabled()                   ? SwirlPath::kAvx512
                         : Avx2Enabled()                   ? SwirlPath::kAvx2
                         : PathAvailable(SwirlPath::kSse2) ? SwirlPath::kSse2
                                                           : SwirlPath::kScalar;
  SwirlPictureFastOn(path, target, source, width, height, t, angles);
}
