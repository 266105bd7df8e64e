// Object > Transform: the flips and turns of the active raster object (or of the transform frame
// while one is shown), Trim, and the object-pixels step they record.
#include "commands/objectPixels.h"

#include <cstdlib>
#include <initializer_list>

#include "commands/objectCommands.h"
#include "image/blit.h"
#include "image/geometry.h"
#include "image/image.h"
#include "math/mathSuite.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "tools/transformFrame.h"
#include "wg/messageBox.h"

namespace {

enum Turn { flipHorizontal, flipVertical, rotate180, rotate90Cw, rotate90Ccw };

// The destination must already have the turned size: same width and height for flips and the half
// turn, swapped for quarter turns. The default case is the counterclockwise turn.
int pixelTurn(Turn turn, const Image* source, Image* destination) {
  switch (turn) {
    case flipHorizontal: return imageFlipHorizontal(source, destination);
    case flipVertical: return imageFlipVertical(source, destination);
    case rotate180: return imageRotate180(source, destination);
    case rotate90Cw: return imageRotate90Cw(source, destination);
    default: return imageRotate90Ccw(source, destination);
  }
}

// Applies the turn to the caller's nine-element matrix in place; without the math suite the matrix
// stays as it was and the result is 0.
int matrixTurn(Turn turn, double* m) {
  if (!mathSuite) return 0;
  switch (turn) {
    case flipHorizontal: return mathSuite->mathFlipHorizontal(m);
    case flipVertical: return mathSuite->mathFlipVertical(m);
    case rotate180: return mathSuite->mathRotate180(m);
    case rotate90Cw: return mathSuite->mathRotate90Cw(m);
    default: return mathSuite->mathRotate90Ccw(m);
  }
}

const char* titleOf(Turn turn) {
  switch (turn) {
    case flipHorizontal: return "Flip horizontally";
    case flipVertical: return "Flip vertically";
    case rotate180: return "Rotate 180\xB0";
    // The space after the escape matters: a hex escape takes in as many hex digits as follow, and
    // the C of "CW" is one.
    case rotate90Cw: return "Rotate 90\xB0 CW";
    default: return "Rotate 90\xB0 CCW";
  }
}

void notEnoughMemory(Project* project) {
  wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
}

// The frame's corners mirrored or turned about the centre of their bounding box.
void turnFrame(Project* project, Turn turn) {
  // Four corners as x, y pairs, so corner i sits at 2i and 2i + 1.
  double corners[8];
  if (!transformFrameGetCorners(project, corners) || !mathSuite) return;
  Point p[4];
  // The points are integers, so fractions are cut towards zero: 10.7 becomes 10.
  for (int i = 0; i < 4; ++i) p[i] = {int32_t(corners[2 * i]), int32_t(corners[2 * i + 1])};
  Rect b;
  pointsBounds(&b, p, 4);
  // The centre of the box before the turn, which the turned box is given again below. Integer
  // division drops a half: edges 10 and 21 give 15.
  const int32_t cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  double m[9];
  mathSuite->mathIdentity(m);
  matrixTurn(turn, m);
  // The matrix knows nothing of the frame's position, so the points may land far from it; the
  // shift below brings them back.
  for (Point& q : p) pointTransform(&q, m);
  Rect b2, r;
  pointsBounds(&b2, p, 4);
  // The turned box is centred on the origin, then moved to the old centre. A frame from 0,0 to
  // 100,40 has its centre at 50,20; a quarter turn makes it 40 by 100, which ends up from 30,-30
  // to 70,70.
  r = b2;
  rectCenterOnOrigin(&r);
  rectOffset(&r, cx, cy);
  // Shifts the corners from the turned box to the recentred one. They keep their order in the
  // array, which is how a flip shows even when the outline stays the same.
  for (int i = 0; i < 4; ++i) {
    corners[2 * i] = double(p[i].x - b2.left + r.left);
    corners[2 * i + 1] = double(p[i].y - b2.top + r.top);
  }
  transformFrameSetCorners(project, corners);
}

// Turns the transform frame if one is shown, else the active raster object's buffers. Having
// nothing to turn gives 1; running out of memory gives 0.
LRESULT turnObject(Turn turn) {
  Project* project = projectGetActive();
  if (!project) return 1;
  Object* object = projectGetActiveObject(project);
  // A half turn may go on without an active object, because it can still apply to the frame; the
  // test after the frame branch stops it otherwise.
  if (!object && turn != rotate180) return 1;
  if (transformFrameGetMode(project)) {
    turnFrame(project, turn);
    return 1;
  }
  if (!object || !objectIsRaster(object)) return 1;
  // The state and rectangle are read before the buffers change: undo needs the first, and the
  // redraw of the old area the second.
  ObjectState state;
  objectGetState(object, &state);
  Rect before = {0, 0, 0, 0};
  objectGetRect(object, &before);
  Image* old[3] = {objectGetImage(object), objectGetMask(object), objectGetLayerMask(object)};
  Image* made[3] = {nullptr, nullptr, nullptr};
  // Quarter turns swap the sides, so a 300 by 200 buffer needs a 200 by 300 destination.
  const bool quarter = turn == rotate90Cw || turn == rotate90Ccw;
  // The new buffers are finished before the object is touched. If the second or third cannot be
  // created, the ones already made are freed and the object still has its old pixels.
  for (int i = 0; i < 3; ++i) {
    if (!old[i]) continue;
    made[i] = quarter ? imageCreate(old[i]->height, old[i]->width, old[i]->colorMode)
                      : imageCreate(old[i]->width, old[i]->height, old[i]->colorMode);
    if (!made[i]) {
      for (Image* m : made)
        if (m) imageFree(m);
      notEnoughMemory(project);
      return 0;
    }
    pixelTurn(turn, old[i], made[i]);
  }
  // The image and both masks are exchanged under one lock, so rendering does not meet a turned
  // image with an unturned mask.
  projectRenderLock(project);
  objectSetImage(object, made[0]);
  objectSetMask(object, made[1]);
  objectSetLayerMask(object, made[2]);
  projectRenderUnlock(project);
  // Hands the old buffers to the history step, so they must not be used or freed here afterwards.
  historyAddObjectPixels(project, object, titleOf(turn), old[0], old[1], old[2], &state);
  objectUpdatePreview(object);
  Rect after = {0, 0, 0, 0}, both;
  objectGetRect(object, &after);
  rectUnion(&both, &before, &after);
  projectRedrawRect(project, &both);
  objectsPaletteRefresh();
  return 1;
}

}  // namespace

