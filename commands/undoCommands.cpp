// Edit > Undo and Edit > Redo: the active project's history steps back or forward one entry.
#include "shell/commandStandIns.h"
#include "shell/history/history.h"
#include "shell/project/project.h"

LRESULT cmdUndo(HWND, WPARAM, LPARAM) { return historyUndo(projectGetActive()); }

LRESULT cmdRedo(HWND, WPARAM, LPARAM) { return historyRedo(projectGetActive()); }
