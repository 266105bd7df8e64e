// What start-up calls of the palettes and dialogs until they are built: the shelves.
#pragma once
#include <windows.h>

HWND brushShelfCreate(int unused);
HWND penShelfCreate(int unused);
int brushShelfDestroy(int unused);
int penShelfDestroy(int unused);
