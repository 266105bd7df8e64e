// Canvas > Duplicate...: a new project window with a deep copy of the active project's objects, or
// with one object that is its flattened picture.
#include <cstdio>
#include <cstring>

#include "commands/canvasCommands.h"
#include "commands/flatten.h"
#include "commands/objectHistory.h"
#include "image/objectList.h"
#include "shell/commandHandlers.h"
#include "shell/project/project.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/window.h"

namespace {

// nameMax leaves out the closing zero, so the name buffers below are one character larger.
enum { idName = 2048, idFlatten = 2049, nameMax = 255 };

// Lives on the stack of cmdDuplicateCanvas while the modal dialog runs: the command fills in the
// names and fewObjects, and the dialog writes newName and flatten back.
struct DuplicateCanvasSettings {
  char sourceName[nameMax + 1];
  char newName[nameMax + 1];
  uint32_t fewObjects;
  uint32_t flatten;
  Project* project;
};

// Closes with 1 for OK and 0 for Cancel. The settings pointer arrives in lParam of WM_INITDIALOG
// and is kept in the window's user data for later messages.
LRESULT CALLBACK duplicateCanvasDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DuplicateCanvasSettings* s = reinterpret_cast<DuplicateCanvasSettings*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<DuplicateCanvasSettings*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(s));
      // "Duplicate " takes 10 characters, the name up to 255 and the closing zero one: 266, within
      // the 271 here.
      char label[nameMax + 16];
      snprintf(label, sizeof label, "Duplicate %s", s->sourceName);
      wgStaticCreate(dialog, label, 8, 28, 128, 20, -1);
      wgStaticCreate(dialog, "As", 8, 56, 20, 20, -1);
      wgEditCreate(dialog, "", 36, 56, 242, 20, idName);
      wgCheckBoxCreate(dialog, "Flatten objects", 8, 84, 100, 20, idFlatten);
      EnableWindow(GetDlgItem(dialog, idFlatten), s->fewObjects ? FALSE : TRUE);
      wgEditSetText(GetDlgItem(dialog, idName), s->newName);
      EnableWindow(GetDlgItem(dialog, 1), s->newName[0] ? TRUE : FALSE);
      return 1;
    }
    case WM_COMMAND: {
      // A command that comes before WM_INITDIALOG has stored the pointer finds no settings to work
      // on.
      if (!s) break;
      switch (LOWORD(wParam)) {
        case idName:
          wgEditGetText(GetDlgItem(dialog, idName), s->newName, sizeof s->newName);
          EnableWindow(GetDlgItem(dialog, 1), s->newName[0] ? TRUE : FALSE);
          return 0;
        case 1:
          wgEditGetText(GetDlgItem(dialog, idName), s->newName, sizeof s->newName);
          if (!s->newName[0]) return 0;
          // fewObjects overrides the check box, so flatten stays 0 whenever the box was disabled.
          s->flatten = !s->fewObjects && wgCheckBoxGetCheck(GetDlgItem(dialog, idFlatten)) ? 1 : 0;
          wgWindowClose(dialog, 1);
          return 0;
        case 2: wgWindowClose(dialog, 0); return 0;
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace

// The new object belongs to this function until objectListInsert succeeds, so a failed insert has
// to free it. Preview, shelf and palette are brought up to date once it is in the list.
int duplicateCanvasFlattened(Project* source, Project* copy) {
  if (!source || !copy) return 0;
  Object* object = projectFlattenedCopy(source);
  if (!object) return 0;
  ObjectList* list = projectGetObjectList(copy);
  if (!objectListInsert(list, object, objectListCount(list))) {
    objectFreeDetached(object);
    return 0;
  }
  objectUpdatePreview(object);
  objectShelfRebuild(copy);
  objectsPaletteRefresh();
  return 1;
}

// Appends the copies in list order, which keeps the stacking. After a failure the copies inserted
// so far stay in copy, and cmdDuplicateCanvas gets rid of them by destroying that project.
int duplicateCanvasObjects(Project* source, Project* copy) {
  if (!source || !copy) return 0;
  ObjectList* from = projectGetObjectList(source);
  ObjectList* to = projectGetObjectList(copy);
  for (Object* o = objectListGetFirst(from); o; o = objectGetNext(o)) {
    // The target's colour mode is passed, so that the duplicates suit the project they go into.
    Object* c = projectObjectDuplicate(source, o, int32_t(projectGetColorMode(copy)));
    if (!c || !objectListInsert(to, c, objectListCount(to))) {
      // Checked: a copy that cannot be made is reported, not passed over.
      if (c) objectFreeDetached(c);
      wgMessageBox(projectGetWindow(source), "Not enough memory!", "Ardentia Error", MB_OK);
      return 0;
    }
  }
  for (Object* o = objectListGetFirst(to); o; o = objectGetNext(o)) objectUpdatePreview(o);
  // The links are held by the list and not by its objects, so they have to be copied separately.
  if (from && to) memcpy(to->links, from->links, sizeof to->links);
  objectShelfRebuild(copy);
  objectsPaletteRefresh();
  return 1;
}

LRESULT cmdDuplicateCanvas(HWND frame, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  DuplicateCanvasSettings s = {};
  projectGetName(project, s.sourceName, sizeof s.sourceName);
  // "Copy of " takes 8 characters, so a 255-character name is cut to its first 247.
  snprintf(s.newName, sizeof s.newName, "Copy of %s", s.sourceName);
  s.fewObjects = uint32_t(projectHasFewObjects(project));
  s.project = project;
  if (wgDialogBox(projectGetWindow(project), "Duplicate Canvas...", 0, 0, 300, 148, duplicateCanvasDialogProc,
                  LPARAM(&s)) != 1)
    return 0;
  Project* copy = projectCreate(s.newName, projectGetWidth(project), projectGetHeight(project),
                                projectGetColorMode(project));
  if (!copy) {
    wgMessageBox(frame, "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  int done = s.flatten ? duplicateCanvasFlattened(project, copy) : duplicateCanvasObjects(project, copy);
  // A copy that failed, or a window that could not be opened, leaves nothing behind.
  if (!done || !projectOpenWindow(copy)) {
    projectDestroy(copy);
    return 0;
  }
  return 1;
}
