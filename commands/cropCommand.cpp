// Edit > Crop and the crop tool: the project cut down to a rectangle of its canvas in one canvas-wide
// step that keeps the old list, size and selection.
#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/editCommands.h"
#include "commands/flatten.h"
#include "commands/objectHistory.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/objectList.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

// The part of the buffer inside the rectangle (in the buffer's own coordinates), or none.
Image* bufferPart(Image* source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode) {
  if (!source) return nullptr;
  Image* part = imageCreate(w, h, mode);
  if (!part) return nullptr;
  imageClear(part);
  imageBlitConvert(source, part, 0, 0, w, h, x, y, blitCopy);
  return part;
}

// A raster object holding what of o lies inside i (canvas coordinates), placed relative to r.
Object* rasterPart(Object* o, const Rect& b, const Rect& i, const Rect& r, int32_t mode) {
  const int32_t w = rectWidth(&i), h = rectHeight(&i), x = i.left - b.left, y = i.top - b.top;
  Object* copy = objectCreateImage();
  Image* image = copy ? bufferPart(objectGetImage(o), x, y, w, h, mode) : nullptr;
  Image* mask = image ? bufferPart(objectGetMask(o), x, y, w, h, colorModeGray) : nullptr;
  Image* layerMask = nullptr;
  bool ok = image && mask;
  if (ok && objectGetLayerMask(o)) ok = (layerMask = bufferPart(objectGetLayerMask(o), x, y, w, h, colorModeGray));
  if (!ok) {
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
  objectSetFilterInstance(copy, nullptr);
  objectSetPosition(copy, i.left - r.left, i.top - r.top, 0);
  return copy;
}

void freeList(ObjectList* list) {
  if (!list) return;
  for (Object* o; (o = objectListGetFirst(list)) != nullptr;) {
    objectListRemove(list, 0);
    objectFreeDetached(o);
  }
  objectListFree(list);
}

// The objects of the old list that meet r, cut or moved, into the new list; their links and the
// active object follow them. 0 when memory ran out (the new list then holds what was made).
int cropObjects(Project* project, const Rect& r, ObjectList* newList) {
  ObjectList* old = projectGetObjectList(project);
  const int32_t mode = int32_t(projectGetColorMode(project));
  std::vector<int32_t> newIndex;
  for (Object* o = objectListGetFirst(old); o; o = objectGetNext(o)) {
    Rect b, i;
    objectGetRect(o, &b);
    if (!rectIntersect(&i, &b, &r) || rectIsEmpty(&i)) {
      newIndex.push_back(-1);
      continue;
    }
    uint32_t kind = 0;
    objectGetType(o, &kind);
    Object* copy = nullptr;
    if (kind == objectKindType || kind == objectKindPixelFilter) {
      copy = projectObjectDuplicate(project, o, mode);
      int32_t px = 0, py = 0;
      objectGetPosition(o, &px, &py);
      if (copy) objectSetPosition(copy, px - r.left, py - r.top, 0);
    } else {
      copy = rasterPart(o, b, i, r, mode);
    }
    if (!copy || !objectListInsert(newList, copy, objectListCount(newList))) {
      if (copy) objectFreeDetached(copy);
      return 0;
    }
    objectUpdatePreview(copy);
    newIndex.push_back(int32_t(objectListCount(newList) - 1));
  }
  if (old) {
    const uint32_t n = std::min(uint32_t(newIndex.size()), uint32_t(objectLinkCount));
    for (uint32_t a = 0; a < n; ++a)
      for (uint32_t c = 0; c < n; ++c)
        if (newIndex[a] >= 0 && newIndex[c] >= 0 && newIndex[a] < int32_t(objectLinkCount) &&
            newIndex[c] < int32_t(objectLinkCount))
          newList->links[newIndex[a] * objectLinkCount + newIndex[c]] = old->links[a * objectLinkCount + c];
    uint32_t active = 0;
    if (objectListGetActive(old) && objectGetIndex(objectListGetActive(old), &active) && active < newIndex.size() &&
        newIndex[active] >= 0)
      objectListSetActiveIndex(newList, uint32_t(newIndex[active]));
  }
  return 1;
}

}  // namespace

int projectCropToRect(Project* project, const Rect* rect) {
  if (!project || !rect) return 0;
  Rect canvas = {0, 0, projectGetWidth(project), projectGetHeight(project)}, r = {0, 0, 0, 0};
  if (!rectIntersect(&r, rect, &canvas)) r = {0, 0, 0, 0};
  // Nothing of the canvas to keep (a frame dragged off it): no crop, and no memory ran out.
  if (rectIsEmpty(&r)) return 0;
  if (!projectTryLock(project)) return 1;
  HWND owner = projectGetWindow(project);
  Image* selection = imageCreate(rectWidth(&r), rectHeight(&r), colorModeGray);
  ObjectList* newList = selection ? objectListCreate() : nullptr;
  if (selection) imageClear(selection);
  ObjectList* old = projectGetObjectList(project);
  if (!newList || !cropObjects(project, r, newList) ||
      !historyAddCanvasState(project, old, projectGetColorMode(project), 1, "Crop")) {
    imageFree(selection);
    freeList(newList);
    wgMessageBox(owner, "Not enough memory!", "Ardentia Error", MB_OK);
    projectUnlock(project);
    return 0;
  }
  // The old list and selection now belong to the step.
  projectRenderLock(project);
  projectSetSelectionMask(project, selection);
  projectSetSize(project, rectWidth(&r), rectHeight(&r), 1);
  projectSetObjectList(project, newList);
  projectRenderUnlock(project);
  objectShelfRebuild(project);
  if (owner) InvalidateRect(owner, nullptr, TRUE);
  objectsPaletteRefresh();
  projectUnlock(project);
  projectRedraw(project);
  projectInvalidateView(project);
  projectSetFlags(project, projectFlagModified);
  return 1;
}

LRESULT cmdCrop(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  // The bounds outlive a selection that was emptied: then there is nothing to crop to.
  if (projectSelectionIsEmpty(project)) {
    wgMessageBox(projectGetWindow(project), "No selection made!", "Ardentia Error", MB_OK);
    return 0;
  }
  Rect r = {0, 0, 0, 0};
  projectGetSelectionBounds(project, &r);
  return projectCropToRect(project, &r);
}
