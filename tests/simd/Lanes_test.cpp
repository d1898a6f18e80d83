// The lane layer at every vector level the processor has, against its lane-by-lane definitions
// (the plain build of the same probe), at every width; and the plain definitions against the
// values they promise at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "raster/CpuFeatures.h"
#include "simd/LaneProbe.h"

#if defined(__SSE2__) || defined(__AARCH64EL__)

namespace {

// PackToBytes sets the largest step, four vectors of 16 int32 lanes, which is 64 elements. 128
// makes two such steps, so code that goes wrong after the first vector is noticed too.
constexpr size_t kCount = 128;  // elements in: a whole number of the widest vectors
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// One vector build of the probe and the name that failure messages give it. The probe is a
// constant with static storage, so the pointer stays valid.
struct Level {
  const char* name;
  const LaneProbe* probe;
};

// Lists the levels that may run on this processor. A probe built for instructions the processor
// lacks would stop the whole test program with an illegal instruction, so a level is added only
// after its check; the plain build is not in the list because it is the reference.
std::vector<Level> VectorLevels() {
#if defined(__AARCH64EL__)
  // 64-bit Arm has the one level, which every processor of it runs.
  return {{"NEON", &kLaneProbeNeon}};
#else
  // SSE2 needs no check at run time: this branch is compiled only where the compiler already
  // assumes it for the test itself.
  std::vector<Level> levels = {{"SSE2", &kLaneProbeSse2}};
  if (ProcessorSupportsAvx2()) levels.push_back({"AVX2", &kLaneProbeAvx2});
    // The test build whose AVX-512 level is AVX2 code at the AVX-512 width runs it on AVX2.
#if defined(UIANIM_WIDE_LANES_ON_AVX2)
  if (ProcessorSupportsAvx2()) levels.push_back({"AVX-512 width on AVX2", &kLaneProbeAvx512});
#else
  if (ProcessorSupportsAvx512()) levels.push_back({"AVX-512", &kLaneProbeAvx512});
#endif
  return levels;
#endif
}

// edges first, then a fixed pseudo-random filling, kCount values.
template <typename T>
std::vector<T> Table(std::vector<T> edges, uint32_t seed) {
  std::vector<T> values = edges;
  uint32_t state = seed;
  // The fixed seed gives the same values in every run, so a failing element can be found again.
  // Tests with two inputs use different seeds, so the fillings of a and b do not match each other.
  while (values.size() < kCount) {
    state = state * 1664525u + 1013904223u;
    T value;
    // The low bits of such a generator repeat after short periods, so the high half is mixed into
    // them; narrow types take their value from just those bits.
    const uint32_t bits = state ^ (state >> 15);
    // Copies the smaller of the two sizes: one byte for uint8_t, four for float. Copying raw bits
    // lets a float come out as any pattern, including NaN and infinity. A type wider than 32 bits
    // would be filled only in part, so it needs another source of values.
    std::memcpy(&value, &bits, sizeof value < sizeof bits ? sizeof value : sizeof bits);
    values.push_back(value);
  }
  values.resize(kCount);
  return values;
}

// Runs `run(probe, width, out)` at every level and width and expects the bytes of the plain
// build's output; returns the plain output at the narrowest width.
template <typename Out, typename Run>
std::vector<Out> ExpectLevelsMatchPlain(const char* operation, size_t outCount, Run run) {
  // The narrowest plain run is the reference for all the others. This helper therefore suits only
  // operations whose output does not depend on the vector width; tests of the others loop over the
  // widths themselves.
  std::vector<Out> plain(outCount);
  run(kLaneProbePlain, 0, plain.data());
  for (int width = 0; width < kProbeWidths; ++width) {
    std::vector<Out> plainAtWidth(outCount);
    run(kLaneProbePlain, width, plainAtWidth.data());
    // Compares bytes rather than values, so that -0 and 0 count as different and a NaN equals
    // itself.
    EXPECT_EQ(0, std::memcmp(plain.data(), plainAtWidth.data(), outCount * sizeof(Out)))
        << operation << ": the plain definitions differ between widths";
    for (const Level& level : VectorLevels()) {
      std::vector<Out> out(outCount);
      run(*level.probe, width, out.data());
      for (size_t i = 0; i < outCount; ++i) {
        if (std::memcmp(&out[i], &plain[i], sizeof(Out)) != 0) {
          // The unary plus promotes bytes to int, so that they print as numbers and not as
          // characters.
          ADD_FAILURE() << operation << " at " << level.name << ", " << (16 << width)
                        << "-byte vectors: element " << i << " is " << +out[i] << ", plain "
                        << +plain[i];
          // One report per level and width is enough; an operation that is wrong throughout would
          // otherwise print a line for each element.
          break;
        }
      }
    }
  }
  return plain;
}

// Lets a float be compared by its bits: == would take -0 for 0 and would never accept a NaN.
uint32_t Bits(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

TEST(Lanes, MulAddPairsWrapsOnlyWhereBothPairsAreMinusTwoToTheFifteenSquared) {
  const std::vector<int16_t> a = Table<int16_t>({1, 2, -32768, -32768, 32767, -32768, -1, 0}, 1);
  const std::vector<int16_t> b = Table<int16_t>({3, 4, -32768, -32768, 32767, -32768, 7, 5}, 2);
  const std::vector<int32_t> out = ExpectLevelsMatchPlain<int32_t>(
      "MulAddPairs", kCount / 2, [&](const LaneProbe& p, int w, int32_t* o) {
        p.mulAddPairs[w](a.data(), b.data(), o, kCount);
      });
  // 1 x 3 + 2 x 4 = 11: neighbouring products are added into one lane.
  EXPECT_EQ(11, out[0]);
  // 2^30 + 2^30 = 2^31 is one more than an int32 holds and wraps to the minimum. An implementation
  // that saturates would give kIntMax.
  EXPECT_EQ(kIntMin, out[1]);
  // The largest sum next to the one that wraps: 1073676289 + 1073741824 = 2147418113 still fits.
  EXPECT_EQ(32767 * 32767 + 32768 * 32768, out[2]);
  EXPECT_EQ(-7, out[3]);
}

TEST(Lanes, MulHighKeepsTheUpperHalfOfTheUnsignedProduct) {
  // Rows: a, b, (a x b) >> 16 with both taken unsigned (a signed high half would differ).
  const std::vector<std::vector<uint16_t>> rows = {
      {0, 65535, 0}, {65535, 65535, 65534}, {255, 65535, 254},     {255, 1, 0},
      {256, 256, 1}, {32768, 2, 1},         {32768, 32768, 16384}, {40000, 50000, 30517}};
  std::vector<uint16_t> aEdges, bEdges;
  for (const auto& row : rows) aEdges.push_back(row[0]), bEdges.push_back(row[1]);
  const std::vector<uint16_t> a = Table<uint16_t>(aEdges, 21), b = Table<uint16_t>(bEdges, 22);
  const std::vector<uint16_t> out = ExpectLevelsMatchPlain<uint16_t>(
      "MulHigh", kCount,
      [&](const LaneProbe& p, int w, uint16_t* o) { p.mulHigh[w](a.data(), b.data(), o, kCount); });
  // The last row tells the signs apart: 40000 x 50000 = 2000000000, and its upper half is 30517.
  // Taken as signed, the inputs are -25536 and -15536 and the upper half would be 6053.
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][2], out[i]) << "row " << i;
}

