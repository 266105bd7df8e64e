// The general preferences command does nothing.
#include "shell/commandStandIns.h"

LRESULT cmdGeneralPrefs(HWND, WPARAM, LPARAM) { return 0; }
