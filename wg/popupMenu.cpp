// Popup menus: rendered once into an off-screen image, then blitted with the hovered row on top.
#include "wg/popupMenu.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "wg/controlMath.h"
#include "wg/wgBase.h"

const char wgPopupMenuClassName[] = "WGPopupMenuClass";

// Seven characters long; the literal 7 in the comparison and in the code that skips the marker
// must change with it.
static const char tearOffMarker[] = "<WGTOM>";
static const COLORREF highlightTextColor = RGB(200, 200, 128);

// Open popups; a window is looked up here before its record is touched, so that a closed or foreign
// window is never taken for a popup (parent links are plain window handles).
struct LivePopup {
  HWND window;
  WGPopupMenuRecord* record;
};
static std::vector<LivePopup> livePopups;

WGPopupMenuRecord* wgPopupMenuGetRecord(HWND popup) {
  if (!popup) return 0;
  for (const LivePopup& p : livePopups)
    if (p.window == popup) return p.record;
  return 0;
}

HWND wgPopupMenuGetLast() { return livePopups.empty() ? 0 : livePopups.back().window; }

static void liveRemove(HWND popup) {
  for (size_t i = 0; i < livePopups.size(); i++)
    if (livePopups[i].window == popup) {
      livePopups.erase(livePopups.begin() + i);
      return;
    }
}

int wgIsTearOffItem(const char* text) {
  if (!text) return 0;
  return strncmp(text, tearOffMarker, 7) == 0 ? 1 : 0;
}

// One item read with its text; text is empty for separators and on failure.
struct MenuItem {
  int ok;
  UINT type;
  UINT state;
  UINT id;
  HMENU submenu;
  HBITMAP checked;
  HBITMAP unchecked;
  char text[256];
};

static MenuItem menuItemRead(HMENU menu, int index) {
  MenuItem it;
  memset(&it, 0, sizeof it);
  MENUITEMINFOA mi;
  memset(&mi, 0, sizeof mi);
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS;
  mi.dwTypeData = it.text;
  mi.cch = sizeof it.text - 1;
  if (!GetMenuItemInfoA(menu, index, TRUE, &mi)) {
    it.text[0] = 0;
    return it;
  }
  it.text[sizeof it.text - 1] = 0;
  if (mi.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) it.text[0] = 0;
  it.ok = 1;
  it.type = mi.fType;
  it.state = mi.fState;
  it.id = mi.wID;
  it.submenu = mi.hSubMenu;
  it.checked = mi.hbmpChecked;
  it.unchecked = mi.hbmpUnchecked;
  return it;
}

static int itemIsSeparator(const MenuItem& it) { return (it.type & MFT_SEPARATOR) ? 1 : 0; }

static int itemIsInactive(const MenuItem& it) { return (it.state & (MFS_GRAYED | MFS_DISABLED)) ? 1 : 0; }

// Finds the widest label and shortcut, then derives the window size. Separators add no width, yet
// count as full rows in the height. A 40-pixel shortcut reserves 56, so in a row ending at x 200
// the shortcut column starts at 144; a shortcut width of 0 means that no item has one.
static void popupLayout(WGPopupMenuRecord* r) {
  HGDIOBJ old = SelectObject(r->imageDc, wgGetFont(WG_FONT_MENU));
  int32_t label = 0, shortcut = 0;
  for (int i = 0; i < r->itemCount; i++) {
    MenuItem it = menuItemRead(r->menu, i);
    if (!it.ok || itemIsSeparator(it)) continue;
    const char* tab = strchr(it.text, '\t');
    int labelLength = tab ? (int)(tab - it.text) : (int)strlen(it.text);
    SIZE s;
    if (GetTextExtentPoint32A(r->imageDc, it.text, labelLength, &s) && s.cx > label) label = s.cx;
    if (tab && GetTextExtentPoint32A(r->imageDc, tab + 1, (int)strlen(tab + 1), &s) && s.cx > shortcut) shortcut = s.cx;
  }
  SelectObject(r->imageDc, old);
  r->shortcutWidth = shortcut != 0 ? shortcut + 16 : 0;
  r->labelWidth = label * 8 / 7;
  r->width = wgPopupMenuWidth(label, shortcut);
  r->height = wgPopupMenuHeight(r->itemCount);
}

