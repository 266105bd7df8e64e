// Shelf grid control: items in a List, cells laid out by index, a scroll bar and one item callback.
#include "wg/shelf.h"

#include <stdlib.h>
#include <string.h>

#include "wg/controlMath.h"
#include "wg/list.h"
#include "wg/slider.h"
#include "wg/wgBase.h"

const char wgShelfClassName[] = "WGShelfWindowClass";
const char wgShelfAreaClassName[] = "WGShelfChildWindowClass";

// The class test comes first because another window's user data is not a shelf record. WM_DESTROY
// clears the slot, so code that has run a callback calls this again and compares the result with
// its saved pointer to learn whether the shelf still exists.
WGShelfRecord* wgShelfGetRecord(HWND shelf) {
  if (!shelf || !wgIsClass(shelf, wgShelfClassName)) return 0;
  return (WGShelfRecord*)GetWindowLongPtrA(shelf, GWLP_USERDATA);
}

// Reverses the cell assignment: row 2, column 1 with 4 columns is 9. It holds only while the cells
// were assigned with the current column count.
static int32_t itemIndex(WGShelfRecord* r, const WGShelfItem* item) { return item->row * r->columns + item->column; }

// Compares addresses without reading the item, so it can be asked about one that may already be
// freed.
static ListNode* nodeOfItem(WGShelfRecord* r, const WGShelfItem* item) {
  for (ListNode* n = r->items ? r->items->head : 0; n; n = n->next)
    if (n->data == item) return n;
  return 0;
}

// Answers 0 when there is no shelf and 1 when no callback is set, so presses and releases count as
// accepted by default. Otherwise the callback's own answer is passed on.
uint32_t wgShelfNotify(HWND shelf, uint32_t event, WGShelfItem* item) {
  WGShelfRecord* r = wgShelfGetRecord(shelf);
  if (!r) return 0;
  if (!r->callback) return 1;
  // A callback may drive the shelf and so notify again: keep the outer block for the outer caller.
  WGShelfEvent saved = r->event;
  WGShelfEvent& e = r->event;
  // areaMouse stores the key state in the block before notifying, so it has to survive the
  // clearing.
  uint32_t keys = e.keyState;
  memset(&e, 0, sizeof e);
  e.event = event;
  e.shelf = shelf;
  e.keyState = keys;
  e.itemArea = r->itemArea;
  GetCursorPos(&e.cursor);
  e.cursorInArea = e.cursor;
  ScreenToClient(r->itemArea, &e.cursorInArea);
  // Without an item these fields stay zero, the index included.
  if (item) {
    e.userData = item->userData;
    e.dc = item->dc;
    e.rect = item->rect;
    e.flags = item->flags;
    e.index = itemIndex(r, item);
  }
  WGShelfItemProc callback = r->callback;
  uint32_t result = callback(&e);
  // The callback may have destroyed the shelf and freed r. If it still exists, the outer block
  // returns, but with the latest key state.
  if (wgShelfGetRecord(shelf) == r) {
    saved.keyState = r->event.keyState;
    r->event = saved;
  }
  return result;
}

// Runs inside listNodeCreate, before the node is linked, so the count equals the new item's index
// when it is appended: with 5 items and 4 columns it gets column 1, row 1. For an insertion this
// cell is provisional until wgShelfRelayout runs. The ITEM_ADDED callback does not yet find the
// item in the list.
static uint32_t onItemCreated(List* list, ListNode* node, void* data) {
  WGShelfRecord* r = (WGShelfRecord*)data;
  WGShelfItem* item = (WGShelfItem*)calloc(1, sizeof(WGShelfItem));
  if (!item) return 0;
  int32_t count = (int32_t)listGetCount(list);
  item->column = count % r->columns;
  item->row = count / r->columns;
  item->userData = r->newItemUserData;
  listNodeSetData(node, item);
  // Counts additions and removals so that code running callbacks can notice a changed list.
  r->changes++;
  wgShelfNotify(r->shelf, WG_SHELF_ITEM_ADDED, item);
  return 1;
}

