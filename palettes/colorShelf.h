// The Color Shelf palette: a grid of named colour swatches; a click makes a swatch a current colour,
// the Options menu resets, loads, saves or replaces the set through shelf files.
#pragma once
#include <windows.h>

#include "palettes/colorShelfItems.h"
#include "wg/shelf.h"

enum {
  colorShelfShelfId = 1586,
  colorShelfOptionsId = 1323,
  colorShelfNameId = 1590,
  colorSwatchOptionsNameId = 1592
};

// The open palette's shelf window; null while the palette is closed.
HWND colorShelfGetShelf();
// The 128 default swatches in place of what the shelf holds.
int colorShelfReset();
// The shelf's item callback.
uint32_t colorShelfItemEvent(WGShelfEvent* event);
// "Swatch Options...": the swatch's name edited; 1 for OK, 0 for Cancel.
int colorSwatchOptionsRun(HWND owner, ColorSwatch* swatch);
LRESULT CALLBACK colorSwatchOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
