/*
 * Paints owner-drawn push, popup and drop buttons and runs a check box window class of its own.
 * The buttons keep no state here: their owner passes the WM_DRAWITEM structure to a painter, which
 * takes text, focus and pressed state from it and from the control. The check box keeps a heap
 * record in its window's user data, made in WM_CREATE and freed in WM_DESTROY; its mouse handling,
 * its painter and the public get and set functions meet in that record. The class must be
 * registered with wgCheckBoxRegister before wgCheckBoxCreate can succeed.
 */
#include "wg/button.h"

#include <stdlib.h>
#include <string.h>

#include "wg/draw.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

const char wgCheckBoxClassName[] = "WGCheckBoxClass";

namespace {

enum { BUTTON_STYLE = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW };

// Selects the control's font (or the default font) into the item's context for one painter.
struct FontScope {
  HDC dc;
  HGDIOBJ old;
  FontScope(HDC d, HWND control) : dc(d) {
    // WM_GETFONT answers null for a control that has been given no font, so the default font steps
    // in for that as well as for a null control.
    HFONT font = control ? (HFONT)SendMessageA(control, WM_GETFONT, 0, 0) : 0;
    if (!font) font = wgGetFont(WG_FONT_DEFAULT);
    old = SelectObject(dc, font);
  }
  // An owner-draw context must go back with the objects it came with; the destructor sees to that
  // on each way out of a painter.
  ~FontScope() { SelectObject(dc, old); }
};

// Text drawn in one colour at an offset of the rectangle.
void drawLabel(HDC dc, const char* text, RECT r, int dx, int dy, COLORREF color, UINT format) {
  OffsetRect(&r, dx, dy);
  SetTextColor(dc, color);
  DrawTextA(dc, text, -1, &r, format);
}

// Disabled text: the light half one step right and down (by offset), the dark half at inner.
void drawEmbossed(HDC dc, const char* text, const RECT& r, int offset, int inner, COLORREF lightHalf, UINT format) {
  // The dark half comes second so that it covers the light one where they overlap, leaving only a
  // light rim at the lower right.
  drawLabel(dc, text, r, offset, offset, lightHalf, format);
  drawLabel(dc, text, r, inner, inner, wgGetSysColor(COLOR_GRAYTEXT), format);
}

void textOutEmbossed(HDC dc, int x, int y, const char* text, int length, COLORREF lightHalf) {
  SetTextColor(dc, lightHalf);
  TextOutA(dc, x + 1, y + 1, text, length);
  SetTextColor(dc, wgGetSysColor(COLOR_GRAYTEXT));
  TextOutA(dc, x, y, text, length);
}

const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

RECT faceOf(const DRAWITEMSTRUCT* item) {
  RECT face = item->rcItem;
  InflateRect(&face, -1, -1);
  return face;
}

int fontHeight(HDC dc) {
  TEXTMETRICA tm;
  return GetTextMetricsA(dc, &tm) ? tm.tmHeight : 0;
}

// The shared body of the popup and drop buttons: label from the parent's item text.
int menuButtonDraw(const DRAWITEMSTRUCT* item, int drop) {
  if (!item) return 0;
  HDC dc = item->hDC;
  // Selected before any measuring: fontHeight and the text extent below depend on the font in the
  // context.
  FontScope font(dc, item->hwndItem);
  const int pushed = (item->itemState & ODS_SELECTED) != 0;
  const int disabled = (item->itemState & ODS_DISABLED) != 0;
  wgBevelDrawRect(dc, &item->rcItem, WG_BEVEL_SUNKEN);
  RECT face = faceOf(item);
  wgDrawFrameControl(dc, &face, 0, pushed ? 0x210 : 0x10);

  char text[257] = {0};
  HWND parent = GetParent(item->hwndItem);
  if (parent) GetDlgItemTextA(parent, (int)item->CtlID, text, 256);
  text[256] = 0;
  const int length = (int)strlen(text);
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, length, &size);
  const int faceHeight = face.bottom - face.top;
  const int shift = pushed ? 1 : 0;
  int x, y = (faceHeight - fontHeight(dc)) / 2 + shift;
  // Centres the text in the face without the 16 pixels kept for the arrow. A button 90 wide has a
  // face from 1 to 89, so a label 40 wide starts at 1 + (88 - 16 - 40) / 2 = 17, one pixel further
  // while pressed.
  if (drop) x = face.left + (face.right - face.left - 16 - size.cx) / 2 + shift;
  else x = (face.right - 24 - face.left - size.cx) / 2 + shift;

