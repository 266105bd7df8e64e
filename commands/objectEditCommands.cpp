// Object > Delete, Duplicate..., the Merge placeholders and the arrow keys that move the active
// object.
#include <cstdio>
#include <cstring>

#include "commands/editCommands.h"
#include "commands/flatten.h"
#include "commands/objectHistory.h"
#include "image/objectList.h"
#include "menuLayout.h"
#include "palettes/objectListItem.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/window.h"

namespace {

enum { idNewName = 1461, idOldName = 1462, nameMax = 255 };

// Lives on the stack of cmdDuplicateObject while the dialog runs. The name goes both ways: it
// carries the proposal in and, after OK, the typed name out.
struct DuplicateObjectBlock {
  Project* project;
  Object* object;
  char name[nameMax + 1];
};

// The block arrives in lParam with WM_INITDIALOG and is kept in the window's user data, where
// later messages find it.
LRESULT CALLBACK duplicateObjectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DuplicateObjectBlock* b = reinterpret_cast<DuplicateObjectBlock*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      b = reinterpret_cast<DuplicateObjectBlock*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(b));
      char oldName[nameMax + 1] = "";
      objectGetName(b->object, oldName, nameMax);
      wgStaticCreate(dialog, "Duplicate", 8, 32, 60, 20, -1);
      wgStaticCreate(dialog, oldName, 62, 32, 232, 20, idOldName);
      wgStaticCreate(dialog, "As", 42, 52, 20, 20, -1);
      wgEditCreate(dialog, "", 60, 52, 232, 20, idNewName);
      wgEditSetText(GetDlgItem(dialog, idNewName), b->name);
      return 1;
    }
    case WM_COMMAND:
      // Without a stored block there is no buffer to copy the name into, so the command is
      // dropped.
      if (!b) break;
      switch (LOWORD(wParam)) {
        case 1:
          // The name has to be read before the window closes, because its edit control goes with
          // it. Cancel leaves the proposal in the block unread.
          wgEditGetText(GetDlgItem(dialog, idNewName), b->name, sizeof b->name);
          wgWindowClose(dialog, 1);
          return 0;
        case 2: wgWindowClose(dialog, 0); return 0;
      }
      return 0;
  }
  return 0;
}

// Takes in the objects linked to this one, and falls back to the object's own rectangle when there
// are no linked bounds.
Rect linkedRect(Object* object) {
  Rect r = {0, 0, 0, 0};
  if (!objectGetLinkedBounds(object, &r)) objectGetRect(object, &r);
  return r;
}

}  // namespace