TEST(Lanes, PackToBytesClampsEachLaneInOrder) {
  // Rows: the lane, the byte it gives.
  const std::vector<std::pair<int32_t, uint8_t>> rows = {{0, 0},       {255, 255},     {256, 255},
                                                         {70000, 255}, {-1, 0},        {-40000, 0},
                                                         {kIntMin, 0}, {kIntMax, 255}, {17, 17}};
  std::vector<int32_t> edges;
  for (const auto& row : rows) edges.push_back(row.first);
  // The lanes beyond 16 bits matter because narrowing may go through shorts. -40000 cut to its low
  // 16 bits would be 25536 and clamp to 255 instead of 0, so the step to shorts has to clamp as
  // well.
  const std::vector<int32_t> in = Table<int32_t>(edges, 3);
  const std::vector<uint8_t> out = ExpectLevelsMatchPlain<uint8_t>(
      "PackToBytes", kCount,
      [&](const LaneProbe& p, int w, uint8_t* o) { p.packToBytes[w](in.data(), o, kCount); });
  // The expected byte has the same position as its lane. Pack instructions that work on each 16
  // bytes apart would leave wide vectors out of order, which the comparison with the plain build
  // shows over the whole array.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].second, out[i]) << "lane " << rows[i].first;
}

TEST(Lanes, TruncToIntGivesIntMinForNaNAndOutOfRange) {
  const std::vector<std::pair<float, int32_t>> rows = {{1.9f, 1},
                                                       {-1.9f, -1},
                                                       {-0.0f, 0},
                                                       {0x1.fffffep30f, 2147483520},
                                                       {0x1p31f, kIntMin},
                                                       {-0x1p31f, kIntMin},
                                                       {-0x1.000002p31f, kIntMin},
                                                       {kNaN, kIntMin},
                                                       {-kNaN, kIntMin},
                                                       {kInf, kIntMin},
                                                       {-kInf, kIntMin},
                                                       {3e9f, kIntMin},
                                                       {-0x1.fffffep30f, -2147483520}};
  std::vector<float> edges;
  for (const auto& row : rows) edges.push_back(row.first);
  // The edges lie on both sides of the limits. 0x1.fffffep30 is 2147483520, the largest float
  // below 2^31, and must convert exactly; 2^31 itself is already out of range. -2^31 is in range
  // and happens to equal the value given for failures. Arm's own conversion gives 0 for NaN and
  // clamps infinities, so the common result has to be produced there.
  const std::vector<float> in = Table<float>(edges, 4);
  const std::vector<int32_t> out = ExpectLevelsMatchPlain<int32_t>(
      "TruncToInt", kCount,
      [&](const LaneProbe& p, int w, int32_t* o) { p.truncToInt[w](in.data(), o, kCount); });
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].second, out[i]) << "lane " << rows[i].first;
}

TEST(Lanes, IntToFloatRoundsToNearestEven) {
  const std::vector<int32_t> in = Table<int32_t>({16777217, 16777219, kIntMin, kIntMax, -3}, 5);
  const std::vector<float> out = ExpectLevelsMatchPlain<float>(
      "Convert<float>", kCount,
      [&](const LaneProbe& p, int w, float* o) { p.toFloat[w](in.data(), o, kCount); });
  // Floats are 2 apart from 2^24 on, so 16777217 is halfway between 16777216 and 16777218, and the
  // tie goes to the even significand, here downward.
  EXPECT_EQ(16777216.0f, out[0]);
  // The next tie goes up: 16777219 lies between 16777218 and 16777220, and the latter has the even
  // significand. Together the two rule out plain truncation and rounding up.
  EXPECT_EQ(16777220.0f, out[1]);
  EXPECT_EQ(-0x1p31f, out[2]);
  // 2^31 - 1 needs 31 significant bits and a float has 24, so it rounds up to 2^31.
  EXPECT_EQ(0x1p31f, out[3]);
  EXPECT_EQ(-3.0f, out[4]);
}

