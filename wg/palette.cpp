// Palette windows: modeless dialogs with a toolkit caption strip, floating or docked.
#include "wg/palette.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "wg/dock.h"
#include "wg/popupMenu.h"
#include "wg/wgBase.h"

// In a 32-bit build the twelve 4-byte fields before title take 48 bytes, title 256 and the last
// two fields 8, which makes 312. With wider pointers the size differs and the check is skipped.
static_assert(sizeof(void*) != 4 || sizeof(WGPaletteDescriptor) == WG_PALETTE_DESCRIPTOR_SIZE,
              "the descriptor is stored whole in the configuration");

// Palettes are dialogs of the system class, so they are told apart by this list of live windows.
struct LivePalette {
  HWND window;
  WGPaletteRecord* record;
};
static std::vector<LivePalette> livePalettes;

// Drag state shared by all palettes; the mouse capture keeps it to one palette at a time.
static int dragMoving = 0;
static int dragDockScrolling = 0;
static int dragClosePressed = 0;
static int dragExpandPressed = 0;
// The sign depends on the gesture: a left-button move stores window minus pointer and adds it, a
// right-button drag stores pointer minus window and subtracts it. With the window at x 100 and the
// pointer at 130 these are -30 and 30.
static POINT dragGrab = {0, 0};
// The last pointer position in screen coordinates, used for the scroll distance and for finding
// the drag frame that has to be erased.
static POINT dragLast = {0, 0};

WGPaletteRecord* wgPaletteGetRecord(HWND palette) {
  if (!palette) return 0;
  for (const LivePalette& p : livePalettes)
    if (p.window == palette) return p.record;
  return 0;
}

static void liveRemove(HWND palette) {
  for (size_t i = 0; i < livePalettes.size(); i++)
    if (livePalettes[i].window == palette) {
      livePalettes.erase(livePalettes.begin() + i);
      return;
    }
}

// Fills the record's own block and calls the owner synchronously. A callback that causes another
// notification for the same palette, for example by expanding it, finds the block overwritten, so
// it should read what it needs first. The cursor position is that of the call, not of the mouse
// message being handled.
uint32_t wgPaletteNotify(HWND palette, uint32_t code) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return 0;
  if (!r->notify) return 1;
  POINT p;
  GetCursorPos(&p);
  r->notifyBlock.code = code;
  r->notifyBlock.source = palette;
  r->notifyBlock.cursorX = p.x;
  r->notifyBlock.cursorY = p.y;
  return r->notify(&r->notifyBlock);
}

static void repaintNow(HWND window) {
  InvalidateRect(window, 0, FALSE);
  UpdateWindow(window);
}

static INT_PTR CALLBACK wgPaletteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the dialog from a template built in memory. The zeroed bytes after the header stand for
// no menu, the standard dialog class and an empty title, and a zero item count means no controls.
// WM_INITDIALOG runs inside the create call, so the record normally exists when this returns.
HWND wgPaletteBuildWindow(HWND dockOrOwner, WGPaletteDescriptor* descriptor) {
  if (!descriptor) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1024);
  if (!block) return 0;
  DLGTEMPLATE* t = (DLGTEMPLATE*)GlobalLock(block);
  t->style = 0x04000201 | (descriptor->docked ? WS_CHILD : WS_POPUP);
  t->dwExtendedStyle = WS_EX_TOOLWINDOW;
  t->x = 10;
  t->y = 10;
  t->cx = 100;
  t->cy = 100;
  HWND parent = descriptor->docked ? wgDockGetArea(dockOrOwner) : dockOrOwner;
  HWND w = CreateDialogIndirectParamA(wgGetInstance(), t, parent, wgPaletteProc, (LPARAM)descriptor);
  GlobalUnlock(block);
  GlobalFree(block);
  return w;
}

