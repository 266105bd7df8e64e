// The selection's undo record and the whole-mask operations: Select All, Invert Selection and the
// commit of a Move Selection drag, and the feather settings of the marquee and free selection.
#include "tools/selection.h"

#include <cstring>

#include "image/blit.h"
#include "shell/history/history.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "shell/startup.h"
#include "wg/messageBox.h"

namespace {

int32_t marqueeFeather, freeFeather;

void setBothBounds(Project* p, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t b[4] = {x, y, w, h};
  std::memcpy(p->selectionBounds, b, sizeof b);
  std::memcpy(p->selectionBoundsShown, b, sizeof b);
}

}  // namespace

SelectionUndo* selectionUndoCreate() { return static_cast<SelectionUndo*>(calloc(1, sizeof(SelectionUndo))); }

void selectionUndoFree(SelectionUndo* record) {
  if (!record) return;
  if (record->backup) imageFree(record->backup);
  free(record);
}

int selectionUndoSwap(Project* p, SelectionUndo* record) {
  if (!p || !record || !record->backup) return 0;  // an empty rectangle: nothing to exchange
  Image* mask = projectGetSelectionMask(p);
  if (!mask) return 0;
  projectRenderLock(p);
  imageBlit(record->backup, mask, record->x, record->y, record->backup->width, record->backup->height, 0, 0,
            blitExchange);
  projectRenderUnlock(p);
  projectUpdateSelectionBounds(p);
  displayRenderRect(p, record->x, record->y, record->backup->width, record->backup->height);
  return 0;
}

uint32_t selectionUndoCallback(Project* p, uint32_t action, HistoryEntry*, void** record) {
  if (!record) return 1;
  SelectionUndo* r = static_cast<SelectionUndo*>(*record);
  if (action == historyActionSwap) selectionUndoSwap(p, r);
  else if (action == historyActionFree) {
    selectionUndoFree(r);
    *record = nullptr;
  }
  return 1;
}

int selectionSaveStep(Project* p, int32_t x, int32_t y, int32_t width, int32_t height, const char* title, uint32_t icon,
                      SelectionUndo** saved) {
  Image* mask = projectGetSelectionMask(p);
  // An empty rectangle still makes a step, one whose undo changes no sample.
  const bool empty = width <= 0 || height <= 0;
  SelectionUndo* record = mask ? selectionUndoCreate() : nullptr;
  if (record) {
    record->x = x;
    record->y = y;
    record->backup = empty ? nullptr : imageCreate(width, height, colorModeGray);
  }
  if (!record || (!empty && !record->backup)) {
    selectionUndoFree(record);
    wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  // The backup starts at 0: what lies off the canvas stays so.
  if (record->backup) imageBlit(mask, record->backup, 0, 0, width, height, x, y, blitCopy);
  HistoryStepDesc desc = {};
  desc.title = title;
  desc.record = record;
  desc.callback = selectionUndoCallback;
  desc.icon = icon;
  // The history keeps the record alive for as long as the step exists.
  if (saved) *saved = record;
  if (!historyAdd(p, &desc)) {
    if (saved) *saved = nullptr;
    // Without a history list (a project no frame holds) there is nothing to tell the user.
    if (p->historyWidget) wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  return 1;
}

int selectionSelectAll(HWND view) {
  Project* p = projectGetFromView(view);
  if (!p || !p->selectionMask) return 0;
  const int32_t w = projectGetWidth(p), h = projectGetHeight(p);
  if (!selectionSaveStep(p, 0, 0, w, h, "Select All ", historyIconCanvas)) return 0;
  setBothBounds(p, 0, 0, w, h);
  projectRenderLock(p);
  imageBlit(p->selectionMask, p->selectionMask, 0, 0, w, h, 0, 0, blitSetFull);
  projectRenderUnlock(p);
  p->flags |= projectFlagSelection;
  if (p->flags & projectFlagQuickMask) displayRenderRect(p, 0, 0, w, h);
  statusBarUpdate();
  return 1;
}

int selectionInvert(HWND view) {
  Project* p = projectGetFromView(view);
  if (!p || !p->selectionMask || !(p->flags & projectFlagSelection)) return 0;
  const int32_t w = projectGetWidth(p), h = projectGetHeight(p);
  if (!selectionSaveStep(p, 0, 0, w, h, "Invert Selection ", historyIconCanvas)) return 0;
  projectRenderLock(p);
  imageBlit(p->selectionMask, p->selectionMask, 0, 0, w, h, 0, 0, blitInvert);
  projectRenderUnlock(p);
  // A selection that covered everything leaves nothing: bounds and flag follow the mask.
  projectUpdateSelectionBounds(p);
  if (p->flags & projectFlagQuickMask) displayRenderRect(p, 0, 0, w, h);
  return 1;
}

int selectionMove(Project* p, int32_t dx, int32_t dy) {
  if (!p || !p->selectionMask) return 0;
  const int32_t w = projectGetWidth(p), h = projectGetHeight(p);
  SelectionUndo* saved = nullptr;
  if (!selectionSaveStep(p, 0, 0, w, h, "Move Selection", historyIconObjectMove, &saved)) return 0;
  projectRenderLock(p);
  imageBlit(p->selectionMask, p->selectionMask, 0, 0, w, h, 0, 0, blitClear);
  // Offsets of a canvas or more leave nothing; the blit clips the rest.
  if (saved && saved->backup && int64_t(dx) < w && int64_t(dx) > -int64_t(w) && int64_t(dy) < h &&
      int64_t(dy) > -int64_t(h))
    imageBlit(saved->backup, p->selectionMask, dx, dy, w, h, 0, 0, blitCopy);
  projectRenderUnlock(p);
  projectUpdateSelectionBounds(p);
  return 1;
}

int32_t marqueeSetFeather(int32_t radius) {
  const int32_t old = marqueeFeather;
  marqueeFeather = radius;
  return old;
}
int32_t marqueeGetFeather() { return marqueeFeather; }
int32_t freeSelectionSetFeather(int32_t radius) {
  const int32_t old = freeFeather;
  freeFeather = radius;
  return old;
}
int32_t freeSelectionGetFeather() { return freeFeather; }
