/*
 * Handles the messages of two nested windows. The screen window answers WM_SIZE with one layout
 * calculation and moves the tool box and the main frame; when that changes the frame's size, the
 * frame's own WM_SIZE fits the MDI client. screenRelayout starts this chain after a change to the
 * docks, the status bar or full-screen mode. The frame hands commands to commandDispatch and timer
 * ticks to the active project, and its close goes through frameClose.
 */
#include "shell/frame/mainFrame.h"
#include "shell/project/canvasRouting.h"

#include "shell/commandHandlers.h"
#include "shell/frame/commandTable.h"
#include "shell/project/display.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/prefs/prefs.h"
#include "shell/prefs/profile.h"
#include "shell/project/project.h"
#include "shell/frame/screenLayout.h"
#include "shell/startup.h"
#include "shell/frame/statusBar.h"
#include "shell/frame/tearOff.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "menuLayout.h"

namespace {
int fullScreen;
FrameConfigSave configSave = configWrite;
}  // namespace

int frameGetFullScreen() { return fullScreen; }

// The flag and the docks are switched before screenRelayout, because the WM_SIZE handler it
// reaches reads fullScreen and the dock state to compute the new rectangles.
void frameSetFullScreen(int on) {
  fullScreen = on ? 1 : 0;
  HWND toolBox = toolBoxGetWindow();
  if (toolBox) ShowWindow(toolBox, fullScreen ? SW_HIDE : SW_SHOW);
  commandsDockShow(!fullScreen);
  palettesDockShow(!fullScreen);
  screenRelayout();
  if (HWND frame = frameMain()) BringWindowToTop(frame);
}

void frameSetConfigSave(FrameConfigSave save) { configSave = save ? save : configWrite; }

void screenRelayout() {
  // The zero size in the message does no harm, since the handler measures the window with
  // GetClientRect. The message is sent, not posted, so the children have been moved when this
  // returns.
  if (HWND screen = frameScreen()) SendMessageA(screen, WM_SIZE, 0, 0);
}

