// The shared mouse handler of the brush-type tools: samples from the mouse or the tablet, the stroke
// opened on the active raster object under the project's lock, the touched tiles re-composited at
// once, and one history step per stroke.
#include "tools/paintTool.h"

#include <windowsx.h>

#include <cmath>

#include "image/object.h"
#include "image/objectList.h"
#include "shell/frame/menuState.h"
#include "shell/history/history.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolServices.h"
#include "tools/brushTools.h"
#include "tools/tablet.h"
#include "wg/messageBox.h"

namespace {

// Runs a stroke from press to release on the PaintStroke kept with the project.
// paintToolHandleMouse chooses the project and fills in the sample, from the mouse itself or
// through tabletPath; strokeBegin opens the stroke and locks the project, strokeRouteSample
// paints, liveRepaint shows the dirty tiles and strokeEnd hands the undo record to the history.
// Whichever way an open stroke closes, the project is unlocked with it. releasing marks a release
// of the capture made here, so that paintToolCaptureLost does not take it for an interruption.
int releasing;  // our own ReleaseCapture: not a lost capture

// Windows sends WM_CAPTURECHANGED from inside ReleaseCapture, so the flag needs to be set just for
// the length of the call.
void releaseCapture() {
  releasing = 1;
  ReleaseCapture();
  releasing = 0;
}

// Every dirty tile composited into the display now, clipped to the canvas, and its part of the view
// invalidated.
void liveRepaint(Project* p, HWND view, PaintStroke* s) {
  if (!s->slots) return;
  for (int32_t i = 0; i < s->slotCount; ++i) {
    StrokeTile& t = s->slots[i];
    if (!t.dirty) continue;
    t.dirty = 0;
    // A tile at canvasX -20 with a tileWidth of 64 gives x0 0 and x1 44, so 44 columns are
    // rendered; one wholly off the canvas is skipped below.
    int32_t x0 = t.canvasX < 0 ? 0 : t.canvasX, y0 = t.canvasY < 0 ? 0 : t.canvasY;
    int32_t x1 = t.canvasX + s->tileWidth, y1 = t.canvasY + s->tileHeight;
    if (x1 > p->width) x1 = p->width;
    if (y1 > p->height) y1 = p->height;
    if (x1 <= x0 || y1 <= y0) continue;
    renderTile(p, x0, y0, x1 - x0, y1 - y0);
    int32_t vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    viewPointFromImage(view, &vx0, &vy0, x0, y0);
    viewPointFromImage(view, &vx1, &vy1, x1, y1);
    // The right and bottom edges of a RECT are exclusive; the extra pixel leaves room for rounding
    // in the view position.
    RECT r = {vx0, vy0, vx1 + 1, vy1 + 1};
    InvalidateRect(view, &r, FALSE);
  }
  PostMessageA(view, WM_PAINT, 0, 0);
}

// Whether the stroke's object is still in its project: a command that does not wait for the stroke
// may have taken it away, and then the stroke is dropped instead of painting it.
bool strokeObjectAlive(Project* p, const PaintStroke* s) {
  ObjectList* list = projectGetObjectList(p);
  // Compares addresses and does not read through s->object, which may already be freed.
  for (Object* o = list ? objectListGetFirst(list) : nullptr; o; o = objectGetNext(o))
    if (o == s->object) return true;
  return false;
}

void strokeDrop(Project* p, PaintStroke* s) {
  strokeCoreDiscard(s);
  projectUnlock(p);
}

void toImage(HWND view, int32_t x, int32_t y, PaintStroke* s) {
  int32_t ix = 0, iy = 0, rx = 0, ry = 0;
  viewPointToImage(view, x, y, &ix, &iy, &rx, &ry);
  s->x = ix;
  s->y = iy;
}

void tabletPath(Project* p, HWND view, PaintStroke* s) {
  const int32_t max = tabletGetMaxPressure();
  const int count = tabletReadPackets();
  for (int i = 0; i < count; ++i) {
    const uint32_t raw = tabletGetPressure(i);
    // Scales to 0 to 255: with a maximum of 1023 a raw 512 gives 127. The product is 64-bit so
    // that a large raw value cannot overflow, and without a known maximum any contact counts as
    // full pressure.
    int64_t pressure = max > 0 ? int64_t(raw) * 255 / max : (raw ? 255 : 0);
    if (pressure > 255) pressure = 255;
    if (tabletGetTime(i) > 1000) {
      s->restart = 1;
      pressure = 0;
    }
    int32_t sx = 0, sy = 0;
    tabletGetPoint(i, &sx, &sy);
    POINT pt = {sx, sy};
    ScreenToClient(view, &pt);
    toImage(view, pt.x, pt.y, s);
    if (tabletIsPen(i)) {
      s->eventKind = strokeEventPen;
      s->altitude = tabletGetAltitude(i);
    } else if (tabletIsEraser(i)) {
      s->eventKind = strokeEventEraserEnd;
      s->altitude = -tabletGetAltitude(i);
    } else {
      s->eventKind = strokeEventOther;
    }
    s->azimuth = tabletGetAzimuth(i);
    if (s->eventKind == strokeEventOther) continue;
    s->pressure = int32_t(pressure);
    // Press and release are edges in the pressure: for 0, 80, 120, 0 the stroke begins at the
    // second packet and ends at the fourth.
    s->downBefore = s->downNow;
    s->downNow = pressure != 0;
    if (s->downBefore != s->downNow) {
      if (!s->downNow) {
        liveRepaint(p, view, s);
        strokeEnd(p, s);
        releaseCapture();
        return;
      }
      SetCapture(view);
      strokeBegin(p, s);
    }
    // Also reached while the pen hovers or after strokeBegin has refused; strokeRouteSample then
    // returns 0 by itself.
    strokeRouteSample(p, s);
  }
}

}  // namespace

