// Until the project file commands are built: saving goes through a test's save procedure, and
// without one every save fails (nothing can write a project file yet).
#include "shell/project.h"
#include "shell/projectServices.h"

namespace {
ProjectSaveProc saveProc;
}

int projectSaveToPath(Project* project, const char* path) {
  if (!project || !path) return 0;
  if (!saveProc || !saveProc(project, path)) return 0;
  projectClearFlags(project, projectFlagModified);
  return 1;
}

LRESULT cmdSaveProjectAs(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  // No requester yet: the project's own path stands for the chosen one.
  char path[projectPathSize];
  if (!projectGetPath(project, path, sizeof path)) return 0;
  if (projectSaveToPath(project, path)) projectClearFlags(project, projectFlagNoFile);
  return 0;
}

void projectServicesSetSave(ProjectSaveProc proc) { saveProc = proc; }