HWND wgPaletteCreate(WGPaletteDescriptor* descriptor) {
  if (!descriptor || descriptor->size != WG_PALETTE_DESCRIPTOR_SIZE) return 0;
  // The descriptor may come back from a configuration file: never trust its text or its windows.
  descriptor->title[sizeof descriptor->title - 1] = 0;
  // A docked palette without a known dock is refused, while a stale owner handle is only cleared,
  // which leaves the palette without an owner.
  if (descriptor->docked && !wgDockGetRecord(descriptor->dockOrOwner)) return 0;
  if (!descriptor->docked && descriptor->dockOrOwner && !IsWindow(descriptor->dockOrOwner)) descriptor->dockOrOwner = 0;
  if (descriptor->undockOwner && !IsWindow(descriptor->undockOwner)) descriptor->undockOwner = 0;
  HWND w = wgPaletteBuildWindow(descriptor->dockOrOwner, descriptor);
  if (!w) return 0;
  wgPaletteSetTitle(w, descriptor->title, 1);
  WGPaletteRecord* r = wgPaletteGetRecord(w);
  // The record is missing if its allocation failed during WM_INITDIALOG. A floating palette starts
  // at caption height and collapsed, since the record starts zeroed; the expanded field of the
  // descriptor is not applied here.
  if (r && !r->docked) {
    MoveWindow(w, descriptor->x, descriptor->y, descriptor->width, WG_PALETTE_CAPTION_HEIGHT, TRUE);
    r->width = descriptor->width;
  }
  return w;
}

int wgPaletteSetSize(HWND palette, int32_t width, int32_t height, int repaint) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return 0;
  r->width = width;
  r->height = height;
  SetWindowPos(palette, 0, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (repaint) repaintNow(palette);
  if (r->docked) wgDockRelayout(r->dock);
  return 1;
}

// Only a floating palette tells its owner, once before and once after the size change. The
// record's flag changes before the first of these calls, so a callback asking wgPaletteIsExpanded
// already sees the new state, while the descriptor is updated after the second.
int wgPaletteSetExpanded(HWND palette, int expanded, int repaint) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return 0;
  int floating = !r->docked;
  InvalidateRect(palette, 0, FALSE);
  if (expanded) {
    r->expanded = 1;
    if (floating) wgPaletteNotify(palette, WG_PALETTE_EXPANDING);
    SetWindowPos(palette, 0, 0, 0, r->width, r->height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (floating) wgPaletteNotify(palette, WG_PALETTE_EXPANDED);
    if (r->descriptor) r->descriptor->expanded = 1;
  } else {
    r->expanded = 0;
    if (floating) wgPaletteNotify(palette, WG_PALETTE_COLLAPSING);
    // Collapsed height is 18 + 1 = 19, just the framed caption: palettePaint draws a body only
    // when the client height exceeds 19.
    SetWindowPos(palette, 0, 0, 0, r->width, WG_PALETTE_CAPTION_HEIGHT + 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (floating) wgPaletteNotify(palette, WG_PALETTE_COLLAPSED);
    if (r->descriptor) r->descriptor->expanded = 0;
  }
  if (repaint) repaintNow(palette);
  if (r->docked) wgDockRelayout(r->dock);
  return 1;
}

int wgPaletteIsExpanded(HWND palette) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  return r ? (int)r->expanded : 0;
}

int wgPaletteIsDocked(HWND palette) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  return r ? (int)r->docked : 0;
}

// Turns the palette into a child of the dock's area; returns 0 and changes nothing when the
// palette or the area is unknown. WM_INITDIALOG also comes through here for palettes created
// docked.
int wgPaletteDock(HWND palette, HWND dock) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  HWND area = wgDockGetArea(dock);
  if (!r || !area) return 0;
  RECT wr;
  GetWindowRect(palette, &wr);
  // Remembered only on the way from floating to docked, so docking again into another column keeps
  // the last floating position, to which wgPaletteUndock returns.
  if (!r->docked) {
    r->floatingX = wr.left;
    r->floatingY = wr.top;
  }
  r->docked = 1;
  r->dock = dock;
  if (r->descriptor) {
    r->descriptor->docked = 1;
    r->descriptor->dockOrOwner = dock;
  }
  LONG style = GetWindowLongA(palette, GWL_STYLE);
  // WS_CHILD and WS_POPUP exclude each other, and SetParent does not change them, so the styles
  // are switched first.
  style = (style | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN) & ~WS_POPUP;
  SetWindowLongA(palette, GWL_STYLE, style);
  LONG ex = GetWindowLongA(palette, GWL_EXSTYLE);
  SetWindowLongA(palette, GWL_EXSTYLE, ex & ~WS_EX_TOPMOST);
  if (GetParent(palette) != area) SetParent(palette, area);
  wgDockRelayout(dock);
  if (wgDockIsOpen(dock)) {
    ShowWindow(palette, SW_SHOWNA);
    InvalidateRect(area, 0, TRUE);
    UpdateWindow(area);
  } else {
    ShowWindow(palette, SW_HIDE);
  }
  return 1;
}

