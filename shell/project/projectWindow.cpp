// The project window: an MDI child of the frame's MDI client that holds its Project in window word 0.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "shell/project/viewGeometry.h"
#include "wg/messageBox.h"

namespace {
// One position shared by all project windows; projectWindowInitialPlacement hands it to
// windowCascadeNext for each new one.
WindowCascade cascade = {-20, -20};

HINSTANCE instanceOf(HWND window) {
  HINSTANCE i = programGetInstance();
  return i ? i : reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
}

// The project points to a handle kept elsewhere, so the pointer, the handle and the window's
// existence are tested in turn.
int stripOpen(const Project* p) { return p->stripWindow && *p->stripWindow && IsWindow(*p->stripWindow); }

// The rectangles come in the order horizontal ruler, vertical ruler, corner, matching the array of
// windows below. When rulerLayoutRects answers 0 the rulers stay where they are.
void rulersPlace(Project* p, int32_t W, int32_t H) {
  int32_t rects[3][4];
  if (!rulerLayoutRects(p->rulerPlacement, W, H, p->rulerWidth, p->rulerHeight, rects)) return;
  HWND windows[3] = {p->horizontalRuler, p->verticalRuler, p->rulerCorner};
  for (int i = 0; i < 3; ++i)
    if (windows[i]) MoveWindow(windows[i], rects[i][0], rects[i][1], rects[i][2], rects[i][3], TRUE);
}

// For an MDI child the creation parameters point to an MDICREATESTRUCT, whose lParam carries the
// Project. A result of 0 makes projectWndProc answer -1, which cancels the window's creation.
int onCreate(HWND window, WPARAM wParam, LPARAM lParam) {
  const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  const MDICREATESTRUCTA* mdi = cs ? static_cast<const MDICREATESTRUCTA*>(cs->lpCreateParams) : nullptr;
  Project* p = mdi ? reinterpret_cast<Project*>(mdi->lParam) : nullptr;
  SetWindowLongPtrA(window, 0, 0);
  if (!p) return 1;
  // The table holds a bounded number of windows; one that does not fit is not made.
  if (!projectTableAdd(window)) return 0;
  // Stored only once the table has accepted the window. A refused window is destroyed with word 0
  // still null, so onDestroy returns early and the project stays with the caller, which
  // projectDemoOpen relies on to free it.
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(p));
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // These fields are set before the first ShowWindow, because messages sent from there on already
  // reach handlers that read them, such as WM_SIZE with the rulers.
  p->gridOrigin[0] = p->gridOrigin[1] = 0;
  p->rulerPlacement = 1;
  p->horizontalRuler = p->verticalRuler = p->rulerCorner = nullptr;
  p->zoomNum = p->zoomDen = 1.0f;
  p->displayDC = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  p->displayReady = 0;
  p->tilePainting = 0;
  p->renderThread = nullptr;
  p->renderRestart = 0;
  memset(p->selectionBoundsShown, 0, sizeof p->selectionBoundsShown);
  p->scrollMaxX = p->scrollMaxY = p->scrollX = p->scrollY = 0;
  p->view = viewCreate(window);
  projectWindowInitialPlacement(window);
  ShowWindow(window, SW_SHOW);
  SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | 0xCF0000);
  // Paints the view once before displayCreate; displayReady is still 0, so it shows the background
  // colour meanwhile.
  if (p->view) {
    InvalidateRect(p->view, nullptr, FALSE);
    UpdateWindow(p->view);
  }
  projectTableActivate(window);
  displayCreate(p);
  ShowWindow(window, SW_SHOW);
  if (p->view) ShowWindow(p->view, SW_SHOW);
  // The view was created with no size; this runs the layout that gives it one.
  SendMessageA(window, WM_SIZE, 0, 0);
  statusBarUpdate();
  SetCursor(previous);
  menuUpdateState(p);
  paletteNotifyAll(p->view, WM_CREATE, wParam, lParam);
  return 1;
}

