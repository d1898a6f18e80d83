// The fast whirlpool. Per pixel it does what the plain mapping does, with three savings that
// keep every byte:
//   - the arctangents come from a table computed once per picture (SwirlAngles);
//   - a pixel whose stretched radius Mf is beyond SourceReach has its source outside the
//     picture at every angle, so it is skipped before the sine and cosine;
//   - sine and cosine come from ApproximateSineCosine whenever its error bound decides how the
//     library's products round to float (SwirlTrig.h), from the library otherwise.
// With AVX2 four pixels go through the double arithmetic at once: IEEE +, -, x, / and square
// root give the same bits in vector lanes as in scalar code, and no operation is fused.
#include <cmath>
#include <vector>

#include "effects/filter/SimdSupport.h"
#include "effects/filter/Swirl.h"
#include "effects/filter/SwirlMapping.h"
#include "effects/filter/SwirlTrig.h"
#include "raster/Raster.h"

#if defined(UIANIM_FILTER_AVX2)
#include <immintrin.h>
#endif

namespace {

// The bound on Mf beyond which no source lies inside the picture.
//
// Column c = round(float(float(U + 1) x cx)) lies in [0, W) only if the product before
// rounding lies in [-0.5, W - 0.5]; with cx = float(W) / 2 and float roundings of relative
// size 2^-24, that needs -1 - 1/W - 2^-20 <= U <= 1 + 2^-20, so |U| <= 1 + 1/W + 2^-20, and
// likewise |V| <= 1 + 1/H + 2^-20. U and V are Mf cos theta and Mf sin theta rounded twice
// (double, float), and the library's cos^2 + sin^2 differs from 1 by far less than 2^-30, so
// Mf <= sqrt(Umax^2 + Vmax^2) x (1 + 2^-20). The reach allows 2^-16.
float SourceReach(int32_t width, int32_t height) {
  const double u = 1 + 1.0 / width + 0x1p-20, v = 1 + 1.0 / height + 0x1p-20;
  return static_cast<float>(std::sqrt(u * u + v * v) * (1 + 0x1p-16));
}

// What the fast path keeps fixed over one picture and strength.
struct SwirlFastFrame {
  SwirlFrame frame;
  float reach;
  // PixelCount fits the 32-bit indices of vector gathers.
  bool smallIndices;
};

SwirlFastFrame MakeSwirlFastFrame(int32_t width, int32_t height, float t) {
  return {MakeSwirlFrame(width, height, t), SourceReach(width, height),
          PixelCount(width, height) <= 0x7FFFFFFFu};
}

// float(Mf cos theta) and float(Mf sin theta) exactly as the plain mapping forms them with the
// library's functions.
struct SwirlProducts {
  float u, v;
};

SwirlProducts LibraryProducts(float radius, double angle) {
  return {static_cast<float>(radius * std::cos(angle)),
          static_cast<float>(radius * std::sin(angle))};
}

SwirlProducts Products(const SwirlPolar& polar) {
  if (kSwirlTrigTrustsLibrary && std::fabs(polar.angle) <= kSwirlTrigLimit) {
    const SineCosine approximate = ApproximateSineCosine(polar.angle);
    const double radius = polar.radius;
    const double u = radius * approximate.cosine, v = radius * approximate.sine;
    const double margin = radius * kSwirlRoundingMargin;
    if (RoundsToOneFloat(u, margin) && RoundsToOneFloat(v, margin)) {
      return {static_cast<float>(u), static_cast<float>(v)};
    }
  }
  return LibraryProducts(polar.radius, polar.angle);
}

// The source index of the target pixel at (x, y) whose arctangent is angle; false when the
// source lies outside the picture.
bool SwirlSourceIndex(const SwirlFastFrame& fast, float x, float y, float angle, size_t* index) {
  const SwirlFrame& frame = fast.frame;
  const SwirlPolar polar = SwirlSourcePolar(frame, x, y, angle);
  if (!(polar.radius <= fast.reach)) return false;
  const SwirlProducts products = Products(polar);
  const int32_t column = SwirlPixel(products.u, frame.cx);
  const int32_t row = SwirlPixel(products.v, frame.cy);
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

#if defined(UIANIM_FILTER_AVX2)
constexpr int32_t kLanes = 4;

// ApproximateSineCosine on four lanes, operation for operation (the quadrant rounded by the
// processor instead of by truncation, which picks the same nearest integer but for ties; any
// integer near theta x 2 / pi reduces within the same bound).
UIANIM_TARGET_AVX2 inline void SineCosineAvx2(__m256d theta, __m256d* sine, __m256d* cosine) {
  const __m256d k = _mm256_round_pd(_mm256_mul_pd(theta, _mm256_set1_pd(kTwoOverPi)),
                                    _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  __m256d r = _mm256_sub_pd(theta, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiHead)));
  r = _mm256_sub_pd(r, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiMiddle)));
  r = _mm256_sub_pd(r, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiTail)));
  const __m256d z = _mm256_mul_pd(r, r);
  const auto step = [z](__m256d inner, double coefficient) {
    return _mm256_add_pd(_mm256_set1_pd(coefficient), _mm256_mul_pd(z, inner));
  };
  __m256d sinPoly = step(_mm256_set1_pd(kSin13), kSin11);
  sinPoly = step(step(step(sinPoly, kSin9), kSin7), kSin5);
  sinPoly = step(sinPoly, kSin3);
  const __m256d s = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, z), sinPoly));
  __m256d cosPoly = step(_mm256_set1_pd(kCos14), kCos12);
  cosPoly = step(step(step(cosPoly, kCos10), kCos8), kCos6);
  cosPoly = step(cosPoly, kCos4);
  const __m256d c =
      _mm256_add_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(_mm256_set1_pd(0.5), z)),
                    _mm256_mul_pd(_mm256_mul_pd(z, z), cosPoly));
  // Quadrant n: sin = (s, c, -s, -c), cos = (c, -s, -c, s) for n mod 4 = 0, 1, 2, 3.
  const __m256i n = _mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(k));
  const __m256i one = _mm256_set1_epi64x(1), two = _mm256_set1_epi64x(2);
  const __m256d odd = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(n, one), one));
  const __m256d sinSign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(n, two), 62));
  const __m256d cosSign =
      _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(n, one), two), 62));
  *sine = _mm256_xor_pd(_mm256_blendv_pd(s, c, odd), sinSign);
  *cosine = _mm256_xor_pd(_mm256_blendv_pd(c, s, odd), cosSign);
}

