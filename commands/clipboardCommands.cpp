// Edit > Copy, Cut, Paste, Paste Into and Clear: the selected pixels of the active object through the
// program's own clipboard, and the selected part of its transparency mask erased in one step.
#include <cstdio>
#include <cstdlib>

#include "commands/editCommands.h"
#include "commands/objectHistory.h"
#include "image/blend.h"
#include "image/blit.h"
#include "image/geometry.h"
#include "image/image.h"
#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "shell/clipboard.h"
#include "shell/commandHandlers.h"
#include "shell/frame/menuState.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/messageBox.h"

namespace {

// Undo data for one Clear. The record owns saved and frees it together with itself; object is only
// referred to, so the record is usable only as long as that object exists.
struct ClearRecord {
  Object* object;
  Image* saved;  // the part of the transparency mask the other side of the step holds
  int32_t x, y;  // where it lies in the mask
};

// Any kind other than pixel filter and type passes as raster, so a newly added object kind is
// accepted by both Copy and Clear unless it is excluded here.
bool isRaster(const Object* object) {
  uint32_t kind = 0;
  objectGetType(object, &kind);
  return kind != objectKindPixelFilter && kind != objectKindType;
}

// The part of rect that lies on the object, in canvas coordinates; 0 when they do not meet.
int objectPart(const Object* object, const Rect& rect, Rect* part) {
  Rect b;
  objectGetRect(object, &b);
  return rectIntersect(part, &rect, &b) && !rectIsEmpty(part) ? 1 : 0;
}

// Called after the render lock has been released and once the object's masks hold their new
// contents, because the preview and the redraw are made from them.
void objectChanged(Project* project, Object* object) {
  objectUpdatePreview(object);
  projectRedrawObject(project, object);
  objectsPaletteRefresh();
}

// Exchanging instead of copying makes the step its own inverse: after an undo, saved holds the
// erased mask, and the next call puts that back as the redo.
void clearSwap(Project* project, ClearRecord* r) {
  Image* mask = objectGetMask(r->object);
  if (mask && r->saved) {
    projectRenderLock(project);
    // With x 5, y 8 and a saved image of 40 x 20, mask columns 5 to 44 and rows 8 to 27 trade
    // places with it.
    imageBlit(r->saved, mask, r->x, r->y, r->saved->width, r->saved->height, 0, 0, blitExchange);
    projectRenderUnlock(project);
  }
  objectChanged(project, r->object);
}

// Answers 1 for every action, also for one it does not handle and for a slot that is already
// empty.
uint32_t clearHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** record) {
  if (!record || !*record) return 1;
  ClearRecord* r = static_cast<ClearRecord*>(*record);
  if (action == historyActionSwap) clearSwap(project, r);
  else if (action == historyActionFree) {
    imageFree(r->saved);
    std::free(r);
    *record = nullptr;
  }
  return 1;
}

// Common refusal exit of Copy. Pass the project only when its lock is held, since a non-null
// project is unlocked here; the result is 0 so that callers can return it directly.
int copyRefuse(HWND window, Project* project, const char* text) {
  wgMessageBox(window, text, "Ardentia Error", MB_OK);
  if (project) projectUnlock(project);
  return 0;
}

}  // namespace

