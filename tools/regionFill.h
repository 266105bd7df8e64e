// The region fill of the Paint Can and the Magic Eraser: the search of the region matching a clicked
// pixel (the Magic Wand's bit map and flood fill, or a pass over every point), the region softened
// by one pixel, the colour fill or the erase through it, and the tile backups of the history step.
#pragma once
#include <cstdint>

#include "image/geometry.h"
#include "image/image.h"
#include "tools/selectionCore.h"

struct Object;

enum { fillTileSize = 128 };

// One 128 x 128 tile of the fill as it was before (pixels, or the transparency mask for the Magic
// Eraser), at (x, y) of the fill rectangle.
struct FillUndoTile {
  int32_t x, y;
  Image* image;
  FillUndoTile* next;
};

// The history step of one fill. The fill rectangle is kept in object coordinates, so the tiles go
// back where they came from wherever the object is when the step is undone.
struct FillUndo {
  Object* object;
  FillUndoTile* first;
  int32_t maskTiles;                   // 1: the tiles hold the transparency mask
  int32_t rectX, rectY, rectW, rectH;  // the fill rectangle in the object
  int32_t changed;                     // 0: nothing was marked
  int32_t left, top, right, bottom;    // the changed area in the object, inclusive
};

// The record of one search: the map of marked points over the fill rectangle (the object clipped to
// the canvas), the step that collects the backups (the map's until taken) and the softened tile that
// the fill is made through.
struct FillMap {
  WandFillMap map;
  int32_t objectX, objectY;
  FillUndo* undo;
  int32_t undoTaken;
  Image* soft;
};

// The fill rectangle of an object at (objectX, objectY) and its step (tiles of the pixels, or of the
// mask with maskTiles); null when the object lies off the canvas or memory is short.
FillMap* fillMapCreate(Object* object, int32_t objectX, int32_t objectY, int32_t canvasWidth, int32_t canvasHeight,
                       int maskTiles);
// Frees the map and a step not yet taken.
void fillMapFree(FillMap* map);
// Marks the region matching the canvas point (x, y) within the tolerance on every channel: the
// 4-connected region (contiguous), or every matching point of the rectangle. A transparent point
// never matches. 0 when memory is short.
int fillMapSearch(FillMap* map, int32_t x, int32_t y, int32_t tolerance, int contiguous);
int fillMapIsMarked(const FillMap* map, int32_t x, int32_t y);
// 1 when something is marked.
int fillMapAnyMarked(const FillMap* map);
// The softened value of every point of the tile at (tileX, tileY) of the rectangle into out (a grey
// 128 x 128 image): (U + L + R + D + 4C) / 8 with C 255 for a marked point (inverted: for an unmarked
// one; points outside the rectangle count as unmarked). 0 when out is not such an image.
int fillMapSoftTile(const FillMap* map, int32_t tileX, int32_t tileY, int inverted, Image* out);
// Backs up every tile the fill changes: those holding a marked point or one next to a marked point,
// and makes what the fill needs, so that the fill itself cannot fail. 0 when memory is short (no
// backup is kept then).
int fillMapBackupTiles(FillMap* map);
// The colour (in colorMode) through the softened region with the blend mode and opacity, into the
// object's pixels: m = M(opacity, s); d = M(m, T(c, d)) + M(255 - m, d). Only backed-up tiles.
int fillMapApplyColor(FillMap* map, const uint8_t* color, int32_t colorMode, int32_t blendId, int32_t opacity);
// The transparency mask lowered through the inverted softened region: where it is below 255,
// a = (op x M(a, v) + (255 - op) x a) >> 8. Opacity 0 changes nothing. Only backed-up tiles.
int magicEraserApply(FillMap* map, int32_t opacity);
// The step with its changed area (the marked bounds grown by one and clipped to the rectangle);
// the map no longer owns it, and the fills may still follow.
FillUndo* fillMapTakeUndo(FillMap* map);
// The changed area on the canvas where the object is now (right and bottom exclusive); 0 when
// nothing was marked.
int fillUndoChangedRect(const FillUndo* undo, Rect* changed);
// Undo and redo alike: each tile exchanged with the object's pixels (or mask).
int fillUndoSwap(FillUndo* undo);
int fillUndoFree(FillUndo* undo);
