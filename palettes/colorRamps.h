// Colour ramps of the colour palettes, filled into RGB images sample by sample without allocating.
#pragma once
#include <cstdint>

struct Image;

// A linear gradient from one colour (red, green, blue) to another: across the columns, or down the rows
// when vertical is non-zero. The first column (row) is `from`, the last stops one step short of `to`.
// 0 and nothing drawn for a missing image or colour or an image that is not RGB.
uint32_t colorRampFill(Image* image, const uint8_t* from, const uint8_t* to, uint32_t vertical);
// Hue across; white at the top through the full hues in the middle to black at the bottom. Only the
// horizontal layout exists: vertical is ignored.
uint32_t colorSpectrumFill(Image* image, uint32_t vertical);
// Hue across at full saturation and brightness, every row alike; vertical is ignored.
uint32_t colorHueRampFill(Image* image, uint32_t vertical);
