/*
 * Runs three kinds of modal dialog and one modeless window class whose caption, frame and dragging
 * are all drawn and handled inside the client area. Each window has a WGWindowRecord, whose
 * pointer travels as the creation parameter into WM_INITDIALOG or WM_CREATE and then stays in a
 * window word. Dialog messages go first to the modal seam; after that the toolkit's own handling
 * comes before the user's callback. A modal record lives on the stack of runDialog until the
 * dialog ends, while a modeless one is on the heap and is freed at WM_DESTROY.
 */
#include "wg/window.h"

#include <stdlib.h>
#include <string.h>

#include <set>

#include "wg/button.h"
#include "wg/dialogMath.h"
#include "wg/draw.h"
#include "wg/modalSeam.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

const char wgWindowClassName[] = "WGWindowClass";

namespace {

// Records of the dialogs and windows alive now: a window word is trusted only when it names one.
std::set<WGWindowRecord*> liveRecords;
// The record wgWindowCreate hands to CreateWindow until WM_CREATE takes it over.
WGWindowRecord* pendingRecord;

// grabX and grabY are the pointer's distance from the window's top left corner at the press, in
// screen pixels.
struct DragState {
  int dragging;
  int grabX, grabY;
};
// One state per dialog kind, not per window; each WM_INITDIALOG of that kind resets it.
DragState standardDrag, plainDrag;

// None of the three styles contains WS_VISIBLE, so a dialog is sized and centred while hidden and
// the ShowWindow call in its initialisation reveals it.
const DWORD plainStyle =
    0x84000603;  // WS_POPUP | WS_CLIPSIBLINGS | DS_CONTROL | DS_SETFOREGROUND | DS_SYSMODAL | DS_ABSALIGN
const DWORD standardStyle = 0x84000601;  // the same without DS_SYSMODAL
const DWORD frameStyle = 0x86000601;     // adds WS_CLIPCHILDREN

// The buffer must hold 256 bytes. strncpy leaves no terminator when the title fills its limit, so
// a title of 300 characters becomes 255 plus the zero written here. A null title gives an empty
// string.
void copyTitle(char* out, const char* title) {
  out[0] = 0;
  if (title) {
    strncpy(out, title, 255);
    out[255] = 0;
  }
}

// Without a record or callback the answer is 0, which a dialog procedure passes on as "not
// handled".
LRESULT callCallback(WGWindowRecord* r, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!r || !r->callback) return 0;
  return r->callback(window, message, wParam, lParam);
}

// A dialog procedure's answer for a message that needs a result of its own.
INT_PTR dialogResult(HWND dialog, LRESULT result) {
  // The return value of a dialog procedure only says whether the message was handled; the system
  // takes the real result from this word. It is set last, since a nested message could overwrite
  // it.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

// WM_CTLCOLOR* of a toolkit dialog: the callback's answer, else the scheme's face and text colours,
// so that labels never show the system's colours.
INT_PTR controlColors(WGWindowRecord* r, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Colour messages are an exception to dialogResult: the brush itself is the return value of the
  // dialog procedure.
  LRESULT brush = callCallback(r, window, message, wParam, lParam);
  if (brush) return (INT_PTR)brush;
  if (message != WM_CTLCOLORDLG) {
    SetBkMode((HDC)wParam, TRANSPARENT);
    SetTextColor((HDC)wParam, wgGetSysColor(COLOR_WINDOWTEXT));
  }
  return (INT_PTR)wgGetSysColorBrush(COLOR_BTNFACE);
}

WGWindowRecord* dialogRecord(HWND dialog) {
  // The word is still 0 for messages that arrive before WM_INITDIALOG. The pointer is only
  // compared with the live set here, not followed, so such messages get null and are left to the
  // system.
  WGWindowRecord* r = (WGWindowRecord*)GetWindowLongPtrA(dialog, DWLP_USER);
  return liveRecords.count(r) ? r : 0;
}

POINT screenPoint(HWND window, LPARAM lParam) {
  // The cast to short keeps the sign. While the mouse is captured the pointer can be left of or
  // above the client area: a low word of 0xFFFB means -5, not 65531.
  POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  ClientToScreen(window, &p);
  return p;
}

// Moves a window whose position is known in screen coordinates (children move in their parent).
void moveWindowScreen(HWND window, int x, int y, int w, int h) {
  // MoveWindow expects parent client coordinates for a child, so the screen position has to be
  // converted first; other windows take it as it is.
  if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) {
    POINT p = {x, y};
    ScreenToClient(GetParent(window), &p);
    x = p.x;
    y = p.y;
  }
  MoveWindow(window, x, y, w, h, TRUE);
}

