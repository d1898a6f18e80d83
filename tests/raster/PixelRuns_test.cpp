// Every kernel set against the plain per-pixel forms: the same bytes on every run length up to
// 67 pixels (so that every vector tail runs) at every start offset within a vector, for
// factors and amplitudes at and beyond their usual ranges, with nothing written past the run;
// and the same random values and generator state as single steps of the generator.
#include "raster/PixelRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "raster/Convert.h"
#include "raster/CpuFeatures.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr size_t kLongestRun = 67;
constexpr size_t kOffsets = 8;  // start offsets 0 to 7 pixels: every alignment of a vector

// The plain forms, as the behaviour is defined.
uint32_t ScaledAlpha(uint32_t pixel, int32_t k) {
  const uint32_t alpha = (((pixel >> 24) * static_cast<uint32_t>(k)) >> 16) & 0xFF;
  return (pixel & 0x00FFFFFFu) | (alpha << 24);
}

int32_t PlainNoise(int32_t value, int32_t amplitude) {
  const double spread = value * 0.000061037019 - 1;
  return TruncToInt(spread * amplitude);
}

uint32_t Noisy(uint32_t pixel, int32_t noise) {
  uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= ((((pixel >> shift) & 0xFF) + (static_cast<uint32_t>(noise) & 0xFF)) & 0xFF) << shift;
  }
  return result;
}

const int32_t kFactors[] = {0,     1,      6553,     32768,     58982,     65535,
                            65536, 65537,  0xFFFFFF, 0x1000000, 123456789, 0x7FFFFFFF,
                            -1,    -65536, -6553,    INT32_MIN};

// The noise effect's own, and some whose single form needs exceptions (31) or does not serve
// (151, 1000).
const int32_t kAmplitudes[] = {0,  4,   28,   56,   84,     96,        100,
                               31, 151, -100, 1000, 100000, INT32_MAX, INT32_MIN};

// A source run of count pixels that ends where its vector ends, so that a read past the run
// leaves the allocation (the sanitizer build catches it).
struct SourceRun {
  SourceRun(size_t offset, size_t count) : storage(VariedPicture(int32_t(offset + count), 1)) {}
  const uint32_t* at(size_t offset) const { return storage.data() + offset; }
  Picture storage;
};

// count target pixels at offset in a guarded buffer, filled with fill.
struct TargetRun {
  TargetRun(size_t offset, size_t count, const Picture& fill)
      : buffer(offset + count, 0x5A5A5A5Au) {
    std::copy(fill.begin(), fill.end(), buffer.data() + offset);
    this->offset = offset;
  }
  uint32_t* data() { return buffer.data() + offset; }
  Picture Contents() const { return buffer.Contents(); }
  GuardedBuffer buffer;
  size_t offset;
};

class KernelSet : public testing::TestWithParam<const PixelRunKernels*> {
 protected:
  const PixelRunKernels& kernels() const { return *GetParam(); }
};

std::string KernelName(const testing::TestParamInfo<const PixelRunKernels*>& info) {
  return info.param->name;
}

TEST_P(KernelSet, CopyWritesTheRunAndNothingElse) {
  for (size_t offset = 0; offset < kOffsets; ++offset) {
    for (size_t count = 0; count <= kLongestRun; ++count) {
      const SourceRun source(offset, count);
      TargetRun target(offset, count, Picture(count, 0));
      kernels().copy(target.data(), source.at(offset), count);
      Picture expected(offset, 0x5A5A5A5Au);
      expected.insert(expected.end(), source.at(offset), source.at(offset) + count);
      ASSERT_EQ(target.Contents(), expected) << "offset " << offset << ", count " << count;
      ASSERT_TRUE(target.buffer.GuardsIntact());
    }
  }
}

// Every alignment of the run and every length to past the unrolled vector loops, and a run
// that is not aligned to whole pixels (a host may hand any address), which the plain loop fills.
TEST_P(KernelSet, FillWritesTheRunAndNothingElse) {
  for (uint32_t value : {0u, 0xFF00FF00u, 0x12345678u}) {
    for (size_t offset = 0; offset < kOffsets; ++offset) {
      for (size_t count = 0; count <= 2 * kLongestRun; ++count) {
        TargetRun target(offset, count, Picture(count, 0xA5A5A5A5u));
        kernels().fill(target.data(), count, value);
        Picture expected(offset, 0x5A5A5A5Au);
        expected.insert(expected.end(), count, value);
        ASSERT_EQ(target.Contents(), expected) << "offset " << offset << ", count " << count;
        ASSERT_TRUE(target.buffer.GuardsIntact());
      }
    }
  }
  std::vector<uint32_t> words(80, 0);
  uint32_t* odd = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(words.data()) + 1);
  kernels().fill(odd, 70, 0x01010101u);
  EXPECT_EQ(words[0], 0x01010100u);
  EXPECT_EQ(words[70], 0x00000001u);
  EXPECT_EQ(words[71], 0u);
}

