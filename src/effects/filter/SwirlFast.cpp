// The fast whirlpool. Per pixel it does what the plain mapping does, with three savings that
// keep every byte:
//   - the arctangents come from a table computed once per picture (SwirlAngles);
//   - a pixel whose stretched radius Mf is beyond SourceReach has its source outside the
//     picture at every angle, so it is skipped before the sine and cosine;
//   - sine and cosine come from ApproximateSineCosine whenever its error bound decides how the
//     library's products round to float (SwirlTrig.h), from the library otherwise.
// With AVX2 four pixels go through the double arithmetic at once: IEEE +, -, x, / and square
// root give the same bits in vector lanes as in scalar code, and no operation is fused.
#include <algorithm>
#include <cmath>
#include <memory>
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
};

SwirlFastFrame MakeSwirlFastFrame(int32_t width, int32_t height, float t) {
  return {MakeSwirlFrame(width, height, t), SourceReach(width, height)};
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

// a + z x b.
UIANIM_TARGET_AVX2 inline __m256d Pair(double a, __m256d z, double b) {
  return _mm256_add_pd(_mm256_set1_pd(a), _mm256_mul_pd(z, _mm256_set1_pd(b)));
}

// p + z2 x q + z4 x r.
UIANIM_TARGET_AVX2 inline __m256d Estrin(__m256d p, __m256d z2, __m256d q, __m256d z4, __m256d r) {
  return _mm256_add_pd(_mm256_add_pd(p, _mm256_mul_pd(z2, q)), _mm256_mul_pd(z4, r));
}

// ApproximateSineCosine on four lanes, operation for operation but for the quadrant, which is
// rounded by adding and subtracting 1.5 x 2^52 (ties to even rather than away from zero; any
// integer near theta x 2 / pi reduces within the same bound). The sum's low mantissa bits are
// then the quadrant modulo 4.
UIANIM_TARGET_AVX2 inline void SineCosineAvx2(__m256d theta, __m256d* sine, __m256d* cosine) {
  const __m256d shifter = _mm256_set1_pd(0x1.8p52);
  const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(theta, _mm256_set1_pd(kTwoOverPi)), shifter);
  const __m256d k = _mm256_sub_pd(shifted, shifter);
  __m256d r = _mm256_sub_pd(theta, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiHead)));
  r = _mm256_sub_pd(r, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiMiddle)));
  r = _mm256_sub_pd(r, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiTail)));
  const __m256d z = _mm256_mul_pd(r, r);
  const __m256d z2 = _mm256_mul_pd(z, z), z4 = _mm256_mul_pd(z2, z2);
  const __m256d sinSeries =
      Estrin(Pair(kSin3, z, kSin5), z2, Pair(kSin7, z, kSin9), z4, Pair(kSin11, z, kSin13));
  const __m256d cosSeries =
      Estrin(Pair(kCos4, z, kCos6), z2, Pair(kCos8, z, kCos10), z4, Pair(kCos12, z, kCos14));
  const __m256d s = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, z), sinSeries));
  const __m256d c = _mm256_add_pd(Pair(1.0, z, -0.5), _mm256_mul_pd(z2, cosSeries));
  // Quadrant n: sin = (s, c, -s, -c), cos = (c, -s, -c, s) for n mod 4 = 0, 1, 2, 3.
  const __m256i n = _mm256_castpd_si256(shifted);
  const __m256i one = _mm256_set1_epi64x(1), two = _mm256_set1_epi64x(2);
  const __m256d odd = _mm256_castsi256_pd(_mm256_slli_epi64(n, 63));
  const __m256d sinSign = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(n, two), 62));
  const __m256d cosSign =
      _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(n, one), two), 62));
  *sine = _mm256_xor_pd(_mm256_blendv_pd(s, c, odd), sinSign);
  *cosine = _mm256_xor_pd(_mm256_blendv_pd(c, s, odd), cosSign);
}

// ApproximateSineCosine of theta[0 .. 3] through SineCosineAvx2.
UIANIM_TARGET_AVX2 void SineCosineLanes(const double* theta, SineCosine* result) {
  __m256d sine, cosine;
  SineCosineAvx2(_mm256_loadu_pd(theta), &sine, &cosine);
  alignas(32) double sines[kLanes], cosines[kLanes];
  _mm256_store_pd(sines, sine);
  _mm256_store_pd(cosines, cosine);
  for (int lane = 0; lane < kLanes; ++lane) result[lane] = {sines[lane], cosines[lane]};
}

// The work of up to kChunkBlocks blocks of four pixels of a row, done in passes over them:
// each pass is a loop whose chains of dependent operations are short enough for neighbouring
// blocks to overlap, and the scratch stays in the first-level cache.
constexpr size_t kChunkBlocks = 64;
constexpr size_t kChunkPixels = kChunkBlocks * kLanes;

