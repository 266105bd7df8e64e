// Object > Add Mask (Reveal All, Hide All, Reveal Selection, Hide Selection) and Remove Mask.
// New contents always go into a new mask image and the step keeps the mask it replaced, so an undo
// gives back the old contents as well; every mask and copy is made before anything changes.
#include "commands/layerMaskCommands.h"

#include <cstdlib>

#include "commands/objectCommands.h"
#include "image/blend.h"
#include "image/blit.h"
#include "image/geometry.h"
#include "image/image.h"
#include "image/object.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

enum AddMaskWay { revealAll, hideAll, revealSelection, hideSelection };

void notEnoughMemory(Project* project) {
  wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
}

// Attaches the mask (or none) in place of the object's, under the render lock; the old one is
// the caller's.
Image* layerMaskExchange(Project* project, Object* object, Image* mask) {
  // The display thread reads the layer mask while it renders, so the pointer is changed only while
  // no tile is being drawn.
  projectRenderLock(project);
  Image* old = objectGetLayerMask(object);
  objectSetLayerMask(object, mask);
  projectRenderUnlock(project);
  return old;
}

// Records the object's state and old mask, so it has to run before either is changed. When the
// step is refused, the mask is taken out of the record first, because it still belongs to the
// object.
int addMaskStep(Project* project, Object* object, Image* oldMask) {
  LayerMaskRecord* record = addMaskRecordCreate();
  if (!record) return 0;
  record->object = object;
  record->layerMask = oldMask;
  objectGetState(object, &record->state);
  HistoryStepDesc desc = {"Add Mask", record, addMaskHistoryCallback, historyIconObject};
  if (!historyAdd(project, &desc)) {
    record->layerMask = nullptr;
    addMaskRecordFree(record);
    return 0;
  }
  return 1;
}

// Shared body of the four Add Mask commands. It checks, creates the mask, records the step and
// only then touches the object, so running out of memory leaves the object as it was.
int addMask(AddMaskWay way) {
  Project* project = projectGetActive();
  if (!project) return 0;
  const bool bySelection = way == revealSelection || way == hideSelection;
  if (bySelection && !projectIsQuickMask(project)) return 0;
  Object* object = projectGetActiveObject(project);
  if (!object) {
    if (bySelection) wgMessageBox(projectGetWindow(project), "No active object", "Ardentia", MB_OK);
    return 0;
  }
  uint32_t kind = objectKindRaster;
  objectGetType(object, &kind);
  Image* selection = projectGetSelectionMask(project);
  // Only the two selection commands insist on a raster object; Reveal All and Hide All accept any
  // kind that has pixels.
  if (bySelection && (kind != objectKindRaster || !selection)) {
    wgMessageBox(projectGetWindow(project), "No pixels selected!", "Ardentia", MB_OK);
    return 0;
  }
  // The mask has the object's pixel size; an object without pixels has nothing to mask.
  Image* pixels = objectGetImage(object);
  if (!pixels) return 0;
  int32_t ox = 0, oy = 0;
  objectGetPosition(object, &ox, &oy);
  // The object's rectangle on the canvas, since the selection is measured in canvas coordinates
  // while the mask starts at the object's corner.
  const Rect bounds = {ox, oy, int32_t(int64_t(ox) + pixels->width), int32_t(int64_t(oy) + pixels->height)};
  Image* mask = imageCreate(pixels->width, pixels->height, colorModeGray);
  if (!mask) {
    notEnoughMemory(project);
    return 0;
  }
  // The starting value matches the blend below: Reveal Selection adds the selection to an empty
  // mask, Hide Selection subtracts it from a full one. A selection value of 200 thus ends as 200
  // or as 55.
  imageBlit(mask, mask, 0, 0, mask->width, mask->height, 0, 0,
            way == revealAll || way == hideSelection ? blitSetFull : blitClear);
  // From here the step holds the old mask, which is why the result of the exchange below can be
  // dropped.
  if (!addMaskStep(project, object, objectGetLayerMask(object))) {
    imageFree(mask);
    notEnoughMemory(project);
    return 0;
  }
  layerMaskExchange(project, object, mask);
  if (bySelection) {
    Rect selected = {0, 0, 0, 0}, inside;
    projectGetSelectionBounds(project, &selected);
    if (!rectIntersect(&inside, &selected, &bounds)) {
      objectShowChanged(project, object);
      wgMessageBox(projectGetWindow(project), "No pixels selected", "Ardentia", MB_OK);
      return 0;
    }
    projectRenderLock(project);
    // The target position is shifted by the object's corner: a selection starting at x = 50 over
    // an object at x = 30 lands at x = 20 in the mask. The mask is already attached, hence the
    // lock.
    imageCompositeBlend(selection, mask, selected.left - bounds.left, selected.top - bounds.top, rectWidth(&selected),
                        rectHeight(&selected), selected.left, selected.top,
                        way == revealSelection ? blendAdd : blendSubstract);
    projectRenderUnlock(project);
  }
  // Set after the step took its copy of the state, so an undo brings back the earlier flags too.
  objectAddFlags(object, objectFlagLayerMask);
  objectShowChanged(project, object);
  return 1;
}

}  // namespace

