// The steps of the whirlpool mapping that its plain and fast implementations share, each with
// the rounding points the mapping defines. Everything here is IEEE arithmetic and the
// library's own arctangent.
#ifndef UIANIM_EFFECTS_FILTER_SWIRLMAPPING_H
#define UIANIM_EFFECTS_FILTER_SWIRLMAPPING_H

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "raster/Convert.h"
#include "raster/ElementaryMath.h"

// What stays fixed over one picture and strength.
struct SwirlFrame {
  int32_t width, height;
  float cx, cy;     // picture centre in pixels
  float sx, sy;     // step of the normalised coordinates per pixel
  double strength;  // t
};

inline SwirlFrame MakeSwirlFrame(int32_t width, int32_t height, float t) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  return {width, height, w * 0.5f, h * 0.5f, 2.0f / w, 2.0f / h, t};
}

// The normalised coordinates of a row, accumulated in floats from -1 as the mapping defines
// them; x[j] for every column j.
inline void NormalisedColumns(const SwirlFrame& frame, float* x) {
  float value = -1.0f;
  for (int32_t j = 0; j < frame.width; ++j) {
    x[j] = value;
    value += frame.sx;
  }
}

// float(atan2(y, x)), the arctangent taken in double precision.
inline float SwirlAngle(float x, float y) {
  return static_cast<float>(ArcTangent2(y, x));
}

// The radius Mf and angle theta of the source point of (x, y), whose angle atan2(y, x) rounded
// to float is given.
struct SwirlPolar {
  float radius;
  double angle;
};

inline SwirlPolar SwirlSourcePolar(const SwirlFrame& frame, float x, float y, float angle) {
  const double t = frame.strength;
  const double q = static_cast<double>(x) * x + static_cast<double>(y) * y;
  const double stretch = (1 - q * t) / (1 - t);
  const float xStretched = static_cast<float>(stretch * x);
  const double yStretched = stretch * y;
  const double radius =
      std::sqrt(static_cast<double>(xStretched) * xStretched + yStretched * yStretched);
  return {static_cast<float>(radius), angle + t / radius};
}

// The pixel coordinate of a normalised source coordinate u.
inline int32_t SwirlPixel(float u, float centre) {
  return RoundHalfEven(static_cast<float>(static_cast<float>(u + 1.0f) * centre));
}

// The index of the source pixel at polar radius Mf = radius, angle with the given cosine and
// sine; false when it lies outside the picture.
inline bool SwirlSourceAt(const SwirlFrame& frame, float radius, double cosine, double sine,
                          size_t* index) {
  const float u = static_cast<float>(radius * cosine);
  const float v = static_cast<float>(radius * sine);
  const int32_t column = SwirlPixel(u, frame.cx), row = SwirlPixel(v, frame.cy);
  if (column < 0 || column >= frame.width || row < 0 || row >= frame.height) return false;
  *index = static_cast<size_t>(row) * frame.width + column;
  return true;
}

#endif  // UIANIM_EFFECTS_FILTER_SWIRLMAPPING_H
