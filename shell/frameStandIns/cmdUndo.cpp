// Least form until the command is built: the active project's history steps back one entry.
#include "shell/commandStandIns.h"
#include "shell/history.h"
#include "shell/project.h"

LRESULT cmdUndo(HWND, WPARAM, LPARAM) { return historyUndo(projectGetActive()); }
