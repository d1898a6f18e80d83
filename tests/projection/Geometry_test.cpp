/*
 * Checks the matrix, vector, angle and rectangle helpers by exact comparison, except for one
 * near-zero depth, so that a change in a single rounding step can fail a test. The rotation tests
 * let a builder write into a camera's matrix, then read the entries or send a point through it.
 * The angle and rectangle tests call free functions on literal input. Tests share no state, as
 * each makes its own cameras and matrices.
 */
#include "projection/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kPi = static_cast<float>(kPiSingle);

// Takes v by value because TransformVector writes the result back into its argument, so callers
// can pass a literal.
Vector4 Transformed(const Matrix4& m, Vector4 v) {
  TransformVector(m, v);
  return v;
}

void ExpectVector(const Vector4& v, float x, float y, float z, float w) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
  EXPECT_EQ(v.w, w);
}

TEST(GeometryCamera, DefaultMapsPointsToThemselvesWithWZero) {
  const Camera camera;
  // The point's w of 1 meets an m[15] of 0, so w comes out as 0 while x, y and z pass unchanged.
  ExpectVector(Transformed(camera.transform, {3, -7, 11, 1}), 3, -7, 11, 0);
  ExpectVector(camera.eye, 0, 0, 1000, 1);
}

TEST(GeometryCamera, ResetTransformRestoresTheIdentityWithoutM15) {
  Camera camera;
  // 5 occurs nowhere in the reset matrix, so an entry that the reset skipped would show.
  for (float& entry : camera.transform.m) entry = 5;
  camera.ResetTransform();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(camera.transform.m[i], (i == 0 || i == 5 || i == 10) ? 1.0f : 0.0f) << "m" << i;
  }
}

TEST(GeometryRotation, EntriesAreDoubleCosAndSineRoundedToFloat) {
  // -4/24 of pi is -pi/6, whose sine and cosine differ in sign and size, so a swapped entry or a
  // lost minus fails.
  const float angle = FrameAngle(-4, 24);
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  Camera camera;
  SetRotationY(camera.transform, angle);
  EXPECT_EQ(camera.transform.m[0], c);
  EXPECT_EQ(camera.transform.m[2], -s);
  EXPECT_EQ(camera.transform.m[8], s);
  EXPECT_EQ(camera.transform.m[10], c);
  // Without the reset, m[0] would still hold the cosine from the turn about Y when the last check
  // expects 1.
  camera.ResetTransform();
  SetRotationX(camera.transform, angle);
  EXPECT_EQ(camera.transform.m[5], c);
  EXPECT_EQ(camera.transform.m[6], s);
  EXPECT_EQ(camera.transform.m[9], -s);
  EXPECT_EQ(camera.transform.m[10], c);
  EXPECT_EQ(camera.transform.m[0], 1.0f);
}

TEST(GeometryRotation, ZeroAboutYKeepsTheIdentity) {
  Camera camera;
  SetRotationY(camera.transform, 0);
  ExpectVector(Transformed(camera.transform, {4, 5, 6, 1}), 4, 5, 6, 0);
}

TEST(GeometryRotation, PiAboutYMirrorsColumns) {
  Camera camera;
  SetRotationY(camera.transform, kPi);
  // The single-precision pi is slightly too large and its sine is about -8.7e-8, so z becomes
  // about 40 x 8.7e-8 = 3.5e-6: inside the tolerance, yet not 0.
  const Vector4 v = Transformed(camera.transform, {40, 7, 0, 1});
  EXPECT_EQ(v.x, -40.0f);
  EXPECT_EQ(v.y, 7.0f);
  EXPECT_NEAR(v.z, 0.0f, 1e-5f);
  EXPECT_NE(v.z, 0.0f);  // sin of the single-precision pi is not 0
}

TEST(GeometryRotation, SecondBuilderOverwritesOnlyItsOwnEntries) {
  Camera camera;
  SetRotationX(camera.transform, 0.5f);
  const Matrix4 afterX = camera.transform;
  // Both builders write m[10], so the later call wins there with cos(0.25), while m[5], m[6] and
  // m[9] keep the values for 0.5. The matrix is therefore not the product of the two rotations.
  SetRotationY(camera.transform, 0.25f);
  EXPECT_EQ(camera.transform.m[5], afterX.m[5]);
  EXPECT_EQ(camera.transform.m[6], afterX.m[6]);
  EXPECT_EQ(camera.transform.m[9], afterX.m[9]);
  EXPECT_EQ(camera.transform.m[10], static_cast<float>(std::cos(0.25)));
  EXPECT_EQ(camera.transform.m[0], static_cast<float>(std::cos(0.25)));
}

