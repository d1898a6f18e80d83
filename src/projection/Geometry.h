// Value types of the projection pipeline.
//
// Target space: x grows with the column index, y with the row index. Points in space are row
// vectors multiplied on the left of a matrix (v' = v x M); matrices are stored row by row,
// m[0..3] the first row; z grows toward the eye. Floats are IEEE single precision; where a
// value is formed from wider intermediates the functions say where it is rounded to float.
#ifndef UIANIM_PROJECTION_GEOMETRY_H
#define UIANIM_PROJECTION_GEOMETRY_H

#include <cstdint>

struct PointF {
  float x = 0, y = 0;
};

// A rectangle by its extreme coordinates. For a whole W x H picture the effects use
// (0, 0, W - 1, H - 1): right and bottom are the last column and row.
struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// Whether right and bottom are inside or one past the end depends on the operation.
struct RectI {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct alignas(16) Matrix4 {
  float m[16] = {};
};

// A rotation for the picture's corners and the eye they are projected from. The default is
// the identity without m15 (the fourth row and column never take part) and the eye 1000
// pixels in front of the picture plane.
struct alignas(16) Camera {
  Matrix4 transform;
  Vector4 eye;

  Camera();
  // All sixteen entries 0, then m0 = m5 = m10 = 1.
  void ResetTransform();
};

// A quadrilateral in target space: the images of a source rectangle's (left, top),
// (right, top), (right, bottom) and (left, bottom) corners, in this order.
struct QuadF {
  PointF p0, p1, p2, p3;
};

// m5 = cos, m6 = sin, m9 = -sin, m10 = cos; cos and sin in double from the float angle, each
// rounded to float. No other entry is touched. angle in radians.
void SetRotationX(Matrix4& m, float angle);
// m0 = cos, m2 = -sin, m8 = sin, m10 = cos, formed as SetRotationX forms them.
void SetRotationY(Matrix4& m, float angle);
// v = v x m in single precision: x*row0 + y*row1, then + z*row2, then + w*row3.
void TransformVector(const Matrix4& m, Vector4& v);

// The angle n x pi / d of the spatial effects: n / d in double, times the single-precision pi
// held as a double, rounded to float.
float FrameAngle(int32_t n, int32_t d);
// 3.1415927410125732, the single-precision pi.
constexpr double kPiSingle = 3.1415927410125732;

PointF Midpoint(PointF a, PointF b);
PointF RectCenter(RectF r);
QuadF QuadFromRect(RectF r);
RectF UnionRect(RectF a, RectF b);
RectF QuadBounds(const QuadF& q);
RectI RoundRect(RectF r);

#endif  // UIANIM_PROJECTION_GEOMETRY_H
