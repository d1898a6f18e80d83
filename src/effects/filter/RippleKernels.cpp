// The kernels of the fast water surface, one source for every vector level: the plain
// arithmetic (RippleArithmetic.h) in the lanes of a vector, the adds wrapping in unsigned
// lanes, the shifts arithmetic, the byte steps saturating.
#include "effects/filter/RippleKernels.h"

#include "simd/Lanes.h"

namespace {

using namespace simd;

constexpr int N = kLanes<int32_t>;
using Ints = Vec<N, int32_t>;
using Words = Vec<N, uint32_t>;
using Bytes = Vec<4 * N, uint8_t>;

Words LoadWords(const int32_t* at) {
  return Words::Load(at);
}

ptrdiff_t Propagate(const int32_t* newer, int32_t* drawn, ptrdiff_t width, ptrdiff_t first,
                    ptrdiff_t end, int32_t shift) {
  ptrdiff_t i = first;
  for (; i + N <= end; i += N) {
    const int32_t* above = newer + i - width;
    const int32_t* below = newer + i + width;
    const Words sum = LoadWords(above - 1) + LoadWords(above) + LoadWords(above + 1) +
                      LoadWords(newer + i - 1) + LoadWords(newer + i + 1) + LoadWords(below - 1) +
                      LoadWords(below) + LoadWords(below + 1);
    const Words v = BitCast<Words>(BitCast<Ints>(sum) >> 2) - LoadWords(drawn + i);
    (v - BitCast<Words>(BitCast<Ints>(v) >> shift)).Store(drawn + i);
  }
  return i;
}

// A byte in every byte of its lane.
Words Spread(Words byte) {
  return byte | byte << 8 | byte << 16 | byte << 24;
}

constexpr int32_t kLaneNumbers[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

bool RenderBlock(const int32_t* heights, int32_t i, int32_t width, int32_t count, int32_t limit,
                 const uint32_t* source, uint32_t* target) {
  const Words height = LoadWords(heights + i);
  const Ints dx = BitCast<Ints>(height - LoadWords(heights + i + 1));
  const Ints dy = BitCast<Ints>(height - LoadWords(heights + i + width));
  const Ints columnStep = dx >> 3, rowStep = dy >> 3;
  // The steps are shifted by 3, so no lane is INT32_MIN and Abs is exact.
  if (AnyTrue((Abs(columnStep) > limit) | (Abs(rowStep) > limit))) return false;
  const Ints index = (Ints(i) + Repeat<N>(kLaneNumbers)) + rowStep * width + columnStep;
  const Ints inside = (index > 0) & (index < count);
  // Where the surface is nearly flat no pixel moves, and the block's sources are its own pixels
  // in a row: one load, which costs far less than a gather (the block lies below count - width).
  const Words pixels = AnyTrue((columnStep | rowStep) != 0) ? GatherWhere(inside, source, index)
                                                            : Words::Load(source + i);
  // Rising slope: colour bytes down by the low byte of dx, alpha by its second byte. Falling:
  // all four bytes up by the low byte of -dx.
  const Ints rising = dx > -1;
  const Words low = BitCast<Words>(dx) & 0xFFu;
  const Words colourStep = low | low << 8 | low << 16;
  const Words alphaStep = ((BitCast<Words>(dx) >> 8) & 0xFFu) << 24;
  const Words down = BitCast<Words>(rising) & (colourStep | alphaStep);
  const Words up = ~BitCast<Words>(rising) & Spread((0u - BitCast<Words>(dx)) & 0xFFu);
  const Words shaded = BitCast<Words>(
      AddSaturate(SubSaturate(BitCast<Bytes>(pixels), BitCast<Bytes>(down)), BitCast<Bytes>(up)));
  Select(inside, shaded, Words::Load(target + i)).Store(target + i);
  return true;
}

}  // namespace

extern const RippleKernels UIANIM_LEVEL_NAME(kRippleKernels);
const RippleKernels UIANIM_LEVEL_NAME(kRippleKernels) = {N, Propagate, RenderBlock};
