// The Magic Wand tool: a press selects the connected region of the active raster object within the
// tolerance of the pressed pixel, softened by one pixel and combined by the keys held; one step each.
#include <algorithm>

#include "image/blit.h"
#include "image/object.h"
#include "shell/frame/menuState.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "image/geometry.h"
#include "tools/selection.h"
#include "tools/selectionCore.h"
#include "wg/messageBox.h"

namespace {

int16_t wandTolerance = 32;
int32_t combineMode = selectionCombineReplace;

void repaintNow(HWND view) {
  InvalidateRect(view, nullptr, FALSE);
  UpdateWindow(view);
}

// The press past the point of no return: the step is added, the mask changed and shown.
void wandApply(Project* p, HWND view, WandFillMap* map, int32_t mode) {
  const int32_t cw = projectGetWidth(p), ch = projectGetHeight(p);
  const int32_t* old = p->selectionBoundsShown;
  Rect oldRect = {old[0], old[1], old[0] + old[2], old[1] + old[3]};
  // Samples Deselect left while the Quick Mask was off are no selection: they are cleared first.
  const bool stale = !(p->flags & projectFlagSelection) && p->selectionMask &&
                     imageContentBounds(p->selectionMask, &oldRect, 0, 0) && !rectIsEmpty(&oldRect);
  Rect grown;
  const int any = magicWandFillBounds(map, &grown);
  // The changed rectangle: the grown fill and the old selection (the mask is 0 outside the latter, so
  // clearing the rest of the fill rectangle changes nothing there).
  Rect changed = oldRect;
  if (!(p->flags & projectFlagSelection) && !stale) changed = {0, 0, 0, 0};
  auto unite = [](Rect& a, const Rect& b) {
    if (b.right <= b.left || b.bottom <= b.top) return;
    if (a.right <= a.left || a.bottom <= a.top) {
      a = b;
      return;
    }
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
  };
  if (any) unite(changed, grown);
  changed.left = std::max(changed.left, 0);
  changed.top = std::max(changed.top, 0);
  changed.right = std::min(changed.right, cw);
  changed.bottom = std::min(changed.bottom, ch);
  if (changed.right <= changed.left || changed.bottom <= changed.top) changed = {0, 0, 1, 1};
  if (!selectionSaveStep(p, changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top,
                         "Magic Wand", historyIconMagicWand))
    return;
  projectRenderLock(p);
  Image* mask = p->selectionMask;
  if ((mode == selectionCombineReplace && (p->flags & projectFlagSelection)) || stale)
    imageBlit(mask, mask, oldRect.left, oldRect.top, oldRect.right - oldRect.left, oldRect.bottom - oldRect.top,
              oldRect.left, oldRect.top, blitClear);
  magicWandCombine(map, mask, mode);
  projectRenderUnlock(p);
  if (p->flags & projectFlagQuickMask) {
    displayRenderRect(p, changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top);
    repaintNow(view);
  } else {
    p->flags |= projectFlagQuickMask;
    displayRenderRect(p, 0, 0, cw, ch);
    repaintNow(view);
  }
  projectUpdateSelectionBounds(p);
}

}  // namespace

int16_t magicWandGetTolerance() { return wandTolerance; }

int16_t magicWandSetTolerance(int16_t tolerance) {
  const int16_t old = wandTolerance;
  wandTolerance = tolerance;
  return old;
}

int magicWandHandleMouse(HWND view, int32_t x, int32_t y, int16_t tolerance) {
  Project* p = projectGetFromView(view);
  if (!p || !p->selectionMask) return 0;
  const int32_t mode = selectionCombineFromKeys(GetKeyState(VK_SHIFT) < 0 ? 1 : 0, GetKeyState(VK_MENU) < 0 ? 1 : 0);
  combineMode = mode;
  Object* object = projectGetActiveObject(p);
  if (!object) return 0;
  uint32_t kind = objectKindRaster;
  objectGetType(object, &kind);
  Image* pixels = objectGetImage(object);
  if (kind != objectKindRaster || !pixels) return 0;
  int32_t ox = 0, oy = 0;
  objectGetPosition(object, &ox, &oy);
  if (int64_t(x) < ox || int64_t(y) < oy || int64_t(x) >= int64_t(ox) + pixels->width ||
      int64_t(y) >= int64_t(oy) + pixels->height) {
    wgMessageBox(frameGetWindow(), " Click inside active object to use the Magic Wand !", "Ardentia", MB_OK);
    return 0;
  }
  HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  WandFillMap map;
  int ok = magicWandMapOpen(&map, pixels, objectGetMask(object), ox, oy, projectGetWidth(p), projectGetHeight(p));
  if (ok) ok = magicWandFill(&map, x - map.x, y - map.y, tolerance);
  if (ok) wandApply(p, view, &map, mode);
  else wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK);
  magicWandMapClose(&map);
  menuUpdateState(p);
  SetCursor(before);
  statusBarUpdate();
  return ok;
}

int32_t selectionGetCombineMode() { return combineMode; }
