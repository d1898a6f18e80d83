// The kernel of the fast zoom blur, one source for every vector level.
//
// A block of N target pixels of a row (N the level's 32-bit lanes) takes its sample k from one
// source row. Where the level picks lanes by a vector of indices, and the block's N columns of
// sample k lie within 2N pixels of the first (`narrow`), two loads and one two-source permute
// fetch them; elsewhere they are gathered, which without such a permute (SSE2) means N loads.
#include "effects/filter/ZoomBlurKernels.h"

#include "simd/Lanes.h"

namespace {

using namespace simd;

constexpr int N = kLanes<uint32_t>;
using Pixels = Vec<N, uint32_t>;
using Ints = Vec<N, int32_t>;
using Floats = Vec<N, float>;
using Halves = Vec<2 * N, int16_t>;

int32_t Least(int32_t a, int32_t b) {
  return a < b ? a : b;
}

// The sums of N pixels, one lane each: colour bytes 0 to 2 times alpha, and alpha.
struct Sums {
  Ints colour0 = 0, colour1 = 0, colour2 = 0, alpha = 0;
};

// Each sum adds one byte times alpha, from a multiply-add of 16-bit pairs against alpha in the
// lower or the upper half of its lane (all values below 2^15, so exact). With a byte shuffle
// (AVX2 and up) bytes 0 and 1 of each pixel go to the two halves of its lane and byte 2 to the
// lower half of another, one instruction each; SSE2, which has none, masks and shifts bytes 0
// and 2 into the halves of one lane and byte 1 into another, one instruction more.
constexpr uint8_t kPairBytes[16] = {0, 0x80, 1, 0x80, 4,  0x80, 5,  0x80,
                                    8, 0x80, 9, 0x80, 12, 0x80, 13, 0x80};
constexpr uint8_t kThirdBytes[16] = {2,  0x80, 0x80, 0x80, 6,  0x80, 0x80, 0x80,
                                     10, 0x80, 0x80, 0x80, 14, 0x80, 0x80, 0x80};

using Bytes = Vec<4 * N, uint8_t>;

void Add(Sums& sums, Pixels pixels) {
  const Ints alpha = BitCast<Ints>(pixels >> 24);
  Halves pair, third;
  if constexpr (kHasByteShuffle) {
    pair = BitCast<Halves>(ShuffleBytes(BitCast<Bytes>(pixels), Repeat<4 * N>(kPairBytes)));
    third = BitCast<Halves>(ShuffleBytes(BitCast<Bytes>(pixels), Repeat<4 * N>(kThirdBytes)));
    sums.colour1 += MulAddPairs(pair, BitCast<Halves>(alpha << 16));
    sums.colour2 += MulAddPairs(third, BitCast<Halves>(alpha));
  } else {
    pair = BitCast<Halves>(pixels & 0x00FF00FFu);    // bytes 0 and 2
    third = BitCast<Halves>((pixels >> 8) & 0xFFu);  // byte 1
    sums.colour1 += MulAddPairs(third, BitCast<Halves>(alpha));
    sums.colour2 += MulAddPairs(pair, BitCast<Halves>(alpha << 16));
  }
  sums.colour0 += MulAddPairs(pair, BitCast<Halves>(alpha));
  sums.alpha += alpha;
}

// sum / divisor in integer division. float(n) / float(d) for integers n < 2^24 and
// 0 < d < 2^16 with n / d < 256 is within 2^-17 of n / d, closer than 1 / d to the next
// integer, so truncating it gives n / d in integer division.
Ints Quotient(Ints sum, Floats divisor) {
  return TruncToInt(Convert<float>(sum) / divisor);
}

// sum / divisor in integer division from reciprocal = float(1 / divisor), for integers
// sum < 2^24 and divisor with sum / divisor <= 255: float(sum) x reciprocal is within
// 255 x 2^-23 < 3.1e-5 of the quotient, adding the bias 2^-14 rounds by at most 2^-17 more,
// so the result lies above the quotient and, when divisor < 10100, more than 1 / divisor - 1e-4
// > 0 below the next integer: truncation gives the integer quotient.
constexpr float kQuotientBias = 0x1p-14f;
constexpr size_t kReciprocalDivisors = 10100;

Ints ReciprocalQuotient(Ints sum, Floats reciprocal) {
  return TruncToInt(Convert<float>(sum) * reciprocal + kQuotientBias);
}

// The averages of N pixels. The alpha divisor is the count of samples, at most 257, whose
// reciprocal, max(1 / column count, 1 / row count), is tabulated; the colour divisor is the
// sum of alphas, at most 255 x samples, divided through its reciprocal when that is below
// kReciprocalDivisors (`fewSamples`) and directly otherwise. Where the averaged alpha is 0 the
// target keeps its colour bytes under alpha 0.
Pixels Averages(const Sums& sums, Floats countReciprocal, bool fewSamples, Pixels previous) {
  const Ints alpha = ReciprocalQuotient(sums.alpha, countReciprocal);
  const Floats divisor = Convert<float>(Max(sums.alpha, Ints(1)));
  Ints colour0, colour1, colour2;
  if (fewSamples) {
    const Floats reciprocal = 1.0f / divisor;
    colour0 = ReciprocalQuotient(sums.colour0, reciprocal);
    colour1 = ReciprocalQuotient(sums.colour1, reciprocal);
    colour2 = ReciprocalQuotient(sums.colour2, reciprocal);
  } else {
    colour0 = Quotient(sums.colour0, divisor);
    colour1 = Quotient(sums.colour1, divisor);
    colour2 = Quotient(sums.colour2, divisor);
  }
  const Ints result = alpha << 24 | colour0 | colour1 << 8 | colour2 << 16;
  return Select(alpha == 0, previous & 0x00FFFFFFu, BitCast<Pixels>(result));
}

// The samples of one block of one row: for sample k, the pixels of the lanes that take it,
// and some pixel of the sample's row in the others (which the caller masks out).
struct BlockSamples {
  const uint32_t* source;
  const int32_t* rowOffsets;  // [k]
  const int32_t* bases;       // [k]
  const int32_t* offsets;     // [k x N + lane]
  const uint8_t* narrow;      // [k]
  size_t pixelCount;

