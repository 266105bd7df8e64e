/*
 * Runs the strip along the bottom of the screen, with its texts, project menu, mask boxes and the
 * zoom and navigator drags. statusBarCreate makes the dialog from a template built in memory,
 * statusBarProc adds the controls, and layout places them when the bar moves or changes size.
 * statusBarRefresh copies the active project's state into the controls; clicks and drags go the
 * other way and change the project's zoom, scroll or mask flags. Both drags capture the mouse and
 * save the pointer, and their end routines restore it once, even when the capture is taken away.
 */
#include "shell/frame/frameWindows.h"
#include "shell/frame/statusBar.h"

#include <cstring>
#include <initializer_list>

#include "menuLayout.h"
#include "shell/frame/mainFrame.h"
#include "shell/frame/menuState.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"

namespace {

// Stays null until CreateDialogIndirectParamA returns. While WM_INITDIALOG runs, field and layout
// therefore find nothing, and statusBarProc uses its own window argument.
HWND bar;
int shown;
// Owned here: no window holds this menu, so statusBarRefresh frees the old one before building
// anew and statusBarDestroy frees the last.
HMENU projectsMenu;
// 1 while a drag has the pointer hidden. It keeps the two ShowCursor calls in pairs, as Windows
// counts them.
int zoomDrag;
POINT dragSavedCursor;
HCURSOR dragSavedShape;

// Template 363: a child dialog, 186 by 94 units, "Arial" 8, with the projects button 1323.
const DLGTEMPLATE* barTemplate() {
  static WORD words[128];
  static bool made;
  if (made) return reinterpret_cast<const DLGTEMPLATE*>(words);
  WORD* w = words;
  DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(w);
  // DS_SETFONT makes the point size and the font name part of the header, right after the title.
  t->style = WS_CHILD | WS_CLIPSIBLINGS | DS_SETFONT;
  t->dwExtendedStyle = WS_EX_NOPARENTNOTIFY;
  t->cdit = 1;
  t->cx = 186;
  t->cy = 94;
  w = reinterpret_cast<WORD*>(t + 1);
  *w++ = 0;  // menu
  *w++ = 0;  // class
  *w++ = 0;  // title
  *w++ = 8;  // point size
  // Template strings are UTF-16. Widening each char to a WORD is enough for plain ASCII.
  for (const char* s = "Arial"; *s; ++s) *w++ = (WORD)*s;
  *w++ = 0;
  // The item starts on a DWORD boundary.
  if ((reinterpret_cast<uintptr_t>(w) & 3) != 0) ++w;
  // The header takes 9 words, menu, class and title 3, the point size 1 and the font name with its
  // zero 6: 19 words or 38 bytes. In a DWORD-aligned buffer one word is skipped and the item
  // starts at byte 40.
  DLGITEMTEMPLATE* item = reinterpret_cast<DLGITEMTEMPLATE*>(w);
  item->style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
  item->x = 109;
  item->y = 0;
  item->cx = 77;
  item->cy = 12;
  item->id = 1323;
  // 0xFFFF says that a class number follows in place of a class name.
  w = reinterpret_cast<WORD*>(item + 1);
  *w++ = 0xFFFF;
  *w++ = 0x0080;  // BUTTON
  for (const char* s = "Project"; *s; ++s) *w++ = (WORD)*s;
  *w++ = 0;
  *w++ = 0;  // no creation data
  made = true;
  return reinterpret_cast<const DLGTEMPLATE*>(words);
}

void layout() {
  if (!bar) return;
  RECT c;
  GetClientRect(bar, &c);
  HWND projects = GetDlgItem(bar, statusBarProjects);
  RECT pr = {};
  if (projects) GetWindowRect(projects, &pr);
  StatusBarPlace places[statusBarControlCount];
  // The projects button's present width is passed in because the template gives it in dialog
  // units, whose size in pixels depends on the font.
  statusBarLayoutCompute(c.left, c.top, c.right, c.bottom, palettesDockGetWidth(), pr.right - pr.left, places);
  for (const StatusBarPlace& p : places) {
    HWND control = GetDlgItem(bar, p.id);
    if (control) MoveWindow(control, p.x, p.y, p.width > 0 ? p.width : 0, p.height > 0 ? p.height : 0, TRUE);
  }
}

HWND field(int id) { return bar ? GetDlgItem(bar, id) : nullptr; }

void setFieldText(int id, const char* text) {
  HWND f = field(id);
  if (!f) return;
  // Toolkit edit fields get their text through the toolkit, other controls as window text.
  if (wgEditGetRecord(f)) wgEditSetText(f, text);
  else SetWindowTextA(f, text);
}

void zoomDragEnd() {
  if (!zoomDrag) return;
  // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED, which calls this function
  // again. The second call must return before it shows the cursor once more.
  zoomDrag = 0;
  if (GetCapture() == bar) ReleaseCapture();
  SetCursorPos(dragSavedCursor.x, dragSavedCursor.y);
  SetCursor(dragSavedShape);
  ShowCursor(TRUE);
}

void zoomDragStart() {
  Project* p = projectGetActive();
  if (!p || zoomDrag) return;
  zoomDrag = 1;
  SetCapture(bar);
  dragSavedShape = GetCursor();
  // Saved before the pointer is moved below, so that zoomDragEnd can put it back.
  GetCursorPos(&dragSavedCursor);
  ShowCursor(FALSE);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Larger zooms lie higher on the screen. With a height of 1080 a step is 1080 / 31 = 34 pixels:
  // 1:1 gives position 16 and y 544, 4:1 gives 12 and y 408.
  int pos = p->zoomNum <= 1 ? (int)p->zoomDen + 15 : 16 - (int)p->zoomNum;
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, screenHeight / 31 * pos);
}

