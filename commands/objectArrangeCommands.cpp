// Object > Arrange (to front, to back, forwards, backwards), Disable/Enable Mask, and the layer mask
// written from the object's pixels or inverted. Each keeps the project's Object Shelf in the stack's
// order.
#include <cstdint>

#include "commands/objectHistory.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "image/stretch.h"
#include "palettes/objectListItem.h"
#include "shell/commandHandlers.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

enum ArrangeWay { arrangeToFront, arrangeToBack, arrangeForward, arrangeBackward };

// Index 0 is the back and n - 1 the front. For index 2 of 5 objects the target is 4 to front, 0 to
// back, 3 forward and 1 backward. Moves past either end are held at that end.
int objectArrange(ArrangeWay way) {
  Project* project = projectGetActive();
  Object* object = projectGetActiveObject(project);
  ObjectList* list = projectGetObjectList(project);
  uint32_t i = 0;
  if (!project || !object || !list || !objectGetIndex(object, &i)) return 0;
  // The object was found in the list, so n is at least 1 and n - 1 cannot wrap around.
  const uint32_t n = objectListCount(list);
  uint32_t j = i;
  switch (way) {
    case arrangeToFront: j = n - 1; break;
    case arrangeToBack: j = 0; break;
    case arrangeForward: j = i + 1 < n ? i + 1 : n - 1; break;
    case arrangeBackward: j = i > 0 ? i - 1 : 0; break;
  }
  // The shelf item is taken out before the move and put back after it, so that it is inserted
  // according to the new index.
  objectListItemRemove(project, object);
  // Recorded before the move, while the object still has its old position.
  historyAddObjectAttributesWithIcon(project, object, "Object Position", 424);
  // The move re-indexes the object's links for the objects that shift, so every link stays with the
  // object it was made with.
  projectRenderLock(project);
  objectMoveToIndex(object, j);
  projectRenderUnlock(project);
  objectListItemInsert(project, object);
  if (way == arrangeToBack) {
    objectUpdatePreview(object);
    projectRedrawObject(project, object);
    objectsPaletteRefresh();
  } else {
    objectsPaletteRefresh();
    projectRedrawObject(project, object);
  }
  return 1;
}

// Brings the shelf, the palette and the canvas up to date after a layer mask change.
void layerMaskShown(Project* project, Object* object) {
  objectListItemRefresh(project);
  objectsPaletteRefresh();
  projectRedrawObject(project, object);
}

// Scales the whole layer mask into its whole thumbnail, nearest sample.
void layerMaskThumbnailUpdate(Object* object) {
  Image* mask = objectGetLayerMask(object);
  Image* thumbnail = objectGetMaskThumbnail(object);
  if (!mask || !thumbnail) return;
  imageStretch(mask, thumbnail, 0, 0, thumbnail->width, thumbnail->height, 0, 0, mask->width, mask->height, 0);
}

}  // namespace

LRESULT cmdObjectToFront(HWND, WPARAM, LPARAM) { return objectArrange(arrangeToFront); }
LRESULT cmdObjectToBack(HWND, WPARAM, LPARAM) { return objectArrange(arrangeToBack); }
LRESULT cmdObjectForward(HWND, WPARAM, LPARAM) { return objectArrange(arrangeForward); }
LRESULT cmdObjectBackward(HWND, WPARAM, LPARAM) { return objectArrange(arrangeBackward); }

LRESULT cmdToggleLayerMask(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = projectGetActiveObject(project);
  // Without a layer mask there is nothing to switch (the menus grey the command).
  if (!project || !object || !objectGetLayerMask(object)) return 0;
  // The step has to be recorded before the flag changes, or it would hold the new state instead of
  // the old one.
  historyAddObjectAttributes(project, object, "Toggle Mask visibility");
  projectRenderLock(project);
  // Only the flag is switched; the mask and its pixels stay with the object.
  if (objectHasFlags(object, objectFlagLayerMask)) objectClearFlags(object, objectFlagLayerMask);
  else objectAddFlags(object, objectFlagLayerMask);
  projectRenderUnlock(project);
  layerMaskShown(project, object);
  return 1;
}

// Writes into the existing layer mask if there is one. Otherwise it builds a gray mask of the
// image's size together with a thumbnail and attaches both. The two paths then meet to refresh the
// thumbnail and the display.
LRESULT cmdLayerMaskFromImage(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = projectGetActiveObject(project);
  Image* pixels = objectGetImage(object);
  if (!project || !object || !pixels) return 0;
  Image* mask = objectGetLayerMask(object);
  if (mask) {
    projectRenderLock(project);
    imageBlitConvert(pixels, mask, 0, 0, mask->width, mask->height, 0, 0, blitCopy);
    projectRenderUnlock(project);
    // layerMaskThumbnailUpdate does nothing without a thumbnail, so the preview is updated first
    // when there is none.
    if (!objectGetMaskThumbnail(object)) objectUpdatePreview(object);
  } else {
    // Both are made before anything changes: without memory the object stays as it was.
    Image* thumbnail = objectGetThumbnail(object);
    mask = imageCreate(pixels->width, pixels->height, colorModeGray);
    Image* maskThumbnail = thumbnail ? imageCreate(thumbnail->width, thumbnail->height, colorModeGray) : nullptr;
    // An object without a thumbnail is no failure: the mask then goes in without one. It fails
    // only if a thumbnail was wanted and could not be made.
    if (!mask || (thumbnail && !maskThumbnail) || !imageBlitConvert(pixels, mask, 0, 0, mask->width, mask->height, 0, 0, blitCopy)) {
      if (mask) imageFree(mask);
      if (maskThumbnail) imageFree(maskThumbnail);
      wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
      return 0;
    }
    projectRenderLock(project);
    // Fetched before the setter replaces the pointer, and freed once the object no longer refers
    // to it.
    Image* oldThumbnail = objectGetMaskThumbnail(object);
    objectSetLayerMask(object, mask);
    objectSetMaskThumbnail(object, maskThumbnail);
    // A newly made mask starts switched on.
    objectAddFlags(object, objectFlagLayerMask);
    projectRenderUnlock(project);
    if (oldThumbnail) imageFree(oldThumbnail);
    if (!maskThumbnail) objectUpdatePreview(object);
  }
  layerMaskThumbnailUpdate(object);
  layerMaskShown(project, object);
  return 1;
}

LRESULT cmdInvertLayerMask(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = projectGetActiveObject(project);
  Image* mask = objectGetLayerMask(object);
  if (!project || !object || !mask) return 0;
  projectRenderLock(project);
  // The mask is both source and destination, so it is inverted in place without a second buffer.
  imageBlitConvert(mask, mask, 0, 0, mask->width, mask->height, 0, 0, blitInvert);
  projectRenderUnlock(project);
  layerMaskThumbnailUpdate(object);
  layerMaskShown(project, object);
  return 1;
}
