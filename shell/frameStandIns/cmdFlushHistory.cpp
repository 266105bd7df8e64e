// Least form until the command is built: the active project's history removes every entry.
#include "shell/commandStandIns.h"
#include "shell/history/history.h"
#include "shell/project/project.h"

LRESULT cmdFlushHistory(HWND, WPARAM, LPARAM) { return historyClear(projectGetActive()); }
