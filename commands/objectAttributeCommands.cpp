// The small commands built on the attribute step: opacity by digit key, and the visibility and
// protection switches of the active object.
#include <cstring>

#include "commands/objectHistory.h"
#include "image/objectList.h"
#include "menuLayout.h"
#include "palettes/objectListItem.h"
#include "shell/commandHandlers.h"
#include "shell/project/project.h"

namespace {

// Flips one flag and shows the result. The history step comes first so that it holds the flag's
// old value. Returns 0, with nothing recorded, if the project or object is null.
int objectToggleFlag(Project* project, Object* object, uint32_t flag, const char* title) {
  if (!project || !object) return 0;
  historyAddObjectAttributes(project, object, title);
  if (objectHasFlags(object, flag)) objectClearFlags(object, flag);
  else objectAddFlags(object, flag);
  projectRedrawObject(project, object);
  objectListItemRefresh(project);
  objectsPaletteRefresh();
  return 1;
}

}  // namespace

// Compares without regard to case, so "EDIT" matches "Edit". A null argument or a failed class
// lookup counts as no match.
int windowClassIs(HWND window, const char* className) {
  if (!window || !className) return 0;
  char name[256] = "";
  if (!GetClassNameA(window, name, sizeof name)) return 0;
  return lstrcmpiA(name, className) == 0 ? 1 : 0;
}

// Digits 1 to 9 give steps of 25, so 4 gives 100 and 9 gives 225, while 0 gives the full 255. A
// result of 0 means that the id is no opacity command.
uint32_t objectOpacityForCommand(uint32_t id) {
  if (id == commandObjectOpacityKey0) return 255;
  if (id >= commandObjectOpacityKey1 && id <= commandObjectOpacityKey1 + 8)
    return (id - commandObjectOpacityKey1 + 1) * 25;
  return 0;
}

int objectToggleVisibility(Project* project, Object* object) {
  return objectToggleFlag(project, object, objectFlagVisible, "Toggle Object visibility");
}

int objectToggleProtection(Project* project, Object* object) {
  return objectToggleFlag(project, object, objectFlagProtected, "Toggle Object protection");
}

LRESULT cmdObjectOpacity(HWND, WPARAM wParam, LPARAM) {
  // Digits typed into an edit field are the field's.
  if (windowClassIs(GetFocus(), "Edit")) return 0;
  Project* project = projectGetActive();
  Object* object = projectGetActiveObject(project);
  uint32_t opacity = objectOpacityForCommand(LOWORD(wParam));
  // Since no digit yields opacity 0, that value can stand for an unknown command here.
  if (!project || !object || !opacity) return 0;
  historyAddObjectAttributes(project, object, "Object Opacity");
  objectSetOpacity(object, opacity);
  objectUpdatePreview(object);
  projectRedrawObject(project, object);
  objectListItemRefresh(project);
  objectsPaletteRefresh();
  return 1;
}

// Returns 1 whenever a project is active, even without an active object, in which case the toggle
// does nothing.
LRESULT cmdToggleObjectVisibility(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  objectToggleVisibility(project, projectGetActiveObject(project));
  return 1;
}

LRESULT cmdToggleObjectProtection(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  objectToggleProtection(project, projectGetActiveObject(project));
  return 1;
}
