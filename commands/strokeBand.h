// The band Edit > Stroke.. paints along the edge of the selection: separable erosion and dilation of
// a grey mask and the band of one tile computed from them. Portable: no window calls.
#pragma once
#include <cstdint>

#include "image/image.h"

enum StrokeLocation { strokeLocationInside = 40563, strokeLocationCenter = 40564, strokeLocationOutside = 40565 };

// Each sample becomes the minimum (erode) or maximum (dilate) of the (2r + 1) x (2r + 1) square
// around it, in two passes through work (an image of the same size); samples beyond the image do
// not count. r = 0 leaves the mask as it is. 0 for images that are not grey or differ in size.
int maskErodeSeparable(Image* source, Image* work, int32_t r);
int maskDilateSeparable(Image* source, Image* work, int32_t r);

// How far the band of a width reaches beyond the part of the selection it is drawn for: W for
// Inside and Outside, W / 2 + 1 for Center.
int32_t strokeBandReach(int32_t width, int32_t location);

// The band of the given width (1 to 16) along the edge of the selection mask inside the band
// image's area at (x, y) of the mask: Inside M - erode_W(M), Outside dilate_W(M) - M, Center
// dilate_(W - W/2)(M) - erode_(W/2)(M), so the band is W wide. Samples beyond the mask read 0.
int strokeBandCompute(const Image* mask, int32_t x, int32_t y, int32_t width, int32_t location, Image* band);