struct SwirlChunk {
  size_t blocks = 0;
  alignas(32) double angle[kChunkPixels];  // theta
  alignas(32) double sine[kChunkPixels];   // approximate sin theta
  alignas(32) double cosine[kChunkPixels];
  alignas(16) float radius[kChunkPixels];  // Mf
  uint8_t live[kChunkBlocks];              // per block, lanes with Mf within the reach
  uint8_t near[kChunkBlocks];              // per block, lanes with theta within kSwirlTrigLimit
};

// Pass 1: Mf and theta, and which lanes are live and near. A block all of whose lanes are
// provably beyond the reach is marked so before the divisions and the square root.
//
// The estimate (1 - q t) x float(1 / (1 - t)), squared, times q, is J^2 q within 2^-50
// relative; Mf^2 is J^2 q within 2^-21 (x' is rounded to float, M to float). So an estimate
// beyond reach^2 x (1 + 2^-16) means Mf beyond the reach.
UIANIM_TARGET_AVX2 void PolarRowAvx2(const SwirlFastFrame& fast, const float* x, float y,
                                     const float* angle, SwirlChunk& row) {
  const double strength = fast.frame.strength;
  const __m256d t = _mm256_set1_pd(strength);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d oneMinusT = _mm256_set1_pd(1 - strength);
  const __m256d inverse = _mm256_set1_pd(1 / (1 - strength));
  const __m256d reachSquared =
      _mm256_set1_pd(static_cast<double>(fast.reach) * fast.reach * (1 + 0x1p-16));
  const __m256d yy = _mm256_set1_pd(static_cast<double>(y) * y);
  const __m256d yWide = _mm256_set1_pd(y);
  const __m128 reach = _mm_set1_ps(fast.reach);
  const __m256d limit = _mm256_set1_pd(kSwirlTrigLimit);
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  float* radii = row.radius;
  double* angles = row.angle;
  uint8_t *live = row.live, *near = row.near;
  for (size_t block = 0; block < row.blocks; ++block) {
    const size_t j = block * kLanes;
    const __m256d xWide = _mm256_cvtps_pd(_mm_loadu_ps(x + j));
    const __m256d q = _mm256_add_pd(_mm256_mul_pd(xWide, xWide), yy);
    const __m256d numerator = _mm256_sub_pd(one, _mm256_mul_pd(q, t));
    const __m256d stretchEstimate = _mm256_mul_pd(numerator, inverse);
    const __m256d estimate = _mm256_mul_pd(_mm256_mul_pd(stretchEstimate, stretchEstimate), q);
    if (!_mm256_movemask_pd(_mm256_cmp_pd(estimate, reachSquared, _CMP_LE_OQ))) {
      live[block] = 0;
      continue;
    }
    const __m256d stretch = _mm256_div_pd(numerator, oneMinusT);
    const __m256d xStretched = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(stretch, xWide)));
    const __m256d yStretched = _mm256_mul_pd(stretch, yWide);
    const __m256d radius = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(xStretched, xStretched),
                                                        _mm256_mul_pd(yStretched, yStretched)));
    const __m128 radiusFloat = _mm256_cvtpd_ps(radius);
    const __m256d theta =
        _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(angle + j)), _mm256_div_pd(t, radius));
    _mm_storeu_ps(radii + j, radiusFloat);
    _mm256_storeu_pd(angles + j, theta);
    live[block] = static_cast<uint8_t>(_mm_movemask_ps(_mm_cmp_ps(radiusFloat, reach, _CMP_LE_OQ)));
    near[block] = static_cast<uint8_t>(
        _mm256_movemask_pd(_mm256_cmp_pd(_mm256_and_pd(theta, magnitude), limit, _CMP_LE_OQ)));
  }
}

// Pass 2: the approximate sine and cosine of the live blocks.
UIANIM_TARGET_AVX2 void SineCosineRowAvx2(SwirlChunk& row) {
  const double* angle = row.angle;
  double *sine = row.sine, *cosine = row.cosine;
  for (size_t block = 0; block < row.blocks; ++block) {
    if (!row.live[block]) continue;
    const size_t j = block * kLanes;
    __m256d s, c;
    SineCosineAvx2(_mm256_loadu_pd(angle + j), &s, &c);
    _mm256_storeu_pd(sine + j, s);
    _mm256_storeu_pd(cosine + j, c);
  }
}