TEST(GeometryTransform, SumsInTheOrderOfTheFourLaneSequence) {
  // x row0 and y row1 cancel before z row2 is added; another order would lose the 1.
  Matrix4 m;
  // Floats near 1e8 lie 8 apart, so 1e8 + 1 gives 1e8 again. Adding row 2 before row 1 would end
  // at 0.25 instead of 1.25.
  m.m[0] = 1e8f;
  m.m[4] = -1e8f;
  m.m[8] = 1;
  m.m[12] = 0.25f;
  const Vector4 v = Transformed(m, {1, 1, 1, 1});
  EXPECT_EQ(v.x, 1.25f);
}

TEST(GeometryAngle, QuotientInDoubleTimesSinglePi) {
  EXPECT_EQ(FrameAngle(24, 24), kPi);
  EXPECT_EQ(FrameAngle(5, 12), static_cast<float>(5.0 / 12.0 * kPiSingle));
  EXPECT_EQ(FrameAngle(-16, 24), static_cast<float>(-16.0 / 24.0 * kPiSingle));
}

TEST(GeometryRect, CenterOfThePictureRect) {
  const PointF c = RectCenter({0, 0, 99, 49});
  EXPECT_EQ(c.x, 49.5f);
  EXPECT_EQ(c.y, 24.5f);
}

TEST(GeometryRect, MidpointSumsInDouble) {
  // In float the sum would overflow to infinity before halving.
  const float big = std::numeric_limits<float>::max();
  const PointF m = Midpoint({big, 0}, {big, 1});
  EXPECT_EQ(m.x, big);
  EXPECT_EQ(m.y, 0.5f);
}

TEST(GeometryRect, QuadFromRectInRingOrder) {
  const QuadF q = QuadFromRect({1, 2, 3, 4});
  EXPECT_EQ(q.p0.x, 1);
  EXPECT_EQ(q.p0.y, 2);
  EXPECT_EQ(q.p1.x, 3);
  EXPECT_EQ(q.p1.y, 2);
  EXPECT_EQ(q.p2.x, 3);
  EXPECT_EQ(q.p2.y, 4);
  EXPECT_EQ(q.p3.x, 1);
  EXPECT_EQ(q.p3.y, 4);
}

TEST(GeometryRect, QuadBoundsOfScatteredCorners) {
  const RectF r = QuadBounds({{10, 5}, {2, 7}, {8, 1}, {4, 9}});
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 9);
}

TEST(GeometryRect, NotANumberNeverReplacesANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The comparison has to keep the value it already holds when the new one is NaN.
  const RectF r = UnionRect({1, 2, 3, 4}, {nan, nan, nan, nan});
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.bottom, 4);
  // Each coordinate counts on its own: the corner (NaN, 0) still supplies the top, and (-1, NaN)
  // the left edge.
  const RectF bounds = QuadBounds({{5, 6}, {nan, 0}, {-1, nan}, {7, 8}});
  EXPECT_EQ(bounds.left, -1);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 7);
  EXPECT_EQ(bounds.bottom, 8);
}

TEST(GeometryRect, RoundRectRoundsHalvesAwayFromZero) {
  const RectI r = RoundRect({-0.5f, 0.5f, 2.5f, -2.5f});
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.bottom, -3);
  // NaN and values outside the int32_t range all give INT32_MIN, even the positive 3e9, which does
  // not saturate to INT32_MAX.
  const RectI bad = RoundRect({std::numeric_limits<float>::quiet_NaN(), 3e9f, -3e9f, 0.49f});
  EXPECT_EQ(bad.left, INT32_MIN);
  EXPECT_EQ(bad.top, INT32_MIN);
  EXPECT_EQ(bad.right, INT32_MIN);
  EXPECT_EQ(bad.bottom, 0);
}

}  // namespace
