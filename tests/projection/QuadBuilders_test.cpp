/*
 * Checks the functions that project a picture as a flat card, a cube face or a prism face,
 * comparing whole-pixel corners exactly. A table test pairs a turned camera with a builder wrapper
 * and the expected quad, and the other tests cover rounding precision, the eye position and boxes
 * without depth. The solid builders write their own eye into the camera they receive, so a camera
 * carries state from one call to the next.
 */
#include "projection/QuadBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// -2^31, which a float holds exactly; both coordinates of a corner take this value when the
// projection is invalid.
constexpr float kMin = -2147483648.0f;
const RectF kPicture{0, 0, 99, 49};  // a 100 x 50 picture
const QuadF kPictureCorners{{0, 0}, {99, 0}, {99, 49}, {0, 49}};

enum class Axis { None, X, Y };

Camera TurnedCamera(Axis axis, float angle) {
  Camera camera;
  camera.ResetTransform();
  if (axis == Axis::X) SetRotationX(camera.transform, angle);
  if (axis == Axis::Y) SetRotationY(camera.transform, angle);
  return camera;
}

std::string Describe(const QuadF& q) {
  const PointF points[] = {q.p0, q.p1, q.p2, q.p3};
  std::string text;
  for (const PointF& p : points) {
    text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
  }
  return text;
}

// Compares corner by corner in ring order, so the same outline starting at another corner, or
// mirrored, counts as different.
bool SameQuad(const QuadF& a, const QuadF& b) {
  return a.p0.x == b.p0.x && a.p0.y == b.p0.y && a.p1.x == b.p1.x && a.p1.y == b.p1.y &&
         a.p2.x == b.p2.x && a.p2.y == b.p2.y && a.p3.x == b.p3.x && a.p3.y == b.p3.y;
}

struct BuilderCase {
  const char* what;
  Axis axis;
  float angle;
  // Takes the camera by non-const reference because the solid builders change its eye.
  std::function<QuadF(Camera&)> build;
  QuadF expected;
};

QuadF Card(Camera& camera) {
  QuadF q;
  EXPECT_EQ(ProjectRect(kPicture, {49.5f, 24.5f}, camera, q), 1);
  return q;
}

std::function<QuadF(Camera&)> CubeFace(int face, float d) {
  // Captures by value, since the returned function outlives the parameters face and d.
  return [=](Camera& camera) {
    QuadF q;
    EXPECT_EQ(ProjectCubeFace(kPicture, camera, face, d, q), 1);
    return q;
  };
}

std::function<QuadF(Camera&)> InsideCubeFace(int face, float d) {
  return [=](Camera& camera) {
    QuadF q;
    EXPECT_EQ(ProjectInsideCubeFace(kPicture, camera, face, d, q), 1);
    return q;
  };
}

std::function<QuadF(Camera&)> PrismY(int face) {
  return [=](Camera& camera) {
    QuadF q;
    EXPECT_EQ(ProjectPrismFaceY(kPicture, camera, face, q), 1);
    return q;
  };
}

std::function<QuadF(Camera&)> PrismX(int face) {
  return [=](Camera& camera) {
    QuadF q;
    EXPECT_EQ(ProjectPrismFaceX(kPicture, camera, face, q), 1);
    return q;
  };
}

TEST(QuadBuilders, WorkedExamplesOfAHundredByFiftyPicture) {
  const float pi = FrameAngle(24, 24);
  // The expected corners follow from similar triangles. In the card case at -pi/6, the left edge
  // moves to x = -49.5 x 0.866 = -42.9 and z = -24.75; seen from z = 1000 it shrinks by 1000 /
  // 1024.75 = 0.976, which gives x = 49.5 - 41.8 = 7.7, rounded to 8. For the prism along Y, with
  // a the distance from axis to face, the far edge lies at z = -2a, the eye at 10a and the plane
  // at a, so the factor is 9a / 12a = 0.75 and the top lands at 24.5 - 18.375 = 6.125, rounded to
  // 6.
  const BuilderCase cases[] = {
      {"card, no rotation", Axis::None, 0, Card, kPictureCorners},
      {"card mirrored about Y", Axis::Y, pi, Card, {{99, 0}, {0, 0}, {0, 49}, {99, 49}}},
      {"card, -pi/6 about Y: higher columns come forward",
       Axis::Y,
       FrameAngle(-4, 24),
       Card,
       {{8, 1}, {93, -1}, {93, 50}, {8, 48}}},
      {"card turned over about X: rows reversed",
       Axis::X,
       pi,
       Card,
       {{0, 49}, {99, 49}, {99, 0}, {0, 0}}},
      {"cube front, no rotation", Axis::None, 0, CubeFace(0, 49.5f), kPictureCorners},
      {"cube side face after -pi/2 about Y", Axis::Y, FrameAngle(-12, 24), CubeFace(1, 49.5f),
       kPictureCorners},
      {"cube front seen from behind after -pi/2",
       Axis::Y,
       FrameAngle(-12, 24),
       CubeFace(0, 49.5f),
       {{9, 4}, {0, 0}, {0, 49}, {9, 45}}},
      {"inside cube back wall, no rotation", Axis::None, 0, InsideCubeFace(3, -49.5f),
       kPictureCorners},
      {"prism along Y, face 1 after -2pi/3", Axis::Y, FrameAngle(-16, 24), PrismY(1),
       kPictureCorners},
      {"prism along X, face 1 after 2pi/3", Axis::X, FrameAngle(16, 24), PrismX(1),
       kPictureCorners},
      {"prism along Y, front", Axis::None, 0, PrismY(0), kPictureCorners},
      {"prism along Y, face 1 from behind",
       Axis::None,
       0,
       PrismY(1),
       {{99, 0}, {50, 6}, {50, 43}, {99, 49}}},
      {"prism along Y, face 2 from behind",
       Axis::None,
       0,
       PrismY(2),
       {{50, 6}, {0, 0}, {0, 49}, {50, 43}}},
  };
  for (const BuilderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh camera for each case keeps the eye set by one solid builder from reaching the next
    // case.
    Camera camera = TurnedCamera(c.axis, c.angle);
    const QuadF q = c.build(camera);
    EXPECT_TRUE(SameQuad(q, c.expected))
        << "got " << Describe(q) << "\nexpected " << Describe(c.expected);
  }
}

