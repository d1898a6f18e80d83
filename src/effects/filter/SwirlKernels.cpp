// The kernels of the fast whirlpool, one source for every vector level: the estimate of
// SwirlEstimate.h in the lanes of a vector of floats. Float +, -, x, / and square root give
// the same bits in vector lanes as in scalar code and no operation is fused, so every level
// decides alike.
//
// Three passes: each is a loop whose chains of dependent operations are short enough for many
// blocks to overlap, and the scratch between them stays in the first-level cache.
#include "effects/filter/SwirlKernels.h"

#include "effects/filter/SwirlAngle.h"
#include "simd/Lanes.h"

namespace {

using namespace simd;

constexpr int N = kLanes<float>;
using Floats = Vec<N, float>;
using Ints = Vec<N, int32_t>;
using Words = Vec<N, uint32_t>;
using Doubles = Vec<N / 2, double>;
constexpr unsigned kAllLanes = (1u << N) - 1;

// J = float(fl(1 - q t) x inverse) with q = x^2 + y^2, in double as the estimate forms it.
Floats Stretch(Floats x, const SwirlRowEstimate& row) {
  auto half = [&](Doubles wide) {
    const Doubles q = wide * wide + row.yy;
    return (1.0 - q * row.frame.strength) * row.inverse;
  };
  return ToFloats(half(LowToDouble(x)), half(HighToDouble(x)));
}

// Pass 1: M and theta; a block all of whose lanes are beyond the reach is dead.
void PolarPass(const SwirlFastFrame& fast, const SwirlRowEstimate& row, const float* x,
               const float* angle, SwirlCopies& copies) {
  const Floats reach = fast.estimateReach;
  for (size_t block = 0; block < copies.blocks; ++block) {
    const size_t j = block * N;
    const Floats xs = Floats::Load(x + j);
    const Floats stretch = Stretch(xs, row);
    const Floats stretchedX = stretch * xs, stretchedY = stretch * row.y;
    const Floats radius = Sqrt(stretchedX * stretchedX + stretchedY * stretchedY);
    copies.live[block] = BitMask(radius > reach) != kAllLanes;
    if (!copies.live[block]) {
      copies.lanes[block] = copies.pending[block] = 0;
      Words(0u).Store(copies.index + j);
      continue;
    }
    radius.Store(copies.radius + j);
    (Floats::Load(angle + j) + row.t / radius).Store(copies.angle + j);
  }
}

// Pass 2: the float series.
void SeriesPass(SwirlCopies& copies) {
  for (size_t block = 0; block < copies.blocks; ++block) {
    if (!copies.live[block]) continue;
    const size_t j = block * N;
    Floats sine, cosine;
    SineCosineF(Floats::Load(copies.angle + j).v, sine.v, cosine.v);
    sine.Store(copies.sine + j);
    cosine.Store(copies.cosine + j);
  }
}

// Pass 3: the decisions, and the sources' prefetches.
void DecidePass(const SwirlFastFrame& fast, const SwirlRowEstimate& row, const uint32_t* source,
                SwirlCopies& copies) {
  const SwirlFrame& frame = fast.frame;
  const Words width = static_cast<uint32_t>(frame.width),
              height = static_cast<uint32_t>(frame.height);
  const Floats reach = fast.estimateReach, smallest = kSwirlEstimateMinRadius;
  const Floats limit = kSwirlEstimateLimit;
  // With the estimate off, every lane within the reach goes on.
  const Ints decides = fast.decide ? -1 : 0;
  for (size_t block = 0; block < copies.blocks; ++block) {
    if (!copies.live[block]) continue;
    const size_t j = block * N;
    uint32_t* indices = copies.index + j;
    const Floats radius = Floats::Load(copies.radius + j), theta = Floats::Load(copies.angle + j);
    const Floats sine = Floats::Load(copies.sine + j), cosine = Floats::Load(copies.cosine + j);
    const Ints beyond = radius > reach;
    const Ints large = radius > smallest;
    const Ints small = limit > BitCast<Floats>(BitCast<Ints>(theta) & INT32_MAX);
    const Ints valid = decides & large & small;
    const Floats u = radius * cosine, v = radius * sine;
    const Floats margin = radius * kSwirlEstimatePerRadius + row.margin;
    const Words columnLow = BitCast<Words>(RoundToInt(((u - margin) + 1.0f) * frame.cx));
    const Words columnHigh = BitCast<Words>(RoundToInt(((u + margin) + 1.0f) * frame.cx));
    const Words rowLow = BitCast<Words>(RoundToInt(((v - margin) + 1.0f) * frame.cy));
    const Words rowHigh = BitCast<Words>(RoundToInt(((v + margin) + 1.0f) * frame.cy));
    // 0 <= pixel < side, as unsigned numbers: pixel < side.
    const Ints columnKnown = columnLow == columnHigh, rowKnown = rowLow == rowHigh;
    const Ints columnInside = columnLow < width, rowInside = rowLow < height;
    const Ints inside = valid & columnKnown & rowKnown & columnInside & rowInside;
    const Ints outside =
        beyond | (valid & ((columnKnown & ~columnInside) | (rowKnown & ~rowInside)));
    // Masked before the product: a lane outside may hold any row, whose product would overflow.
    const Words in = BitCast<Words>(inside);
    ((rowLow & in) * width + (columnLow & in)).Store(indices);
    const unsigned lanes = BitMask(inside);
    copies.pending[block] = static_cast<uint16_t>(~BitMask(inside | outside) & kAllLanes);
    copies.lanes[block] = static_cast<uint16_t>(lanes);
    if (!lanes) continue;
    // The sources of neighbouring target pixels lie close together: the first and the last
    // lane's lines cover nearly all of them (a lane not written reads pixel 0).
    __builtin_prefetch(source + indices[0]);
    __builtin_prefetch(source + indices[N - 1]);
  }
}

void Estimate(const SwirlFastFrame& fast, const SwirlRowEstimate& row, const float* x,
              const float* angle, const uint32_t* source, SwirlCopies& copies) {
  PolarPass(fast, row, x, angle, copies);
  SeriesPass(copies);
  DecidePass(fast, row, source, copies);
}

template <bool kClear>
void CopyBlocks(const SwirlCopies& copies, const uint32_t* source) {
  for (size_t block = 0; block < copies.blocks; ++block) {
    const unsigned lanes = copies.lanes[block];
    if (!kClear && !lanes) continue;
    const size_t j = block * N;
    const Words pixels = GatherBits(lanes, source, Ints::Load(copies.index + j));
    if (kClear) {
      pixels.Store(copies.line + j);
    } else {
      StoreWhere(lanes, pixels, copies.line + j);
    }
  }
}

void Copy(const SwirlCopies& copies, const uint32_t* source, bool clear) {
  if (clear) {
    CopyBlocks<true>(copies, source);
  } else {
    CopyBlocks<false>(copies, source);
  }
}

// The interval of SwirlAngle.h for each lane; where its ends round to different floats, the
// library's arctangent.
void Angles(const float* x, float y, size_t count, float* angle) {
  const Doubles wideY = static_cast<double>(y);
  size_t j = 0;
  for (; j + N <= count; j += N) {
    const Floats xs = Floats::Load(x + j);
    Doubles lowEnds[2], highEnds[2];
    SwirlAngleInterval(LowToDouble(xs).v, wideY.v, lowEnds[0].v, highEnds[0].v);
    SwirlAngleInterval(HighToDouble(xs).v, wideY.v, lowEnds[1].v, highEnds[1].v);
    const Floats low = ToFloats(lowEnds[0], lowEnds[1]);
    low.Store(angle + j);
    const unsigned open = ~BitMask(low == ToFloats(highEnds[0], highEnds[1])) & kAllLanes;
    for (unsigned lanes = open; lanes; lanes &= lanes - 1) {
      const size_t lane = static_cast<size_t>(__builtin_ctz(lanes));
      angle[j + lane] = SwirlAngle(x[j + lane], y);
    }
  }
  for (; j < count; ++j) angle[j] = SwirlAngleFast(x[j], y);
}

}  // namespace

extern const SwirlKernels UIANIM_LEVEL_NAME(kSwirlKernels);
const SwirlKernels UIANIM_LEVEL_NAME(kSwirlKernels) = {N, Estimate, Copy, Angles};
