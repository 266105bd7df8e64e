// The Paint Can and the Magic Eraser: the region search, the fill or erase through the softened
// region and the history step, all within one button-up.
#include "tools/fillTool.h"

#include <windowsx.h>

#include "image/object.h"
#include "palettes/currentColors.h"
#include "shell/frame/menuState.h"
#include "shell/history/history.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "tools/fillTools.h"
#include "tools/regionFill.h"
#include "wg/messageBox.h"

namespace {

// Fills or erases a region for two tools through one shared path, with a FillKind holding what
// differs between them. A button-up is mapped to canvas pixels and reaches fillAt, which checks
// the target object and creates a FillMap in the project's slot. fillRun then searches the region,
// backs up its tiles, adds the history step and only after that changes the pixels. The map is
// freed before fillAt returns, while the FillUndo taken from it stays with the history for
// undoCallback.
struct FillKind {
  const char* outsideMessage;
  const char* title;
  int maskTiles;
  HistoryCallback callback;
};

const FillKind paintCanKind = {" Click inside active object to use the Paint Can tool !", " Paint Can ", 0,
                               fillUndoCallback};
const FillKind magicEraserKind = {" Click inside active object to use the Magic Eraser tool !", " Magic Eraser ", 1,
                                  magicEraserUndoCallback};

void outOfMemory() { wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK); }

void showChange(Project* p, const FillUndo* u) {
  Rect r;
  // With no changed rectangle there is nothing to repaint.
  if (!fillUndoChangedRect(u, &r)) return;
  projectRedrawRect(p, &r);
  HWND view = projectGetView(p);
  if (!view) return;
  int32_t vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
  viewPointFromImage(view, &vx0, &vy0, r.left, r.top);
  viewPointFromImage(view, &vx1, &vy1, r.right, r.bottom);
  // RECT leaves out its right and bottom edges, so the 1 takes in the view pixel that the far
  // corner falls on.
  RECT vr = {vx0, vy0, vx1 + 1, vy1 + 1};
  InvalidateRect(view, &vr, FALSE);
  // Paints at once instead of waiting for the message queue to run empty.
  UpdateWindow(view);
}

// The search, the backups, the step and then the change: a step that cannot be kept leaves the
// object as it was.
int fillRun(Project* p, FillMap* f, const FillKind& kind, int32_t x, int32_t y, int32_t tolerance,
            int32_t contiguous) {
  // The backup runs only after a successful search, as it needs the region found there. Either
  // failure ends here with the pixels untouched.
  if (!fillMapSearch(f, x, y, tolerance, contiguous) || !fillMapBackupTiles(f)) {
    outOfMemory();
    return 0;
  }
  FillUndo* u = fillMapTakeUndo(f);
  HistoryStepDesc desc = {};
  desc.title = kind.title;
  desc.record = u;
  desc.callback = kind.callback;
  desc.icon = historyIconCanvas;
  if (!historyAdd(p, &desc)) {
    outOfMemory();
    return 0;
  }
  projectRenderLock(p);
  // maskTiles also picks the operation: the eraser takes only an opacity, the Paint Can a colour
  // in the project's mode and a blend mode.
  if (kind.maskTiles) {
    magicEraserApply(f, magicEraserGetOpacity());
  } else {
    uint8_t color[4] = {};
    colorGetFirst(color, projectGetColorMode(p));
    fillMapApplyColor(f, color, int32_t(projectGetColorMode(p)), paintCanGetBlendMode(), paintCanGetOpacity());
  }
  projectRenderUnlock(p);
  showChange(p, u);
  objectUpdatePreview(u->object);
  objectsPaletteRefresh();
  return 1;
}

