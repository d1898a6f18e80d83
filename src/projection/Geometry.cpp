#include "projection/Geometry.h"

#include "raster/Convert.h"
#include "raster/ElementaryMath.h"

Camera::Camera() {
  ResetTransform();
  eye = Vector4{0, 0, 1000, 1};
}

void Camera::ResetTransform() {
  transform = Matrix4{};
  transform.m[0] = transform.m[5] = transform.m[10] = 1;
}

namespace {

struct CosSin {
  float cosine, sine;
};

// Both evaluated in double from the float angle and rounded to float: every corner of a
// turned picture depends on these two roundings.
CosSin CosSinOf(float angle) {
  const SineCosine wide = SineAndCosine(angle);
  return {static_cast<float>(wide.cosine), static_cast<float>(wide.sine)};
}

}  // namespace

void SetRotationX(Matrix4& m, float angle) {
  const CosSin cs = CosSinOf(angle);
  m.m[5] = cs.cosine;
  m.m[6] = cs.sine;
  m.m[9] = -cs.sine;
  m.m[10] = cs.cosine;
}

void SetRotationY(Matrix4& m, float angle) {
  const CosSin cs = CosSinOf(angle);
  m.m[0] = cs.cosine;
  m.m[2] = -cs.sine;
  m.m[8] = cs.sine;
  m.m[10] = cs.cosine;
}

void TransformVector(const Matrix4& m, Vector4& v) {
  // Single precision, one rounding per product and per sum, in the order of a four-lane
  // multiply-add sequence: (x row0 + y row1) + z row2 + w row3.
  float result[4];
  for (int lane = 0; lane < 4; ++lane) {
    float sum = v.x * m.m[lane] + v.y * m.m[4 + lane];
    sum = sum + v.z * m.m[8 + lane];
    result[lane] = sum + v.w * m.m[12 + lane];
  }
  v = Vector4{result[0], result[1], result[2], result[3]};
}

float FrameAngle(int32_t n, int32_t d) {
  const double fraction = static_cast<double>(n) / static_cast<double>(d);
  return static_cast<float>(fraction * kPiSingle);
}

PointF Midpoint(PointF a, PointF b) {
  return {static_cast<float>((static_cast<double>(a.x) + b.x) * 0.5),
          static_cast<float>((static_cast<double>(a.y) + b.y) * 0.5)};
}

PointF RectCenter(RectF r) {
  return Midpoint({r.left, r.top}, {r.right, r.bottom});
}

QuadF QuadFromRect(RectF r) {
  return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

RectF UnionRect(RectF a, RectF b) {
  // Strict comparisons only: a coordinate that is not a number never replaces one that is.
  RectF u = a;
  if (b.left < u.left) u.left = b.left;
  if (b.top < u.top) u.top = b.top;
  if (b.right > u.right) u.right = b.right;
  if (b.bottom > u.bottom) u.bottom = b.bottom;
  return u;
}

RectF QuadBounds(const QuadF& q) {
  const PointF corners[] = {q.p1, q.p2, q.p3};
  RectF bounds{q.p0.x, q.p0.y, q.p0.x, q.p0.y};
  for (const PointF& p : corners) bounds = UnionRect(bounds, RectF{p.x, p.y, p.x, p.y});
  return bounds;
}

RectI RoundRect(RectF r) {
  return {RoundHalfAway(r.left), RoundHalfAway(r.top), RoundHalfAway(r.right),
          RoundHalfAway(r.bottom)};
}