// Zeroed memory matters: a record given up half filled has null image pointers, which the free
// function skips. Both kinds of step use the same record.
LayerMaskRecord* addMaskRecordCreate() { return static_cast<LayerMaskRecord*>(calloc(1, sizeof(LayerMaskRecord))); }
LayerMaskRecord* removeMaskRecordCreate() { return addMaskRecordCreate(); }

// The record's mask is never the object's live one; the check guards a record whose object took
// the same image back some other way.
int addMaskRecordFree(LayerMaskRecord* record) {
  if (!record) return 0;
  if (record->layerMask && (!record->object || objectGetLayerMask(record->object) != record->layerMask))
    imageFree(record->layerMask);
  // Set only by a Remove Mask that applied the mask. It is the step's own copy and is never
  // attached to an object, so it needs no check.
  if (record->transparency) imageFree(record->transparency);
  free(record);
  return 1;
}

int removeMaskRecordFree(LayerMaskRecord* record) { return addMaskRecordFree(record); }

// Serves undo and redo alike, because each call trades the live side for the recorded one. With
// mask A recorded and B live, the first call leaves A live and B recorded, and the next one
// reverses that.
int layerMaskSwap(Project* project, LayerMaskRecord* record) {
  if (!project || !record || !record->object) return 0;
  Object* object = record->object;
  ObjectState taken;
  // Read before anything changes; this becomes the record's state for the opposite direction.
  objectGetState(object, &taken);
  projectRenderLock(project);
  Image* transparency = objectGetMask(object);
  // Exchanges pixels rather than pointers, so the object keeps its transparency image. Add Mask
  // steps carry no copy and skip this.
  if (record->transparency && transparency)
    imageBlit(record->transparency, transparency, 0, 0, record->transparency->width, record->transparency->height, 0,
              0, blitExchange);
  Image* live = objectGetLayerMask(object);
  objectSetLayerMask(object, record->layerMask);
  record->layerMask = live;
  objectSetState(object, &record->state);
  // A state that names the layer mask without one to read is never applied as such.
  if (!objectGetLayerMask(object)) objectClearFlags(object, objectFlagLayerMask | objectFlagEditLayerMask);
  projectRenderUnlock(project);
  record->state = taken;
  objectShowChanged(project, object);
  return 1;
}

// An empty slot is accepted as done. Freeing also clears the slot, so a repeated free finds
// nothing to release.
uint32_t addMaskHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** slot) {
  LayerMaskRecord* record = slot ? static_cast<LayerMaskRecord*>(*slot) : nullptr;
  if (!record) return 1;
  if (action == historyActionSwap) {
    layerMaskSwap(project, record);
  } else if (action == historyActionFree) {
    addMaskRecordFree(record);
    *slot = nullptr;
  }
  return 1;
}

