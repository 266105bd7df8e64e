// Dock columns: a bar that opens upward into a framed area of stacked palettes.
#include "wg/dock.h"

#include <stdlib.h>

#include "wg/controlMath.h"
#include "wg/wgBase.h"

const char wgDockClassName[] = "WGDockWindowClass";
const char wgDockAreaClassName[] = "WGDockChildWindowClass";

// Null for a foreign window: the class test comes first because the user data of another class
// need not hold a WGDockRecord. It is also null once WM_DESTROY has cleared the slot, so callers
// must test the result.
WGDockRecord* wgDockGetRecord(HWND dock) {
  if (!dock || !wgIsClass(dock, wgDockClassName)) return 0;
  return (WGDockRecord*)GetWindowLongPtrA(dock, GWLP_USERDATA);
}

HWND wgDockGetArea(HWND dock) {
  if (!wgDockGetRecord(dock)) return 0;
  return FindWindowExA(dock, 0, wgDockAreaClassName, 0);
}

static void repaintNow(HWND window, BOOL erase) {
  InvalidateRect(window, 0, erase);
  UpdateWindow(window);
}

// The area starts hidden with zero size and gets its rectangle when the column opens.
// wgDockSetSize first gives the dock its open height from y 0, then the close keeps the bottom
// edge: an openHeight of 400 leaves the 37-pixel bar at y 363.
HWND wgDockCreate(HWND owner, const char* title, int32_t width, int32_t openHeight) {
  // WS_CLIPCHILDREN keeps the frame fill in dockPaint from painting over the area and its
  // palettes.
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  HWND dock = CreateWindowExA(0, wgDockClassName, title ? title : "", style, 0, 0, width, WG_DOCK_CLOSED_HEIGHT, owner,
                              0, wgGetInstance(), 0);
  if (!dock) return 0;
  HWND area =
      CreateWindowExA(0, wgDockAreaClassName, title ? title : "", style, 0, 0, 0, 0, dock, 0, wgGetInstance(), 0);
  if (!area) {
    // WM_DESTROY frees the record, so nothing else has to be released here.
    DestroyWindow(dock);
    return 0;
  }
  wgDockSetSize(dock, width, openHeight, 1);
  wgDockSetOpen(dock, 0, 1);
  return dock;
}