// WM_CLOSE; 1 when the window may be destroyed.
int onClose(HWND window, WPARAM wParam, LPARAM lParam) {
  Project* p = projectFromWindow(window);
  if (!p) {
    paletteNotifyAll(nullptr, 0, 0, 0);
    return 1;
  }
  // A project held by an operation (a plug-in run, a stroke) stays open until it is let go.
  if (p->flags & projectFlagBusy) return 0;
  // The close request goes back into the queue instead of waiting here, so messages keep flowing
  // and the test is repeated until the pass has ended.
  if (p->renderThread || renderHandoverIsRunning(&p->handover)) {
    PostMessageA(window, WM_CLOSE, wParam, lParam);
    return 0;
  }
  if (projectIsModified(p)) {
    MessageBeep(MB_ICONQUESTION);
    // The fixed text takes 67 characters, so the 96 extra bytes leave room for the longest title.
    char text[projectTitleSize + 96];
    snprintf(text, sizeof text, "Project '%s' has been modified.\nSave changes before closing project ?", p->title);
    int answer = wgMessageBox(frameGetWindow(), text, " Ardentia request ", 0x23);
    // Yes saves to the known path or asks for one, No goes on and drops the changes, and any other
    // answer keeps the window open.
    if (answer == IDYES) {
      if (projectHasFilePath(p)) projectSaveToPath(p, p->path);
      else cmdSaveProjectAs(frameGetWindow(), 0, 0);
      // A save that failed or was cancelled keeps the window and the work.
      if (projectIsModified(p)) return 0;
    } else if (answer != IDNO) {
      return 0;
    }
    // The question let messages through: a pass started meanwhile ends before the window goes.
    p->closing = 1;
    displayWaitIdle(p);
  }
  paletteNotifyAll(p->view, WM_CLOSE, wParam, lParam);
  return 1;
}

// Order matters: the palettes are told while the project is still whole, the pass ends before the
// display is freed, and the project itself goes last.
void onDestroy(HWND window, WPARAM wParam, LPARAM lParam) {
  Project* p = projectFromWindow(window);
  if (!p) return;
  paletteNotifyAll(p->view, WM_DESTROY, wParam, lParam);
  // Nothing frees what a pass reads until the pass has ended.
  p->closing = 1;
  displayWaitIdle(p);
  projectTableRemove(window);
  // The active index is 0 only when the last window has gone, so there is no project left for the
  // menu to describe.
  if (projectTableGetActiveIndex() == 0) {
    menuUpdateState(nullptr);
    if (HWND frame = frameGetWindow()) ShowWindow(frame, SW_SHOW);
  }
  displayFree(p);
  if (p->displayDC) DeleteDC(p->displayDC);
  p->displayDC = nullptr;
  // Cleared before the project is freed, so messages that still arrive during destruction find no
  // project instead of a dangling pointer.
  SetWindowLongPtrA(window, 0, 0);
  projectDestroy(p);
  statusBarUpdate();
}

void onActivate(HWND window, WPARAM wParam, LPARAM lParam) {
  Project* p = projectFromWindow(window);
  if (!p) return;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
  // The table is switched before the menu, palettes and status bar are told, so a lookup of the
  // active window from there finds this one.
  projectTableActivate(window);
  menuUpdateState(p);
  paletteNotifyAll(p->view, WM_ACTIVATE, wParam, lParam);
  statusBarUpdate();
}
}  // namespace

void projectWindowResetCascade() { windowCascadeReset(&cascade); }

int projectWindowRegisterClass(HINSTANCE instance) {
  WNDCLASSA known, c = {};
  // An already registered class counts as success, so a repeated call does no harm.
  if (GetClassInfoA(instance, "ProjectWindowClass", &known)) return 1;
  c.lpfnWndProc = projectWndProc;
  c.cbWndExtra = 4;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = "ProjectWindowClass";
  if (!RegisterClassA(&c)) return 0;
  // Registered only when absent, so a class set up earlier under this name keeps its own
  // procedure.
  if (!GetClassInfoA(instance, "ProjectChildClass", &known)) {
    WNDCLASSA v = {};
    // Without this style Windows would not send double-click messages to the view.
    v.style = CS_DBLCLKS;
    v.lpfnWndProc = viewLeastWndProc;
    v.hInstance = instance;
    v.hCursor = LoadCursor(nullptr, IDC_ARROW);
    v.lpszClassName = "ProjectChildClass";
    if (!RegisterClassA(&v)) return 0;
  }
  return 1;
}

HWND viewCreate(HWND projectWindow) {
  if (!projectWindow) return nullptr;
  return CreateWindowExA(0, "ProjectChildClass", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, projectWindow,
                         reinterpret_cast<HMENU>(1), instanceOf(projectWindow), nullptr);
}