uint32_t removeMaskHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** slot) {
  LayerMaskRecord* record = slot ? static_cast<LayerMaskRecord*>(*slot) : nullptr;
  if (!record) return 1;
  if (action == historyActionSwap) {
    layerMaskSwap(project, record);
  } else if (action == historyActionFree) {
    removeMaskRecordFree(record);
    *slot = nullptr;
  }
  return 1;
}

// Has to be called while the old mask is still attached; replacing it afterwards is up to the
// caller, who must not free it once the step is kept.
int historyAddAddMask(Project* project, Object* object) {
  if (!project || !object) return 0;
  return addMaskStep(project, object, objectGetLayerMask(object));
}

LRESULT cmdRevealAll(HWND, WPARAM, LPARAM) { return addMask(revealAll); }
LRESULT cmdHideAll(HWND, WPARAM, LPARAM) { return addMask(hideAll); }
LRESULT cmdRevealSelection(HWND, WPARAM, LPARAM) { return addMask(revealSelection); }
LRESULT cmdHideSelection(HWND, WPARAM, LPARAM) { return addMask(hideSelection); }

LRESULT cmdRemoveMask(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  Object* object = projectGetActiveObject(project);
  if (!object) {
    wgMessageBox(projectGetWindow(project), "No active object!", "Ardentia", MB_OK);
    return 0;
  }
  Image* layerMask = objectGetLayerMask(object);
  // Without a mask there is nothing to remove; this counts as success and adds no step.
  if (!layerMask) return 1;
  const int answer = wgMessageBox(projectGetWindow(project), "Would you like to apply the mask before discarding it ? ",
                                  "Ardentia", MB_YESNOCANCEL);
  // Cancel, or any answer but Yes and No, leaves before anything is allocated or changed.
  if (answer != IDYES && answer != IDNO) return 0;
  Image* transparency = objectGetMask(object);
  LayerMaskRecord* record = removeMaskRecordCreate();
  // Multiplying rounds and can turn values to 0, so the old transparency cannot be computed back
  // from the result. A full copy is kept for the undo instead.
  if (record && answer == IDYES && transparency) {
    record->transparency = imageCreate(transparency->width, transparency->height, colorModeGray);
    if (record->transparency)
      imageBlit(transparency, record->transparency, 0, 0, transparency->width, transparency->height, 0, 0, blitCopy);
  }
  if (!record || (answer == IDYES && transparency && !record->transparency)) {
    removeMaskRecordFree(record);
    notEnoughMemory(project);
    return 0;
  }
  record->object = object;
  objectGetState(object, &record->state);
  HistoryStepDesc desc = {"Remove Mask", record, removeMaskHistoryCallback, historyIconObject};
  // The record does not name the layer mask yet, so giving it up here frees the transparency copy
  // at most, while the object keeps its mask.
  if (!historyAdd(project, &desc)) {
    removeMaskRecordFree(record);
    notEnoughMemory(project);
    return 0;
  }
  // Applying and detaching share one lock. A tile rendered in between would use the mask twice: a
  // mask value of 128 would let through about a quarter instead of half.
  projectRenderLock(project);
  if (answer == IDYES && transparency)
    imageCompositeBlend(layerMask, transparency, 0, 0, transparency->width, transparency->height, 0, 0, blendMultiply);
  objectSetLayerMask(object, nullptr);
  objectClearFlags(object, objectFlagLayerMask | objectFlagEditLayerMask);
  projectRenderUnlock(project);
  // The step keeps the detached mask until it is undone or freed.
  record->layerMask = layerMask;
  objectShowChanged(project, object);
  projectSetFlags(project, projectFlagModified);
  return 1;
}