int wgDockSetSize(HWND dock, int32_t width, int32_t openHeight, int repaint) {
  WGDockRecord* r = wgDockGetRecord(dock);
  if (!r) return 0;
  r->width = width;
  r->openHeight = openHeight;
  SetWindowPos(dock, 0, 0, 0, width, openHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (repaint) repaintNow(dock, FALSE);
  return 1;
}

// The block lives in the record and is reused, so a notification sent from inside the callback
// overwrites its code. wgDockSetOpen ignores the result: a callback cannot refuse an opening or
// closing.
uint32_t wgDockNotify(HWND dock, uint32_t code) {
  WGDockRecord* r = wgDockGetRecord(dock);
  if (!r) return 0;
  if (!r->notify) return 1;
  r->notifyBlock.code = code;
  r->notifyBlock.source = dock;
  return r->notify(&r->notifyBlock);
}

int wgDockSetNotify(HWND dock, WGNotifyProc callback) {
  WGDockRecord* r = wgDockGetRecord(dock);
  if (!r) return 0;
  r->notify = callback;
  return 1;
}

int wgDockIsOpen(HWND dock) {
  WGDockRecord* r = wgDockGetRecord(dock);
  return r ? (int)r->open : 0;
}

// EnumChildWindows also visits nested windows, so the controls inside the palettes are shown or
// hidden too. TRUE keeps the enumeration going.
static BOOL CALLBACK showDescendant(HWND window, LPARAM show) {
  ShowWindow(window, (int)show);
  return TRUE;
}

// Moves the column to the new height keeping its left and bottom edges.
static void dockResizeKeepingBottom(HWND dock, int32_t width, int32_t height) {
  RECT wr;
  GetWindowRect(dock, &wr);
  HWND parent = GetParent(dock);
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
  // client coordinates. With a bottom edge at 800 there, a height of 768 puts the top at 32 and a
  // height of 37 puts it at 763.
  MapWindowPoints(0, parent, (POINT*)&wr, 2);
  MoveWindow(dock, wr.left, wr.bottom - height, width, height, TRUE);
}

// Opening an open column succeeds without notifying. Closing runs in full even on a closed one,
// and wgDockCreate relies on that to shrink the new column to its bar.
int wgDockSetOpen(HWND dock, int open, int repaint) {
  WGDockRecord* r = wgDockGetRecord(dock);
  if (!r) return 0;
  if (open && r->open) return 1;
  if (open) {
    wgDockNotify(dock, WG_DOCK_OPENING);
    EnumChildWindows(dock, showDescendant, SW_SHOW);
    InvalidateRect(dock, 0, FALSE);
    // Set before the resize because MoveWindow with TRUE can paint at once, and dockPaint chooses
    // the arrow and the frame by this flag.
    r->open = 1;
    dockResizeKeepingBottom(dock, r->width, r->openHeight + 1);
    HWND area = wgDockGetArea(dock);
    // Fits the area inside the two bevels of dockPaint. With width 200 and openHeight 767 the dock
    // is 768 high and the area 196 by 727, ending at y 729, the same as h - 39 there.
    if (area) MoveWindow(area, 2, 2, r->width - 4, r->openHeight - 40, TRUE);
    wgDockNotify(dock, WG_DOCK_OPENED);
  } else {
    wgDockNotify(dock, WG_DOCK_CLOSING);
    EnumChildWindows(dock, showDescendant, SW_HIDE);
    InvalidateRect(dock, 0, FALSE);
    r->open = 0;
    dockResizeKeepingBottom(dock, r->width, WG_DOCK_CLOSED_HEIGHT);
    wgDockNotify(dock, WG_DOCK_CLOSED);
  }
  if (repaint) UpdateWindow(dock);
  return 1;
}

// The palettes are stacked, so the width is that of the widest child and the height is the sum:
// 150 by 100 and 180 by 60 give 180 by 160. Hidden children count too, and an empty area gives 0
// by 0.
static int contentSize(HWND area, HWND leaving, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  for (HWND c = GetWindow(area, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == leaving) continue;
    RECT wr;
    GetWindowRect(c, &wr);
    if (wr.right - wr.left > w) w = wr.right - wr.left;
    h += wr.bottom - wr.top;
  }
  if (width) *width = w;
  if (height) *height = h;
  return 1;
}

int wgDockGetContentSize(HWND dock, int32_t* width, int32_t* height) {
  HWND area = wgDockGetArea(dock);
  if (!area) return 0;
  return contentSize(area, 0, width, height);
}

// Skips leaving both in the measured height and in the placing, so the palettes below it close the
// gap while it still exists. From a first y of 0, heights of 100 and 60 are placed at 0 and 100.
int wgDockRelayoutWithout(HWND dock, HWND leaving) {
  WGDockRecord* r = wgDockGetRecord(dock);
  HWND area = wgDockGetArea(dock);
  if (!r || !area) return 0;
  int32_t content = 0;
  contentSize(area, leaving, 0, &content);
  RECT ar;
  GetClientRect(area, &ar);
  int32_t y = wgDockFirstY(r->scrollOffset, content, ar.bottom - ar.top);
  for (HWND c = GetWindow(area, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c == leaving) continue;
    RECT wr;
    GetWindowRect(c, &wr);
    // No z-order change: the stack order is the child order.
    SetWindowPos(c, 0, 0, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    y += wr.bottom - wr.top;
  }
  return 1;
}

int wgDockRelayout(HWND dock) { return wgDockRelayoutWithout(dock, 0); }

int wgDockScroll(HWND dock, int32_t dx, int32_t dy, int repaint) {
  (void)dx;
  WGDockRecord* r = wgDockGetRecord(dock);
  HWND area = wgDockGetArea(dock);
  if (!r || !area) return 1;
  int32_t content = 0;
  contentSize(area, 0, 0, &content);
  RECT ar;
  GetClientRect(area, &ar);
  // Stored before the relayout, which reads the offset back from the record.
  r->scrollOffset = wgDockScrollOffset(r->scrollOffset, dy, content, ar.bottom - ar.top);
  wgDockRelayout(dock);
  if (repaint) repaintNow(area, TRUE);
  return 1;
}

// Measures from the client bottom, so the bar looks alike at both heights. In a client 768 high
// the frame takes rows 0 to 730 and the bar 731 to 767; at 37 the bar takes it all.
static void dockPaint(HWND dock, WGDockRecord* r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dock, &ps);
  RECT cr;
  GetClientRect(dock, &cr);
  int w = cr.right, h = cr.bottom;
  RECT bar = {1, h - 36, w - 1, h - 2};
  wgFillRect(dc, &bar, wgGetSysColorBrush(COLOR_BTNFACE));
  int open = r && r->open;
  if (open) wgArrowUpDraw(dc, 14, h - 36 + 14);
  else wgArrowDownDraw(dc, 14, h - 36 + 14);
  char text[257];
  int n = GetWindowTextA(dock, text, 256);
  text[n > 0 ? n : 0] = 0;
  HGDIOBJ oldFont = SelectObject(dc, wgGetFont(WG_FONT_CAPTION));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT tr = {24, h - 36, w - 2, h};
  DrawTextA(dc, text, -1, &tr, DT_VCENTER | DT_SINGLELINE | DT_LEFT);
  SelectObject(dc, oldFont);
  if (open) {
    wgBevelDraw(dc, 0, 0, w, h - 37, 0);
    wgBevelDraw(dc, 1, 1, w - 2, h - 39, 1);
    RECT in = {2, 2, w - 2, h - 39};
    if (in.bottom > in.top) wgFillRect(dc, &in, wgGetSysColorBrush(COLOR_BTNFACE));
  }
  wgBevelDraw(dc, 0, h - 37, w, 37, 0);
  EndPaint(dock, &ps);
}

static LRESULT CALLBACK wgDockProc(HWND dock, UINT message, WPARAM wParam, LPARAM lParam) {
  WGDockRecord* r = (WGDockRecord*)GetWindowLongPtrA(dock, GWLP_USERDATA);
  switch (message) {
    case WM_CREATE: {
      r = (WGDockRecord*)calloc(1, sizeof(WGDockRecord));
      // The -1 makes CreateWindowExA fail, so wgDockCreate gets a null window.
      if (!r) return -1;
      RECT wr;
      GetWindowRect(dock, &wr);
      r->width = wr.right - wr.left;
      r->openHeight = 767;
      SetWindowLongPtrA(dock, GWLP_USERDATA, (LONG_PTR)r);
      ShowWindow(dock, SW_SHOW);
      return 0;
    }
    case WM_DESTROY:
      // Cleared before the free because child windows are destroyed after this message: a palette
      // asking for the record then gets null, not a freed pointer.
      SetWindowLongPtrA(dock, GWLP_USERDATA, 0);
      free(r);
      return 0;
    case WM_ACTIVATE:
      InvalidateRect(dock, 0, FALSE);
      PostMessageA(dock, WM_PAINT, 0, 0);
      return 0;
    case WM_SETCURSOR:
      if (r) return (LRESULT)wgDockNotify(dock, WG_DOCK_SETCURSOR);
      break;
    // Default handling would destroy the window, so the request is swallowed.
    case WM_CLOSE: return 0;
    case WM_LBUTTONUP:
      if (r) {
        // The casts to short keep coordinates left of or above the window negative, so PtInRect
        // rejects a release there.
        POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        RECT cr;
        GetClientRect(dock, &cr);
        if (PtInRect(&cr, p)) wgDockSetOpen(dock, r->open ? 0 : 1, 1);
      }
      return 0;
    case WM_PAINT: dockPaint(dock, r); return 0;
  }
  return DefWindowProcA(dock, message, wParam, lParam);
}

static LRESULT CALLBACK wgDockAreaProc(HWND area, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(area, &ps);
    RECT cr;
    GetClientRect(area, &cr);
    RECT in = cr;
    InflateRect(&in, -1, -1);
    if (in.right > in.left && in.bottom > in.top) wgFillRect(dc, &in, wgGetSysColorBrush(COLOR_BTNFACE));
    wgBevelDrawRect(dc, &cr, 0);
    EndPaint(area, &ps);
    return 0;
  }
  return DefWindowProcA(area, message, wParam, lParam);
}

// Both classes must be registered before wgDockCreate can succeed. A name already registered for
// the instance gives 0.
static int registerClass(HINSTANCE instance, const char* name, WNDPROC proc) {
  WNDCLASSA wc;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = wgGetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) ? 1 : 0;
}

int wgDockRegister(HINSTANCE instance) { return registerClass(instance, wgDockClassName, wgDockProc); }

int wgDockAreaRegister(HINSTANCE instance) { return registerClass(instance, wgDockAreaClassName, wgDockAreaProc); }
