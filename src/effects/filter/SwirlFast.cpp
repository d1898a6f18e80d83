// The fast whirlpool. Per pixel it finds the source pixel that the plain mapping finds, with
// savings that keep every byte:
//   - the arctangents come from a table computed once per picture (SwirlAngles);
//   - a pixel whose stretched radius Mf is beyond SourceReach has its source outside the
//     picture at every angle, so it takes no sine and cosine, and a block of such pixels not
//     even the divisions and the square root;
//   - Mf and theta are formed as SwirlSourcePolar forms them, in the lanes of a vector of
//     doubles (two with SSE2, four with AVX2, eight with AVX-512): IEEE +, -, x, / and square
//     root give the same bits in vector lanes as in scalar code, no operation is fused, and the
//     float roundings are made by converting each lane to float (and back);
//   - the source pixel is decided from a short series for sin and cos whose error bound is
//     proven (SwirlTrig.h): the exact products lie within a margin of the series' products, and
//     nearly always the whole margin maps to one pixel, or to none inside the picture. The few
//     pixels left undecided take the library's exact sine and cosine, as the plain path does;
//     those compute the same bits on every build, so the result is the plain one by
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
  float reach;
  bool series;  // the series decides the sources; otherwise every pixel takes the exact functions
  bool clear;   // pixels without a source are written 0
};

SwirlFastFrame MakeSwirlFastFrame(int32_t width, int32_t height, float t,
                                  const SwirlFastOptions& options) {
  const bool series =
      !options.exactEverywhere && width <= kSwirlSeriesMaxSide && height <= kSwirlSeriesMaxSide;
  return {MakeSwirlFrame(width, height, t), SourceReach(width, height), series,
          options.clearTarget};
}

// The source index of a pixel with Mf = radius and angle theta, from the exact functions;
// false when the source lies outside the picture.
bool ExactSourceIndex(const SwirlFrame& frame, float radius, double theta, size_t* index) {
  const SineCosine turn = SineAndCosine(theta);
  return SwirlSourceAt(frame, radius, turn.cosine, turn.sine, index);
}

// The source index of the target pixel at (x, y) whose arctangent is angle; false when the
// source lies outside the picture. Counts in *exact the pixels that took the exact functions.
bool SwirlSourceIndex(const SwirlFastFrame& fast, float x, float y, float angle, size_t* index,
                      uint64_t* exact) {
  const SwirlFrame& frame = fast.frame;
  const SwirlPolar polar = SwirlSourcePolar(frame, x, y, angle);
  if (!(polar.radius <= fast.reach)) return false;
  if (fast.series) {
    const SwirlSource decided = DecideSwirlSource(frame, polar.radius, polar.angle, index);
    if (decided != SwirlSource::kUndecided) return decided == SwirlSource::kInside;
  }
  ++*exact;
  return ExactSourceIndex(frame, polar.radius, polar.angle, index);
}