// Centres a child in its parent's client area and other windows on the primary screen. On 1920 x
// 1080, a 400 x 300 window goes to (760, 390). A window larger than the area gets a negative
// position and overhangs both sides equally.
void centreWindow(HWND window, int w, int h, BOOL repaint) {
  int areaW = GetSystemMetrics(SM_CXSCREEN), areaH = GetSystemMetrics(SM_CYSCREEN);
  if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) && GetParent(window)) {
    RECT pr;
    GetClientRect(GetParent(window), &pr);
    areaW = pr.right;
    areaH = pr.bottom;
  }
  MoveWindow(window, (areaW - w) / 2, (areaH - h) / 2, w, h, repaint);
}

void captionStripPaint(HWND window, HDC dc, const RECT& client) {
  RECT strip = client;
  strip.bottom = strip.top + WG_CAPTION_HEIGHT;
  wgBevelDrawRect(dc, &strip, WG_BEVEL_RAISED);
  RECT inside = strip;
  InflateRect(&inside, -1, -1);
  wgFillRect(dc, &inside, wgGetSysColorBrush(COLOR_3DLIGHT));
  HBRUSH shadow = wgGetSysColorBrush(COLOR_BTNSHADOW);
  // The shadow lines lie one pixel inside the bevel and on top of the light fill, so they must be
  // drawn after it. With the strip at 0 to 18, this one covers row 16.
  RECT line = {strip.left + 1, strip.bottom - 2, strip.right - 1, strip.bottom - 1};
  wgFillRect(dc, &line, shadow);
  RECT side = {strip.right - 2, strip.top + 1, strip.right - 1, strip.bottom - 1};
  wgFillRect(dc, &side, shadow);
  char text[257] = {0};
  GetWindowTextA(window, text, 257);
  text[256] = 0;
  HGDIOBJ old = SelectObject(dc, wgGetFont(WG_FONT_CAPTION));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
  RECT tr = strip;
  tr.left += 4;
  tr.right -= 4;
  DrawTextA(dc, text, -1, &tr, DT_VCENTER | DT_NOPREFIX);
  // The caption font is shared, so the previous font goes back into the DC before painting ends.
  SelectObject(dc, old);
}

void bodyPaint(HDC dc, const RECT& client, int standard) {
  RECT body = client;
  body.top += WG_CAPTION_HEIGHT;
  RECT inside = body;
  InflateRect(&inside, -1, -1);
  wgFillRect(dc, &inside, wgGetSysColorBrush(COLOR_BTNFACE));
  wgBevelDrawRect(dc, &body, WG_BEVEL_RAISED);
  if (standard) {
    // The two bevelled areas overlap by one row. In a client 200 high the content rectangle ends
    // at 168 and the button bar starts at 167.
    RECT content = {body.left + 1, body.top + 1, body.right - 1, body.bottom - 32};
    wgBevelDrawRect(dc, &content, WG_BEVEL_DOUBLE);
    RECT bar = {client.left + 1, client.bottom - 33, client.right - 1, client.bottom - 1};
    wgBevelDrawRect(dc, &bar, WG_BEVEL_DOUBLE);
  }
}

