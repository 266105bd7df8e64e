// imageStretch: scales a rectangle of one image into a rectangle of another of the same mode.
#pragma once
#include <cstdint>

#include "image/image.h"

enum StretchFlags {
  stretchBilinear = 0x100,   // grey, RGB and CMYK images
  stretchSmoothstep = 0x200  // cubic smoothstep weights, when stretchBilinear is clear
};

// 0 when the modes differ or a rectangle is empty; otherwise 1, also for modes it does not
// resample (CIE Lab), which it leaves untouched. Bitmap and palette images are sampled nearest and
// only channel 0 is written. Destination pixels outside the destination image, and those whose
// source position falls outside the source image, are left as they were.
int imageStretch(const Image* source, Image* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                 int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t flags);