void SwirlPixelsScalar(const SwirlFastFrame& fast, const float* x, float y, const float* angle,
                       int32_t first, const uint32_t* source, uint32_t* line, uint64_t* exact) {
  for (int32_t j = first; j < fast.frame.width; ++j) {
    size_t index;
    if (SwirlSourceIndex(fast, x[j], y, angle[j], &index, exact)) {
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

constexpr size_t kMostLanes = 8;

// The work of up to kChunkBlocks blocks of lanes of a row, done in passes over them: each pass
// is a loop whose chains of dependent operations are short enough for neighbouring blocks to
// overlap, and the scratch stays in the first-level cache.
constexpr size_t kChunkBlocks = 64;
constexpr size_t kChunkPixels = kChunkBlocks * kMostLanes;

struct SwirlChunk {
  size_t blocks = 0;
  double angle[kChunkPixels];   // theta
  double radius[kChunkPixels];  // Mf
  double u[kChunkPixels];       // the series' Mf cos theta
  double v[kChunkPixels];       // the series' Mf sin theta
  // Per block, nonzero when its Mf and theta were computed: some lane may be within the reach.
  uint8_t live[kChunkBlocks];
};

// The copies that one chunk owes, made one chunk later: its sources are prefetched when their
// indices are known, and arrive while the next chunk is computed.
struct SwirlCopies {
  uint32_t* line = nullptr;
  size_t blocks = 0;
  uint32_t index[kChunkPixels];  // the source of each lane written, 0 in the others
  uint8_t lanes[kChunkBlocks];   // per block, the lanes written
};

// The lane operations of each instruction set, written with intrinsics. They take and give
// vectors by reference (r = a op b), so that no vector crosses a function boundary outside code
// compiled for its instruction set.
//
// Decide turns the intervals [uLow, uHigh] and [vLow, vHigh] around the series' products into
// the source pixels, as DecideSwirlSource does: it rounds the four ends to float and maps them
// to columns and rows in float lanes (float(U + 1), its product with the centre and the
// conversion, which rounds halves to even as RoundHalfEven does). Bit `lane` of inside is set
// where both intervals map to one pixel inside the picture, whose index goes to index[lane]
// (0 in the other lanes); bit `lane` of outside where either lies wholly outside.
struct Sse2Lanes {
  using Vector = __m128d;
  static constexpr size_t kCount = 2;
  static void Set(double value, Vector& r) { r = _mm_set1_pd(value); }
  static void Load(const double* from, Vector& r) { r = _mm_loadu_pd(from); }
  static void Store(const Vector& a, double* to) { _mm_storeu_pd(to, a); }
  static void LoadFloats(const float* from, Vector& r) {
    r = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from))));
  }
  static void RoundToFloat(const Vector& a, Vector& r) { r = _mm_cvtps_pd(_mm_cvtpd_ps(a)); }
  static void Add(const Vector& a, const Vector& b, Vector& r) { r = _mm_add_pd(a, b); }
  static void Sub(const Vector& a, const Vector& b, Vector& r) { r = _mm_sub_pd(a, b); }
  static void Mul(const Vector& a, const Vector& b, Vector& r) { r = _mm_mul_pd(a, b); }
  static void Div(const Vector& a, const Vector& b, Vector& r) { r = _mm_div_pd(a, b); }
  static void Sqrt(const Vector& a, Vector& r) { r = _mm_sqrt_pd(a); }
  // Bit per lane where a <= b (false for NaNs), where |a| <= b.
  static int AtMost(const Vector& a, const Vector& b) {
    return _mm_movemask_pd(_mm_cmple_pd(a, b));
  }
  static int MagnitudeAtMost(const Vector& a, const Vector& b) {
    return _mm_movemask_pd(_mm_cmple_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), a), b));
  }

  // Columns in the low half of the float lanes, rows in the high half.
  struct PixelConstants {
    __m128 one, centre;
    __m128i minusOne, limit;
    uint32_t width;
  };
  static void SetPixelConstants(const SwirlFrame& frame, PixelConstants& k) {
    k.one = _mm_set1_ps(1.0f);
    k.centre = _mm_setr_ps(frame.cx, frame.cx, frame.cy, frame.cy);
    k.minusOne = _mm_set1_epi32(-1);
    k.limit = _mm_setr_epi32(frame.width, frame.width, frame.height, frame.height);
    k.width = static_cast<uint32_t>(frame.width);
  }
  static void Decide(const Vector& uLow, const Vector& uHigh, const Vector& vLow,
                     const Vector& vHigh, const PixelConstants& k, uint32_t* index, int& inside,
                     int& outside) {
    const __m128 low = _mm_movelh_ps(_mm_cvtpd_ps(uLow), _mm_cvtpd_ps(vLow));
    const __m128 high = _mm_movelh_ps(_mm_cvtpd_ps(uHigh), _mm_cvtpd_ps(vHigh));
    const __m128i pixelLow = _mm_cvtps_epi32(_mm_mul_ps(_mm_add_ps(low, k.one), k.centre));
    const __m128i pixelHigh = _mm_cvtps_epi32(_mm_mul_ps(_mm_add_ps(high, k.one), k.centre));
    const __m128i same = _mm_cmpeq_epi32(pixelLow, pixelHigh);
    const __m128i within =
        _mm_and_si128(_mm_cmpgt_epi32(pixelLow, k.minusOne), _mm_cmpgt_epi32(k.limit, pixelLow));
    const int in = _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(same, within)));
    const int out = _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(within, same)));
    inside = in & in >> 2;
    outside = (out | out >> 2) & 3;
    alignas(16) uint32_t pixels[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(pixels), pixelLow);
    for (size_t lane = 0; lane < kCount; ++lane) {
      index[lane] = inside >> lane & 1 ? pixels[2 + lane] * k.width + pixels[lane] : 0;
    }
  }

  // The lanes of a block whose bits are set take source[index[lane]]; with kClear the others
  // become 0.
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
  UIANIM_RASTER_TARGET_AVX2 static int AtMost(const Vector& a, const Vector& b) {
    return _mm256_movemask_pd(_mm256_cmp_pd(a, b, _CMP_LE_OQ));
  }
  UIANIM_RASTER_TARGET_AVX2 static int MagnitudeAtMost(const Vector& a, const Vector& b) {
    return _mm256_movemask_pd(
        _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), a), b, _CMP_LE_OQ));
  }

  struct PixelConstants {
    __m256 one, centre;
    __m256i last;
    __m128i width;
  };
  UIANIM_RASTER_TARGET_AVX2 static void SetPixelConstants(const SwirlFrame& frame,
                                                          PixelConstants& k) {
    k.one = _mm256_set1_ps(1.0f);
    k.centre = _mm256_setr_m128(_mm_set1_ps(frame.cx), _mm_set1_ps(frame.cy));
    k.last = _mm256_setr_m128i(_mm_set1_epi32(frame.width - 1), _mm_set1_epi32(frame.height - 1));
    k.width = _mm_set1_epi32(frame.width);
  }
  UIANIM_RASTER_TARGET_AVX2 static void Decide(const Vector& uLow, const Vector& uHigh,
                                               const Vector& vLow, const Vector& vHigh,
                                               const PixelConstants& k, uint32_t* index,
                                               int& inside, int& outside) {
    const __m256 low = _mm256_setr_m128(_mm256_cvtpd_ps(uLow), _mm256_cvtpd_ps(vLow));
    const __m256 high = _mm256_setr_m128(_mm256_cvtpd_ps(uHigh), _mm256_cvtpd_ps(vHigh));
    const __m256i pixelLow = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_add_ps(low, k.one), k.centre));
    const __m256i pixelHigh =
        _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_add_ps(high, k.one), k.centre));
    const __m256i same = _mm256_cmpeq_epi32(pixelLow, pixelHigh);
    // 0 <= pixel <= last, as unsigned numbers: pixel <= last.
    const __m256i within = _mm256_cmpeq_epi32(_mm256_min_epu32(pixelLow, k.last), pixelLow);
    const __m256i in = _mm256_and_si256(same, within);
    const __m128i both = _mm_and_si128(_mm256_castsi256_si128(in), _mm256_extracti128_si256(in, 1));
    inside = _mm_movemask_ps(_mm_castsi128_ps(both));
    const int out = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(within, same)));
    outside = (out | out >> 4) & 0xF;
    // Exact in the lanes written: the picture has fewer than 2^31 pixels.
    const __m128i columns = _mm256_castsi256_si128(pixelLow);
    const __m128i rows = _mm256_extracti128_si256(pixelLow, 1);
    const __m128i indices = _mm_add_epi32(_mm_mullo_epi32(rows, k.width), columns);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index), _mm_and_si128(indices, both));
  }

  // A vector mask of the lanes whose bits are set.
  UIANIM_RASTER_TARGET_AVX2 static __m128i LaneMask(unsigned lanes) {
    const __m128i bits = _mm_setr_epi32(1, 2, 4, 8);
    return _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(lanes)), bits), bits);
  }
  template <bool kClear>
  UIANIM_RASTER_TARGET_AVX2 static void CopyBlock(unsigned lanes, const uint32_t* index,
                                                  const uint32_t* source, uint32_t* line) {
    const __m128i mask = LaneMask(lanes);
    const __m128i pixels =
        _mm_mask_i32gather_epi32(_mm_setzero_si128(), reinterpret_cast<const int*>(source),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(index)), mask, 4);
    if (kClear) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line), pixels);
    } else {
      _mm_maskstore_epi32(reinterpret_cast<int*>(line), mask, pixels);
    }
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

  struct PixelConstants {
    __m512 one, centre;
    __m512i last;
    __m256i width;
  };
  UIANIM_RASTER_TARGET_AVX512 static void SetPixelConstants(const SwirlFrame& frame,
                                                            PixelConstants& k) {
    k.one = _mm512_set1_ps(1.0f);
    k.centre = _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(_mm256_set1_ps(frame.cx))),
                           _mm256_castps_pd(_mm256_set1_ps(frame.cy)), 1));
    k.last = _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_set1_epi32(frame.width - 1)),
                                _mm256_set1_epi32(frame.height - 1), 1);
    k.width = _mm256_set1_epi32(frame.width);
  }
  // The floats of two vectors of eight doubles, a's in the low half.
  UIANIM_RASTER_TARGET_AVX512 static __m512 Floats(const Vector& a, const Vector& b) {
    return _mm512_castpd_ps(
        _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(a))),
                           _mm256_castps_pd(_mm512_cvtpd_ps(b)), 1));
  }
  UIANIM_RASTER_TARGET_AVX512 static void Decide(const Vector& uLow, const Vector& uHigh,
                                                 const Vector& vLow, const Vector& vHigh,
                                                 const PixelConstants& k, uint32_t* index,
                                                 int& inside, int& outside) {
    const __m512i pixelLow =
        _mm512_cvtps_epi32(_mm512_mul_ps(_mm512_add_ps(Floats(uLow, vLow), k.one), k.centre));
    const __m512i pixelHigh =
        _mm512_cvtps_epi32(_mm512_mul_ps(_mm512_add_ps(Floats(uHigh, vHigh), k.one), k.centre));
    const unsigned same = _mm512_cmpeq_epi32_mask(pixelLow, pixelHigh);
    // 0 <= pixel <= last, as unsigned numbers: pixel <= last.
    const unsigned within = _mm512_cmple_epu32_mask(pixelLow, k.last);
    const unsigned in = same & within, out = same & ~within;
    inside = static_cast<int>(in & in >> 8 & 0xFF);
    outside = static_cast<int>((out | out >> 8) & 0xFF);
    const __m256i columns = _mm512_castsi512_si256(pixelLow);
    const __m256i rows = _mm512_extracti64x4_epi64(pixelLow, 1);
    const __m256i indices = _mm256_add_epi32(_mm256_mullo_epi32(rows, k.width), columns);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(index),
                        _mm512_castsi512_si256(_mm512_maskz_mov_epi32(
                            static_cast<__mmask16>(inside), _mm512_castsi256_si512(indices))));
  }

  // The AVX2 gather and masked store, eight lanes at a time.
  UIANIM_RASTER_TARGET_AVX512 static __m256i LaneMask(unsigned lanes) {
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(lanes)), bits),
                              bits);
  }
  template <bool kClear>
  UIANIM_RASTER_TARGET_AVX512 static void CopyBlock(unsigned lanes, const uint32_t* index,
                                                    const uint32_t* source, uint32_t* line) {
    const __m256i mask = LaneMask(lanes);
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

// Pass 1: Mf and theta, as SwirlSourcePolar forms them. A block all of whose lanes are provably
// beyond the reach is marked dead before the divisions and the root.
//
// The estimate (1 - q t) x (1 / (1 - t)), squared, times q, is J^2 q within 2^-50 relative;
// Mf^2 is J^2 q within 2^-21 (x' is rounded to float, M to float). So an estimate beyond
// reach^2 x (1 + 2^-16) means Mf beyond the reach.
template <class L>
UIANIM_LANES_INLINE void PolarPass(const SwirlFastFrame& fast, const float* x, float y,
                                   const float* angle, SwirlChunk& chunk) {
  using Vector = typename L::Vector;
  const double t = fast.frame.strength, oneMinusT = 1 - t, inverse = 1 / oneMinusT;
  const double reach = fast.reach, reachSquared = reach * reach * (1 + 0x1p-16);
  const double yWide = y, yy = yWide * yWide;
  Vector strength, one, yySplat, inverseSplat, reachLimit, oneMinusTSplat, ySplat;
  L::Set(t, strength);
  L::Set(1.0, one);
  L::Set(yy, yySplat);
  L::Set(inverse, inverseSplat);
  L::Set(reachSquared, reachLimit);
  L::Set(oneMinusT, oneMinusTSplat);
  L::Set(yWide, ySplat);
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
    chunk.live[block] = L::AtMost(estimate, reachLimit) != 0;
    if (!chunk.live[block]) continue;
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
  }
}