  SetBkMode(dc, TRANSPARENT);
  if (disabled && !pushed) textOutEmbossed(dc, x, y, text, length, wgGetSysColor(COLOR_HIGHLIGHTTEXT));
  else TextOutA(dc, x, y, text, length);

  if (drop) {
    wgArrowDownDraw(dc, face.right - 10 + shift, face.top + (faceHeight - 16) / 2 + 4 + shift);
    RECT focus = face;
    InflateRect(&focus, -4, -4);
    // A low button gets no focus frame because it would cut through the text: a button 22 high
    // leaves a frame 12 high, too little for a font 13 high.
    if ((item->itemState & ODS_FOCUS) && focus.bottom - focus.top >= fontHeight(dc)) DrawFocusRect(dc, &focus);
  } else {
    RECT marker;
    marker.left = face.right - 24 + shift;
    marker.top = face.top + (faceHeight - 6) / 2 + shift;
    marker.right = marker.left + 15;
    marker.bottom = marker.top + 6;
    wgDrawFrameControl(dc, &marker, 0, 0x10);
    if (item->itemState & ODS_FOCUS) {
      RECT focus = face;
      focus.left += 4;
      focus.top += 4;
      focus.right -= 28;
      focus.bottom -= 4;
      DrawFocusRect(dc, &focus);
    }
  }
  return 1;
}

