// The two current colours of the program: the first paints, the second is the background. Both are
// kept as RGB; the caller's bytes are in the colour mode given with them:
//   2 grey: 1 byte; 8 RGB: red, green, blue; 16 CMYK: cyan, magenta, yellow, black;
//   32 HSV: hue 0-359 as a little-endian u16, then saturation and value 0-100 (4 bytes).
#pragma once
#include <cstdint>

// 0 for a missing buffer or a mode other than 2, 8, 16 or 32 (nothing changes), else 1. Each set tells
// the Colour Tuner.
uint32_t colorSetFirst(const uint8_t* bytes, uint32_t mode);
uint32_t colorSetSecond(const uint8_t* bytes, uint32_t mode);
// 0 for a missing buffer; 1 otherwise, also for a mode that cannot be written (then nothing is).
uint32_t colorGetFirst(uint8_t* bytes, uint32_t mode);
uint32_t colorGetSecond(uint8_t* bytes, uint32_t mode);
int colorSwap();
// White first, black second.
int colorReset();

// The Colour Tuner's notice that a current colour changed; it lives with the tuner's window code.
int colorTunerRefreshColors();
