// The Object Move tool: a drag moves the active object with its linked ones, one "Object Move" step
// per drag; Auto select picks the object under the press; the right button zooms.
#include <windowsx.h>

#include <algorithm>
#include <cstdio>

#include "commands/objectHistory.h"
#include "image/geometry.h"
#include "image/objectList.h"
#include "shell/frame/menuState.h"
#include "shell/history/historyCore.h"
#include "shell/project/canvasRouting.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/toolHandlers.h"
#include "tools/canvasTools.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/scheme.h"
#include "wg/slider.h"
#include "wg/toolkit.h"

namespace {

int32_t autoSelect = 1;
int32_t minOpacity = 128;
// The drag: whether its press landed on the image, and whether its step is in the history.
int32_t pressed;
// Cleared at each press and set by the first real movement, so a click without movement adds no
// step.
int32_t stepRecorded;

// Falls back to the object's own rectangle when no linked bounds are returned.
Rect linkedBounds(Object* o) {
  Rect r = {0, 0, 0, 0};
  if (!objectGetLinkedBounds(o, &r)) objectGetRect(o, &r);
  return r;
}

void press(HWND view, Project* p, int32_t x, int32_t y) {
  int32_t ix = 0, iy = 0, rx, ry;
  // Cleared before the position test, so a press off the image also stops the moves that follow
  // from dragging.
  pressed = 0;
  if (!viewPointToImage(view, x, y, &ix, &iy, &rx, &ry)) return;
  ObjectList* list = projectGetObjectList(p);
  if (autoSelect && list) {
    // The pick comes before the active object is read below, so the same press selects an object
    // and starts to drag it. With no hit the active object stays.
    Object* hit = objectListHitTest(list, ix, iy, uint32_t(minOpacity));
    uint32_t index = 0;
    if (hit && objectGetIndex(hit, &index)) objectListSetActiveIndex(list, index);
  }
  stepRecorded = 0;
  // Every press measures its own drag, from the object active now.
  if (Object* o = projectGetActiveObject(p)) {
    p->dragStart[0] = ix;
    p->dragStart[1] = iy;
    objectGetPosition(o, &p->moveStartPos[0], &p->moveStartPos[1]);
    pressed = 1;
  }
  objectsPaletteRefresh();
  menuUpdateState(p);
}

// The target is measured from the press, not from the previous move, so nothing adds up over the
// drag. An object at 40 pressed at 100 goes to 40 + 130 - 100 = 70 when the pointer reaches 130.
void drag(HWND view, Project* p, int32_t x, int32_t y) {
  int32_t ix = 0, iy = 0, rx, ry;
  if (!pressed || !viewPointToImage(view, x, y, &ix, &iy, &rx, &ry)) return;
  Object* o = projectGetActiveObject(p);
  if (!o) return;
  const int32_t tx = int32_t(int64_t(p->moveStartPos[0]) + ix - p->dragStart[0]);
  const int32_t ty = int32_t(int64_t(p->moveStartPos[1]) + iy - p->dragStart[1]);
  int32_t cx = 0, cy = 0;
  objectGetPosition(o, &cx, &cy);
  if (tx == cx && ty == cy) return;  // nothing moves: no step
  if (!stepRecorded) {
    // The step is added before objectMoveTo, while the object still has its old position.
    historyAddObjectAttributesWithIcon(p, o, "Object Move", historyIconObjectMove);
    stepRecorded = 1;
  }
  // Bounds are taken on both sides of the move, because the place the object left must be rendered
  // again as well as the one it reached.
  Rect before = linkedBounds(o);
  projectRenderLock(p);
  objectMoveTo(o, tx, ty);
  projectRenderUnlock(p);
  Rect after = linkedBounds(o), both = {0, 0, 0, 0}, shown = {0, 0, 0, 0};
  rectUnion(&both, &before, &after);
  const Rect canvas = {0, 0, p->width, p->height};
  // A move wholly outside the canvas renders nothing but still marks the project as modified.
  if (rectIntersect(&shown, &both, &canvas))
    displayRenderRect(p, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top);
  projectSetFlags(p, projectFlagModified);
}

void panelPaint(HWND panel) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(panel, &ps);
  RECT r;
  GetClientRect(panel, &r);
  FillRect(dc, &r, wgGetSysColorBrush(COLOR_3DFACE));
  RECT band = {r.left, r.top, r.right, r.top + 28};
  wgBevelDrawRect(dc, &band, WG_BEVEL_DOUBLE);
  // Each band starts one pixel above the end of the last, so adjoining frames share a line: with
  // the top at 0 they cover 0 to 28, 27 to 67, and 66 to the bottom.
  band = RECT{r.left, band.bottom - 1, r.right, band.bottom - 1 + 40};
  wgBevelDrawRect(dc, &band, WG_BEVEL_DOUBLE);
  band = RECT{r.left, band.bottom - 1, r.right, r.bottom};
  wgBevelDrawRect(dc, &band, WG_BEVEL_DOUBLE);
  wgBevelDraw(dc, 96, 48, 100, 2, WG_BEVEL_SUNKEN);
  EndPaint(panel, &ps);
}

