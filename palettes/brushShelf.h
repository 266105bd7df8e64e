// The Brush Shelf palette: the brush shelf and the pen shelf of ready-made brush tips. Both shelves
// are made at start-up as hidden children of the main frame; the palette adopts them while it is
// open and hands them back when it closes, so they keep their items.
#pragma once
#include <windows.h>

#include "palettes/brushShelfItems.h"
#include "wg/shelf.h"

struct BrushTip;
struct Image;

struct BrushShelfItem {
  BrushTip* tip;
  uint32_t angle;  // the tip keeps no angle
  Image* preview;  // grey 32 x 32
};

enum { brushShelfOptionsId = 1589 };

BrushShelfItem* brushShelfItemCreate(const BrushShelfParams* params);
void brushShelfItemFree(BrushShelfItem* item);

// Start-up: each makes its shelf with the 24 defaults; the current item (none when it failed).
BrushShelfItem* brushShelfCreate();
BrushShelfItem* penShelfCreate();
HWND brushShelfGetShelf();
HWND penShelfGetShelf();
// The shelf the palette shows: the pen shelf while the Pen is the tool, the brush shelf for the
// Paintbrush; other tools leave it.
HWND brushShelfGetShown();
void brushShelfToolChanged(int32_t tool);
BrushShelfItem* brushShelfGetCurrent();
BrushShelfItem* penShelfGetCurrent();

BrushShelfItem* brushShelfFillDefaults();
BrushShelfItem* penShelfFillDefaults();
// "New Brush...": the current brush appended to the brush shelf.
int brushShelfAddCurrent(HWND shelf);

uint32_t brushShelfItemEvent(WGShelfEvent* event);
uint32_t penShelfItemEvent(WGShelfEvent* event);
