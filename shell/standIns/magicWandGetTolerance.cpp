// Until the selection tools are built: the call arrives and selects nothing.
#include "shell/toolHandlers.h"

int16_t magicWandGetTolerance() { return 32; }