// The Mask box leads and the quick mask flag follows it. With the mask off, a click on the view
// box flips the view flag, checks the Mask box and so turns quick mask on too.
void quickMaskSwitch(bool fromMaskView) {
  Project* p = projectGetActive();
  if (!p) return;
  HWND maskBox = field(statusBarQuickMask), viewBox = field(statusBarMaskView);
  if (fromMaskView) {
    p->flags ^= projectFlagMaskView;
    if (!wgCheckBoxGetCheck(maskBox)) wgCheckBoxSetCheck(maskBox, 1);
  }
  uint32_t before = p->flags;
  if (!wgCheckBoxGetCheck(maskBox)) {
    p->flags &= ~(uint32_t)projectFlagQuickMask;
    wgCheckBoxSetCheck(viewBox, 0);
  } else {
    p->flags |= projectFlagQuickMask;
  }
  if ((before ^ p->flags) & projectFlagQuickMask) {
    projectRedraw(p);
    // The same tail as the Quick Mask command: caption and menus follow the mode.
    projectWindowSetTitle(projectGetWindow(p));
    menuUpdateState(p);
  }
}


// The navigator: a thumbnail of the active project's canvas popped up from the Navigator button; the
// rectangle of the visible part follows the pointer and scrolls the view.
HWND navigator;
// navCurrent is where the rectangle belongs, navDrawn where it is inverted on the screen.
// Inverting navDrawn a second time erases it.
RECT navCurrent, navDrawn;
POINT navSavedCursor;
HCURSOR navSavedShape;

// Thumbnail scale: client pixels per image pixel (a real number; whole pixels only in the results).
double navScale(HWND window, Project* p) {
  // Leaves a margin of 10 pixels on both sides: a client width of 200 and an image width of 720
  // give 180 / 720 = 0.25. The result is 0 without a usable project, so test it before dividing.
  RECT c;
  GetClientRect(window, &c);
  return p && p->width > 0 ? (double)(c.right - 20) / p->width : 0;
}

// Goes from view pixels to image pixels to thumbnail pixels. At zoom 1:2 and scale 0.25, a scroll
// of 40 is image column 80 and left 20 + 10 = 30; a view 300 wide shows 600 columns, so right is
// 30 + 150 = 180. Without a view the rectangle is empty.
RECT navViewRect(HWND window, Project* p) {
  RECT r = {10, 10, 10, 10};
  if (!p || !p->view || p->zoomNum <= 0) return r;
  RECT vc;
  GetClientRect(p->view, &vc);
  double toImage = p->zoomDen / p->zoomNum;
  int x = (int)(projectGetScrollX(p) * toImage), y = (int)(projectGetScrollY(p) * toImage);
  int w = (int)(vc.right * toImage), h = (int)(vc.bottom * toImage);
  // A view larger than the canvas would otherwise give a rectangle wider than the thumbnail.
  if (w > p->width) w = p->width;
  if (h > p->height) h = p->height;
  double s = navScale(window, p);
  r.left = (int)(x * s) + 10;
  r.top = (int)(y * s) + 10;
  r.right = r.left + (int)(w * s);
  r.bottom = r.top + (int)(h * s);
  return r;
}

