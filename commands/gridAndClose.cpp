// View > Grid Toggle and Project > Close on the active project.
#include "shell/commandHandlers.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"

LRESULT cmdGridToggle(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  projectSetGridShown(project, projectGetGridShown(project) ? 0 : 1);
  projectInvalidateView(project);
  statusBarUpdate();
  return 1;
}

LRESULT cmdCloseProject(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  // The window refuses while the project is busy (its own close does the same).
  if (projectTestFlags(project, projectFlagBusy)) return 0;
  projectClose(project);
  return 1;
}
