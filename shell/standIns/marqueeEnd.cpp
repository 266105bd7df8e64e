// Until the selection tools are built: the call arrives and selects nothing.
#include "shell/toolHandlers.h"

int marqueeEnd(HWND) { return 1; }
