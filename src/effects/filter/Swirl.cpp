#include "effects/filter/Swirl.h"

#include <cmath>

#include "raster/Convert.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

// What stays fixed over one picture and strength.
struct SwirlFrame {
  int32_t width, height;
  float cx, cy;     // picture centre in pixels
  float sx, sy;     // step of the normalised coordinates per pixel
  double strength;  // t
};

SwirlFrame MakeSwirlFrame(int32_t width, int32_t height, float t) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  return {width, height, w * 0.5f, h * 0.5f, 2.0f / w, 2.0f / h, t};
}

// The normalised coordinates of a row, accumulated in floats from -1 as the mapping defines
// them; x[j] for every column j.
void NormalisedColumns(const SwirlFrame& frame, float* x) {
  float value = -1.0f;
  for (int32_t j = 0; j < frame.width; ++j) {
    x[j] = value;
    value += frame.sx;
  }
}

// float(atan2(y, x)), the arctangent taken in double precision.
float SwirlAngle(float x, float y) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// The radius Mf and angle theta of the source point of (x, y), whose angle atan2(y, x) rounded
// to float is given.
struct SwirlPolar {
  float radius;
  double angle;
};

SwirlPolar SwirlSourcePolar(const SwirlFrame& frame, float x, float y, float angle) {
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
int32_t SwirlPixel(float u, float centre) {
  return RoundHalfEven(static_cast<float>(static_cast<float>(u + 1.0f) * centre));
}

// Copies the source pixel at polar (radius, cos, sin) into *target if it lies in the picture.
void CopySwirlSource(const SwirlFrame& frame, float radius, double cosine, double sine,
                     const uint32_t* source, uint32_t* target) {
  const float u = static_cast<float>(radius * cosine);
  const float v = static_cast<float>(radius * sine);
  const int32_t column = SwirlPixel(u, frame.cx), row = SwirlPixel(v, frame.cy);
  if (column < 0 || column >= frame.width || row < 0 || row >= frame.height) return;
  *target = source[static_cast<size_t>(row) * frame.width + column];
}

}  // namespace

void SwirlAngles::Compute(int32_t newWidth, int32_t newHeight) {
  Clear();
  const size_t count = PixelCount(newWidth, newHeight);
  if (!count) {
    width = height = 0;
    return;
  }
  angles.resize(count);
  width = newWidth;
  height = newHeight;
  const SwirlFrame frame = MakeSwirlFrame(width, height, 0.0f);
  std::vector<float> x(static_cast<size_t>(width));
  NormalisedColumns(frame, x.data());
  float y = -1.0f;
  for (int32_t i = 0; i < height; ++i) {
    float* row = angles.data() + static_cast<size_t>(i) * width;
    for (int32_t j = 0; j < width; ++j) row[j] = SwirlAngle(x[j], y);
    y += frame.sy;
  }
}

bool SwirlAngles::Fits(int32_t w, int32_t h) const {
  return !angles.empty() && w == width && h == height;
}

void SwirlPicturePlain(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                       float t) {
  if (width <= 0 || height <= 0) return;
  const SwirlFrame frame = MakeSwirlFrame(width, height, t);
  float y = -1.0f;
  for (int32_t i = 0; i < height; ++i) {
    float x = -1.0f;
    for (int32_t j = 0; j < width; ++j) {
      const float angle = SwirlAngle(x, y);
      const SwirlPolar polar = SwirlSourcePolar(frame, x, y, angle);
      CopySwirlSource(frame, polar.radius, std::cos(polar.angle), std::sin(polar.angle), source,
                      target + static_cast<size_t>(i) * width + j);
      x += frame.sx;
    }
    y += frame.sy;
  }
}

void SwirlPictureFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                      float t, const SwirlAngles* angles) {
  if (width <= 0 || height <= 0) return;
  const SwirlFrame frame = MakeSwirlFrame(width, height, t);
  std::vector<float> x(static_cast<size_t>(width));
  std::vector<float> rowAngles;
  NormalisedColumns(frame, x.data());
  const bool tabulated = angles && angles->Fits(width, height);
  if (!tabulated) rowAngles.resize(static_cast<size_t>(width));
  float y = -1.0f;
  for (int32_t i = 0; i < height; ++i) {
    const float* angle = tabulated ? angles->Row(i) : rowAngles.data();
    if (!tabulated) {
      for (int32_t j = 0; j < width; ++j) {
        rowAngles[static_cast<size_t>(j)] = SwirlAngle(x[j], y);
      }
    }
    uint32_t* line = target + static_cast<size_t>(i) * width;
    for (int32_t j = 0; j < width; ++j) {
      const SwirlPolar polar = SwirlSourcePolar(frame, x[j], y, angle[j]);
      // Beyond radius 3 the source lies outside the picture at every angle (one of |u|, |v|
      // exceeds 2.1, which rounds outside even a picture one pixel wide): no sine needed.
      if (polar.radius > 3.0f) continue;
      CopySwirlSource(frame, polar.radius, std::cos(polar.angle), std::sin(polar.angle), source,
                      line + j);
    }
    y += frame.sy;
  }
}

int SwirlPicture(uint32_t* target, const uint32_t* source, int32_t width, int32_t height, float t,
                 const SwirlAngles* angles) {
  if (FastPathsEnabled()) {
    SwirlPictureFast(target, source, width, height, t, angles);
  } else {
    SwirlPicturePlain(target, source, width, height, t);
  }
  return 1;
}