int toolAltHeld() { return GetKeyState(VK_MENU) < 0 ? 1 : 0; }

PaintStroke* projectGetPaintStroke(Project* p) {
  if (!p) return nullptr;
  if (!p->paintStroke) p->paintStroke = paintStrokeCreate();
  return p->paintStroke;
}

void paintStrokeProjectClosed(Project* p) {
  if (!p) return;
  // Done before the test for a stroke, as a project that was never painted in can still be the
  // clone source.
  cloneForgetProject(p);
  if (!p->paintStroke) return;
  if (strokeIsOpen(p->paintStroke)) {
    strokeCoreDiscard(p->paintStroke);
    projectUnlock(p);
    // The first test keeps a null capture from matching a null view.
    if (GetCapture() && GetCapture() == p->view) releaseCapture();
  }
  paintStrokeFree(p->paintStroke);
  p->paintStroke = nullptr;
}

void paintToolCaptureLost(HWND view) {
  if (releasing) return;
  Project* p = projectGetFromView(view);
  if (!p || !p->paintStroke || !strokeIsOpen(p->paintStroke)) return;
  liveRepaint(p, view, p->paintStroke);
  p->paintStroke->pressure = 0;
  // Cleared so that the next packet with pressure counts as a new press. The stroke is ended, not
  // dropped: what was painted becomes a history step.
  p->paintStroke->downNow = 0;
  strokeEnd(p, p->paintStroke);
}

int tabletInUse() { return tabletIsOpen() && tabletInProximity(); }

int strokeBegin(Project* p, PaintStroke* s) {
  if (!p || !s) return 0;
  // A stroke whose button-up never came ends before the next begins.
  if (strokeIsOpen(s)) strokeEnd(p, s);
  s->rasterObject = 0;
  Object* object = projectGetActiveObject(p);
  if (!object || projectTestFlags(p, projectFlagBusy)) return 0;
  if (s->tool == 13) cloneRefreshSource();
  if (!strokeCoreBegin(s, object, renderTileWidth, renderTileHeight, s->tool)) return 0;
  // Locked only after strokeCoreBegin has succeeded, so that the refusals above leave no lock
  // behind.
  projectTryLock(p);
  return 1;
}