// Pass 2: the series' Mf cos theta and Mf sin theta of the live blocks. Its chains of
// dependent operations are long: a loop of its own lets the processor overlap many blocks.
template <class L>
UIANIM_LANES_INLINE void SeriesPass(SwirlChunk& chunk) {
  for (size_t block = 0; block < chunk.blocks; ++block) {
    if (!chunk.live[block]) continue;
    const size_t j = block * L::kCount;
    typename L::Vector radius, theta, u, v;
    L::Load(chunk.radius + j, radius);
    L::Load(chunk.angle + j, theta);
    ApproximateTurn(radius, theta, u, v);
    L::Store(u, chunk.u + j);
    L::Store(v, chunk.v + j);
  }
}

// Pass 3: the sources of the live blocks' lanes, decided by the series where it can, by the
// exact functions elsewhere.
template <class L>
UIANIM_LANES_INLINE void SourcePass(const SwirlFastFrame& fast, const SwirlChunk& chunk,
                                    const uint32_t* source, SwirlCopies& copies, uint64_t& exact) {
  using Vector = typename L::Vector;
  const SwirlFrame& frame = fast.frame;
  typename L::PixelConstants pixels;
  L::SetPixelConstants(frame, pixels);
  Vector reach, limit, marginPerRadius;
  L::Set(fast.reach, reach);
  L::Set(kSwirlTrigLimit, limit);
  L::Set(kSwirlMargin, marginPerRadius);
  copies.blocks = chunk.blocks;
  for (size_t block = 0; block < chunk.blocks; ++block) {
    const size_t j = block * L::kCount;
    uint32_t* indices = copies.index + j;
    copies.lanes[block] = 0;
    if (!chunk.live[block]) {
      std::fill(indices, indices + L::kCount, 0u);
      continue;
    }
    Vector radius, theta;
    L::Load(chunk.radius + j, radius);
    L::Load(chunk.angle + j, theta);
    const int reachable = L::AtMost(radius, reach);
    int inside = 0, decided = 0;
    if (fast.series) {
      Vector margin, u, v, uLow, uHigh, vLow, vHigh;
      L::Load(chunk.u + j, u);
      L::Load(chunk.v + j, v);
      L::Mul(radius, marginPerRadius, margin);
      L::Sub(u, margin, uLow);
      L::Add(u, margin, uHigh);
      L::Sub(v, margin, vLow);
      L::Add(v, margin, vHigh);
      int outside;
      L::Decide(uLow, uHigh, vLow, vHigh, pixels, indices, inside, outside);
      decided = (inside | outside) & L::MagnitudeAtMost(theta, limit);
    } else {
      std::fill(indices, indices + L::kCount, 0u);
    }
    inside &= decided & reachable;
    const int undecided = reachable & ~decided;
    if (undecided) {
      for (size_t lane = 0; lane < L::kCount; ++lane) {
        if (!(undecided >> lane & 1)) continue;
        size_t index = 0;
        const bool in = ExactSourceIndex(frame, static_cast<float>(chunk.radius[j + lane]),
                                         chunk.angle[j + lane], &index);
        inside |= in << lane;
        indices[lane] = in ? static_cast<uint32_t>(index) : 0;
        ++exact;
      }
    }
    if (!inside) continue;
    // The sources of neighbouring target pixels lie close together: the first and the last
    // lane's lines cover nearly all of them (a lane not written reads pixel 0).
    __builtin_prefetch(source + indices[0]);
    __builtin_prefetch(source + indices[L::kCount - 1]);
    copies.lanes[block] = static_cast<uint8_t>(inside);
  }
}

