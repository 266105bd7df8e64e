// Least form until the command is built: the active project's history steps forward one entry.
#include "shell/commandStandIns.h"
#include "shell/history.h"
#include "shell/project.h"

LRESULT cmdRedo(HWND, WPARAM, LPARAM) { return historyRedo(projectGetActive()); }
