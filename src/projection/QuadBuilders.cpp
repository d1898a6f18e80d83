#include "projection/QuadBuilders.h"

#include <cmath>

#include "raster/Convert.h"

namespace {

// The fraction t of the way from the eye to v at which their line meets the plane z = planeZ,
// in double.
double SightFraction(const Vector4& eye, const Vector4& v, float planeZ) {
  return (static_cast<double>(planeZ) - eye.z) / (static_cast<double>(v.z) - eye.z);
}

// The point at fraction t of the way from the eye to v, formed in double and rounded to float:
// the corners depend on it.
PointF PointAlongSight(const Vector4& eye, const Vector4& v, double t) {
  return {static_cast<float>(eye.x + t * (static_cast<double>(v.x) - eye.x)),
          static_cast<float>(eye.y + t * (static_cast<double>(v.y) - eye.y))};
}

// A coordinate that is not a number, or lies outside int32, becomes -2147483648.
float RoundCoordinate(float value) {
  return static_cast<float>(RoundHalfAway(value));
}

PointF PlaceCorner(PointF p, PointF offset) {
  return {RoundCoordinate(p.x + offset.x), RoundCoordinate(p.y + offset.y)};
}

float HalfExtent(float low, float high) {
  return static_cast<float>((static_cast<double>(high) - low) * 0.5);
}

// A solid centred on the origin, y growing toward row 0, and where it is seen from.
struct Solid {
  Vector4 vertices[8];
  float eyeZ;
  float planeZ;
  float hw, hh;
};

using FaceTable = int[4];

QuadF ProjectSolidFace(const Solid& solid, Camera& camera, const FaceTable& face) {
  camera.eye = Vector4{0, 0, solid.eyeZ, 1};
  PointF projected[4];
  for (int corner = 0; corner < 4; ++corner) {
    Vector4 v = solid.vertices[face[corner]];
    TransformVector(camera.transform, v);
    // t stays in double here; only the flat card rounds it to float.
    const PointF p = PointAlongSight(camera.eye, v, SightFraction(camera.eye, v, solid.planeZ));
    // The solid's y grows toward row 0; the target's grows with the row index.
    projected[corner] = PlaceCorner({p.x, -p.y}, {solid.hw, solid.hh});
  }
  return {projected[0], projected[1], projected[2], projected[3]};
}

Solid MakeBox(RectF rect, float d, float zSign) {
  Solid box{};
  box.hw = HalfExtent(rect.left, rect.right);
  box.hh = HalfExtent(rect.top, rect.bottom);
  const float hw = box.hw, hh = box.hh, front = zSign * d;
  const float corners[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  for (int i = 0; i < 4; ++i) {
    box.vertices[i] = Vector4{corners[i][0], corners[i][1], front, 1};
    box.vertices[4 + i] = Vector4{corners[i][0], corners[i][1], -front, 1};
  }
  box.eyeZ = static_cast<float>(10.0 * zSign * d);
  box.planeZ = d;
  return box;
}

// The prism's front face is the picture; its back edge lies c behind the axis, the front face
// a in front of it, for an equilateral cross-section of side 2 x half.
struct PrismDepths {
  float a, c;
};

PrismDepths PrismDepthsOf(float half) {
  const float tangent = static_cast<float>(kTangentOfPrismAngle);
  const float root3 = static_cast<float>(std::sqrt(3.0));
  const float a = static_cast<float>(static_cast<double>(tangent) * half);
  const float c = static_cast<float>(static_cast<double>(root3) * half - a);
  return {a, c};
}

Solid MakePrism(RectF rect, bool edgesAlongY) {
  Solid prism{};
  prism.hw = HalfExtent(rect.left, rect.right);
  prism.hh = HalfExtent(rect.top, rect.bottom);
  const float hw = prism.hw, hh = prism.hh;
  const PrismDepths depth = PrismDepthsOf(edgesAlongY ? hw : hh);
  prism.vertices[0] = Vector4{-hw, hh, depth.a, 1};
  prism.vertices[1] = Vector4{hw, hh, depth.a, 1};
  prism.vertices[2] = Vector4{hw, -hh, depth.a, 1};
  prism.vertices[3] = Vector4{-hw, -hh, depth.a, 1};
  if (edgesAlongY) {
    prism.vertices[4] = Vector4{0, hh, -depth.c, 1};
    prism.vertices[5] = Vector4{0, -hh, -depth.c, 1};
  } else {
    prism.vertices[4] = Vector4{-hw, 0, -depth.c, 1};
    prism.vertices[5] = Vector4{hw, 0, -depth.c, 1};
  }
  prism.eyeZ = static_cast<float>(10.0 * depth.a);
  prism.planeZ = depth.a;
  return prism;
}

// Vertices of each face in the order of the picture's (left, top), (right, top),
// (right, bottom) and (left, bottom) corners.
const int kOutsideBoxFaces[6][4] = {{0, 1, 2, 3}, {1, 5, 6, 2}, {4, 0, 3, 7},
                                    {5, 4, 7, 6}, {4, 5, 1, 0}, {3, 2, 6, 7}};
const int kInsideBoxFaces[6][4] = {{1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3},
                                   {4, 5, 6, 7}, {0, 1, 5, 4}, {7, 6, 2, 3}};
const int kPrismYFaces[3][4] = {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 0, 3, 5}};
const int kPrismXFaces[3][4] = {{0, 1, 2, 3}, {4, 5, 1, 0}, {3, 2, 5, 4}};

}  // namespace

int ProjectRect(RectF rect, PointF pivot, const Camera& camera, QuadF& out) {
  const float left = rect.left - pivot.x, right = rect.right - pivot.x;
  const float top = rect.top - pivot.y, bottom = rect.bottom - pivot.y;
  // Ring order: (left, top), (right, top), (right, bottom), (left, bottom).
  const PointF corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  PointF placed[4];
  for (int i = 0; i < 4; ++i) {
    Vector4 v{corners[i].x, corners[i].y, 0, 1};
    TransformVector(camera.transform, v);
    // The card's t is rounded to float before it places the point.
    const float t = static_cast<float>(SightFraction(camera.eye, v, 0));
    placed[i] = PlaceCorner(PointAlongSight(camera.eye, v, t), pivot);
  }
  out = QuadF{placed[0], placed[1], placed[2], placed[3]};
  return 1;
}

int ProjectCubeFace(RectF rect, Camera& camera, int face, float d, QuadF& out) {
  out = ProjectSolidFace(MakeBox(rect, d, 1), camera, kOutsideBoxFaces[face]);
  return 1;
}

int ProjectInsideCubeFace(RectF rect, Camera& camera, int face, float d, QuadF& out) {
  out = ProjectSolidFace(MakeBox(rect, d, -1), camera, kInsideBoxFaces[face]);
  return 1;
}

int ProjectPrismFaceY(RectF rect, Camera& camera, int face, QuadF& out) {
  out = ProjectSolidFace(MakePrism(rect, true), camera, kPrismYFaces[face]);
  return 1;
}

int ProjectPrismFaceX(RectF rect, Camera& camera, int face, QuadF& out) {
  out = ProjectSolidFace(MakePrism(rect, false), camera, kPrismXFaces[face]);
  return 1;
}
