// Projection of a flat card, or of one face of a solid, into a target quadrilateral with
// integral corners (each coordinate rounded with RoundHalfAway, kept as a float).
#ifndef UIANIM_PROJECTION_QUADBUILDERS_H
#define UIANIM_PROJECTION_QUADBUILDERS_H

#include "projection/Geometry.h"

// A card turned by camera.transform about pivot, projected from camera.eye onto z = 0.
int ProjectRect(RectF rect, PointF pivot, const Camera& camera, QuadF& out);
// Face 0 to 5 of a box of half depth d seen from outside; sets camera.eye to (0, 0, 10d, 1).
int ProjectCubeFace(RectF rect, Camera& camera, int face, float d, QuadF& out);
// Face 0 to 5 of a box seen from inside (callers pass d < 0); sets the eye to (0, 0, -10d, 1).
int ProjectInsideCubeFace(RectF rect, Camera& camera, int face, float d, QuadF& out);
// Face 0 to 2 of an equilateral prism with edges along y (turns about Y) or x (turns about X);
// both set the eye to (0, 0, 10a, 1).
int ProjectPrismFaceY(RectF rect, Camera& camera, int face, QuadF& out);
int ProjectPrismFaceX(RectF rect, Camera& camera, int face, QuadF& out);

// The prisms' depth uses tan(pi/6) with pi/6 the double 0.5235987901687622 (a sixth of the
// single-precision pi); it is this constant, the double nearest to that tangent.
constexpr double kPrismAngle = 0.5235987901687622;
constexpr double kTangentOfPrismAngle = 0x1.279a74ffe43ecp-1;

#endif  // UIANIM_PROJECTION_QUADBUILDERS_H
