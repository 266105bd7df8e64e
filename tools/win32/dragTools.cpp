// The Gradient and the Line: the drag with its XOR preview, and the button-up that applies it.
#include "tools/dragTools.h"

#include <windowsx.h>

#include <algorithm>

#include "image/fill.h"
#include "image/object.h"
#include "palettes/currentColors.h"
#include "shell/frame/menuState.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tools/areaUndo.h"
#include "tools/fillTools.h"
#include "tools/gradient.h"
#include "tools/lineShape.h"
#include "wg/messageBox.h"

namespace {

// Turns a left-button drag into a gradient or a line on the active raster object. dragHandleMouse
// keeps the tool's points in its Drag and shows them as an XOR preview, where a second identical
// draw erases the first. On button-up it erases the preview, clears active and calls gradientApply
// or lineApply, which read the points still held in the Drag. These put an undo step into the
// history before they change pixels under the render lock, then redraw the area. Both drags are
// shared by all views, so each handler checks the view first.
struct Drag {
  int32_t active;
  Point start, current;  // canvas pixels
  HWND view;
};

// The points stay valid after active is cleared, because the apply functions read them only once
// the drag has ended.
Drag gradientDrag, lineDrag;
int releasing;  // our own ReleaseCapture: not a lost capture

void outOfMemory() { wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK); }

// The signed macros matter here: with the mouse captured, positions left of or above the view
// arrive as negative numbers, which LOWORD and HIWORD would turn into large positive ones.
Point toCanvas(HWND view, LPARAM position) {
  int32_t x = 0, y = 0, rx = 0, ry = 0;
  viewPointToImage(view, GET_X_LPARAM(position), GET_Y_LPARAM(position), &x, &y, &rx, &ry);
  return Point{x, y};
}

POINT toView(HWND view, Point p) {
  int32_t x = 0, y = 0;
  viewPointFromImage(view, &x, &y, p.x, p.y);
  return POINT{x, y};
}

// Runs draw with a DC of the view when none is given, the white pen and the XOR raster operation.
template <typename Draw>
int xorDraw(HWND view, HDC dc, Draw draw) {
  // Only a DC obtained here is released below; one passed in stays the caller's.
  HDC own = dc ? nullptr : GetDC(view);
  HDC target = dc ? dc : own;
  if (!target) return 0;
  HGDIOBJ pen = SelectObject(target, GetStockObject(WHITE_PEN));
  // XOR with white inverts each colour byte, so the same drawing done twice restores the screen:
  // 0x20 becomes 0xDF, then 0x20 again.
  const int rop = SetROP2(target, R2_XORPEN);
  draw(target);
  // The old mode and pen go back in, since a caller's DC may be used for more drawing after this.
  SetROP2(target, rop);
  SelectObject(target, pen);
  if (own) ReleaseDC(view, own);
  return 1;
}

// ReleaseCapture sends WM_CAPTURECHANGED before it returns, so the flag needs to be set for just
// this one call. While it is set, dragToolsCaptureLost does nothing.
void releaseCapture() {
  releasing = 1;
  ReleaseCapture();
  releasing = 0;
}

// The active raster object of a project that nothing else holds, with its position; none otherwise.
Object* targetObject(Project* p, int32_t* ox, int32_t* oy) {
  Object* object = p ? projectGetActiveObject(p) : nullptr;
  if (!object || projectTestFlags(p, projectFlagBusy)) return nullptr;
  uint32_t type = objectKindRaster;
  objectGetType(object, &type);
  if (type != objectKindRaster || !objectGetImage(object)) return nullptr;
  objectGetPosition(object, ox, oy);
  return object;
}

// Adds the step before anything changes; 0 (told) when it cannot be kept.
int addStep(Project* p, AreaUndo* undo, const char* title, uint32_t icon, HistoryCallback callback) {
  // Callers pass the result of areaUndoCreate straight in, so a null record is handled here and
  // reported like a full history.
  if (!undo) {
    outOfMemory();
    return 0;
  }
  HistoryStepDesc desc = {};
  desc.title = title;
  desc.record = undo;
  desc.callback = callback;
  desc.icon = icon;
  if (!historyAdd(p, &desc)) {
    outOfMemory();
    return 0;
  }
  return 1;
}

