// The History palette: a dialog inside a toolkit palette window that shows the history list of the
// active project and follows the project windows as they are made, activated and closed.
#include <windowsx.h>

#include "shell/history/history.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/draw.h"
#include "wg/palette.h"
#include "wg/scheme.h"
#include "wg/sizeGrip.h"
#include "wg/toolkit.h"

namespace {

struct {
  HWND dialog;
  HWND palette;
  HWND shownList;
  HWND listHome;  // the window the shown list came from (the main frame)
  WGSizeGrip grip;
  HCURSOR cursor;
  HICON icons[3];
} palette;

const int dialogWidth = 204;
const int stripHeight = 18;

HWND frameOrNull() { return frameGetWindow(); }

void listGiveBack(HWND list) {
  if (!list || !IsWindow(list)) return;
  ShowWindow(list, SW_HIDE);
  HWND home = palette.listHome && IsWindow(palette.listHome) ? palette.listHome : frameOrNull();
  SetParent(list, home);
}

void layout(HWND dialog) {
  if (!palette.shownList) return;
  RECT r;
  GetClientRect(dialog, &r);
  int h = r.bottom - stripHeight;
  MoveWindow(palette.shownList, 0, 0, r.right, h > 0 ? h : 0, TRUE);
}

// Puts the project's list into the dialog and shows it; the list shown before goes back to the frame,
// so that closing the palette never destroys another project's history with the dialog.
void showList(HWND dialog, HWND list) {
  if (list == palette.shownList) return;
  HWND former = palette.shownList;
  palette.shownList = nullptr;
  if (former) listGiveBack(former);
  if (list && IsWindow(list)) {
    HWND home = GetParent(list);
    if (home && home != dialog) palette.listHome = home;
    SetParent(list, dialog);
    palette.shownList = list;
    layout(dialog);
    ShowWindow(list, SW_SHOW);
  }
  SendMessageA(dialog, messageHistoryUpdate(), 0, 0);
}

void resizeTo(HWND dialog, int height) {
  int minimum = historyGetItemHeight() + 84;
  if (height < minimum) height = minimum;
  SetWindowPos(dialog, nullptr, 0, 0, dialogWidth, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layout(dialog);
  wgSizeGripFitPalette(palette.palette, dialogWidth, height);
}

void forget(HWND dialog) {
  if (palette.dialog == dialog) {
    palette.dialog = nullptr;
    palette.palette = nullptr;
    palette.shownList = nullptr;
    palette.grip.resizing = 0;
  }
}

}  // namespace

HWND historyPaletteGetWindow() { return palette.dialog; }
HWND historyPaletteGetShownList() { return palette.shownList; }

void historyRefreshPalette() {
  if (palette.shownList && IsWindow(palette.shownList))
    RedrawWindow(palette.shownList, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

INT_PTR CALLBACK historyPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == messagePaletteNotify()) {
    // Only the record of a broadcast in progress is read: no other sender can hand over an address.
    const PaletteNotify* n = paletteNotifyCurrent();
    if (!n || reinterpret_cast<WPARAM>(n) != wParam || !n->window) return TRUE;
    Project* p = projectGetFromView(n->window);
    if (!p) return TRUE;
    switch (n->message) {
      case WM_CREATE:
      case WM_ACTIVATE:
      case WM_MDICREATE:
      case WM_MDIACTIVATE:
        if (p->historyWidget != palette.shownList) showList(dialog, p->historyWidget);
        break;
      case WM_CLOSE:
        // Only the closing project's own list is taken away.
        if (p->historyWidget && p->historyWidget == palette.shownList) {
          listGiveBack(palette.shownList);
          palette.shownList = nullptr;
        }
        break;
    }
    return TRUE;
  }
  if (message != 0 && message == messageHistoryUpdate()) {
    (void)projectGetActive();
    return TRUE;
  }
  INT_PTR gripResult;
  if (wgSizeGripMessage(&palette.grip, dialog, message, wParam, lParam, resizeTo, &gripResult)) return gripResult;
  switch (message) {
    case WM_INITDIALOG: {
      WGPaletteDescriptor* descriptor = reinterpret_cast<WGPaletteDescriptor*>(lParam);
      palette.dialog = dialog;
      palette.cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(421));
      static const int iconIds[3] = {393, 422, 423};
      for (int i = 0; i < 3; ++i) palette.icons[i] = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconIds[i]));
      palette.palette = descriptor ? wgPaletteCreate(descriptor) : nullptr;
      if (descriptor && !palette.palette) {
        forget(dialog);
        DestroyWindow(dialog);
        return FALSE;
      }
      if (palette.palette) {
        SetParent(dialog, palette.palette);
        wgPaletteSetUserData(palette.palette, dialog);
      }
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      if (Project* p = projectGetActive()) showList(dialog, p->historyWidget);
      SendMessageA(dialog, messageHistoryUpdate(), 0, 0);
      SetWindowPos(dialog, nullptr, 2, 20, dialogWidth, 154, SWP_NOZORDER | SWP_NOACTIVATE);
      layout(dialog);
      if (palette.palette) {
        wgPaletteSetTitle(palette.palette, "History", 0);
        wgPaletteSetSize(palette.palette, 208, 176, 0);
        wgPaletteSetExpanded(palette.palette, descriptor->expanded ? 1 : 0, 1);
      }
      ShowWindow(dialog, SW_SHOW);
      if (palette.palette) ShowWindow(palette.palette, SW_SHOW);
      return TRUE;
    }
    case WM_SIZE:
      layout(dialog);
      return TRUE;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dialog, &ps);
      RECT r;
      GetClientRect(dialog, &r);
      FillRect(dc, &r, wgGetSysColorBrush(COLOR_BTNFACE));
      wgStackGlyphDraw(dc, r.right - 15, r.bottom - 15);
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_ACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      // A palette dialog is a child window: a click into it makes it the loop's dialog.
      messageLoopSetDialog(dialog);
      return FALSE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CLOSE: {
      listGiveBack(palette.shownList);
      palette.shownList = nullptr;
      HWND frame = palette.palette;
      if (frame) {
        wgPaletteSetUserData(frame, nullptr);
        SetParent(dialog, frameOrNull());
      }
      forget(dialog);
      if (frame && IsWindow(frame)) SendMessageA(frame, WM_CLOSE, 0, 0);
      DestroyWindow(dialog);
      return TRUE;
    }
    case WM_DESTROY: {
      // Whatever ends the dialog, no project's list goes down with it.
      if (palette.dialog == dialog) listGiveBack(palette.shownList);
      forget(dialog);
      paletteDialogForget(dialog, paletteHistory);
      return FALSE;
    }
  }
  return FALSE;
}
