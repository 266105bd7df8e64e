// Masked blits and composites, the checked one-pixel read, and the Gaussian blur.
#pragma once
#include <cstdint>

#include "image/geometry.h"
#include "image/image.h"

// As imageBlit, but each converted sample is mixed into the destination by the grey mask read
// from (mask x, mask y): d = (c * m + (255 - m) * d) / 255 (some mode pairs ignore the mask).
// A null mask makes it exactly imageBlit; a mask that is not a grey image is refused (0, nothing
// written). A copy is clipped against all three images; clear, set and invert (operations 2 to 4)
// ignore the mask, act on the rectangle clipped to the source and destination, and give 0, as do
// every other operation and unconverted pair. 1 when a copy or conversion was made.
int imageBlitMasked(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                    int32_t sx, int32_t sy, const Image* mask, int32_t maskX, int32_t maskY, uint32_t operation);
// The clone kernel: destination = blend of the source over the base, weighted by
// (second mask * source mask) >> 8; the base and second mask are read at (bx, by). Equal source
// and destination modes 2, 8 or 16 draw; other pairs draw nothing and give 1. Both masks must be
// grey images (0 otherwise, nothing written).
int imageCompositeMasked(const Image* source, const Image* sourceMask, Image* destination, int32_t dx, int32_t dy,
                         int32_t width, int32_t height, int32_t sx, int32_t sy, const Image* secondMask,
                         int32_t bx, int32_t by, const Image* base, int32_t blendId);
// One u32 per channel, channel 0 first; 0 outside the image.
int imageGetPixel(const Image* image, int32_t x, int32_t y, uint32_t* out);
// Separable Gaussian blur of the rectangle in place, reaching radius pixels beyond it; exact
// below radius 21, sampled at every fifth position and tap from there; radius at most 256.
// Radius 0 (or less) leaves the image as it is and gives 1; a rectangle wholly outside gives 0.
int imageGaussianBlur(Image* image, int32_t radius, const Rect* rect);
