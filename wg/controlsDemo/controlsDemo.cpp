// Shows a floating palette with a shelf of a few hundred colours, a dock column with two docked
// palettes, a file list and an open popup menu with a submenu.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "wg/dock.h"
#include "wg/fileList.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/shelf.h"
#include "wg/slider.h"
#include "wg/wgBase.h"

static HWND mainWindow;
static HWND paletteDock;
static WGPaletteDescriptor descriptors[4];

// Owner of the dock and the floating palettes. The class has no background brush, so this fill is
// the only one; the answer 1 reports the background as erased.
static LRESULT CALLBACK mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT cr;
      GetClientRect(window, &cr);
      wgFillRect((HDC)wParam, &cr, wgGetSysColorBrush(COLOR_WINDOW));
      return 1;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The palettes ask their owner to dock and undock them.
static uint32_t paletteNotify(WGNotify* n) {
  if (n->code == WG_PALETTE_DOCK_CHOSEN) wgPaletteDock(n->source, paletteDock);
  else if (n->code == WG_PALETTE_UNDOCK_CHOSEN) wgPaletteUndock(n->source);
  else if (n->code == WG_PALETTE_SETCURSOR) SetCursor(LoadCursor(0, IDC_ARROW));
  return 1;
}

static uint32_t dockNotify(WGNotify* n) {
  if (n->code == WG_DOCK_SETCURSOR) SetCursor(LoadCursor(0, IDC_ARROW));
  return 1;
}

// Colour swatches: the item's user data is its colour.
static uint32_t swatchProc(WGShelfEvent* e) {
  if (e->event == WG_SHELF_PAINT) {
    // A 20 by 20 cell keeps its colour in the middle 16 by 16; the two nested one-pixel frames
    // below fill the margin of 2 in the face colour.
    RECT in = e->rect;
    InflateRect(&in, -2, -2);
    HBRUSH b = CreateSolidBrush((COLORREF)e->userData);
    FillRect(e->dc, &in, b);
    DeleteObject(b);
    RECT band = e->rect;
    FrameRect(e->dc, &band, wgGetSysColorBrush(COLOR_BTNFACE));
    InflateRect(&band, -1, -1);
    FrameRect(e->dc, &band, wgGetSysColorBrush(COLOR_BTNFACE));
    wgBevelDrawRect(e->dc, &in, (e->flags & WG_SHELF_SELECTED) ? 1 : 0);
  }
  return 1;
}

// paletteDock and mainWindow must exist before the first call, since their handles are copied into
// the descriptor. Each index takes its own slot, which stays in static storage after the call.
static HWND makePalette(int index, const char* title, int docked, int x, int y, int width, int height) {
  WGPaletteDescriptor* d = &descriptors[index];
  memset(d, 0, sizeof *d);
  d->size = WG_PALETTE_DESCRIPTOR_SIZE;
  d->x = x;
  d->y = y;
  d->width = width;
  d->docked = docked;
  d->dockOrOwner = docked ? paletteDock : mainWindow;
  d->undockOwner = mainWindow;
  // Copies at most one byte less than the field, so the zero left by memset ends a long title.
  strncpy(d->title, title, sizeof d->title - 1);
  HWND p = wgPaletteCreate(d);
  wgPaletteSetNotify(p, paletteNotify);
  wgPaletteSetSize(p, width, height, 0);
  wgPaletteSetExpanded(p, 1, 1);
  return p;
}

// Keeps messages flowing for a fixed time, so that the windows can paint and timers can run before
// the screen is copied.
static void pumpFor(DWORD milliseconds) {
  DWORD end = GetTickCount() + milliseconds;
  // The signed difference stays right when the tick count wraps to 0: with end at 100 and the
  // count at 0xFFFFFFF0 it still gives 116.
  while ((int)(end - GetTickCount()) > 0) {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Sleep(10);
  }
}