// Zeroed memory gives null buffers, so a record that was never filled can be freed.
ObjectPixelsRecord* objectPixelsRecordCreate() {
  return static_cast<ObjectPixelsRecord*>(calloc(1, sizeof(ObjectPixelsRecord)));
}

// Frees the three buffers and the record; the object is just referred to and stays.
int objectPixelsRecordFree(ObjectPixelsRecord* record) {
  if (!record) return 0;
  for (Image* i : {record->image, record->mask, record->layerMask})
    if (i) imageFree(i);
  free(record);
  return 1;
}

int objectPixelsSwap(Project* project, ObjectPixelsRecord* record) {
  if (!project || !record || !record->object) return 0;
  Object* object = record->object;
  // The live state is saved before the record's state overwrites it, and becomes the record's
  // after the exchange.
  ObjectState taken;
  objectGetState(object, &taken);
  Rect before = {0, 0, 0, 0};
  objectGetRect(object, &before);
  projectRenderLock(project);
  // The live pointers are fetched before the setters replace them, since the record takes them
  // over and would otherwise lose track of them.
  Image* image = objectGetImage(object);
  Image* mask = objectGetMask(object);
  Image* layerMask = objectGetLayerMask(object);
  objectSetImage(object, record->image);
  objectSetMask(object, record->mask);
  objectSetLayerMask(object, record->layerMask);
  record->image = image;
  record->mask = mask;
  record->layerMask = layerMask;
  objectSetState(object, &record->state);
  projectRenderUnlock(project);
  // Has to come after objectSetState, which still reads the old contents of record->state.
  record->state = taken;
  Rect after = {0, 0, 0, 0}, both;
  objectGetRect(object, &after);
  objectUpdatePreview(object);
  rectUnion(&both, &before, &after);
  projectRedrawRect(project, &both);
  objectsPaletteRefresh();
  return 1;
}

uint32_t objectPixelsHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** slot) {
  ObjectPixelsRecord* record = slot ? static_cast<ObjectPixelsRecord*>(*slot) : nullptr;
  if (!record) return 1;
  if (action == historyActionSwap) {
    objectPixelsSwap(project, record);
  } else if (action == historyActionFree) {
    objectPixelsRecordFree(record);
    *slot = nullptr;
  }
  return 1;
}

int historyAddObjectPixels(Project* project, Object* object, const char* title, Image* image, Image* mask,
                           Image* layerMask, const ObjectState* state) {
  // A record is made just when project, object and state are given; a null record then marks
  // either a missing argument or lack of memory.
  ObjectPixelsRecord* record = project && object && state ? objectPixelsRecordCreate() : nullptr;
  if (record) {
    record->object = object;
    record->image = image;
    record->mask = mask;
    record->layerMask = layerMask;
    // Copied by value, so the caller's state may live on its stack.
    record->state = *state;
  }
  HistoryStepDesc desc = {title, record, objectPixelsHistoryCallback, historyIconObject};
  if (!record || !historyAdd(project, &desc)) {
    // The buffers are the step's from here: they go with it.
    if (record) objectPixelsRecordFree(record);
    else
      for (Image* i : {image, mask, layerMask})
        if (i) imageFree(i);
    return 0;
  }
  return 1;
}

