// Least form until the command is built: without its dialog, file or undo step nothing is done.
#include "shell/commandStandIns.h"

LRESULT cmdUndo(HWND, WPARAM, LPARAM) { return 0; }
