// Until the palette container is built: no palette is open to be told.
#include "shell/projectServices.h"

void paletteNotifyAll(HWND, UINT, WPARAM, LPARAM) {}