TEST(Lanes, MinAndMaxTakeTheSecondOperandWhereUnorderedOrEqual) {
  // Rows: a, b, min, max (compared by their bits).
  const std::vector<std::vector<float>> rows = {{kNaN, 1.0f, 1.0f, 1.0f},
                                                {1.0f, kNaN, kNaN, kNaN},
                                                {-0.0f, 0.0f, 0.0f, 0.0f},
                                                {0.0f, -0.0f, -0.0f, -0.0f},
                                                {-kInf, 3.0f, -kInf, 3.0f}};
  std::vector<float> aEdges, bEdges;
  for (const auto& row : rows) aEdges.push_back(row[0]), bEdges.push_back(row[1]);
  const std::vector<float> a = Table<float>(aEdges, 6), b = Table<float>(bEdges, 7);
  // One buffer holds both results, the minima first and the maxima from kCount on, so that a
  // single comparison covers them.
  const std::vector<float> both = ExpectLevelsMatchPlain<float>(
      "Min/Max float", 2 * kCount, [&](const LaneProbe& p, int w, float* o) {
        p.minMaxFloat[w](a.data(), b.data(), o, o + kCount, kCount);
      });
  for (size_t i = 0; i < rows.size(); ++i) {
    // The rule follows from a < b ? a : b for the minimum and a > b ? a : b for the maximum: a
    // comparison with NaN, or of -0 with 0, is false and selects b. Swapping the operands
    // therefore changes the result, and the rows hold both orders.
    EXPECT_EQ(Bits(rows[i][2]), Bits(both[i])) << "min, row " << i;
    EXPECT_EQ(Bits(rows[i][3]), Bits(both[kCount + i])) << "max, row " << i;
  }

  const std::vector<int32_t> ia = Table<int32_t>({kIntMin, kIntMax, -1}, 8);
  const std::vector<int32_t> ib = Table<int32_t>({kIntMax, kIntMin, 0}, 9);
  const std::vector<int32_t> ints = ExpectLevelsMatchPlain<int32_t>(
      "Min/Max int32", 2 * kCount, [&](const LaneProbe& p, int w, int32_t* o) {
        p.minMaxInt[w](ia.data(), ib.data(), o, o + kCount, kCount);
      });
  // The extremes are tried in both orders, since a comparison made by subtracting would overflow
  // on them.
  EXPECT_EQ(kIntMin, ints[0]);
  EXPECT_EQ(kIntMin, ints[1]);
  EXPECT_EQ(-1, ints[2]);
  EXPECT_EQ(kIntMax, ints[kCount]);
  EXPECT_EQ(0, ints[kCount + 2]);
}

// a x b = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11, so a x b + c is 0 when the product is rounded
// and 2^-24 when the two are fused: a build that contracts fails here.
TEST(Lanes, ProductAndSumAreRoundedApartAtEveryLevel) {
  const float a = 1.0f + 0x1p-12f, c = -(1.0f + 0x1p-11f);
  const std::vector<float> as = Table<float>({a, 3.0f}, 10), bs = Table<float>({a, 0.1f}, 11);
  const std::vector<float> cs = Table<float>({c, 0.7f}, 12);
  const std::vector<float> out =
      ExpectLevelsMatchPlain<float>("a x b + c", kCount, [&](const LaneProbe& p, int w, float* o) {
        p.mulAdd[w](as.data(), bs.data(), cs.data(), o, kCount);
      });
  // c is exactly minus the rounded product, so the sum is 0 and not a small remainder.
  EXPECT_EQ(Bits(0.0f), Bits(out[0]));
  // volatile makes the compiler store the product as a float and read it back, so that the
  // expected value cannot itself be computed with a fused multiply and add.
  volatile float product = 3.0f * 0.1f;  // rounded on its own
  EXPECT_EQ(Bits(product + 0.7f), Bits(out[1]));
}

TEST(Lanes, ShuffleBytesPicksWithinEachSixteenAndZeroesWhereBitSevenIsSet) {
  std::vector<uint8_t> bytes(kCount), index(kCount);
  for (size_t i = 0; i < kCount; ++i) {
    bytes[i] = static_cast<uint8_t>(i);
    // The low four bits pick a byte, and since 7 is odd, i * 7 mod 16 reaches each of the sixteen.
    // Every fifth index has bit 7, and every third has bit 6, which the vector levels must treat
    // just as the plain build does.
    index[i] =
        static_cast<uint8_t>((i * 7) % 16 | (i % 5 == 0 ? 0x80 : 0) | (i % 3 == 0 ? 0x40 : 0));
  }
  const std::vector<uint8_t> out = ExpectLevelsMatchPlain<uint8_t>(
      "ShuffleBytes", kCount, [&](const LaneProbe& p, int w, uint8_t* o) {
        p.shuffleBytes[w](bytes.data(), index.data(), o, kCount);
      });
  EXPECT_EQ(0, out[0]);                    // bit 7
  EXPECT_EQ(7, out[1]);                    // byte 7 of the first sixteen
  // 17 x 7 = 119 and 119 mod 16 = 7, so the result is byte 23: the index counts from the start of
  // its own sixteen, not from the start of the vector.
  EXPECT_EQ(16 + (17 * 7) % 16, out[17]);  // byte 7 x 17 mod 16 of the second sixteen
}