// objectRect is relative to the object, and the redraw needs canvas pixels clipped to the project.
// With the object at (-10, 5), the area 0,0,30,20 becomes -10,5,20,25 and is clipped to 0,5,20,25.
void showArea(Project* p, Object* object, const Rect& objectRect) {
  int32_t ox = 0, oy = 0;
  objectGetPosition(object, &ox, &oy);
  Rect r = {ox + objectRect.left, oy + objectRect.top, ox + objectRect.right, oy + objectRect.bottom};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, projectGetWidth(p));
  r.bottom = std::min(r.bottom, projectGetHeight(p));
  // An area wholly off the canvas needs no redraw, but the object's pixels did change, so the
  // preview and palette are still refreshed.
  if (r.right > r.left && r.bottom > r.top) projectRedrawRect(p, &r);
  objectUpdatePreview(object);
  objectsPaletteRefresh();
  menuUpdateState(p);
}

// Serves both tools' history steps. Actions other than swap and free are ignored and still answer
// 1.
uint32_t areaUndoCallback(Project* p, uint32_t action, void** record) {
  AreaUndo* u = record ? static_cast<AreaUndo*>(*record) : nullptr;
  if (action == historyActionSwap && u) {
    Rect r;
    projectRenderLock(p);
    const int ok = areaUndoSwap(u, &r);
    projectRenderUnlock(p);
    objectUpdatePreview(u->object);
    if (ok) {
      // Unlike in showArea, no object position is added: the rectangle from areaUndoSwap is used
      // as canvas pixels. It is read only when the swap succeeded.
      r.left = std::max(r.left, 0);
      r.top = std::max(r.top, 0);
      r.right = std::min(r.right, projectGetWidth(p));
      r.bottom = std::min(r.bottom, projectGetHeight(p));
      if (r.right > r.left && r.bottom > r.top) projectRedrawRect(p, &r);
    }
    objectsPaletteRefresh();
  } else if (action == historyActionFree) {
    areaUndoFree(u);
    // Clearing the history's pointer keeps the freed record from being used again.
    if (record) *record = nullptr;
  }
  return 1;
}

// Returns 0 only when there is no object to draw on. An empty area or a step that could not be
// kept returns 1 with the pixels unchanged.
int gradientApplyShape(Project* p, int radial) {
  int32_t ox = 0, oy = 0;
  Object* object = targetObject(p, &ox, &oy);
  if (!object) return 0;
  Image* pixels = objectGetImage(object);
  uint8_t first[3] = {}, second[3] = {};
  colorGetFirst(first, colorModeRgb);
  colorGetSecond(second, colorModeRgb);
  GradientRamp ramp;
  gradientBuildRamp(int32_t(projectGetColorMode(p)), first, second, &ramp);
  GradientGeometry g;
  // The drag is in canvas pixels and the fill works in object pixels, so the object's position is
  // subtracted: with the object at (40, 10), a start at (100, 60) becomes (60, 50).
  gradientGeometryInit(&g, radial, gradientDrag.start.x - ox, gradientDrag.start.y - oy, gradientDrag.current.x - ox,
                       gradientDrag.current.y - oy, pixels->width, pixels->height, gradientGetRadialOffset());
  // Under Quick Mask only the selection's bounds, weighted by the mask; else the whole object.
  Rect area = {0, 0, pixels->width, pixels->height};
  const Image* selection = nullptr;
  if (projectIsQuickMask(p) && projectGetSelectionMask(p)) {
    Rect bounds;
    projectGetSelectionBounds(p, &bounds);
    // The selection's bounds are moved into the object and clipped in 64 bits, so the subtraction
    // cannot overflow. For bounds 100 to 300, an object at 40 and a width of 200, left is 60 and
    // right is min(200, 260) = 200.
    area.left = std::max<int64_t>(0, int64_t(bounds.left) - ox);
    area.top = std::max<int64_t>(0, int64_t(bounds.top) - oy);
    area.right = std::min<int64_t>(pixels->width, int64_t(bounds.right) - ox);
    area.bottom = std::min<int64_t>(pixels->height, int64_t(bounds.bottom) - oy);
    selection = projectGetSelectionMask(p);
  }
  // Stops before addStep, so a selection that misses the object leaves no empty step in the
  // history.
  if (area.right <= area.left || area.bottom <= area.top) return 1;
  if (!addStep(p, areaUndoCreate(object, &area, 1), "Gradient", historyIconGradient, gradientUndoCallback)) return 1;
  projectRenderLock(p);
  // The area is in object pixels, while the last two arguments turn its corner back into canvas
  // pixels, the space the selection mask is in.
  gradientFill(pixels, &ramp, &g, gradientGetBlendMode(), area.left, area.top, area.right - area.left,
               area.bottom - area.top, selection, area.left + ox, area.top + oy);
  projectRenderUnlock(p);
  showArea(p, object, area);
  return 1;
}

