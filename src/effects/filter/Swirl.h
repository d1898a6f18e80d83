// The whirlpool mapping: each target pixel takes the source pixel found at a radius stretched
// toward the centre and at an angle turned by an amount that grows sharply toward the centre.
//
// Coordinates are normalised to [-1, 1) over the picture, accumulated in floats pixel by pixel
// and row by row. With r^2 = q = x^2 + y^2 and J = (1 - q t) / (1 - t), the source point lies
// at radius |J| r turned by t / (|J| r) radians; t = 0 is the identity apart from a centre pixel
// with x = y = 0, whose source is not a number and which is never written.
#ifndef UIANIM_EFFECTS_FILTER_SWIRL_H
#define UIANIM_EFFECTS_FILTER_SWIRL_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The angles float(atan2(y, x)) of the pixels of a width x height picture, which do not depend
// on the strength: computed once per picture and handed to the fast path. Compute fills the
// table at once; Prepare only makes room, and the fast path then fills the granules of
// kGranule columns of a row that a frame needs, when it first needs them (a frame of a strong
// swirl needs few). Filling is not a change of the table's meaning, so it is done on a const
// table.
class SwirlAngles {
 public:
  static constexpr int32_t kGranule = 64;

  // Empty for an empty picture. Throw std::bad_alloc when the table cannot be allocated.
  void Compute(int32_t width, int32_t height);
  void Prepare(int32_t width, int32_t height);
  void Clear();
  bool Fits(int32_t width, int32_t height) const;
  // The row's angles; those of a granule not yet filled are not set.
  const float* Row(int32_t row) const { return angles.get() + static_cast<size_t>(row) * width; }
  // Fills the row's granule (columns granule x kGranule on, up to the row's end) unless it is
  // filled: y is the row's normalised ordinate, x the abscissae of every column.
  void Fill(int32_t row, int32_t granule, float y, const float* x) const;
  bool Filled(int32_t row, int32_t granule) const {
    return filled[static_cast<size_t>(row) * granules + granule];
  }
  // Fills every granule of rows [firstRow, endRow) not yet filled.
  void FillRows(int32_t firstRow, int32_t endRow) const;
  int32_t GranulesPerRow() const { return granules; }

 private:
  int32_t width = 0;
  int32_t height = 0;
  int32_t granules = 0;  // per row
  std::unique_ptr<float[]> angles;
  // Per row and granule, one bit: the table's bookkeeping adds a 512th of the table.
  mutable std::vector<bool> filled;
};

// The angles of columns [first, end) of the row at normalised ordinate y (x holding the
// abscissae of those columns): SwirlAngle's, by the fastest code the processor runs.
void SwirlRowAngles(const float* x, float y, int32_t count, float* angles);

// Fills the width x height target (stride width x 4 bytes) from the source through the swirl
// of strength t (0 <= t < 1). Writes only the pixels whose source lies inside the picture.
// angles, if given and computed for this size, saves the arctangents. Returns 1.
int SwirlPicture(uint32_t* target, const uint32_t* source, int32_t width, int32_t height, float t,
                 const SwirlAngles* angles = nullptr);

// The whirlpool's frame: the width x height target cleared to 0, then SwirlPicture. The fast
// path writes every pixel once.
void ClearAndSwirlPicture(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                          float t, const SwirlAngles* angles);

// ClearAndSwirlPicture at strength 0 on the fast path: the mapping is then the identity within
// a bound that decides nearly every pixel without its angle (SwirlIdentity.cpp).
void ClearAndSwirlIdentity(uint32_t* target, const uint32_t* source, int32_t width, int32_t height);

// The plain and the fast implementation, for tests; SwirlPicture picks one by
// FastPathsEnabled().
void SwirlPicturePlain(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                       float t);
void SwirlPictureFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                      float t, const SwirlAngles* angles);

// How a fast run goes, for tests. The fast path decides most sources from a float estimate,
// passes the pixels it leaves undecided to a double-precision series, and those that the series
// leaves undecided to the exact sine and cosine.
struct SwirlFastOptions {
  // Every pixel is written: 0 where no source lies inside (ClearAndSwirlPicture).
  bool clearTarget = false;
  // Every pixel that may have a source takes the exact sine and cosine, as the few that the
  // estimate and the series leave undecided do.
  bool exactEverywhere = false;
  // When given, receive the number of pixels that went on to the series and to the exact
  // functions.
  uint64_t* seriesCount = nullptr;
  uint64_t* exactCount = nullptr;
};

// The implementations of the fast path; SwirlPictureFast runs the best one the processor has
// (AVX-512, else AVX2 where it is enabled, else SSE2 on x86; NEON on 64-bit Arm; else scalar).
// SwirlPictureFastOn runs the one named, for tests, and returns false (doing nothing) when the
// build or the processor lacks it.
enum class SwirlPath { kScalar, kSse2, kAvx2, kAvx512, kNeon };
SwirlPath FastestSwirlPath();
bool SwirlPictureFastOn(SwirlPath path, uint32_t* target, const uint32_t* source, int32_t width,
                        int32_t height, float t, const SwirlAngles* angles,
                        const SwirlFastOptions& options = {});

#endif  // UIANIM_EFFECTS_FILTER_SWIRL_H
