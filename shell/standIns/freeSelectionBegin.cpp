// Until the selection tools are built: the call arrives and selects nothing.
#include "shell/toolHandlers.h"

int freeSelectionBegin(HWND, int32_t, int32_t) { return 1; }