// float(product) for the lanes where RoundsToOneFloat(product, margin) holds, whose bits are
// left in *decided.
UIANIM_TARGET_AVX2 inline __m128 DecidedFloat(__m256d product, __m256d margin, int* decided) {
  const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(product, margin));
  const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(product, margin));
  *decided &= _mm_movemask_ps(_mm_cmpeq_ps(low, high));
  return low;
}

// U and V of one live block: from the approximate sine and cosine where the bound decides
// their rounding, from the library elsewhere.
UIANIM_TARGET_AVX2 inline void BlockProducts(const SwirlChunk& row, size_t block, __m128* u,
                                             __m128* v) {
  const size_t j = block * kLanes;
  int decided = 0;
  if (kSwirlTrigTrustsLibrary) {
    const __m256d mf = _mm256_cvtps_pd(_mm_loadu_ps(row.radius + j));
    const __m256d margin = _mm256_mul_pd(mf, _mm256_set1_pd(kSwirlRoundingMargin));
    decided = row.near[block];
    *u = DecidedFloat(_mm256_mul_pd(mf, _mm256_loadu_pd(row.cosine + j)), margin, &decided);
    *v = DecidedFloat(_mm256_mul_pd(mf, _mm256_loadu_pd(row.sine + j)), margin, &decided);
  }
  const int undecided = row.live[block] & ~decided;
  if (!undecided) return;
  alignas(16) float us[kLanes], vs[kLanes];
  _mm_store_ps(us, *u);
  _mm_store_ps(vs, *v);
  for (size_t lane = 0; lane < kLanes; ++lane) {
    if (!(undecided >> lane & 1)) continue;
    const SwirlProducts products = LibraryProducts(row.radius[j + lane], row.angle[j + lane]);
    us[lane] = products.u;
    vs[lane] = products.v;
  }
  *u = _mm_load_ps(us);
  *v = _mm_load_ps(vs);
}

// A vector mask of the lanes whose bits are set in `lanes`.
UIANIM_TARGET_AVX2 inline __m128i LaneMask(int lanes) {
  const __m128i bits = _mm_setr_epi32(1, 2, 4, 8);
  return _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(lanes), bits), bits);
}

// The copies that one chunk owes, made one chunk later: its sources are prefetched when their
// indices are known, and arrive while the next chunk is computed.
struct SwirlCopies {
  uint32_t* line = nullptr;
  size_t blocks = 0;
  alignas(16) uint32_t index[kChunkPixels];  // 0 in lanes not written
  uint8_t lanes[kChunkBlocks];               // per block, the lanes written
};

inline void Prefetch(const uint32_t* source, int32_t index) {
  _mm_prefetch(reinterpret_cast<const char*>(source + static_cast<uint32_t>(index)), _MM_HINT_T0);
}

// Pass 3: U and V of the live blocks, and the indices of the sources that lie inside.
UIANIM_TARGET_AVX2 void IndicesRowAvx2(const SwirlFrame& frame, const SwirlChunk& row,
                                       const uint32_t* source, SwirlCopies& copies) {
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 cx = _mm_set1_ps(frame.cx), cy = _mm_set1_ps(frame.cy);
  const __m128i minusOne = _mm_set1_epi32(-1);
  const __m128i width = _mm_set1_epi32(frame.width), height = _mm_set1_epi32(frame.height);
  copies.blocks = row.blocks;
  for (size_t block = 0; block < row.blocks; ++block) {
    copies.lanes[block] = 0;
    if (!row.live[block]) continue;
    __m128 u = _mm_setzero_ps(), v = _mm_setzero_ps();
    BlockProducts(row, block, &u, &v);
    // The processor's conversion rounds half to even, as RoundHalfEven does, and gives
    // INT32_MIN for what does not fit.
    const __m128i column = _mm_cvtps_epi32(_mm_mul_ps(_mm_add_ps(u, one), cx));
    const __m128i sourceRow = _mm_cvtps_epi32(_mm_mul_ps(_mm_add_ps(v, one), cy));
    __m128i inside =
        _mm_and_si128(_mm_cmpgt_epi32(column, minusOne), _mm_cmpgt_epi32(width, column));
    inside = _mm_and_si128(inside, _mm_cmpgt_epi32(sourceRow, minusOne));
    inside = _mm_and_si128(inside, _mm_cmpgt_epi32(height, sourceRow));
    const int lanes = _mm_movemask_ps(_mm_castsi128_ps(inside)) & row.live[block];
    if (!lanes) continue;
    // The picture has fewer than 2^31 pixels, so the indices fit.
    const __m128i index = _mm_and_si128(
        _mm_add_epi32(_mm_mullo_epi32(sourceRow, _mm_set1_epi32(frame.width)), column),
        LaneMask(lanes));
    uint32_t* indices = copies.index + block * kLanes;
    _mm_store_si128(reinterpret_cast<__m128i*>(indices), index);
    copies.lanes[block] = static_cast<uint8_t>(lanes);
    // The indices from the register: loading them back from the store just made would wait
    // for it.
    Prefetch(source, _mm_cvtsi128_si32(index));
    Prefetch(source, _mm_extract_epi32(index, 1));
    Prefetch(source, _mm_extract_epi32(index, 2));
    Prefetch(source, _mm_extract_epi32(index, 3));
  }
}

