// Least form until the view commands are built: switches the active project's grid.
#include "shell/commandStandIns.h"
#include "shell/project/project.h"

LRESULT cmdGridToggle(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  projectSetGridShown(project, !projectGetGridShown(project));
  projectInvalidateView(project);
  return 1;
}