TEST(Lanes, AbsWrapsAtIntMinAndAnyTrueSeesTheLastLane) {
  const std::vector<int32_t> in = Table<int32_t>({kIntMin, -7, kIntMax, -5, -6, 0}, 15);
  const std::vector<int32_t> out = ExpectLevelsMatchPlain<int32_t>(
      "Abs, AnyTrue", 2 * kCount, [&](const LaneProbe& p, int w, int32_t* o) {
        p.absAny[w](in.data(), o, o + kCount, kCount);
      });
  // -kIntMin does not fit in an int32, so Abs leaves kIntMin as it is.
  EXPECT_EQ((std::vector<int32_t>{kIntMin, 7, kIntMax, 5, 6, 0}),
            std::vector<int32_t>(out.begin(), out.begin() + 6));
  // The comparison is strict: -6 is found and -5 is not. As only the last lane can be true, a test
  // that looked at part of the vector would miss it.
  EXPECT_EQ((std::vector<int32_t>{1, 1, 0, 0, 1, 0}),
            std::vector<int32_t>(out.begin() + kCount, out.begin() + kCount + 6));
}

TEST(Lanes, GatherWhereReadsOnlyTheLanesInTheMask) {
  // The lanes outside the mask hold indices far outside base: reading one would fault under
  // the sanitizers and give another value anywhere.
  std::vector<uint32_t> base(kCount);
  // Values that start at 7000 cannot be mistaken for an index or for the 0 of a lane that was left
  // out.
  for (size_t i = 0; i < kCount; ++i) base[i] = 7000 + i;
  std::vector<int32_t> index(kCount);
  for (size_t i = 0; i < kCount; ++i)
    index[i] =
        i % 3 == 0 ? kIntMin + static_cast<int32_t>(i) : static_cast<int32_t>((i * 11) % kCount);
  const std::vector<uint32_t> out = ExpectLevelsMatchPlain<uint32_t>(
      "GatherWhere", kCount, [&](const LaneProbe& p, int w, uint32_t* o) {
        p.gatherWhere[w](base.data(), index.data(), o, kCount);
      });
  // Lanes outside the mask give 0. Index 0 is kIntMin here, so the lane is left out.
  EXPECT_EQ(0u, out[0]);
  EXPECT_EQ(7011u, out[1]);
}

TEST(Lanes, SaturatingByteStepsClampAtZeroAnd255) {
  // Rows: a, b, a - b clamped, a + b clamped.
  const std::vector<std::vector<uint8_t>> rows = {
      {0, 1, 0, 1}, {255, 1, 254, 255}, {200, 100, 100, 255}, {100, 200, 0, 255}, {5, 5, 0, 10}};
  std::vector<uint8_t> aEdges, bEdges;
  for (const auto& row : rows) aEdges.push_back(row[0]), bEdges.push_back(row[1]);
  const std::vector<uint8_t> a = Table<uint8_t>(aEdges, 13), b = Table<uint8_t>(bEdges, 14);
  const std::vector<uint8_t> out = ExpectLevelsMatchPlain<uint8_t>(
      "Sub/AddSaturate", 2 * kCount, [&](const LaneProbe& p, int w, uint8_t* o) {
        p.saturate[w](a.data(), b.data(), o, o + kCount, kCount);
      });
  // 200 + 100 = 300 clamps to 255 and 100 - 200 clamps to 0; with wrapping bytes they would be 44
  // and 156. 5 - 5 shows that an exact 0 is kept.
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][2], out[i]) << "sub, row " << i;
    EXPECT_EQ(rows[i][3], out[kCount + i]) << "add, row " << i;
  }
}

TEST(Lanes, SqrtRoundsCorrectlyAndRoundToIntTiesToEven) {
  // Rows: the lane, its rounded value. NaN of either sign and the values beyond the int32 range,
  // where processors' own conversions differ, give -2147483648.
  const std::vector<std::pair<float, int32_t>> rows = {{0.5f, 0},
                                                       {1.5f, 2},
                                                       {2.5f, 2},
                                                       {-2.5f, -2},
                                                       {-0.0f, 0},
                                                       {0x1p31f, kIntMin},
                                                       {kNaN, kIntMin},
                                                       {2.0f, 2},
                                                       {0x1.fffffep-1f, 1},
                                                       {-kNaN, kIntMin},
                                                       {kInf, kIntMin},
                                                       {-kInf, kIntMin},
                                                       {3e9f, kIntMin},
                                                       {-0x1p31f, kIntMin},
                                                       {-0x1.000002p31f, kIntMin},
                                                       {0x1.fffffep30f, 2147483520},
                                                       {-0x1.fffffep30f, -2147483520}};
  std::vector<float> edges;
  for (const auto& row : rows) edges.push_back(row.first);
  const std::vector<float> in = Table<float>(edges, 16);
  std::vector<float> roots;
  const std::vector<int32_t> rounded = ExpectLevelsMatchPlain<int32_t>(
      "RoundToInt", kCount, [&](const LaneProbe& p, int w, int32_t* o) {
        // The helper compares one output, the integers, so the roots are collected on the side and
        // compared here.
        std::vector<float> root(kCount);
        p.sqrtRound[w](in.data(), root.data(), o, kCount);
        // The helper's first call is the plain build at the narrowest width, so this keeps the
        // plain roots, and the later runs are measured against them. Changing the order of calls
        // in the helper would change the reference.
        if (roots.empty()) roots = root;
        for (size_t i = 0; i < kCount; ++i) {
          if (Bits(root[i]) != Bits(roots[i])) ADD_FAILURE() << "Sqrt differs at element " << i;
        }
      });
  // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Rounding halves
  // away from zero would give 1, 2 and 3.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].second, rounded[i]) << "lane " << rows[i].first;
  // The square root of -0 is -0, which a comparison by value would not tell from 0.
  EXPECT_EQ(Bits(-0.0f), Bits(roots[4]));
  EXPECT_EQ(Bits(0x1.6a09e6p0f), Bits(roots[7]));  // sqrt 2, rounded
}