// Runs from listRemove after unlinking. The callback still gets the item's data and old index,
// though the list no longer holds it; the item is freed right after.
static uint32_t onItemRemoved(List* list, ListNode* node, void* data) {
  (void)list;
  WGShelfRecord* r = (WGShelfRecord*)data;
  WGShelfItem* item = (WGShelfItem*)listNodeGetData(node);
  r->changes++;
  if (item) {
    wgShelfNotify(r->shelf, WG_SHELF_ITEM_REMOVED, item);
    free(item);
  }
  listNodeSetData(node, 0);
  return 1;
}

WGShelfItem* wgShelfGetItem(HWND shelf, int32_t index) {
  WGShelfRecord* r = wgShelfGetRecord(shelf);
  if (!r || index < 0) return 0;
  ListNode* n = listGetItem(r->items, (uint32_t)index);
  return n ? (WGShelfItem*)n->data : 0;
}

int32_t wgShelfGetSelected(HWND shelf) {
  WGShelfRecord* r = wgShelfGetRecord(shelf);
  if (!r) return -1;
  int32_t i = 0;
  for (ListNode* n = r->items->head; n; n = n->next, i++) {
    WGShelfItem* item = (WGShelfItem*)n->data;
    if (item && (item->flags & WG_SHELF_SELECTED)) return i;
  }
  return -1;
}

int wgShelfClearSelection(HWND shelf) {
  WGShelfRecord* r = wgShelfGetRecord(shelf);
  if (!r) return 0;
  for (ListNode* n = r->items->head; n; n = n->next)
    if (n->data) ((WGShelfItem*)n->data)->flags &= ~WG_SHELF_SELECTED;
  return 1;
}

// Reassigns cells in list order after an insertion or removal. With 4 columns, removing the first
// item moves the one at row 1, column 0 to row 0, column 3.
int wgShelfRelayout(HWND shelf) {
  WGShelfRecord* r = wgShelfGetRecord(shelf);
  if (!r) return 0;
  int32_t i = 0;
  for (ListNode* n = r->items->head; n; n = n->next, i++) {
    WGShelfItem* item = (WGShelfItem*)n->data;
    if (!item) continue;
    item->column = i % r->columns;
    item->row = i / r->columns;
  }
  return 1;
}

static int32_t scrollPosition(WGShelfRecord* r) {
  int32_t s = 0;
  wgSliderGetPos(r->scrollBar, &s);
  return s;
}

// s is the scroll offset in pixels. Column 2, row 3 with 32 by 32 cells and s = 40 gives left 64,
// top 56, right 96, bottom 88.
static RECT cellRect(WGShelfRecord* r, const WGShelfItem* item, int32_t s) {
  RECT rc;
  rc.left = item->column * r->itemWidth;
  rc.top = item->row * r->itemHeight - s;
  rc.right = rc.left + r->itemWidth;
  rc.bottom = rc.top + r->itemHeight;
  return rc;
}

WGShelfItem* wgShelfHitTest(HWND shelf, int32_t screenX, int32_t screenY) {
  WGShelfRecord* r = wgShelfGetRecord(shelf);
  if (!r) return 0;
  POINT p = {screenX, screenY};
  ScreenToClient(r->itemArea, &p);
  RECT ar;
  GetClientRect(r->itemArea, &ar);
  // Cells scrolled out of view still have rectangles, so points outside the visible area are
  // rejected first.
  if (!PtInRect(&ar, p)) return 0;
  int32_t s = scrollPosition(r);
  for (ListNode* n = r->items->head; n; n = n->next) {
    WGShelfItem* item = (WGShelfItem*)n->data;
    if (!item) continue;
    RECT rc = cellRect(r, item, s);
    if (PtInRect(&rc, p)) return item;
  }
  return 0;
}

int wgShelfUpdateScroll(HWND shelf) {
  WGShelfRecord* r = wgShelfGetRecord(shelf);
  if (!r) return 1;
  RECT ar;
  GetClientRect(r->itemArea, &ar);
  int32_t areaHeight = ar.bottom - ar.top;
  int32_t n = (int32_t)listGetCount(r->items);
  if (n > 0) {
    // m serves as the content height: the furthest scroll position is m less the visible height.
    int32_t m = wgShelfScrollMax(n, r->columns, r->itemHeight);
    wgSliderSetRange(r->scrollBar, 0, m, 1);
    wgScrollBarSetPage(r->scrollBar, areaHeight, 1);
    // Keep the view on the content when it has shrunk below the scrolled part.
    int32_t s = scrollPosition(r), top = m - areaHeight > 0 ? m - areaHeight : 0;
    // With m = 160 and an area 100 high the limit is 60, so a position of 90 is pulled back to 60.
    if (s > top) wgSliderSetPos(r->scrollBar, top, 1);
  } else {
    // An empty shelf gets a range equal to its page, leaving nothing to scroll.
    wgSliderSetRange(r->scrollBar, 0, areaHeight, 1);
    wgSliderSetPos(r->scrollBar, 0, 1);
    wgScrollBarSetPage(r->scrollBar, areaHeight, 1);
  }
  return 1;
}

