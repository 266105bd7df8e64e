/*
 * Merges a project's objects into one opaque background object and keeps the former canvas state
 * as an undo step. The objects are composited in tiles over white into a new image, which goes
 * into a fresh list that replaces the project's list together with the colour mode. The old list
 * is not freed but moves into a history record, and undo or redo swaps that record with the live
 * project. Rendering and list changes take the render lock, while shelf and palette refreshes
 * follow after it is released.
 */
#include "commands/flatten.h"

#include <cstdio>
#include <cstdlib>

#include "commands/objectHistory.h"
#include "image/blit.h"
#include "image/compositor.h"
#include "image/image.h"
#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/prefs/rulers.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/messageBox.h"

namespace {

// Receives the same text as the progress strip when set.
void (*progressTrace)(const char*) = nullptr;

// Has every flag bit set, so the render takes hidden objects too; objectFlagVisible is the
// narrower choice.
const uint32_t wantAll = 0xFFFFFFFFu;

HWND messageOwner() {
  HWND screen = screenGetWindow();
  return screen ? screen : frameGetWindow();
}

// The list and mask are released only when the record owns them. Before that they still belong to
// the caller, and only the record itself goes.
void canvasStateRecordFree(CanvasStateRecord* record) {
  if (!record) return;
  if (record->owned) {
    objectListFreeDetached(record->list);
    imageFree(record->selectionMask);
  }
  std::free(record);
}

// Composites the wanted objects of the list tile by tile over white into the result (the canvas's
// size), converting to its mode; the tile is in the project's mode. Each tile is rendered under the
// render lock, since the display thread renders the same pixel-filter and type objects' tiles.
int compositeOverWhite(Project* project, ObjectList* list, uint32_t wanted, Image* result, FlattenProgress* progress) {
  const int32_t tw = 128, th = 128;
  Image* tile = imageCreate(tw, th, int32_t(projectGetColorMode(project)));
  if (!tile) return 0;
  const int32_t w = result->width, h = result->height;
  // Rounds up so a partial tile counts: a width of 300 gives (300 + 127) / 128 = 3 tiles per row.
  const uint32_t perRow = uint32_t((w + tw - 1) / tw);
  if (progress) flattenProgressBegin(progress, uint32_t((h + th - 1) / th) * perRow);
  uint32_t row = 0;
  for (int32_t y = 0; y < h; y += th, ++row) {
    for (int32_t x = 0; x < w; x += tw) {
      // The one tile is reused, so it is reset to white each time; otherwise the previous tile
      // would show through transparent areas.
      imageBlit(tile, tile, 0, 0, tw, th, 0, 0, blitSetFull);
      projectRenderLock(project);
      objectListRender(tile, x, y, list, wanted);
      projectRenderUnlock(project);
      // Limits the copy at the right and bottom edges: with a width of 300, the tile at x 256
      // copies only 44 columns.
      int32_t cw = w - x < tw ? w - x : tw, ch = h - y < th ? h - y : th;
      imageBlitConvert(tile, result, x, y, cw, ch, 0, 0, blitCopy);
    }
    if (progress) flattenProgressStep(progress, row * perRow);
  }
  if (progress) flattenProgressEnd(progress);
  imageFree(tile);
  return 1;
}

// A raster object of the canvas size in the mode, with an opaque mask, composited from the list.
Object* flattenedObject(Project* project, ObjectList* list, uint32_t wanted, uint32_t mode, FlattenProgress* progress) {
  int32_t w = projectGetWidth(project), h = projectGetHeight(project);
  Object* object = objectCreateImage();
  Image* image = imageCreate(w, h, int32_t(mode));
  Image* mask = imageCreate(w, h, colorModeGray);
  // The images are not attached to the object until compositing has succeeded, so on failure each
  // is freed separately and none twice.
  if (!object || !image || !mask || !compositeOverWhite(project, list, wanted, image, progress)) {
    if (object) objectFree(object);
    imageFree(image);
    imageFree(mask);
    return nullptr;
  }
  imageBlit(mask, mask, 0, 0, w, h, 0, 0, blitSetFull);
  objectSetImage(object, image);
  objectSetMask(object, mask);
  return object;
}

}  // namespace

void flattenSetProgressTrace(void (*trace)(const char* text)) { progressTrace = trace; }