  size_t Start(size_t k) const {
    return static_cast<size_t>(rowOffsets[k]) + static_cast<size_t>(bases[k]);
  }
  Ints Distances(size_t k) const { return Ints::Load(offsets + k * N); }
  Pixels Window(size_t start, Ints distances) const {
    return PermuteTwo(Pixels::Load(source + start), Pixels::Load(source + start + N), distances);
  }
  // When the 2N pixels from every base lie in the picture and every sample is narrow.
  Pixels Windowed(size_t k) const { return Window(Start(k), Distances(k)); }
  Pixels Any(size_t k) const {
    const size_t start = Start(k);
    if constexpr (kHasLanePermute) {
      if (narrow[k] && start + 2 * N <= pixelCount) return Window(start, Distances(k));
      return Gather(source + start, Distances(k) & 0x7FFFFFFF);
    } else {
      // Lane by lane, the distances (without bit 31 here) read from the table as they are used.
      return GatherAt<N>(source + start, offsets + k * N);
    }
  }
};

// How far ahead of a sample's pixels their source row is fetched, in pixels.
constexpr size_t kPrefetchAhead = 64;

// The N pixels of one block, stored to pixels (the target, or a copy for the last block);
// previous holds what the target held there.
void ZoomBlock(const ZoomColumnTables& columns, const ZoomRow& row, size_t block,
               const uint32_t* previous, uint32_t* pixels) {
  const size_t all = static_cast<size_t>(Least(columns.fewest[block], row.rowInside));
  const size_t any = static_cast<size_t>(Least(columns.most[block], row.rowInside));
  const Ints counts = Min(Ints::Load(&columns.inside[block * N]), Ints(row.rowInside));
  Sums sums;
  const size_t entry = block * columns.samples;
  const BlockSamples samples = {row.source,
                                row.rowOffsets,
                                &columns.base[entry],
                                &columns.offset[entry * N],
                                &columns.narrow[entry],
                                row.pixelCount};
  // The lanes whose count exceeds k.
  auto taken = [&](size_t k, Pixels pixels) {
    return pixels & BitCast<Pixels>(counts > static_cast<int32_t>(k));
  };
  size_t k = 0;
  if ((block + 1) * N <= static_cast<size_t>(row.width)) {
    // Sample 0 of a whole block is the block itself.
    Add(sums, Pixels::Load(row.source + row.rowOffsets[0] + block * N));
    k = 1;
  }
  // The 2N pixels from every base lie in the picture when they do from the largest base in the
  // last row sampled.
  const size_t furthest =
      static_cast<size_t>(row.maxRowOffset) + static_cast<size_t>(columns.maxBase[block]);
  if (kHasLanePermute && columns.allNarrow[block] && furthest + 2 * N <= row.pixelCount) {
    // A row's blocks read each sample's source row as a stream of its own, more streams than
    // the processor's prefetcher follows at the larger sample counts: each sample asks for
    // its row four cache lines ahead.
    for (; k < all; ++k) {
      __builtin_prefetch(row.source + samples.Start(k) + kPrefetchAhead);
      Add(sums, samples.Windowed(k));
    }
    for (; k < any; ++k) Add(sums, taken(k, samples.Windowed(k)));
  } else {
    for (; k < all; ++k) Add(sums, samples.Any(k));
    for (; k < any; ++k) Add(sums, taken(k, samples.Any(k)));
  }
  const Floats countReciprocal =
      Max(Floats::Load(&columns.reciprocal[block * N]), Floats(row.rowReciprocal));
  const bool fewSamples = 255 * columns.samples < kReciprocalDivisors;
  Averages(sums, countReciprocal, fewSamples, Pixels::Load(previous)).Store(pixels);
}

void ZoomRowOfBlocks(const ZoomColumnTables& columns, const ZoomRow& row) {
  const size_t width = static_cast<size_t>(row.width);
  const size_t wholeBlocks = width / N;
  for (size_t block = 0; block < wholeBlocks; ++block) {
    ZoomBlock(columns, row, block, row.previous + block * N, row.line + block * N);
  }
  const size_t x = wholeBlocks * N;
  if (x == width) return;
  // The last columns through a copy: the target ends with them.
  uint32_t pixels[N] = {};
  for (size_t i = x; i < width; ++i) pixels[i - x] = row.previous[i];
  ZoomBlock(columns, row, wholeBlocks, pixels, pixels);
  for (size_t i = x; i < width; ++i) row.line[i] = pixels[i - x];
}

}  // namespace

extern const ZoomKernels UIANIM_LEVEL_NAME(kZoomKernels);
const ZoomKernels UIANIM_LEVEL_NAME(kZoomKernels) = {N, kHasLanePermute, ZoomRowOfBlocks};
