// The selection tools' portable share: the combination chosen by the keys, the marquee's drag
// rectangle, and the Magic Wand's bit map, flood fill and soft-edged combine into the mask.
#pragma once
#include <cstdint>

#include "image/geometry.h"
#include "image/image.h"

enum SelectionCombineMode : int32_t {
  selectionCombineIntersect = 1,
  selectionCombineAdd = 2,
  selectionCombineSubtract = 4,
  selectionCombineReplace = 5
};

// SHIFT and ALT: intersect; SHIFT: add; ALT: subtract; neither: replace.
int32_t selectionCombineFromKeys(int shift, int alt);
// The blend table a shape tile is laid into the mask with: Normal, Screen, Substract, Multiply.
int32_t selectionCombineBlendId(int32_t mode);

enum MarqueeStyle : int32_t { marqueeStyleNormal = 0, marqueeStyleRatio = 1, marqueeStyleFixed = 2 };

// The two corners of the drag rectangle (x1, y1, x2, y2, not ordered) for a drag from the start
// (sx, sy) to the pointer (cx, cy) in a style, with the Width and Height options.
int marqueeDragCorners(int32_t style, int32_t width, int32_t height, int32_t sx, int32_t sy, int32_t cx, int32_t cy,
                       int32_t* corners);

// The Magic Wand's per-press record: one bit per point of the fill rectangle, in 128 x 128 tiles
// made when a bit in them is first set. pixels and mask are views on the active object restricted to
// the fill rectangle (mask may be null: every point counts as 255).
struct WandFillMap {
  int32_t x, y;
  int32_t width, height;
  const Image* pixels;
  const Image* mask;
  uint8_t** tiles;
  int32_t tilesAcross, tilesDown;
  // Map points set so far, inclusive; x1 < x0 while nothing is set.
  int32_t x0, y0, x1, y1;
};

enum { wandTileSize = 128, wandTileBytes = wandTileSize * wandTileSize / 8, wandMaxChannels = 4 };

// Fills the record for a fill rectangle and makes its zeroed tile array; 0 when that fails (the record
// is then left with no tiles).
int magicWandMapInit(WandFillMap* map, const Image* pixels, const Image* mask, int32_t x, int32_t y, int32_t width,
                     int32_t height);
void magicWandMapFree(WandFillMap* map);
// The map of an object at (objectX, objectY) on a canvas: the fill rectangle is the object's rectangle
// clipped to the canvas, with views made on the object's pixels and transparency mask (null: none).
// 0 when the object lies off the canvas or memory is short; close it with magicWandMapClose either way.
int magicWandMapOpen(WandFillMap* map, const Image* objectPixels, const Image* objectMask, int32_t objectX,
                     int32_t objectY, int32_t canvasWidth, int32_t canvasHeight);
void magicWandMapClose(WandFillMap* map);
int magicWandSampleSeed(const WandFillMap* map, int32_t x, int32_t y, int32_t* seed);
// 0 when a tile cannot be made.
int magicWandMapSet(WandFillMap* map, int32_t x, int32_t y);
int magicWandMapTest(const WandFillMap* map, int32_t x, int32_t y);
int magicWandMatch(const WandFillMap* map, int32_t x, int32_t y, const int32_t* seed, int32_t tolerance);
// Sets the bits of the whole 4-connected region of points matching the seed point's colour within
// the tolerance. 0 when a tile cannot be made (the map then holds part of the region).
int magicWandFill(WandFillMap* map, int32_t seedX, int32_t seedY, int32_t tolerance);
// The fill's bounds grown by one pixel (the smoothing's reach), on the canvas; 0 when nothing is set.
int magicWandFillBounds(const WandFillMap* map, Rect* out);
// Softens the map by one pixel and combines it into the selection mask over the fill rectangle,
// bitwise: intersect AND, add OR, subtract AND NOT, replace.
int magicWandCombine(const WandFillMap* map, Image* selectionMask, int32_t mode);