// Restores the floating position saved by wgPaletteDock without changing the size. It does not
// arrange the column it leaves: the caller must fetch the dock handle beforehand, because r->dock
// is cleared here, and relay out that column itself, as the Undock command does.
int wgPaletteUndock(HWND palette) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return 0;
  r->docked = 0;
  HWND owner = 0;
  if (r->descriptor) {
    r->descriptor->docked = 0;
    r->descriptor->x = r->floatingX;
    r->descriptor->y = r->floatingY;
    owner = r->descriptor->undockOwner;
    if (owner && !IsWindow(owner)) owner = 0;
  }
  // A popup's "parent" is its owner: make it top-level first, then set the owner.
  LONG style = GetWindowLongA(palette, GWL_STYLE);
  style = (style | WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN) & ~WS_CHILD;
  SetWindowLongA(palette, GWL_STYLE, style);
  SetParent(palette, 0);
  SetWindowLongPtrA(palette, GWLP_HWNDPARENT, (LONG_PTR)owner);
  LONG ex = GetWindowLongA(palette, GWL_EXSTYLE);
  SetWindowLongA(palette, GWL_EXSTYLE, ex | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  SetWindowPos(palette, HWND_TOPMOST, r->floatingX, r->floatingY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(palette, SW_SHOWNA);
  r->dock = 0;
  return 1;
}

int wgPaletteSetTitle(HWND palette, const char* text, int repaint) {
  if (!wgPaletteGetRecord(palette)) return 0;
  SetWindowTextA(palette, text ? text : "");
  if (repaint) {
    RECT cr;
    GetClientRect(palette, &cr);
    cr.bottom = cr.top + WG_PALETTE_CAPTION_HEIGHT;
    InvalidateRect(palette, &cr, FALSE);
    UpdateWindow(palette);
  }
  return 1;
}

int wgPaletteSetNotify(HWND palette, WGNotifyProc callback) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return 0;
  r->notify = callback;
  return 1;
}

int wgPaletteSetUserData(HWND palette, HWND contents) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return 0;
  r->contents = contents;
  return 1;
}

int wgPaletteSetCanDock(HWND palette, uint32_t flag) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return 0;
  r->canDock = flag;
  return 1;
}

int wgPaletteSetFlags(HWND palette, uint32_t bits) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return 0;
  r->flags |= bits;
  return 1;
}

int wgPaletteGetState(HWND palette, WGPaletteDescriptor* descriptor) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r || !descriptor) return 0;
  RECT wr;
  GetWindowRect(palette, &wr);
  descriptor->x = wr.left;
  descriptor->y = wr.top;
  descriptor->expanded = r->expanded;
  descriptor->docked = r->docked;
  return 1;
}

int wgPaletteSetState(HWND palette, WGPaletteDescriptor* descriptor) { return palette && descriptor ? 1 : 0; }

// DrawFocusRect inverts pixels, so a second call with the same position and size removes the
// frame; each frame drawn must be paired with such a call. At (50, 60) with a 200 by 150 client
// area, the caption frame spans y 60 to 78 and the body frame y 78 to 210.
void wgPaletteDrawDragFrame(HDC dc, HWND palette, int x, int y) {
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!dc || !r) return;
  RECT cr;
  GetClientRect(palette, &cr);
  RECT caption = {x, y, x + cr.right, y + WG_PALETTE_CAPTION_HEIGHT};
  DrawFocusRect(dc, &caption);
  if (r->expanded) {
    RECT body = {x, y + WG_PALETTE_CAPTION_HEIGHT, x + cr.right, y + cr.bottom};
    DrawFocusRect(dc, &body);
  }
}

int wgPaletteRegister(HINSTANCE instance) {
  (void)instance;
  return 1;
}