// Paints before returning, so item callbacks run inside this call and may change or destroy the
// shelf.
static void areaRepaint(WGShelfRecord* r) {
  InvalidateRect(r->itemArea, 0, FALSE);
  UpdateWindow(r->itemArea);
}

static void shelfRefresh(HWND shelf, WGShelfRecord* r) {
  InvalidateRect(shelf, 0, FALSE);
  RECT cr;
  GetClientRect(shelf, &cr);
  // Sending the current size reuses the WM_SIZE code, which places the children, updates the
  // scroll bar and paints the items. Callbacks run during that painting, hence the record test
  // after it.
  SendMessageA(shelf, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
  if (wgShelfGetRecord(shelf) == r) UpdateWindow(r->itemArea);
}

static int addItem(WGShelfRecord* r, int insert, uint32_t index, uint32_t userData) {
  // The create callback receives only the node and the record, so the value travels through the
  // record and must be set before the node is made.
  r->newItemUserData = userData;
  ListNode* node = listNodeCreate(r->items);
  if (!node) return 0;
  if (insert) listInsert(r->items, node, index);
  else listAppend(r->items, node);
  return 1;
}

// Queries and a few other commands return directly. Those that break out of the switch end with a
// scroll bar update and answer 1, even if the index named no item.
uint32_t wgShelfControl(HWND shelf, uint32_t command, WPARAM wParam, LPARAM lParam) {
  WGShelfRecord* r = wgShelfGetRecord(shelf);
  if (!r || command > WG_SHELF_SET_WORDS) return 0;
  uint32_t result = 1;
  switch (command) {
    case WG_SHELF_INSERT:
      addItem(r, 1, (uint32_t)wParam, (uint32_t)lParam);
      if (wgShelfGetRecord(shelf) != r) return 1;
      // The new item was given the cell after the last one, and the items behind it have moved, so
      // all cells are assigned again.
      wgShelfRelayout(shelf);
      break;
    case WG_SHELF_SET_CALLBACK: r->callback = (WGShelfItemProc)wParam; return 1;
    case WG_SHELF_CLEAR:
      listClear(r->items);
      // The refresh updates the scroll bar through WM_SIZE, so the common ending is not needed.
      if (wgShelfGetRecord(shelf) == r) shelfRefresh(shelf, r);
      return 1;
    case WG_SHELF_COUNT: return listGetCount(r->items);
    case WG_SHELF_GET_DATA: {
      WGShelfItem* item = wgShelfGetItem(shelf, (int32_t)wParam);
      return item ? item->userData : 0;
    }
    case WG_SHELF_DELETE: {
      int32_t index = (int32_t)wParam;
      ListNode* n = index >= 0 ? listGetItem(r->items, (uint32_t)index) : 0;
      if (n) {
        listRemove(r->items, n);
        if (wgShelfGetRecord(shelf) != r) return 1;
        wgShelfRelayout(shelf);
        wgShelfClearSelection(shelf);
        // Selection moves to the item before the removed one: deleting 3 selects 2. Deleting 0
        // selects the new first item, if there is one.
        WGShelfItem* next = wgShelfGetItem(shelf, index > 0 ? index - 1 : 0);
        if (next) next->flags |= WG_SHELF_SELECTED;
        shelfRefresh(shelf, r);
        if (wgShelfGetRecord(shelf) != r) return 1;
      }
      break;
    }
    case WG_SHELF_APPEND:
      addItem(r, 0, 0, (uint32_t)lParam);
      if (wgShelfGetRecord(shelf) != r) return 1;
      break;
    case WG_SHELF_SET_CELL: {
      int32_t w = LOWORD(wParam), h = HIWORD(wParam);
      // Sizes of 0 become 1 so that a cell is never empty.
      r->itemWidth = w > 0 ? w : 1;
      r->itemHeight = h > 0 ? h : 1;
      if (lParam) areaRepaint(r);
      break;
    }
    case WG_SHELF_SET_COLUMNS: {
      int32_t c = LOWORD(wParam);
      // Must stay at least 1, because cell assignment divides by it.
      r->columns = c > 0 ? c : 1;
      if (lParam) areaRepaint(r);
      break;
    }
    case WG_SHELF_UPDATE_SCROLL: break;
    case WG_SHELF_NOTHING: return 0;
    // No selection is -1, which the caller receives as 0xFFFFFFFF.
    case WG_SHELF_GET_SELECTED: return (uint32_t)wgShelfGetSelected(shelf);
    case WG_SHELF_SELECT: {
      // Clearing first leaves one selected item at most. An index with no item leaves none
      // selected and skips the refresh.
      wgShelfClearSelection(shelf);
      WGShelfItem* item = wgShelfGetItem(shelf, (int32_t)wParam);
      if (item) {
        item->flags |= WG_SHELF_SELECTED;
        shelfRefresh(shelf, r);
        if (wgShelfGetRecord(shelf) != r) return 1;
      }
      break;
    }
    case WG_SHELF_SET_WORDS:
      r->userWord1 = (uint32_t)wParam;
      r->userWord2 = (uint32_t)lParam;
      break;
  }
  // Works from the handle, so it does nothing if painting above ended the shelf.
  wgShelfUpdateScroll(shelf);
  return result;
}

HWND wgShelfCreate(HWND owner, const char* title, const RECT* placement, DWORD style, DWORD extendedStyle) {
  RECT p = {0, 0, 0, 0};
  if (placement) p = *placement;
  return CreateWindowExA(extendedStyle | WS_EX_TOOLWINDOW, wgShelfClassName, title ? title : "", style | WS_CHILD,
                         p.left, p.top, p.right - p.left, p.bottom - p.top, owner, 0, wgGetInstance(), 0);
}

static LRESULT CALLBACK wgShelfProc(HWND shelf, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_CREATE stores the record and again once WM_DESTROY clears it, so the cases below
  // test it.
  WGShelfRecord* r = (WGShelfRecord*)GetWindowLongPtrA(shelf, GWLP_USERDATA);
  switch (message) {
    case WM_CREATE: {
      LONG style = GetWindowLongA(shelf, GWL_STYLE);
      SetWindowLongA(shelf, GWL_STYLE, (style & ~WS_POPUP) | WS_CLIPSIBLINGS);
      r = (WGShelfRecord*)calloc(1, sizeof(WGShelfRecord));
      // Answering -1 makes CreateWindowExA destroy the window and return null.
      if (!r) return -1;
      r->items = listCreate();
      if (!r->items) {
        free(r);
        return -1;
      }
      listSetCreateCallback(r->items, onItemCreated, r);
      listSetRemoveCallback(r->items, onItemRemoved, r);
      r->shelf = shelf;
      r->columns = 4;
      r->itemWidth = 32;
      r->itemHeight = 32;
      // Starts accepted, so a release with no earlier press can still select.
      r->pressAccepted = 1;
      // Has to precede the child windows and wgShelfUpdateScroll, which find the record through
      // the shelf's handle.
      SetWindowLongPtrA(shelf, GWLP_USERDATA, (LONG_PTR)r);
      RECT cr;
      GetClientRect(shelf, &cr);
      r->scrollBar = CreateWindowExA(0, wgScrollBarClassName, "", WS_CHILD | WS_CLIPSIBLINGS, cr.right - 12, 0, 13,
                                     cr.bottom, shelf, 0, wgGetInstance(), 0);
      r->itemArea = CreateWindowExA(0, wgShelfAreaClassName, "", WS_CHILD | WS_CLIPSIBLINGS, 1, 1, cr.right - 14,
                                    cr.bottom - 2, shelf, 0, wgGetInstance(), 0);
      wgShelfUpdateScroll(shelf);
      return 0;
    }
    case WM_SIZE:
      if (r) {
        int w = LOWORD(lParam), h = HIWORD(lParam);
        // For a width of 200 the bar covers 188 to 200 and the area 1 to 187, which leaves one
        // pixel around the area for the bevel.
        MoveWindow(r->scrollBar, w - 12, 0, 12, h, TRUE);
        MoveWindow(r->itemArea, 1, 1, w - 14, h - 2, TRUE);
        wgShelfUpdateScroll(shelf);
        areaRepaint(r);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(shelf, &ps);
      RECT cr;
      GetClientRect(shelf, &cr);
      int right = cr.right - 12;
      if (r && r->scrollBar) {
        RECT sr;
        // The bevel ends where the bar really begins, so its screen rectangle is mapped into the
        // shelf's coordinates.
        GetWindowRect(r->scrollBar, &sr);
        MapWindowPoints(0, shelf, (POINT*)&sr, 2);
        right = sr.left;
      }
      wgBevelDraw(dc, 0, 0, right, cr.bottom, 1);
      EndPaint(shelf, &ps);
      return 0;
    }
    case WM_VSCROLL:
      if (r) {
        areaRepaint(r);
        wgShelfUpdateScroll(shelf);
      }
      return 0;
    case WM_DESTROY:
      if (r) {
        // The order matters: items are removed while the record is still attached, so the callback
        // hears of each one. The record is then detached before it is freed, and the children,
        // destroyed after their parent's WM_DESTROY, find none.
        listClear(r->items);
        SetWindowLongPtrA(shelf, GWLP_USERDATA, 0);
        listFree(r->items);
        free(r);
      }
      return 0;
  }
  return DefWindowProcA(shelf, message, wParam, lParam);
}

static WGShelfRecord* areaRecord(HWND area) { return wgShelfGetRecord(GetParent(area)); }

static void areaPaint(HWND area) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(area, &ps);
  WGShelfRecord* r = areaRecord(area);
  RECT ar;
  GetClientRect(area, &ar);
  HBRUSH face = wgGetSysColorBrush(COLOR_BTNFACE);
  if (!r) {
    wgFillRect(dc, &ar, face);
    EndPaint(area, &ps);
    return;
  }
  HWND shelf = r->shelf;
  HGDIOBJ oldFont = SelectObject(dc, wgGetFont(WG_FONT_SHELF));
  int32_t s = scrollPosition(r);
  // Compared after each callback: if the list has changed, neither the current node nor its
  // successor can be relied on.
  uint32_t changes = r->changes;
  WGShelfItem* last = 0;
  int complete = 1;
  for (ListNode* n = r->items->head; n; n = n->next) {
    WGShelfItem* item = (WGShelfItem*)n->data;
    if (!item) continue;
    // Items out of view are notified too; the device context clips what they draw. The context is
    // lent to an item only for its callback.
    item->rect = cellRect(r, item, s);
    item->dc = dc;
    last = item;
    wgShelfNotify(shelf, WG_SHELF_PAINT, item);
    // Leaves before touching the item again, since it may have been freed.
    if (wgShelfGetRecord(shelf) != r || r->changes != changes) {
      // The callback changed the list: stop here and paint the new list afresh.
      complete = 0;
      break;
    }
    item->dc = 0;
  }
  if (wgShelfGetRecord(shelf) == r) {
    if (complete && last) {
      // The background is not erased, so whatever the cells leave uncovered is filled here. With 6
      // items in 4 columns of 32 by 32 cells, unscrolled, in an area 150 by 100, that is 128 to
      // 150 on the right, everything below 64, and 64 to 128 in the second row.
      RECT right = {r->columns * r->itemWidth, ar.top, ar.right, ar.bottom};
      if (right.right > right.left) wgFillRect(dc, &right, face);
      RECT below = {ar.left, last->rect.bottom, ar.right, ar.bottom};
      if (below.bottom > below.top) wgFillRect(dc, &below, face);
      RECT rowEnd = {last->rect.right, last->rect.top, r->columns * r->itemWidth, last->rect.bottom};
      if (rowEnd.right > rowEnd.left && rowEnd.bottom > rowEnd.top) wgFillRect(dc, &rowEnd, face);
    } else if (complete) {
      wgFillRect(dc, &ar, face);
    } else {
      // BeginPaint has already emptied the update region, so this invalidation outlasts EndPaint
      // and brings another WM_PAINT.
      InvalidateRect(area, 0, FALSE);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(area, &ps);
}

// An item the shelf still holds after a callback: the same record and an unchanged list.
static WGShelfItem* itemAfterCallback(HWND shelf, WGShelfRecord* r, uint32_t changes, WGShelfItem* item) {
  // The record is compared before r is read, because r may have been freed.
  if (!item || wgShelfGetRecord(shelf) != r || r->changes != changes || !nodeOfItem(r, item)) return 0;
  return item;
}

// Every mouse event is notified, with a null item over empty space. Only a left release changes
// the selection.
static void areaMouse(HWND area, UINT message, WPARAM wParam, LPARAM lParam) {
  WGShelfRecord* r = areaRecord(area);
  if (!r) return;
  HWND shelf = r->shelf;
  r->event.keyState = (uint32_t)wParam;
  // The casts keep the sign, as coordinates can be negative when the pointer is left of or above
  // the area.
  POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  ClientToScreen(area, &p);
  WGShelfItem* item = wgShelfHitTest(shelf, p.x, p.y);
  uint32_t changes = r->changes;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      uint32_t result =
          wgShelfNotify(shelf, message == WM_LBUTTONDOWN ? WG_SHELF_LBUTTONDOWN : WG_SHELF_LBUTTONDBLCLK, item);
      // Remembered for the release, which selects only if the callback accepted both the press and
      // the release.
      if (wgShelfGetRecord(shelf) == r) r->pressAccepted = result;
      break;
    }
    case WM_LBUTTONUP: {
      uint32_t result = wgShelfNotify(shelf, WG_SHELF_LBUTTONUP, item);
      if (wgShelfGetRecord(shelf) != r) return;
      // Becomes null if the callback added or removed any item, so a freed item is not marked as
      // selected.
      item = itemAfterCallback(shelf, r, changes, item);
      if (item && result && r->pressAccepted) {
        wgShelfClearSelection(shelf);
        item->flags |= WG_SHELF_SELECTED;
      }
      areaRepaint(r);
      break;
    }
    case WM_RBUTTONDOWN: wgShelfNotify(shelf, WG_SHELF_RBUTTONDOWN, item); break;
    case WM_RBUTTONUP: wgShelfNotify(shelf, WG_SHELF_RBUTTONUP, item); break;
    case WM_MOUSEMOVE: wgShelfNotify(shelf, WG_SHELF_MOUSEMOVE, item); break;
  }
}

