// Until the tool is built: its mouse messages arrive and change nothing.
#include "shell/toolHandlers.h"

LRESULT gradientHandleMouse(HWND, UINT, WPARAM, LPARAM) { return 0; }
