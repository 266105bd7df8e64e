/*
 * Runs brush strokes over a raster object tile by tile and keeps what is needed to undo them.
 * strokeCoreBegin binds the object and allocates the tile slots, and strokeCoreRoute picks a
 * kernel for each input. strokeRunKernel walks dabs from the previous point to the current one,
 * backs up each tile before it changes, raises its coverage and lets a callback compose the
 * pixels. The slots then move into an undo record, are swapped back, or are discarded; a non-null
 * slots pointer is what marks a stroke as open.
 */
#include "tools/paintStroke.h"

#include <cmath>
#include <cstdlib>

#include "image/blend.h"
#include "image/blit.h"
#include "image/fill.h"
#include "image/object.h"
#include "tools/brushTools.h"

namespace {

// Tile buffers created and not yet freed, over all strokes and undo records. Slot buffers must go
// through bufferCreate and bufferFree to keep it right.
int32_t liveBuffers;

Image* bufferCreate(int32_t w, int32_t h, int32_t mode) {
  Image* image = imageCreate(w, h, mode);
  if (image) ++liveBuffers;
  return image;
}

// Clears the caller's pointer, so freeing a slot's buffer again does nothing.
void bufferFree(Image*& image) {
  if (!image) return;
  imageFree(image);
  image = nullptr;
  --liveBuffers;
}

// Rounds down so that a dab left of the object gets a negative tile: -11 / 64 gives -1, where
// truncation would pick tile 0.
int32_t floorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void rectAdd(Rect* r, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (x < r->left) r->left = x;
  if (y < r->top) r->top = y;
  if (x + w > r->right) r->right = x + w;
  if (y + h > r->bottom) r->bottom = y + h;
}

// Starts inside out, so the first rectAdd sets all four sides as long as the coordinates stay
// within 65536 of 0.
void rectStartEmpty(Rect* r) {
  r->left = r->top = 65536;
  r->right = r->bottom = -65536;
}

// Tools without an alternative repeat their kernel, so altKernel is never null.
struct ToolInfo {
  int32_t tool;
  const char* title;
  uint32_t icon;
  StrokeKernel kernel, altKernel;
};

const ToolInfo toolTable[] = {
    {108, "Pen", 463, penStroke, penStroke},
    {208, "Paintbrush", 438, paintbrushStroke, paintbrushStroke},
    {308, "Airbrush", 484, airbrushStroke, airbrushStroke},
    {110, "Eraser", 457, eraserStroke, eraserStroke},
    {13, "Clone", 454, cloneStroke, cloneStroke},
    {14, "Fingerpaint", 458, fingerPaintStrokeSegment, fingerPaintStrokeSegment},
    {115, "Dodge", 455, dodgeStrokeSegment, burnStrokeSegment},
    {215, "Burn", 465, burnStrokeSegment, dodgeStrokeSegment},
    {315, "Sponge Saturate", 453, spongeSaturateStrokeSegment, spongeDesaturateStrokeSegment},
    {415, "Sponge Desaturate", 453, spongeDesaturateStrokeSegment, spongeSaturateStrokeSegment},
    {116, "Focus Blur", 466, focusBlurStrokeSegment, focusSharpenStrokeSegment},
    {216, "Focus Sharpen", 464, focusSharpenStrokeSegment, focusBlurStrokeSegment},
};

const ToolInfo* toolInfo(int32_t tool) {
  for (const ToolInfo& t : toolTable)
    if (t.tool == tool) return &t;
  return nullptr;
}

// Exchanges one backup with the tile of the image at the slot.
int swapTile(Image* backup, Image* image, const StrokeTile& slot) {
  if (!backup || !image) return 0;
  // An exchange leaves the image's current pixels in the backup, so the same call undoes and
  // redoes.
  return imageBlit(backup, image, slot.x, slot.y, backup->width, backup->height, 0, 0, blitExchange);
}

}  // namespace

// The zeroed memory is a closed stroke: no slots, no object, no pressure.
PaintStroke* paintStrokeCreate() { return static_cast<PaintStroke*>(std::calloc(1, sizeof(PaintStroke))); }

// Frees only the structure. An open stroke has to give up its slots first, through
// strokeCoreTakeUndo, strokeCoreRestore or strokeCoreDiscard.
int paintStrokeFree(PaintStroke* stroke) {
  if (!stroke) return 0;
  std::free(stroke);
  return 1;
}