// The plain (standard 0) and the standard (standard 1) dialog.
INT_PTR captionDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int standard) {
  DragState& drag = standard ? standardDrag : plainDrag;
  // The seam sees each message before the record is even looked up; a message it consumes goes no
  // further.
  if (wgModalHandle(window, message, wParam)) return TRUE;
  if (message == WM_INITDIALOG) {
    WGWindowRecord* r = (WGWindowRecord*)lParam;
    SetWindowLongPtrA(window, DWLP_USER, (LONG_PTR)r);
    if (!liveRecords.count(r)) return FALSE;
    SetWindowTextA(window, r->title);
    int w = r->placement.right - r->placement.left, h = r->placement.bottom - r->placement.top;
    WGDialogLayout layout = wgDialogLayout(w, h);
    // The layout can give a width other than the requested one, so it is taken over before
    // centring. The height stays as requested.
    if (standard) w = layout.width;
    // This move can send WM_SIZE, which then reaches the callback before its WM_INITDIALOG.
    centreWindow(window, w, h, FALSE);
    drag.dragging = 0;
    drag.grabX = drag.grabY = 0;
    if (standard) {
      // The buttons exist before the callback's WM_INITDIALOG, so the callback can find and change
      // them there.
      wgButtonCreate(window, "Cancel", layout.cancelX, layout.buttonY, WG_BUTTON_WIDTH, WG_BUTTON_HEIGHT, IDCANCEL);
      wgButtonCreate(window, "OK", layout.okX, layout.buttonY, WG_BUTTON_WIDTH, WG_BUTTON_HEIGHT, IDOK);
    }
    // The callback receives its own user parameter in lParam, not the record.
    callCallback(r, window, WM_INITDIALOG, wParam, r->userParam);
    ShowWindow(window, SW_SHOW);
    // The seam is told last, when the callback has created its controls, so that a queued answer
    // finds them.
    wgModalOpened(window);
    // FALSE tells the system not to set the focus itself, so a focus chosen by the callback stays.
    return FALSE;
  }
  WGWindowRecord* r = dialogRecord(window);
  if (!r) return FALSE;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      captionStripPaint(window, dc, client);
      bodyPaint(dc, client, standard);
      // The callback draws over the finished caption and body with the DC of this PAINTSTRUCT. It
      // must not call BeginPaint or EndPaint itself, as both happen here.
      callCallback(r, window, WM_PAINT, wParam, (LPARAM)&ps);
      EndPaint(window, &ps);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
      // In the standard dialog the ids 1, 2 and 9 are drawn here as push buttons, so the callback
      // gets no WM_DRAWITEM for them. Its own owner-drawn controls need other ids.
      if (standard && item && (item->CtlID == 1 || item->CtlID == 2 || item->CtlID == 9)) {
        wgPushButtonDraw(item);
        return TRUE;
      }
      if (!r->callback) return TRUE;
      return (INT_PTR)r->callback(window, message, wParam, lParam);
    }
    case WM_SETCURSOR:
      // The dialog answers for the cursor in both cases, so the system never puts its class
      // cursor over the one the callback chose.
      if (!callCallback(r, window, message, wParam, lParam)) SetCursor(wgGetCursor(2));
      return dialogResult(window, TRUE);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return controlColors(r, window, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      POINT client = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      // A standard dialog can be dragged from anywhere in its client area. A plain one is dragged
      // only by rows 0 to 17, and lower presses go on to the callback.
      if (standard || client.y < WG_CAPTION_HEIGHT) {
        RECT wr;
        GetWindowRect(window, &wr);
        POINT p = screenPoint(window, lParam);
        drag.dragging = 1;
        SetCapture(window);
        // With the window at (300, 200) and a press at (310, 215), the grab is (10, 15). When the
        // pointer reaches (350, 260), WM_MOUSEMOVE puts the window at (340, 245).
        drag.grabX = p.x - wr.left;
        drag.grabY = p.y - wr.top;
        return TRUE;
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (drag.dragging) {
        RECT wr;
        GetWindowRect(window, &wr);
        POINT p = screenPoint(window, lParam);
        MoveWindow(window, p.x - drag.grabX, p.y - drag.grabY, wr.right - wr.left, wr.bottom - wr.top, TRUE);
        return TRUE;
      }
      break;
    case WM_LBUTTONUP:
      if (drag.dragging) {
        // The flag is cleared first because ReleaseCapture sends WM_CAPTURECHANGED before it
        // returns.
        drag.dragging = 0;
        ReleaseCapture();
        return TRUE;
      }
      break;
    case WM_CAPTURECHANGED:
      // Losing the capture ends a drag, or the dialog would follow the pointer with no button down.
      if ((HWND)lParam != window) drag.dragging = 0;
      break;
    default: break;
  }
  return (INT_PTR)callCallback(r, window, message, wParam, lParam);
}

INT_PTR CALLBACK wgPlainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return captionDialogProc(window, message, wParam, lParam, 0);
}

INT_PTR CALLBACK wgDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return captionDialogProc(window, message, wParam, lParam, 1);
}

// --- framed windows -------------------------------------------------------------------------

RECT frameInner(HWND window, const WGWindowRecord* r) {
  RECT inner;
  GetClientRect(window, &inner);
  // A maximised window has no sizing border, even when the border is switched on. Otherwise a 640
  // x 480 client leaves the area from (4, 4) to (636, 476).
  if (r->sizingBorderOn && !IsZoomed(window)) InflateRect(&inner, -WG_FRAME_WIDTH, -WG_FRAME_WIDTH);
  return inner;
}

