// Shelf grid (WGShelfWindowClass): a scrolling grid of equal cells with a vertical scroll bar. The shelf
// owns layout, scrolling, hit testing and selection; one item callback owned by the caller paints the
// items and answers the mouse events. The owner drives it through wgShelfControl's numbered commands.
//
// The item callback may change the shelf (even refill it) during any event: after each callback the
// shelf forgets the item it was handling unless the list is unchanged, so no removed item is touched.
#pragma once

#include <windows.h>
#include <stdint.h>

struct List;

struct WGShelfItem {
  int32_t column;     // index % columns
  int32_t row;        // index / columns
  uint32_t userData;  // the owner's value for this item
  HDC dc;             // the paint DC while the item is being painted
  RECT rect;          // the cell in the item area's client coordinates, scroll offset applied
  uint32_t flags;     // bit 0: selected
};

enum {
  WG_SHELF_ITEM_ADDED = 0,
  WG_SHELF_ITEM_REMOVED = 1,
  WG_SHELF_PAINT = 2,
  WG_SHELF_SETCURSOR = 3,
  WG_SHELF_LBUTTONDOWN = 4,
  WG_SHELF_LBUTTONUP = 5,
  WG_SHELF_RBUTTONDOWN = 6,
  WG_SHELF_RBUTTONUP = 7,
  WG_SHELF_MOUSEMOVE = 8,
  WG_SHELF_LBUTTONDBLCLK = 9
};

enum { WG_SHELF_SELECTED = 1 };

struct WGShelfEvent {
  uint32_t event;
  HWND shelf;
  uint32_t userData;   // the item's user data; 0 when the event concerns no item
  HDC dc;              // the paint DC (event 2)
  RECT rect;           // the item's rectangle
  uint32_t flags;      // the item's flags
  POINT cursor;        // screen coordinates at the time of the call
  POINT cursorInArea;  // the same in the item area's client coordinates
  uint32_t keyState;   // MK_ flags of the last mouse message received by the item area
  int32_t index;       // row * columns + column of the item
  HWND itemArea;
};

// Result matters for events 3 (nonzero: the callback has set the cursor), 4 and 9 (stored as
// "press accepted") and 5 (nonzero lets the release select the item).
typedef uint32_t (*WGShelfItemProc)(WGShelfEvent* event);

struct WGShelfRecord {
  HWND shelf;
  HWND itemArea;
  HWND scrollBar;
  List* items;
  int32_t columns;                // 4 at creation, never below 1
  int32_t itemWidth, itemHeight;  // 32 and 32 at creation, never below 1
  WGShelfEvent event;
  WGShelfItemProc callback;
  uint32_t newItemUserData;
  uint32_t userWord1, userWord2;
  uint32_t pressAccepted;  // 1 at creation
  uint32_t changes;        // counts inserts and removals, so handlers notice a changed list
};

// Commands of wgShelfControl.
enum {
  WG_SHELF_INSERT = 0,        // wParam index, lParam user data
  WG_SHELF_SET_CALLBACK = 1,  // wParam callback
  WG_SHELF_CLEAR = 2,
  WG_SHELF_COUNT = 3,
  WG_SHELF_GET_DATA = 4,     // wParam index
  WG_SHELF_DELETE = 5,       // wParam index; an index without item only updates the scroll range
  WG_SHELF_APPEND = 6,       // lParam user data
  WG_SHELF_SET_CELL = 7,     // LOWORD width, HIWORD height; lParam repaint
  WG_SHELF_SET_COLUMNS = 8,  // LOWORD columns; lParam repaint
  WG_SHELF_UPDATE_SCROLL = 9,
  WG_SHELF_NOTHING = 10,
  WG_SHELF_GET_SELECTED = 11,
  WG_SHELF_SELECT = 12,    // wParam index
  WG_SHELF_SET_WORDS = 13  // wParam word 1, lParam word 2
};

HWND wgShelfCreate(HWND owner, const char* title, const RECT* placement, DWORD style, DWORD extendedStyle);
uint32_t wgShelfControl(HWND shelf, uint32_t command, WPARAM wParam, LPARAM lParam);
uint32_t wgShelfNotify(HWND shelf, uint32_t event, WGShelfItem* item);

WGShelfItem* wgShelfGetItem(HWND shelf, int32_t index);
int32_t wgShelfGetSelected(HWND shelf);
int wgShelfClearSelection(HWND shelf);
int wgShelfRelayout(HWND shelf);
WGShelfItem* wgShelfHitTest(HWND shelf, int32_t screenX, int32_t screenY);
int wgShelfUpdateScroll(HWND shelf);
// The record of a shelf window, null for any other window.
WGShelfRecord* wgShelfGetRecord(HWND shelf);

int wgShelfRegister(HINSTANCE instance);
int wgShelfAreaRegister(HINSTANCE instance);

extern const char wgShelfClassName[];      // "WGShelfWindowClass"
extern const char wgShelfAreaClassName[];  // "WGShelfChildWindowClass"