// Inverting is its own undo, so the same call draws and erases. The side lines leave out the first
// and last row, which the horizontal lines handle, as a pixel inverted twice would disappear.
void navInvertRect(HWND window, const RECT& r) {
  HDC dc = GetDC(window);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w > 0 && h > 0) {
    PatBlt(dc, r.left, r.top, w - 1 > 0 ? w - 1 : 1, 1, DSTINVERT);
    if (h > 2) PatBlt(dc, r.right - 1, r.top + 1, 1, h - 2, DSTINVERT);
    PatBlt(dc, r.left, r.bottom - 1, w - 1 > 0 ? w - 1 : 1, 1, DSTINVERT);
    if (h > 2) PatBlt(dc, r.left, r.top + 1, 1, h - 2, DSTINVERT);
  }
  ReleaseDC(window, dc);
}

// Puts the pointer at the rectangle's centre and confines it so that the rectangle stays on the
// thumbnail. With a client width of 200 and a rectangle 150 wide, the pointer may go from x 85 to
// 115.
void navCentreAndClip(HWND window) {
  POINT centre = {(navCurrent.left + navCurrent.right) / 2, (navCurrent.top + navCurrent.bottom) / 2};
  ClientToScreen(window, &centre);
  SetCursorPos(centre.x, centre.y);
  RECT c;
  GetClientRect(window, &c);
  int hw = (navCurrent.right - navCurrent.left) / 2, hh = (navCurrent.bottom - navCurrent.top) / 2;
  POINT a = {hw + 10, hh + 10}, b = {c.right - hw - 10, c.bottom - hh - 10};
  // Rounding or a rectangle as large as the thumbnail can cross the limits; the pointer then stays
  // at one place on that axis.
  if (b.x < a.x) b.x = a.x;
  if (b.y < a.y) b.y = a.y;
  ClientToScreen(window, &a);
  ClientToScreen(window, &b);
  // The right and bottom of a clip rectangle are exclusive. Without the 1 added, equal limits
  // would make it empty.
  RECT clip = {a.x, a.y, b.x + 1, b.y + 1};
  ClipCursor(&clip);
}

void navEnd(HWND window) {
  if (!navigator) return;
  // Cleared first, since releasing the capture sends WM_CAPTURECHANGED, which comes back here and
  // must find nothing to do.
  navigator = nullptr;
  // The clip is lifted before the pointer is put back, because SetCursorPos cannot leave the clip
  // rectangle.
  ClipCursor(nullptr);
  if (GetCapture() == window) ReleaseCapture();
  SetCursorPos(navSavedCursor.x, navSavedCursor.y);
  SetCursor(navSavedShape);
  DestroyWindow(window);
}

