// Until the selection tools are built: the call arrives and selects nothing.
#include "shell/toolHandlers.h"

int marqueeBegin(HWND) { return 1; }
