// Rectangle primitives and the float-to-integer rules.
#include "raster/Raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "raster/Convert.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Strides are in bytes, 28 here, while the tests index pixels by row * kW.
constexpr int32_t kW = 7, kH = 5, kStride = kW * 4;

TEST(ClearRect, EmptiesTheWholePictureAndNothingBeyond) {
  // Starting from all ones makes a pixel that was not cleared differ from the expected zero.
  GuardedBuffer buffer(kW * kH, 0xFFFFFFFFu);
  ClearRect(buffer.data(), kStride, 0, 0, kW, kH);
  EXPECT_EQ(buffer.Contents(), Picture(kW * kH, 0));
  EXPECT_TRUE(buffer.GuardsIntact());
}

TEST(ClearRect, ClearsOnlyTheRectangle) {
  Picture picture = CodedPicture(kW, kH);
  // The bounds are left, top, right, bottom, with right and bottom excluded: columns 2 to 4 of
  // rows 1 and 2, six pixels.
  ClearRect(picture.data(), kStride, 2, 1, 5, 3);
  for (int32_t row = 0; row < kH; ++row) {
    for (int32_t column = 0; column < kW; ++column) {
      const bool inside = column >= 2 && column < 5 && row >= 1 && row < 3;
      EXPECT_EQ(picture[row * kW + column], inside ? 0u : CodedPixel(column, row));
    }
  }
}

TEST(RectPrimitives, EmptyRectanglesChangeNothing) {
  const Picture original = CodedPicture(kW, kH);
  const Picture source(kW * kH, 0x12345678u);
  // In order: no height, no width, right before left, and bottom above top. The reversed ones must
  // count as empty too, not be swapped.
  const int32_t rects[][4] = {{2, 3, 6, 3}, {4, 0, 4, 5}, {5, 1, 2, 4}, {0, 4, 7, 1}};
  for (const auto& r : rects) {
    Picture picture = original;
    ClearRect(picture.data(), kStride, r[0], r[1], r[2], r[3]);
    CopyRect(picture.data(), kStride, r[0], r[1], r[2], r[3], source.data(), kStride, 0, 0);
    // Factor 0 would wipe the alpha of any pixel it reached, so even one handled pixel could show.
    ScaleAlphaRect(picture.data(), kStride, r[0], r[1], r[2], r[3], 0.0f);
    EXPECT_EQ(picture, original);
  }
}

TEST(CopyRect, ShiftsRowsTowardColumnZeroKeepingTheTail) {
  const Picture source = CodedPicture(kW, kH);
  Picture target(kW * kH, 0xAAAAAAAAu);
  // The source position pairs with the target's top left corner, so column 0 takes source column
  // 3. The last three columns lie outside the rectangle and keep the fill.
  CopyRect(target.data(), kStride, 0, 0, kW - 3, kH, source.data(), kStride, 3, 0);
  for (int32_t row = 0; row < kH; ++row) {
    for (int32_t column = 0; column < kW; ++column) {
      EXPECT_EQ(target[row * kW + column],
                column < kW - 3 ? CodedPixel(column + 3, row) : 0xAAAAAAAAu);
    }
  }
}

TEST(CopyRect, CopiesBetweenBuffersOfDifferentStrides) {
  const Picture source = CodedPicture(10, 6);
  Picture target(4 * 3, 0);
  // Target (1, 0) takes source (6, 2), so target (3, 2) takes (8, 4). Each side must step by its
  // own stride, 16 and 40 bytes.
  CopyRect(target.data(), 4 * 4, 1, 0, 4, 3, source.data(), 10 * 4, 6, 2);
  EXPECT_EQ(target[0], 0u);
  EXPECT_EQ(target[1], CodedPixel(6, 2));
  EXPECT_EQ(target[2 * 4 + 3], CodedPixel(8, 4));
}