int strokeIsOpen(const PaintStroke* stroke) { return stroke && stroke->slots ? 1 : 0; }

// Expects a closed stroke whose position, pressure and event kind are already set, since the
// previous point and the eraser flag are taken from them.
int strokeCoreBegin(PaintStroke* stroke, Object* object, int32_t tileWidth, int32_t tileHeight, int32_t tool) {
  if (!stroke) return 0;
  // Cleared first so that a rejected object leaves 0, which strokeCoreRoute checks.
  stroke->rasterObject = 0;
  if (!object) return 0;
  uint32_t kind = 0;
  if (!objectGetType(object, &kind) || kind != objectKindRaster || !objectGetImage(object)) return 0;
  stroke->rasterObject = 1;
  // The first segment has no length and paints a single dab at the starting point.
  stroke->previousX = stroke->x;
  stroke->previousY = stroke->y;
  // A stroke starts at its own first pressure, not at the last one painted.
  stroke->previousPressure = stroke->pressure;
  int32_t w = 0, h = 0;
  objectGetSize(object, &w, &h);
  if (tileWidth < 1 || tileHeight < 1 || w < 1 || h < 1) return 0;
  stroke->objectWidth = w;
  stroke->objectHeight = h;
  stroke->tileWidth = tileWidth;
  stroke->tileHeight = tileHeight;
  // Rounded up, in 64 bits: 100 pixels in tiles of 64 take 2 tiles.
  stroke->tilesAcross = int32_t((int64_t(w) + tileWidth - 1) / tileWidth);
  stroke->tilesDown = int32_t((int64_t(h) + tileHeight - 1) / tileHeight);
  // One more column and row than the object needs, because strokeRunKernel's loops include
  // tilesAcross and tilesDown. A slot's index is therefore col + row * (tilesAcross + 1).
  const int64_t count = (int64_t(stroke->tilesAcross) + 1) * (int64_t(stroke->tilesDown) + 1);
  if (count > (int64_t(1) << 24)) return 0;
  stroke->slotCount = int32_t(count);
  // Zeroed, because a null buffer is how later code knows that a tile has not been touched.
  stroke->slots = static_cast<StrokeTile*>(std::calloc(size_t(count), sizeof(StrokeTile)));
  if (!stroke->slots) return 0;
  // Decided once per stroke and copied into the undo record, so the backups return to the image
  // they came from even if the object's flag changes later.
  stroke->layerMaskTarget = objectHasFlags(object, objectFlagEditLayerMask) && objectGetLayerMask(object) ? 1 : 0;
  stroke->object = object;
  stroke->boundTool = tool;
  stroke->eraserEnd = stroke->eventKind == strokeEventEraserEnd ? 1 : 0;
  // Called last, so a stroke that could not open does not start a clone.
  if (tool == 13) cloneCoreStrokeBegins();
  return 1;
}

// Moves the slots, with all their buffers, into the record and closes the stroke; the caller then
// frees the record with strokeUndoFree. If the record cannot be allocated, the stroke stays open
// and unchanged.
StrokeUndo* strokeCoreTakeUndo(PaintStroke* stroke) {
  if (!stroke || !stroke->slots || !stroke->rasterObject) return nullptr;
  StrokeUndo* undo = strokeUndoCreate();
  if (!undo) return nullptr;
  undo->object = stroke->object;
  undo->slots = stroke->slots;
  undo->objectWidth = stroke->objectWidth;
  undo->objectHeight = stroke->objectHeight;
  undo->tileWidth = stroke->tileWidth;
  undo->tileHeight = stroke->tileHeight;
  undo->tilesAcross = stroke->tilesAcross;
  undo->tilesDown = stroke->tilesDown;
  undo->slotCount = stroke->slotCount;
  undo->layerMaskTarget = stroke->layerMaskTarget;
  // Must follow the copy above: from here on the record alone owns the slots.
  stroke->slots = nullptr;
  stroke->pressure = 0;
  stroke->object = nullptr;
  return undo;
}