// Makes the copies. Lanes not written read pixel 0 and write back what the target held, so
// that no lane needs a branch.
UIANIM_TARGET_AVX2 void CopyAvx2(const SwirlCopies& copies, const uint32_t* source) {
  for (size_t block = 0; block < copies.blocks; ++block) {
    const int lanes = copies.lanes[block];
    if (!lanes) continue;
    const uint32_t* index = copies.index + block * kLanes;
    const __m128i pixels =
        _mm_setr_epi32(source[index[0]], source[index[1]], source[index[2]], source[index[3]]);
    __m128i* target = reinterpret_cast<__m128i*>(copies.line + block * kLanes);
    if (lanes == 0xF) {
      _mm_storeu_si128(target, pixels);
    } else {
      _mm_storeu_si128(target, _mm_blendv_epi8(_mm_loadu_si128(target), pixels, LaneMask(lanes)));
    }
  }
}

// The vector path over whole blocks of four columns, a chunk of a row at a time; the copies
// of each chunk wait for the next one.
class SwirlAvx2 {
 public:
  SwirlAvx2(const SwirlFastFrame& fast, const uint32_t* source) : fast(fast), source(source) {}
  ~SwirlAvx2() { CopyAvx2(copies[1 - current], source); }

  // Maps one row; returns the first column left for the scalar code.
  int32_t Row(const float* x, float y, const float* angle, uint32_t* line) {
    const size_t blocks = static_cast<size_t>(fast.frame.width) / kLanes;
    for (size_t first = 0; first < blocks; first += kChunkBlocks) {
      const size_t j = first * kLanes;
      chunk.blocks = std::min(kChunkBlocks, blocks - first);
      PolarRowAvx2(fast, x + j, y, angle + j, chunk);
      if (kSwirlTrigTrustsLibrary) SineCosineRowAvx2(chunk);
      SwirlCopies& next = copies[current];
      next.line = line + j;
      IndicesRowAvx2(fast.frame, chunk, source, next);
      current = 1 - current;
      CopyAvx2(copies[current], source);
      copies[current].blocks = 0;
    }
    return static_cast<int32_t>(blocks * kLanes);
  }

 private:
  const SwirlFastFrame& fast;
  const uint32_t* source;
  SwirlChunk chunk;
  SwirlCopies copies[2];
  int current = 0;  // the copies filled next
};
#endif

}  // namespace

bool SwirlPictureFastOn(SwirlPath path, uint32_t* target, const uint32_t* source, int32_t width,
                        int32_t height, float t, const SwirlAngles* angles) {
  if (path == SwirlPath::kAvx2 && !CpuHasAvx2()) return false;
  if (width <= 0 || height <= 0) return true;
  const SwirlFastFrame fast = MakeSwirlFastFrame(width, height, t);
  std::vector<float> x(static_cast<size_t>(width));
  NormalisedColumns(fast.frame, x.data());
  const bool tabulated = angles && angles->Fits(width, height);
  std::vector<float> rowAngles(tabulated ? 0 : static_cast<size_t>(width));
#if defined(UIANIM_FILTER_AVX2)
  // The vector code forms 32-bit pixel indices.
  std::unique_ptr<SwirlAvx2> vector;
  if (path == SwirlPath::kAvx2 && PixelCount(width, height) <= 0x7FFFFFFFu) {
    vector.reset(new SwirlAvx2(fast, source));
  }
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
    if (vector) first = vector->Row(x.data(), y, angle, line);
#endif
    SwirlPixelsScalar(fast, x.data(), y, angle, first, source, line);
    y += fast.frame.sy;
  }
  return true;
}

void SwirlPictureFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                      float t, const SwirlAngles* angles) {
  SwirlPictureFastOn(CpuHasAvx2() ? SwirlPath::kAvx2 : SwirlPath::kScalar, target, source, width,
                     height, t, angles);
}

bool ApproximateSineCosineAvx2(const double* theta, SineCosine* result) {
#if defined(UIANIM_FILTER_AVX2)
  if (!CpuHasAvx2()) return false;
  SineCosineLanes(theta, result);
  return true;
#else
  (void)theta;
  (void)result;
  return false;
#endif
}
