// Until the transform frame is built: a project that holds a frame takes every view message.
#include "shell/project/project.h"
#include "shell/toolHandlers.h"

LRESULT transformFrameHandleMessage(Project* project, UINT, WPARAM, LPARAM) {
  return project && project->transformFrame ? 1 : 0;
}