int strokeCoreRestore(PaintStroke* stroke, Rect* changed) {
  if (!stroke || !stroke->slots) return 0;
  // A temporary record that only borrows the slots. It must not go to strokeUndoFree, because
  // strokeCoreDiscard frees them below.
  StrokeUndo undo = {};
  undo.object = stroke->object;
  undo.slots = stroke->slots;
  undo.slotCount = stroke->slotCount;
  undo.tileWidth = stroke->tileWidth;
  undo.tileHeight = stroke->tileHeight;
  undo.layerMaskTarget = stroke->layerMaskTarget;
  Rect r;
  int any = strokeUndoSwap(&undo, &r);
  if (changed) *changed = r;
  // The discard stands first so that it runs even when no tile was swapped.
  return strokeCoreDiscard(stroke) && any;
}

// Drops the backups without touching the image, so what was painted stays.
int strokeCoreDiscard(PaintStroke* stroke) {
  if (!stroke || !stroke->slots) return 0;
  strokeSlotsFree(stroke->slots, stroke->slotCount);
  stroke->slots = nullptr;
  stroke->object = nullptr;
  stroke->pressure = 0;
  return 1;
}

int strokeIsBrushTool(int32_t tool) { return toolInfo(tool) ? 1 : 0; }

const char* strokeToolTitle(int32_t tool) {
  const ToolInfo* t = toolInfo(tool);
  return t ? t->title : nullptr;
}

uint32_t strokeToolIcon(int32_t tool) {
  const ToolInfo* t = toolInfo(tool);
  return t ? t->icon : 0;
}

StrokeKernel strokeKernelFor(int32_t tool, int alt) {
  const ToolInfo* t = toolInfo(tool);
  if (!t) return nullptr;
  return alt ? t->altKernel : t->kernel;
}

// Returns 0 without painting when the stroke is not open, the event kind is unknown, or the pen
// was turned over since the stroke began.
int strokeCoreRoute(PaintStroke* stroke, const StrokeInput* input) {
  if (!stroke || !input || !stroke->rasterObject || !stroke->slots) return 0;
  StrokeKernel kernel = nullptr;
  if (stroke->eventKind == strokeEventMouse || stroke->eventKind == strokeEventPen) {
    if (stroke->eraserEnd) return 0;
    kernel = strokeKernelFor(stroke->boundTool, input->alt);
  } else if (stroke->eventKind == strokeEventEraserEnd) {
    if (!stroke->eraserEnd) return 0;
    // The eraser end erases whatever tool is bound and ignores Alt.
    kernel = eraserStroke;
  }
  if (!kernel) return 0;
  // Set by strokeRunKernel while the pressure is 0. Moving the previous point here keeps the gap
  // from being drawn as a line when the pressure returns.
  if (stroke->restart) {
    stroke->previousX = stroke->x;
    stroke->previousY = stroke->y;
  }
  return kernel(stroke, input);
}

namespace {

// The dab count of the walk and the i-th dab, so that a long walk needs no list of its dabs.
int32_t walkCount(int32_t px, int32_t py, int32_t x, int32_t y, int32_t diameter, uint16_t aspect,
                  uint16_t spacing) {
  // The dab's narrow side, at least 1 pixel, sets the spacing. Diameter 16 at full aspect and
  // spacing 100 gives a step of 16 / 4 = 4, so a distance of 40 takes 10 dabs.
  double e = double(diameter) * double(aspect) / 65535.0;
  if (!(e > 1.0)) e = 1.0;
  const float step = float(double(spacing) * (e / 4) / 100);
  const double dx = double(px) - x, dy = double(py) - y;
  const float distance = std::sqrt(float(dx * dx + dy * dy));
  // Spacing 0 would divide by zero, so it paints one dab.
  if (step == 0) return 1;
  const double q = double(distance / step) + 0.5;
  // At least one dab, which also keeps walkDab from dividing by 0; the upper limit keeps the
  // conversion to int32_t in range.
  return q < 1 ? 1 : (q > 1e7 ? 10000000 : int32_t(q));
}

// Dabs start at the previous point and stop short of the current one, where the next segment
// begins: 0 to 10 in 5 dabs gives 0, 2, 4, 6, 8.
StrokeDab walkDab(int32_t px, int32_t py, int32_t pp, int32_t x, int32_t y, int32_t p, int32_t n, int32_t i) {
  StrokeDab d;
  d.pressure = pp + int32_t((int64_t(i) * (p - pp)) / n);
  d.x = int32_t(px + (double(i) * (double(x) - px) + 0.5) / n);
  d.y = int32_t(py + (double(i) * (double(y) - py) + 0.5) / n);
  return d;
}

}  // namespace

