// Slider and scroll bar controls.
#include "wg/slider.h"

#include <stdlib.h>

#include "wg/controlMath.h"
#include "wg/wgBase.h"

const char wgSliderClassName[] = "WGSliderClass";
const char wgScrollBarClassName[] = "WGScrollBarClass";

// One drag state for every scroll bar: only one can hold the mouse capture.
static int scrollDragging = 0;
// Thumb top minus pointer y at the press, so zero or negative. With the thumb at 30 and a press at
// 37 it is -7; a move to 50 then puts the thumb's top at 43, without a jump.
static int scrollGrab = 0;

// The class test guards the cast, since another class may keep something else in its user data.
// The result is also null once the record has been freed, so callers test it.
static WGSliderRecord* sliderRecord(HWND window) {
  if (!window) return 0;
  if (!wgIsClass(window, wgSliderClassName) && !wgIsClass(window, wgScrollBarClassName)) return 0;
  return (WGSliderRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

// UpdateWindow paints before returning, so during a drag the new position is on screen before the
// parent is told.
static void repaintNow(HWND window, BOOL erase) {
  InvalidateRect(window, 0, erase);
  UpdateWindow(window);
}

int wgSliderCreate(HWND parent, const char* text, int x, int y, int width, int height, int id) {
  HWND w = CreateWindowExA(0, wgSliderClassName, text ? text : "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                           (HMENU)(INT_PTR)id, wgGetInstance(), 0);
  if (!w) return 0;
  SetWindowLongPtrA(w, GWLP_ID, id);
  wgWindowSetFont(w, 0, wgGetFont(WG_FONT_DEFAULT), 0);
  ShowWindow(w, SW_SHOW);
  return 1;
}

int wgSliderGetRecord(HWND window, WGSliderRecord* out) {
  WGSliderRecord* r = sliderRecord(window);
  if (!r || !out) return 0;
  *out = *r;
  return 1;
}

// The bounds may come in either order: 50 and 10 give 10 to 50. Position and page are not clamped
// here but by their own setters against the range in force, so set the range first.
int wgSliderSetRange(HWND window, int32_t a, int32_t b, int repaint) {
  WGSliderRecord* r = sliderRecord(window);
  if (!r) return 0;
  r->minimum = a < b ? a : b;
  r->maximum = a < b ? b : a;
  if (repaint) repaintNow(window, FALSE);
  return 1;
}

int wgSliderSetPos(HWND window, int32_t position, int repaint) {
  WGSliderRecord* r = sliderRecord(window);
  if (!r) return 0;
  if (position < r->minimum) position = r->minimum;
  if (position > r->maximum) position = r->maximum;
  r->position = position;
  if (repaint) repaintNow(window, FALSE);
  return 1;
}

int wgSliderGetPos(HWND window, int32_t* position) {
  WGSliderRecord* r = sliderRecord(window);
  if (!r) return 0;
  if (position) *position = r->position;
  return 1;
}

// A page larger than the span is cut to it: with range 0 to 100, a page of 140 is stored as 100.
int wgScrollBarSetPage(HWND window, int32_t page, int repaint) {
  WGSliderRecord* r = sliderRecord(window);
  if (!r) return 0;
  int32_t range = r->maximum - r->minimum;
  r->page = page < range ? page : range;
  if (repaint) repaintNow(window, FALSE);
  return 1;
}

// With resize the control becomes 10 pixels thick and one pixel shorter: a 16 x 120 window made
// vertical ends up 10 x 119. Each such call takes off another pixel.
int wgSliderSetOrientation(HWND window, uint32_t bits, int resize) {
  WGSliderRecord* r = sliderRecord(window);
  if (!r) return 0;
  r->orientation = bits;
  if (resize) {
    RECT wr;
    GetWindowRect(window, &wr);
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    if (bits & WG_SLIDER_VERTICAL) {
      w = 10;
      h -= 1;
    } else {
      h = 10;
      w -= 1;
    }
    SetWindowPos(window, 0, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    repaintNow(window, TRUE);
  }
  return 1;
}

static WGSliderRecord* recordCreate() {
  WGSliderRecord* r = (WGSliderRecord*)calloc(1, sizeof(WGSliderRecord));
  if (!r) return 0;
  r->minimum = -100;
  r->maximum = 100;
  r->position = 0;
  r->page = 40;
  return r;
}

// The record goes at WM_CLOSE, or at the last message when the control dies with its parent.
static void recordFree(HWND window) {
  // A closed window comes here twice, at WM_CLOSE and again at WM_NCDESTROY. Clearing the user
  // data first makes the second call free null, and makes the public setters return 0 in between.
  WGSliderRecord* r = (WGSliderRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  free(r);
}

// The parent's handler runs before this returns and may even destroy the control, so callers must
// not touch the record afterwards. A position of -5 arrives as 65531; the parent gets it back by
// casting the word to short.
static void notifyParent(HWND window, UINT message, int code, int32_t position) {
  SendMessageA(GetParent(window), message, MAKEWPARAM(code, (WORD)position), (LPARAM)window);
}

static LRESULT CALLBACK sliderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null before WM_CREATE has stored the record and after recordFree, hence the tests in the cases
  // below.
  WGSliderRecord* r = (WGSliderRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
  switch (message) {
    case WM_CREATE: {
      r = recordCreate();
      // Returning -1 makes the window creation fail, so no control exists without a record.
      if (!r) return -1;
      SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)r);
      RECT wr;
      GetWindowRect(window, &wr);
      SetWindowPos(window, 0, 0, 0, wr.right - wr.left - 1, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(window, SW_SHOW);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT cr;
      GetClientRect(window, &cr);
      wgFillRect(dc, &cr, wgGetSysColorBrush(COLOR_BTNFACE));
      if (r) wgArrowUpDraw(dc, wgSliderMarkerX(r->minimum, r->maximum, r->position, cr.left, cr.right - cr.left), 0);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: SetCapture(window); return 0;
    case WM_MOUSEMOVE:
      if (r && (wParam & MK_LBUTTON)) {
        RECT cr;
        GetClientRect(window, &cr);
        // With the mouse captured the pointer can be left of the window. The signed cast keeps -10
        // as -10 instead of 65526.
        int x = (short)LOWORD(lParam);
        r->position = wgSliderPosFromX(r->minimum, r->maximum, x, cr.left, cr.right);
        repaintNow(window, TRUE);
        notifyParent(window, WM_HSCROLL, SB_THUMBTRACK, r->position);
      }
      return 0;
    case WM_LBUTTONUP:
      // The position changes only in WM_MOUSEMOVE, so a click without movement reports the old
      // one.
      if (r) notifyParent(window, WM_HSCROLL, SB_ENDSCROLL, r->position);
      ReleaseCapture();
      return 0;
    case WM_SETCURSOR: SetCursor(wgGetCursor(9)); return 1;
    case WM_CLOSE: recordFree(window); break;
    case WM_NCDESTROY: recordFree(window); break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

static LRESULT CALLBACK scrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WGSliderRecord* r = (WGSliderRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
  RECT cr, inner;
  GetClientRect(window, &cr);
  inner = cr;
  InflateRect(&inner, -1, -1);
  // Height inside the one-pixel border: a client area 120 high gives inner 1 to 119 and a track of
  // 118. Painting and the press test pass the same track to wgScrollThumb.
  int track = inner.bottom - inner.top;
  switch (message) {
    case WM_CREATE:
      r = recordCreate();
      if (!r) return -1;
      SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)r);
      // The setter finds the record through the user data, so it must be stored before this call
      // or no resize happens.
      wgSliderSetOrientation(window, WG_SLIDER_VERTICAL, 1);
      ShowWindow(window, SW_SHOW);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      wgBevelDrawRect(dc, &cr, 1);
      if (r) {
        WGThumb t = wgScrollThumb(r->minimum, r->maximum, r->position, r->page, track);
        int top = inner.top + t.top;
        int innerWidth = inner.right - inner.left;
        // The two rectangles cover the track except for the thumb, which is drawn separately. One
        // of them is empty when the thumb touches that end.
        RECT above = {inner.left, inner.top, inner.right, top};
        RECT below = {inner.left, top + t.length, inner.right, inner.bottom};
        HBRUSH face = wgGetSysColorBrush(COLOR_BTNFACE);
        if (above.bottom > above.top) wgFillRect(dc, &above, face);
        if (below.bottom > below.top) wgFillRect(dc, &below, face);
        if (t.length > 0) {
          wgBevelDraw(dc, 1, top, innerWidth, t.length, 0);
          RECT in = {2, top + 1, 2 + innerWidth - 2, top + 1 + t.length - 3};
          if (in.bottom > in.top) wgFillRect(dc, &in, wgGetSysColorBrush(COLOR_3DLIGHT));
          if (t.length > 12) {
            // Three ridges of 2 pixels each, centred in the thumb: with top 20 and length 30 they
            // start at 32, 34 and 36.
            int g = top + (t.length - 6) / 2;
            for (int i = 0; i < 3; i++) wgBevelDraw(dc, 2, g + 2 * i, innerWidth - 2, 2, 0);
          }
        }
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (r) {
        int y = (short)HIWORD(lParam);
        WGThumb t = wgScrollThumb(r->minimum, r->maximum, r->position, r->page, track);
        // Only a press on the thumb starts a drag; elsewhere in the track it does nothing.
        if (t.top <= y && y < t.top + t.length) {
          scrollGrab = t.top - y;
          SetCapture(window);
          scrollDragging = 1;
        }
      }
      return 0;
    case WM_MOUSEMOVE:
      // The drag flag is shared by all scroll bars, so the capture tells whether this one is being
      // dragged.
      if (r && scrollDragging && GetCapture() == window && (wParam & MK_LBUTTON)) {
        int y = (short)HIWORD(lParam) + scrollGrab;
        r->position = wgScrollPosFromY(r->minimum, r->maximum, r->page, y, inner.top, inner.bottom);
        repaintNow(window, TRUE);
        notifyParent(window, WM_VSCROLL, SB_THUMBTRACK, r->position);
      }
      return 0;
    case WM_LBUTTONUP:
      if (scrollDragging && GetCapture() == window) {
        // The drag is over and the capture released before the parent hears of it, so its handler
        // can take the capture itself.
        scrollDragging = 0;
        ReleaseCapture();
        if (r) notifyParent(window, WM_VSCROLL, SB_ENDSCROLL, r->position);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture; losing it to another window, or to none, ends
      // the drag.
      if ((HWND)lParam != window) scrollDragging = 0;
      return 0;
    case WM_SETCURSOR: SetCursor(wgGetCursor(9)); return 1;
    case WM_CLOSE: recordFree(window); break;
    case WM_NCDESTROY: recordFree(window); break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Returns 0 when registration fails, as it does if the instance has already registered that name.
static int registerClass(HINSTANCE instance, const char* name, WNDPROC proc, int cursorSlot) {
  WNDCLASSA wc;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = wgGetCursor(cursorSlot);
  wc.hbrBackground = wgGetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) ? 1 : 0;
}

int wgSliderRegister(HINSTANCE instance) { return registerClass(instance, wgSliderClassName, sliderProc, 8); }

int wgScrollBarRegister(HINSTANCE instance) { return registerClass(instance, wgScrollBarClassName, scrollBarProc, 9); }
