// The whirlpool's frame at strength 0, with no angle computed for nearly every pixel.
//
// At t = 0 the mapping's stretch is 1 and its turn t / M is 0, so a pixel at (x, y), r its
// radius and a = atan2(y, x) its exact angle, takes U = float(fl(Mf x Cosine(A))) with
// A = float(ArcTangent2(y, x)) and Mf = float(M), M = fl(sqrt(fl(x^2 + y^2))) (for r > 0). Then
// (e = 2^-24): |A - a| < e pi (1 + 2^-26) < 2^-22.35 (the float rounding and the arctangent's
// 0.51 ulp), |Mf - r| < 1.0001 e r, so |Mf cos A - x| = |Mf cos A - r cos a| < r (2^-22.35 +
// 1.0001 e) < 2^-21.45 (r < 1.4143); Cosine's 0.51 ulp and the double product add below 2^-51,
// the float rounding of U at most e |U| < 2^-23.5. So |U - x| < 2^-21.1, and likewise
// |V - y|. The column SwirlPixel(U, cx) therefore lies between SwirlPixel(fl(x - d), cx) and
// SwirlPixel(fl(x + d), cx), d = 2^-20 (whose float roundings take at most 2^-24 of it,
// |x| <= 1), as SwirlPixel rises with its argument: where both are one column, so is the
// mapping's; the row likewise. Only the pixels of the columns and rows so left undecided, and
// the centre pixel of a picture whose x and y are both 0 there (radius 0), take the mapping
// itself.
#include <algorithm>
#include <vector>

#include "effects/filter/Swirl.h"
#include "effects/filter/SwirlMapping.h"
#include "raster/ElementaryMath.h"

namespace {

constexpr float kIdentityReach = 0x1p-20f;
constexpr int32_t kUndecided = -1;
constexpr int32_t kOutside = -2;

// The pixel that the mapping's U (or V) falls on for a normalised coordinate u, or kUndecided,
// or kOutside when it lies outside [0, size).
int32_t IdentityPixel(float u, float centre, int32_t size) {
  const int32_t low = SwirlPixel(u - kIdentityReach, centre);
  if (low != SwirlPixel(u + kIdentityReach, centre)) return kUndecided;
  return low >= 0 && low < size ? low : kOutside;
}

// The mapping's own source index of (x, y): false when it lies outside or is not a number.
bool MappedSource(const SwirlFrame& frame, float x, float y, size_t* index) {
  const SwirlPolar polar = SwirlSourcePolar(frame, x, y, SwirlAngle(x, y));
  const SineCosine turn = SineAndCosine(polar.angle);
  return SwirlSourceAt(frame, polar.radius, turn.cosine, turn.sine, index);
}

}  // namespace

void ClearAndSwirlIdentity(uint32_t* target, const uint32_t* source, int32_t width,
                           int32_t height) {
  if (width <= 0 || height <= 0) return;
  const SwirlFrame frame = MakeSwirlFrame(width, height, 0.0f);
  std::vector<float> x(static_cast<size_t>(width));
  NormalisedColumns(frame, x.data());
  std::vector<int32_t> columns(static_cast<size_t>(width));
  for (int32_t j = 0; j < width; ++j) columns[j] = IdentityPixel(x[j], frame.cx, width);
  // Runs of columns decided inside whose sources follow each other: copied at once.
  struct Run {
    int32_t first, end, sourceColumn;
  };
  std::vector<Run> runs;
  for (int32_t j = 0; j < width;) {
    int32_t end = j + 1;
    if (columns[j] >= 0) {
      while (end < width && columns[end] == columns[j] + (end - j)) ++end;
    }
    runs.push_back({j, end, columns[j]});
    j = end;
  }
  float y = -1.0f;
  for (int32_t i = 0; i < height; ++i) {
    uint32_t* line = target + static_cast<size_t>(i) * width;
    const int32_t row = IdentityPixel(y, frame.cy, height);
    if (row == kOutside) {
      std::fill(line, line + width, 0u);
      y += frame.sy;
      continue;
    }
    for (const Run& run : runs) {
      const int32_t column = run.sourceColumn;
      if (column == kOutside) {
        line[run.first] = 0;
      } else if (row >= 0 && column >= 0 &&
                 (y != 0 || !(x[run.first] <= 0 && x[run.end - 1] >= 0))) {
        const uint32_t* from = source + static_cast<size_t>(row) * width + column;
        std::copy(from, from + (run.end - run.first), line + run.first);
      } else {
        for (int32_t j = run.first; j < run.end; ++j) {
          size_t index;
          line[j] = MappedSource(frame, x[j], y, &index) ? source[index] : 0;
        }
      }
    }
    y += frame.sy;
  }
}