TEST(Lanes, FloatsThroughDoublesRoundOnce) {
  // 3 x (1 + 2^-23) = 3 + 3 x 2^-23 lies between two floats: rounded once in double, not twice.
  const std::vector<float> in = Table<float>({1.0f + 0x1p-23f, 0x1p127f, -0.0f, kNaN}, 17);
  const std::vector<float> out = ExpectLevelsMatchPlain<float>(
      "through doubles", kCount,
      [&](const LaneProbe& p, int w, float* o) { p.throughDoubles[w](in.data(), o, kCount); });
  // Between 2 and 4 floats are 2^-22 apart, so 3 x 2^-23 is one and a half steps above 3. The
  // double holds it exactly, and the tie goes to the even neighbour two steps up, 3 + 2^-21.
  EXPECT_EQ(Bits(3.0f + 0x1p-21f), Bits(out[0]));
  // 3 x 2^127 is an ordinary double but beyond the largest float, so the overflow appears on the
  // way back.
  EXPECT_EQ(Bits(kInf), Bits(out[1]));
  EXPECT_EQ(Bits(-0.0f), Bits(out[2]));
  EXPECT_TRUE(std::isnan(out[3]));
}

TEST(Lanes, BitsNameTheLanesThatGatherAndStore) {
  std::vector<uint32_t> bits(kCount), base(kCount);
  std::vector<int32_t> index(kCount);
  for (size_t i = 0; i < kCount; ++i) {
    // Odd lanes only: the even ones' indices lie far outside base.
    bits[i] = (static_cast<uint32_t>(i * 0x9E3779B9u) >> 7) & 0xAAAAAAAAu;
    base[i] = 3000 + i;
    // The probe loads its index vectors from multiples of the lane count, which is even, so odd
    // lanes always meet odd elements. That keeps kIntMin in lanes the bits leave out.
    index[i] = i % 2 ? static_cast<int32_t>((i * 13) % kCount) : kIntMin;
  }
  // The masks and stores differ between widths: each width against its plain build.
  for (int width = 0; width < kProbeWidths; ++width) {
    const size_t lanes = 4u << width;
    auto run = [&](const LaneProbe& p, std::vector<uint32_t>& mask, std::vector<uint32_t>& out) {
      mask.assign(kCount, 0);
      // Each element writes a vector of its own, hence kCount * lanes values. The filling stays
      // visible wherever a lane was not chosen, so a store that touches other lanes shows up in
      // the comparison.
      out.assign(kCount * lanes, 0xDEADBEEFu);
      p.lanesByBits[width](bits.data(), base.data(), index.data(), mask.data(), out.data(), kCount);
    };
    std::vector<uint32_t> plainMask, plainOut;
    run(kLaneProbePlain, plainMask, plainOut);
    // BitMask has to give back the bits the mask was built from, cut to the lanes of this width:
    // four at width 0, sixteen at width 2.
    EXPECT_EQ(bits[5] & ((1u << lanes) - 1), plainMask[5]);
    for (const Level& level : VectorLevels()) {
      std::vector<uint32_t> mask, out;
      run(*level.probe, mask, out);
      EXPECT_EQ(plainMask, mask) << "BitMask at " << level.name << ", width " << width;
      EXPECT_EQ(plainOut, out) << "GatherBits and StoreWhere at " << level.name << ", width "
                               << width;
    }
  }
}

TEST(Lanes, BroadcastKeepsMinusZeroAndNaN) {
  std::vector<float> in(kCount, 1.0f);
  // Each input fills a whole vector, so a special value may stand anywhere. A broadcast that went
  // through arithmetic, such as adding to zero, would turn -0 into 0.
  in[0] = -0.0f;
  in[16] = kNaN;
  const std::vector<float> out = ExpectLevelsMatchPlain<float>(
      "broadcast", kCount,
      [&](const LaneProbe& p, int w, float* o) { p.broadcast[w](in.data(), o, kCount); });
  EXPECT_EQ(Bits(-0.0f), Bits(out[0]));
  EXPECT_TRUE(std::isnan(out[16]));
}

