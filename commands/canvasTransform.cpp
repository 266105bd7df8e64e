// Canvas > Flip and Canvas > Rotate: every object copied mirrored or turned as if the canvas were one
// picture into a new list, which replaces the old one in one canvas-wide step.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands/canvasCommands.h"
#include "commands/flatten.h"
#include "commands/objectHistory.h"
#include "image/geometry.h"
#include "image/image.h"
#include "image/objectList.h"
#include "image/win32/typeObject.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/window.h"

namespace {

// The dialog edits these values in place, so they also survive a cancel. The first use starts at 0
// degrees, clockwise.
RotateCanvasSettings rotateSettings = {0.0f, 1};

// The first five kinds have their own pixel routines and exact placement formulas. turnFree goes
// through the matrix for both pixels and position.
enum TransformKind { flipH, flipV, turn180, turnCw, turnCcw, turnFree };

// The matrix works about the canvas centre: positions have half the old size subtracted before it
// is applied and half the new size added afterwards.
struct CanvasTransform {
  TransformKind kind;
  double matrix[9];  // the turn as a matrix on column vectors (x', y') = M (x, y)
  int32_t oldWidth, oldHeight;
  int32_t newWidth, newHeight;
};

void matrixIdentity(double* m) {
  static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  memcpy(m, identity, sizeof identity);
}

// m <- g m: the given transform acts after what m already does.
void matrixConcat(double* m, const double* g) {
  // The product is built in a separate array because the old values of m are read until the last
  // element is done.
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i * 3 + j] = g[i * 3] * m[j] + g[i * 3 + 1] * m[3 + j] + g[i * 3 + 2] * m[6 + j];
  memcpy(m, r, sizeof r);
}

// The fixed kinds need a matrix too, because type objects are turned through their attributes and
// not through their pixels.
void kindMatrix(TransformKind kind, double* m) {
  matrixIdentity(m);
  switch (kind) {
    case flipH: m[0] = -1; break;
    case flipV: m[4] = -1; break;
    case turn180: m[0] = m[4] = -1; break;
    // With y pointing down this is clockwise: the point (1, 0) to the right of the centre goes to
    // (0, 1) below it.
    case turnCw: m[0] = 0, m[1] = -1, m[3] = 1, m[4] = 0; break;   // (x, y) -> (-y, x)
    case turnCcw: m[0] = 0, m[1] = 1, m[3] = -1, m[4] = 0; break;  // (x, y) -> (y, -x)
    // Reached when a free turn comes without a matrix; the identity set above then stands.
    case turnFree: break;
  }
}

