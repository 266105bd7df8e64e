// Least form until the project file commands are built: closes the active project window.
#include "shell/commandStandIns.h"
#include "shell/project.h"

LRESULT cmdCloseProject(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  projectClose(project);
  return 1;
}
