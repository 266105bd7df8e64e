#include "shell/paletteServices.h"

// The shelves are windows of the shelf grid; they are not made until the shelves exist.
HWND brushShelfCreate(int) { return nullptr; }
HWND penShelfCreate(int) { return nullptr; }
int brushShelfDestroy(int) { return 1; }
int penShelfDestroy(int) { return 1; }
