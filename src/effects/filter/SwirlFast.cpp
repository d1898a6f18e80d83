// The fast whirlpool. Per pixel it does what the plain mapping does, with savings that keep
// every byte:
//   - the arctangents come from a table computed once per picture (SwirlAngles);
//   - a pixel whose stretched radius Mf is beyond SourceReach has its source outside the
//     picture at every angle, so it is skipped before the sine and cosine;
//   - blocks of pixels go through the mapping in the lanes of a vector of doubles, two with
//     SSE2 and four with AVX2. IEEE +, -, x, / and square root give the same bits in vector
//     lanes as in scalar code, no operation is fused, the sine and cosine are the library's
//     own in every lane (SineAndCosineLanes), and the float roundings are made by converting
//     each lane to float and back. The float sums and products of the pixel coordinates are
//     formed in double and then rounded to float, which gives the float result exactly: a
//     double holds more than twice a float's precision, so the double rounding is innocuous.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/filter/Swirl.h"
#include "effects/filter/SwirlMapping.h"
#include "raster/CpuFeatures.h"
#include "raster/ElementaryMath.h"
#include "raster/Raster.h"

#if defined(UIANIM_RASTER_SSE2)
#include <immintrin.h>
#endif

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

typedef double TwoLanes __attribute__((vector_size(16)));   // SSE2
typedef double FourLanes __attribute__((vector_size(32)));  // AVX2
constexpr size_t kMostLanes = 4;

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
  uint8_t live[kChunkBlocks];   // per block, the lanes with Mf within the reach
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

UIANIM_RASTER_TARGET_AVX2 inline void SquareRoot(const FourLanes& value, FourLanes& root) {
  root = _mm256_sqrt_pd(value);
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
    if (!LaneBits(stretchEstimate * stretchEstimate * q <= reachSquared)) {
      chunk.live[block] = 0;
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

// Pass 2: the sine and cosine of the live blocks.
template <class V>
UIANIM_LANES_INLINE void SineCosinePass(SwirlChunk& chunk) {
  for (size_t block = 0; block < chunk.blocks; ++block) {
    if (!chunk.live[block]) continue;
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

#if defined(UIANIM_RASTER_AVX2)
// Flattened: the templates and the vector square root are inlined here and run as AVX2 code.
UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void ChunkAvx2(
    const SwirlFastFrame& fast, const float* x, float y, const float* angle, SwirlChunk& chunk,
    const uint32_t* source, SwirlCopies& copies) {
  PolarPass<FourLanes>(fast, x, y, angle, chunk);
  SineCosinePass<FourLanes>(chunk);
  IndexPass<FourLanes>(fast.frame, chunk, source, copies);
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
  const SwirlPath path = Avx2Enabled()                     ? SwirlPath::kAvx2
                         : PathAvailable(SwirlPath::kSse2) ? SwirlPath::kSse2
                                                           : SwirlPath::kScalar;
  SwirlPictureFastOn(path, target, source, width, height, t, angles);
}