void showValue(HWND panel, int32_t value) {
  char text[16];
  snprintf(text, sizeof text, "%u", unsigned(value));
  SetDlgItemTextA(panel, objectMoveOpacityValueId, text);
}

}  // namespace

int objectMoveSetAutoSelect(int32_t flag) {
  autoSelect = flag ? 1 : 0;
  return 1;
}

int objectMoveSetMinOpacity(int32_t value) {
  // Held to 0 to 255, the same range as the panel's slider.
  minOpacity = std::max(0, std::min(255, value));
  return 1;
}

int32_t objectMoveGetAutoSelect() { return autoSelect; }
int32_t objectMoveGetMinOpacity() { return minOpacity; }

LRESULT objectMoveHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  Project* p = projectGetActive();
  if (!p) return 0;
  const int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      press(view, p, x, y);
      break;
    case WM_MOUSEMOVE:
      // The button state comes with the message, so a release that never reached this window does
      // not leave the object following the pointer.
      if (wParam & MK_LBUTTON) drag(view, p, x, y);
      break;
    case WM_LBUTTONUP:
      pressed = 0;
      objectsPaletteRefresh();
      menuUpdateState(p);
      break;
    case WM_RBUTTONDOWN:
      if (canvasZoomStep(view, (wParam & MK_CONTROL) != 0, x, y)) {
        UpdateWindow(view);
        // After the zoom the same view point lies over another canvas pixel, so a move message is
        // sent for the unmoved pointer.
        SendMessageA(view, WM_MOUSEMOVE, wParam, lParam);
      }
      break;
  }
  return 0;
}

INT_PTR CALLBACK objectMovePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  // The panel's own copies of the options.
  static int32_t shownAutoSelect = 1, shownOpacity = 128;
  switch (message) {
    case WM_INITDIALOG: {
      wgCheckBoxCreate(panel, "Auto select object", 4, 4, 128, 20, objectMoveAutoSelectId);
      wgStaticCreate(panel, "Minimum Opacity", 8, 32, 100, 20, objectMoveOpacityLabelId);
      wgStaticCreate(panel, "0", 176, 32, 20, 15, objectMoveOpacityValueId);
      wgSliderCreate(panel, "", 96, 52, 100, 12, objectMoveOpacitySliderId);
      wgWindowSetFont(panel, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      HWND slider = GetDlgItem(panel, objectMoveOpacitySliderId);
      wgSliderSetRange(slider, 0, 255, 0);
      wgSliderSetPos(slider, shownOpacity, 0);
      wgCheckBoxSetCheck(GetDlgItem(panel, objectMoveAutoSelectId), uint32_t(shownAutoSelect));
      showValue(panel, shownOpacity);
      // The static copies outlive the dialog. A panel created again shows the last settings and
      // hands them to the tool, so both agree from the start.
      objectMoveSetAutoSelect(shownAutoSelect);
      objectMoveSetMinOpacity(shownOpacity);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == objectMoveAutoSelectId) {
        shownAutoSelect = int32_t(wgCheckBoxGetCheck(GetDlgItem(panel, objectMoveAutoSelectId)));
        objectMoveSetAutoSelect(shownAutoSelect);
        return TRUE;
      }
      return FALSE;
    case WM_HSCROLL: {
      HWND slider = reinterpret_cast<HWND>(lParam);
      // A null lParam means the message comes from a window's own scroll bar, not from a control.
      if (!slider || GetDlgCtrlID(slider) != objectMoveOpacitySliderId) return FALSE;
      int32_t position = 0;
      wgSliderGetPos(slider, &position);
      shownOpacity = position;
      showValue(panel, position);
      objectMoveSetMinOpacity(position);
      return TRUE;
    }
    case WM_ERASEBKGND:
      // panelPaint fills the whole client area, so erasing first would only cause flicker.
      return TRUE;
    case WM_PAINT:
      panelPaint(panel);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
      // For this message a dialog procedure returns the brush itself, not TRUE. It matches the
      // panel's fill, so the labels blend in.
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_3DFACE));
    }
  }
  return FALSE;
}