RECT frameCaption(HWND window, const WGWindowRecord* r) {
  // Painting and hit testing both take the caption from here, so the glyphs stay under their click
  // zones when the border is switched or the window is maximised.
  RECT caption = frameInner(window, r);
  caption.bottom = caption.top + WG_CAPTION_HEIGHT;
  return caption;
}

int borderActive(HWND window, const WGWindowRecord* r) { return r->sizingBorderOn && !IsZoomed(window); }

uint32_t edgeAtClient(HWND window, int x, int y) {
  RECT client;
  GetClientRect(window, &client);
  return wgFrameEdgeAt(x, y, client.right, client.bottom);
}

void frameInit(HWND window, WGWindowRecord* r) {
  // These defaults are written before the callback runs, so limits it puts in the record remain.
  // Caption and border are not touched: a zeroed record starts with both off until
  // wgWindowSetCaption and wgWindowSetSizingBorder turn them on.
  r->minimumWidth = WG_FRAME_MIN_WIDTH;
  r->minimumHeight = WG_FRAME_MIN_HEIGHT;
  r->moving = r->sizing = 0;
  r->closePressed = r->minimizePressed = r->maximizePressed = 0;
  SetWindowTextA(window, r->title);
  int w = r->placement.right - r->placement.left, h = r->placement.bottom - r->placement.top;
  // An empty or negative size means "keep what the window has now".
  if (w <= 0 || h <= 0) {
    RECT wr;
    GetWindowRect(window, &wr);
    w = wr.right - wr.left;
    h = wr.bottom - wr.top;
  }
  // Resizing and showing can send WM_SIZE and WM_PAINT, so the record must already be in
  // liveRecords, and the callback may see these messages before its WM_INITDIALOG or WM_CREATE.
  centreWindow(window, w, h, FALSE);
  ShowWindow(window, SW_SHOW);
}