static LRESULT CALLBACK wgShelfAreaProc(HWND area, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // It was created without WS_VISIBLE and shows itself.
    case WM_CREATE: ShowWindow(area, SW_SHOW); return 0;
    // Claims the erase as done, which avoids flicker, because areaPaint fills what the items do
    // not cover.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: areaPaint(area); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: areaMouse(area, message, wParam, lParam); return 0;
    case WM_SETCURSOR: {
      WGShelfRecord* r = areaRecord(area);
      if (r) {
        POINT p;
        GetCursorPos(&p);
        WGShelfItem* item = wgShelfHitTest(r->shelf, p.x, p.y);
        // A nonzero answer keeps the cursor as the callback left it; zero lets the default
        // handling set one.
        if (wgShelfNotify(r->shelf, WG_SHELF_SETCURSOR, item)) return 1;
      }
      break;
    }
  }
  return DefWindowProcA(area, message, wParam, lParam);
}

static int registerClass(HINSTANCE instance, const char* name, WNDPROC proc, UINT style) {
  WNDCLASSA wc;
  ZeroMemory(&wc, sizeof wc);
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  // The brush is read once, at registration, so wgSchemeCreateBrushes must have run by then or the
  // class gets the hollow brush.
  wc.hbrBackground = wgGetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) ? 1 : 0;
}

int wgShelfRegister(HINSTANCE instance) { return registerClass(instance, wgShelfClassName, wgShelfProc, 0); }

// CS_DBLCLKS makes the second press of a double click arrive as WM_LBUTTONDBLCLK. This class must
// be registered before a shelf is created, since the shelf makes its area in WM_CREATE.
int wgShelfAreaRegister(HINSTANCE instance) {
  return registerClass(instance, wgShelfAreaClassName, wgShelfAreaProc, CS_DBLCLKS);
}