static int writeScreenshot(const char* path) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A positive height makes the section bottom-up, the row order of a BMP file, so the bits can be
  // written in one piece.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = 0;
  HDC screen = GetDC(0);
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, 0, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  // GDI may still hold the copy in its batch; the bits are read directly below and need it done.
  GdiFlush();
  // Rows are padded to four bytes: a width of 1366 gives 4098 bytes and a stride of 4100.
  int stride = (w * 3 + 3) & ~3;
  BITMAPFILEHEADER file;
  memset(&file, 0, sizeof file);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + stride * h;
  int ok = 0;
  FILE* f = fopen(path, "wb");
  if (f) {
    ok = fwrite(&file, sizeof file, 1, f) == 1 && fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
         fwrite(bits, (size_t)stride * h, 1, f) == 1;
    // The close runs even after a failed write, and its own failure counts too because buffered
    // bytes may only reach the disk then.
    ok = fclose(f) == 0 && ok;
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  ReleaseDC(0, screen);
  return ok;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  wgInit(instance);
  const char* shot = 0;
  // Everything after the 13 characters of the switch is the path, spaces included; quotes are not
  // removed.
  if (commandLine && strncmp(commandLine, "--screenshot ", 13) == 0) shot = commandLine + 13;

  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = mainProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "ControlsDemoScreenClass";
  RegisterClassA(&wc);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  mainWindow =
      CreateWindowExA(0, wc.lpszClassName, "Controls", WS_POPUP | WS_CLIPCHILDREN, 0, 0, sw, sh, 0, 0, instance, 0);
  ShowWindow(mainWindow, SW_SHOW);

  // The dock column at the right edge, open, with two docked palettes.
  paletteDock = wgDockCreate(mainWindow, "Palettes", 212, sh - 40);
  wgDockSetNotify(paletteDock, dockNotify);
  MoveWindow(paletteDock, sw - 212, sh - WG_DOCK_CLOSED_HEIGHT, 212, WG_DOCK_CLOSED_HEIGHT, TRUE);
  wgDockSetOpen(paletteDock, 1, 1);

  HWND options = makePalette(0, "Tool Options", 1, 0, 0, 208, 120);
  wgSliderCreate(options, "Opacity", 12, 40, 180, 10, 300);
  HWND opacity = GetDlgItem(options, 300);
  wgSliderSetRange(opacity, 0, 255, 0);
  wgSliderSetPos(opacity, 180, 1);
  wgSliderCreate(options, "Size", 12, 70, 180, 10, 301);
  HWND size = GetDlgItem(options, 301);
  wgSliderSetRange(size, 1, 100, 0);
  wgSliderSetPos(size, 30, 1);

  HWND files = makePalette(1, "Files", 1, 0, 0, 208, 240);
  HWND list = wgFileListCreate(files, "files", 4, 23, 200, 212, 400);
  wgFileListScan(list, "C:\\windows\\*.*", 1);

  // A floating palette with a shelf of a few hundred colours.
  HWND colors = makePalette(2, "Color Shelf", 0, 240, 120, 300, 330);
  RECT place = {4, 23, 296, 326};
  HWND shelf = wgShelfCreate(colors, "colors", &place, WS_VISIBLE, 0);
  wgShelfControl(shelf, WG_SHELF_SET_CALLBACK, (WPARAM)swatchProc, 0);
  wgShelfControl(shelf, WG_SHELF_SET_COLUMNS, 14, 0);
  wgShelfControl(shelf, WG_SHELF_SET_CELL, MAKEWPARAM(20, 20), 0);
  // 336 items fill 24 rows of 14, which is 480 pixels at 20 each and more than the shelf is high,
  // so there is something to scroll. Item 17 has hue 3 and tone 1, giving RGB(122, 245, 94). At
  // the last tone, 23, green is still 255 - 230 = 25, so it does not go negative.
  for (int i = 0; i < 336; i++) {
    int hue = i % 14, tone = i / 14;
    COLORREF c = RGB((hue * 37 + tone * 11) % 256, (255 - tone * 10) % 256, (hue * 18 + 40) % 256);
    wgShelfControl(shelf, WG_SHELF_APPEND, 0, (LPARAM)c);
  }
  wgShelfControl(shelf, WG_SHELF_SELECT, 17, 0);

  // A collapsed floating palette shows its caption strip only.
  HWND info = makePalette(3, "Info Box", 0, 240, 470, 200, 120);
  // makePalette leaves each palette expanded, so the collapse has to come afterwards.
  wgPaletteSetExpanded(info, 0, 1);

  // A popup menu with the tear-off bar, a shortcut, a check mark, a grayed row and a submenu.
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 501, "Flip horizontally\tAlt+Shift+H");
  AppendMenuA(sub, MF_STRING, 502, "Flip vertically\tAlt+Shift+V");
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 500, "<WGTOM>Canvas");
  AppendMenuA(menu, MF_STRING, 503, "Duplicate...");
  AppendMenuA(menu, MF_STRING, 504, "Canvas Size...\tCtrl+Alt+C");
  AppendMenuA(menu, MF_STRING | MF_CHECKED, 505, "Grid");
  AppendMenuA(menu, MF_STRING | MF_GRAYED, 506, "Histogram...");
  AppendMenuA(menu, MF_SEPARATOR, 0, 0);
  AppendMenuA(menu, MF_POPUP, (UINT_PTR)sub, "Flip");
  SetCursorPos(sw / 2 - 40, 40);
  wgTrackPopupMenu(menu, 0, 620, 200, 0, mainWindow, 0);
  HWND popup = wgPopupMenuGetLast();
  if (popup) {
    // Open the submenu as a click on its row would, and leave the pointer on its first row.
    SendMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(20, 1 + 18 * 6 + 9));
    HWND subPopup = wgPopupMenuGetLast();
    if (subPopup && subPopup != popup) {
      POINT p = {30, 10};
      ClientToScreen(subPopup, &p);
      SetCursorPos(p.x, p.y);
      // Sent directly so that the popup handles the move now; the one caused by SetCursorPos
      // arrives later through the queue.
      SendMessageA(subPopup, WM_MOUSEMOVE, 0, MAKELPARAM(30, 10));
    }
  }

  if (shot) {
    pumpFor(800);
    int ok = writeScreenshot(shot);
    DestroyWindow(mainWindow);
    // Also destroys sub, which belongs to menu since it was appended with MF_POPUP.
    DestroyMenu(menu);
    return ok ? 0 : 1;
  }
  MSG m;
  // Stops on WM_QUIT, posted when the main window is destroyed, and on the error value -1.
  while (GetMessageA(&m, 0, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  DestroyMenu(menu);
  return 0;
}
