#include "effects/filter/GaussianBlur.h"

#include <gtest/gtest.h>

#include "effects/filter/PremultipliedPixel.h"
#include "raster/FastPath.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

uint32_t Pixel(uint32_t colour, uint32_t alpha) {
  return colour | (colour << 8) | (colour << 16) | (alpha << 24);
}

Picture Uniform(int32_t width, int32_t height, uint32_t pixel) {
  return Picture(static_cast<size_t>(width) * height, pixel);
}

Picture Blurred(Picture picture, int32_t width, int32_t height, int32_t radius, double sigma) {
  GaussianBlur(picture.data(), width, height, radius, MakeGaussianKernel(radius, sigma));
  return picture;
}

}  // namespace

TEST(GaussianKernel, MatchesWorkedWeightsForSigmaTwo) {
  EXPECT_EQ(MakeGaussianKernel(0, 2.0), (std::vector<int32_t>{65536}));
  EXPECT_EQ(MakeGaussianKernel(1, 2.0), (std::vector<int32_t>{20917, 23702, 20917}));
  EXPECT_EQ(MakeGaussianKernel(2, 2.0), (std::vector<int32_t>{9992, 14539, 16474, 14539, 9992}));
}

TEST(GaussianKernel, WeightsSumToOneWithinTwoUnits) {
  for (int32_t radius = 0; radius <= 9; ++radius) {
    SCOPED_TRACE(radius);
    const std::vector<int32_t> kernel = MakeGaussianKernel(radius, 2.0);
    ASSERT_EQ(kernel.size(), 2u * radius + 1);
    int64_t sum = 0;
    for (int32_t weight : kernel) sum += weight;
    EXPECT_NEAR(sum, 65536, 2);
  }
  EXPECT_TRUE(MakeGaussianKernel(-1, 2.0).empty());
}

TEST(GaussianBlur, RadiusZeroKeepsOpaquePixels) {
  const Picture picture = CodedPicture(13, 7);
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    EXPECT_EQ(FirstDifference(Blurred(picture, 13, 7, 0, 2.0), picture, 13), "");
  }
}

TEST(GaussianBlur, RadiusZeroRoundsSemiTransparentColoursDown) {
  const Picture picture = VariedPicture(11, 5);
  Picture expected = picture;
  for (uint32_t& pixel : expected) pixel = UnpremultiplyPixel(PremultiplyPixel(pixel));
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    EXPECT_EQ(FirstDifference(Blurred(picture, 11, 5, 0, 2.0), expected, 11), "");
  }
  // 200 at alpha 100: premultiplied 78, back 78 x 255 / 100 = 198.
  EXPECT_EQ(Blurred({Pixel(200, 100)}, 1, 1, 0, 2.0)[0], Pixel(198, 100));
}

TEST(GaussianBlur, TransparentPixelsStayEmpty) {
  // Colour bytes under alpha 0 count for nothing and come out 0.
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    EXPECT_EQ(Blurred(Uniform(30, 20, 0x00C08040u), 30, 20, 5, 2.0), Uniform(30, 20, 0));
    EXPECT_EQ(Blurred({0x00FFFFFFu}, 1, 1, 0, 2.0), Picture{0});
  }
}

TEST(GaussianBlur, FallsOffTowardEdgesWithoutRenormalising) {
  // Radius 2, sigma 2: the interior of a uniform opaque picture keeps its bytes (the weights
  // sum to 65536); a corner sees only the weights 16474 + 14539 + 9992 = 41005 in each pass:
  // alpha 255 -> 159 -> 99, colour 100 -> 62 -> 38, un-premultiplied 38 x 255 / 99 = 97.
  const Picture blurred = Blurred(Uniform(9, 9, Pixel(100, 255)), 9, 9, 2, 2.0);
  EXPECT_EQ(blurred[4 * 9 + 4], Pixel(100, 255));
  EXPECT_EQ(blurred[0], Pixel(97, 99));
  EXPECT_EQ(blurred[8 * 9 + 8], Pixel(97, 99));
}

TEST(GaussianBlur, ClipsTheWindowOnBothSidesOfSmallPictures) {
  // A picture smaller than the window reads only its own pixels, each with the weight of its
  // offset: in a 1 x 1 picture only the centre weight counts, in both passes.
  const int32_t radius = 9;
  const int32_t centre = MakeGaussianKernel(radius, 2.0)[radius];
  const uint32_t alpha = 255u * centre >> 16;
  const uint32_t colour = 200u * centre >> 16;
  const uint32_t alpha2 = alpha * centre >> 16, colour2 = colour * centre >> 16;
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    EXPECT_EQ(Blurred({Pixel(200, 255)}, 1, 1, radius, 2.0),
              Picture{Pixel(colour2 * 255 / alpha2, alpha2)});
    // A 3 x 1 row: the middle pixel sees its neighbours at offsets -1 and +1.
    const std::vector<int32_t> kernel = MakeGaussianKernel(radius, 2.0);
    const uint32_t vertical = 255u * centre >> 16;
    const uint32_t middle =
        vertical * static_cast<uint32_t>(kernel[8] + kernel[9] + kernel[10]) >> 16;
    EXPECT_EQ(Blurred(Uniform(3, 1, Pixel(0, 255)), 3, 1, radius, 2.0)[1], Pixel(0, middle));
  }
}