TEST(Lanes, GatherPermuteInterleaveWidenAndSlideMoveLanesAsDefined) {
  std::vector<uint32_t> base(kCount), high(kCount);
  // The two sources have separate ranges of values, so a result tells both its source and its
  // lane.
  for (size_t i = 0; i < kCount; ++i) base[i] = 1000 + i, high[i] = 5000 + i;
  std::vector<int32_t> gatherIndex(kCount);
  // 37 is odd and kCount a power of two, so the indices visit each element exactly once, out of
  // order.
  for (size_t i = 0; i < kCount; ++i) gatherIndex[i] = static_cast<int32_t>((i * 37) % kCount);
  const std::vector<uint32_t> gathered = ExpectLevelsMatchPlain<uint32_t>(
      "Gather", kCount, [&](const LaneProbe& p, int w, uint32_t* o) {
        p.gather[w](base.data(), gatherIndex.data(), o, kCount);
      });
  EXPECT_EQ(1000u + 37, gathered[1]);

  std::vector<uint8_t> a(kCount), b(kCount);
  for (size_t i = 0; i < kCount; ++i)
    a[i] = static_cast<uint8_t>(i), b[i] = static_cast<uint8_t>(200 + i);
  const std::vector<uint16_t> widened = ExpectLevelsMatchPlain<uint16_t>(
      "StoreWidened", kCount,
      [&](const LaneProbe& p, int w, uint16_t* o) { p.storeWidened[w](b.data(), o, kCount); });
  // b[55] is 200 + 55 = 255 and must widen to 255: extending the sign would give 65535. The next
  // byte has wrapped to 0.
  EXPECT_EQ(255, widened[55]);
  EXPECT_EQ(0, widened[56]);

  // The interleaves and slides depend on the width; each width is compared with its plain build.
  for (int width = 0; width < kProbeWidths; ++width) {
    const size_t lanes8 = 16u << width, lanes32 = lanes8 / 4;
    std::vector<uint8_t> low(kCount), highBytes(kCount);
    kLaneProbePlain.interleave[width](a.data(), b.data(), low.data(), highBytes.data(), kCount);
    EXPECT_EQ((std::vector<uint8_t>{0, 200, 1, 201}),
              std::vector<uint8_t>(low.begin(), low.begin() + 4));
    // The high half begins at the middle of the whole vector, byte 16 of 32 for example.
    // Interleaving each 16 bytes apart would give byte 8 there.
    EXPECT_EQ(lanes8 / 2, highBytes[0]);
    std::vector<uint32_t> byOne(kCount), byHalf(kCount);
    kLaneProbePlain.slide[width](base.data(), byOne.data(), byHalf.data(), kCount);
    EXPECT_EQ(1001u, byOne[0]);
    // The last lane comes from the following vector: with 4 lanes, byOne[3] is 1004, the first
    // element of the second vector.
    EXPECT_EQ(1000u + lanes32, byOne[lanes32 - 1]);
    EXPECT_EQ(1000u + lanes32 / 2, byHalf[0]);
    // d in [0, 2N), with the sign bit where d >= N.
    std::vector<int32_t> permuteIndex(kCount);
    for (size_t i = 0; i < kCount; ++i) {
      // Steps of 5 modulo 2N mix lanes of both sources within a vector: with 4 lanes the first
      // indices are 0, 5, 2 and 7.
      const uint32_t d = (i * 5) % (2 * lanes32);
      permuteIndex[i] = static_cast<int32_t>(d >= lanes32 ? d | 0x80000000u : d);
    }
    std::vector<uint32_t> permuted(kCount);
    kLaneProbePlain.permuteTwo[width](base.data(), high.data(), permuteIndex.data(),
                                      permuted.data(), kCount);
    // With 4 lanes, index 5 means lane 1 of the high source, 5001; with 8 or 16 lanes it is still
    // in the low one, 1005.
    EXPECT_EQ(5 >= lanes32 ? 5000u + (5 - lanes32) : 1005u, permuted[1]);  // d = 5
    // The plain results above were checked only at a few elements; here the vector levels must
    // equal them over the whole array.
    for (const Level& level : VectorLevels()) {
      std::vector<uint8_t> levelLow(kCount), levelHigh(kCount);
      level.probe->interleave[width](a.data(), b.data(), levelLow.data(), levelHigh.data(), kCount);
      EXPECT_EQ(low, levelLow) << "InterleaveLow at " << level.name << ", width " << width;
      EXPECT_EQ(highBytes, levelHigh) << "InterleaveHigh at " << level.name << ", width " << width;
      std::vector<uint32_t> levelOne(kCount), levelHalf(kCount), levelPermuted(kCount);
      level.probe->slide[width](base.data(), levelOne.data(), levelHalf.data(), kCount);
      EXPECT_EQ(byOne, levelOne) << "Slide<1> at " << level.name << ", width " << width;
      EXPECT_EQ(byHalf, levelHalf) << "Slide<N/2> at " << level.name << ", width " << width;
      level.probe->permuteTwo[width](base.data(), high.data(), permuteIndex.data(),
                                     levelPermuted.data(), kCount);
      EXPECT_EQ(permuted, levelPermuted) << "PermuteTwo at " << level.name << ", width " << width;
    }
  }
}

TEST(Lanes, ByteBitMaskSetsOneBitPerLaneUpToTheSixtyFourth) {
  std::vector<uint8_t> in(kCount, 0);
  // Multiples of three keep their own value, so nonzero bytes with and without the top bit occur.
  // Element 0 is a multiple too, but its value is 0, so its bit stays clear.
  for (size_t i = 0; i < kCount; ++i) in[i] = i % 3 == 0 ? static_cast<uint8_t>(i) : 0;
  in[1] = 128, in[15] = 1, in[31] = 255, in[63] = 7;  // the last lane of each width's first
  // 128 has only the top bit and 64 lacks it, so a mask taken from top bits without first
  // comparing with 0 would miss the second.
  in[7] = 128, in[8] = 64;  // the two lanes either side of the middle of 16
  for (size_t i = 16; i < 32; ++i) in[i] = static_cast<uint8_t>(0x80 | i);  // 16 lanes all set
  // The masks depend on the width; each width is compared with its plain build.
  for (int width = 0; width < kProbeWidths; ++width) {
    const size_t lanes = 16u << width, vectors = kCount / lanes;
    // One uint64_t per vector: at 64 bytes there are two vectors, and the mask needs all 64 bits.
    std::vector<uint64_t> plain(vectors);
    kLaneProbePlain.byteBitMask[width](in.data(), plain.data(), kCount);
    for (size_t lane = 0; lane < lanes; ++lane) {
      // Bit number lane must say whether that byte is nonzero. This pins down the plain mask of
      // the first vector; ASSERT ends the test, since comparing the levels with a wrong reference
      // would tell nothing.
      ASSERT_EQ(in[lane] != 0, (plain[0] >> lane & 1) != 0) << "lane " << lane << " of " << lanes;
    }
    for (const Level& level : VectorLevels()) {
      std::vector<uint64_t> out(vectors);
      level.probe->byteBitMask[width](in.data(), out.data(), kCount);
      EXPECT_EQ(plain, out) << "BitMask of bytes at " << level.name << ", width " << width;
    }
  }
}

