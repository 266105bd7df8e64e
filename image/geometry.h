// Rectangles, integer points, and the image operations defined by geometry: blend composites,
// matte removal, content bounds, quarter turns and resampling through a 3 by 3 matrix.
#pragma once
#include <cstdint>

#include "image/image.h"

// Right and bottom are exclusive where a rectangle stands for pixels; nothing reorders corners.
struct Rect {
  int32_t left, top, right, bottom;
};

// Points are two i32, x then y; point arrays are x, y pairs one after the other.
struct Point {
  int32_t x, y;
};

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(Rect) == 16 && sizeof(Point) == 8, "plug-ins share these layouts");
#endif

int rectSet(Rect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
int rectCopy(Rect* destination, const Rect* source);
int32_t rectWidth(const Rect* rect);   // |right - left|, 0 for null
int32_t rectHeight(const Rect* rect);  // |bottom - top|, 0 for null
int rectIsEmpty(const Rect* rect);
int rectEqual(const Rect* a, const Rect* b);
int rectSameSize(const Rect* a, const Rect* b);
// 0 (out untouched) when right < left or bottom < top; a touching overlap of zero size gives 1.
int rectIntersect(Rect* out, const Rect* a, const Rect* b);
int rectUnion(Rect* out, const Rect* a, const Rect* b);
int rectOffset(Rect* rect, int32_t dx, int32_t dy);
int rectInflate(Rect* rect, int32_t dx, int32_t dy);
int rectCenterOnOrigin(Rect* rect);
// Bounds of the rectangle turned about its centre by the matrix, moved to start at (0, 0).
int rectTransformBounds(Rect* out, const Rect* rect, const double* matrix);
int pointInRect(const Point* point, const Rect* rect);
// In place, rounding half up for non-negative results and truncating negative ones; 0 and the
// point untouched when the result is not a finite value in i32 range.
int pointTransform(Point* point, const double* matrix);
int pointsBounds(Rect* out, const Point* points, uint32_t count);
int pointsOffset(Point* points, uint32_t count, int32_t dx, int32_t dy);

// Clips a rectangle of width x height at (dx, dy) in a destination of the given size against one
// at (sx, sy) in a source: destination left/top, right/bottom, then source left/top,
// right/bottom, each cut moving the other rectangle's matching edge. 0 when nothing is left.
int rectClipPair(int32_t* dx, int32_t* dy, int32_t* width, int32_t* height, int32_t* sx, int32_t* sy,
                 int32_t destinationWidth, int32_t destinationHeight, int32_t sourceWidth, int32_t sourceHeight);
// A new view of the rectangle of the image (which must lie inside it), or null; free with imageFree.
Image* imageViewCreate(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height);

// d = T[s * 256 + d] through the blend table of the id, clipped to both images.
int imageCompositeBlend(const Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width,
                        int32_t height, int32_t sx, int32_t sy, int32_t blendId);
// d = (opacity * T[d * 256 + s] + (255 - opacity) * d) >> 8 (the destination is the top value).
int imageCompositeBlendOpacity(const Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width,
                               int32_t height, int32_t sx, int32_t sy, int32_t blendId, int32_t opacity);
// Removes a matte of the background colour (one u32 per channel) from the source by the alpha
// (channel 0); the three images must have the same size. 1 when done.
int imageMatte(Image* destination, const Image* source, const Image* alpha, const uint32_t* background);
// Bounds (right and bottom exclusive) of the samples of the channel that differ from the value.
int imageContentBounds(const Image* image, Rect* out, int32_t channel, uint32_t value);
// The destination must be the source's size with width and height exchanged.
int imageRotate90Cw(const Image* source, Image* destination);
int imageRotate90Ccw(const Image* source, Image* destination);
// Inverse mapping about the centres through the matrix inverted by the 'Math' suite.
int imageTransformAffine(const Image* source, Image* destination, int32_t offsetX, int32_t offsetY,
                         const double* matrix);
// Destination pixel (x + offset x, y + offset y) as the row (X, Y, 1) times the matrix gives
// the unit-square position in the source (a matrix from mathPerspectiveFromQuads).
int imageTransformPerspective(const Image* source, Image* destination, int32_t offsetX, int32_t offsetY,
                              const double* matrix);
