// The generator's block draw against single draws: the same values in the same order, and the
// same state afterwards, for every count up to 67 (every tail of the vector lanes) and longer
// runs, with the fast paths on and off and with the SSE2 code in place of the AVX2 code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/Random.h"
#include "raster/CpuFeatures.h"
#include "raster/FastPath.h"

namespace {

std::vector<int32_t> SingleDraws(uint32_t seed, size_t count) {
  SeedRandom(seed);
  std::vector<int32_t> values(count);
  for (int32_t& v : values) v = NextRandom();
  return values;
}

// Draws count values in one block, then one single value that shows the state it left.
std::vector<int32_t> BlockThenSingle(uint32_t seed, size_t count) {
  SeedRandom(seed);
  std::vector<int32_t> values(count + 1, -1);
  NextRandoms(values.data(), count);
  values[count] = NextRandom();
  return values;
}

TEST(NextRandoms, GivesTheValuesAndLeavesTheStateOfSingleDraws) {
  const uint32_t seeds[] = {0u, 1u, 1234567u, 0x7FFFFFFFu, 0xFFFFFFFFu};
  std::vector<size_t> counts;
  for (size_t n = 0; n <= 67; ++n) counts.push_back(n);
  for (size_t n : {size_t{255}, size_t{256}, size_t{1000}, size_t{4101}}) counts.push_back(n);
  const struct {
    bool fast, avx2;
    const char* name;
  } modes[] = {{false, true, "plain"}, {true, true, "fast"}, {true, false, "fast, SSE2"}};
  for (const auto& mode : modes) {
    const ScopedFastPaths paths(mode.fast);
    const ScopedAvx2 vectors(mode.avx2);
    for (uint32_t seed : seeds) {
      for (size_t count : counts) {
        ASSERT_EQ(BlockThenSingle(seed, count), SingleDraws(seed, count + 1))
            << "seed " << seed << ", count " << count << ", " << mode.name;
      }
    }
  }
}

TEST(NextRandoms, BlocksInTurnContinueOneSequence) {
  const std::vector<int32_t> expected = SingleDraws(42, 3 * 37 + 100);
  SeedRandom(42);
  std::vector<int32_t> values(expected.size());
  size_t at = 0;
  for (size_t count : {size_t{37}, size_t{37}, size_t{37}, size_t{100}}) {
    NextRandoms(values.data() + at, count);
    at += count;
  }
  EXPECT_EQ(values, expected);
}

}  // namespace
