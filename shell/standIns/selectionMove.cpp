// Until the selection tools are built: the call arrives and selects nothing.
#include "shell/toolHandlers.h"

int selectionMove(Project*, int32_t, int32_t) { return 1; }