// Long runs at every distance of the target past the source within a page, short and long:
// the copy takes different routes by that distance.
TEST_P(KernelSet, CopyIsExactWhereverTheLongRunsLie) {
  for (size_t count : {size_t{255}, size_t{256}, size_t{300}, size_t{1030}}) {
    for (size_t gap = 0; gap < 24; ++gap) {
      for (size_t page : {size_t{0}, size_t{1024}}) {
        // Source [0, count), target from count + gap + page: the same buffer, so the distance
        // between them is known; the two runs never overlap.
        const size_t at = count + gap + page;
        GuardedBuffer buffer(at + count, 0);
        const Picture picture = VariedPicture(static_cast<int32_t>(count), 1);
        std::copy(picture.begin(), picture.end(), buffer.data());
        kernels().copy(buffer.data() + at, buffer.data(), count);
        Picture expected(at + count, 0);
        std::copy(picture.begin(), picture.end(), expected.begin());
        std::copy(picture.begin(), picture.end(), expected.begin() + static_cast<ptrdiff_t>(at));
        ASSERT_EQ(buffer.Contents(), expected) << "count " << count << ", target at " << at;
        ASSERT_TRUE(buffer.GuardsIntact());
      }
    }
  }
}

TEST_P(KernelSet, ScaleAlphaMatchesThePlainForm) {
  for (int32_t k : kFactors) {
    for (size_t offset = 0; offset < kOffsets; ++offset) {
      for (size_t count = 0; count <= kLongestRun; ++count) {
        const SourceRun source(offset, count);
        const Picture original(source.at(offset), source.at(offset) + count);
        TargetRun pixels(offset, count, original);
        kernels().scaleAlpha(pixels.data(), count, k);
        Picture expected(offset, 0x5A5A5A5Au);
        for (uint32_t p : original) expected.push_back(ScaledAlpha(p, k));
        ASSERT_EQ(pixels.Contents(), expected)
            << "k " << k << ", offset " << offset << ", count " << count;
        ASSERT_TRUE(pixels.buffer.GuardsIntact());
      }
    }
  }
}

TEST_P(KernelSet, CopyScaleAlphaMatchesACopyThenAScale) {
  for (int32_t k : kFactors) {
    for (size_t offset = 0; offset < kOffsets; ++offset) {
      for (size_t count = 0; count <= kLongestRun; ++count) {
        const SourceRun source(offset, count);
        TargetRun target(offset, count, Picture(count, 0x11111111u));
        kernels().copyScaleAlpha(target.data(), source.at(offset), count, k);
        Picture expected(offset, 0x5A5A5A5Au);
        for (size_t i = 0; i < count; ++i) expected.push_back(ScaledAlpha(source.at(offset)[i], k));
        ASSERT_EQ(target.Contents(), expected)
            << "k " << k << ", offset " << offset << ", count " << count;
        ASSERT_TRUE(target.buffer.GuardsIntact());
      }
    }
  }
}

TEST_P(KernelSet, ScaleAlphaEachUsesEachPixelsOwnFactor) {
  for (size_t offset = 0; offset < kOffsets; ++offset) {
    for (size_t count = 0; count <= kLongestRun; ++count) {
      const SourceRun source(offset, count);
      const Picture original(source.at(offset), source.at(offset) + count);
      std::vector<int32_t> factors(count);
      for (size_t i = 0; i < count; ++i) {
        factors[i] = kFactors[(i + offset) % std::size(kFactors)];
      }
      TargetRun pixels(offset, count, original);
      kernels().scaleAlphaEach(pixels.data(), factors.data(), count);
      Picture expected(offset, 0x5A5A5A5Au);
      for (size_t i = 0; i < count; ++i) expected.push_back(ScaledAlpha(original[i], factors[i]));
      ASSERT_EQ(pixels.Contents(), expected) << "offset " << offset << ", count " << count;
      ASSERT_TRUE(pixels.buffer.GuardsIntact());
    }
  }
}