int frameClose(HWND frame) {
  // Sent and not posted, so that the Close All handler has run before the projects are counted
  // below.
  SendMessageA(frame, WM_COMMAND, commandCloseAll, 0);
  // A project whose save question was cancelled, or whose display is still drawn, keeps the
  // program open.
  if (projectCount() != 0) return 0;
  // Saved while the tear-offs and palettes are still open. The result is not looked at, so the
  // close goes on even when the save fails.
  if (configSave) configSave("pcnf", 1);
  marchingAntsStop();
  tearOffCloseAll();
  const int palettes[] = {paletteToolOptions, paletteColorShelf, paletteColorTuner, paletteObjects};
  for (int p : palettes)
    if (HWND d = paletteGetDialog(p)) SendMessageA(d, WM_CLOSE, 0, 0);
  if (tabletIsOpen()) tabletClose();
  // Destroying the frame sends it WM_DESTROY, whose handler posts the quit message that ends the
  // message loop.
  DestroyWindow(frame);
  return 1;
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
      // Nothing is drawn here, but without validating the region Windows would keep sending
      // WM_PAINT.
      ValidateRect(window, nullptr);
      return 0;
    case WM_CLOSE:
      // The screen window does not close itself: the request goes to the main frame, where the
      // user can still cancel it at a save question.
      if (HWND frame = frameMain()) SendMessageA(frame, WM_CLOSE, wParam, lParam);
      return 0;
    case 0x7FF5:
      if (LOWORD(lParam)) tabletProximityEnter();
      else tabletProximityLeave();
      return 0;
    case WM_SIZE: {
      RECT s;
      GetClientRect(window, &s);
      ScreenLayoutInput in = {};
      in.clientLeft = s.left;
      in.clientTop = s.top;
      in.clientRight = s.right;
      in.clientBottom = s.bottom;
      in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
      in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
      in.fullScreen = fullScreen;
      in.commandsOpen = commandsDockIsOpen();
      in.palettesOpen = palettesDockIsOpen();
      in.commandsWidth = commandsDockGetWidth();
      in.palettesWidth = palettesDockGetWidth();
      in.barHeight = commandsDockGetBarHeight();
      in.statusHeight = statusBarGetHeight();
      ScreenLayout out;
      screenLayoutCompute(&in, &out);
      HWND toolBox = toolBoxGetWindow();
      // toolBox holds x, y, width and height, as MoveWindow takes them. frame below holds left,
      // top, right and bottom, so its width and height are worked out by subtraction.
      if (toolBox && out.toolBoxMoved)
        MoveWindow(toolBox, out.toolBox[0], out.toolBox[1], out.toolBox[2], out.toolBox[3], TRUE);
      if (HWND frame = frameMain())
        MoveWindow(frame, out.frame[0], out.frame[1], out.frame[2] - out.frame[0], out.frame[3] - out.frame[1], TRUE);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

namespace {

// One tick of scrolling while a selection is dragged to the view's edge. Timer 3 drives the
// marquee and the other id the free selection. The edges are taken in turn, so a cursor in a
// corner scrolls both ways in the same tick. Whether an edge of the image is reached is worked out
// once, from the image point before any scrolling.
void autoScrollTimer(HWND frame, UINT id, Project* p) {
  HWND view = p->view;
  if (!view) return;
  // The scroll step grows with the zoom: zoomNum 1 gives 10 and zoomNum 3 gives 30.
  int step = 10 * (int)p->zoomNum;
  POINT c;
  GetCursorPos(&c);
  ScreenToClient(view, &c);
  RECT r;
  GetClientRect(view, &r);
  int32_t ix = 0, iy = 0;
  viewPointToImage(view, c.x, c.y, &ix, &iy, nullptr, nullptr);
  // Right, left, bottom, top: each edge the cursor lies on, in this order.
  const struct {
    bool on, reached;
    int dx, dy;
  } edges[] = {{c.x == r.right, ix >= p->width, 1, 0},
               {c.x == 0, ix <= 0, -1, 0},
               {c.y == r.bottom, iy >= p->height, 0, 1},
               {c.y == 0, iy <= 0, 0, -1}};
  for (const auto& e : edges) {
    if (!e.on) continue;
    // At the image's edge the scrolling ends with one last tracking call. Clearing the flag
    // matters as well as killing the timer: KillTimer does not remove a WM_TIMER already in the
    // queue, and frameTimer drops it when the flag is off.
    if (e.reached) {
      KillTimer(frame, id);
      p->flags &= ~(uint32_t)projectFlagAutoScroll;
      if (id == 3) {
        canvasRouteNote("marqueeTrack", WM_TIMER);
        marqueeTrack(view, ix, iy, 0);
      }
      else {
        canvasRouteNote("freeSelectionTrack", WM_TIMER);
        freeSelectionTrack(view, c.x, c.y);
      }
      continue;
    }
    if (id == 3) {
      canvasRouteNote("marqueeDrawFeedback", WM_TIMER);
      marqueeDrawFeedback(view);
      float x = (float)projectGetScrollX(p) + e.dx * step, y = (float)projectGetScrollY(p) + e.dy * step;
      viewSetScroll(view, x < 0 ? 0 : x, y < 0 ? 0 : y);
      InvalidateRect(view, nullptr, FALSE);
      // Paints at once, so that the tracking below draws over the scrolled image; a repaint left
      // for later would cover it.
      UpdateWindow(view);
      // The cursor has stayed where it was but the image has moved under it, so its image point
      // has to be worked out again before tracking.
      viewPointToImage(view, c.x, c.y, &ix, &iy, nullptr, nullptr);
      canvasRouteNote("marqueeTrack", WM_TIMER);
      marqueeTrack(view, ix, iy, 1);
    } else {
      int bar = e.dx ? SB_HORZ : SB_VERT;
      int pos = GetScrollPos(view, bar) + (e.dx ? e.dx : e.dy) * step;
      // The message carries the position in 16 bits, so a negative one must not get through: -30
      // would be packed as 65506.
      if (pos < 0) pos = 0;
      SendMessageA(view, e.dx ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
      InvalidateRect(view, nullptr, FALSE);
      UpdateWindow(view);
      freeSelectionRedraw(view);
      freeSelectionTrack(view, c.x, c.y);
    }
  }
}

// Ticks go to the project that is active now, and are dropped when there is none. Timer 2 moves
// the marching ants, but not without an active object or while the project is busy; timers 3 and 6
// need the auto-scroll flag.
void frameTimer(HWND frame, WPARAM id) {
  Project* p = projectFromWindow(projectTableGetActiveWindow());
  if (!p) return;
  if (id == 2) {
    if (projectGetActiveObject(p) && !(p->flags & projectFlagBusy)) marchingAntsTick(p);
  } else if ((id == 3 || id == 6) && (p->flags & projectFlagAutoScroll)) {
    autoScrollTimer(frame, (UINT)id, p);
  }
}

}  // namespace

LRESULT CALLBACK frameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND client = frameMdiClient();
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
      // The colour is read at each paint, so a changed preference shows at the next repaint.
      HBRUSH brush = CreateSolidBrush((COLORREF)prefsGet(prefsKeyCanvasBackground));
      if (brush) {
        FillRect(dc, &r, brush);
        DeleteObject(brush);
      }
      // Runs even when no brush could be made, because BeginPaint must be paired with EndPaint.
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SIZE:
      // Returns without DefFrameProc, which would resize the MDI client to the plain client area
      // and undo the size set here.
      frameMdiRelayout(window);
      return 0;
    case WM_LBUTTONDBLCLK:
      cmdOpenProject(window, wParam, lParam);
      break;
    case WM_MENUSELECT: {
      char text[257] = "";
      // A high word of 0xFFFF is what Windows sends when the menu closes, and the ready text comes
      // back then. An id without a string resource clears the status text.
      UINT id = HIWORD(wParam) == 0xFFFF ? UINT(commandReady) : LOWORD(wParam);
      if (!LoadStringA(frameInstance(), id, text, 256)) text[0] = 0;
      statusBarSetText(text);
      break;
    }
    case WM_TIMER:
      frameTimer(window, wParam);
      return 0;
    case WM_CLOSE:
      frameClose(window);
      return 0;
    case WM_COMMAND:
      if (commandDispatch(window, wParam, lParam)) return 0;
      break;
  }
  return DefFrameProcA(window, client, message, wParam, lParam);
}