void framePaint(HWND window, WGWindowRecord* r, WPARAM wParam) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  RECT inner = frameInner(window, r);
  RECT below = inner;
  if (r->captionOn) below.top += WG_CAPTION_HEIGHT;
  wgFillRect(dc, &below, wgGetSysColorBrush(COLOR_BTNFACE));
  HBRUSH light = wgGetSysColorBrush(COLOR_3DLIGHT);
  if (borderActive(window, r)) {
    wgBevelDrawRect(dc, &client, WG_BEVEL_RAISED);
    int w = client.right - client.left, h = client.bottom - client.top;
    // The border's four pixels are a raised bevel at 0, these light bands at 1 and 2, and a sunken
    // bevel at 3. Together they fill WG_FRAME_WIDTH, so changing one part means changing the
    // others.
    RECT bands[4] = {{client.left + 1, client.top + 1, client.left + 1 + w - 2, client.top + 3},
                     {client.left + 1, client.bottom - 3, client.left + 1 + w - 2, client.bottom - 1},
                     {client.left + 1, client.top + 1, client.left + 3, client.top + 1 + h - 2},
                     {client.right - 3, client.top + 1, client.right - 1, client.top + 1 + h - 2}};
    for (const RECT& b : bands) wgFillRect(dc, &b, light);
    RECT sunken = client;
    InflateRect(&sunken, -3, -3);
    wgBevelDrawRect(dc, &sunken, WG_BEVEL_SUNKEN);
  }
  if (r->captionOn) {
    RECT caption = frameCaption(window, r);
    wgBevelDrawRect(dc, &caption, WG_BEVEL_RAISED);
    RECT inside = caption;
    InflateRect(&inside, -1, -1);
    wgFillRect(dc, &inside, light);
    HBRUSH shadow = wgGetSysColorBrush(COLOR_BTNSHADOW);
    RECT line = {caption.left + 1, caption.bottom - 2, caption.right - 1, caption.bottom - 1};
    wgFillRect(dc, &line, shadow);
    RECT side = {caption.right - 2, caption.top + 1, caption.right - 1, caption.bottom - 1};
    wgFillRect(dc, &side, shadow);

    char text[257] = {0};
    GetWindowTextA(window, text, 257);
    text[256] = 0;
    HGDIOBJ old = SelectObject(dc, wgGetFont(WG_FONT_CAPTION));
    SetBkMode(dc, TRANSPARENT);
    RECT tr = caption;
    tr.left += 4;
    // The title ends 43 pixels before the caption's right end, exactly where the minimise glyph
    // begins.
    tr.right -= 4 + 39;
    if (GetActiveWindow() == window) {
      SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
      DrawTextA(dc, text, -1, &tr, DT_VCENTER | DT_NOPREFIX);
    } else {
      // An inactive title looks engraved: a highlight copy one pixel down and right, then the
      // shadow-coloured text on top. The order matters, since the second text must cover the
      // first.
      RECT off = tr;
      OffsetRect(&off, 1, 1);
      SetTextColor(dc, wgGetSysColor(COLOR_HIGHLIGHTTEXT));
      DrawTextA(dc, text, -1, &off, DT_VCENTER | DT_NOPREFIX);
      SetTextColor(dc, wgGetSysColor(COLOR_BTNSHADOW));
      DrawTextA(dc, text, -1, &tr, DT_VCENTER | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    int y = caption.top + 2;
    if (r->closePressed) wgCloseGlyphPressedDraw(dc, caption.right - 16, y);
    else wgCloseGlyphDraw(dc, caption.right - 16, y);
    if (r->maximizePressed) wgMaximizeGlyphPressedDraw(dc, caption.right - 30, y);
    else wgMaximizeGlyphDraw(dc, caption.right - 30, y);
    if (r->minimizePressed) wgMinimizeGlyphPressedDraw(dc, caption.right - 43, y);
    else wgMinimizeGlyphDraw(dc, caption.right - 43, y);
  }
  callCallback(r, window, WM_PAINT, wParam, (LPARAM)&ps);
  EndPaint(window, &ps);
}

void repaintRect(HWND window, const RECT& zone) {
  // UpdateWindow paints at once instead of waiting for the message queue, so a pressed glyph shows
  // while the button is still down.
  InvalidateRect(window, &zone, FALSE);
  UpdateWindow(window);
}

void clearPressed(WGWindowRecord* r) { r->closePressed = r->minimizePressed = r->maximizePressed = 0; }

// The framed behaviour shared by wgFrameDialogBox and WGWindowClass; 1 when the message was consumed.
int frameMessage(HWND window, WGWindowRecord* r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // Returning 1 ends the message with *result as its answer; returning 0 lets the caller offer it
  // to the callback.
  switch (message) {
    case WM_PAINT: framePaint(window, r, wParam); return 1;
    // The title looks different when the window is inactive, so a change of activation needs a
    // repaint.
    case WM_ACTIVATE: InvalidateRect(window, 0, FALSE); return 1;
    case WM_SIZE:
      // The glyphs and the right and bottom borders move with the size, so the whole client is
      // repainted, and this happens before the callback learns of the new size.
      InvalidateRect(window, 0, FALSE);
      UpdateWindow(window);
      *result = callCallback(r, window, message, wParam, lParam);
      return 1;
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(window, &p);
      int slot = 2;
      if (borderActive(window, r)) {
        // Edge codes on the same axis share a slot: 1 and 6 take slot 11, 4 and 5 take slot 12.
        // Code 0 means no edge and keeps slot 2. The message ends here, so the callback of a
        // framed window has no say in the cursor.
        switch (edgeAtClient(window, p.x, p.y)) {
          case 1:
          case 6: slot = 11; break;
          case 3:
          case 7: slot = 10; break;
          case 4:
          case 5: slot = 12; break;
          case 2:
          case 8: slot = 13; break;
          default: break;
        }
      }
      SetCursor(wgGetCursor(slot));
      *result = TRUE;
      return 1;
    }
    case WM_LBUTTONDOWN: {
      int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
      POINT p = screenPoint(window, lParam);
      RECT wr;
      GetWindowRect(window, &wr);
      // The border is tested before the caption, so a press that counts as an edge starts sizing
      // and cannot press a glyph.
      uint32_t edge = borderActive(window, r) ? edgeAtClient(window, x, y) : 0;
      if (edge) {
        r->sizing = 1;
        SetCapture(window);
        r->grabX = p.x - wr.left;
        r->grabY = p.y - wr.top;
        r->sizingEdge = edge;
        // The whole starting rectangle is kept because WM_MOUSEMOVE computes each new size from
        // it, not from the previous step.
        r->startLeft = wr.left;
        r->startTop = wr.top;
        r->startWidth = wr.right - wr.left;
        r->startHeight = wr.bottom - wr.top;
        r->startCursorX = p.x;
        r->startCursorY = p.y;
        return 1;
      }
      if (r->captionOn) {
        RECT c = frameCaption(window, r);
        if (y >= c.top && y < c.bottom && x < c.right) {
          RECT zone = c;
          uint32_t* flag = 0;
          // The zones are wider than the glyphs. With the caption ending at x = 300, 280 to 299 is
          // close, 267 to 279 maximise and 254 to 266 minimise; a press at 250 sets no flag and
          // starts a move.
          if (x >= c.right - 20) {
            zone.left = c.right - 20;
            flag = &r->closePressed;
          } else if (x >= c.right - 33) {
            zone.left = c.right - 33;
            zone.right = c.right - 20;
            flag = &r->maximizePressed;
          } else if (x >= c.right - 46) {
            zone.left = c.right - 46;
            zone.right = c.right - 33;
            flag = &r->minimizePressed;
          }
          if (flag) {
            *flag = 1;
            SetCapture(window);
            // The flag has to be set by now, because this paints immediately and framePaint picks
            // the pressed glyph from it.
            repaintRect(window, zone);
            return 1;
          }
        }
      }
      // Any other press, in the caption or in the body, moves the window. A maximised window stays
      // put, but the press is consumed all the same, so the callback gets no WM_LBUTTONDOWN.
      if (!IsZoomed(window)) {
        r->moving = 1;
        SetCapture(window);
        r->grabX = p.x - wr.left;
        r->grabY = p.y - wr.top;
      }
      return 1;
    }
    case WM_MOUSEMOVE: {
      // Without a drag the move is left to the callback.
      if (!r->sizing && !r->moving) return 0;
      POINT p = screenPoint(window, lParam);
      if (r->sizing) {
        WGSizingState s = {r->sizingEdge,  r->startLeft,    r->startTop,     r->startWidth,
                           r->startHeight, r->minimumWidth, r->minimumHeight};
        // The distance is counted from the press, so a pointer that went from 500 to 520 gives 20
        // however many messages came between. Limits applied on the way therefore do not add up.
        WGRect32 n = wgFrameSizingRect(&s, p.x - r->startCursorX, p.y - r->startCursorY);
        moveWindowScreen(window, n.left, n.top, n.right - n.left, n.bottom - n.top);
      } else {
        RECT wr;
        GetWindowRect(window, &wr);
        moveWindowScreen(window, p.x - r->grabX, p.y - r->grabY, wr.right - wr.left, wr.bottom - wr.top);
      }
      return 1;
    }
    case WM_LBUTTONUP:
      if (r->captionOn && (r->closePressed || r->minimizePressed || r->maximizePressed)) {
        // The choice is copied because the flags must be clear before ReleaseCapture, whose
        // WM_CAPTURECHANGED would otherwise be taken for a lost press. If neither copy is set,
        // maximise was pressed.
        int close = r->closePressed, minimize = r->minimizePressed;
        clearPressed(r);
        ReleaseCapture();
        // Close only asks: WM_CLOSE takes the normal way through the callback, which may keep the
        // window open.
        if (close) SendMessageA(window, WM_CLOSE, 0, 0);
        else if (minimize) ShowWindow(window, SW_MINIMIZE);
        else ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
        // Closing can destroy a modeless window, and its WM_DESTROY frees the record. Nothing may
        // be read from r until this test has shown that the window still exists.
        if (IsWindow(window)) {
          RECT c = frameCaption(window, r);
          repaintRect(window, c);
        }
        return 1;
      }
      // The end of a move falls through to return 0, so the callback also sees the button go up;
      // the end of sizing is consumed.
      if (r->moving) {
        r->moving = 0;
        ReleaseCapture();
      }
      if (r->sizing) {
        r->sizing = 0;
        ReleaseCapture();
        return 1;
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      if (r->captionOn) {
        RECT c = frameCaption(window, r);
        POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        // The test covers the full caption, glyph zones included.
        if (PtInRect(&c, pt)) {
          ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
          return 1;
        }
      }
      return 0;
    case WM_CAPTURECHANGED:
      // When the capture goes elsewhere, a drag or a pressed glyph is dropped without carrying out
      // its action. Releases made by this code arrive here with their flags already cleared, so
      // they change nothing.
      if ((HWND)lParam != window &&
          (r->moving || r->sizing || r->closePressed || r->minimizePressed || r->maximizePressed)) {
        int repaint = r->closePressed || r->minimizePressed || r->maximizePressed;
        r->moving = r->sizing = 0;
        clearPressed(r);
        if (repaint) InvalidateRect(window, 0, FALSE);
      }
      return 0;
    default: return 0;
  }
}

INT_PTR CALLBACK wgFrameDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wgModalHandle(window, message, wParam)) return TRUE;
  if (message == WM_INITDIALOG) {
    WGWindowRecord* r = (WGWindowRecord*)lParam;
    SetWindowLongPtrA(window, DWLP_USER, (LONG_PTR)r);
    if (!liveRecords.count(r)) return FALSE;
    // Unlike the other dialogs, a framed one is shown here, before the callback creates its
    // controls.
    frameInit(window, r);
    callCallback(r, window, WM_INITDIALOG, wParam, r->userParam);
    wgModalOpened(window);
    return FALSE;
  }
  WGWindowRecord* r = dialogRecord(window);
  if (!r) return FALSE;
  LRESULT result = 0;
  if (frameMessage(window, r, message, wParam, lParam, &result)) {
    if (message == WM_ACTIVATE) return FALSE;  // the dialog manager still keeps the focus
    // A consumed message needs its result in the window word: WM_SETCURSOR, for example, must
    // answer TRUE or the system would set a cursor of its own.
    return dialogResult(window, result);
  }
  if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN)
    return controlColors(r, window, message, wParam, lParam);
  return (INT_PTR)callCallback(r, window, message, wParam, lParam);
}