// Every value 0 to 32767 once, then runs of every length at every offset.
TEST_P(KernelSet, GreyNoiseMatchesThePlainFormForEveryValue) {
  std::vector<int32_t> everyValue(32768);
  for (int32_t v = 0; v < 32768; ++v) everyValue[static_cast<size_t>(v)] = (v * 7919) % 32768;
  const Picture picture = VariedPicture(32768, 1);
  for (int32_t amplitude : kAmplitudes) {
    const GreyNoisePlan plan = PlanGreyNoise(amplitude);
    Picture target(picture.size());
    kernels().addGreyNoise(target.data(), picture.data(), everyValue.data(), everyValue.size(),
                           plan);
    for (size_t i = 0; i < picture.size(); ++i) {
      ASSERT_EQ(target[i], Noisy(picture[i], PlainNoise(everyValue[i], amplitude)))
          << "amplitude " << amplitude << ", value " << everyValue[i];
    }
    for (size_t offset = 0; offset < kOffsets; ++offset) {
      for (size_t count = 0; count <= kLongestRun; ++count) {
        const SourceRun source(offset, count);
        std::vector<int32_t> values(offset + count);
        for (size_t i = 0; i < values.size(); ++i) {
          values[i] = everyValue[(i * 31 + count) % everyValue.size()];
        }
        TargetRun run(offset, count, Picture(count, 0));
        kernels().addGreyNoise(run.data(), source.at(offset), values.data() + offset, count, plan);
        Picture expected(offset, 0x5A5A5A5Au);
        for (size_t i = 0; i < count; ++i) {
          expected.push_back(
              Noisy(source.at(offset)[i], PlainNoise(values[offset + i], amplitude)));
        }
        ASSERT_EQ(run.Contents(), expected)
            << "amplitude " << amplitude << ", offset " << offset << ", count " << count;
        ASSERT_TRUE(run.buffer.GuardsIntact());
      }
    }
  }
}

// Two generators: the library's and another with the same form.
const RandomLeaps kGenerators[] = {MakeRandomLeaps(214013u, 2531011u),
                                   MakeRandomLeaps(1103515245u, 12345u)};
const uint32_t kStates[] = {0u, 1u, 1234567u, 0xFFFFFFFFu};

// count values drawn one step at a time from state, which is left where they leave it.
std::vector<int32_t> SingleSteps(uint32_t& state, const RandomLeaps& leaps, size_t count) {
  std::vector<int32_t> values(count);
  for (int32_t& v : values) {
    state = state * leaps.of[1].multiplier + leaps.of[1].increment;
    v = static_cast<int32_t>((state >> 16) & 0x7FFF);
  }
  return values;
}

std::vector<size_t> DrawCounts() {
  std::vector<size_t> counts;
  for (size_t n = 0; n <= kLongestRun; ++n) counts.push_back(n);
  for (size_t n : {size_t{95}, size_t{96}, size_t{97}, size_t{1000}}) counts.push_back(n);
  return counts;
}

TEST_P(KernelSet, DrawRandomsStepsTheGeneratorAsSingleSteps) {
  for (const RandomLeaps& leaps : kGenerators) {
    for (uint32_t start : kStates) {
      for (size_t count : DrawCounts()) {
        uint32_t expectedState = start, state = start;
        const std::vector<int32_t> expected = SingleSteps(expectedState, leaps, count);
        std::vector<int32_t> values(count, -1);  // exactly sized: nothing written past it
        kernels().drawRandoms(values.data(), count, state, leaps);
        ASSERT_EQ(values, expected) << "start " << start << ", count " << count;
        ASSERT_EQ(state, expectedState) << "start " << start << ", count " << count;
      }
    }
  }
}

