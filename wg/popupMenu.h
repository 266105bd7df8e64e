// Popup menus drawn by the toolkit (WGPopupMenuClass): a system HMENU shown in the toolkit's grey style.
//
// Messages to the owner:
//   WM_MENUSELECT sent on every pointer move, wParam = hovered id & 0xFFFF, lParam 0 (after the repaint);
//   WM_MENUSELECT posted at each repaint with the pointer over a row, wParam = (id & 0xFFFF) | 0x80000000;
//   WM_MENUSELECT posted with wParam 0x8000FFFF when a popup closes;
//   WM_COMMAND posted with wParam = the chosen id & 0xFFFF, lParam 0, when a modeless popup's row is chosen.
// A first item whose text starts with "<WGTOM>" is drawn as a tear-off title bar; it is chosen like any row.
#pragma once

#include <windows.h>
#include <stdint.h>

enum {
  WG_POPUP_MODAL = 0x100,     // run a modal loop and return the chosen id
  WG_POPUP_UPWARD = 0x20,     // the popup's bottom edge is placed at the point
  WG_POPUP_DISMISSED = 65535  // modal result for a button release outside the popup
};

struct WGPopupMenuRecord {
  HMENU menu;       // owned by the caller
  uint32_t chosen;  // 0 until a row is chosen; 65535 for a modal popup dismissed outside
  HDC displayDc;
  HDC imageDc;   // holds the rendered menu
  HDC bitmapDc;  // for the items' check bitmaps
  HBITMAP image;
  HWND owner;
  uint32_t pressed;
  uint32_t submenuOpen;
  HGLOBAL dialogTemplate;
  int32_t x, y;
  int32_t placementWidth, placementHeight;
  HWND parent;  // the popup this one was opened from; null for a root popup
  int32_t labelWidth;
  int32_t shortcutWidth;
  uint32_t forwardPress;
  uint32_t hoveredId;
  int32_t itemCount;
  int32_t width, height;
  uint32_t modal;
};

// Modal (flag 0x100): the id chosen in the popup itself; 65535 when dismissed by a release outside it;
// 0 when closed any other way (Escape, a choice in a submenu, a press outside while a submenu was open).
// Modeless: 1 at once, the choice arrives as WM_COMMAND. 0 for a null or empty menu.
// Callers treat both 0 and 65535 as "nothing chosen".
uint32_t wgTrackPopupMenu(HMENU menu, uint32_t flags, int x, int y, int reserved, HWND owner, const RECT* reserved2);

// Builds and shows a popup; 0 when the menu has no items. parent is the popup it opens from.
uint32_t wgPopupMenuOpen(HMENU menu, uint32_t flags, int x, int y, HWND parent, HWND owner);

// 1 when the text begins with "<WGTOM>".
int wgIsTearOffItem(const char* text);

int wgPopupMenuRegister(HINSTANCE instance);

// The record of an open popup window, null for any other window.
WGPopupMenuRecord* wgPopupMenuGetRecord(HWND popup);

// The most recently opened popup that is still open (null when none); used by owners and tests.
HWND wgPopupMenuGetLast();

extern const char wgPopupMenuClassName[];  // "WGPopupMenuClass"
