// Palette windows: small tool windows with a grey caption strip that float or sit docked in a dock
// column. Every gesture is reported to the owner's notify callback; the owner docks, undocks and sets
// the cursor. The palette writes its position, docked and expanded state back into its descriptor.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "wg/notify.h"

// Kept by the owner and stored whole in the user's configuration (312 bytes in the 32-bit program).
struct WGPaletteDescriptor {
  uint32_t size;    // 312; a descriptor with any other value is not created; 0 once the window is gone
  uint32_t closed;  // 1 once the window is destroyed
  int32_t x, y;     // screen position of the floating palette
  int32_t width;    // width of a floating palette when it is created
  uint32_t reserved1[2];
  uint32_t docked;   // 1 when the palette is (to be) docked
  HWND dockOrOwner;  // the dock column (docked) or the owner window (floating)
  uint32_t reserved2;
  uint32_t expanded;
  uint32_t reserved3;
  char title[256];
  uint32_t contentsTemplate;  // resource id of the dialog that fills the palette (used by the owner)
  HWND undockOwner;           // becomes the palette's parent when it is undocked
};

enum { WG_PALETTE_DESCRIPTOR_SIZE = 312 };

struct WGPaletteRecord {
  uint32_t flags;  // bit 0: no close button, cannot be closed
  HWND contents;   // receives WM_CLOSE before the palette closes through its close button
  uint32_t docked;
  HWND dock;
  int32_t width, height;  // full size
  uint32_t expanded;
  uint32_t rightDrag;
  uint32_t canDock;  // set by the owner during a docking drag
  int32_t floatingX, floatingY;
  HMENU contextMenu;  // "Dock" 128, "Undock" 129
  WGNotify notifyBlock;
  WGNotifyProc notify;
  WGPaletteDescriptor* descriptor;
};

enum { WG_PALETTE_NOCLOSE = 1 };
enum { WG_PALETTE_CAPTION_HEIGHT = 18 };
enum { WG_PALETTE_CMD_DOCK = 128, WG_PALETTE_CMD_UNDOCK = 129 };

// Notify codes; 0 to 3 and 6 to 11 only while floating.
enum {
  WG_PALETTE_EXPANDING = 0,
  WG_PALETTE_EXPANDED = 1,
  WG_PALETTE_COLLAPSING = 2,
  WG_PALETTE_COLLAPSED = 3,
  WG_PALETTE_DOCK_CHOSEN = 4,
  WG_PALETTE_UNDOCK_CHOSEN = 5,
  WG_PALETTE_MOVE_START = 6,
  WG_PALETTE_MOVE = 7,
  WG_PALETTE_MOVE_END = 8,
  WG_PALETTE_DRAG_START = 9,
  WG_PALETTE_DRAG = 10,
  WG_PALETTE_DRAG_END = 11,
  WG_PALETTE_SETCURSOR = 12
};

HWND wgPaletteCreate(WGPaletteDescriptor* descriptor);
HWND wgPaletteBuildWindow(HWND dockOrOwner, WGPaletteDescriptor* descriptor);
int wgPaletteSetSize(HWND palette, int32_t width, int32_t height, int repaint);
int wgPaletteSetExpanded(HWND palette, int expanded, int repaint);
int wgPaletteIsExpanded(HWND palette);
int wgPaletteIsDocked(HWND palette);
int wgPaletteDock(HWND palette, HWND dock);
int wgPaletteUndock(HWND palette);
int wgPaletteSetTitle(HWND palette, const char* text, int repaint);
int wgPaletteSetNotify(HWND palette, WGNotifyProc callback);
int wgPaletteSetUserData(HWND palette, HWND contents);
int wgPaletteSetCanDock(HWND palette, uint32_t flag);
int wgPaletteSetFlags(HWND palette, uint32_t bits);
int wgPaletteGetState(HWND palette, WGPaletteDescriptor* descriptor);
int wgPaletteSetState(HWND palette, WGPaletteDescriptor* descriptor);
// 0 without a record, 1 without a callback, otherwise the callback's result.
uint32_t wgPaletteNotify(HWND palette, uint32_t code);
void wgPaletteDrawDragFrame(HDC dc, HWND palette, int x, int y);
int wgPaletteRegister(HINSTANCE instance);

// The record of a palette window, null for any other window.
WGPaletteRecord* wgPaletteGetRecord(HWND palette);