// The products of four pixels whose angles are within the limit; lanes whose rounding the
// bound does not decide are cleared in *decided.
UIANIM_TARGET_AVX2 inline void ProductsAvx2(__m256d radius, __m256d angle, __m128* u, __m128* v,
                                            int* decided) {
  __m256d sine, cosine;
  SineCosineAvx2(angle, &sine, &cosine);
  const __m256d margin = _mm256_mul_pd(radius, _mm256_set1_pd(kSwirlRoundingMargin));
  const __m256d wideU = _mm256_mul_pd(radius, cosine), wideV = _mm256_mul_pd(radius, sine);
  const auto oneFloat = [margin](__m256d product) {
    return _mm_movemask_ps(_mm_cmpeq_ps(_mm256_cvtpd_ps(_mm256_sub_pd(product, margin)),
                                        _mm256_cvtpd_ps(_mm256_add_pd(product, margin))));
  };
  *decided &= oneFloat(wideU) & oneFloat(wideV);
  *u = _mm256_cvtpd_ps(wideU);
  *v = _mm256_cvtpd_ps(wideV);
}

// The library's products for the lanes in `lanes`.
void LibraryProductsOfLanes(int lanes, const float* radius, const double* angle, float* u,
                            float* v) {
  for (int lane = 0; lane < kLanes; ++lane) {
    if (!(lanes >> lane & 1)) continue;
    const SwirlProducts products = LibraryProducts(radius[lane], angle[lane]);
    u[lane] = products.u;
    v[lane] = products.v;
  }
}

// Copies the sources of the lanes in `inside` (a vector mask) to line[0 .. 3].
UIANIM_TARGET_AVX2 inline void CopySourcesAvx2(const SwirlFastFrame& fast, __m128i column,
                                               __m128i row, __m128i inside, const uint32_t* source,
                                               uint32_t* line) {
  if (fast.smallIndices) {
    const __m128i index =
        _mm_add_epi32(_mm_mullo_epi32(row, _mm_set1_epi32(fast.frame.width)), column);
    const __m128i pixels = _mm_mask_i32gather_epi32(
        _mm_setzero_si128(), reinterpret_cast<const int*>(source), index, inside, 4);
    _mm_maskstore_epi32(reinterpret_cast<int*>(line), inside, pixels);
    return;
  }
  alignas(16) int32_t columns[kLanes], rows[kLanes];
  _mm_store_si128(reinterpret_cast<__m128i*>(columns), column);
  _mm_store_si128(reinterpret_cast<__m128i*>(rows), row);
  const int lanes = _mm_movemask_ps(_mm_castsi128_ps(inside));
  for (int lane = 0; lane < kLanes; ++lane) {
    if (lanes >> lane & 1) {
      line[lane] = source[static_cast<size_t>(rows[lane]) * fast.frame.width + columns[lane]];
    }
  }
}

