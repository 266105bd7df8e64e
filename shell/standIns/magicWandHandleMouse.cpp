// Until the selection tools are built: the call arrives and selects nothing.
#include "shell/toolHandlers.h"

int magicWandHandleMouse(HWND, int32_t, int32_t, int16_t) { return 1; }
