// The generator's block draw against single draws: the same values in the same order, and the
// same state afterwards, for every count up to 67 (every tail of the vector lanes) and longer
// runs, with the fast paths on and off.
#include <gtest/gtest.h>

#include <vector>

#include "frame/Random.h"
#include "raster/FastPath.h"

namespace {

std::vector<int32_t> SingleDraws(uint32_t seed, size_t count) {
  SeedRandom(seed);
  std::vector<int32_t> values(count);
  for (int32_t& v : values) v = NextRandom();
  return values;
}

TEST(NextRandoms, GivesTheValuesAndLeavesTheStateOfSingleDraws) {
  const uint32_t seeds[] = {0u, 1u, 1234567u, 0x7FFFFFFFu, 0xFFFFFFFFu};
  std::vector<size_t> counts;
  for (size_t n = 0; n <= 67; ++n) counts.push_back(n);
  for (size_t n : {size_t{255}, size_t{256}, size_t{1000}, size_t{4101}}) counts.push_back(n);
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    for (uint32_t seed : seeds) {
      for (size_t count : counts) {
        // One value past the block checks the state the block left.
        const std::vector<int32_t> expected = SingleDraws(seed, count + 1);
        SeedRandom(seed);
        std::vector<int32_t> values(count + 1, -1);
        NextRandoms(values.data(), count);
        values[count] = NextRandom();
        ASSERT_EQ(values, expected)
            << "seed " << seed << ", count " << count << (fast ? ", fast" : ", plain");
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