// Returns the full count even when it exceeds the capacity, so a caller can tell that the list was
// cut.
int32_t strokeWalk(int32_t px, int32_t py, int32_t pp, int32_t x, int32_t y, int32_t p, int32_t diameter,
                   uint16_t aspect, uint16_t spacing, StrokeDab* out, int32_t capacity) {
  const int32_t n = walkCount(px, py, x, y, diameter, aspect, spacing);
  for (int32_t i = 0; i < n && i < capacity; ++i) out[i] = walkDab(px, py, pp, x, y, p, n, i);
  return n;
}

Image* strokeTarget(const PaintStroke* stroke) {
  if (!stroke || !stroke->object) return nullptr;
  return stroke->layerMaskTarget ? objectGetLayerMask(stroke->object) : objectGetImage(stroke->object);
}

// For each dab, visits the tiles under its square, prepares their buffers on first contact, adds
// the stamp to the coverage and calls compose. Returns 0 when something it needs is missing, and 1
// when the pressure is 0 and nothing is painted.
int strokeRunKernel(PaintStroke* stroke, const StrokeInput* input, Image* target, int backup, int bordered,
                    StrokeCompose compose, void* context) {
  if (stroke->pressure <= 0) {
    if (!stroke->restart) {
      stroke->pressure = 0;
      stroke->restart = 1;
    }
    return 1;
  }
  stroke->restart = 0;
  Object* object = stroke->object;
  const Image* stamp = input->stamp;
  const int32_t d = input->diameter;
  if (!object || !target || !stamp || d < 1 || !stroke->slots) return 0;
  int32_t ox = 0, oy = 0;
  objectGetPosition(object, &ox, &oy);
  int32_t r = d / 2;
  if (r < 1) r = 1;
  Image* mask = objectGetMask(object);
  const Image* backupSource = backup == strokeBackupMask ? mask : target;
  // Without a source there would be no backup, so a kernel that saves the mask fails on an object
  // that has none.
  if (!backupSource) return 0;
  const int32_t tw = stroke->tileWidth, th = stroke->tileHeight;
  const int32_t border = bordered ? 1 : 0;

  const int32_t px = stroke->previousX, py = stroke->previousY, pp = stroke->previousPressure;
  const int32_t n = walkCount(px, py, stroke->x, stroke->y, d, input->aspect, input->spacing);
  for (int32_t i = 0; i < n; ++i) {
    const StrokeDab dab = walkDab(px, py, pp, stroke->x, stroke->y, stroke->pressure, n, i);
    const int32_t left = dab.x - ox - r, top = dab.y - oy - r;
    const uint8_t pi = uint8_t(dab.pressure < 0 ? 0 : (dab.pressure > 255 ? 255 : dab.pressure));
    // First and last tile under the dab: with tiles of 64, left 60 and diameter 10 it covers 60 to
    // 69, tiles 0 and 1.
    const int32_t c0 = floorDiv(left, tw), c1 = floorDiv(left + d - 1, tw);
    const int32_t r0 = floorDiv(top, th), r1 = floorDiv(top + d - 1, th);
    for (int32_t row = r0 < 0 ? 0 : r0; row <= r1 && row <= stroke->tilesDown; ++row) {
      for (int32_t col = c0 < 0 ? 0 : c0; col <= c1 && col <= stroke->tilesAcross; ++col) {
        StrokeTile& tile = stroke->slots[col + row * (stroke->tilesAcross + 1)];
        tile.dirty = 1;
        tile.x = col * tw;
        tile.y = row * th;
        tile.canvasX = tile.x + ox;
        tile.canvasY = tile.y + oy;
        Image*& saved = backup == strokeBackupMask ? tile.maskBackup : tile.pixelBackup;
        // Taken once per stroke, before compose first changes the tile, so it holds the pixels
        // from before the stroke. If it cannot be allocated the tile is skipped, since painting
        // there could not be undone.
        if (!saved) {
          saved = bufferCreate(tw, th, backupSource->colorMode);
          if (!saved) continue;
          imageBlit(const_cast<Image*>(backupSource), saved, 0, 0, tw, th, tile.x, tile.y, blitCopy);
        }
        if (bordered && !tile.sourceCopy) {
          tile.sourceCopy = bufferCreate(tw + 2, th + 2, target->colorMode);
          if (!tile.sourceCopy) continue;
          imageBlit(target, tile.sourceCopy, 0, 0, tw + 2, th + 2, tile.x - 1, tile.y - 1, blitCopy);
          // The border as it was when the stroke began: a neighbour this stroke filtered already
          // gives its backup, so the filter meets no seam between tiles.
          for (int32_t nr = row - 1; nr <= row + 1; ++nr)
            for (int32_t nc = col - 1; nc <= col + 1; ++nc) {
              if ((nr == row && nc == col) || nr < 0 || nc < 0 || nr > stroke->tilesDown || nc > stroke->tilesAcross)
                continue;
              // Only the line next to this tile lands in the copy: with tiles of 64, the right
              // neighbour goes to column 65, the last of 66.
              Image* b = stroke->slots[nc + nr * (stroke->tilesAcross + 1)].pixelBackup;
              if (b && b->colorMode == target->colorMode)
                imageBlit(b, tile.sourceCopy, nc * tw - (tile.x - 1), nr * th - (tile.y - 1), tw, th, 0, 0, blitCopy);
            }
        }
        if (!tile.coverage) {
          tile.coverage = bufferCreate(tw + 2 * border, th + 2 * border, colorModeGray);
          if (!tile.coverage) continue;
        }
        // Coverage rises toward the strongest dab pressure that reached the pixel.
        imageFillColorMasked(tile.coverage, &pi, colorModeGray, blendLighter, pi, stamp,
                             left - tile.x + border, top - tile.y + border, d, d, 0, 0);
        StrokeComposeArgs args = {stroke, input, &tile, target, left, top, d};
        // Runs after the coverage is raised, and again for each later dab that reaches the tile,
        // so it sees the stroke's coverage so far.
        compose(&args, context);
      }
    }
  }
  // Moved on only after the whole walk, so the next segment continues from here.
  stroke->previousX = stroke->x;
  stroke->previousY = stroke->y;
  stroke->previousPressure = stroke->pressure;
  return 1;
}

