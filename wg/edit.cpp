/*
 * Each edit field is a wrapper window that draws a sunken bevel around a system EDIT child. A heap
 * record ties the two together: WM_CREATE allocates it and stores it in the wrapper's user data,
 * and WM_DESTROY clears that slot and frees it. The accessors reach the inner control through that
 * record, after a class check on the window. Colour requests and notifications from the EDIT
 * arrive at the wrapper, which answers the former and passes the latter to its own parent under
 * its own id. wgEditRegister has to run before a field can be created.
 */
#include "wg/edit.h"

#include <stdlib.h>
#include <string.h>

#include "wg/draw.h"
#include "wg/editFormat.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

const char wgEditClassName[] = "WGEditClass";
const char wgMultiLineEditClassName[] = "WGMultiLineEditClass";

namespace {

const DWORD childStyle = WS_CHILD | WS_VISIBLE;

int isEditField(HWND window) {
  return wgIsClass(window, wgEditClassName) || wgIsClass(window, wgMultiLineEditClassName);
}

// The class check comes first because the user data of a foreign window may hold anything. Also
// null for a field whose record was not allocated or is already freed.
WGEditRecord* record(HWND window) {
  if (!isEditField(window)) return 0;
  return (WGEditRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

LRESULT editColors(WGEditRecord* r, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  // The wrapper's state is asked, not the inner control's: disabling a window does not set the
  // disabled style of its children.
  int enabledLook = IsWindowEnabled(r->wrapper) || (r->flags & WG_EDIT_KEEP_COLORS);
  if (enabledLook) {
    SetTextColor(dc, WG_COLOR_CHECKED);
    SetBkColor(dc, wgGetSysColor(COLOR_BTNSHADOW));
    // The system fills the control's background with the returned brush, so it uses the same
    // scheme index as the background colour.
    return (LRESULT)wgGetSysColorBrush(COLOR_BTNSHADOW);
  }
  SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, wgGetSysColor(COLOR_WINDOW));
  return (LRESULT)wgGetSysColorBrush(COLOR_WINDOW);
}

LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      WGEditRecord* r = (WGEditRecord*)calloc(1, sizeof(WGEditRecord));
      // Creation still succeeds here; the field then has no record and the accessors answer 0.
      if (!r) return 0;
      r->wrapper = window;
      r->notify = 1;
      RECT client;
      GetClientRect(window, &client);
      // A one-line field scrolls sideways: without it the field refuses what does not fit its width,
      // and a value its range allows could not be typed.
      DWORD style = childStyle | (wgIsClass(window, wgMultiLineEditClassName) ? ES_MULTILINE : ES_AUTOHSCROLL);
      // One pixel stays free on each side for the bevel: a client area of 100 by 20 gives an EDIT
      // of 98 by 18 at (1, 1). The control id 0 is what the WM_COMMAND case tests for.
      r->inner = CreateWindowExA(0, "EDIT", "", style, 1, 1, client.right - 2, client.bottom - 2, window, (HMENU)0,
                                 wgGetInstance(), 0);
      if (r->inner) {
        SetWindowLongPtrA(r->inner, GWLP_ID, 0);
        wgWindowSetFont(r->inner, 0, wgGetFont(WG_FONT_DEFAULT), 0);
        RECT own;
        GetClientRect(r->inner, &own);
        // Only multi-line EDIT controls act on EM_SETRECT; a one-line field ignores it.
        SendMessageA(r->inner, EM_SETRECT, 0, (LPARAM)&own);
      }
      // Stored only now, so a message the inner control sends while it is being set up finds no
      // record and is not forwarded.
      SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)r);
      LONG ws = GetWindowLongA(window, GWL_STYLE);
      SetWindowLongA(window, GWL_STYLE, (ws | WS_CLIPSIBLINGS) & ~WS_POPUP);
      // Needs the record stored above. The zero size does no harm, because the handler reads the
      // client rectangle instead of lParam.
      SendMessageA(window, WM_SIZE, 0, 0);
      ShowWindow(window, SW_SHOW);
      return 0;
    }
    case WM_SIZE: {
      WGEditRecord* r = (WGEditRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
      if (r && r->inner) {
        RECT client;
        GetClientRect(window, &client);
        MoveWindow(r->inner, 1, 1, client.right - 2, client.bottom - 2, TRUE);
        SendMessageA(r->inner, EM_SETRECT, 0, (LPARAM)&client);
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      wgBevelDrawRect(dc, &client, WG_BEVEL_SUNKEN);
      EndPaint(window, &ps);
      return 0;
    }
    // Repainting the inner control makes it ask for its colours again, and editColors then sees
    // the wrapper's new state.
    case WM_ENABLE: {
      WGEditRecord* r = (WGEditRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
      if (r && r->inner) {
        InvalidateRect(r->inner, 0, TRUE);
        UpdateWindow(r->inner);
      }
      return 0;
    }
    case WM_COMMAND: {
      WGEditRecord* r = (WGEditRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
      if (!r || LOWORD(wParam) != 0 || !r->notify) return 0;
      // For a wrapper with id 7, EN_CHANGE (0x300) becomes 0x03000007. The parent should tell
      // fields apart by this id, since lParam is the inner EDIT and not the wrapper.
      WPARAM w = MAKEWPARAM(GetDlgCtrlID(window), HIWORD(wParam));
      SendMessageA(GetParent(window), WM_COMMAND, w, (LPARAM)r->inner);
      return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {  // a disabled or read-only EDIT asks with the second one
      WGEditRecord* r = (WGEditRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
      if (!r) break;
      return editColors(r, (HDC)wParam);
    }
    case WM_DESTROY: {
      WGEditRecord* r = (WGEditRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
      // Children are destroyed after their parent's WM_DESTROY, so the inner control can still
      // send messages; with the slot cleared they find null and not freed memory.
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      free(r);
      break;
    }
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int createField(const char* className, HWND parent, const char* text, int x, int y, int width, int height, int id) {
  HWND field = CreateWindowExA(0, className, text ? text : "", childStyle, x, y, width, height, parent,
                               (HMENU)(INT_PTR)id, wgGetInstance(), 0);
  if (!field) return 0;
  SetWindowLongPtrA(field, GWLP_ID, id);
  wgWindowSetFont(field, 0, wgGetFont(WG_FONT_DEFAULT), 1);
  // WM_CREATE has already run inside CreateWindowExA, so the record can be read at once.
  WGEditRecord* r = record(field);
  if (r && r->inner) {
    RECT client;
    GetClientRect(field, &client);
    SendMessageA(r->inner, EM_SETRECT, 0, (LPARAM)&client);
    SendMessageA(r->inner, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  }
  ShowWindow(field, SW_SHOW);
  return 1;
}

int setInnerText(WGEditRecord* r, const char* text) {
  if (!r || !r->inner) return 0;
  return SetWindowTextA(r->inner, text) ? 1 : 0;
}

}  // namespace

int wgEditCreate(HWND parent, const char* text, int x, int y, int width, int height, int id) {
  return createField(wgEditClassName, parent, text, x, y, width, height, id);
}

int wgMultiLineEditCreate(HWND parent, const char* text, int x, int y, int width, int height, int id) {
  return createField(wgMultiLineEditClassName, parent, text, x, y, width, height, id);
}

WGEditRecord* wgEditGetRecord(HWND field) { return record(field); }

int wgEditSetText(HWND field, const char* text) { return setInnerText(record(field), text ? text : ""); }

int wgEditGetText(HWND field, char* buffer, int size) {
  WGEditRecord* r = record(field);
  if (!r || !r->inner || !buffer || size <= 0) return 0;
  // The result 1 means that the field exists, not that it holds text: an empty field, or a failed
  // read, leaves an empty string.
  buffer[0] = 0;
  GetWindowTextA(r->inner, buffer, size);
  buffer[size - 1] = 0;
  return 1;
}

// The same bits give different text: -1 is written as "-1", or as "4294967295" when isUnsigned is
// set.
int wgEditSetInt(HWND field, int32_t value, int isUnsigned) {
  WGEditRecord* r = record(field);
  char text[32];
  if (!r || !wgFormatInt(text, sizeof(text), value, isUnsigned)) return 0;
  return setInnerText(r, text);
}

int wgEditSetIntQuiet(HWND field, int32_t value, int isUnsigned, uint32_t notify) {
  WGEditRecord* r = record(field);
  if (!r) return 0;
  // This works because the EDIT sends its notifications before SetWindowTextA returns, while the
  // word is still in force. Afterwards it goes back to 1, whatever it was before.
  r->notify = notify;
  int result = wgEditSetInt(field, value, isUnsigned);
  r->notify = 1;
  return result;
}

int wgEditGetInt(HWND field, int32_t* out, int isUnsigned) {
  // Only the first 256 characters are parsed. When the window is not a field, out is left
  // untouched.
  char text[257];
  if (!wgEditGetText(field, text, sizeof(text))) return 0;
  return wgParseInt(text, out, isUnsigned);
}

int wgEditGetFloat(HWND field, float* out, int allowNegative) {
  char text[257];
  if (!wgEditGetText(field, text, sizeof(text))) return 0;
  return wgParseFloat(text, out, allowNegative);
}

// 2.0 is shown as "2" and 2.5 as "2.500".
int wgEditSetFloat(HWND field, float value, int isUnsigned) {
  WGEditRecord* r = record(field);
  char text[64];
  if (!r || !wgFormatFloat(text, sizeof(text), value, isUnsigned)) return 0;
  return setInnerText(r, text);
}

// Nothing is repainted here, so changed colours show at the inner control's next paint. An answer
// of 0 can also mean that 0 was stored.
uint32_t wgEditSetFlag(HWND field, uint32_t value) {
  WGEditRecord* r = record(field);
  if (!r) return 0;
  r->flags = value;
  return value;
}

int wgEditRegister(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = editProc;
  wc.hInstance = instance;
  wc.hbrBackground = wgGetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = wgEditClassName;
  int ok = RegisterClassA(&wc) ? 1 : 0;
  // Both classes share one procedure, which tells them apart by class name in WM_CREATE. The
  // second is registered even if the first failed, and one failure is enough for the answer 0.
  wc.lpszClassName = wgMultiLineEditClassName;
  if (!RegisterClassA(&wc)) ok = 0;
  return ok;
}

int wgStaticCreate(HWND parent, const char* text, int x, int y, int width, int height, int id) {
  HWND label = CreateWindowExA(0, "STATIC", text ? text : "", childStyle | SS_LEFT, x, y, width, height, parent,
                               (HMENU)(INT_PTR)id, wgGetInstance(), 0);
  if (!label) return 0;
  SetWindowLongPtrA(label, GWLP_ID, id);
  wgWindowSetFont(label, 0, wgGetFont(WG_FONT_DEFAULT), 1);
  ShowWindow(label, SW_SHOW);
  return 1;
}