int strokeEnd(Project* p, PaintStroke* s) {
  if (!p || !s || !strokeIsOpen(s)) return 0;
  if (!strokeObjectAlive(p, s)) {
    strokeDrop(p, s);
    return 0;
  }
  // s->tool can change while the stroke is open, so the title and icon come from the tool it was
  // begun with.
  const int32_t tool = s->boundTool;
  Object* object = s->object;
  StrokeUndo* undo = strokeCoreTakeUndo(s);
  if (!undo) {
    Rect r;
    // Without a record the stroke could not be undone, so its pixels are put back.
    if (strokeCoreRestore(s, &r)) projectRedrawRect(p, &r);
    projectUnlock(p);
    wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  projectUnlock(p);
  HistoryStepDesc desc = {};
  desc.title = strokeToolTitle(tool);
  desc.record = undo;
  desc.callback = strokeUndoCallback;
  desc.icon = strokeToolIcon(tool);
  if (!desc.title) desc.title = "Paintbrush";
  // A step the history cannot keep has its record freed there: the pixels stay, without undo.
  if (!historyAdd(p, &desc)) wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK);
  objectUpdatePreview(object);
  objectsPaletteRefresh();
  menuUpdateState(p);
  return 1;
}

int strokeRouteSample(Project* p, PaintStroke* s) {
  if (!p || !s || !s->rasterObject || !strokeIsOpen(s)) return 0;
  if (!strokeObjectAlive(p, s)) {
    strokeDrop(p, s);
    return 0;
  }
  StrokeInput input;
  if (!strokeReadInput(s, &input)) return 0;
  return strokeCoreRoute(s, &input);
}

uint32_t strokeUndoCallback(Project* p, uint32_t action, HistoryEntry*, void** record) {
  StrokeUndo* undo = record ? static_cast<StrokeUndo*>(*record) : nullptr;
  if (action == historyActionSwap && undo) {
    Rect r;
    projectRenderLock(p);
    const int any = strokeUndoSwap(undo, &r);
    projectRenderUnlock(p);
    objectUpdatePreview(undo->object);
    if (any) projectRedrawRect(p, &r);
    objectsPaletteRefresh();
  } else if (action == historyActionFree) {
    strokeUndoFree(undo);
    if (record) *record = nullptr;
  }
  return 1;
}

LRESULT paintToolHandleMouse(HWND view, UINT message, WPARAM keyState, LPARAM position) {
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP) return 0;
  // A stroke stays with the project it was begun in, also when another project became active.
  Project* p = projectGetFromView(view);
  if (!p || !p->paintStroke || !strokeIsOpen(p->paintStroke)) p = projectGetActive();
  if (!p) return 0;
  PaintStroke* s = projectGetPaintStroke(p);
  if (!s) return 0;
  // An open stroke goes on without an active object, so that the button-up can still end it.
  if (!projectGetActiveObject(p) && !strokeIsOpen(s)) return 0;
  s->tool = toolGetCurrent();
  const int32_t x = GET_X_LPARAM(position), y = GET_Y_LPARAM(position);
  if (s->tool == 13 && !strokeIsOpen(s)) {
    const int alt = toolAltHeld();
    if ((keyState & MK_LBUTTON) && alt) {
      int32_t ix = 0, iy = 0, rx = 0, ry = 0;
      viewPointToImage(view, x, y, &ix, &iy, &rx, &ry);
      cloneSetSource(p, ix, iy);
      return 0;
    }
    if (!cloneGetSourceProject()) {
      if (keyState & MK_LBUTTON) wgMessageBox(frameGetWindow(), "No source selected!", "Ardentia error", MB_OK);
      return 0;
    }
    if (alt) return 0;
  }
  // The tablet path takes press and release from the pressure and disregards the message and
  // keyState.
  if (tabletInUse()) {
    tabletPath(p, view, s);
  } else {
    s->eventKind = strokeEventMouse;
    toImage(view, x, y, s);
    if (keyState & MK_LBUTTON) {
      s->pressure = 255;
      // A move with the button already held does not begin a stroke; with none open,
      // strokeRouteSample turns its samples away.
      if (message == WM_LBUTTONDOWN) {
        SetCapture(view);
        strokeBegin(p, s);
      }
    } else {
      s->pressure = 0;
      if (message == WM_LBUTTONUP) {
        liveRepaint(p, view, s);
        strokeEnd(p, s);
        releaseCapture();
        return 0;
      }
    }
    s->altitude = 90;
    s->azimuth = 0;
    strokeRouteSample(p, s);
  }
  liveRepaint(p, view, s);
  return 0;
}

// The result runs from about -180 to 180: (0, 1) gives about 90 and (0, -1) about -90. The zero
// vector has no direction and gives 0.
double angleDegrees(double x, double y) {
  if (x == 0 && y == 0) return 0.0;
  return std::atan2(y, x) / 3.141592 * 180;
}