INT_PTR CALLBACK navigatorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Project* p = projectGetActive();
  switch (message) {
    case WM_INITDIALOG: {
      if (!p || p->width <= 0 || p->height <= 0) return FALSE;
      // The longer side gets 180 pixels and the other keeps the proportion: 1200 by 800 becomes
      // 180 by 120. The 20 added below is the margin on both sides.
      int tw = 180, th = 180;
      if (p->width >= p->height) th = (int)(180.0 * p->height / p->width);
      else tw = (int)(180.0 * p->width / p->height);
      RECT frameSize = {0, 0, tw + 20, th + 20};
      AdjustWindowRectEx(&frameSize, GetWindowLongA(window, GWL_STYLE), FALSE, GetWindowLongA(window, GWL_EXSTYLE));
      int ww = frameSize.right - frameSize.left, wh = frameSize.bottom - frameSize.top;
      MoveWindow(window, 0, GetSystemMetrics(SM_CYSCREEN) - wh, ww, wh, FALSE);
      ShowWindow(window, SW_SHOW);
      // Needs the final window size, since the scale comes from the client area. The outline
      // itself is drawn by WM_PAINT.
      navCurrent = navDrawn = navViewRect(window, p);
      navCentreAndClip(window);
      return FALSE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT c;
      GetClientRect(window, &c);
      FillRect(dc, &c, wgGetSysColorBrush(15));
      wgBevelDrawRect(dc, &c, 0);
      double s = navScale(window, p);
      int old = SetStretchBltMode(dc, COLORONCOLOR);
      // Each strip is drawn one row higher than its scaled height, which covers the gaps that
      // rounding down would leave between strips.
      for (DisplayStrip* strip = p ? projectGetDisplayStrips(p) : nullptr; strip; strip = strip->next)
        if (strip->dc)
          StretchBlt(dc, 10, 10 + (int)(strip->y0 * s), c.right - 20, (int)(strip->height * s) + 1, strip->dc, 0, 0,
                     p->width, strip->height, SRCCOPY);
      SetStretchBltMode(dc, old);
      EndPaint(window, &ps);
      navInvertRect(window, navCurrent);
      navDrawn = navCurrent;
      return TRUE;
    }
    case WM_MOUSEMOVE: {
      if (!p) return TRUE;
      // The old outline is erased while navDrawn still tells where it is.
      navInvertRect(window, navDrawn);
      double s = navScale(window, p);
      // With the mouse captured, positions left of or above the window are negative, hence the
      // signed casts.
      int cx = (short)LOWORD(lParam), cy = (short)HIWORD(lParam);
      if (s > 0) {
        // The reverse of navViewRect, with the pointer at the rectangle's centre: at scale 0.25
        // and zoom 1:2, a pointer at x 105 and a rectangle 150 wide give 105 - 10 - 75 = 20, image
        // column 80 and scroll 40.
        float sx = (float)(int)((cx - 10 - (navCurrent.right - navCurrent.left) / 2) / s * p->zoomNum / p->zoomDen);
        float sy = (float)(int)((cy - 10 - (navCurrent.bottom - navCurrent.top) / 2) / s * p->zoomNum / p->zoomDen);
        viewSetScroll(p->view, sx < 0 ? 0 : sx, sy < 0 ? 0 : sy);
        InvalidateRect(p->view, nullptr, FALSE);
        UpdateWindow(p->view);
      }
      // Read back from the project, so the outline shows the scroll it now has and not just the
      // pointer's place.
      navCurrent = navViewRect(window, p);
      navInvertRect(window, navCurrent);
      navDrawn = navCurrent;
      return TRUE;
    }
    case WM_RBUTTONDOWN: {
      if (!p) return TRUE;
      int n = (int)p->zoomNum, d = (int)p->zoomDen;
      bool step = false;
      // A right click zooms in and with Ctrl out, between 1:16 and 16:1; at either end step stays
      // false and nothing is redrawn.
      if (!(wParam & MK_CONTROL)) {
        if (n < 16) {
          if (n == 1 && d > 1) --d;
          else if (d == 1) ++n;
          step = true;
        }
      } else if (d < 16) {
        if (d == 1 && n > 1) --n;
        else if (n == 1) ++d;
        step = true;
      }
      if (step) {
        viewSetZoom((float)n, (float)d, 0, 0, 0);
        if (p->view) UpdateWindow(p->view);
        // A new zoom changes the rectangle's size, so the pointer limits are computed again.
        // Nothing is inverted here, as the whole window is repainted and WM_PAINT draws the
        // outline.
        navCurrent = navDrawn = navViewRect(window, p);
        navCentreAndClip(window);
        InvalidateRect(window, nullptr, TRUE);
      }
      return TRUE;
    }
    case WM_LBUTTONUP:
      navEnd(window);
      return TRUE;
    case WM_CAPTURECHANGED:
      // A lost capture frees the pointer too.
      if ((HWND)lParam != window) navEnd(window);
      return TRUE;
  }
  return FALSE;
}

const DLGTEMPLATE* navigatorTemplate() {
  static WORD words[32];
  DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(words);
  // Without WS_VISIBLE the window stays hidden until WM_INITDIALOG has replaced this provisional
  // size.
  t->style = WS_POPUP;
  t->cx = 186;
  t->cy = 94;
  return t;
}

void navigatorStart() {
  if (navigator || projectTableGetCount() == 0 || !projectGetActive()) return;
  // Saved before the window is created, because its WM_INITDIALOG already moves the pointer.
  GetCursorPos(&navSavedCursor);
  navSavedShape = GetCursor();
  navigator = CreateDialogIndirectParamA(frameInstance(), navigatorTemplate(), frameMain(), navigatorProc, 0);
  if (!navigator) return;
  // The mouse button is still down from the press that started this, so the capture brings the
  // moves and the release to the navigator.
  SetCapture(navigator);
  SetCursor(cursorTable[5]);
}

