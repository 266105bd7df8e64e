/*
 * Shows a modal message box sized to its text, and offers the text measuring it relies on.
 * wgMessageBox keeps the parameters on its stack and hands their address to the dialog;
 * WM_INITDIALOG stores it in the user data, measures the text, creates the buttons and centres the
 * box. Painting and commands read the parameters back from there. A command that maps to a nonzero
 * result closes the box with it.
 */
#include "wg/messageBox.h"

#include <string.h>

#include "wg/button.h"
#include "wg/dialogMath.h"
#include "wg/draw.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"
#include "wg/window.h"

namespace {

// Lives on the stack of wgMessageBox and only points to the caller's text, so both must last until
// the box is closed.
struct MessageBoxParams {
  uint32_t type;
  const char* text;
};

struct MeasureState {
  HDC dc;
  int width, height, lineHeight;
};

void measureLine(const char* start, int32_t length, void* data) {
  MeasureState* m = (MeasureState*)data;
  SIZE size = {0, 0};
  if (length > 0) GetTextExtentPoint32A(m->dc, start, length, &size);
  else size.cy = m->lineHeight;  // an empty line still takes a line of the box
  if (size.cx > m->width) m->width = size.cx;
  m->height += size.cy;
}

int hasButton(uint32_t type, int id) {
  WGMessageBoxButton b[3];
  int n = wgMessageBoxButtons(type, b);
  for (int i = 0; i < n; i++)
    if (b[i].id == id) return 1;
  return 0;
}

// The result a command asks for, or 0 when it must not end the box.
int commandResult(uint32_t type, WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  WGMessageBoxButton b[3];
  int n = wgMessageBoxButtons(type, b);
  // In a box without an OK button, Enter picks the first button of its type.
  if (id == IDOK && !hasButton(type, IDOK)) return n > 0 ? b[0].id : 0;  // Enter
  // If the box has buttons but no Cancel among them, Escape matches nothing below and the box
  // stays open.
  if (id == IDCANCEL && n == 0) return IDCANCEL;                         // Escape closes a box that has no button
  if (hasButton(type, id)) return id;
  (void)lParam;
  return 0;
}

LRESULT CALLBACK wgMessageBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      MessageBoxParams* p = (MessageBoxParams*)lParam;
      SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)p);
      HDC dc = GetDC(window);
      // Must be the font that WM_PAINT selects, or the measured size would not fit the drawn text.
      HGDIOBJ old = SelectObject(dc, wgGetFont(WG_FONT_DEFAULT));
      RECT tr = {0, 0, 0, 0};
      wgTextGetRect(dc, p->text, &tr);
      SelectObject(dc, old);
      ReleaseDC(window, dc);
      WGMessageBoxLayout l = wgMessageBoxLayout(p->type, tr.right, tr.bottom);
      WGMessageBoxButton b[3];
      wgMessageBoxButtons(p->type, b);
      // The count comes from the layout and the labels from wgMessageBoxButtons, so the two must
      // agree for each type, with three buttons at most.
      for (int i = 0; i < l.buttonCount; i++)
        wgButtonCreate(window, b[i].label, l.buttonX[i], l.buttonY, WG_BUTTON_WIDTH, WG_BUTTON_HEIGHT, b[i].id);
      // On a screen 1920 wide, a box of 300 starts at 810; one of 2000 would start at -40 and is
      // moved to 0.
      int x = (GetSystemMetrics(SM_CXSCREEN) - l.width) / 2;
      int y = (GetSystemMetrics(SM_CYSCREEN) - l.height) / 2;
      // A box larger than the screen keeps its top-left corner on it.
      MoveWindow(window, x > 0 ? x : 0, y > 0 ? y : 0, l.width, l.height, FALSE);
      return 0;
    }
    case WM_PAINT: {
      // Painting has already begun when this message arrives: lParam carries the PAINTSTRUCT, so
      // there is no BeginPaint or EndPaint here.
      const PAINTSTRUCT* ps = (const PAINTSTRUCT*)lParam;
      MessageBoxParams* p = (MessageBoxParams*)GetWindowLongPtrA(window, GWLP_USERDATA);
      if (!ps || !p) return 0;
      HDC dc = ps->hdc;
      RECT client;
      GetClientRect(window, &client);
      // In a client area 200 high the text ends at 160, the frame around it at 169, and the button
      // bar runs from 168 to 200. These margins have to match the room that wgMessageBoxLayout
      // allows.
      RECT text = {client.left + 8, WG_CAPTION_HEIGHT + 8, client.right - 8, client.bottom - 40};
      HGDIOBJ old = SelectObject(dc, wgGetFont(WG_FONT_DEFAULT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
      // No mnemonic prefixes: a text holding a file name with '&' is shown as it is.
      DrawTextA(dc, p->text ? p->text : "", -1, &text, DT_VCENTER | DT_NOPREFIX);
      SelectObject(dc, old);
      RECT area = {client.left + 1, WG_CAPTION_HEIGHT + 1, client.right - 1, client.bottom - 31};
      wgBevelDrawRect(dc, &area, WG_BEVEL_DOUBLE);
      RECT bar = {client.left + 1, client.bottom - 32, client.right - 1, client.bottom};
      wgBevelDrawRect(dc, &bar, WG_BEVEL_DOUBLE);
      return 0;
    }
    case WM_DRAWITEM: wgPushButtonDraw((const DRAWITEMSTRUCT*)lParam); return 1;
    case WM_SETCURSOR: SetCursor(wgGetCursor(2)); return 1;
    case WM_COMMAND: {
      MessageBoxParams* p = (MessageBoxParams*)GetWindowLongPtrA(window, GWLP_USERDATA);
      // A result of 0 leaves the box open.
      int result = p ? commandResult(p->type, wParam, lParam) : 0;
      if (result) wgWindowClose(window, result);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

int wgMessageBox(HWND owner, const char* text, const char* caption, uint32_t type) {
  MessageBoxParams p = {type, text ? text : ""};
  // 300 by 300 is only a starting size; WM_INITDIALOG replaces it once the text is measured.
  return (int)wgPlainDialogBox(owner, caption, 0, 0, 300, 300, wgMessageBoxProc, (LPARAM)&p);
}

// Measures with the font selected in dc, so the caller selects it first. The text needs no
// terminator, and a length of 0 succeeds with 0 by 0.
int wgTextMeasure(HDC dc, const char* text, int length, int* width, int* height) {
  if (!dc || !text || length < 0) return 0;
  MeasureState m = {dc, 0, 0, 0};
  if (length > 0) {
    TEXTMETRICA tm;
    // Only empty lines use this height; if the metrics cannot be read, they add nothing.
    if (GetTextMetricsA(dc, &tm)) m.lineHeight = tm.tmHeight;
    wgTextSplitLines(text, length, measureLine, &m);
  }
  if (width) *width = m.width;
  if (height) *height = m.height;
  return 1;
}

// On failure the rectangle is left as it was.
int wgTextGetRect(HDC dc, const char* text, RECT* rect) {
  if (!dc || !text || !rect) return 0;
  int w = 0, h = 0;
  if (!wgTextMeasure(dc, text, (int)strlen(text), &w, &h)) return 0;
  SetRect(rect, 0, 0, w, h);
  return 1;
}

int wgMessageBoxGetInfo(HWND box, uint32_t* type, const char** text) {
  WGWindowRecord* r = wgWindowGetRecord(box);
  // The callback identifies a message box; in other windows the user data need not be a
  // MessageBoxParams.
  if (!r || r->callback != wgMessageBoxProc) return 0;
  MessageBoxParams* p = (MessageBoxParams*)GetWindowLongPtrA(box, GWLP_USERDATA);
  if (!p) return 0;
  if (type) *type = p->type;
  // This is the caller's own text, not a copy, so use it only while the box is open.
  if (text) *text = p->text;
  return 1;
}
