// imageBlit: the engine's rectangle copy with colour-mode conversion, exchange, clear, set and invert.
#pragma once
#include <cstdint>
#include "image/image.h"

enum BlitOperation {
  blitCopy = 0, blitExchange = 1, blitClear = 2, blitSetFull = 3, blitInvert = 4,
  blitBurkes = 0x10000, blitFloydSteinberg = 0x20000, blitStucki = 0x30000
};

// Exchange writes both images, so the source is not const. Returns 1 when done (also when the clipped
// rectangle is empty), 0 for null images, an empty size, an operation of 5 or more, an unsupported mode
// pair, a palette source without palette or holding an index past its end, a palette destination
// without palette, exchange of different layouts or a failed allocation.
int imageBlit(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
              int32_t sx, int32_t sy, uint32_t operation);
int imageBlitConvert(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                     int32_t sx, int32_t sy, uint32_t operation);
int imageClear(Image* image);
int imageSetFull(Image* image);
int imageInvert(Image* image);

// Mask-weighted conversion (the masked blit's kernel) over the source's size; destination and grey mask
// must be at least that large (views of the same rectangle): d = (v*m + (255-m)*d) / 255. The pairs
// palette to grey and RGB, RGB to palette and CIE Lab to RGB ignore the mask. 1 when done, 0 when refused.
int imageConvertMasked(const Image* source, Image* destination, const Image* mask, uint32_t operation);
// Masked blend over the top's size (the others at least that large):
// d_k = (T[a_k*256+b_k]*w + (255-w)*b_k) >> 8, w = (m1*m2) >> 8.
int imageBlendMasked(const Image* top, const Image* base, Image* output, const Image* mask1, const Image* mask2,
                     int32_t blendId);