// The solid builders keep the fraction t along the line of sight in double; a float t would
// put the front face's corner (114, 2.49999809) of a 101 x 51 box turned by -21 pi/12 at
// exactly 2.5, which rounds to 3. The same happens on a 37 x 211 box at 10.5.
TEST(QuadBuilders, SolidBuildersKeepTheSightFractionInDouble) {
  const struct {
    int32_t width, height;
    QuadF expected;
  } cases[] = {
      {101, 51, {{50, -1}, {114, 2}, {114, 48}, {50, 51}}},
      {37, 211, {{18, -5}, {41, 10}, {41, 200}, {18, 215}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // -21 pi/12 is the same turn as +pi/4, which brings the right edge of the front face to z = 0.
    // For the 101 x 51 box the eye is at 500 and the plane at 50, so the fraction is 450 / 500 =
    // 0.9 and the top lands at 25 - 22.5 = 2.5 but for rounding errors.
    Camera camera = TurnedCamera(Axis::Y, FrameAngle(-21, 12));
    const RectF picture{0, 0, static_cast<float>(c.width - 1), static_cast<float>(c.height - 1)};
    QuadF q;
    ProjectCubeFace(picture, camera, 0, (c.width - 1) * 0.5f, q);
    EXPECT_TRUE(SameQuad(q, c.expected))
        << "got " << Describe(q) << "\nexpected " << Describe(c.expected);
  }
}

// The prisms' tan(pi/6) is the double nearest to the tangent of the double pi/6 they use:
// long double gives the tangent within 2^-63 relative, far closer than the 0.07 ulp by which
// the exact value clears the midpoint between two doubles.
TEST(QuadBuilders, PrismTangentIsTheNearestDouble) {
#if defined(__x86_64__)
  const long double exact = std::tan(static_cast<long double>(kPrismAngle));
  const long double halfUlp =
      (std::nextafter(kTangentOfPrismAngle, 1.0) - kTangentOfPrismAngle) / 2.0L;
  // Clearing the midpoint by 0.07 ulp leaves a distance of at most 0.43 ulp, which is under the
  // 0.45 ulp allowed here.
  EXPECT_LT(std::fabs(exact - kTangentOfPrismAngle), halfUlp * 0.9L);
  EXPECT_EQ(static_cast<float>(kTangentOfPrismAngle), static_cast<float>(exact));
#else
  GTEST_SKIP() << "long double is the reference on x86-64 only";
#endif
}

TEST(QuadBuilders, SolidBuildersLeaveTheirEyeInTheCamera) {
  Camera camera;
  QuadF q;
  ProjectCubeFace(kPicture, camera, 0, 49.5f, q);
  EXPECT_EQ(camera.eye.z, 495.0f);
  // The eye lies at ten times the size of d, on the positive side even for a negative d: -24.5
  // gives 245.
  ProjectInsideCubeFace(kPicture, camera, 3, -24.5f, q);
  EXPECT_EQ(camera.eye.z, 245.0f);
  ProjectPrismFaceY(kPicture, camera, 0, q);
  // Repeats the rounding steps behind the eye's depth: the tangent goes to float first, the
  // product with half the width, 49.5, is formed in double, and the result goes to float again.
  // This gives about 28.6, and an eye near 286.
  const float a = static_cast<float>(
      static_cast<double>(static_cast<float>(std::tan(0.5235987901687622))) * 49.5);
  EXPECT_EQ(camera.eye.z, static_cast<float>(10.0 * a));
  EXPECT_EQ(camera.eye.x, 0.0f);
  EXPECT_EQ(camera.eye.w, 1.0f);
}

TEST(QuadBuilders, EyeInTheProjectionPlaneGivesTheInvalidCorner) {
  const QuadF invalid{{kMin, kMin}, {kMin, kMin}, {kMin, kMin}, {kMin, kMin}};
  Camera camera;
  QuadF q;
  // With d = 0 both the eye and the projection plane are at z = 0, so no line of sight has a
  // usable fraction.
  ProjectCubeFace(kPicture, camera, 0, 0, q);
  EXPECT_TRUE(SameQuad(q, invalid)) << Describe(q);
  // One pixel wide: the prism along Y has no depth.
  ProjectPrismFaceY({0, 0, 0, 49}, camera, 0, q);
  EXPECT_TRUE(SameQuad(q, invalid)) << Describe(q);
  // The prism along X takes its depth from the height, so here a picture one pixel high is the
  // flat one.
  ProjectPrismFaceX({0, 0, 99, 0}, camera, 1, q);
  EXPECT_TRUE(SameQuad(q, invalid)) << Describe(q);
}

}  // namespace
