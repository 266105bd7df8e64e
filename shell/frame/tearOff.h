// Tear-off menu windows: palettes listing the items of one menu as 18-pixel rows; a click sends the
// item's command to the main frame, an item with a submenu opens it as a toolkit popup. They float
// or sit in the Commands dock at the left edge of the screen window.
#pragma once
#include <windows.h>

#include <cstdint>

#include "wg/notify.h"
#include "wg/palette.h"

enum : uint32_t {
  tearOffFlagShowFirst = 0x8000,  // the first item (the "<WGTOM>" title) is listed too
  tearOffFlagNoClose = 0x4000
};

enum { tearOffRowHeight = 18, tearOffWidth = 92 };

struct TearOffRecord {
  uint32_t flags;
  HMENU menu;
  HWND* handle;  // the owner's variable holding this tear-off's palette window
  HDC screenDc;
  HDC memoryDc;
  HBITMAP bitmap;
  HWND frame;
  HBITMAP oldBitmap;  // the memory DC's own bitmap, put back before it is deleted
  int skip;
};

TearOffRecord* tearOffRecordCreate();
void tearOffRecordFree(TearOffRecord* record);

int tearOffRegisterClass(HINSTANCE instance);
HWND tearOffCreate(HWND frame, HMENU menu, const char* title, HWND* handle, uint32_t flags,
                   WGPaletteDescriptor* descriptor);
void tearOffRender(HWND palette);
// The font a row's text is drawn in: the tear-off font, or a narrower cut of it when the text (up
// to its TAB) would not fit the room in pixels.
HFONT tearOffFontFor(HDC dc, const char* text, int room);
void tearOffClose(HWND window);
uint32_t tearOffPaletteNotify(WGNotify* notify);

// The tear-off window inside a palette; null when the palette holds none.
HWND tearOffGetMenuWindow(HWND palette);
// The menu position of the row at a client y of the tear-off window; -1 below the last row.
int tearOffPositionAt(HWND tearOffWindow, int y);
// The text a row shows (cut at its TAB); 0 for a position outside the menu.
int tearOffRowText(HWND palette, int position, char* out, int size);

// The program's tear-offs, by slot.
enum TearOffSlot {
  tearOffMenuBar,
  tearOffProject,
  tearOffEdit,
  tearOffView,
  tearOffPalettes,
  tearOffCanvas,
  tearOffColorMode,
  tearOffFx,
  tearOffObject,
  tearOffSlotCount
};
HWND tearOffGetWindow(int slot);
HWND* tearOffGetHandle(int slot);
// The slot a "<WGTOM>" item toggles; -1 for other ids.
int tearOffSlotForCommand(int id);
// Opens a closed tear-off (from its descriptor) or closes an open one; 1 when it is open afterwards.
int tearOffToggle(HWND frame, int slot);
// Start-up: the whole bar (flags 0xC000) and then the eight menus, each from its descriptor.
void tearOffCreateAll(HWND frame);
// The main frame's close: WM_CLOSE to each open tear-off in the order Project, Edit, Color Mode,
// View, Canvas, F/X, Object, Palettes, whole bar.
void tearOffCloseAll();
// The whole bar cannot be closed by WM_CLOSE; at the end of the program it is destroyed.
void tearOffDestroyAll();

// The Commands dock.
int commandsDockCreate(HWND parent, int atRight);
HWND commandsDockGetWindow();
int commandsDockIsOpen();
int commandsDockIsVisible();
int commandsDockGetWidth();
int commandsDockGetBarHeight();
int commandsDockSetOpen(int open, int repaint);
int commandsDockShow(int show);
