// Until the transform frame is built: a project that holds a frame gives it every view message.
#include "shell/project.h"
#include "shell/toolHandlers.h"

LRESULT transformFrameHandleMessage(Project* project, UINT message, WPARAM, LPARAM) {
  if (!project || !project->transformFrame) return 0;
  toolHandlerTrace("transformFrameHandleMessage", message);
  return 1;
}

// The frame's mode is the frame's own; a least frame reports mode 1 (a transform in progress).
int transformFrameGetMode(Project* project) { return project && project->transformFrame ? 1 : 0; }