// Returns 1 only after both clipboard buffers have been replaced. Cut depends on this: any 0 keeps
// it from erasing pixels that were not copied.
int projectCopySelection(HWND window, Project* project) {
  if (!project) return 0;
  // Tested before the lock is taken, hence the null project: there is nothing to unlock yet.
  if (!projectIsQuickMask(project)) return copyRefuse(window, nullptr, "No selection made!");
  // A project held by a stroke or a filter is left alone; Cut then clears nothing either.
  if (!projectTryLock(project)) {
    menuUpdateState(project);
    return 0;
  }
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  projectGetSelectionRect(project, &x0, &y0, &x1, &y1);
  Object* object = projectGetActiveObject(project);
  if (!object) return copyRefuse(window, project, "No active object!");
  Rect selection = {x0, y0, x1, y1}, part;
  if (!isRaster(object) || projectSelectionIsEmpty(project) || !objectPart(object, selection, &part))
    return copyRefuse(window, project, "No pixels selected!");
  // The buffers span the whole selection rectangle, not just the part on the object, so their
  // origin is the selection's corner.
  const int32_t w = x1 - x0, h = y1 - y0;
  Image* image = imageCreate(w, h, int32_t(projectGetColorMode(project)));
  Image* mask = image ? imageCreate(w, h, colorModeGray) : nullptr;
  if (!image || !mask) {
    // The mask is null on either way in here, so the image is the only buffer that can need
    // freeing.
    imageFree(image);
    return copyRefuse(window, project, "Not enough memory to create new object.");
  }
  int32_t ox = 0, oy = 0;
  objectGetPosition(object, &ox, &oy);
  imageClear(image);
  imageClear(mask);
  // Only what lies on the object; the rest stays empty and transparent.
  const int32_t px = part.left - x0, py = part.top - y0, pw = rectWidth(&part), ph = rectHeight(&part);
  // Three coordinate systems meet here. For a selection from x 10 to 60 and an object whose
  // position and left edge are 30, the buffer is 50 wide, part.left is 30, px is 20 and the source
  // column is 30 - 30 = 0.
  imageBlitConvert(objectGetImage(object), image, px, py, pw, ph, part.left - ox, part.top - oy, blitCopy);
  imageBlit(objectGetMask(object), mask, px, py, pw, ph, part.left - ox, part.top - oy, blitCopy);
  // Must follow the copy of the object's mask: multiplying by the selection keeps soft selection
  // edges and the object's own transparency in one mask.
  imageCompositeBlend(projectGetSelectionMask(project), mask, 0, 0, w, h, x0, y0, blendMultiply);
  // The position travels with the image; pasteFromClipboard reads it to put the new object where
  // the pixels came from.
  imageSetPosition(image, x0, y0);
  clipboardSetImage(image);
  clipboardSetMask(mask);
  // Released before returning because Cut goes on to objectClearSelection, which takes the lock
  // itself.
  projectUnlock(project);
  menuUpdateState(project);
  return 1;
}