LRESULT CALLBACK wgWindowClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent before WM_CREATE find 0 in this word and go to the default procedure.
  WGWindowRecord* r = (WGWindowRecord*)GetWindowLongPtrA(window, 0);
  if (message == WM_CREATE) {
    const CREATESTRUCTA* cs = (const CREATESTRUCTA*)lParam;
    r = cs ? (WGWindowRecord*)cs->lpCreateParams : 0;
    if (!r) return DefWindowProcA(window, message, wParam, lParam);
    SetWindowLongPtrA(window, 0, (LONG_PTR)r);
    liveRecords.insert(r);
    // From here the window owns the record. This comes before the callback, because the callback
    // may create another window, and because a creation that fails later frees the record through
    // WM_DESTROY.
    if (pendingRecord == r) pendingRecord = 0;
    frameInit(window, r);
    return callCallback(r, window, WM_CREATE, wParam, r->userParam);
  }
  if (!r || !liveRecords.count(r)) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_DESTROY && !r->modal) {
    // The callback runs while the record is still live, so it can still reach it. Then the record
    // leaves the set and the word is zeroed before the memory goes, so WM_NCDESTROY, which
    // follows, gets default handling.
    callCallback(r, window, message, wParam, lParam);
    liveRecords.erase(r);
    SetWindowLongPtrA(window, 0, 0);
    free(r);
    return 0;
  }
  LRESULT result = 0;
  if (frameMessage(window, r, message, wParam, lParam, &result)) return result;
  if (!r->callback) return DefWindowProcA(window, message, wParam, lParam);
  // The callback's answer is final here. Unlike in a dialog, returning 0 does not bring in default
  // handling, so the callback must call DefWindowProcA itself for messages it does not process.
  return r->callback(window, message, wParam, lParam);
}