void projectWindowInitialPlacement(HWND window) {
  Project* p = projectFromWindow(window);
  if (!p) return;
  const int fw = 4 * (GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXBORDER));
  const int fh = 4 * (GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYBORDER)) + GetSystemMetrics(SM_CYCAPTION);
  // The reduction n is a whole-number divisor, and the zoom becomes 1/n. If n is 2, a 480 by 360
  // project gets a window of 240 by 180 plus the frame allowances fw and fh.
  int32_t n = viewInitialReduction(GetSystemMetrics(SM_CXSCREEN) - fw, GetSystemMetrics(SM_CYSCREEN) - fh, p->width,
                                   p->height);
  p->zoomNum = 1.0f;
  p->zoomDen = float(n);
  int32_t ww = p->width / n + fw, wh = p->height / n + fh;
  RECT frame = {0, 0, 0, 0};
  HWND client = GetParent(window);
  HWND frameWindow = client ? GetParent(client) : nullptr;
  if (frameWindow) GetClientRect(frameWindow, &frame);
  int32_t x, y;
  windowCascadeNext(&cascade, ww, wh, frame.right, frame.bottom, &x, &y);
  // A maximized or minimized window keeps its place, though the cascade has already been asked for
  // a position.
  if (!IsZoomed(window) && !IsIconic(window)) SetWindowPos(window, nullptr, x, y, ww, wh, 0);
  projectWindowSetTitle(window);
}

// A view without a project is laid out as if it had neither strip nor rulers.
void viewLayout(HWND view, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Project* p = projectGetFromView(view);
  if (!view) return;
  int rulers = p && (p->horizontalRuler || p->verticalRuler);
  int32_t l, t, w, h;
  viewLayoutRect(left, top, right, bottom, p ? stripOpen(p) : 0, rulers, p ? p->rulerPlacement : 0,
                 p ? p->rulerWidth : 0, p ? p->rulerHeight : 0, &l, &t, &w, &h);
  // Rulers and strip can need more room than a small window has, so negative sizes become 0.
  MoveWindow(view, l, t, w > 0 ? w : 0, h > 0 ? h : 0, TRUE);
  ShowWindow(view, SW_SHOW);
}

LRESULT CALLBACK projectWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (!onCreate(window, wParam, lParam)) return -1;
      break;
    case WM_SIZE: {
      Project* p = projectFromWindow(window);
      if (!p) return 0;
      RECT r;
      // The size is measured here rather than taken from lParam, because onCreate sends this
      // message with zeros.
      GetClientRect(window, &r);
      viewLayout(p->view, r.left, r.top, r.right, r.bottom);
      if (p->horizontalRuler || p->verticalRuler) {
        rulersPlace(p, r.right - r.left, r.bottom - r.top);
        if (p->horizontalRuler) UpdateWindow(p->horizontalRuler);
      }
      // The strip takes the bottom 25 pixels across the full width: with a client height of 300 it
      // starts at 275.
      if (stripOpen(p)) MoveWindow(*p->stripWindow, 0, r.bottom - 25, r.right, 25, TRUE);
      SendMessageA(window, WM_PAINT, 0, 0);
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) onActivate(window, wParam, lParam);
      break;
    case WM_MDIACTIVATE:
      // lParam is the window being activated (wParam the one losing activation).
      if (reinterpret_cast<HWND>(lParam) == window) onActivate(window, wParam, lParam);
      break;
    case WM_CLOSE:
      // Returning here keeps the message from the default procedure, which would destroy the
      // window.
      if (!onClose(window, wParam, lParam)) return 0;
      break;
    case WM_DESTROY:
      onDestroy(window, wParam, lParam);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      // A transform in progress takes the keys (Enter, Escape, modifiers); else the held modifiers
      // change the tool's cursor.
      Project* active = projectGetActive();
      if (!active || !transformFrameHandleMessage(active, message, wParam, lParam)) toolSetCursor(toolGetCurrent());
      break;
    }
    case WM_PAINT: {
      // The pair only validates the update region, without which Windows would keep sending
      // WM_PAINT; the picture is painted by the view.
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
  }
  // Handled messages that leave the switch also come here, since MDI needs some of them, such as
  // WM_SIZE, for its own bookkeeping of child windows.
  return DefMDIChildProcA(window, message, wParam, lParam);
}