namespace {

// Expects the caller to hold the project lock. Only the transparency mask is changed; the object's
// colour pixels stay as they are, so the saved piece of mask is all that undo needs.
int clearSelection(Project* project) {
  HWND owner = projectGetWindow(project);
  Object* object = projectGetActiveObject(project);
  if (!object) {
    wgMessageBox(owner, "No active object!", "Ardentia", MB_OK);
    return 0;
  }
  Rect bounds = {0, 0, 0, 0}, part;
  projectGetSelectionBounds(project, &bounds);
  if (!isRaster(object) || projectSelectionIsEmpty(project) || !objectPart(object, bounds, &part) ||
      !objectGetMask(object)) {
    wgMessageBox(owner, "No pixels selected!", "Ardentia", MB_OK);
    return 0;
  }
  int32_t ox = 0, oy = 0;
  objectGetPosition(object, &ox, &oy);
  // The mask uses the object's coordinates, the selection mask those of the canvas. A part
  // starting at x 30 on an object at x 12 begins at mask column 18.
  const int32_t w = rectWidth(&part), h = rectHeight(&part), mx = part.left - ox, my = part.top - oy;
  ClearRecord* record = static_cast<ClearRecord*>(std::calloc(1, sizeof(ClearRecord)));
  Image* saved = record ? imageCreate(w, h, colorModeGray) : nullptr;
  // Taken before the mask is touched; later there would be nothing left to restore.
  if (saved) imageBlit(objectGetMask(object), saved, 0, 0, w, h, mx, my, blitCopy);
  HistoryStepDesc desc = {"Clear", record, clearHistoryCallback, historyIconCanvas};
  if (record) *record = {object, saved, mx, my};
  // The step is recorded before anything is erased, so a failure just frees both pieces and leaves
  // the mask unchanged.
  if (!saved || !historyAdd(project, &desc)) {
    imageFree(saved);
    std::free(record);
    wgMessageBox(owner, "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  projectRenderLock(project);
  imageCompositeBlend(projectGetSelectionMask(project), objectGetMask(object), mx, my, w, h, part.left, part.top,
                      blendSubstract);
  projectRenderUnlock(project);
  objectChanged(project, object);
  projectSetFlags(project, projectFlagModified);
  return 1;
}

}  // namespace

// Takes the lock around clearSelection, so each of its early returns still passes through the
// single unlock below.
int objectClearSelection(Project* project) {
  if (!project) return 0;
  // A project held by a filter or a stroke is left alone, as Copy leaves it: its pixels are theirs.
  if (!projectTryLock(project)) {
    menuUpdateState(project);
    return 0;
  }
  const int cleared = clearSelection(project);
  projectUnlock(project);
  return cleared;
}

// Builds an object from the clipboard and appends it to the project. It adds no history step: each
// caller records its own, under its own name. An empty clipboard gives null without a message.
Object* pasteFromClipboard(Project* project) {
  Image* source = clipboardGetImage();
  Image* sourceMask = clipboardGetMask();
  if (!project || !source) return nullptr;
  Object* object = objectCreateImage();
  Image* image = object ? imageCreate(source->width, source->height, int32_t(projectGetColorMode(project))) : nullptr;
  Image* mask = nullptr;
  if (image) mask = imageCreate(source->width, source->height, colorModeGray);
  if (!image || !mask) {
    // Without its mask the object could not be shown: nothing is kept.
    imageFree(image);
    if (object) objectFree(object);
    wgMessageBox(frameGetWindow(), "Not enough memory", "Ardentia Error", MB_OK);
    return nullptr;
  }
  imageClear(image);
  imageBlitConvert(source, image, 0, 0, source->width, source->height, 0, 0, blitCopy);
  if (sourceMask) {
    imageClear(mask);
    imageBlit(sourceMask, mask, 0, 0, source->width, source->height, 0, 0, blitCopy);
  } else {
    // A clipboard image without a mask is pasted fully opaque.
    imageSetFull(mask);
  }
  objectSetImage(object, image);
  objectSetMask(object, mask);
  char name[32];
  // Counted before the insertion: with three objects in the project the new one is named "Object
  // #4".
  snprintf(name, sizeof name, "Object #%u", unsigned(projectCountObjects(project) + 1));
  objectSetName(object, name);
  int32_t x = 0, y = 0;
  imageGetPosition(source, &x, &y);
  objectSetPosition(object, x, y, 0);
  // Without a preview the object is still pasted; the preview says so itself.
  objectUpdatePreview(object);
  ObjectList* list = projectGetObjectList(project);
  projectRenderLock(project);
  // Inserting at the current count puts the object at the end of the list.
  int inserted = objectListInsert(list, object, objectListCount(list));
  projectRenderUnlock(project);
  if (!inserted) {
    // The object already owns its image and mask here, unlike in the failure above, where the
    // buffers were not attached yet and are freed separately.
    objectFreeDetached(object);
    return nullptr;
  }
  objectListItemInsert(project, object);
  projectRedrawObject(project, object);
  objectsPaletteRefresh();
  projectSetFlags(project, projectFlagModified);
  return object;
}

// Pastes an object and limits it with a layer mask cut from the selection. The result is 1 even
// when nothing was pasted; 0 means no project, no Quick Mask or no memory for the layer mask.
int projectPasteIntoSelection(Project* project) {
  if (!project || !projectIsQuickMask(project)) return 0;
  Object* object = pasteFromClipboard(project);
  if (!object) return 1;
  int32_t w = 0, h = 0, x = 0, y = 0;
  objectGetSize(object, &w, &h);
  objectGetPosition(object, &x, &y);
  Image* layerMask = imageCreate(w, h, colorModeGray);
  if (!layerMask) {
    // No step could undo a half-made paste: it is taken back.
    uint32_t index = 0;
    // The index is read while the object is still in the list, since the removal below goes by
    // index.
    objectGetIndex(object, &index);
    objectListItemRemove(project, object);
    projectRenderLock(project);
    objectListRemove(projectGetObjectList(project), index);
    projectRenderUnlock(project);
    objectFreeDetached(object);
    objectsPaletteRefresh();
    projectRedraw(project);
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  // Cleared first, so any part of the object the selection mask does not reach stays hidden.
  imageClear(layerMask);
  // For an object at 40, 25, layer mask pixel 0, 0 comes from selection pixel 40, 25.
  imageBlit(projectGetSelectionMask(project), layerMask, 0, 0, w, h, x, y, blitCopy);
  projectRenderLock(project);
  objectSetLayerMask(object, layerMask);
  objectAddFlags(object, objectFlagLayerMask);
  projectRenderUnlock(project);
  objectChanged(project, object);
  // Recorded last, when the object already has its layer mask, so paste and mask form a single
  // step.
  historyAddObjectInsertion(project, object, "Paste Into");
  return 1;
}

LRESULT cmdCopy(HWND window, WPARAM, LPARAM) { return projectCopySelection(window, projectGetActive()); }

LRESULT cmdCut(HWND window, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  // The copy comes first, and a refused or failed one ends the command with the pixels still in
  // place.
  if (!projectCopySelection(window, project)) return 0;
  return objectClearSelection(project);
}

LRESULT cmdClear(HWND, WPARAM, LPARAM) { return objectClearSelection(projectGetActive()); }

LRESULT cmdPaste(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  if (Object* object = pasteFromClipboard(project)) historyAddObjectInsertion(project, object, "Paste");
  return 1;
}

LRESULT cmdPasteInto(HWND, WPARAM, LPARAM) { return projectPasteIntoSelection(projectGetActive()); }