INT_PTR runDialog(HWND owner, const char* title, int x, int y, int w, int h, WGWindowProc callback, LPARAM userParam,
                  DWORD style, DWORD exStyle, DLGPROC proc) {
  // The record can live on the stack because DialogBoxIndirectParamA returns only after the dialog
  // has ended.
  WGWindowRecord record;
  memset(&record, 0, sizeof(record));
  record.modal = 1;
  copyTitle(record.title, title);
  record.callback = callback;
  record.userParam = userParam;
  // Only the differences count later: x = 50 and w = 300 give 50 to 350, read back as a width of
  // 300. The position is not used, since the dialog is centred.
  SetRect(&record.placement, x, y, x + w, y + h);

  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 1024);
  if (!block) return -1;
  DLGTEMPLATE* t = (DLGTEMPLATE*)GlobalLock(block);
  if (!t) {
    GlobalFree(block);
    return -1;
  }
  t->style = style;
  t->dwExtendedStyle = exStyle;
  t->cdit = 0;
  // Position and size here are in dialog units and only provisional; WM_INITDIALOG replaces them.
  // A framed dialog asked for with an empty size keeps the size that results from 100 x 100 units.
  t->x = 10;
  t->y = 10;
  t->cx = 100;
  t->cy = 100;
  // The menu, class and title words that follow stay zero.
  liveRecords.insert(&record);
  // The record must be in liveRecords before this call, or WM_INITDIALOG would leave without
  // setting up the dialog.
  INT_PTR result = DialogBoxIndirectParamA(wgGetInstance(), t, owner, proc, (LPARAM)&record);
  liveRecords.erase(&record);
  GlobalUnlock(block);
  GlobalFree(block);
  return result;
}

}  // namespace