// Maps columns 0 to a multiple of four of one row, four at a time; returns the first column
// left for the scalar code.
UIANIM_TARGET_AVX2 int32_t SwirlPixelsAvx2(const SwirlFastFrame& fast, const float* x, float y,
                                           const float* angle, const uint32_t* source,
                                           uint32_t* line) {
  const SwirlFrame& frame = fast.frame;
  const __m256d t = _mm256_set1_pd(frame.strength);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d oneMinusT = _mm256_set1_pd(1 - frame.strength);
  const __m256d yy = _mm256_set1_pd(static_cast<double>(y) * y);
  const __m256d yWide = _mm256_set1_pd(y);
  const __m128 reach = _mm_set1_ps(fast.reach);
  const __m256d limit = _mm256_set1_pd(kSwirlTrigLimit);
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128 oneFloat = _mm_set1_ps(1.0f);
  const __m128 cx = _mm_set1_ps(frame.cx), cy = _mm_set1_ps(frame.cy);
  const __m128i minusOne = _mm_set1_epi32(-1);
  const __m128i width = _mm_set1_epi32(frame.width), height = _mm_set1_epi32(frame.height);
  int32_t j = 0;
  for (; j + kLanes <= frame.width; j += kLanes) {
    const __m256d xWide = _mm256_cvtps_pd(_mm_loadu_ps(x + j));
    const __m256d q = _mm256_add_pd(_mm256_mul_pd(xWide, xWide), yy);
    const __m256d stretch = _mm256_div_pd(_mm256_sub_pd(one, _mm256_mul_pd(q, t)), oneMinusT);
    const __m256d xStretched = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(stretch, xWide)));
    const __m256d yStretched = _mm256_mul_pd(stretch, yWide);
    const __m256d radius = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(xStretched, xStretched),
                                                        _mm256_mul_pd(yStretched, yStretched)));
    const __m128 radiusFloat = _mm256_cvtpd_ps(radius);
    const __m128 live = _mm_cmp_ps(radiusFloat, reach, _CMP_LE_OQ);
    const int liveLanes = _mm_movemask_ps(live);
    if (!liveLanes) continue;
    const __m256d mf = _mm256_cvtps_pd(radiusFloat);
    const __m256d theta =
        _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(angle + j)), _mm256_div_pd(t, radius));
    int decided = 0;
    if (kSwirlTrigTrustsLibrary) {
      decided =
          _mm256_movemask_pd(_mm256_cmp_pd(_mm256_and_pd(theta, magnitude), limit, _CMP_LE_OQ));
    }
    __m128 u = _mm_setzero_ps(), v = _mm_setzero_ps();
    if (decided) ProductsAvx2(mf, theta, &u, &v, &decided);
    if (const int undecided = liveLanes & ~decided) {
      alignas(16) float radii[kLanes], us[kLanes], vs[kLanes];
      alignas(32) double angles[kLanes];
      _mm_store_ps(radii, radiusFloat);
      _mm256_store_pd(angles, theta);
      _mm_store_ps(us, u);
      _mm_store_ps(vs, v);
      LibraryProductsOfLanes(undecided, radii, angles, us, vs);
      u = _mm_load_ps(us);
      v = _mm_load_ps(vs);
    }
    const __m128i column = _mm_cvtps_epi32(_mm_mul_ps(_mm_add_ps(u, oneFloat), cx));
    const __m128i row = _mm_cvtps_epi32(_mm_mul_ps(_mm_add_ps(v, oneFloat), cy));
    __m128i inside = _mm_castps_si128(live);
    inside = _mm_and_si128(inside, _mm_cmpgt_epi32(column, minusOne));
    inside = _mm_and_si128(inside, _mm_cmpgt_epi32(width, column));
    inside = _mm_and_si128(inside, _mm_cmpgt_epi32(row, minusOne));
    inside = _mm_and_si128(inside, _mm_cmpgt_epi32(height, row));
    if (_mm_movemask_ps(_mm_castsi128_ps(inside))) {
      CopySourcesAvx2(fast, column, row, inside, source, line + j);
    }
  }
  return j;
}
#endif

}  // namespace

void SwirlPictureFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                      float t, const SwirlAngles* angles) {
  if (width <= 0 || height <= 0) return;
  const SwirlFastFrame fast = MakeSwirlFastFrame(width, height, t);
  std::vector<float> x(static_cast<size_t>(width));
  NormalisedColumns(fast.frame, x.data());
  const bool tabulated = angles && angles->Fits(width, height);
  std::vector<float> rowAngles(tabulated ? 0 : static_cast<size_t>(width));
#if defined(UIANIM_FILTER_AVX2)
  const bool avx2 = CpuHasAvx2();
#endif
  float y = -1.0f;
  for (int32_t i = 0; i < height; ++i) {
    const float* angle = tabulated ? angles->Row(i) : rowAngles.data();
    if (!tabulated) {
      for (int32_t j = 0; j < width; ++j) rowAngles[static_cast<size_t>(j)] = SwirlAngle(x[j], y);
    }
    uint32_t* line = target + static_cast<size_t>(i) * width;
    int32_t first = 0;
#if defined(UIANIM_FILTER_AVX2)
    if (avx2) first = SwirlPixelsAvx2(fast, x.data(), y, angle, source, line);
#endif
    SwirlPixelsScalar(fast, x.data(), y, angle, first, source, line);
    y += fast.frame.sy;
  }
}