// Draws straight to the window, with the bevel of the caption last so that its lines lie on top.
// The glyph positions must agree with the hit boxes in paletteLeftDown and paletteLeftUp.
static void palettePaint(HWND palette, WGPaletteRecord* r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(palette, &ps);
  RECT cr;
  GetClientRect(palette, &cr);
  int w = cr.right, h = cr.bottom;
  RECT strip = {1, 1, w - 1, 17};
  wgFillRect(dc, &strip, wgGetSysColorBrush(COLOR_3DLIGHT));
  HGDIOBJ oldPen = SelectObject(dc, wgGetPen(COLOR_BTNSHADOW));
  MoveToEx(dc, w - 2, 1, 0);
  LineTo(dc, w - 2, 18);
  MoveToEx(dc, 1, 17, 0);
  LineTo(dc, w - 1, 17);
  SelectObject(dc, oldPen);
  if (r->expanded) wgArrowUpDraw(dc, 9, 5);
  else wgArrowDownDraw(dc, 9, 5);
  if (!(r->flags & WG_PALETTE_NOCLOSE)) {
    if (dragClosePressed && GetCapture() == palette) wgCloseGlyphPressedDraw(dc, w - 16, 3);
    else wgCloseGlyphDraw(dc, w - 16, 3);
  }
  char text[257];
  int n = GetWindowTextA(palette, text, 257);
  text[n > 0 ? n : 0] = 0;
  HGDIOBJ oldFont = SelectObject(dc, wgGetFont(WG_FONT_PALETTE));
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 20, (18 - tm.tmHeight) / 2, text, (int)strlen(text));
  SelectObject(dc, oldFont);
  if (h > 19) {
    wgBevelDraw(dc, 0, 19, w, h - 19, 0);
    RECT body = {1, 20, w - 1, h - 1};
    if (body.bottom > body.top) wgFillRect(dc, &body, wgGetSysColorBrush(COLOR_BTNFACE));
  }
  wgBevelDraw(dc, 0, 0, w, 19, 0);
  EndPaint(palette, &ps);
}

// The point of a mouse message in screen coordinates.
static POINT messagePoint(HWND palette, LPARAM lParam) {
  // The casts to short keep coordinates left of or above the window negative while the mouse is
  // captured; LOWORD alone would turn -5 into 65531.
  POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  ClientToScreen(palette, &p);
  return p;
}