// The class test comes first because another window's user data could hold anything. Null also
// results when the record could not be allocated or is already freed.
WGCheckBoxRecord* checkBoxRecord(HWND window) {
  if (!wgIsClass(window, wgCheckBoxClassName)) return 0;
  return (WGCheckBoxRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

// Paints before it returns, so a change shows even if the caller does not get back to its message
// loop soon.
void repaintNow(HWND window) {
  InvalidateRect(window, 0, FALSE);
  UpdateWindow(window);
}

void checkBoxDraw(HWND window, WGCheckBoxRecord* r, HDC dc) {
  RECT client;
  GetClientRect(window, &client);
  const int enabled = IsWindowEnabled(window) ? 1 : 0;
  const int checked = r && r->checked;
  char text[129] = {0};
  GetWindowTextA(window, text, 129);
  text[128] = 0;
  HGDIOBJ oldFont = SelectObject(dc, wgGetFont(WG_FONT_DEFAULT));
  SetBkMode(dc, TRANSPARENT);
  const COLORREF white = wgGetSysColor(COLOR_HIGHLIGHTTEXT);
  const COLORREF black = wgGetSysColor(COLOR_WINDOWTEXT);

  if (r && r->pushLook) {
    wgBevelDrawRect(dc, &client, WG_BEVEL_SUNKEN);
    RECT face = client;
    InflateRect(&face, -1, -1);
    if (checked && enabled) {
      wgDrawFrameControl(dc, &face, 0, 0x600);
      drawLabel(dc, text, face, 1, 1, black, centred);
    } else if (checked) {
      wgDrawFrameControl(dc, &face, 0, 0x200);
      // Offsets 2 and 1 instead of 1 and 0: the whole embossed label moves one pixel with the
      // checked face.
      drawEmbossed(dc, text, face, 2, 1, white, centred);
    } else {
      wgDrawFrameControl(dc, &face, 0, 0);
      if (enabled) drawLabel(dc, text, face, 0, 0, black, centred);
      else drawEmbossed(dc, text, face, 1, 0, white, centred);
    }
  } else {
    const int side = (int)wgGetMetric(WG_METRIC_BOX);
    RECT box;
    box.left = client.left;
    // Centres the square: with a side of 13 in a client 21 high it spans 4 to 17, and the inside
    // runs from 6 to 14.
    box.top = client.top + (client.bottom - client.top - side) / 2;
    box.right = box.left + side;
    box.bottom = box.top + side;
    RECT inside = {box.left + 2, box.top + 2, box.right - 3, box.bottom - 3};
    wgBevelDrawRect(dc, &box, WG_BEVEL_DOUBLE);
    if (checked && enabled) {
      wgFillRect(dc, &inside, wgGetCheckedBrush());
      wgCheckMarkDraw(dc, inside.left, inside.top, 1);
    } else if (checked) {
      wgFillRect(dc, &inside, wgGetSysColorBrush(COLOR_BTNFACE));
      wgCheckMarkDraw(dc, inside.left, inside.top, 0);
    } else {
      wgFillRect(dc, &inside, wgGetSysColorBrush(enabled ? COLOR_3DLIGHT : COLOR_BTNFACE));
    }
    RECT label = client;
    label.left += side + 4;
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    if (enabled) drawLabel(dc, text, label, 0, 0, black, format);
    else drawEmbossed(dc, text, label, 1, 0, wgGetSysColor(COLOR_3DLIGHT), format);
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK checkBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // If the allocation fails the window still opens; it draws unchecked, ignores clicks and
      // makes the setters return 0.
      WGCheckBoxRecord* r = (WGCheckBoxRecord*)calloc(1, sizeof(WGCheckBoxRecord));
      if (r) r->window = window;
      wgWindowSetFont(window, 0, wgGetFont(WG_FONT_DEFAULT), 0);
      SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)r);
      LONG style = GetWindowLongA(window, GWL_STYLE);
      SetWindowLongA(window, GWL_STYLE, (style | WS_CLIPSIBLINGS) & ~WS_POPUP);
      ShowWindow(window, SW_SHOW);
      return 0;
    }
    case WM_SETCURSOR: SetCursor(wgGetCursor(1)); return 1;
    case WM_LBUTTONUP: {
      WGCheckBoxRecord* r = (WGCheckBoxRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
      RECT client;
      GetClientRect(window, &client);
      POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      if (!r || !PtInRect(&client, p)) return 0;
      r->checked = r->checked ? 0 : 1;
      repaintNow(window);
      // Sent after the new value is stored, so the parent's handler can read it with
      // wgCheckBoxGetCheck. The record is not touched afterwards, as the handler could have
      // destroyed the box.
      SendMessageA(GetParent(window), WM_COMMAND, (WPARAM)GetDlgCtrlID(window), 0);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      checkBoxDraw(window, (WGCheckBoxRecord*)GetWindowLongPtrA(window, GWLP_USERDATA), dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:  // the same picture into a given context
      checkBoxDraw(window, (WGCheckBoxRecord*)GetWindowLongPtrA(window, GWLP_USERDATA), (HDC)wParam);
      return 0;
    // Label, box and check mark are drawn differently while disabled, so the change needs a
    // repaint.
    case WM_ENABLE: repaintNow(window); return 0;
    case WM_DESTROY: {
      WGCheckBoxRecord* r = (WGCheckBoxRecord*)GetWindowLongPtrA(window, GWLP_USERDATA);
      // Cleared before the free, so a later message or a getter call finds null and not a dangling
      // pointer.
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      free(r);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int wgButtonCreate(HWND parent, const char* text, int x, int y, int width, int height, int id) {
  HWND button = CreateWindowExA(0, "BUTTON", text ? text : "", BUTTON_STYLE, x, y, width, height, parent,
                                (HMENU)(INT_PTR)id, wgGetInstance(), 0);
  if (!button) return 0;
  SetWindowLongPtrA(button, GWLP_ID, id);
  wgWindowSetFont(button, 0, wgGetFont(WG_FONT_DEFAULT), 1);
  ShowWindow(button, SW_SHOW);
  return 1;
}

int wgPushButtonDraw(const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  HDC dc = item->hDC;
  FontScope font(dc, item->hwndItem);
  wgBevelDrawRect(dc, &item->rcItem, WG_BEVEL_SUNKEN);
  RECT face = faceOf(item);
  char text[257] = {0};
  if (item->hwndItem) GetWindowTextA(item->hwndItem, text, 257);
  text[256] = 0;
  SetBkMode(dc, TRANSPARENT);
  // Pressed wins over disabled: the embossed text is reached only when the button is not down.
  if (item->itemState & ODS_SELECTED) {
    wgDrawFrameControl(dc, &face, 0, 0x210);
    drawLabel(dc, text, face, 0, 0, wgGetSysColor(COLOR_WINDOWTEXT), centred);
  } else {
    wgDrawFrameControl(dc, &face, 0, 0x10);
    if (item->itemState & ODS_DISABLED) drawEmbossed(dc, text, face, 1, 0, wgGetSysColor(COLOR_HIGHLIGHTTEXT), centred);
    else drawLabel(dc, text, face, 0, 0, wgGetSysColor(COLOR_WINDOWTEXT), centred);
  }
  if (item->itemState & ODS_FOCUS) {
    RECT focus = face;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
  return 1;
}

int wgPopupButtonDraw(const DRAWITEMSTRUCT* item) { return menuButtonDraw(item, 0); }

int wgDropButtonDraw(const DRAWITEMSTRUCT* item) { return menuButtonDraw(item, 1); }

int wgCloseButtonDraw(const DRAWITEMSTRUCT* item) {
  // The null check happens in the push-button painter, before item is used here. That painter also
  // draws the window text, so a caption would lie beneath the cross.
  if (!wgPushButtonDraw(item)) return 0;
  wgCrossGlyphDraw(item->hDC, item->rcItem.left + 2, item->rcItem.top + 2);
  return 1;
}

int wgMinimizeButtonDraw(const DRAWITEMSTRUCT* item) {
  if (!wgPushButtonDraw(item)) return 0;
  wgBarGlyphDraw(item->hDC, item->rcItem.left + 2, item->rcItem.top + 2);
  return 1;
}

int wgCheckBoxCreate(HWND parent, const char* text, int x, int y, int width, int height, int id) {
  HWND box = CreateWindowExA(0, wgCheckBoxClassName, text ? text : "", BUTTON_STYLE, x, y, width, height, parent,
                             (HMENU)(INT_PTR)id, wgGetInstance(), 0);
  if (!box) return 0;
  SetWindowLongPtrA(box, GWLP_ID, id);
  wgWindowSetFont(box, 0, wgGetFont(WG_FONT_DEFAULT), 1);
  ShowWindow(box, SW_SHOW);
  return 1;
}

uint32_t wgCheckBoxGetCheck(HWND window) {
  WGCheckBoxRecord* r = checkBoxRecord(window);
  return r ? r->checked : 0;
}

int wgCheckBoxSetCheck(HWND window, uint32_t checked) {
  WGCheckBoxRecord* r = checkBoxRecord(window);
  if (!r) return 0;
  // Kept as given: any nonzero value draws as checked, and the next click turns it to 0.
  r->checked = checked;
  repaintNow(window);
  return 1;
}

int wgCheckBoxSetFlag(HWND window, uint32_t value, int repaint) {
  WGCheckBoxRecord* r = checkBoxRecord(window);
  if (!r) return 0;
  r->pushLook = value;
  if (repaint) repaintNow(window);
  return 1;
}

int wgCheckBoxRegister(HINSTANCE instance) {
  // The zeroed structure asks for no extra window bytes, since the record goes into the user data
  // that a window has anyway. A second registration for the same instance fails and gives 0.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = checkBoxProc;
  wc.hInstance = instance;
  wc.hCursor = wgGetCursor(1);
  wc.hbrBackground = wgGetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = wgCheckBoxClassName;
  return RegisterClassA(&wc) ? 1 : 0;
}
