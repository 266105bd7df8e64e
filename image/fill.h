// Fills: whole images, rectangles through a grey mask, the brushes' paint kernel, the merge of an
// eight-times-oversampled bitmap as coverage, and the checkerboards behind transparent pixels.
#pragma once
#include <cstdint>

#include "image/image.h"

// A colour is bytes in its mode: grey (2) one byte, RGB (8) red, green, blue, CMYK (16) four ink
// amounts. It is converted to the image's mode (grey, RGB or CMYK); the fills refuse (0, nothing
// written) a colour that cannot be converted to the image's mode, and a mask (or the coverage
// merge's target) that is not a grey image.
int fillColorToImageMode(const uint8_t* color, int32_t colorMode, int32_t imageMode, uint8_t* out);

// Every sample of channel k becomes the low byte of component k.
int imageFillChannels(Image* image, const uint32_t* components);
int imageFillColor(Image* image, const uint8_t* color, int32_t colorMode);
// d = M(opacity, T[c * 256 + d]) + M(255 - opacity, d), M the Multiply table.
int imageFillColorBlend(Image* image, const uint8_t* color, int32_t colorMode, int32_t blendId, int32_t opacity);
// The rectangle (x, y, width, height) through the mask read from (mask x, mask y), clipped to
// both: t = M(opacity, m); d = M(t, T[c * 256 + d]) + M(255 - t, d).
int imageFillColorMasked(Image* image, const uint8_t* color, int32_t colorMode, int32_t blendId, int32_t opacity,
                         const Image* mask, int32_t x, int32_t y, int32_t width, int32_t height, int32_t maskX,
                         int32_t maskY);
// The paint kernel: destination = M(t, T[c * 256 + b]) + M(255 - t, b) from the base sample b, so
// repeated dabs never build up beyond the mask's coverage. The mask lies over the base at
// (base x, base y); all three are clipped.
int imageFillColorTwoMasks(Image* destination, const Image* base, const uint8_t* color, int32_t colorMode,
                           int32_t blendId, int32_t opacity, const Image* mask, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t baseX, int32_t baseY);
// Eight bit rows and one byte per output pixel; bit rows are bytes per bit row rounded up to 4
// apart. Output pixel (c, r) of the rectangle takes 4 x the set bits of its 8 x 8 cell (64 bits
// give 255), merged by mode: 1 Multiply, 2 Lighter, 4 Subtract, else replaced.
int imageMergeBitmapCoverage(Image* image, int32_t x, int32_t y, const uint8_t* bits, int32_t byteColumn,
                             int32_t cellRow, int32_t width, int32_t height, int32_t bytesPerBitRow, int32_t mode);
// Colour A where (column + phase x) / size + (row + phase y) / size is even, B where odd.
// 0 for another mode or a cell size below 1.
int imageDrawCheckerboardRgb(Image* image, const uint8_t* colorA, const uint8_t* colorB, int32_t cellSize,
                             uint32_t phaseX, uint32_t phaseY);
int imageDrawCheckerboardGray(Image* image, uint8_t valueA, uint8_t valueB, int32_t cellSize, uint32_t phaseX,
                              uint32_t phaseY);
int imageDrawCheckerboardCmyk(Image* image, const uint8_t* colorA, const uint8_t* colorB, int32_t cellSize,
                              uint32_t phaseX, uint32_t phaseY);