void drawGradientLine(HWND view, HDC dc) {
  const POINT a = toView(view, gradientDrag.start), b = toView(view, gradientDrag.current);
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
}

// The outline's points in canvas pixels with the direction taken from view (preview) or canvas
// positions.
int32_t lineOutlineOf(HWND view, Point* points) {
  double dx = double(lineDrag.current.x) - lineDrag.start.x, dy = double(lineDrag.current.y) - lineDrag.start.y;
  if (view) {
    const POINT a = toView(view, lineDrag.start), b = toView(view, lineDrag.current);
    // The preview takes its angle from the mapped points, as seen on the screen, while the outline
    // itself is still built in canvas pixels.
    dx = double(b.x) - a.x;
    dy = double(b.y) - a.y;
  }
  LineMeasures m;
  lineMeasuresFrom(lineGetWidth(), lineGetArrowWidth(), lineGetArrowLength(), lineGetConcavity(), &m);
  return lineOutline(lineDrag.start, lineDrag.current, lineAngle(dx, dy), &m, lineGetHead(), lineGetTail(), points);
}

void drawLineOutline(HWND view, HDC dc) {
  Point points[lineOutlineMaxPoints];
  const int32_t n = lineOutlineOf(view, points);
  if (n < 2) return;
  const POINT first = toView(view, points[0]);
  MoveToEx(dc, first.x, first.y, nullptr);
  for (int32_t i = 1; i < n; ++i) {
    const POINT q = toView(view, points[i]);
    LineTo(dc, q.x, q.y);
  }
  // Closes the outline. LineTo leaves out its end point, so each corner is inverted once, by the
  // segment that starts there.
  LineTo(dc, first.x, first.y);
}

// Erases the drag's preview and ends it, changing nothing.
void dragEnd(Drag& d) {
  if (!d.active) return;
  // The window may have been destroyed while the drag was open; then there is no preview left to
  // erase.
  if (IsWindow(d.view)) {
    if (&d == &gradientDrag) gradientDrawFeedback(projectGetFromView(d.view), d.view, nullptr);
    else lineDrawFeedback(projectGetFromView(d.view), d.view, nullptr);
  }
  // Cleared only after the erase, because the feedback functions draw nothing for an inactive
  // drag.
  d.active = 0;
  // When the capture has already gone to another window, it must not be taken from there.
  if (GetCapture() == d.view) releaseCapture();
}

template <typename Apply>
LRESULT dragHandleMouse(Drag& drag, Drag& other, HWND view, UINT message, LPARAM position, int32_t tool,
                        Apply apply) {
  auto draw = [&] {
    if (!drag.active || drag.view != view) return;
    if (tool == toolGradient) gradientDrawFeedback(projectGetFromView(view), view, nullptr);
    else lineDrawFeedback(projectGetFromView(view), view, nullptr);
  };
  switch (message) {
    case WM_LBUTTONDOWN:
      dragEnd(other);
      // A drag still open here never got its button-up, so its preview is erased before start is
      // overwritten.
      if (drag.active) draw();
      SetCapture(view);
      drag.start = drag.current = toCanvas(view, position);
      drag.view = view;
      drag.active = 1;
      draw();
      break;
    case WM_MOUSEMOVE:
      // Erase with the old point, move, draw with the new one. Changing current first would leave
      // the old preview on the screen.
      draw();
      drag.current = toCanvas(view, position);
      draw();
      break;
    case WM_LBUTTONUP: {
      // A drag of the other tool, left open when a key changed the tool, ends with this button.
      if (other.active && other.view == view) dragEnd(other);
      // Only a drag begun here applies: a stray button-up has no points of its own.
      if (!drag.active || drag.view != view) break;
      // The erase needs active still set, and it comes before apply so that the redraw does not
      // meet a leftover preview. The button-up position is not read: the last mouse move set
      // current.
      draw();
      drag.active = 0;
      releaseCapture();
      apply(projectGetFromView(view));
      break;
    }
  }
  return 0;
}

}  // namespace

