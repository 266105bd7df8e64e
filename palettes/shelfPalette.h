// What the shelf palettes share: the size grip of their lower-right corner, their Options menus and
// their shelf file requesters.
#pragma once
#include <windows.h>

#include <cstdint>

struct ShelfPaletteSizing {
  int active;
  int offsetY;  // from the cursor to the dialog's bottom edge
};

// The grip's messages (WM_SETCURSOR, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP); 1 when handled.
// Sizing keeps the width 204, the height at least a list item's and 24 more, the shelf (child
// shelfId) follows and the palette window is resized, its dock laid out again.
int shelfPaletteSizeGrip(HWND dialog, HWND palette, HWND shelf, ShelfPaletteSizing* sizing, UINT message,
                         LPARAM lParam);
// COLOR_3DFACE and the grip's glyph.
void shelfPalettePaint(HWND dialog);
// Submenu 0 of the menu resource at the button's lower-left corner, loaded for the occasion; the
// command chosen is sent to the dialog.
void shelfPaletteMenuUnder(HWND dialog, int buttonId, int menuId);
// The requester of a shelf file, starting in the program folder's subfolder with the start name;
// kind "Tavren Brush Shelf" or "Tavren Color Shelf"; save 1 asks for a name to write. path gets the
// chosen file (fileRequesterBufferSize bytes). 1 on OK.
int shelfPaletteRequest(HWND owner, const char* title, const char* kind, const char* subfolder,
                        const char* startName, int save, int help, int mustExist, char* path);