// Remembers whether the strip was opened here, so that the end closes only its own strip and
// leaves one opened by somebody else.
void flattenProgressBegin(FlattenProgress* c, uint32_t total) {
  if (!c) return;
  c->total = total;
  c->openedStrip = 0;
  if (!projectHasStrip(c->project)) c->openedStrip = projectOpenStrip(c->project) ? 1 : 0;
  flattenProgressStep(c, 0);
}

// A total of 0 shows 0 %, and values past the total stop at 100 %. With a total of 9, a done of 3
// shows 33 %.
void flattenProgressStep(FlattenProgress* c, uint32_t done) {
  if (!c) return;
  uint64_t percent = c->total ? uint64_t(done) * 100 / c->total : 0;
  if (percent > 100) percent = 100;
  char text[64];
  snprintf(text, sizeof text, "Flatten image %u%%", unsigned(percent));
  projectSetStripText(c->project, text);
  if (progressTrace) progressTrace(text);
}

void flattenProgressEnd(FlattenProgress* c) {
  if (!c) return;
  if (c->openedStrip) projectCloseStrip(c->project);
  c->openedStrip = 0;
}

// Holds the render lock so that the object is not being rendered while it is copied.
Object* projectObjectDuplicate(Project* project, const Object* object, int32_t colorMode) {
  projectRenderLock(project);
  Object* copy = objectDuplicate(object, colorMode);
  projectRenderUnlock(project);
  return copy;
}

// Empties the shelf and refills it in list order. The item callback is set only if the shelf has
// none, and before the first insertion. Answers 0 when the project has no shelf.
int objectShelfRebuild(Project* project) {
  if (!project || !project->objectsWidget) return 0;
  HWND shelf = project->objectsWidget;
  wgShelfControl(shelf, WG_SHELF_CLEAR, 0, 0);
  WGShelfRecord* record = wgShelfGetRecord(shelf);
  if (record && !record->callback) wgShelfControl(shelf, WG_SHELF_SET_CALLBACK, WPARAM(objectListItemLeastProc), 0);
  for (Object* o = objectListGetFirst(projectGetObjectList(project)); o; o = objectGetNext(o))
    wgShelfControl(shelf, WG_SHELF_INSERT, 0, LPARAM(uintptr_t(objectListItemCreate(project, o))));
  return 1;
}

// Records the size as it is now, so it has to be called before any resize, while the list and mode
// to restore are passed in. The selection mask is stored as a pointer, not copied, so a caller
// that saves it must give the project a different one: the record will own it.
int historyAddCanvasStateWithIcon(Project* project, ObjectList* list, uint32_t colorMode, int saveSelection,
                                  const char* title, uint32_t icon) {
  if (!project || !list || !title) return 0;
  CanvasStateRecord* record = static_cast<CanvasStateRecord*>(std::calloc(1, sizeof(CanvasStateRecord)));
  if (!record) return 0;
  record->list = list;
  record->colorMode = colorMode;
  record->width = uint32_t(projectGetWidth(project));
  record->height = uint32_t(projectGetHeight(project));
  record->selectionMask = saveSelection ? projectGetSelectionMask(project) : nullptr;
  HistoryStepDesc desc = {title, record, canvasStateHistoryCallback, icon};
  if (!historyAdd(project, &desc)) return 0;
  // Ownership passes only once the step has been accepted. Until then the list stays with the
  // caller, which projectFlatten relies on to put its objects back.
  record->owned = 1;
  return 1;
}

int historyAddCanvasState(Project* project, ObjectList* list, uint32_t colorMode, int saveSelection,
                          const char* title) {
  return historyAddCanvasStateWithIcon(project, list, colorMode, saveSelection, title, historyIconObject);
}

// Each value put into the project is replaced in the record by the one it displaced, so the same
// call serves undo and redo. The render lock covers the whole exchange, so nothing is drawn with
// the size or mode of one state and the objects of the other.
int canvasStateSwap(Project* p, CanvasStateRecord* r) {
  if (!p || !r) return 0;
  projectRenderLock(p);
  if (r->selectionMask) {
    Image* live = projectGetSelectionMask(p);
    projectSetSelectionMask(p, r->selectionMask);
    r->selectionMask = live;
  }
  int32_t w = projectGetWidth(p), h = projectGetHeight(p);
  // The resize is skipped when the sizes match, as after a flatten, which leaves the canvas size
  // alone.
  if (int32_t(r->width) != w || int32_t(r->height) != h) projectSetSize(p, int32_t(r->width), int32_t(r->height), 1);
  r->width = uint32_t(w);
  r->height = uint32_t(h);
  uint32_t mode = projectGetColorMode(p);
  projectSetColorMode(p, r->colorMode);
  r->colorMode = mode;
  ObjectList* list = projectGetObjectList(p);
  projectSetObjectList(p, r->list);
  r->list = list;
  projectRenderUnlock(p);
  objectShelfRebuild(p);
  projectRedraw(p);
  objectsPaletteRefresh();
  return 1;
}