// The copies of a chunk; with kClear the lanes not written from the source become 0.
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

using ChunkPasses = void (*)(const SwirlFastFrame& fast, const float* x, float y,
                             const float* angle, SwirlChunk& chunk, const uint32_t* source,
                             SwirlCopies& copies, uint64_t& exact);
using CopyPasses = void (*)(const SwirlCopies& copies, const uint32_t* source, bool clear);

// The passes over one chunk and its copies, for each instruction set. Flattened: the templates
// are inlined here and run as code of the instruction set.
__attribute__((flatten)) void ChunkSse2(const SwirlFastFrame& fast, const float* x, float y,
                                        const float* angle, SwirlChunk& chunk,
                                        const uint32_t* source, SwirlCopies& copies,
                                        uint64_t& exact) {
  PolarPass<Sse2Lanes>(fast, x, y, angle, chunk);
  if (fast.series) SeriesPass<Sse2Lanes>(chunk);
  SourcePass<Sse2Lanes>(fast, chunk, source, copies, exact);
}

__attribute__((flatten)) void CopiesSse2(const SwirlCopies& copies, const uint32_t* source,
                                         bool clear) {
  CopyPass<Sse2Lanes>(copies, source, clear);
}

#if defined(UIANIM_RASTER_AVX2)
UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void ChunkAvx2(
    const SwirlFastFrame& fast, const float* x, float y, const float* angle, SwirlChunk& chunk,
    const uint32_t* source, SwirlCopies& copies, uint64_t& exact) {
  PolarPass<Avx2Lanes>(fast, x, y, angle, chunk);
  if (fast.series) SeriesPass<Avx2Lanes>(chunk);
  SourcePass<Avx2Lanes>(fast, chunk, source, copies, exact);
}

UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void CopiesAvx2(const SwirlCopies& copies,
                                                                   const uint32_t* source,
                                                                   bool clear) {
  CopyPass<Avx2Lanes>(copies, source, clear);
}
#endif

#if defined(UIANIM_RASTER_AVX512)
UIANIM_RASTER_TARGET_AVX512 __attribute__((flatten)) void ChunkAvx512(
    const SwirlFastFrame& fast, const float* x, float y, const float* angle, SwirlChunk& chunk,
    const uint32_t* source, SwirlCopies& copies, uint64_t& exact) {
  PolarPass<Avx512Lanes>(fast, x, y, angle, chunk);
  if (fast.series) SeriesPass<Avx512Lanes>(chunk);
  SourcePass<Avx512Lanes>(fast, chunk, source, copies, exact);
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
  SwirlLanes(const SwirlFastFrame& fast, const uint32_t* source, size_t lanes, ChunkPasses passes,
             CopyPasses copy)
      : fast(fast), source(source), lanes(lanes), passes(passes), copy(copy) {}
  ~SwirlLanes() { Copy(copies[1 - current]); }

  // Maps one row; returns the first column left for the scalar code.
  int32_t Row(const float* x, float y, const float* angle, uint32_t* line) {
    const size_t blocks = static_cast<size_t>(fast.frame.width) / lanes;
    for (size_t first = 0; first < blocks; first += kChunkBlocks) {
      const size_t j = first * lanes;
      chunk.blocks = std::min(kChunkBlocks, blocks - first);
      SwirlCopies& next = copies[current];
      next.line = line + j;
      passes(fast, x + j, y, angle + j, chunk, source, next, exact);
      current = 1 - current;
      Copy(copies[current]);
      copies[current].blocks = 0;
    }
    return static_cast<int32_t>(blocks * lanes);
  }

  // The pixels that took the exact functions so far.
  uint64_t Exact() const { return exact; }

 private:
  void Copy(const SwirlCopies& owed) const { copy(owed, source, fast.clear); }

  const SwirlFastFrame& fast;
  const uint32_t* source;
  size_t lanes;
  ChunkPasses passes;
  CopyPasses copy;
  SwirlChunk chunk;
  SwirlCopies copies[2];
  int current = 0;  // the copies filled next
  uint64_t exact = 0;
};

