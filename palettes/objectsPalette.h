// The Objects palette: the active project's Object Shelf, borrowed from the project, above the
// controls of the active object; and the item callback of every Object Shelf.
#pragma once
#include <windows.h>

#include "wg/shelf.h"

struct Object;
struct Project;

enum {
  objectsShowBorderId = 0xA00,
  objectsBlendButtonId = 0xA01,
  objectsOpacitySliderId = 0xA02,
  objectsOpacityLabelId = 0xA03,
  objectsOpacityValueId = 0xA04,
  objectsProtectedId = 0xA05,
  objectsOptionsButtonId = 0xA06
};

enum { objectsContextMenu = 364, objectsOptionsMenu = 384, objectsMinimumHeight = 116 };

INT_PTR CALLBACK objectsPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The palette's dialog while it is open, and the project shelf it shows (none without a project).
HWND objectsPaletteGetWindow();
HWND objectsPaletteGetShownShelf();
// Sets the blend button, opacity slider and value and "Protected" from the object (none: disabled).
int objectsPaletteShowObject(Object* object);
// The object context menu (364) with its states set for the object of the active project; null
// when the menu could not be loaded.
HMENU objectsPaletteContextMenu(Project* project, Object* object);
// The item callback of every Object Shelf.
uint32_t objectListItemProc(WGShelfEvent* event);