void showNoMemory() { wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia error...", MB_OK); }

// The image of one buffer under the transform (new buffer of the member's size, same mode).
Image* transformBuffer(const CanvasTransform& t, const Image* source, int32_t mode) {
  if (!source) return nullptr;
  int32_t w = source->width, h = source->height, nw = w, nh = h;
  // A quarter turn swaps the sides: a 40 x 30 buffer needs a 30 x 40 one.
  if (t.kind == turnCw || t.kind == turnCcw) nw = h, nh = w;
  if (t.kind == turnFree) {
    // A free turn needs room for the bounding box of the turned rectangle, which is usually larger
    // than the source.
    Rect r = {0, 0, w, h}, b;
    rectTransformBounds(&b, &r, t.matrix);
    nw = rectWidth(&b);
    nh = rectHeight(&b);
  }
  Image* out = imageCreate(nw, nh, mode);
  if (!out) return nullptr;
  int ok = 0;
  switch (t.kind) {
    case flipH: ok = imageFlipHorizontal(source, out); break;
    case flipV: ok = imageFlipVertical(source, out); break;
    case turn180: ok = imageRotate180(source, out); break;
    case turnCw: ok = imageRotate90Cw(source, out); break;
    case turnCcw: ok = imageRotate90Ccw(source, out); break;
    case turnFree: ok = imageTransformAffine(source, out, 0, 0, t.matrix); break;
  }
  // A half-made buffer is never handed out: the caller gets either a complete image, which it must
  // free or attach, or null.
  if (!ok) {
    imageFree(out);
    return nullptr;
  }
  return out;
}

// Where a raster object of the old bounds goes: its new top-left corner.
Point rasterPlace(const CanvasTransform& t, const Rect& b, int32_t nw, int32_t nh) {
  // Example for the cases below: on a 100 x 80 canvas an object at (10, 20) of 30 x 40 goes to
  // (60, 20) when flipped horizontally or turned by 180 degrees, to (20, 10) clockwise and to (20,
  // 60) counter-clockwise.
  const int32_t W = t.oldWidth, H = t.oldHeight, x = b.left, y = b.top, w = rectWidth(&b), h = rectHeight(&b);
  switch (t.kind) {
    case flipH: return {W - x - nw, y};
    case flipV: return {x, H - y - nh};
    case turn180: return {W - x - nw, H - y - nh};
    case turnCw: return {H - y - h, x};
    case turnCcw: return {y, W - x - w};
    case turnFree: break;
  }
  // The free turn moves the four corners about the old centre, takes their bounds and adds the new
  // centre. For the object above and a clockwise quarter turn the corners span -20 to 20 and -40
  // to -10; adding (40, 50) gives (20, 10), the same as the fixed formula, rounding aside.
  Point corners[4] = {{x - W / 2, y - H / 2}, {x + w - W / 2, y - H / 2}, {x + w - W / 2, y + h - H / 2},
                      {x - W / 2, y + h - H / 2}};
  for (Point& p : corners) pointTransform(&p, t.matrix);
  Rect bounds;
  pointsBounds(&bounds, corners, 4);
  return {bounds.left + t.newWidth / 2, bounds.top + t.newHeight / 2};
}

// Copies an object by turning its pixels. Image and mask are required, the layer mask is turned
// only if there is one. Returns null with everything released when a buffer cannot be made.
Object* rasterCopy(const CanvasTransform& t, Object* o, int32_t mode) {
  Rect b;
  objectGetRect(o, &b);
  Object* copy = objectCreateImage();
  // Each buffer is attempted only if the one before succeeded, so a single test afterwards covers
  // them all.
  Image* image = copy ? transformBuffer(t, objectGetImage(o), mode) : nullptr;
  Image* mask = image ? transformBuffer(t, objectGetMask(o), colorModeGray) : nullptr;
  Image* layerMask = nullptr;
  bool ok = image && mask;
  if (ok && objectGetLayerMask(o))
    ok = (layerMask = transformBuffer(t, objectGetLayerMask(o), colorModeGray)) != nullptr;
  if (!ok) {
    // Nothing is attached to the copy yet, so the buffers are freed separately from it.
    imageFree(image);
    imageFree(mask);
    imageFree(layerMask);
    if (copy) objectFree(copy);
    return nullptr;
  }
  objectSetImage(copy, image);
  objectSetMask(copy, mask);
  objectSetLayerMask(copy, layerMask);
  objectCopyProperties(o, copy);
  // A raster object never holds a server instance of its own.
  objectSetFilterInstance(copy, nullptr);
  Point at = rasterPlace(t, b, image->width, image->height);
  // Set after the properties are copied, so that the turned position is the one that stays.
  objectSetPosition(copy, at.x, at.y, 0);
  return copy;
}

// Copies a type object by adding the turn to its matrix and rebuilding the outline, so the text
// stays text and no pixels are resampled.
Object* typeCopy(const CanvasTransform& t, Object* o, int32_t mode) {
  Rect b;
  objectGetRect(o, &b);
  Object* copy = objectCreateType();
  // The buffers have the size of a render tile, not of the text; 128 is used while no tile width
  // is set.
  int32_t side = renderTileWidth > 0 ? renderTileWidth : 128;
  Image* image = copy ? imageCreate(side, side, mode) : nullptr;
  Image* mask = image ? imageCreate(side, side, colorModeGray) : nullptr;
  if (!image || !mask) {
    imageFree(image);
    imageFree(mask);
    if (copy) objectFree(copy);
    return nullptr;
  }
  objectSetImage(copy, image);
  objectSetMask(copy, mask);
  TypeAttributes attributes;
  typeObjectGetAttributes(o, &attributes);
  // The text is fetched in two calls: the first learns the length, the second fills a buffer of
  // that size. The extra zero byte keeps the text terminated, also when it is empty.
  char probe = 0;
  uint32_t length = 0;
  typeObjectGetText(o, &probe, &length);
  std::vector<char> text(size_t(length) + 1, 0);
  if (length) typeObjectGetText(o, text.data(), &length);
  typeObjectSetText(copy, text.data());
  objectCopyProperties(o, copy);
  objectSetFilterInstance(copy, nullptr);
  // The turn comes after the object's own matrix, so text that is already slanted or scaled is
  // turned as it appears.
  matrixConcat(attributes.matrix, t.matrix);
  typeObjectSetAttributes(copy, &attributes);
  // The outline has to be rebuilt with the new attributes before the bounds are read below.
  typeObjectBuildOutline(copy);
  // Placed by its centre, turned about the canvas centre.
  const int32_t W = t.oldWidth, H = t.oldHeight;
  // With a box at (10, 20) of 30 x 40 on a 100 x 80 canvas the centre (25, 40) becomes (-25, 0). A
  // clockwise quarter turn makes it (0, -25), and adding the new centre (40, 50) puts it at (40,
  // 25).
  Point c = {b.left + rectWidth(&b) / 2 - W / 2, b.top + rectHeight(&b) / 2 - H / 2};
  pointTransform(&c, t.matrix);
  Rect nb;
  objectGetRect(copy, &nb);
  int32_t px = 0, py = 0;
  objectGetPosition(copy, &px, &py);
  int32_t left = c.x + t.newWidth / 2 - rectWidth(&nb) / 2, top = c.y + t.newHeight / 2 - rectHeight(&nb) / 2;
  // The bounds need not start at the object's position, so their distance is taken off. If the box
  // begins 5 to the right of the position and should begin at 20, the position is set to 15.
  objectSetPosition(copy, left - (nb.left - px), top - (nb.top - py), 0);
  return copy;
}

// The copies of every object into the list; 0 (the list emptied) when one cannot be made.
int transformObjects(const CanvasTransform& t, Project* project, uint32_t mode, ObjectList* newList) {
  // Copies are appended in the order they are read. The caller relies on this when it carries over
  // the links.
  for (Object* o = objectListGetFirst(projectGetObjectList(project)); o; o = objectGetNext(o)) {
    uint32_t kind = 0;
    objectGetType(o, &kind);
    // Type objects are rebuilt, pixel filters are duplicated without being turned, and any other
    // kind is turned as a raster.
    Object* copy = kind == objectKindType          ? typeCopy(t, o, int32_t(mode))
                   : kind == objectKindPixelFilter ? projectObjectDuplicate(project, o, int32_t(mode))
                                                   : rasterCopy(t, o, int32_t(mode));
    if (!copy || !objectListInsert(newList, copy, objectListCount(newList))) {
      // This copy did not get into the list, so it is freed here; those already inserted are left
      // for the caller to remove.
      if (copy) objectFreeDetached(copy);
      return 0;
    }
  }
  return 1;
}

// The common path of all flips and turns. Everything that can fail happens before the project is
// touched. On success the project takes newList over; on failure the list is emptied but still
// belongs to the caller, who has to free it.
int canvasTransformApply(Project* project, uint32_t mode, ObjectList* newList, const char* title, TransformKind kind,
                         const double* matrix) {
  if (!project || !title) return 0;
  CanvasTransform t = {};
  t.kind = kind;
  if (kind == turnFree && matrix) memcpy(t.matrix, matrix, sizeof t.matrix);
  else kindMatrix(kind, t.matrix);
  t.oldWidth = projectGetWidth(project);
  t.oldHeight = projectGetHeight(project);
  t.newWidth = t.oldWidth;
  t.newHeight = t.oldHeight;
  if (kind == turnCw || kind == turnCcw) t.newWidth = t.oldHeight, t.newHeight = t.oldWidth;
  if (kind == turnFree) {
    Rect canvas = {0, 0, t.oldWidth, t.oldHeight}, b;
    rectTransformBounds(&b, &canvas, t.matrix);
    t.newWidth = rectWidth(&b);
    t.newHeight = rectHeight(&b);
  }
  // Without a list there is no selection either, which leads into the failure branch below
  // together with a lack of memory.
  Image* selection = newList ? imageCreate(t.newWidth, t.newHeight, colorModeGray) : nullptr;
  bool ok = selection && transformObjects(t, project, mode, newList);
  ObjectList* old = projectGetObjectList(project);
  // The copies stand in the same order: they keep the links of the objects they copy.
  if (ok && old) memcpy(newList->links, old->links, sizeof newList->links);
  // The step is added while the project still has its old list, size and selection.
  if (!ok || !historyAddCanvasTransform(project, old, projectGetColorMode(project), 1, title)) {
    imageFree(selection);
    if (newList) {
      // The first object is removed until none is left, so no copy is freed while the list still
      // refers to it.
      for (Object* o; (o = objectListGetFirst(newList)) != nullptr;) {
        objectListRemove(newList, 0);
        objectFreeDetached(o);
      }
    }
    showNoMemory();
    return 0;
  }
  projectRenderLock(project);
  projectSetSelectionMask(project, selection);
  // Flips, half turns and the quarter turn of a square canvas keep the size, so there is nothing
  // to set.
  if (t.newWidth != t.oldWidth || t.newHeight != t.oldHeight) projectSetSize(project, t.newWidth, t.newHeight, 1);
  projectSetObjectList(project, newList);
  projectRenderUnlock(project);
  // From here on the work is on the new objects: their previews, the shelf and the palette have to
  // follow the replaced list.
  for (Object* o = objectListGetFirst(newList); o; o = objectGetNext(o)) objectUpdatePreview(o);
  objectShelfRebuild(project);
  objectsPaletteRefresh();
  projectRedraw(project);
  return 1;
}

// A fixed member: a new list, the worker, and the list freed when it did not become the project's.
LRESULT runFixed(int (*worker)(Project*, uint32_t, ObjectList*, const char*), const char* title) {
  // Returns 1 even when the worker fails, since the worker has already shown the message. The
  // comparison with the project's list decides who owns the new one.
  Project* project = projectGetActive();
  if (!project) return 0;
  ObjectList* list = objectListCreate();
  if (!worker(project, projectGetColorMode(project), list, title) || projectGetObjectList(project) != list)
    objectListFreeDetached(list);
  return 1;
}

// Both static texts share idAngleLabel; they are not looked up by it.
enum { idAngleLabel = 2048, idAngle = 2049, idClockwise = 2050, idCounterClockwise = 2051 };

LRESULT CALLBACK rotateCanvasDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  RotateCanvasSettings* s = reinterpret_cast<RotateCanvasSettings*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<RotateCanvasSettings*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(s));
      wgStaticCreate(dialog, "Angle", 8, 32, 48, 20, idAngleLabel);
      // Room for an angle such as -359.999.
      wgEditCreate(dialog, "", 64, 32, 56, 20, idAngle);
      wgStaticCreate(dialog, "degrees", 128, 32, 64, 20, idAngleLabel);
      wgCheckBoxCreate(dialog, "Clockwise", 8, 64, 80, 20, idClockwise);
      wgCheckBoxCreate(dialog, "Counter Clockwise", 8, 96, 160, 20, idCounterClockwise);
      float angle = s->angle;
      wgEditSetFloat(GetDlgItem(dialog, idAngle), angle, 0);
      // Should filling the field send an idAngle command, the handler would replace the stored
      // angle by what it reads from the text. Putting the value back keeps its full precision.
      s->angle = angle;
      wgCheckBoxSetCheck(GetDlgItem(dialog, idClockwise), s->clockwise ? 1 : 0);
      wgCheckBoxSetCheck(GetDlgItem(dialog, idCounterClockwise), s->clockwise ? 0 : 1);
      return 1;
    }
    case WM_COMMAND: {
      if (!s) break;
      switch (LOWORD(wParam)) {
        case 1: wgWindowClose(dialog, 1); return 0;
        case 2: wgWindowClose(dialog, 0); return 0;
        case idAngle: {
          float angle = 0;
          // Text that is not a number leaves the last readable angle in place.
          if (wgEditGetFloat(GetDlgItem(dialog, idAngle), &angle, 1)) s->angle = angle;
          return 0;
        }
        case idClockwise:
        case idCounterClockwise: {
          HWND box = GetDlgItem(dialog, LOWORD(wParam));
          int checked = wgCheckBoxGetCheck(box) ? 1 : 0;
          // The two boxes act as a pair with one of them ticked. Clearing Clockwise gives 0 and so
          // ticks the other; clearing Counter Clockwise gives 1 and ticks Clockwise.
          s->clockwise = uint32_t(LOWORD(wParam) == idClockwise ? checked : !checked);
          wgCheckBoxSetCheck(GetDlgItem(dialog, idClockwise), s->clockwise);
          wgCheckBoxSetCheck(GetDlgItem(dialog, idCounterClockwise), !s->clockwise);
          return 0;
        }
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace

// Returns the live settings, not a copy: a change made through the pointer shows the next time the
// dialog opens.
RotateCanvasSettings* rotateCanvasGetSettings() { return &rotateSettings; }

int historyAddCanvasTransform(Project* project, ObjectList* list, uint32_t colorMode, int saveSelection,
                              const char* title) {
  return historyAddCanvasStateWithIcon(project, list, colorMode, saveSelection, title, historyIconCanvas);
}

int canvasFlipHorizontalApply(Project* p, uint32_t mode, ObjectList* list, const char* title) {
  return canvasTransformApply(p, mode, list, title, flipH, nullptr);
}
int canvasFlipVerticalApply(Project* p, uint32_t mode, ObjectList* list, const char* title) {
  return canvasTransformApply(p, mode, list, title, flipV, nullptr);
}
int canvasRotate180Apply(Project* p, uint32_t mode, ObjectList* list, const char* title) {
  return canvasTransformApply(p, mode, list, title, turn180, nullptr);
}
int canvasRotate90CwApply(Project* p, uint32_t mode, ObjectList* list, const char* title) {
  return canvasTransformApply(p, mode, list, title, turnCw, nullptr);
}
int canvasRotate90CcwApply(Project* p, uint32_t mode, ObjectList* list, const char* title) {
  return canvasTransformApply(p, mode, list, title, turnCcw, nullptr);
}
int canvasMatrixApply(Project* p, uint32_t mode, ObjectList* list, const char* title, const double* matrix) {
  // Refused here because the common path would take a missing matrix for the identity and still
  // add a step.
  if (!matrix) return 0;
  return canvasTransformApply(p, mode, list, title, turnFree, matrix);
}

// Makes and disposes of the list for the caller. The matrix is taken to turn about the canvas
// centre, so it needs no translation of its own.
int canvasTransformByMatrix(Project* project, const double* matrix, const char* title) {
  if (!project || !matrix) return 0;
  ObjectList* list = objectListCreate();
  int done = canvasMatrixApply(project, projectGetColorMode(project), list, title, matrix);
  if (!done || projectGetObjectList(project) != list) objectListFreeDetached(list);
  return done;
}

LRESULT cmdFlipCanvasHorizontal(HWND, WPARAM, LPARAM) {
  return runFixed(canvasFlipHorizontalApply, "Flip Canvas Horizontal");
}
LRESULT cmdFlipCanvasVertical(HWND, WPARAM, LPARAM) {
  return runFixed(canvasFlipVerticalApply, "Flip Canvas Vertical");
}
LRESULT cmdRotateCanvas180(HWND, WPARAM, LPARAM) { return runFixed(canvasRotate180Apply, "Rotate Canvas 180\xb0"); }
// The space after the degree sign ends the hex escape; a C directly behind it would be read as
// another hex digit.
LRESULT cmdRotateCanvas90CW(HWND, WPARAM, LPARAM) { return runFixed(canvasRotate90CwApply, "Rotate Canvas 90\xb0 CW"); }
LRESULT cmdRotateCanvas90CCW(HWND, WPARAM, LPARAM) {
  return runFixed(canvasRotate90CcwApply, "Rotate Canvas 90\xb0 CCW");
}

LRESULT cmdRotateCanvasFree(HWND frame, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  if (wgDialogBox(frame, "Rotate Canvas...", 0, 0, 224, 164, rotateCanvasDialogProc, LPARAM(&rotateSettings)) != 1)
    return 1;
  double r = double(rotateSettings.angle) / 180.0 * 3.141592;
  // A positive angle turns clockwise because y points down, so the other direction is its
  // negative.
  if (!rotateSettings.clockwise) r = -r;
  // At 90 degrees this maps (x, y) to (-y, x), rounding aside, which is the matrix of the fixed
  // clockwise turn.
  double m[9] = {std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1};
  canvasTransformByMatrix(project, m, "Rotate Canvas Free");
  return 1;
}