int fillAt(Project* p, FillMap*& slot, const FillKind& kind, int32_t x, int32_t y, int32_t tolerance,
           int32_t contiguous) {
  if (!p) return 0;
  Object* object = projectGetActiveObject(p);
  // A stroke or a filter holding the project, or an object whose pixels are rendered: nothing.
  if (!object || projectTestFlags(p, projectFlagBusy)) return 0;
  uint32_t type = objectKindRaster;
  objectGetType(object, &type);
  Image* pixels = objectGetImage(object);
  if (type != objectKindRaster || !pixels) return 0;
  HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  int32_t ox = 0, oy = 0;
  objectGetPosition(object, &ox, &oy);
  // Compared in 64 bits so that position plus size cannot overflow. The far edges are exclusive:
  // an object at 10 with width 5 accepts x from 10 to 14.
  if (int64_t(x) < ox || int64_t(y) < oy || int64_t(x) >= int64_t(ox) + pixels->width ||
      int64_t(y) >= int64_t(oy) + pixels->height) {
    wgMessageBox(frameGetWindow(), kind.outsideMessage, "Ardentia", MB_OK);
    SetCursor(before);
    return 0;
  }
  int ok = 0;
  // slot refers to the project's own pointer, so fillToolsProjectClosed can find a map that is
  // still there.
  slot = fillMapCreate(object, ox, oy, projectGetWidth(p), projectGetHeight(p), kind.maskTiles);
  // For the eraser, a missing map on an object without a mask is not reported as a memory
  // shortage.
  if (slot) ok = fillRun(p, slot, kind, x, y, tolerance, contiguous);
  else if (!kind.maskTiles || objectGetMask(object)) outOfMemory();
  fillMapFree(slot);
  // Cleared so that closing the project does not free the same map again.
  slot = nullptr;
  menuUpdateState(p);
  SetCursor(before);
  return ok;
}

// Shared by both tools' steps. The pixels are swapped under the render lock, and the redraw
// follows once it is released.
uint32_t undoCallback(Project* p, uint32_t action, void** record) {
  FillUndo* u = record ? static_cast<FillUndo*>(*record) : nullptr;
  if (action == historyActionSwap && u) {
    projectRenderLock(p);
    fillUndoSwap(u);
    projectRenderUnlock(p);
    Rect r;
    if (fillUndoChangedRect(u, &r)) projectRedrawRect(p, &r);
    objectUpdatePreview(u->object);
    objectsPaletteRefresh();
  } else if (action == historyActionFree) {
    fillUndoFree(u);
    if (record) *record = nullptr;
  }
  return 1;
}

int canvasPoint(HWND view, LPARAM position, int32_t* x, int32_t* y) {
  int32_t rx = 0, ry = 0;
  return viewPointToImage(view, GET_X_LPARAM(position), GET_Y_LPARAM(position), x, y, &rx, &ry);
}

}  // namespace

int paintCanFillAt(Project* p, int32_t x, int32_t y, int32_t tolerance, int32_t contiguous) {
  return p ? fillAt(p, p->paintCanFill, paintCanKind, x, y, tolerance, contiguous) : 0;
}

int magicEraserEraseAt(Project* p, int32_t x, int32_t y, int32_t tolerance, int32_t contiguous) {
  return p ? fillAt(p, p->magicEraserFill, magicEraserKind, x, y, tolerance, contiguous) : 0;
}

uint32_t fillUndoCallback(Project* p, uint32_t action, HistoryEntry*, void** record) {
  return undoCallback(p, action, record);
}

uint32_t magicEraserUndoCallback(Project* p, uint32_t action, HistoryEntry*, void** record) {
  return undoCallback(p, action, record);
}

void fillToolsProjectClosed(Project* p) {
  if (!p) return;
  fillMapFree(p->paintCanFill);
  fillMapFree(p->magicEraserFill);
  p->paintCanFill = p->magicEraserFill = nullptr;
}

LRESULT paintCanHandleMouse(HWND view, UINT message, WPARAM, LPARAM position) {
  // Presses and moves are ignored: the whole fill happens on the button-up.
  if (message != WM_LBUTTONUP) return 0;
  int32_t x = 0, y = 0;
  if (!canvasPoint(view, position, &x, &y)) return 0;
  paintCanFillAt(projectGetFromView(view), x, y, paintCanGetTolerance(), paintCanGetContiguous());
  return 0;
}

LRESULT magicEraserHandleMouse(HWND view, UINT message, WPARAM, LPARAM position) {
  if (message != WM_LBUTTONUP) return 0;
  int32_t x = 0, y = 0;
  // A position that does not map to the canvas ends here, without the message fillAt shows for a
  // click outside the object.
  if (!canvasPoint(view, position, &x, &y)) return 0;
  magicEraserEraseAt(projectGetFromView(view), x, y, magicEraserGetTolerance(), magicEraserGetContiguous());
  return 0;
}