int objectDeleteUndoable(Project* project, Object* object) {
  if (!project || !object) return 0;
  uint32_t busy = 0;
  // Bits 2 and 4 too: a layer-mask filter's dialog may be open on the object.
  if (historyIsLocked(project) || (objectGetBusyFlags(object, &busy) && busy)) return 0;
  Rect area = {0, 0, 0, 0};
  // Taken while the object is still in the stack, since it is the area to redraw once the object
  // is gone.
  objectGetRect(object, &area);
  // This one call both records the step and takes the object out, so there is no separate removal
  // here and nothing to roll back on failure.
  if (!historyAddObjectDeletion(project, object, "Delete Object")) {
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  projectRedrawRect(project, &area);
  objectsPaletteRefresh();
  projectSetFlags(project, projectFlagModified);
  return 1;
}

// "Sky" becomes "Sky copy". snprintf cuts the result to size and still ends it with a zero: in 256
// bytes, a name of 253 characters keeps just the space and the "c".
int objectDuplicateProposedName(const Object* object, char* out, uint32_t size) {
  if (!object || !out || !size) return 0;
  char name[nameMax + 1] = "";
  objectGetName(object, name, nameMax);
  snprintf(out, size, "%s copy", name);
  return 1;
}

// The copy belongs to this function until the list accepts it. After that the list holds it, and
// the history step refers to it.
Object* objectDuplicateUndoable(Project* project, Object* object, const char* name) {
  if (!project || !object) return nullptr;
  Object* copy = projectObjectDuplicate(project, object, int32_t(projectGetColorMode(project)));
  if (!copy) {
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
    return nullptr;
  }
  // Named before the shelf item and the history step are made, so both start from the final name.
  // A null name keeps whatever the duplication gave.
  if (name) objectSetName(copy, name);
  ObjectList* list = projectGetObjectList(project);
  projectRenderLock(project);
  // The count serves as the insertion index, so the copy goes behind the last entry: with three
  // objects at 0 to 2 it lands at 3.
  int inserted = objectListInsert(list, copy, objectListCount(list));
  projectRenderUnlock(project);
  if (!inserted) {
    // The list did not take the copy, so it has to be freed here or it would leak.
    objectFreeDetached(copy);
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
    return nullptr;
  }
  objectUpdatePreview(copy);
  objectListItemInsert(project, copy);
  // Has to follow the insertion, because the step reads the copy's index from the list. The copy
  // stays in the project even when no step could be added.
  if (!historyAddObjectInsertion(project, copy, "Duplicate Object"))
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
  objectsPaletteRefresh();
  projectRedrawObject(project, copy);
  projectSetFlags(project, projectFlagModified);
  return copy;
}

int objectMoveBy(Project* project, int32_t dx, int32_t dy) {
  Object* object = projectGetActiveObject(project);
  if (!project || !object) return 0;
  // Measured on both sides of the move so that the vacated strip is redrawn too: an object
  // spanning 5 to 15, moved by 1, spans 6 to 16, and the union covers 5 to 16.
  Rect before = linkedRect(object);
  // Recorded first, because the step stores the state the object has at the time of the call;
  // after the move, undo would have nothing to go back to.
  historyAddObjectAttributesWithIcon(project, object, "Object Move", historyIconObjectMove);
  int32_t x = 0, y = 0;
  objectGetPosition(object, &x, &y);
  projectRenderLock(project);
  // Added in 64 bits because overflow of a signed 32-bit sum is undefined.
  objectMoveTo(object, int32_t(int64_t(x) + dx), int32_t(int64_t(y) + dy));
  projectRenderUnlock(project);
  Rect after = linkedRect(object);
  rectUnion(&after, &before, &after);
  projectRedrawRect(project, &after);
  projectSetFlags(project, projectFlagModified);
  return 1;
}

LRESULT cmdDeleteObject(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  return objectDeleteUndoable(project, projectGetActiveObject(project));
}

LRESULT cmdDuplicateObject(HWND frame, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = projectGetActiveObject(project);
  if (!project || !object) return 0;
  DuplicateObjectBlock block = {};
  block.project = project;
  block.object = object;
  objectDuplicateProposedName(object, block.name, sizeof block.name);
  // The dialog is owned by the top-level window above the frame, or by the frame itself if none is
  // found.
  HWND owner = GetAncestor(frame, GA_ROOT);
  if (wgDialogBox(owner ? owner : frame, "Duplicate Object...", 0, 0, 300, 128, duplicateObjectDialogProc,
                  LPARAM(&block)) != 1)
    return 0;
  return objectDuplicateUndoable(project, object, block.name) ? 1 : 0;
}

LRESULT cmdMergeLinked(HWND frame, WPARAM, LPARAM) {
  if (!projectGetActive()) return 0;
  wgMessageBox(frame, "Merge Linked", "Ardentia", MB_OK);
  return 0;
}

LRESULT cmdMergeVisible(HWND frame, WPARAM, LPARAM) {
  if (!projectGetActive()) return 0;
  wgMessageBox(frame, "Merge Visible", "Ardentia", MB_OK);
  return 0;
}

// Y grows downwards, so moving up takes a negative dy.
LRESULT cmdObjectMoveUp1(HWND, WPARAM, LPARAM) { return objectMoveBy(projectGetActive(), 0, -1); }
LRESULT cmdObjectMoveRight1(HWND, WPARAM, LPARAM) { return objectMoveBy(projectGetActive(), 1, 0); }
LRESULT cmdObjectMoveDown1(HWND, WPARAM, LPARAM) { return objectMoveBy(projectGetActive(), 0, 1); }
LRESULT cmdObjectMoveLeft1(HWND, WPARAM, LPARAM) { return objectMoveBy(projectGetActive(), -1, 0); }
LRESULT cmdObjectMoveUp10(HWND, WPARAM, LPARAM) { return objectMoveBy(projectGetActive(), 0, -10); }
LRESULT cmdObjectMoveRight10(HWND, WPARAM, LPARAM) { return objectMoveBy(projectGetActive(), 10, 0); }
LRESULT cmdObjectMoveDown10(HWND, WPARAM, LPARAM) { return objectMoveBy(projectGetActive(), 0, 10); }
LRESULT cmdObjectMoveLeft10(HWND, WPARAM, LPARAM) { return objectMoveBy(projectGetActive(), -10, 0); }
