// Radial smear of a picture outward from its centre.
//
// Each target pixel averages up to `samples` source pixels along the ray from the centre
// (cx, cy) = (width / 2, height / 2) through it: sample k lies at the pixel's offset from the
// centre scaled by 1 + 0.02 k, rounded half to even. Sampling stops at the first sample outside
// the picture; sample 0 is the pixel itself.
//
// The colour is averaged weighted by alpha, so a semi-transparent region keeps its colour:
// colour = sum(colour x alpha) / sum(alpha), alpha = sum(alpha) / count, both in integer
// division. A pixel whose averaged alpha is 0 gets alpha 0 and keeps the colour bytes the
// target held. On an opaque picture the colour is the plain mean, sum(colour) / count.
#ifndef UIANIM_EFFECTS_FILTER_ZOOMBLUR_H
#define UIANIM_EFFECTS_FILTER_ZOOMBLUR_H

#include <cstdint>

// Writes the zoom blur of source into target, both width x height pixels (stride width x 4
// bytes), different buffers. samples <= 0 copies the source. Returns 1.
int ZoomBlur(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
             int32_t samples);

// One frame of the zoom blur effect: target = the source, then ZoomBlur(target, source, ...),
// then every alpha scaled by the 16.16 factor alphaFactor as ScaleAlphaPixels does (65536
// leaves it).
void ZoomBlurFrame(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                   int32_t samples, int32_t alphaFactor);

// The plain and the fast implementation, for tests; ZoomBlur picks one by FastPathsEnabled().
int ZoomBlurPlain(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                  int32_t samples);
int ZoomBlurFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                 int32_t samples);

#endif  // UIANIM_EFFECTS_FILTER_ZOOMBLUR_H