uint32_t canvasStateHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** record) {
  if (!record || !*record) return 1;
  CanvasStateRecord* r = static_cast<CanvasStateRecord*>(*record);
  if (action == historyActionSwap) canvasStateSwap(project, r);
  else if (action == historyActionFree) {
    canvasStateRecordFree(r);
    *record = nullptr;
  }
  return 1;
}

// On success the project takes newList, while its former list is neither freed nor recorded here;
// the caller must have fetched it beforehand. Cancelling or running out of memory gives 0 and
// leaves the project's list and mode as they were.
int flattenIntoList(Project* project, uint32_t colorMode, ObjectList* newList) {
  if (!project) return 0;
  // Documented: a busy project is left alone and the answer is 1; callers look at the list.
  if (!projectTryLock(project)) return 1;
  uint32_t wanted = wantAll;
  if (projectHasHiddenObject(project)) {
    int answer = wgMessageBox(projectGetWindow(project),
                              "Warning! Some objects are hidden.\nDiscard hidden objects while flattening?", "Ardentia",
                              MB_YESNOCANCEL);
    // Yes composites only the visible objects, No includes the hidden ones as well, and any other
    // answer gives up the flatten and releases the lock.
    if (answer == IDYES) wanted = objectFlagVisible;
    else if (answer != IDNO) {
      projectUnlock(project);
      return 0;
    }
  }
  FlattenProgress progress = {project, 0, 0};
  // A null newList skips the compositing and ends in the same memory message, so the caller need
  // not check its own allocation first.
  Object* background = newList ? flattenedObject(project, projectGetObjectList(project), wanted, colorMode, &progress)
                               : nullptr;
  if (!background) {
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
    projectUnlock(project);
    return 0;
  }
  objectUpdatePreview(background);
  objectSetName(background, "Background");
  objectListInsert(newList, background, objectListCount(newList));
  // The mode changes only now because compositing reads the project's mode for its tiles. List and
  // mode change under one lock, so no render sees the new list with the old mode.
  projectRenderLock(project);
  projectSetObjectList(project, newList);
  projectSetColorMode(project, colorMode);
  projectRenderUnlock(project);
  objectShelfRebuild(project);
  objectsPaletteRefresh();
  projectUnlock(project);
  projectSetFlags(project, projectFlagModified);
  return 1;
}

int projectFlatten(Project* project, uint32_t colorMode) {
  if (!project) return 0;
  // Fetched before flattening, since afterwards the project only knows the new list and mode.
  ObjectList* old = projectGetObjectList(project);
  uint32_t oldMode = projectGetColorMode(project);
  ObjectList* list = objectListCreate();
  flattenIntoList(project, colorMode, list);
  // Compares the lists instead of using the return value, because a busy project also answers 1
  // without having been flattened.
  if (list && projectGetObjectList(project) == list) {
    if (historyAddCanvasState(project, old, oldMode, 0, "Flatten Image")) return 1;
    // The step cannot be kept: the project gets its objects back.
    projectRenderLock(project);
    projectSetObjectList(project, old);
    projectSetColorMode(project, oldMode);
    projectRenderUnlock(project);
    objectShelfRebuild(project);
    objectsPaletteRefresh();
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
  }
  // Reached only when the project does not hold the new list, either because it was never
  // installed or because the old one was just put back.
  objectListFreeDetached(list);
  return 1;
}

// Leaves the project unchanged and hands the new object to the caller. Hidden objects are left out
// without a question, and no progress is shown.
Object* projectFlattenedCopy(Project* project) {
  if (!project) return nullptr;
  Object* object = flattenedObject(project, projectGetObjectList(project), objectFlagVisible,
                                   projectGetColorMode(project), nullptr);
  if (!object) wgMessageBox(messageOwner(), "Not enough memory!", "Ardentia error...", MB_OK);
  return object;
}

// Flattens in the project's present mode, so the colour mode stays the same. The answer is 1 even
// when the user cancels.
LRESULT cmdFlattenImage(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  projectFlatten(project, projectGetColorMode(project));
  projectRedraw(project);
  return 1;
}
