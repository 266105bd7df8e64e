/*
 * Handles the messages of the window covering the display and of the MDI frame inside it. A
 * WM_SIZE to the screen window places the tool box and the frame, and the frame's own WM_SIZE then
 * fits the MDI client into it. The full-screen flag is shared state: it decides whether that
 * layout leaves a row for the tool box. Closing either window ends in the frame's WM_CLOSE, which
 * saves the configuration and destroys the frame, and its WM_DESTROY ends the message loop.
 */
#include "shell/mainFrame.h"

#include "shell/aboutBox.h"
#include "shell/prefs.h"
#include "shell/profile.h"
#include "shell/startup.h"
#include "shell/toolServices.h"

namespace {
int fullScreen;

// The height of the row the tool box sits in (and a closed dock bar), and of the status bar,
// which is not made yet.
const int barHeight = 37;
int statusBarHeight() { return 0; }

void frameMdiRelayout(HWND frame) {
  HWND client = mdiClientGetWindow();
  if (!client) return;
  RECT r;
  GetClientRect(frame, &r);
  MoveWindow(client, 0, 0, r.right - r.left + 1, r.bottom - r.top, TRUE);
  ShowWindow(client, SW_SHOW);
}

// Commands the frame answers itself; 1 when the id had an action.
int frameCommand(HWND frame, int id) {
  HWND client = mdiClientGetWindow();
  switch (id) {
    case 40102:
    case 40112:  // Exit, Ctrl+Q
      SendMessageA(frame, WM_CLOSE, 0, 0);
      return 1;
    case 40028:
      aboutBoxShow(0, 0, 0);
      return 1;
    case 40021:
      SendMessageA(client, WM_MDICASCADE, 0, 0);
      return 1;
    case 40124:
      SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
      return 1;
    case 40166:
      SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
      return 1;
    case 40294:
      SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
      return 1;
    case 40025:  // Close All: no project window can be open yet
      return 1;
    case 40199:
    case 40388:  // Full screen, Space
      frameSetFullScreen(!fullScreen);
      return 1;
  }
  return 0;
}
}  // namespace

int frameGetFullScreen() { return fullScreen; }

// The flag must be set before screenRelayout, because the WM_SIZE handler reads it to decide
// whether to reserve the bottom row. Any nonzero argument is stored as 1.
void frameSetFullScreen(int on) {
  fullScreen = on ? 1 : 0;
  HWND toolBox = toolBoxGetWindow();
  if (toolBox) ShowWindow(toolBox, fullScreen ? SW_HIDE : SW_SHOW);
  screenRelayout();
  HWND frame = frameGetWindow();
  if (frame) BringWindowToTop(frame);
}

void screenRelayout() {
  HWND screen = screenGetWindow();
  if (screen) SendMessageA(screen, WM_SIZE, 0, 0);
}

LRESULT CALLBACK screenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow]);
      return 1;
    case WM_ERASEBKGND:
      ValidateRect(window, nullptr);
      return 1;
    case WM_PAINT:
      ValidateRect(window, nullptr);
      return 0;
    // Not passed to DefWindowProcA, which would destroy the screen window at once and skip the
    // frame's saving of the configuration.
    case WM_CLOSE:
      if (frameGetWindow()) SendMessageA(frameGetWindow(), WM_CLOSE, wParam, lParam);
      return 0;
    case WM_SIZE: {
      RECT s;
      GetClientRect(window, &s);
      int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
      if (!fullScreen) {
        // On a display 768 high the frame's area ends at 768 - 37 = 731, which is where the tool
        // box starts.
        s.bottom -= statusBarHeight() + barHeight;
        HWND toolBox = toolBoxGetWindow();
        if (toolBox) {
          // The tool box overhangs the display by a pixel on both sides: at width 1024 it runs
          // from -1 for 1026 pixels, to 1025.
          int x = -1;
          MoveWindow(toolBox, x, screenHeight - barHeight - statusBarHeight(), screenWidth + 1 - x, barHeight, TRUE);
        }
      }
      HWND frame = frameGetWindow();
      if (frame) MoveWindow(frame, s.left, s.top, s.right - s.left, s.bottom - s.top, TRUE);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK frameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND client = mdiClientGetWindow();
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow]);
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      HBRUSH brush = CreateSolidBrush((COLORREF)prefsGet(prefsKeyCanvasBackground));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SIZE:
      frameMdiRelayout(window);
      return 0;
    case WM_CLOSE:
      // Close All goes first, while the frame and its MDI client still exist.
      SendMessageA(window, WM_COMMAND, 40025, 0);
      configWrite("pcnf", 1);
      DestroyWindow(window);
      return 0;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id >= 40001 && id <= 40644 && frameCommand(window, id)) {
        // Exit destroys the frame before frameCommand returns, so the handle is tested before it
        // is used again.
        if (IsWindow(window)) frameMdiRelayout(window);
        return 0;
      }
      break;
    }
  }
  // Commands without an action here must also reach DefFrameProcA, which handles the MDI client's
  // own window commands.
  return DefFrameProcA(window, client, message, wParam, lParam);
}