TEST(GaussianBlur, KernelOfWrongSizeChangesNothing) {
  Picture picture = VariedPicture(5, 5);
  const Picture before = picture;
  GaussianBlur(picture.data(), 5, 5, 2, {1, 2, 3});
  EXPECT_EQ(picture, before);
  GaussianBlur(nullptr, 0, 0, 2, MakeGaussianKernel(2, 2.0));
}

// Wider pictures cross the fast vertical pass's strips of columns (128 wide): its seams must
// not show.
TEST(GaussianBlur, FastPathMatchesPlainPathAcrossColumnStrips) {
  const struct { int32_t width, height; } sizes[] = {{129, 3}, {300, 25}, {257, 40}, {65, 30}};
  for (const VectorCode& code : kVectorCodes) {
    const ScopedVectorCode vectors(code);
    for (const auto& size : sizes) {
      for (int32_t radius : {1, 2, 9}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " radius "
                                        << radius << " " << code.name);
        const Picture picture = VariedPicture(size.width, size.height);
        const std::vector<int32_t> kernel = MakeGaussianKernel(radius, 2.0);
        GuardedBuffer plain(picture.size()), fast(picture.size());
        std::copy(picture.begin(), picture.end(), plain.data());
        std::copy(picture.begin(), picture.end(), fast.data());
        GaussianBlurPlain(plain.data(), size.width, size.height, radius, kernel);
        GaussianBlurFast(fast.data(), size.width, size.height, radius, kernel);
        EXPECT_EQ(FirstDifference(fast.Contents(), plain.Contents(), size.width), "");
        EXPECT_TRUE(fast.GuardsIntact());
      }
    }
  }
}

// The fast path gives the plain bytes on every width up to 67 (every vector tail), several
// heights (lower and higher than the window), every radius the effect uses and a kernel whose
// centre weight is too large for the fast arithmetic; nothing outside the picture is touched.
TEST(GaussianBlur, FastPathMatchesPlainPath) {
  struct Kernel {
    int32_t radius;
    double sigma;
  };
  const Kernel kernels[] = {{0, 2.0}, {1, 2.0}, {2, 2.0}, {3, 2.0}, {4, 2.0},  {5, 2.0},
                            {6, 2.0}, {7, 2.0}, {8, 2.0}, {9, 2.0}, {10, 2.0}, {3, 0.4}};
  for (const VectorCode& code : kVectorCodes) {
    const ScopedVectorCode vectors(code);
    for (int32_t height : {1, 2, 7, 20, 41}) {
      for (int32_t width = 1; width <= 67; ++width) {
        const Picture picture = VariedPicture(width, height);
        for (const Kernel& k : kernels) {
          SCOPED_TRACE(testing::Message() << width << " x " << height << " radius " << k.radius
                                          << " sigma " << k.sigma << " " << code.name);
          const std::vector<int32_t> kernel = MakeGaussianKernel(k.radius, k.sigma);
          GuardedBuffer plain(picture.size()), fast(picture.size());
          std::copy(picture.begin(), picture.end(), plain.data());
          std::copy(picture.begin(), picture.end(), fast.data());
          GaussianBlurPlain(plain.data(), width, height, k.radius, kernel);
          GaussianBlurFast(fast.data(), width, height, k.radius, kernel);
          ASSERT_EQ(FirstDifference(fast.Contents(), plain.Contents(), width), "");
          ASSERT_TRUE(fast.GuardsIntact());
        }
      }
    }
  }
}

// The effect's frame (the copy, the blur, the alpha scaled row by row) gives the bytes of the
// plain steps one after another, from another buffer and in place, on pictures that cross the
// strips, for the radii 0 (the round trip alone), 1 and 9 and a kernel beyond the fast
// arithmetic, with a factor that scales alpha and the one that keeps it.
TEST(GaussianBlur, FastFramesMatchPlainSteps) {
  const struct { int32_t width, height; } sizes[] = {{1, 1}, {13, 7}, {67, 20}, {300, 25}};
  const struct {
    int32_t radius;
    double sigma;
  } kernels[] = {{0, 2.0}, {1, 2.0}, {9, 2.0}, {3, 0.4}};
  for (const VectorCode& code : kVectorCodes) {
    const ScopedVectorCode vectors(code);
    for (const auto& size : sizes) {
      const Picture picture = VariedPicture(size.width, size.height);
      for (const auto& k : kernels) {
        const std::vector<int32_t> kernel = MakeGaussianKernel(k.radius, k.sigma);
        for (int32_t factor : {52685, 65536}) {
          SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " radius "
                                          << k.radius << " factor " << factor << " " << code.name);
          Picture plain = picture;
          {
            const ScopedFastPaths paths(false);
            GaussianBlurFrame(plain.data(), picture.data(), size.width, size.height, k.radius,
                              kernel, factor);
          }
          GuardedBuffer fast(picture.size());
          GaussianBlurFrame(fast.data(), picture.data(), size.width, size.height, k.radius, kernel,
                            factor);
          ASSERT_EQ(FirstDifference(fast.Contents(), plain, size.width), "");
          ASSERT_TRUE(fast.GuardsIntact());
          GuardedBuffer inPlace(picture.size());
          std::copy(picture.begin(), picture.end(), inPlace.data());
          GaussianBlurFrame(inPlace.data(), inPlace.data(), size.width, size.height, k.radius,
                            kernel, factor);
          ASSERT_EQ(FirstDifference(inPlace.Contents(), plain, size.width), "");
        }
      }
    }
  }
}