// Windows sends no WM_SETCURSOR while the mouse is captured, so gestures send it themselves to let
// the owner's callback choose the cursor.
static void sendSetCursor(HWND palette) {
  SendMessageA(palette, WM_SETCURSOR, (WPARAM)palette, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

static void toggleExpanded(HWND palette, WGPaletteRecord* r) { wgPaletteSetExpanded(palette, r->expanded ? 0 : 1, 1); }

// Splits the caption into zones: 20 pixels at the left toggle, the last 16 hold the close box, and
// the part between starts a move or a column scroll. For a window with left 100, right 300 and top
// 50, dragging starts at x 120 to 283, and the close box covers x 284 to 295 and y 53 to 64.
// Closing and toggling wait for the release.
static void paletteLeftDown(HWND palette, WGPaletteRecord* r, POINT p) {
  RECT w;
  GetWindowRect(palette, &w);
  int inCaption = p.y >= w.top && p.y < w.top + WG_PALETTE_CAPTION_HEIGHT;
  RECT closeBox = {w.right - 16, w.top + 3, w.right - 4, w.top + 15};
  if (inCaption && p.x >= w.left + 20 && p.x < w.right - 16) {
    SetCapture(palette);
    if (!r->docked) {
      dragMoving = 1;
      dragGrab.x = w.left - p.x;
      dragGrab.y = w.top - p.y;
      wgPaletteNotify(palette, WG_PALETTE_MOVE_START);
    } else {
      dragDockScrolling = 1;
      dragLast = p;
      sendSetCursor(palette);
    }
  } else if (!(r->flags & WG_PALETTE_NOCLOSE) && PtInRect(&closeBox, p)) {
    SetCapture(palette);
    dragClosePressed = 1;
    repaintNow(palette);
  } else if (inCaption && p.x >= w.left && p.x < w.left + 20) {
    SetCapture(palette);
    dragExpandPressed = 1;
    repaintNow(palette);
  }
}

static void paletteMouseMove(HWND palette, WGPaletteRecord* r, WPARAM keys, POINT p) {
  if (keys & MK_RBUTTON) {
    if (r->docked) return;
    HDC screen = GetDC(0);
    if (!r->rightDrag) {
      wgPaletteNotify(palette, WG_PALETTE_DRAG_START);
      r->rightDrag = 1;
      SetCapture(palette);
      RECT w;
      GetWindowRect(palette, &w);
      dragGrab.x = p.x - w.left;
      dragGrab.y = p.y - w.top;
      // The first frame lies exactly on the window; the next move erases it by drawing it again at
      // dragLast minus dragGrab, which gives the same corner.
      wgPaletteDrawDragFrame(screen, palette, w.left, w.top);
    } else {
      wgPaletteNotify(palette, WG_PALETTE_DRAG);
      wgPaletteDrawDragFrame(screen, palette, dragLast.x - dragGrab.x, dragLast.y - dragGrab.y);
      wgPaletteDrawDragFrame(screen, palette, p.x - dragGrab.x, p.y - dragGrab.y);
    }
    ReleaseDC(0, screen);
    dragLast = p;
    return;
  }
  if (dragDockScrolling && GetCapture() == palette) {
    // Passes the vertical distance since the previous move, for example 15 when the pointer went
    // from y 200 to 215.
    wgDockScroll(r->dock, 0, p.y - dragLast.y, 1);
    dragLast = p;
    sendSetCursor(palette);
  } else if (dragMoving && GetCapture() == palette && (keys & MK_LBUTTON)) {
    RECT w;
    GetWindowRect(palette, &w);
    int x = p.x + dragGrab.x, y = p.y + dragGrab.y;
    SetWindowPos(palette, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (r->descriptor) {
      r->descriptor->x = x;
      r->descriptor->y = y;
    }
    wgPaletteNotify(palette, WG_PALETTE_MOVE);
  }
}

// Returns 1 when the palette window is gone afterwards.
static int paletteLeftUp(HWND palette, WGPaletteRecord* r, POINT p) {
  // ReleaseCapture sends WM_CAPTURECHANGED straight back to this palette, which clears the
  // left-button flags; each branch therefore tests its flag before releasing.
  if (dragDockScrolling) {
    dragDockScrolling = 0;
    ReleaseCapture();
    sendSetCursor(palette);
  }
  if (dragMoving) {
    dragMoving = 0;
    ReleaseCapture();
    if (!r->docked) wgPaletteNotify(palette, WG_PALETTE_MOVE_END);
  }
  RECT w;
  GetWindowRect(palette, &w);
  if (dragClosePressed) {
    dragClosePressed = 0;
    ReleaseCapture();
    repaintNow(palette);
    RECT closeBox = {w.right - 16, w.top + 3, w.right - 4, w.top + 15};
    // The press counts only if the button is released inside the box as well, so sliding off it
    // cancels the close.
    if (PtInRect(&closeBox, p) && !(r->flags & WG_PALETTE_NOCLOSE)) {
      if (r->contents && IsWindow(r->contents)) SendMessageA(r->contents, WM_CLOSE, 0, 0);
      SendMessageA(palette, WM_CLOSE, 0, 0);
      // WM_CLOSE normally frees the record through WM_NCDESTROY, so r must not be used from here
      // on.
      return IsWindow(palette) ? 0 : 1;
    }
  }
  if (dragExpandPressed) {
    dragExpandPressed = 0;
    ReleaseCapture();
    repaintNow(palette);
    RECT expandBox = {w.left, w.top, w.left + 20, w.top + WG_PALETTE_CAPTION_HEIGHT};
    if (PtInRect(&expandBox, p)) toggleExpanded(palette, r);
  }
  return 0;
}

static void paletteRightUp(HWND palette, WGPaletteRecord* r, POINT p) {
  if (r->rightDrag) {
    r->rightDrag = 0;
    HDC screen = GetDC(0);
    // Erases the last frame before the owner hears of the end, because its callback may dock or
    // resize the palette and the frame would then no longer match.
    wgPaletteDrawDragFrame(screen, palette, dragLast.x - dragGrab.x, dragLast.y - dragGrab.y);
    ReleaseDC(0, screen);
    wgPaletteNotify(palette, WG_PALETTE_DRAG_END);
    sendSetCursor(palette);
    ReleaseCapture();
    return;
  }
  RECT w;
  GetWindowRect(palette, &w);
  if (p.y >= w.top && p.y < w.top + WG_PALETTE_CAPTION_HEIGHT && p.x >= w.left + 20 && p.x < w.right - 16) {
    // Offers just the command that changes the state: Dock while floating, Undock while docked.
    // The choice comes back later as WM_COMMAND, since the menu is opened without waiting.
    EnableMenuItem(r->contextMenu, WG_PALETTE_CMD_DOCK, MF_BYCOMMAND | (r->docked ? MF_GRAYED : MF_ENABLED));
    EnableMenuItem(r->contextMenu, WG_PALETTE_CMD_UNDOCK, MF_BYCOMMAND | (r->docked ? MF_ENABLED : MF_GRAYED));
    wgTrackPopupMenu(r->contextMenu, 0, p.x, p.y, 0, palette, 0);
  }
}

static void paletteDestroy(HWND palette, WGPaletteRecord* r) {
  if (r->flags & WG_PALETTE_NOCLOSE) return;
  ShowWindow(palette, SW_HIDE);
  // Relay out the column as if the palette were gone; no reparenting while the window is dying.
  if (r->docked) wgDockRelayoutWithout(r->dock, palette);
  if (r->descriptor) {
    // A zero size makes wgPaletteCreate refuse this descriptor until the owner sets it to 312
    // again.
    r->descriptor->size = 0;
    r->descriptor->closed = 1;
  }
}

static void recordFree(HWND palette, WGPaletteRecord* r) {
  liveRemove(palette);
  SetWindowLongPtrA(palette, GWLP_USERDATA, 0);
  if (r->contextMenu) DestroyMenu(r->contextMenu);
  free(r);
}

static INT_PTR CALLBACK wgPaletteProc(HWND palette, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    WGPaletteRecord* r = (WGPaletteRecord*)calloc(1, sizeof(WGPaletteRecord));
    if (!r) return FALSE;
    WGPaletteDescriptor* d = (WGPaletteDescriptor*)lParam;
    RECT wr;
    GetWindowRect(palette, &wr);
    r->width = wr.right - wr.left;
    r->height = WG_PALETTE_CAPTION_HEIGHT;
    r->contextMenu = CreatePopupMenu();
    AppendMenuA(r->contextMenu, MF_STRING, WG_PALETTE_CMD_DOCK, "Dock");
    AppendMenuA(r->contextMenu, MF_STRING, WG_PALETTE_CMD_UNDOCK, "Undock");
    r->descriptor = d;
    SetWindowLongPtrA(palette, GWLP_USERDATA, (LONG_PTR)r);
    // Must precede wgPaletteDock, which finds the record through this list.
    livePalettes.push_back(LivePalette{palette, r});
    if (d && d->docked) wgPaletteDock(palette, d->dockOrOwner);
    else ShowWindow(palette, SW_SHOWNA);
    return FALSE;
  }
  WGPaletteRecord* r = wgPaletteGetRecord(palette);
  if (!r) return FALSE;
  switch (message) {
    case WM_ERASEBKGND: {
      RECT cr;
      GetClientRect(palette, &cr);
      wgFillRect((HDC)wParam, &cr, wgGetSysColorBrush(COLOR_BTNFACE));
      // A dialog procedure's TRUE only says the message was handled; the actual result of the
      // message goes through DWLP_MSGRESULT.
      SetWindowLongPtrA(palette, DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case WM_ACTIVATE:
      InvalidateRect(palette, 0, FALSE);
      PostMessageA(palette, WM_PAINT, 0, 0);
      return FALSE;
    case WM_PAINT: palettePaint(palette, r); return TRUE;
    case WM_SETCURSOR:
      SetWindowLongPtrA(palette, DWLP_MSGRESULT, (LONG_PTR)wgPaletteNotify(palette, WG_PALETTE_SETCURSOR));
      return TRUE;
    case WM_LBUTTONDOWN: paletteLeftDown(palette, r, messagePoint(palette, lParam)); return TRUE;
    case WM_MOUSEMOVE: paletteMouseMove(palette, r, wParam, messagePoint(palette, lParam)); return TRUE;
    case WM_LBUTTONUP: paletteLeftUp(palette, r, messagePoint(palette, lParam)); return TRUE;
    case WM_RBUTTONUP: paletteRightUp(palette, r, messagePoint(palette, lParam)); return TRUE;
    case WM_CAPTURECHANGED:
      // A lost capture ends whatever left-button gesture was running.
      if ((HWND)lParam != palette) {
        dragMoving = 0;
        dragDockScrolling = 0;
        dragClosePressed = 0;
        dragExpandPressed = 0;
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == WG_PALETTE_CMD_DOCK && !r->docked) {
        wgPaletteNotify(palette, WG_PALETTE_DOCK_CHOSEN);
      } else if (LOWORD(wParam) == WG_PALETTE_CMD_UNDOCK && r->docked) {
        // Taken before the call because the owner may undock inside it, and wgPaletteUndock clears
        // r->dock.
        HWND dock = r->dock;
        if (wgPaletteNotify(palette, WG_PALETTE_UNDOCK_CHOSEN)) wgDockRelayout(dock);
      }
      return TRUE;
    case WM_CLOSE:
      if (!(r->flags & WG_PALETTE_NOCLOSE)) DestroyWindow(palette);
      return TRUE;
    // WM_DESTROY still needs the record for the column and the descriptor; it is freed in
    // WM_NCDESTROY, the last message a window receives.
    case WM_DESTROY: paletteDestroy(palette, r); return FALSE;
    case WM_NCDESTROY: recordFree(palette, r); return FALSE;
  }
  return FALSE;
}
