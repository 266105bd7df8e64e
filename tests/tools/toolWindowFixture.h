// What the tool tests under Wine share for a project window made from code: the canvas view's class,
// a history shelf so that steps are kept, and opaque raster objects.
#pragma once
#include <windows.h>

#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "shell/history/history.h"
#include "shell/project/canvasRouting.h"
#include "shell/project/project.h"
#include "wg/shelf.h"

namespace toolTest {

// The view's class under the name the project window makes its views with; 0 when it could not be
// registered (the project window's class may have registered it already).
inline ATOM viewClassRegister() {
  WNDCLASSA v = {};
  v.style = CS_DBLCLKS;
  v.lpfnWndProc = canvasWndProc;
  v.hInstance = GetModuleHandleA(nullptr);
  v.hCursor = LoadCursor(nullptr, IDC_ARROW);
  v.lpszClassName = "ProjectChildClass";
  return RegisterClassA(&v);
}

// The history list of a project whose program has no main frame, keeping levels steps.
inline void historyAttach(Project* p, HWND frame, uint32_t levels) {
  if (p->historyWidget) return;
  RECT r = {0, 0, 190, 200};
  p->historyWidget = wgShelfCreate(frame, "History Shelf", &r, 0, 0);
  wgShelfControl(p->historyWidget, WG_SHELF_SET_COLUMNS, 1, 0);
  wgShelfControl(p->historyWidget, WG_SHELF_SET_CELL, MAKELONG(190, historyGetItemHeight()), 0);
  p->undoLevels = levels;
  p->allUndone = 1;
}

// A visible RGB raster object of the size at (x, y), its mask full, inserted into p's list at index at.
inline Object* rasterAdd(Project* p, int32_t w, int32_t h, uint32_t at, int32_t x = 0, int32_t y = 0) {
  Object* o = objectCreateImage();
  Image* image = imageCreate(w, h, colorModeRgb);
  Image* mask = imageCreate(w, h, colorModeGray);
  imageSetFull(mask);
  objectSetImage(o, image);
  objectSetMask(o, mask);
  objectSetPosition(o, x, y, 0);
  objectAddFlags(o, objectFlagVisible);
  objectListInsert(projectGetObjectList(p), o, at);
  return o;
}

}  // namespace toolTest
