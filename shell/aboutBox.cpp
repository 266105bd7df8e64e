/*
 * Runs a modal 640 by 360 picture box that serves twice: its first showing scans the plug-in
 * folders from inside WM_INITDIALOG and closes itself, later ones wait for a mouse click. scanDone
 * tells the two apart. During the scan, splashShowProgress writes each server's name into
 * progressText and forces the panel to repaint, which draws that text over the picture held in
 * memoryDc.
 */
#include "shell/aboutBox.h"

#include <cstdio>

#include "host/pluginStartup.h"
#include "host/serverRegistry.h"
#include "shell/startup.h"
#include "wg/bitmapView.h"
#include "wg/toolkit.h"
#include "wg/window.h"

namespace {
// Holds the longest line: 18 characters of prefix, 255 of name and the terminator make 274 of the
// 288 bytes.
char progressText[256 + 32];
int scanDone;
HBITMAP picture;
HDC displayDc, memoryDc;
HGDIOBJ oldBitmap, oldFont;

// Puts the old objects back first, because GDI will not delete a bitmap still selected into a DC.
// The handles are cleared so that both WM_INITDIALOG and WM_DESTROY can call this.
void pictureRelease() {
  if (memoryDc) {
    if (oldBitmap) SelectObject(memoryDc, oldBitmap);
    if (oldFont) SelectObject(memoryDc, oldFont);
    DeleteDC(memoryDc);
  }
  if (displayDc) DeleteDC(displayDc);
  if (picture) DeleteObject(picture);
  memoryDc = displayDc = nullptr;
  picture = nullptr;
  oldBitmap = oldFont = nullptr;
}

INT_PTR CALLBACK aboutPictureProc(HWND panel, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      pictureRelease();
      picture = LoadBitmapA(programGetInstance(), MAKEINTRESOURCEA(183));
      displayDc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
      memoryDc = CreateCompatibleDC(displayDc);
      if (memoryDc) {
        if (picture) oldBitmap = SelectObject(memoryDc, picture);
        oldFont = SelectObject(memoryDc, (HFONT)wgGetMetric(WG_METRIC_FONT));
        SetBkMode(memoryDc, TRANSPARENT);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(panel, &ps);
      if (memoryDc) BitBlt(dc, 0, 0, 640, 360, memoryDc, 0, 0, SRCCOPY);
      SelectObject(dc, (HFONT)wgGetMetric(WG_METRIC_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      TextOutA(dc, 361, 265, progressText, (int)strlen(progressText));
      EndPaint(panel, &ps);
      return 1;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // The splash stays until its scan is done; the about box closes on a click.
      if (scanDone) wgWindowClose(GetParent(panel), 0);
      return 1;
  }
  return 0;
}

LRESULT CALLBACK aboutBoxProc(HWND box, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      wgWindowSetCaption(box, 0, 0);
      wgWindowSetSizingBorder(box, 0, 1);
      HWND panel = wgPanelCreate(box, 0, 0, 640, 360, 0x800, aboutPictureProc, 0);
      // The scan below blocks WM_INITDIALOG, so both windows must be made visible before it
      // starts.
      ShowWindow(box, SW_SHOW);
      if (panel) ShowWindow(panel, SW_SHOW);
      progressText[0] = 0;
      if (!scanDone) {
        hostSetRegisterCallback(splashShowProgress, panel);
        pluginFoldersRegister();
        // The panel goes with the splash: later registrations must not paint into it.
        hostSetRegisterCallback(nullptr, nullptr);
        scanDone = 1;
        wgWindowClose(box, 0);
      }
      return 0;
    }
    case WM_DESTROY:
      pictureRelease();
      return 0;
  }
  return 0;
}
}  // namespace

int aboutBoxShow(int, int, int) {
  INT_PTR shown = wgFrameDialogBox(screenGetWindow(), "About Ardentia...", 0, 0, 640, 360, aboutBoxProc, 0);
  // Without its box the splash's scan still has to run: start-up relies on it to find 'Math'.
  if (shown == -1 && !scanDone) {
    pluginFoldersRegister();
    scanDone = 1;
  }
  return 1;
}

int splashShowProgress(ServerRecord* server, void* panel) {
  char name[256];
  if (!serverGetName(server, name, sizeof name)) name[0] = 0;
  std::snprintf(progressText, sizeof progressText, "Loading plugin... %s", name);
  if (panel) {
    InvalidateRect((HWND)panel, nullptr, FALSE);
    // Paints at once instead of waiting for the message loop, which the running scan holds up.
    UpdateWindow((HWND)panel);
  }
  // Keeps each name on screen for a moment, at a cost: 50 registrations add about a second.
  Sleep(20);
  return 1;
}

const char* aboutBoxGetProgress() { return progressText; }
int aboutBoxScanDone() { return scanDone; }