INT_PTR CALLBACK statusBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The controls start at 1 by 1 pixel; layout gives them their places later.
      wgEditCreate(window, "Ready", 1, 1, 1, 1, statusBarHint);
      wgEditCreate(window, "", 1, 1, 1, 1, statusBarProjectField);
      for (int id : {statusBarHint, statusBarProjectField}) {
        HWND f = GetDlgItem(window, id);
        if (f) {
          wgEditSetFlag(f, WG_EDIT_KEEP_COLORS);
          // Disabled, so the two text fields take neither focus nor clicks.
          EnableWindow(f, FALSE);
        }
      }
      wgButtonCreate(window, "Navigator", 1, 1, 1, 1, statusBarNavigator);
      CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_NOTIFY, 1, 1, 1, 1, window,
                      (HMENU)statusBarZoom, frameInstance(), nullptr);
      wgButtonCreate(window, "", 1, 1, 1, 1, statusBarMinimize);
      wgButtonCreate(window, "", 1, 1, 1, 1, statusBarClose);
      wgCheckBoxCreate(window, "Mask", 1, 1, 1, 1, statusBarQuickMask);
      wgCheckBoxCreate(window, "P", 1, 1, 1, 1, statusBarMaskView);
      wgCheckBoxSetFlag(GetDlgItem(window, statusBarQuickMask), 1, 0);
      wgCheckBoxSetFlag(GetDlgItem(window, statusBarMaskView), 1, 0);
      return FALSE;
    }
    case WM_MOVE:
    case WM_SIZE:
      layout();
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT c;
      GetClientRect(window, &c);
      FillRect(dc, &c, wgGetSysColorBrush(15));
      wgBevelDrawRect(dc, &c, 0);
      EndPaint(window, &ps);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      switch (wParam) {
        case statusBarProjects: wgPopupButtonDraw(item); break;
        case statusBarNavigator:
        case statusBarZoom:
          wgPushButtonDraw(item);
          // The drags start as the button is drawn pressed.
          if ((item->itemState & ODS_SELECTED) && item->itemAction == ODA_SELECT) {
            // Starting at the press lets the user drag with the button held, so WM_COMMAND has no
            // case for these two buttons.
            if (wParam == statusBarNavigator) navigatorStart();
            else zoomDragStart();
          }
          break;
        case statusBarMinimize: wgMinimizeButtonDraw(item); break;
        case statusBarClose: wgCloseButtonDraw(item); break;
        default: return FALSE;
      }
      return TRUE;
    }
    case WM_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow]);
      // A dialog procedure passes a message's result through DWLP_MSGRESULT; TRUE alone says just
      // that the message was handled. The 1 stops further cursor handling.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int code = HIWORD(wParam);
      // Other notifications, such as the focus changes a BS_NOTIFY button reports, are left alone.
      if (code != BN_CLICKED && code != 0) return FALSE;
      switch (id) {
        case statusBarProjects: {
          HWND button = field(statusBarProjects);
          RECT r;
          GetWindowRect(button, &r);
          uint32_t chosen = wgTrackPopupMenu(projectsMenu, 0x120, r.left, r.top, 0, window, 0);
          // Menu ids are 128 plus the project's number in the table, counted from 1: the third
          // project has id 131, and 131 - 128 finds it again. Values outside the range choose
          // nothing.
          if (chosen >= 129 && chosen < 65535) {
            HWND w = projectTableGetAt(chosen - 128);
            if (w) {
              SendMessageA(frameMdiClient(), WM_MDIACTIVATE, (WPARAM)w, 0);
              char title[projectTitleSize];
              if (Project* p = projectFromWindow(w)) {
                std::strncpy(title, p->title, sizeof title - 1);
                title[sizeof title - 1] = 0;
                SetWindowTextA(button, title);
              }
            }
          }
          return TRUE;
        }
        case statusBarMinimize: ShowWindow(frameScreen(), SW_SHOWMINIMIZED); return TRUE;
        case statusBarClose: SendMessageA(frameMain(), WM_CLOSE, 0, 0); return TRUE;
        case statusBarMaskView: quickMaskSwitch(true); return TRUE;
        case statusBarQuickMask: quickMaskSwitch(false); return TRUE;
      }
      return FALSE;
    }
    case WM_MOUSEMOVE:
      if (zoomDrag) {
        Project* p = projectGetActive();
        POINT pt;
        // The zoom is taken from the height on the whole screen, so the screen position is read
        // instead of the one in the message.
        GetCursorPos(&pt);
        float n, d;
        statusBarZoomAt(pt.y, GetSystemMetrics(SM_CYSCREEN), &n, &d);
        // Moves that stay within the same zoom step do not set the zoom again.
        if (p && (n != p->zoomNum || d != p->zoomDen)) viewSetZoom(n, d, 0, 0, 0);
      }
      return FALSE;
    case WM_LBUTTONUP:
      zoomDragEnd();
      return FALSE;
    case WM_CAPTURECHANGED:
      // A drag that loses the capture must not leave the pointer hidden.
      if ((HWND)lParam != window) zoomDragEnd();
      return FALSE;
  }
  return FALSE;
}

}  // namespace