std::unique_ptr<SwirlLanes> MakeLanes(SwirlPath path, const SwirlFastFrame& fast,
                                      const uint32_t* source) {
  SwirlLanes* lanes = nullptr;
#if defined(UIANIM_RASTER_AVX512)
  if (path == SwirlPath::kAvx512) {
    lanes = new SwirlLanes(fast, source, Avx512Lanes::kCount, ChunkAvx512, CopiesAvx512);
  }
#endif
#if defined(UIANIM_RASTER_AVX2)
  if (path == SwirlPath::kAvx2) {
    lanes = new SwirlLanes(fast, source, Avx2Lanes::kCount, ChunkAvx2, CopiesAvx2);
  }
#endif
  if (path == SwirlPath::kSse2) {
    lanes = new SwirlLanes(fast, source, Sse2Lanes::kCount, ChunkSse2, CopiesSse2);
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
  if (options.exactCount) *options.exactCount = 0;
  if (width <= 0 || height <= 0) return true;
  const SwirlFastFrame fast = MakeSwirlFastFrame(width, height, t, options);
  std::vector<float> x(static_cast<size_t>(width));
  NormalisedColumns(fast.frame, x.data());
  const bool tabulated = angles && angles->Fits(width, height);
  std::vector<float> rowAngles(tabulated ? 0 : static_cast<size_t>(width));
  uint64_t exact = 0;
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
    SwirlPixelsScalar(fast, x.data(), y, angle, first, source, line, &exact);
    y += fast.frame.sy;
  }
#if defined(UIANIM_RASTER_SSE2)
  if (lanes) exact += lanes->Exact();
  lanes.reset();  // makes the last copies
#endif
  if (options.exactCount) *options.exactCount = exact;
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
