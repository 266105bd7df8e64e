// imageBlit: the engine's rectangle copy with colour-mode conversion, exchange, clear, set and invert.
#pragma once
#include <cstdint>
#include "image/image.h"

enum BlitOperation {
  blitCopy = 0, blitExchange = 1, blitClear = 2, blitSetFull = 3, blitInvert = 4,
  blitBurkes = 0x10000, blitFloydSteinberg = 0x20000, blitStucki = 0x30000
};

// Exchange writes both images, so the source is not const.
int imageBlit(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
              int32_t sx, int32_t sy, uint32_t operation);
int imageBlitConvert(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                     int32_t sx, int32_t sy, uint32_t operation);
int imageClear(Image* image);
int imageSetFull(Image* image);
int imageInvert(Image* image);

// Mask-weighted conversion of equal-size views (the masked blit's kernel): d = (v*m + (255-m)*d) / 255.
int imageConvertMasked(const Image* source, Image* destination, const Image* mask, uint32_t operation);
// Masked blend of equal-size views: d_k = (T[a_k*256+b_k]*w + (255-w)*b_k) >> 8, w = (m1*m2) >> 8.
int imageBlendMasked(const Image* top, const Image* base, Image* output, const Image* mask1, const Image* mask2,
                     int32_t blendId);
