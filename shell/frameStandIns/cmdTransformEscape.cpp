// Escape while a transform frame runs: only tests for an active project.
#include "shell/commandStandIns.h"
#include "shell/project/project.h"

LRESULT cmdTransformEscape(HWND, WPARAM, LPARAM) { return projectGetActive() ? 1 : 0; }
