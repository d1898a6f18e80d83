// Gaussian blur of a picture in place, with integer 16.16 weights.
//
// The blur is separable and works on premultiplied colour: a vertical pass over the columns
// (premultiplying first), then a horizontal pass over the rows (un-premultiplying last). Taps
// that fall outside the picture are dropped and the remaining weights are not renormalised,
// so values fall off toward the picture's edges.
#ifndef UIANIM_EFFECTS_FILTER_GAUSSIANBLUR_H
#define UIANIM_EFFECTS_FILTER_GAUSSIANBLUR_H

#include <cstdint>
#include <vector>

// The 2 x radius + 1 weights of a Gaussian of deviation sigma, centre at index radius, in
// 16.16 fixed point; they sum to 65536 give or take 2. A negative radius gives no weights.
std::vector<int32_t> MakeGaussianKernel(int32_t radius, double sigma);

// Blurs the width x height picture (stride width x 4 bytes) in place with a kernel of
// 2 x radius + 1 weights, taking ownership of the kernel. A kernel of any other size leaves
// the picture unchanged.
//
// Each output line sums the taps that lie inside the picture, with the weight that the tap's
// offset from the output pixel gives: a picture narrower or lower than the window is blurred
// with the window clipped on both sides.
void GaussianBlur(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                  std::vector<int32_t> kernel);

// One frame of the blur effect: pixels = source (the same buffer or another of the same
// size), then GaussianBlur(pixels, width, height, radius, kernel), then every alpha scaled by
// the 16.16 factor alphaFactor as ScaleAlphaPixels does (65536 keeps it).
void GaussianBlurFrame(uint32_t* pixels, const uint32_t* source, int32_t width, int32_t height,
                       int32_t radius, const std::vector<int32_t>& kernel, int32_t alphaFactor);

// The plain and the fast implementation, for tests; GaussianBlur picks one by
// FastPathsEnabled(). The fast one takes kernels with weights in [0, 32767] summing to at most
// 65538, and the one-weight kernel {65536}; for others it does the plain work.
void GaussianBlurPlain(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                       const std::vector<int32_t>& kernel);
void GaussianBlurFast(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                      const std::vector<int32_t>& kernel);

#endif  // UIANIM_EFFECTS_FILTER_GAUSSIANBLUR_H
