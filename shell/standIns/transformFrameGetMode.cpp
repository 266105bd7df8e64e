// Until the transform frame is built: a least frame reports mode 1 (a transform in progress).
#include "shell/project/project.h"
#include "shell/toolHandlers.h"

int transformFrameGetMode(Project* project) { return project && project->transformFrame ? 1 : 0; }