TEST(Lanes, ShiftsByEachLanesCountAndBroadcastsOfALane) {
  const std::vector<uint32_t> a =
      Table<uint32_t>({1, 0x80000000u, 0xFFFFFFFFu, 0x80000000u, 0x12345678u, 7}, 3);
  std::vector<uint32_t> counts = Table<uint32_t>({31, 31, 0, 1, 4, 3}, 4);
  // The six edges are already below 32. The random counts are cut to 0 to 31, because the
  // operation is defined only for those.
  for (size_t i = 6; i < kCount; ++i) counts[i] &= 31;
  // a << count, a >> count and int32(a) >> count one after the other.
  const std::vector<uint32_t> shifted = ExpectLevelsMatchPlain<uint32_t>(
      "shifts by each lane's count", 3 * kCount, [&](const LaneProbe& p, int w, uint32_t* o) {
        p.shiftEach[w](a.data(), counts.data(), o, o + kCount,
                       reinterpret_cast<int32_t*>(o + 2 * kCount), kCount);
      });
  const uint32_t* left = shifted.data();
  const uint32_t* right = left + kCount;
  std::vector<int32_t> signedRight(kCount);
  std::memcpy(signedRight.data(), right + kCount, kCount * sizeof(int32_t));
  EXPECT_EQ(0x80000000u, left[0]);
  EXPECT_EQ(1u, right[1]);
  // Shifting 0x80000000 right by 31 leaves 1 when unsigned and -1 when signed, as the sign bit
  // fills the lanes from above.
  EXPECT_EQ(-1, signedRight[1]);
  // A count of 0 must leave the value alone; shifting in the other direction by 32 - count would
  // be out of range there.
  EXPECT_EQ(0xFFFFFFFFu, left[2]);
  EXPECT_EQ(0x40000000u, right[3]);
  EXPECT_EQ(-0x40000000, signedRight[3]);
  // Neighbouring lanes have different counts, 4 here and 3 in the next, so an instruction that
  // shifts a whole vector by one count cannot pass.
  EXPECT_EQ(0x23456780u, left[4]);
  EXPECT_EQ(0x01234567u, right[4]);
  EXPECT_EQ(56u, left[5]);
  EXPECT_EQ(0u, right[5]);

  std::vector<uint32_t> in(kCount);
  for (size_t i = 0; i < kCount; ++i) in[i] = 100 + static_cast<uint32_t>(i);
  for (int width = 0; width < kProbeWidths; ++width) {
    const size_t lanes = 4u << width;
    std::vector<uint32_t> first(kCount), last(kCount);
    kLaneProbePlain.broadcastLane[width](in.data(), first.data(), last.data(), kCount);
    for (size_t i = 0; i < kCount; ++i) {
      // i / lanes * lanes rounds down to the start of the vector: with 4 lanes, element 6 belongs
      // to the vector at 4, so first is 104 and last 107.
      ASSERT_EQ(100 + i / lanes * lanes, first[i]) << "width " << width << ", element " << i;
      ASSERT_EQ(100 + i / lanes * lanes + lanes - 1, last[i]) << "width " << width;
    }
    for (const Level& level : VectorLevels()) {
      std::vector<uint32_t> levelFirst(kCount), levelLast(kCount);
      level.probe->broadcastLane[width](in.data(), levelFirst.data(), levelLast.data(), kCount);
      EXPECT_EQ(first, levelFirst) << "BroadcastLane<0> at " << level.name << ", width " << width;
      EXPECT_EQ(last, levelLast) << "BroadcastLane<N - 1> at " << level.name << ", width " << width;
    }
  }
}

