// Dock columns (WGDockWindowClass): a bar at the bottom of the screen window that opens upward into a
// framed child area (WGDockChildWindowClass) where docked palettes are stacked from the top.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "wg/notify.h"

struct WGDockRecord {
  int32_t width;
  int32_t openHeight;  // height of the open column less one pixel; 767 at creation
  uint32_t open;
  WGNotifyProc notify;
  WGNotify notifyBlock;
  int32_t scrollOffset;  // how far the palette stack is scrolled up
};

// Notify codes.
enum { WG_DOCK_OPENING = 0, WG_DOCK_OPENED = 1, WG_DOCK_CLOSING = 2, WG_DOCK_CLOSED = 3, WG_DOCK_SETCURSOR = 4 };

enum { WG_DOCK_BAR_HEIGHT = 36, WG_DOCK_CLOSED_HEIGHT = 37 };

HWND wgDockCreate(HWND owner, const char* title, int32_t width, int32_t openHeight);
int wgDockSetSize(HWND dock, int32_t width, int32_t openHeight, int repaint);
int wgDockSetOpen(HWND dock, int open, int repaint);
int wgDockIsOpen(HWND dock);
int wgDockRelayout(HWND dock);
// The same, as if the window leaving (a palette being destroyed) were no longer there.
int wgDockRelayoutWithout(HWND dock, HWND leaving);
int wgDockScroll(HWND dock, int32_t dx, int32_t dy, int repaint);
int wgDockGetContentSize(HWND dock, int32_t* width, int32_t* height);
int wgDockSetNotify(HWND dock, WGNotifyProc callback);
// 0 without a record, 1 without a callback, otherwise the callback's result.
uint32_t wgDockNotify(HWND dock, uint32_t code);

// The child area that holds the docked palettes; null for a foreign window.
HWND wgDockGetArea(HWND dock);
// The record (read-only use: tests and the configuration); null for a foreign window.
WGDockRecord* wgDockGetRecord(HWND dock);

int wgDockRegister(HINSTANCE instance);
int wgDockAreaRegister(HINSTANCE instance);

extern const char wgDockClassName[];      // "WGDockWindowClass"
extern const char wgDockAreaClassName[];  // "WGDockChildWindowClass"