HWND statusBarCreate() {
  // A repeated call returns the existing bar; a handle whose window is gone leads to a new one.
  if (bar && IsWindow(bar)) return bar;
  HWND frame = frameMain();
  bar = CreateDialogIndirectParamA(frameInstance(), barTemplate(), frame, statusBarProc, 0);
  if (!bar) return nullptr;
  if (HWND screen = frameScreen()) SetParent(bar, screen);
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  MoveWindow(bar, 0, h - statusBarGetHeight(), w, statusBarGetHeight(), TRUE);
  // The size messages sent during creation found bar still null, so the controls are placed here.
  layout();
  statusBarSetText("");
  return bar;
}

int statusBarShow() {
  if (!bar) return 0;
  shown = 1;
  ShowWindow(bar, SW_SHOW);
  // Makes the screen window lay itself out again. The shown mark is set before, so a handler that
  // asks statusBarIsShown gets 1.
  if (HWND screen = frameScreen()) SendMessageA(screen, WM_SIZE, 0, 0);
  return 1;
}

int statusBarIsShown() { return shown; }

void statusBarDestroy() {
  if (bar) DestroyWindow(bar);
  bar = nullptr;
  shown = 0;
  if (projectsMenu) DestroyMenu(projectsMenu);
  projectsMenu = nullptr;
}

HWND statusBarGetWindow() { return bar; }

void statusBarSetText(const char* text) { setFieldText(statusBarHint, text && *text ? text : "Ready"); }

// palettesDockCreate uses this height too, so changing it also moves and resizes the dock.
int statusBarGetHeight() { return 30; }

void statusBarRefresh() {
  if (projectsMenu) DestroyMenu(projectsMenu);
  projectsMenu = CreatePopupMenu();
  HWND active = projectTableGetActiveWindow();
  HWND button = field(statusBarProjects);
  uint32_t n = projectTableGetCount();
  for (uint32_t i = 1; i <= n; ++i) {
    HWND w = projectTableGetAt(i);
    Project* p = projectFromWindow(w);
    if (!p) continue;
    // A window without a project is skipped but keeps its number, so the ids still match the
    // table: if the second is skipped, the others are 129 and 131.
    InsertMenuA(projectsMenu, i - 1, MF_BYPOSITION | MF_STRING | (w == active ? MF_CHECKED : 0), 128 + i, p->title);
    if (w == active && button) SetWindowTextA(button, p->title);
  }
  Project* p = projectFromWindow(active);
  if (!n || !p) {
    if (button) SetWindowTextA(button, "Empty");
    setFieldText(statusBarProjectField, "");
    if (HWND zoom = field(statusBarZoom)) SetWindowTextA(zoom, "Zoom");
    return;
  }
  char text[128];
  statusBarProjectText(text, sizeof text, p->colorMode, p->width, p->height, p->gridShown);
  setFieldText(statusBarProjectField, text);
  statusBarZoomText(text, sizeof text, p->zoomNum, p->zoomDen);
  if (HWND zoom = field(statusBarZoom)) SetWindowTextA(zoom, text);
  // The boxes take over the project's flags, so they are right for quickMaskSwitch, which reads
  // them, after another project becomes active.
  wgCheckBoxSetCheck(field(statusBarQuickMask), (p->flags & projectFlagQuickMask) ? 1 : 0);
  wgCheckBoxSetCheck(field(statusBarMaskView), (p->flags & projectFlagMaskView) ? 1 : 0);
}

void statusBarUpdate() { statusBarRefresh(); }

int statusBarGetText(int id, char* out, int size) {
  if (!out || size <= 0) return 0;
  // Emptied first, so the caller has a valid string even when the control does not exist.
  out[0] = 0;
  HWND f = field(id);
  if (!f) return 0;
  if (wgEditGetRecord(f)) return wgEditGetText(f, out, size) ? 1 : 0;
  GetWindowTextA(f, out, size);
  return 1;
}

HMENU statusBarGetProjectsMenu() { return projectsMenu; }

// The first entry with the id wins; an id without a hint gets the resting text.
const char* statusBarHintFor(int id) {
  for (int i = 0; i < hintItemCount; ++i)
    if (hintItems[i].id == id) return hintItems[i].text;
  return "Ready";
}