static void menuArrowDraw(HDC dc, int right, int rowTop) {
  wgArrowRightDraw(dc, right - 16, rowTop + WG_MENU_ROW_HEIGHT / 2);
}

// A tick in the left margin for checked items that bring no check bitmap of their own.
static void checkMarkDraw(HDC dc, int rowTop, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  int m = rowTop + WG_MENU_ROW_HEIGHT / 2;
  for (int k = 0; k < 2; k++) {
    MoveToEx(dc, 1, m - 1 + k, 0);
    LineTo(dc, 3, m + 1 + k);
    LineTo(dc, 8, m - 4 + k);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Draws an item's text: the label in the menu font, the shortcut after a TAB in the default font in the
// right column.
static void menuItemTextDraw(HDC dc, const char* text, RECT rc, int32_t shortcutWidth, COLORREF color) {
  if (wgIsTearOffItem(text)) text += 7;
  SetTextColor(dc, color);
  SetBkMode(dc, TRANSPARENT);
  const char* tab = strchr(text, '\t');
  HGDIOBJ old = SelectObject(dc, wgGetFont(WG_FONT_MENU));
  if (!tab) {
    DrawTextA(dc, text, -1, &rc, DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS);
  } else {
    DrawTextA(dc, text, (int)(tab - text), &rc, DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS);
    RECT sc = rc;
    sc.left = rc.right - shortcutWidth;
    SelectObject(dc, wgGetFont(WG_FONT_DEFAULT));
    DrawTextA(dc, tab + 1, -1, &sc, DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS);
  }
  SelectObject(dc, old);
}

// Draws each row in its unhovered state into the image, once per opening. A menu changed while its
// popup is open therefore keeps its old look here, although popupPaint reads the hovered item
// afresh.
static void popupRender(WGPopupMenuRecord* r) {
  HDC dc = r->imageDc;
  int w = r->width, h = r->height;
  RECT all = {0, 0, w, h};
  wgFillRect(dc, &all, wgGetSysColorBrush(COLOR_BTNFACE));
  wgBevelDraw(dc, 0, 0, w, h, 0);
  int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
  for (int i = 0; i < r->itemCount; i++) {
    MenuItem it = menuItemRead(r->menu, i);
    if (!it.ok) continue;
    int top = WG_MENU_ROW_HEIGHT * i;
    RECT rc = {8, top, w, top + WG_MENU_ROW_HEIGHT};
    // Only the first item can be a tear-off caption; it is drawn as a strip of its own, and the
    // frame of the remaining rows starts below it at y 18.
    if (i == 0 && wgIsTearOffItem(it.text)) {
      wgBevelDraw(dc, 0, 0, w, 18, 0);
      RECT in = {1, 1, w - 1, 17};
      wgFillRect(dc, &in, wgGetSysColorBrush(COLOR_3DLIGHT));
      HGDIOBJ oldPen = SelectObject(dc, wgGetPen(COLOR_BTNSHADOW));
      MoveToEx(dc, 1, 16, 0);
      LineTo(dc, w - 1, 16);
      MoveToEx(dc, w - 2, 1, 0);
      LineTo(dc, w - 2, 17);
      SelectObject(dc, oldPen);
      HGDIOBJ oldFont = SelectObject(dc, wgGetFont(WG_FONT_PALETTE));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
      RECT tr = {9, 1, w - 1, 17};
      DrawTextA(dc, it.text + 7, -1, &tr, DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS);
      SelectObject(dc, oldFont);
      wgBevelDraw(dc, 0, 18, w, h - 18, 0);
      continue;
    }
    if (itemIsSeparator(it)) {
      wgBevelDraw(dc, 0, top + 8, w, 2, 1);
      continue;
    }
    int isChecked = (it.state & MFS_CHECKED) ? 1 : 0;
    HBITMAP mark = isChecked ? it.checked : it.unchecked;
    if (mark) {
      HGDIOBJ oldBitmap = SelectObject(r->bitmapDc, mark);
      MaskBlt(dc, rc.left, rc.top, cx, cy, r->bitmapDc, 0, 0, mark, 0, 0, 0x008800C6);
      SelectObject(r->bitmapDc, oldBitmap);
    } else if (isChecked) {
      checkMarkDraw(dc, top, itemIsInactive(it) ? wgGetSysColor(COLOR_GRAYTEXT) : wgGetSysColor(COLOR_3DDKSHADOW));
    }
    if (itemIsInactive(it)) {
      // The light copy, shifted by one pixel right and down, must be drawn first so that the grey
      // text lies over it and looks engraved.
      RECT emboss = rc;
      OffsetRect(&emboss, 1, 1);
      menuItemTextDraw(dc, it.text, emboss, r->shortcutWidth, wgGetSysColor(COLOR_BTNHIGHLIGHT));
      menuItemTextDraw(dc, it.text, rc, r->shortcutWidth, wgGetSysColor(COLOR_GRAYTEXT));
    } else {
      menuItemTextDraw(dc, it.text, rc, r->shortcutWidth, wgGetSysColor(7));
    }
    if (it.submenu) menuArrowDraw(dc, w, top);
  }
}

static void popupFreeResources(WGPopupMenuRecord* r) {
  // The DCs go first because a bitmap cannot be deleted while it is selected into one. Cleared
  // handles make a second call do nothing, which a modal popup needs: popupClose releases the
  // images and wgPopupMenuOpen calls this again.
  if (r->imageDc) {
    DeleteDC(r->imageDc);
    r->imageDc = 0;
  }
  if (r->bitmapDc) {
    DeleteDC(r->bitmapDc);
    r->bitmapDc = 0;
  }
  if (r->displayDc) {
    DeleteDC(r->displayDc);
    r->displayDc = 0;
  }
  if (r->image) {
    DeleteObject(r->image);
    r->image = 0;
  }
}

static void repaintNow(HWND window) {
  InvalidateRect(window, 0, FALSE);
  UpdateWindow(window);
}

// Closes a popup: tells the owner, closes the parent chain from the inside out, releases the images.
static void popupClose(HWND window) {
  WGPopupMenuRecord* r = wgPopupMenuGetRecord(window);
  if (!r) return;
  // Must come first: closing the parent, EndDialog and DestroyWindow can send this window further
  // messages, which then find no record and so cannot close or free it twice.
  liveRemove(window);
  PostMessageA(r->owner, WM_MENUSELECT, 0x8000FFFF, 0);
  HWND parent = r->parent;
  // A parent that is already closed is skipped. Each parent closes its own parent in turn, so a
  // choice in a submenu closes the whole chain unless popupCaptureChanged has cut a link.
  if (parent && wgPopupMenuGetRecord(parent)) SendMessageA(parent, WM_CLOSE, 0, 0);
  popupFreeResources(r);
  // A modal record must outlive this call, since wgPopupMenuOpen reads the chosen id from it after
  // the dialog returns and then frees it. A modeless record is freed here, so callers must not use
  // r after popupClose.
  if (r->modal) {
    EndDialog(window, 1);
  } else {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    free(r);
    DestroyWindow(window);
  }
}

static int isAncestor(WGPopupMenuRecord* r, HWND candidate) {
  for (HWND p = r->parent; p;) {
    if (p == candidate) return 1;
    WGPopupMenuRecord* pr = wgPopupMenuGetRecord(p);
    if (!pr) return 0;
    p = pr->parent;
  }
  return 0;
}

static HWND windowUnderPointer() {
  POINT p;
  GetCursorPos(&p);
  return WindowFromPoint(p);
}

// Finds the hovered row from the pointer position at paint time, so a mouse move needs a repaint
// to move the highlight. The highlighted row is drawn first and cut out of the clip region; the
// image then fills the rest without overwriting the row, which would make it flicker.
static void popupPaint(HWND window, WGPopupMenuRecord* r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  RECT cr;
  GetClientRect(window, &cr);
  if (PtInRect(&cr, p)) {
    int row = wgPopupMenuRowAt(p.y, r->itemCount);
    if (row >= 0) {
      MenuItem it = menuItemRead(r->menu, row);
      int rowTop = row * WG_MENU_ROW_HEIGHT + 1;
      r->hoveredId = it.id;
      // Inactive items and separators are reported too, though they get no highlight. The low word
      // holds the id: 0x1234 goes out as 0x80001234.
      PostMessageA(r->owner, WM_MENUSELECT, (WPARAM)((it.id & 0xFFFF) | 0x80000000u), 0);
      int tearOff = row == 0 && wgIsTearOffItem(it.text);
      if (it.ok && !tearOff && !itemIsInactive(it) && !itemIsSeparator(it)) {
        wgBevelDraw(dc, 1, rowTop, r->width - 2, 18, 1);
        RECT in = {2, rowTop + 1, r->width - 2, rowTop + 17};
        wgFillRect(dc, &in, wgGetSysColorBrush(COLOR_BTNSHADOW));
        RECT tr = {7, rowTop + 2, r->width - 2, rowTop + 17};
        menuItemTextDraw(dc, it.text, tr, r->shortcutWidth, highlightTextColor);
        if (it.submenu) menuArrowDraw(dc, r->width, rowTop);
        ExcludeClipRect(dc, 1, rowTop, r->width - 1, rowTop + 18);
      }
    }
  }
  BitBlt(dc, 0, 0, r->width, r->height, r->imageDc, 0, 0, SRCCOPY);
  EndPaint(window, &ps);
}

// The capture brings presses outside the window here as well. Such a press marks the popup of the
// chain that lies under the pointer, if there is one, and releases the capture; the rest happens
// in popupCaptureChanged, which hands the press on to a marked ancestor.
static void popupButtonDown(HWND window, WGPopupMenuRecord* r, LPARAM lParam) {
  POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  RECT cr;
  GetClientRect(window, &cr);
  if (PtInRect(&cr, p)) {
    r->pressed = 1;
    repaintNow(window);
    // A press arriving while a submenu is open is normally one that the submenu handed on from
    // popupCaptureChanged; this popup takes the mouse back so that later clicks reach it.
    if (r->submenuOpen) {
      r->submenuOpen = 0;
      r->forwardPress = 1;
      SetCapture(window);
    }
    return;
  }
  HWND under = windowUnderPointer();
  for (HWND q = window; q;) {
    WGPopupMenuRecord* qr = wgPopupMenuGetRecord(q);
    if (!qr) break;
    if (q == under) {
      qr->forwardPress = 1;
      break;
    }
    q = qr->parent;
  }
  ReleaseCapture();
}

static void popupButtonUp(HWND window, WGPopupMenuRecord* r, LPARAM lParam) {
  r->pressed = 0;
  repaintNow(window);
  POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
  RECT cr;
  GetClientRect(window, &cr);
  if (!PtInRect(&cr, p)) {
    if (r->modal) {
      r->chosen = WG_POPUP_DISMISSED;
      popupClose(window);
    }
    return;
  }
  int row = wgPopupMenuRowAt(p.y, r->itemCount);
  if (row < 0) return;
  MenuItem it = menuItemRead(r->menu, row);
  if (!it.ok || itemIsInactive(it) || itemIsSeparator(it)) return;
  if (it.submenu) {
    // The new popup is placed one pixel up and left of the anchor. For a 200-pixel-wide parent and
    // row 0, client point (199, 1) puts its corner at (198, 0), unless clamping to the screen
    // moves it.
    POINT anchor = {cr.right - 1, row * WG_MENU_ROW_HEIGHT + 1};
    ClientToScreen(window, &anchor);
    // Set before the call: the submenu takes the capture while it opens, and the WM_CAPTURECHANGED
    // this sends here would otherwise close a modeless popup under its own submenu.
    r->submenuOpen = 1;
    r->pressed = 0;
    r->forwardPress = 0;
    if (!wgPopupMenuOpen(it.submenu, 0, anchor.x, anchor.y, window, r->owner)) r->submenuOpen = 0;
    return;
  }
  r->chosen = it.id;
  // Posted, so the owner handles the command after the popup has closed. A modal popup reports
  // through r->chosen instead.
  if (!r->modal) PostMessageA(r->owner, WM_COMMAND, (WPARAM)(it.id & 0xFFFF), 0);
  popupClose(window);
}

// Decides what a lost capture means. With a submenu of its own open it is expected and ignored. If
// the pointer is over an ancestor marked by popupButtonDown, the press is replayed there and only
// the popups below it close; over an unmarked ancestor, or anywhere else for a modeless popup, the
// whole chain closes. A modal popup elsewhere stays open.
static void popupCaptureChanged(HWND window, WGPopupMenuRecord* r) {
  if (r->submenuOpen) return;
  HWND under = windowUnderPointer();
  if (under && isAncestor(r, under)) {
    WGPopupMenuRecord* ar = wgPopupMenuGetRecord(under);
    if (ar && ar->forwardPress) {
      // Cut the link that leads to the ancestor so that closing stops below it.
      for (HWND q = window; q;) {
        WGPopupMenuRecord* qr = wgPopupMenuGetRecord(q);
        if (!qr) break;
        if (qr->parent == under) {
          qr->parent = 0;
          break;
        }
        q = qr->parent;
      }
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(under, &p);
      SendMessageA(under, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    popupClose(window);
    return;
  }
  if (!r->modal) popupClose(window);
}

static INT_PTR CALLBACK wgPopupMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    WGPopupMenuRecord* r = (WGPopupMenuRecord*)lParam;
    if (!r) return FALSE;
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)r);
    livePopups.push_back(LivePopup{window, r});
    r->pressed = 0;
    r->submenuOpen = 0;
    int32_t x = r->x, y = r->y;
    wgPopupMenuClamp(&x, &y, r->width, r->height, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    r->x = x;
    r->y = y;
    MoveWindow(window, x, y, r->width, r->height, FALSE);
    ShowWindow(window, SW_SHOW);
    repaintNow(window);
    SetFocus(window);
    SetCapture(window);
    return FALSE;
  }
  WGPopupMenuRecord* r = wgPopupMenuGetRecord(window);
  if (!r) return FALSE;
  switch (message) {
    case WM_ERASEBKGND: SetWindowLongPtrA(window, DWLP_MSGRESULT, 1); return TRUE;
    case WM_PAINT: popupPaint(window, r); return TRUE;
    case WM_MOUSEMOVE:
      // The synchronous repaint updates hoveredId before it is sent. Off the rows the previous id
      // is sent again.
      repaintNow(window);
      SendMessageA(r->owner, WM_MENUSELECT, (WPARAM)(r->hoveredId & 0xFFFF), 0);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: popupButtonDown(window, r, lParam); return TRUE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: popupButtonUp(window, r, lParam); return TRUE;
    case WM_CAPTURECHANGED: popupCaptureChanged(window, r); return TRUE;
    case WM_KEYUP:
      // Escape leaves chosen at 0, so a modal wgPopupMenuOpen returns 0.
      if (wParam == VK_ESCAPE) popupClose(window);
      return TRUE;
    case WM_CLOSE: popupClose(window); return TRUE;
  }
  return FALSE;
}

// Returns 0 when nothing could be opened, 1 for an opened modeless popup, and for a modal one the
// chosen id, WG_POPUP_DISMISSED or 0. With a parent given, the upward and modal flags are ignored,
// so a submenu is modeless. An open modeless popup owns its record and frees it in popupClose.
uint32_t wgPopupMenuOpen(HMENU menu, uint32_t flags, int x, int y, HWND parent, HWND owner) {
  if (!menu) return 0;
  int count = GetMenuItemCount(menu);
  if (count <= 0) return 0;
  WGPopupMenuRecord* r = (WGPopupMenuRecord*)calloc(1, sizeof(WGPopupMenuRecord));
  if (!r) return 0;
  r->itemCount = count;
  r->menu = menu;
  r->owner = owner;
  r->parent = parent;
  r->displayDc = CreateDCA("DISPLAY", 0, 0, 0);
  r->imageDc = CreateCompatibleDC(r->displayDc);
  r->bitmapDc = CreateCompatibleDC(r->displayDc);
  popupLayout(r);
  r->image = r->displayDc ? CreateCompatibleBitmap(r->displayDc, r->width, r->height) : 0;
  if (!r->displayDc || !r->imageDc || !r->bitmapDc || !r->image) {
    popupFreeResources(r);
    free(r);
    return 0;
  }
  SelectObject(r->imageDc, r->image);
  popupRender(r);
  r->placementWidth = r->width;
  r->placementHeight = r->height;
  r->x = x - 1;
  r->y = y - 1;
  // For y 500 and height 120 the top is at 379, so the popup ends just above the given point.
  if (!parent && (flags & WG_POPUP_UPWARD)) r->y = y - 1 - r->height;

  // Zeros after the header mean no menu, the standard dialog class and no title. The position and
  // size below are replaced in WM_INITDIALOG.
  r->dialogTemplate = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1024);
  if (!r->dialogTemplate) {
    popupFreeResources(r);
    free(r);
    return 0;
  }
  DLGTEMPLATE* t = (DLGTEMPLATE*)GlobalLock(r->dialogTemplate);
  t->style = 0x80000201;  // WS_POPUP | DS_SETFOREGROUND | DS_ABSALIGN
  t->dwExtendedStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  t->cdit = 0;
  t->x = 10;
  t->y = 10;
  t->cx = 100;
  t->cy = 100;
  GlobalUnlock(r->dialogTemplate);

  t = (DLGTEMPLATE*)GlobalLock(r->dialogTemplate);
  if (!parent && (flags & WG_POPUP_MODAL)) {
    r->modal = 1;
    INT_PTR result = DialogBoxIndirectParamA(wgGetInstance(), t, owner, wgPopupMenuProc, (LPARAM)r);
    GlobalUnlock(r->dialogTemplate);
    GlobalFree(r->dialogTemplate);
    uint32_t chosen = result == -1 ? 0 : r->chosen;
    popupFreeResources(r);
    free(r);
    return chosen;
  }
  HWND w = CreateDialogIndirectParamA(wgGetInstance(), t, owner, wgPopupMenuProc, (LPARAM)r);
  GlobalUnlock(r->dialogTemplate);
  GlobalFree(r->dialogTemplate);
  r->dialogTemplate = 0;
  if (!w) {
    popupFreeResources(r);
    free(r);
    return 0;
  }
  return 1;
}

// Opens a first-level popup. Without WG_POPUP_MODAL it returns as soon as the popup is open, and
// the choice reaches the owner later as WM_COMMAND.
uint32_t wgTrackPopupMenu(HMENU menu, uint32_t flags, int x, int y, int reserved, HWND owner, const RECT* reserved2) {
  (void)reserved;
  (void)reserved2;
  if (!menu) return 0;
  return wgPopupMenuOpen(menu, flags, x, y, 0, owner);
}

static LRESULT CALLBACK popupClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Popups are created from a template with the standard dialog class, not this one. RegisterClassA
// fails for a name already registered, so a second call for the same instance returns 0.
int wgPopupMenuRegister(HINSTANCE instance) {
  WNDCLASSA wc;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = popupClassProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = wgGetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = wgPopupMenuClassName;
  return RegisterClassA(&wc) ? 1 : 0;
}
