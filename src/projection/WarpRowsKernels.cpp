// The row functions of the quad warp's fast paths, one source for every vector level. Each lane
// repeats WarpSource operation for operation: the same float products and sums in the same
// order, a true division, and a conversion that rounds halves to even and gives -2147483648 for
// values that are not numbers or lie outside int32 (as RoundHalfEven does), so the pixels are
// those of the plain path. The x of a lane is converted from the integer column, never
// accumulated, so that no rounding creeps in. A span's last group of lanes may reach past its
// end: those lanes are computed but neither read the source nor write the target.
//
// Bounds are tested on each lane's distance from the low bound and the range high - low, both
// modulo 2^32 and taken as unsigned: a value above high has a distance beyond the range, and so
// has one below low, whose distance is at least 2^31 - low while high < 2^31.
//
// On Windows the stack gives no 32-byte alignment for spills: the cross build assembles every
// aligned vector move as an unaligned one (cmake/mingw-common.cmake), and the DLL's check
// proves that none addresses the stack.
#include "projection/WarpRowsKernels.h"

#include <algorithm>
#include <cstring>

#include "simd/Lanes.h"

namespace {

using namespace simd;

constexpr int N = kLanes<uint32_t>;
using Floats = Vec<N, float>;
using Ints = Vec<N, int32_t>;
using Words = Vec<N, uint32_t>;
using Pairs = Vec<2 * N, int16_t>;
constexpr unsigned kAllLanes = (1u << N) - 1;
constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kLaneIndices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
static_assert(N <= 16, "a lane index for every lane");

bool SourceIsEmpty(const WarpJob& job) {
  return job.maxX < job.minX || job.maxY < job.minY;
}

// No pixel can be copied from an empty source: the plain path writes nothing, the fill of
// gaps every pixel of the spans.
void DrawSpansOfEmptySource(const WarpJob& job, const RowSpan* spans, size_t count) {
  if (!job.fillsGaps) return;
  for (size_t i = 0; i < count; ++i) {
    uint32_t* target = WarpTarget(job, spans[i].first, spans[i].y);
    for (int64_t x = spans[i].first; x <= spans[i].last; ++x) *target++ = job.fillValue;
  }
}

// The lanes of a group from column x that lie inside a span ending at last.
unsigned LanesInSpan(int64_t x, int32_t last) {
  const int64_t left = static_cast<int64_t>(last) - x + 1;
  return left >= N ? kAllLanes : (1u << left) - 1;
}

// Writes the lanes of a group that its caller has not: in a whole group the source pixel of
// every lane that copies one (the caller has stored the fill under them, where the job fills
// gaps: the source never shares memory with the target then); in a group cut short by the
// span's end, lane by lane, the source pixel or the fill, and nothing past the end.
template <typename SourceOf>
inline void WriteLanes(const WarpJob& job, unsigned inSpan, unsigned outside, uint32_t* target,
                       SourceOf sourceOf) {
  if (inSpan == kAllLanes) {
    if (outside == 0) {
      for (int lane = 0; lane < N; ++lane) target[lane] = *sourceOf(lane);
      return;
    }
    for (int lane = 0; lane < N; ++lane) {
      if (!(outside & (1u << lane))) target[lane] = *sourceOf(lane);
    }
    return;
  }
  for (int lane = 0; lane < N; ++lane) {
    if (!(inSpan & (1u << lane))) break;
    if (!(outside & (1u << lane))) {
      target[lane] = *sourceOf(lane);
    } else if (job.fillsGaps) {
      target[lane] = job.fillValue;
    }
  }
}

// Columns first to last of row y, all copying nothing: the fill where the job fills gaps.
void FillColumns(const WarpJob& job, int32_t y, int64_t first, int64_t last) {
  if (!job.fillsGaps || first > last) return;
  uint32_t* target = WarpTarget(job, static_cast<int32_t>(first), y);
  for (int64_t x = first; x <= last; ++x) *target++ = job.fillValue;
}

void FillSpan(const WarpJob& job, const RowSpan& span) {
  FillColumns(job, span.y, span.first, span.last);
}

// Columns from x to the span's end of a kAxes span whose row reads source: each column's
// offset from the table, one pixel at a time.
void DrawAxesColumns(const WarpJob& job, const uint32_t* source, const RowSpan& span, int64_t x) {
  if (x > span.last) return;
  // Everything the loop reads of the job and the span in locals: the stores through target
  // could alias them, and a 32-bit build has too few registers to spare for reloading them.
  uint32_t* target = WarpTarget(job, static_cast<int32_t>(x), span.y);
  const int32_t* offsets = job.columnOffsets + (x - job.tableLeft);
  const int32_t* const end = offsets + (span.last - x + 1);
  const bool fillsGaps = job.fillsGaps;
  const uint32_t fillValue = job.fillValue;
  for (; offsets < end; ++offsets, ++target) {
    const int32_t offset = *offsets;
    if (offset >= 0) {
      *target = source[offset];
    } else if (fillsGaps) {
      *target = fillValue;
    }
  }
}

// The kAxes columns of a span: where the level picks lanes by index, kWindowLanes at a time
// where those read within a window of kWindowPixels source pixels (the tables say where), by
// two loads of the window and a pick by lane; elsewhere, and for the span's last columns, one
// pixel at a time.
void DrawAxesColumnsOfLevel(const WarpJob& job, const uint32_t* source, const RowSpan& span) {
  int64_t i = 0;
  if constexpr (kHasLanePermute) {
    using Window = Vec<static_cast<int>(kWindowLanes), uint32_t>;
    using WindowIndex = Vec<static_cast<int>(kWindowLanes), int32_t>;
    static_assert(kWindowPixels == 2 * kWindowLanes, "a window of two vectors");
    constexpr uint32_t kPlaceShifts[] = {0, 4, 8, 12, 16, 20, 24, 28};
    const Window placeShifts = Repeat<static_cast<int>(kWindowLanes)>(kPlaceShifts);
    const ptrdiff_t entry = static_cast<ptrdiff_t>(span.first) - job.tableLeft;
    const int32_t* const bases = job.windowBases + entry;
    const int32_t* const places = job.windowPlaces + entry;
    uint32_t* target = WarpTarget(job, span.first, span.y);
    const int64_t count = static_cast<int64_t>(span.last) - span.first + 1;
    for (; count - i >= static_cast<int64_t>(kWindowLanes); i += kWindowLanes) {
      const int32_t base = bases[i];
      if (base < 0) {
        const RowSpan group{span.y, static_cast<int32_t>(span.first + i),
                            static_cast<int32_t>(span.first + i + kWindowLanes - 1)};
        DrawAxesColumns(job, source, group, group.first);
        continue;
      }
      const Window where = (Window(static_cast<uint32_t>(places[i])) >> placeShifts) & 15u;
      // PermuteTwo's index: the place, with the sign bit where it lies in the second vector.
      const Window index = where | (where & 8u) << 28;
      PermuteTwo(Window::Load(source + base), Window::Load(source + base + kWindowLanes),
                 BitCast<WindowIndex>(index))
          .Store(target + i);
    }
  }
  DrawAxesColumns(job, source, span, span.first + i);
}

// A span of kind kAxes: the row's source row, then each column's offset from the table; no
// arithmetic per pixel, and a plain copy where the columns are the picture at its own width.
// Not inlined into the row function: beside the other kinds' loops there, the 32-bit build
// spills the registers of its loops.
__attribute__((noinline)) void DrawAxesSpan(const WarpJob& job, const uint32_t* first,
                                            const RowSpan& span) {
  const RowTerms row = RowTermsOf(job, span.first, span.y);
  if (!row.copies) {
    FillSpan(job, span);
    return;
  }
  const uint32_t* source = first + row.rowOffset;
  if (job.unitColumns) {
    const int64_t copyFirst = std::max<int64_t>(span.first, job.unitFirst);
    const int64_t copyLast = std::min<int64_t>(span.last, job.unitLast);
    if (copyFirst > copyLast) {
      FillSpan(job, span);
      return;
    }
    FillColumns(job, span.y, span.first, copyFirst - 1);
    std::memcpy(WarpTarget(job, static_cast<int32_t>(copyFirst), span.y),
                source + job.columnOffsets[copyFirst - job.tableLeft],
                static_cast<size_t>(copyLast - copyFirst + 1) * sizeof(uint32_t));
    FillColumns(job, span.y, copyLast + 1, span.last);
    return;
  }
  DrawAxesColumnsOfLevel(job, source, span);
}

// What every lane of a warp shares: the inverse's rows 0 and 3 and the source bounds.
struct Constants {
  Floats r0x, r0y, r0z, r3x, r3y, r3z;
  Words minX, minY;
  // maxX - minX and maxY - minY, modulo 2^32, moved by 2^31 to be compared as signed numbers
  Ints columnLimit, rowLimit;
  Words fill, rowPixels;
  Pairs rowStep;     // kColumns: the row length in the low half of each lane, 1 in the high
  Words lastOffset;  // kColumns: the offset of the bounds' last pixel from their first
};

Constants MakeConstants(const WarpJob& job) {
  const float* m = job.inverse.m;
  Constants k;
  k.r0x = m[0];
  k.r0y = m[1];
  k.r0z = m[2];
  k.r3x = m[12];
  k.r3y = m[13];
  k.r3z = m[14];
  k.minX = static_cast<uint32_t>(job.minX);
  k.minY = static_cast<uint32_t>(job.minY);
  k.columnLimit = BitCast<Ints>(
      Words(static_cast<uint32_t>(job.maxX) - static_cast<uint32_t>(job.minX) + kSignBit));
  k.rowLimit = BitCast<Ints>(
      Words(static_cast<uint32_t>(job.maxY) - static_cast<uint32_t>(job.minY) + kSignBit));
  k.fill = job.fillValue;
  k.rowPixels = static_cast<uint32_t>(job.srcRowPixels);
  k.rowStep = BitCast<Pairs>(Words(static_cast<uint32_t>((job.srcRowPixels & 0xFFFF) | 0x10000)));
  // Set for kColumns only: the other kinds leave it unset in the job.
  k.lastOffset = job.kind == WarpKind::kColumns ? static_cast<uint32_t>(job.lastOffset) : 0u;
  return k;
}

// The lanes whose distance from a low bound, taken as unsigned, lies beyond the limit (the
// range moved by 2^31): both moved by 2^31 compare as signed numbers, in two instructions at
// every level.
UIANIM_SIMD_INLINE Ints Beyond(Words distance, Ints limit) {
  return BitCast<Ints>(distance ^ kSignBit) > limit;
}

// The lanes' x as floats, for the group of columns from x (formed modulo 2^32, as the
// conversion to int32 of a wider column forms it).
Floats ColumnsFrom(uint32_t x) {
  return Convert<float>(BitCast<Ints>(Words(x) + Repeat<N>(kLaneIndices)));
}

// The terms of one span's row, for spans of kind kKind (not kAxes), and the kind's tables from
// the span's first column on: in locals, since the stores to the target could otherwise be
// taken to change the job's pointers.
struct SpanTerms {
  Floats yx, yy, yz;  // row 1 times the row's y, as WarpSource forms fy * m[4..6]
  Floats rowDivisor;  // kRows
  Words rowOffset;    // kRows
  bool copies;        // false: a kRows row outside the source bounds
  int32_t first;      // the span's first column
  const float *ySums, *divisors, *xSums;
  const int32_t *packedColumns, *aheadOffsets;
};

template <WarpKind kKind>
inline SpanTerms SpanTermsOf(const WarpJob& job, const RowSpan& span) {
  const float* m = job.inverse.m;
  const float fy = static_cast<float>(span.y);
  SpanTerms t{};
  t.yx = fy * m[4];
  t.yy = fy * m[5];
  t.yz = fy * m[6];
  t.copies = true;
  t.first = span.first;
  const ptrdiff_t entry = static_cast<ptrdiff_t>(span.first) - job.tableLeft;
  if (kKind == WarpKind::kColumns) {
    t.ySums = job.ySums + entry;
    t.divisors = job.divisors + entry;
    t.packedColumns = job.packedColumns + entry;
    t.aheadOffsets = job.aheadOffsets + entry;
  }
  if (kKind == WarpKind::kRows) {
    const RowTerms row = RowTermsOf(job, span.first, span.y);
    t.copies = row.copies;
    t.rowDivisor = row.divisor;
    t.rowOffset = static_cast<uint32_t>(row.rowOffset);
    t.xSums = job.xSums + entry;
  }
  return t;
}

// The offsets from the source rectangle's first pixel of the lanes from the span's column
// entry (counted from its first), and in outside the lanes that copy nothing (whose offsets are
// then of no use).
template <WarpKind kKind>
UIANIM_SIMD_INLINE Words GroupOffsets(const uint32_t* first, const Constants& k, const SpanTerms& t,
                                      ptrdiff_t entry, unsigned& outside) {
  if constexpr (kKind == WarpKind::kGeneral) {
    const Floats fx = ColumnsFrom(static_cast<uint32_t>(t.first) + static_cast<uint32_t>(entry));
    const Floats px = (fx * k.r0x + k.r3x) + t.yx;
    const Floats py = (fx * k.r0y + k.r3y) + t.yy;
    const Floats pz = (fx * k.r0z + k.r3z) + t.yz;
    const Words column = BitCast<Words>(RoundToInt(px / pz)) - k.minX;
    const Words row = BitCast<Words>(RoundToInt(py / pz)) - k.minY;
    outside = BitMask(Beyond(column, k.columnLimit) | Beyond(row, k.rowLimit));
    return row * k.rowPixels + column;
  } else if constexpr (kKind == WarpKind::kColumns) {
    // A column that copies nothing has a divisor that is not a number, so its row is the
    // invalid value, below the bounds.
    const Floats py = Floats::Load(t.ySums + entry) + t.yy;
    const Words row = BitCast<Words>(RoundToInt(py / Floats::Load(t.divisors + entry))) - k.minY;
    outside = BitMask(Beyond(row, k.rowLimit));
    // (iy - minY) x row length + column in one multiply-add of 16-bit halves.
    const Words packed = row | Words::Load(t.packedColumns + entry);
    const Words offsets = BitCast<Words>(MulAddPairs(BitCast<Pairs>(packed), k.rowStep));
    // Ask for the lines that the rows below will read here, one for every four lanes; a hint
    // kept inside the bounds (taken as unsigned, an offset before the first pixel lies beyond
    // the last one).
    const Words ahead = Min(offsets + Words::Load(t.aheadOffsets + entry), k.lastOffset);
    for (int lane = 0; lane < N; lane += 4) __builtin_prefetch(first + ahead[lane]);
    return offsets;
  } else {
    const Floats px = Floats::Load(t.xSums + entry) + t.yx;
    const Words column = BitCast<Words>(RoundToInt(px / t.rowDivisor)) - k.minX;
    outside = BitMask(Beyond(column, k.columnLimit));
    return t.rowOffset + column;
  }
}

// Groups of lanes of a span whose offsets are worked out before any of their pixels is copied:
// as many as make kPixelsAhead pixels.
constexpr int kPixelsAhead = 128;
constexpr int kGroupsAhead = kPixelsAhead / N;

// A window of two vectors of the source, from which the lanes of a group may take their pixels.
constexpr int32_t kGroupWindow = 2 * N;
// The sign bit from the place of the second vector's first pixel (N, a power of two).
constexpr int kSecondHalfShift = 31 - (N == 4 ? 2 : N == 8 ? 3 : 4);
static_assert(1 << (31 - kSecondHalfShift) == N, "N is 4, 8 or 16");

// Copies the group of lanes whose offsets from first are group to target by two loads of a
// window of kGroupWindow source pixels and a pick by lane, where the offsets all lie within such
// a window inside the first lastOffset + 1 pixels; false, copying nothing, where they do not.
UIANIM_SIMD_INLINE bool CopyThroughWindow(const uint32_t* first, Words group, int32_t lastOffset,
                                          uint32_t* target) {
  const Words base = Min(BroadcastLane<0>(group), BroadcastLane<N - 1>(group));
  const Words places = group - base;
  const int32_t from = static_cast<int32_t>(base[0]);
  if (BitMask(places <= static_cast<uint32_t>(kGroupWindow - 1)) != kAllLanes ||
      from > lastOffset - (kGroupWindow - 1)) {
    return false;
  }
  // PermuteTwo's index: the place, with the sign bit where it lies in the second vector.
  const Words index = places | (places & static_cast<uint32_t>(N)) << kSecondHalfShift;
  PermuteTwo(Words::Load(first + from), Words::Load(first + from + N), BitCast<Ints>(index))
      .Store(target);
  return true;
}

// A span of kind kKind (not kAxes), a group of lanes at a time, the whole groups first; every
// copied pixel's offset from first fits in 32 bits. The whole groups go in two passes over
// every kGroupsAhead of them: first the offsets of each group (and the fill under those with
// lanes outside the bounds), then the copies. An offset takes a long chain of operations (the
// division above all) and a load cannot start before its offset is known: worked out ahead,
// the loads of a group no longer wait for it, and many more of them are under way at a time.
// Where the level picks lanes by index and the lanes of a group lie within a window of the
// source, the group may be copied by two loads and a pick, the others one pixel at a time.
template <WarpKind kKind>
void WarpSpan(const WarpJob& job, const Constants& k, const uint32_t* first, const RowSpan& span) {
  const SpanTerms terms = SpanTermsOf<kKind>(job, span);
  if (!terms.copies) {
    FillSpan(job, span);
    return;
  }
  uint32_t* target = WarpTarget(job, span.first, span.y);
  // Columns counted from the span's first in pointer-sized integers, which a 32-bit build
  // holds in one register each: the span lies inside the destination, so its count fits.
  const ptrdiff_t count = static_cast<ptrdiff_t>(static_cast<int64_t>(span.last) - span.first + 1);
  ptrdiff_t entry = 0;
  alignas(kVectorBytes) uint32_t offsets[N * kGroupsAhead];
  unsigned outside[kGroupsAhead];
  const bool fillsGaps = job.fillsGaps;
  // Windows read a group's pixels before any of them is written. Only rows of kind kRows
  // read one source row throughout, so that most of their groups take the window and the
  // choice is well predicted; elsewhere it costs more than it saves.
  constexpr bool kWindows = kKind == WarpKind::kRows && kHasLanePermute;
  const bool windowed = kWindows && !job.sharesMemory;
  const int32_t lastOffset = kWindows ? LastSourceOffset(job) : 0;
  while (count - entry >= N) {
    const int groups = static_cast<int>(std::min<ptrdiff_t>((count - entry) / N, kGroupsAhead));
    for (int g = 0; g < groups; ++g) {
      const Words lanes = GroupOffsets<kKind>(first, k, terms, entry + N * g, outside[g]);
      lanes.Store(offsets + N * g);
      if (outside[g] != 0 && fillsGaps) k.fill.Store(target + N * g);
    }
    for (int g = 0; g < groups; ++g, target += N) {
      const uint32_t* lanes = offsets + N * g;
      const unsigned out = outside[g];
      if (out == 0) {
        if (windowed && CopyThroughWindow(first, Words::Load(lanes), lastOffset, target)) continue;
        for (int lane = 0; lane < N; ++lane) target[lane] = first[lanes[lane]];
      } else if (out != kAllLanes) {
        for (int lane = 0; lane < N; ++lane) {
          if (!(out & (1u << lane))) target[lane] = first[lanes[lane]];
        }
      }
    }
    entry += N * groups;
  }
  if (entry == count) return;
  unsigned last;
  GroupOffsets<kKind>(first, k, terms, entry, last).Store(offsets);
  WriteLanes(job, (1u << (count - entry)) - 1, last, target,
             [&](int lane) { return first + offsets[lane]; });
}

// The spans of a call, all of kind kKind (not kAxes). The job is read from a copy of it, which
// no store to the target can change: the span's terms need not be formed again from memory
// after every copy, and short spans (the strips of a fold) keep more of their time for pixels.
template <WarpKind kKind>
void WarpSpans(const WarpJob& job, const Constants& k, const uint32_t* first, const RowSpan* spans,
               size_t count) {
  const WarpJob local = job;
  for (size_t i = 0; i < count; ++i) WarpSpan<kKind>(local, k, first, spans[i]);
}

// A general span whose offsets may not fit in 32 bits: each lane's address on its own.
void WarpWideSpan(const WarpJob& job, const Constants& k, const RowSpan& span) {
  const float* m = job.inverse.m;
  const float fy = static_cast<float>(span.y);
  const Floats yx = fy * m[4], yy = fy * m[5], yz = fy * m[6];
  uint32_t* target = WarpTarget(job, span.first, span.y);
  for (int64_t x = span.first; x <= span.last; x += N, target += N) {
    const Floats fx = ColumnsFrom(static_cast<uint32_t>(x));
    const Floats px = (fx * k.r0x + k.r3x) + yx;
    const Floats py = (fx * k.r0y + k.r3y) + yy;
    const Floats pz = (fx * k.r0z + k.r3z) + yz;
    const Ints ix = RoundToInt(px / pz), iy = RoundToInt(py / pz);
    const unsigned outside = BitMask(Beyond(BitCast<Words>(ix) - k.minX, k.columnLimit) |
                                     Beyond(BitCast<Words>(iy) - k.minY, k.rowLimit));
    const unsigned inSpan = LanesInSpan(x, span.last);
    if (inSpan == kAllLanes && outside != 0) {
      // The fill goes under the copied lanes: the source never shares memory with the target
      // when the job fills gaps.
      if (job.fillsGaps) k.fill.Store(target);
      if (outside == kAllLanes) continue;
    }
    alignas(kVectorBytes) int32_t columns[N], rows[N];
    ix.Store(columns);
    iy.Store(rows);
    WriteLanes(job, inSpan, outside, target, [&](int lane) {
      return job.src + (static_cast<ptrdiff_t>(rows[lane]) * job.srcRowPixels + columns[lane]);
    });
  }
}

void WarpRows(const WarpJob& job, const RowSpan* spans, size_t count) {
  if (SourceIsEmpty(job)) {
    DrawSpansOfEmptySource(job, spans, count);
    return;
  }
  const Constants k = MakeConstants(job);
  const uint32_t* first = FirstSourcePixel(job);
  if (!first) {
    for (size_t i = 0; i < count; ++i) WarpWideSpan(job, k, spans[i]);
    return;
  }
  switch (job.kind) {
    case WarpKind::kGeneral:
      WarpSpans<WarpKind::kGeneral>(job, k, first, spans, count);
      break;
    case WarpKind::kColumns:
      WarpSpans<WarpKind::kColumns>(job, k, first, spans, count);
      break;
    case WarpKind::kRows:
      WarpSpans<WarpKind::kRows>(job, k, first, spans, count);
      break;
    case WarpKind::kAxes:
      for (size_t i = 0; i < count; ++i) DrawAxesSpan(job, first, spans[i]);
      break;
  }
}

}  // namespace

extern const WarpRowKernels UIANIM_LEVEL_NAME(kWarpRowKernels);
const WarpRowKernels UIANIM_LEVEL_NAME(kWarpRowKernels) = {WarpRows};
