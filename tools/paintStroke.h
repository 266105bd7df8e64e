// The paint stroke engine without windows: the stroke record of a project, its tiles with their
// backups and coverage, the dab walk, the dispatch to the brush-type kernels and the undo record of
// a finished stroke. The stamp, the brush's sizes and the two current colours are handed in with
// every sample, so the engine knows nothing of the palettes that own them.
#pragma once
#include <cstdint>

#include "image/geometry.h"
#include "image/image.h"

struct Object;

enum StrokeEventKind { strokeEventMouse = 1, strokeEventPen = 4, strokeEventEraserEnd = 8, strokeEventOther = -1 };

struct StrokeTile {
  int32_t x, y;              // corner in the object
  int32_t canvasX, canvasY;  // the same corner on the canvas at the time of the dab
  Image* pixelBackup;        // the target's tile before the stroke first touched it
  Image* maskBackup;         // the transparency mask's tile (the Eraser)
  int32_t dirty;
  Image* coverage;           // the stroke's dabs, the maximum reached; bordered for the focus tools
  Image* sourceCopy;         // the focus tools' bordered copy of the target
};

struct PaintStroke {
  int32_t eventKind;
  int32_t x, y;  // the current sample on the canvas
  int32_t pressure;
  int32_t azimuth, altitude;
  int32_t tool;
  int32_t downNow, downBefore;
  int32_t previousPressure;
  int32_t restart;
  int32_t previousX, previousY;
  int32_t objectWidth, objectHeight;
  int32_t tileWidth, tileHeight;
  int32_t tilesAcross, tilesDown;
  int32_t slotCount;
  int32_t layerMaskTarget;
  int32_t rasterObject;
  StrokeTile* slots;  // none outside a stroke
  // Bound at the stroke's start: the object painted, the tool whose kernel runs (only the ALT pair
  // may swap inside a stroke) and whether the tablet's eraser end opened it.
  Object* object;
  int32_t boundTool;
  int32_t eraserEnd;
};

// What the kernels read of the current brush and colours at a sample.
struct StrokeInput {
  const Image* stamp;  // grey, diameter by diameter
  int32_t diameter;
  uint16_t aspect;     // 65535 is round
  uint16_t spacing;    // percent of a quarter of the diameter
  uint8_t first[3];    // the two current colours, RGB
  uint8_t second[3];
  int32_t alt;         // ALT held at this sample
};

struct StrokeUndo {
  Object* object;
  StrokeTile* slots;
  int32_t objectWidth, objectHeight;
  int32_t tileWidth, tileHeight;
  int32_t tilesAcross, tilesDown;
  int32_t slotCount;
  int32_t layerMaskTarget;
};

typedef int (*StrokeKernel)(PaintStroke* stroke, const StrokeInput* input);

PaintStroke* paintStrokeCreate();
int paintStrokeFree(PaintStroke* stroke);  // the record only

// Opens a stroke on the object with the tile size, bound to the tool: 1 for a raster object whose
// slot array could be made. The previous point and pressure become the current sample's.
int strokeCoreBegin(PaintStroke* stroke, Object* object, int32_t tileWidth, int32_t tileHeight, int32_t tool);
// The open stroke's undo record, taking the slot array over (none when the stroke painted nothing
// or the record cannot be made; the slots then stay with the stroke).
StrokeUndo* strokeCoreTakeUndo(PaintStroke* stroke);
// Puts every touched tile back from its backup and frees the slots (the stroke is then closed).
int strokeCoreRestore(PaintStroke* stroke, Rect* changed);
// Frees the open stroke's slots without touching the pixels.
int strokeCoreDiscard(PaintStroke* stroke);
int strokeIsOpen(const PaintStroke* stroke);

// The current sample to the bound tool's kernel: mouse and pen-tip samples to the tool's own kernel
// (or its ALT partner), eraser-end samples to the Eraser's; others are dropped.
int strokeCoreRoute(PaintStroke* stroke, const StrokeInput* input);
// The kernel of a tool with ALT up or held; none for a tool that is not a brush-type tool.
StrokeKernel strokeKernelFor(int32_t tool, int alt);
// 1 for the twelve brush-type tools.
int strokeIsBrushTool(int32_t tool);
// The step title and icon resource of a brush-type tool (none and 0 for another).
const char* strokeToolTitle(int32_t tool);
uint32_t strokeToolIcon(int32_t tool);

// Undo and redo alike: exchanges every backup with the object's tile; changed gets the union of
// the exchanged tiles on the canvas. 1 when a tile was exchanged.
int strokeUndoSwap(StrokeUndo* undo, Rect* changed);
StrokeUndo* strokeUndoCreate();
int strokeUndoFree(StrokeUndo* undo);
int strokeSlotsFree(StrokeTile* slots, int32_t count);

// The dab walk between the previous and the current sample.
struct StrokeDab {
  int32_t x, y;  // centre on the canvas
  int32_t pressure;
};
// n dabs as the walk lays them (at most capacity written); the count is returned.
int32_t strokeWalk(int32_t previousX, int32_t previousY, int32_t previousPressure, int32_t x, int32_t y,
                   int32_t pressure, int32_t diameter, uint16_t aspect, uint16_t spacing, StrokeDab* out,
                   int32_t capacity);

// The kernels' shared frame: pressure 0 marks a restart; otherwise every dab of the walk is stamped
// into the coverage of each tile it touches (backups made on first touch) and composed there.
enum StrokeBackup { strokeBackupPixels = 1, strokeBackupMask = 2 };
struct StrokeComposeArgs {
  PaintStroke* stroke;
  const StrokeInput* input;
  StrokeTile* tile;
  Image* target;
  int32_t left, top, size;  // the dab's square in the object
};
typedef void (*StrokeCompose)(const StrokeComposeArgs* args, void* context);
int strokeRunKernel(PaintStroke* stroke, const StrokeInput* input, Image* target, int backup, int bordered,
                    StrokeCompose compose, void* context);
// The image the kernels paint: the layer mask when the stroke edits it, else the pixel image.
Image* strokeTarget(const PaintStroke* stroke);

// Stroke buffers alive now (backups, coverage, source copies): tests check that all are freed.
int32_t strokeLiveBuffers();