// CompressLow moves the chosen lanes down in order and fills the rest with lane 0, for no
// lane, every lane and some between.
TEST(Lanes, CompressLowMovesTheChosenLanesDownInOrder) {
  const std::vector<uint32_t> a =
      Table<uint32_t>({0x80000001u, 7, 0xFFFFFFFFu, 1, 5, 6, 9, 11}, 21);
  // One entry per vector, cut to the lanes of the width. 0x8000 chooses lane 15 of 16 but nothing
  // in narrower vectors, and 0x81 chooses lanes 0 and 7 once there are 8. The widest vectors use
  // the first eight entries.
  const std::vector<uint32_t> bits =
      Table<uint32_t>({0, 0xFFFFFFFFu, 0x6, 0x8000, 0x81, 0xAAAA, 0x1}, 23);
  for (int width = 0; width < kProbeWidths; ++width) {
    std::vector<uint32_t> compressed(kCount);
    kLaneProbePlain.compress[width](a.data(), bits.data(), compressed.data(), kCount);
    const size_t lanes = 4u << width;
    // No lane chosen: every lane is lane 0.
    EXPECT_EQ(std::vector<uint32_t>(lanes, a[0]),
              std::vector<uint32_t>(compressed.begin(), compressed.begin() + lanes));
    // Every lane chosen: the vector as it is.
    EXPECT_EQ(std::vector<uint32_t>(a.begin() + lanes, a.begin() + 2 * lanes),
              std::vector<uint32_t>(compressed.begin() + lanes, compressed.begin() + 2 * lanes));
    // Lanes 1 and 2 chosen.
    std::vector<uint32_t> twoLanes(lanes, a[2 * lanes]);
    // The chosen lanes 1 and 2 move to 0 and 1, and the remaining places repeat lane 0 of the same
    // vector, which was not chosen itself.
    twoLanes[0] = a[2 * lanes + 1], twoLanes[1] = a[2 * lanes + 2];
    EXPECT_EQ(twoLanes, std::vector<uint32_t>(compressed.begin() + 2 * lanes,
                                              compressed.begin() + 3 * lanes));
    for (const Level& level : VectorLevels()) {
      std::vector<uint32_t> levelCompressed(kCount);
      level.probe->compress[width](a.data(), bits.data(), levelCompressed.data(), kCount);
      EXPECT_EQ(compressed, levelCompressed)
          << "CompressLow at " << level.name << ", width " << width;
    }
  }
}

TEST(Lanes, PackToShortsClampsEachLaneInOrder) {
  // Rows: the lane, the short it gives.
  const std::vector<std::pair<int32_t, int16_t>> rows = {
      {0, 0},           {32767, 32767},   {32768, 32767},    {-32768, -32768},
      {-32769, -32768}, {kIntMax, 32767}, {kIntMin, -32768}, {-1, -1},
      {12345, 12345},   {100000, 32767},  {65535, 32767},    {-65536, -32768}};
  std::vector<int32_t> edges;
  for (const auto& row : rows) edges.push_back(row.first);
  const std::vector<int32_t> in = Table<int32_t>(edges, 19);
  const std::vector<int16_t> out = ExpectLevelsMatchPlain<int16_t>(
      "PackToShorts", kCount,
      [&](const LaneProbe& p, int w, int16_t* o) { p.packToShorts[w](in.data(), o, kCount); });
  // 65535 and -65536 show clamping rather than cutting: their low 16 bits alone would give -1 and
  // 0 instead of 32767 and -32768.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].second, out[i]) << "lane " << rows[i].first;
}

TEST(Lanes, IntsThroughDoublesKeepTheirOrderAndTruncateTowardZero) {
  const std::vector<int32_t> ints = Table<int32_t>({kIntMin, kIntMax, -1, 0, 7}, 18);
  const std::vector<double> doubles = ExpectLevelsMatchPlain<double>(
      "LowToDouble, HighToDouble", kCount,
      [&](const LaneProbe& p, int w, double* o) { p.toDoubles[w](ints.data(), o, kCount); });
  EXPECT_EQ(-2147483648.0, doubles[0]);
  EXPECT_EQ(2147483647.0, doubles[1]);
  EXPECT_EQ(7.0, doubles[4]);
  // A double has 53 significant bits, so each int32 converts exactly and == is the right
  // comparison. Checking the elements one by one also shows that the low and high halves were
  // stored in order.
  for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(static_cast<double>(ints[i]), doubles[i]) << i;

  // Rows: the double, the int it gives; the rest a spread of both signs.
  const double kDoubleNaN = std::numeric_limits<double>::quiet_NaN();
  const double kDoubleInf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<double, int32_t>> rows = {{1.9, 1},
                                                        {-1.9, -1},
                                                        {-0.0, 0},
                                                        {2147483647.9, kIntMax},
                                                        {2147483648.0, kIntMin},
                                                        {-2147483648.9, kIntMin},
                                                        {-2147483649.0, kIntMin},
                                                        {kDoubleNaN, kIntMin},
                                                        {kDoubleInf, kIntMin},
                                                        {-kDoubleInf, kIntMin},
                                                        {-2147483648.0, kIntMin},
                                                        {-2147483647.9, -2147483647},
                                                        {4294967296.0, kIntMin},
                                                        {-4294967296.0, kIntMin},
                                                        {1e300, kIntMin},
                                                        {-kDoubleNaN, kIntMin}};
  std::vector<double> in;
  for (const auto& row : rows) in.push_back(row.first);
  // Table supplies only 32 random bits per value, too few for a double, so the filling is
  // computed. It runs from -44 x 1234.75 up to 67 x 1234.75, far inside the int32 range.
  for (size_t i = in.size(); i < kCount; ++i) in.push_back((static_cast<double>(i) - 60) * 1234.75);
  const std::vector<int32_t> out = ExpectLevelsMatchPlain<int32_t>(
      "TruncToInts", kCount,
      [&](const LaneProbe& p, int w, int32_t* o) { p.truncDoubles[w](in.data(), o, kCount); });
  // The limits apply to the truncated value: 2147483647.9 and -2147483648.9 are still in range,
  // 2147483648.0 is not. 4294967296 is 2^32, whose low 32 bits are 0, so a conversion through
  // 64-bit integers that kept just the low half would give 0 instead of kIntMin.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].second, out[i]) << "lane " << rows[i].first;
  EXPECT_EQ(-53094, out[17]);  // -43 x 1234.75 = -53094.25, toward zero
}

}  // namespace

#endif  // defined(__SSE2__) || defined(__AARCH64EL__)