// Finds the visible box in the mask, copies that part of each buffer and moves the object by the
// box's offset.
int objectTrim(Project* project, Object* object) {
  if (!project || !object || !objectIsRaster(object) || !objectGetMask(object)) return 0;
  Image* mask = objectGetMask(object);
  Rect content = {0, 0, 0, 0}, bounds = {0, 0, 0, 0};
  // Content is in the mask's own coordinates, starting at 0,0. A mask with nothing visible gives
  // no box, and the object is left whole rather than cut to nothing.
  if (!imageContentBounds(mask, &content, 0, 0) || rectIsEmpty(&content)) return 0;
  objectGetRect(object, &bounds);
  // A box as wide and as high as the object leaves no border to cut, so no step is recorded.
  if (rectWidth(&content) == rectWidth(&bounds) && rectHeight(&content) == rectHeight(&bounds)) return 0;
  ObjectState state;
  objectGetState(object, &state);
  // The image is known to exist, since objectIsRaster asked for it; the layer mask may be null and
  // is then null in the new set too.
  Image* old[3] = {objectGetImage(object), mask, objectGetLayerMask(object)};
  const int32_t w = rectWidth(&content), h = rectHeight(&content);
  Image* made[3] = {imageCreate(w, h, old[0]->colorMode), imageCreate(w, h, colorModeGray),
                    old[2] ? imageCreate(w, h, colorModeGray) : nullptr};
  if (!made[0] || !made[1] || (old[2] && !made[2])) {
    for (Image* m : made)
      if (m) imageFree(m);
    notEnoughMemory(project);
    return 0;
  }
  // The copy starts at the content's corner in the source and at 0,0 in the destination.
  for (int i = 0; i < 3; ++i)
    if (old[i]) imageBlit(old[i], made[i], 0, 0, w, h, content.left, content.top, blitCopy);
  projectRenderLock(project);
  objectSetImage(object, made[0]);
  objectSetMask(object, made[1]);
  objectSetLayerMask(object, made[2]);
  // Makes up for the cut on the left and top: an object at 100,50 whose content starts at 12,8
  // moves to 112,58, so the visible pixels stay where they were.
  objectMoveTo(object, bounds.left + content.left, bounds.top + content.top);
  projectRenderUnlock(project);
  historyAddObjectPixels(project, object, "Trim borders", old[0], old[1], old[2], &state);
  objectUpdatePreview(object);
  // The old bounds suffice, because the trimmed object lies inside them.
  projectRedrawRect(project, &bounds);
  objectsPaletteRefresh();
  projectSetFlags(project, projectFlagModified);
  return 1;
}

LRESULT cmdFlipObjectHorizontal(HWND, WPARAM, LPARAM) { return turnObject(flipHorizontal); }
LRESULT cmdFlipObjectVertical(HWND, WPARAM, LPARAM) { return turnObject(flipVertical); }
LRESULT cmdRotateObject180(HWND, WPARAM, LPARAM) { return turnObject(rotate180); }
LRESULT cmdRotateObject90CW(HWND, WPARAM, LPARAM) { return turnObject(rotate90Cw); }
LRESULT cmdRotateObject90CCW(HWND, WPARAM, LPARAM) { return turnObject(rotate90Ccw); }

LRESULT cmdTrimObject(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  return objectTrim(project, project ? projectGetActiveObject(project) : nullptr);
}

LRESULT cmdObjectViaCopy(HWND window, WPARAM wParam, LPARAM lParam) {
  Project* project = projectGetActive();
  // The calls run in order and stop at the first failure, so nothing is pasted unless the copy
  // succeeded.
  if (!project || !cmdCopy(window, wParam, lParam) || !cmdPaste(window, wParam, lParam)) return 0;
  projectClearFlags(project, projectFlagQuickMask);
  cmdSelectNone(window, wParam, lParam);
  projectRedraw(project);
  projectSetFlags(project, projectFlagModified);
  return 1;
}

// Same sequence as cmdObjectViaCopy, but cmdCut takes the place of cmdCopy.
LRESULT cmdObjectViaCut(HWND window, WPARAM wParam, LPARAM lParam) {
  Project* project = projectGetActive();
  if (!project || !cmdCut(window, wParam, lParam) || !cmdPaste(window, wParam, lParam)) return 0;
  projectClearFlags(project, projectFlagQuickMask);
  cmdSelectNone(window, wParam, lParam);
  projectRedraw(project);
  projectSetFlags(project, projectFlagModified);
  return 1;
}