StrokeUndo* strokeUndoCreate() { return static_cast<StrokeUndo*>(std::calloc(1, sizeof(StrokeUndo))); }

// Accepts slots that were never touched, as their buffers are null.
int strokeSlotsFree(StrokeTile* slots, int32_t count) {
  if (!slots) return 0;
  for (int32_t i = 0; i < count; ++i) {
    bufferFree(slots[i].pixelBackup);
    bufferFree(slots[i].maskBackup);
    bufferFree(slots[i].coverage);
    bufferFree(slots[i].sourceCopy);
  }
  std::free(slots);
  return 1;
}

// Frees the record and its tiles; the object is not owned and stays.
int strokeUndoFree(StrokeUndo* undo) {
  if (!undo) return 0;
  strokeSlotsFree(undo->slots, undo->slotCount);
  std::free(undo);
  return 1;
}

// Exchanges every saved tile with the object, so calling it again brings the stroke back. The
// rectangle is in canvas coordinates as they were when the tiles were painted.
int strokeUndoSwap(StrokeUndo* undo, Rect* changed) {
  Rect r;
  rectStartEmpty(&r);
  int any = 0;
  if (undo && undo->object && undo->slots) {
    Object* o = undo->object;
    // A stroke on the layer mask puts both kinds of backup back there.
    Image* pixels = undo->layerMaskTarget ? objectGetLayerMask(o) : objectGetImage(o);
    Image* mask = undo->layerMaskTarget ? objectGetLayerMask(o) : objectGetMask(o);
    for (int32_t i = 0; i < undo->slotCount; ++i) {
      StrokeTile& slot = undo->slots[i];
      if (slot.pixelBackup && swapTile(slot.pixelBackup, pixels, slot)) {
        rectAdd(&r, slot.canvasX, slot.canvasY, undo->tileWidth, undo->tileHeight);
        any = 1;
      }
      if (slot.maskBackup && swapTile(slot.maskBackup, mask, slot)) {
        rectAdd(&r, slot.canvasX, slot.canvasY, undo->tileWidth, undo->tileHeight);
        any = 1;
      }
    }
  }
  // Written even when nothing was swapped. It is then still inside out, so check the return value
  // before using it.
  if (changed) *changed = r;
  return any;
}

int32_t strokeLiveBuffers() { return liveBuffers; }
