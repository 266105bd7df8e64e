// Canvas > Color Mode: the project converted to grayscale, RGB or CMYK, flattened first when the user
// asks for it; the old objects and mode go into one canvas-wide step.
#include <cstring>

#include "commands/canvasCommands.h"
#include "commands/flatten.h"
#include "commands/objectHistory.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/objectList.h"
#include "shell/commandHandlers.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

// A raster object's copy with its buffers converted to the mode (the masks stay grey).
Object* rasterConverted(Object* o, uint32_t mode) {
  // The source is only read. Null means a missing image or mask, or no memory; the caller reports
  // all of these as lack of memory.
  Image* source = objectGetImage(o);
  Image* mask = objectGetMask(o);
  Image* layer = objectGetLayerMask(o);
  if (!source || !mask) return nullptr;
  Object* copy = objectCreateImage();
  Image* image = copy ? imageCreate(source->width, source->height, int32_t(mode)) : nullptr;
  Image* newMask = image ? imageCreate(mask->width, mask->height, colorModeGray) : nullptr;
  Image* newLayer = nullptr;
  bool ok = image && newMask;
  // The layer mask is optional: only one that exists but cannot be duplicated makes the conversion
  // fail.
  if (ok && layer) ok = (newLayer = imageCreate(layer->width, layer->height, colorModeGray)) != nullptr;
  if (!ok) {
    imageFree(image);
    imageFree(newMask);
    imageFree(newLayer);
    // The new buffers are not attached to the copy yet, so they are freed one by one above.
    if (copy) objectFree(copy);
    return nullptr;
  }
  imageBlitConvert(source, image, 0, 0, image->width, image->height, 0, 0, blitCopy);
  imageBlitConvert(mask, newMask, 0, 0, newMask->width, newMask->height, 0, 0, blitCopy);
  if (layer) imageBlitConvert(layer, newLayer, 0, 0, newLayer->width, newLayer->height, 0, 0, blitCopy);
  objectSetImage(copy, image);
  objectSetMask(copy, newMask);
  objectSetLayerMask(copy, newLayer);
  objectCopyProperties(o, copy);
  // Has to follow objectCopyProperties, so that the copy ends up without a filter instance
  // whatever was copied.
  objectSetFilterInstance(copy, nullptr);
  return copy;
}

// Takes the first object again on each pass, so no link of a freed object is followed. The list
// itself stays with the caller.
void emptyList(ObjectList* list) {
  for (Object* o; (o = objectListGetFirst(list)) != nullptr;) {
    objectListRemove(list, 0);
    objectFreeDetached(o);
  }
}

// Puts the list and the mode back as they were after a step that could not be kept.
void restore(Project* project, ObjectList* list, uint32_t mode) {
  // List and mode change under one lock, so that rendering does not meet objects of one mode in a
  // project set to another.
  projectRenderLock(project);
  projectSetObjectList(project, list);
  projectSetColorMode(project, mode);
  projectRenderUnlock(project);
  objectShelfRebuild(project);
  objectsPaletteRefresh();
}

// Returns 1 and redraws even when the user cancelled; 0 means there is no project or it is already
// in this mode.
LRESULT convertActive(HWND frame, WPARAM wParam, LPARAM lParam, uint32_t mode) {
  Project* project = projectGetActive();
  if (!project || projectGetColorMode(project) == mode) return 0;
  // The step marks the project modified; a cancelled or failed conversion leaves the flag.
  colorModeConvert(frame, wParam, lParam, project, mode);
  projectRedraw(project);
  return 1;
}

}  // namespace

// Builds the complete converted list before touching the project, so a failure halfway leaves the
// project as it was and newList empty but not freed. The old list is replaced, not freed, because
// the caller needs it for the undo step.
int colorModeConvertObjects(Project* project, uint32_t mode, ObjectList* newList) {
  if (!project || !newList) return 0;
  ObjectList* old = projectGetObjectList(project);
  for (Object* o = objectListGetFirst(old); o; o = objectGetNext(o)) {
    uint32_t kind = 0;
    objectGetType(o, &kind);
    Object* copy =
        kind == objectKindRaster ? rasterConverted(o, mode) : projectObjectDuplicate(project, o, int32_t(mode));
    if (!copy || !objectListInsert(newList, copy, objectListCount(newList))) {
      // This copy did not get into the list, so emptyList would miss it.
      if (copy) objectFreeDetached(copy);
      emptyList(newList);
      wgMessageBox(projectGetView(project), "Not enough memory!", "Ardentia Error", MB_OK);
      return 0;
    }
  }
  for (Object* o = objectListGetFirst(newList); o; o = objectGetNext(o)) objectUpdatePreview(o);
  // The copies stand in the same order: they keep the links of the objects they copy.
  if (old) memcpy(newList->links, old->links, sizeof newList->links);
  projectRenderLock(project);
  projectSetObjectList(project, newList);
  projectSetColorMode(project, mode);
  projectRenderUnlock(project);
  objectShelfRebuild(project);
  objectsPaletteRefresh();
  return 1;
}

int colorModeConvert(HWND, WPARAM, LPARAM, Project* project, uint32_t mode) {
  if (!project) return 0;
  // Mode and list are remembered now, because the conversion replaces both in the project.
  uint32_t oldMode = projectGetColorMode(project);
  ObjectList* old = projectGetObjectList(project);
  int flatten = 0;
  if (!projectHasFewObjects(project)) {
    int answer = wgMessageBox(projectGetView(project),
                              "Canvas is not flat!\nFlatten image before color mode conversion ?", "Ardentia",
                              MB_YESNOCANCEL);
    // Anything but a clear Yes or No counts as Cancel, including a message box that could not be
    // shown.
    if (answer == IDCANCEL || (answer != IDYES && answer != IDNO)) return 0;
    flatten = answer == IDYES;
  }
  ObjectList* list = objectListCreate();
  if (!list) {
    wgMessageBox(projectGetView(project), "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  if (flatten) flattenIntoList(project, mode, list);
  else colorModeConvertObjects(project, mode, list);
  // Success of either path is read from the project: if it does not hold the new list, nothing was
  // replaced and the new list can be freed.
  if (projectGetObjectList(project) != list) {
    objectListFreeDetached(list);
    return 0;
  }
  projectSetColorMode(project, mode);
  // On success the old list goes to the step and must not be freed here.
  if (!historyAddCanvasState(project, old, oldMode, 0, flatten ? "Color Mode & Flatten" : "Color Mode")) {
    // The old list has to be back in the project before the new one is freed; otherwise the
    // project would point to freed objects.
    restore(project, old, oldMode);
    objectListFreeDetached(list);
    wgMessageBox(projectGetView(project), "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  return 1;
}

LRESULT cmdColorModeGrayscale(HWND frame, WPARAM wParam, LPARAM lParam) {
  return convertActive(frame, wParam, lParam, colorModeGray);
}
LRESULT cmdColorModeRGB(HWND frame, WPARAM wParam, LPARAM lParam) {
  return convertActive(frame, wParam, lParam, colorModeRgb);
}
LRESULT cmdColorModeCMYK(HWND frame, WPARAM wParam, LPARAM lParam) {
  return convertActive(frame, wParam, lParam, colorModeCmyk);
}