int toolDrawFeedback(Project* project, HWND view, HDC dc) {
  // Each drag under way in this view, also when the tool was changed by a key in the middle of it:
  // what is on the screen then stays what the drag's end erases.
  lineDrawFeedback(project, view, dc);
  gradientDrawFeedback(project, view, dc);
  return 1;
}

// Having nothing to draw counts as success; 0 means only that no DC could be had.
int gradientDrawFeedback(Project*, HWND view, HDC dc) {
  if (!gradientDrag.active || gradientDrag.view != view || !view) return 1;
  return xorDraw(view, dc, [&](HDC target) { drawGradientLine(view, target); });
}

int lineDrawFeedback(Project*, HWND view, HDC dc) {
  if (!lineDrag.active || lineDrag.view != view || !view) return 1;
  return xorDraw(view, dc, [&](HDC target) { drawLineOutline(view, target); });
}

void dragToolsCaptureLost(HWND view) {
  if (releasing) return;
  for (Drag* d : {&gradientDrag, &lineDrag})
    if (d->active && d->view == view) dragEnd(*d);
}

int gradientApply(Project* p) { return gradientGetShape() == 1 ? gradientApplyRadial(p) : gradientApplyLinear(p); }
int gradientApplyLinear(Project* p) { return gradientApplyShape(p, 0); }
int gradientApplyRadial(Project* p) { return gradientApplyShape(p, 1); }

int lineApply(Project* p) {
  int32_t ox = 0, oy = 0;
  Object* object = targetObject(p, &ox, &oy);
  // A click without movement has no direction, so it draws nothing.
  if (!object || (lineDrag.start.x == lineDrag.current.x && lineDrag.start.y == lineDrag.current.y)) return 1;
  Image* pixels = objectGetImage(object);
  Point points[lineOutlineMaxPoints];
  const int32_t n = lineOutlineOf(nullptr, points);
  if (n < 3) return 1;
  // The extremes are started the wrong way round so that the first point replaces all four.
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (int32_t i = 0; i < n; ++i) {
    left = std::min<int64_t>(left, points[i].x);
    top = std::min<int64_t>(top, points[i].y);
    right = std::max<int64_t>(right, points[i].x);
    bottom = std::max<int64_t>(bottom, points[i].y);
  }
  // The outline's bounds in the object, clipped to its image.
  Rect area;
  area.left = int32_t(std::max<int64_t>(0, left - ox));
  area.top = int32_t(std::max<int64_t>(0, top - oy));
  // Right and bottom are exclusive, hence the 1: points from x 10 to 20 in an object at 0 give
  // left 10 and right 21.
  area.right = int32_t(std::min<int64_t>(pixels->width, right - ox + 1));
  area.bottom = int32_t(std::min<int64_t>(pixels->height, bottom - oy + 1));
  if (area.right <= area.left || area.bottom <= area.top) return 1;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  Image* coverage = imageCreate(w, h, colorModeGray);
  if (!coverage) {
    outOfMemory();
    return 1;
  }
  // The coverage image is only as large as the area, so its canvas origin is passed along to place
  // the outline in it.
  lineFillPolygon(coverage, area.left + ox, area.top + oy, points, n);
  if (addStep(p, areaUndoCreate(object, &area, 0), "Line", historyIconCanvas, lineUndoCallback)) {
    uint8_t color[4] = {};
    const uint32_t mode = projectGetColorMode(p);
    colorGetFirst(color, mode);
    projectRenderLock(p);
    imageFillColorMasked(pixels, color, int32_t(mode), lineGetBlendMode(), std::clamp<int32_t>(lineGetOpacity(), 0, 255),
                         coverage, area.left, area.top, w, h, 0, 0);
    projectRenderUnlock(p);
    showArea(p, object, area);
  }
  // Freed whether or not the step could be kept.
  imageFree(coverage);
  return 1;
}

uint32_t gradientUndoCallback(Project* p, uint32_t action, HistoryEntry*, void** record) {
  return areaUndoCallback(p, action, record);
}

uint32_t lineUndoCallback(Project* p, uint32_t action, HistoryEntry*, void** record) {
  return areaUndoCallback(p, action, record);
}

LRESULT gradientHandleMouse(HWND view, UINT message, WPARAM, LPARAM position) {
  return dragHandleMouse(gradientDrag, lineDrag, view, message, position, toolGradient, gradientApply);
}

LRESULT lineHandleMouse(HWND view, UINT message, WPARAM, LPARAM position) {
  return dragHandleMouse(lineDrag, gradientDrag, view, message, position, toolLine, lineApply);
}