TEST_P(KernelSet, AddDrawnGreyNoiseDrawsOneValueForEachPixel) {
  for (const RandomLeaps& leaps : kGenerators) {
    for (int32_t amplitude : {28, 31, 96, 151, -100, 100000}) {
      const GreyNoisePlan plan = PlanGreyNoise(amplitude);
      for (size_t count : DrawCounts()) {
        const size_t offset = count % kOffsets;
        uint32_t expectedState = kStates[count % std::size(kStates)], state = expectedState;
        const std::vector<int32_t> values = SingleSteps(expectedState, leaps, count);
        const SourceRun source(offset, count);
        TargetRun run(offset, count, Picture(count, 0));
        kernels().addDrawnGreyNoise(run.data(), source.at(offset), count, plan, state, leaps);
        Picture expected(offset, 0x5A5A5A5Au);
        for (size_t i = 0; i < count; ++i) {
          expected.push_back(Noisy(source.at(offset)[i], PlainNoise(values[i], amplitude)));
        }
        ASSERT_EQ(run.Contents(), expected) << "amplitude " << amplitude << ", count " << count;
        ASSERT_TRUE(run.buffer.GuardsIntact());
        ASSERT_EQ(state, expectedState) << "amplitude " << amplitude << ", count " << count;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Available, KernelSet, testing::ValuesIn(AvailableRunKernels()),
                         KernelName);

TEST(PixelRunKernels, TheScalarSetIsAlwaysAvailable) {
  const std::vector<const PixelRunKernels*> sets = AvailableRunKernels();
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(std::string(sets.front()->name), "scalar");
}

TEST(GreyNoise, IsTheTruncatedDoubleFormula) {
  const struct {
    int32_t value, amplitude, noise;
  } cases[] = {
      {0, 100, -100},     // (0 - 1) x 100
      {32767, 100, 100},  // 32767 x 0.000061037019 is just above 2
      {16384, 100, 0},    // just above 1: 0.003, truncated
      {0, 4, -4},
      {8192, 96, -47},
      {24576, 96, 48},
      {0, 0, 0},
      {0, INT32_MIN, kInvalidInt},  // 2^31: beyond the 32-bit range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GreyNoise(c.value, c.amplitude), c.noise) << c.value << " at " << c.amplitude;
    EXPECT_EQ(GreyNoise(c.value, c.amplitude), PlainNoise(c.value, c.amplitude));
  }
}

// The single-precision form, as the vector kernels compute it.
int32_t SingleForm(int32_t value, const GreyNoisePlan& plan) {
  const float spread = static_cast<float>(value) * plan.scale - plan.offset;
  return FitsInt32(spread) ? static_cast<int32_t>(spread) : kInvalidInt;
}

TEST(PlanGreyNoise, ListsExactlyTheValuesWhoseSingleFormDiffers) {
  for (int32_t amplitude : kAmplitudes) {
    const GreyNoisePlan plan = PlanGreyNoise(amplitude);
    EXPECT_EQ(plan.amplitude, amplitude);
    if (!plan.singleForm) {
      EXPECT_EQ(plan.exceptionCount, 0) << amplitude;
      continue;
    }
    ASSERT_LE(plan.exceptionCount, GreyNoisePlan::kMostExceptions);
    std::vector<int32_t> listed(plan.exceptionValues, plan.exceptionValues + plan.exceptionCount);
    for (int32_t value = 0; value < 32768; ++value) {
      const bool differs = ((SingleForm(value, plan) ^ PlainNoise(value, amplitude)) & 0xFF) != 0;
      const auto at = std::find(listed.begin(), listed.end(), value);
      ASSERT_EQ(differs, at != listed.end()) << "amplitude " << amplitude << ", value " << value;
      if (differs) {
        EXPECT_EQ(plan.exceptionBytes[at - listed.begin()], PlainNoise(value, amplitude) & 0xFF);
      }
    }
  }
}

// Only the vector kernels use the single form: builds without them (arm64 runs the plain
// loops) plan the double form for every amplitude, and what follows holds for the others.
#if defined(UIANIM_RASTER_SSE2)
constexpr bool kSingleFormPlanned = true;
#else
constexpr bool kSingleFormPlanned = false;
#endif

TEST(PlanGreyNoise, SomeAmplitudesNeedExceptions) {
  if (!kSingleFormPlanned) GTEST_SKIP() << "no vector kernel uses the single form here";
  // 31 has values whose single form falls on the other side of an integer with every scale
  // tried; the list must then be used, or the fast noise would differ there.
  bool anyExceptions = false;
  for (int32_t amplitude = 0; amplitude <= 200; ++amplitude) {
    anyExceptions = anyExceptions || PlanGreyNoise(amplitude).exceptionCount > 0;
  }
  EXPECT_TRUE(anyExceptions);
}

TEST(PlanGreyNoise, TheNoiseEffectsAmplitudesNeedNoException) {
  if (!kSingleFormPlanned) GTEST_SKIP() << "no vector kernel uses the single form here";
  // The nearest scale leaves exceptions at 28, 56 and 84; one a few units in the last place
  // away leaves none, so that the kernels test no exception on any frame of the effect.
  for (int32_t amplitude = 0; amplitude <= 100; amplitude += 4) {
    const GreyNoisePlan plan = PlanGreyNoise(amplitude);
    EXPECT_TRUE(plan.singleForm) << amplitude;
    EXPECT_EQ(plan.exceptionCount, 0) << amplitude;
  }
}

}  // namespace