INT_PTR wgDialogBox(HWND owner, const char* title, int x, int y, int width, int height, WGWindowProc callback,
                    LPARAM userParam) {
  return runDialog(owner, title, x, y, width, height, callback, userParam, standardStyle, WS_EX_TOOLWINDOW,
                   wgDialogProc);
}

INT_PTR wgPlainDialogBox(HWND owner, const char* title, int x, int y, int width, int height, WGWindowProc callback,
                         LPARAM userParam) {
  return runDialog(owner, title, x, y, width, height, callback, userParam, plainStyle, WS_EX_TOOLWINDOW,
                   wgPlainDialogProc);
}

INT_PTR wgFrameDialogBox(HWND owner, const char* title, int x, int y, int width, int height, WGWindowProc callback,
                         LPARAM userParam) {
  return runDialog(owner, title, x, y, width, height, callback, userParam, frameStyle, 0, wgFrameDialogProc);
}

WGWindowRecord* wgWindowGetRecord(HWND window) {
  if (!window) return 0;
  WGWindowRecord* r;
  // The class decides where the pointer is kept: at offset 0 for the toolkit's window class, in
  // DWLP_USER for a dialog. A dialog of another origin also has class #32770, but its word is not
  // in liveRecords and gives null.
  if (wgIsClass(window, wgWindowClassName)) r = (WGWindowRecord*)GetWindowLongPtrA(window, 0);
  else if (wgIsClass(window, "#32770")) r = (WGWindowRecord*)GetWindowLongPtrA(window, DWLP_USER);
  else return 0;
  return liveRecords.count(r) ? r : 0;
}

INT_PTR wgWindowClose(HWND window, INT_PTR result) {
  WGWindowRecord* r = wgWindowGetRecord(window);
  if (!r) return 0;
  if (r->modal) {
    // EndDialog only marks the dialog as finished. The window and its record last until the dialog
    // procedure has returned, and the result then comes out of runDialog.
    EndDialog(window, result);
    return result;
  }
  // The record is freed inside this call by WM_DESTROY, so r must not be used afterwards. A
  // modeless window has no one waiting for the result, which is ignored in favour of 1.
  DestroyWindow(window);
  return 1;
}

int wgWindowSetCaption(HWND window, int on, int relayout) {
  WGWindowRecord* r = wgWindowGetRecord(window);
  if (!r) return 0;
  r->captionOn = on ? 1 : 0;
  // This WM_SIZE carries 0 for width and height. A callback that lays out its controls has to read
  // the client rectangle instead of lParam.
  if (relayout) SendMessageA(window, WM_SIZE, 0, 0);
  return 1;
}

int wgWindowSetSizingBorder(HWND window, int on, int relayout) {
  WGWindowRecord* r = wgWindowGetRecord(window);
  if (!r) return 0;
  r->sizingBorderOn = on ? 1 : 0;
  if (relayout) SendMessageA(window, WM_SIZE, 0, 0);
  return 1;
}

int wgWindowClassRegister(HINSTANCE instance) {
  WNDCLASSA wc = {};
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and a double click on the caption
  // could not maximise it.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = wgWindowClassProc;
  // Room for the record pointer that the window procedure keeps at offset 0.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(0, (LPCSTR)IDC_ARROW);
  wc.hbrBackground = wgGetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = wgWindowClassName;
  return RegisterClassA(&wc) ? 1 : 0;
}

HWND wgWindowCreate(HWND parent, const char* title, int x, int y, int width, int height, DWORD style,
                    WGWindowProc callback, LPARAM userParam) {
  // The memory must come from the malloc family, because WM_DESTROY releases it with free. Zeroing
  // also leaves modal at 0, which marks the record as one to free.
  WGWindowRecord* r = (WGWindowRecord*)calloc(1, sizeof(WGWindowRecord));
  if (!r) return 0;
  copyTitle(r->title, title);
  r->callback = callback;
  r->userParam = userParam;
  SetRect(&r->placement, x, y, x + width, y + height);
  pendingRecord = r;
  HWND window =
      CreateWindowExA(0, wgWindowClassName, r->title, style, x, y, width, height, parent, 0, wgGetInstance(), r);
  if (pendingRecord == r) {  // never attached to a window: still ours
    pendingRecord = 0;
    free(r);
    return 0;
  }
  // If creation fails after WM_CREATE took the record over, this is null and the record has
  // already been freed with the window.
  return window;
}