TEST(ScaleAlphaRect, ScalesAlphaInFixedPointAndKeepsColour) {
  const struct {
    float factor;
    uint32_t alpha, expected;
  } cases[] = {{0.5f, 255, 127}, {0.5f, 1, 0},    {1.0f, 255, 255}, {1.0f, 7, 7},
               {0.0f, 255, 0},   {0.1f, 255, 25}, {0.75f, 200, 150}};
  // The product is truncated, not rounded: half of 255 gives 127 and half of 1 gives 0. A factor
  // of 1.0 is exactly 65536, so it returns each alpha unchanged.
  for (const auto& c : cases) {
    uint32_t pixel = (c.alpha << 24) | 0x00ABCDEFu;
    ScaleAlphaRect(&pixel, 4, 0, 0, 1, 1, c.factor);
    EXPECT_EQ(pixel, (c.expected << 24) | 0x00ABCDEFu) << c.factor << " x " << c.alpha;
  }
  EXPECT_EQ(AlphaFactorFixed(0.5), 32768);
  EXPECT_EQ(AlphaFactorFixed(1.0), 65536);
}

TEST(WholePicture, ClearAndCopyHandleEmptyPictures) {
  // With one extent zero there are no pixels, so the null pointers must not be dereferenced.
  ClearPicture(nullptr, 0, 5);
  CopyPicture(nullptr, nullptr, 5, 0);
  EXPECT_EQ(PixelCount(0, 9), 0u);
  // A negative extent gives 0 instead of a negative product turned into a huge unsigned count.
  EXPECT_EQ(PixelCount(-3, 9), 0u);
  EXPECT_EQ(PixelCount(3, 9), 27u);
}

TEST(Conversions, RoundHalfAwayFromZero) {
  const struct {
    float in;
    int32_t out;
  } cases[] = {{-0.5f, -1},  {0.49f, 0}, {2.5f, 3},   {-2.5f, -3},
               {2.4999f, 2}, {0.5f, 1},  {-0.49f, 0}, {1e9f, 1000000000}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.in), c.out) << c.in;
}

TEST(Conversions, RoundHalfEvenAndTruncate) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(2147483647.4), 2147483647);
  EXPECT_EQ(TruncToInt(-2.9), -2);
  EXPECT_EQ(TruncToInt(2.9), 2);
  // Truncation brings this back to the lowest int32_t. It is spelled as a subtraction because
  // 2147483648 does not fit in a 32-bit int before the minus applies.
  EXPECT_EQ(TruncToInt(-2147483648.9), -2147483647 - 1);
}

// The rounding without a library call gives nearbyint's integer for halves, the doubles next to
// them, tiny values and values near both ends of the range.
TEST(Conversions, RoundHalfEvenMatchesNearbyint) {
  // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it rounds up to 1.0, so
  // rounding by adding a half and truncating would give 1 instead of 0.
  std::vector<double> values = {0.0,
                                -0.0,
                                1e-300,
                                -1e-300,
                                0.49999999999999994,
                                -0.49999999999999994,
                                2147483647.49999,
                                -2147483648.49999};
  for (int64_t n = -1000; n <= 1000; ++n) {
    const double half = static_cast<double>(n) + 0.5;
    // The last product spreads values over nearly the whole range: n = 1000 gives 2147483000.5.
    values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9),
                                 static_cast<double>(n) * 4097.37, n * 2147483.0 + 0.5});
  }
  for (double x : values) {
    // Keeps nearbyint's result within int32_t, as casting a larger one is undefined.
    if (!(x > -2147483648.5 && x < 2147483647.5)) continue;
    // nearbyint follows the current rounding mode, which by default takes halves to the even
    // integer.
    EXPECT_EQ(RoundHalfEven(x), static_cast<int32_t>(std::nearbyint(x))) << x;
  }
}

TEST(Conversions, NotANumberAndOutOfRangeGiveTheInvalidInteger) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf, 2147483648.0, -2147483649.0, 1e30}) {
    EXPECT_EQ(TruncToInt(bad), kInvalidInt) << bad;
    EXPECT_EQ(RoundHalfEven(bad), kInvalidInt) << bad;
    EXPECT_EQ(RoundHalfAway(static_cast<float>(bad)), kInvalidInt) << bad;
  }
  // A tie whose even neighbour is 2147483648, so rounding leaves the range although truncating
  // would not.
  EXPECT_EQ(RoundHalfEven(2147483647.5), kInvalidInt);
  // The largest float below 2^31, as floats there are 128 apart; it must still convert exactly.
  EXPECT_EQ(RoundHalfAway(2147483520.0f), 2147483520);
}

}  // namespace
