// Until the free selection is built: nothing to redraw.
#include "shell/commandStandIns.h"

int freeSelectionRedraw(HWND) { return 0; }
