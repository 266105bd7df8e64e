// The grid drawn into a memory context, snapping through a view, the ruler windows of a project
// window in every placement with the origin reset and the cursor mark, and the progress strip.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/prefs.h"
#include "shell/rulerMath.h"
#include "shell/rulers.h"
#include "wg/edit.h"
#include "wg/toolkit.h"

namespace {

// Shared by the window procedure, the stateOf hook and the running test. makeWindows points it at
// the fixture's state before it creates a window, and TearDown clears it only after the windows
// are gone, so messages outside that span find null and get default handling.
GridRulerState* current;
int sizeMessages;

GridRulerState* stateOfWindow(HWND window) {
  if (!current || !window) return nullptr;
  // The view matches by handle and the project window's direct children match through GetParent. A
  // control deeper down, such as the edit field inside the strip, has another parent and gets
  // null.
  if (window == current->projectWindow || window == current->view || GetParent(window) == current->projectWindow)
    return current;
  return nullptr;
}

LRESULT CALLBACK projectProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // While CreateWindowExA is still running, state.projectWindow is null, so the sizes sent during
  // creation fail this test and are not counted.
  if (message == WM_SIZE && current && window == current->projectWindow) {
    ++sizeMessages;
    RECT r;
    GetClientRect(window, &r);
    // The strip takes the bottom of the client area: with a client height of 240 and a strip of
    // 25, the view gets 215.
    int bottom = r.bottom - (projectHasStrip(current) ? projectStripHeight() : 0);
    if (current->view) MoveWindow(current->view, 0, 0, r.right, bottom, TRUE);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HINSTANCE self() { return GetModuleHandleA(nullptr); }

void classesOnce() {
  // Window classes belong to the process, and registering a name a second time fails, so the flag
  // lets each test's SetUp call this freely.
  static bool done;
  if (done) return;
  done = true;
  wgInit(self());
  rulerClassRegister(self());
  WNDCLASSA c = {};
  c.lpfnWndProc = projectProc;
  c.hInstance = self();
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = "TestProjectWindow";
  RegisterClassA(&c);
  // The same structure serves for both classes; the module and cursor carry over, and only the
  // procedure and the name change.
  c.lpfnWndProc = DefWindowProcA;
  c.lpszClassName = "TestCanvasView";
  RegisterClassA(&c);
}

// Owns a memory context with a 32-bit bitmap selected into it, so a test can draw with GDI and
// read the pixels directly. GDI may still hold batched drawing, so call GdiFlush between drawing
// and at().
struct Dib {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* pixels = nullptr;
  int width, height;
  Dib(int w, int h) : width(w), height(h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the bitmap top-down, which puts row y at y * width. Rows of 32-bit
    // pixels need no padding, so width is also the stride.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    pixels = static_cast<uint32_t*>(bits);
    // All pixels start white, so an untouched one reads back as 0xFFFFFF.
    std::memset(pixels, 0xFF, (size_t)w * h * 4);
  }
  ~Dib() {
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // As a COLORREF (red in the low byte).
  COLORREF at(int x, int y) const {
    // The bitmap stores red in bits 16 to 23, so red and blue change places: a stored 0x112233
    // comes back as 0x332211.
    uint32_t p = pixels[(size_t)y * width + x] & 0xFFFFFF;
    return ((p & 0xFF) << 16) | (p & 0xFF00) | (p >> 16);
  }
};

GridRulerState gridState(int32_t size, int32_t cell, uint32_t style, float zoomNum, float zoomDen) {
  // Zeroing leaves the origin at (0, 0) and every window handle null; tests set those themselves
  // when they need them.
  GridRulerState s = {};
  s.gridShown = 1;
  s.gridStyle = style;
  s.gridCellWidth = s.gridCellHeight = cell;
  s.width = s.height = size;
  s.zoomNum = zoomNum;
  s.zoomDen = zoomDen;
  s.resolution = 72;
  return s;
}

class Rulers : public testing::Test {
 protected:
  GridRulerState state = {};
  void SetUp() override {
    classesOnce();
    prefsInit();
    GridRulerHooks h = {};
    h.stateOf = stateOfWindow;
    // Set before any window exists, so the lookup from window to state is in place when
    // makeWindows runs.
    gridRulerSetHooks(&h);
    sizeMessages = 0;
  }
  void TearDown() override {
    // Tests that draw only into a Dib never make a project window and skip this. The rulers and
    // the strip are taken down while their parent still exists; a test may already have closed
    // them itself.
    if (state.projectWindow) {
      rulersDestroy(state.projectWindow);
      projectCloseStrip(&state);
      DestroyWindow(state.projectWindow);
    }
    // Cleared after DestroyWindow, because messages sent during destruction still look the state
    // up.
    current = nullptr;
    gridRulerSetHooks(nullptr);
    // The setting is not tied to one project, so left on it would carry over into the next test.
    gridSetSnap(0);
  }
  void makeWindows(int width, int height) {
    state = gridState(200, 32, 2, 1, 1);
    current = &state;
    RECT r = {0, 0, width, height};
    // Grows the wanted client size by the frame and caption, since CreateWindowExA takes the outer
    // size.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    state.projectWindow = CreateWindowExA(0, "TestProjectWindow", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                          r.right - r.left, r.bottom - r.top, nullptr, nullptr, self(), nullptr);
    ASSERT_NE(state.projectWindow, nullptr) << GetLastError();
    state.view = CreateWindowExA(0, "TestCanvasView", "", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                 state.projectWindow, nullptr, self(), nullptr);
    RECT c;
    GetClientRect(state.projectWindow, &c);
    // Later checks compute positions from the requested size, so a window that came out with
    // another client size must stop the test here.
    ASSERT_EQ(c.right, width);
    ASSERT_EQ(c.bottom, height);
  }
  RECT placeOf(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // A RECT is laid out as two points, hence the count of 2. Null as the source window means
    // screen coordinates.
    MapWindowPoints(nullptr, state.projectWindow, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

}  // namespace

TEST_F(Rulers, GridCellsCloserThanEightPixelsAreDrawnDoubled) {
  // A 64-pixel canvas with 4-pixel cells: every 8 pixels at 100%, every 12 view pixels at 300%.
  struct Case {
    float num, den;
    int lines, spacing;
  };
  // Lines run both ways. At 100% the 4-pixel cell doubles to 8, giving 64/8 = 8 lines each way, 16
  // in all. At 300% it already covers 12 view pixels and stays, giving 16 each way. At 50% it
  // covers 2 and doubles twice to 8 view pixels, or 16 canvas pixels, giving 4 each way.
  const Case cases[] = {{1, 1, 16, 8}, {3, 1, 32, 12}, {1, 2, 8, 8}};
  for (const Case& c : cases) {
    GridRulerState s = gridState(64, 4, 2, c.num, c.den);
    Dib dib(200, 200);
    EXPECT_EQ(gridDrawState(&s, dib.dc), c.lines) << c.num << "/" << c.den;
    GdiFlush();
    EXPECT_EQ(dib.at(5, c.spacing), 0xA4A4A4u) << c.num;
    // The neighbouring pixel must stay white, which catches a line that is too thick or one pixel
    // off.
    EXPECT_EQ(dib.at(5, c.spacing - 1), 0xFFFFFFu) << c.num;
    EXPECT_EQ(dib.at(c.spacing, 5), 0xA4A4A4u) << c.num;
    // Doubling is for drawing only; the cell size kept in the state must not change.
    EXPECT_EQ(s.gridCellWidth, 4);
  }
}

TEST_F(Rulers, GridStylesAndOrigin) {
  Dib dib(100, 100);
  GridRulerState s = gridState(64, 32, 4, 1, 1);
  EXPECT_EQ(gridDrawState(&s, dib.dc), 4);  // plus marks at (0,0), (32,0), (0,32), (32,32)
  GdiFlush();
  // An arm of the plus at (32,32) reaches two pixels out: 34 is grey and 35 is white again.
  // (34,34) lies on neither arm.
  EXPECT_EQ(dib.at(34, 32), 0xA4A4A4u);
  EXPECT_EQ(dib.at(32, 34), 0xA4A4A4u);
  EXPECT_EQ(dib.at(34, 34), 0xFFFFFFu);
  EXPECT_EQ(dib.at(35, 32), 0xFFFFFFu);
  for (uint32_t style : {1u, 3u, 128u}) {
    s.gridStyle = style;
    EXPECT_EQ(gridDrawState(&s, dib.dc), 0) << style;
  }
  for (uint32_t style : {8u, 16u, 32u, 64u}) {
    s.gridStyle = style;
    // These styles also count one mark for each of the four grid points. The bitmap is not wiped
    // between styles, so only the count is checked.
    EXPECT_EQ(gridDrawState(&s, dib.dc), 4) << style;
  }
  s.gridStyle = 2;
  s.gridShown = 0;
  EXPECT_EQ(gridDrawState(&s, dib.dc), 0);
  // A negative origin starts before the canvas edge; a cell of 0 is drawn as 32.
  s = gridState(64, 8, 2, 1, 1);
  s.gridOrigin = {-3, 0};
  // Across, the lines stand at -3, 5, 13 and so on up to 61, which makes 9; down, they stand at 0
  // to 56, which makes 8.
  EXPECT_EQ(gridDrawState(&s, dib.dc), 8 + 9);
  s = gridState(64, 0, 2, 1, 1);
  EXPECT_EQ(gridDrawState(&s, dib.dc), 4);
  EXPECT_EQ(gridDrawState(nullptr, dib.dc), 0);
}

TEST_F(Rulers, SnapThroughTheView) {
  makeWindows(300, 200);
  gridSetOrigin(state.view, 10, 10);
  int x = 9, y = 42;
  // The call returns 1 even with snapping off; it then leaves the point as it was.
  EXPECT_EQ(gridSnapPoint(state.view, &x, &y), 1);
  EXPECT_EQ(x, 9);  // snapping is off
  gridSetSnap(1);
  EXPECT_EQ(gridGetSnap(), 1);
  EXPECT_EQ(gridSnapPoint(state.view, &x, &y), 1);
  // Snapping goes down to a grid line, not to the nearest: with origin 10 and cell 32, x = 9 lies
  // just under the line at 10 and falls to 10 - 32 = -22. y = 42 is exactly 10 + 32 and stays.
  EXPECT_EQ(x, -22);
  EXPECT_EQ(y, 42);
  EXPECT_EQ(gridIsShown(state.view), 1);
  EXPECT_EQ(gridIsShown(nullptr), 0);
}

TEST_F(Rulers, WindowsFollowTheirPlacement) {
  const int W = 400, H = 300;
  makeWindows(W, H);
  ASSERT_EQ(rulersCreate(state.projectWindow), 1);
  EXPECT_EQ(rulersShown(state.projectWindow), 1);
  EXPECT_EQ(state.rulerHeight, 26);
  EXPECT_EQ(state.rulerWidth, 30);
  for (uint32_t placement : {1u, 2u, 4u, 8u}) {
    rulerSetPlacement(state.projectWindow, placement);
    EXPECT_EQ(rulerGetPlacement(state.projectWindow), placement);
    ASSERT_EQ(rulersLayout(state.projectWindow), 1);
    RulerLayout want;
    // The expected boxes come from the layout arithmetic itself, so this checks that the real
    // windows are moved to what it computes.
    rulerLayoutCompute(placement, W, H, &want);
    struct {
      HWND window;
      RulerBox box;
    } parts[] = {{state.horizontalRuler, want.horizontal}, {state.verticalRuler, want.vertical}, {state.rulerCorner, want.corner}};
    for (auto& p : parts) {
      RECT r = placeOf(p.window);
      EXPECT_EQ(r.left, p.box.x) << placement;
      EXPECT_EQ(r.top, p.box.y) << placement;
      EXPECT_EQ(r.right - r.left, p.box.width) << placement;
      EXPECT_EQ(r.bottom - r.top, p.box.height) << placement;
    }
  }
  EXPECT_EQ(rulersDestroy(state.projectWindow), 1);
  EXPECT_EQ(rulersShown(state.projectWindow), 0);
}

TEST_F(Rulers, OriginResetMarkAndPainting) {
  makeWindows(400, 300);
  ASSERT_EQ(rulersCreate(state.projectWindow), 1);
  rulerSetPlacement(state.projectWindow, rulerTopLeft);
  rulersLayout(state.projectWindow);
  // Every unit paints without trouble, at every zoom and even without a resolution.
  for (float zoom : {0.25f, 1.0f, 4.0f}) {
    // The zoom is a fraction whose parts are both at least 1: 0.25 becomes 1/4 and 4.0 becomes
    // 4/1.
    state.zoomNum = zoom >= 1 ? zoom : 1;
    state.zoomDen = zoom >= 1 ? 1 : 1 / zoom;
    state.resolution = zoom == 4.0f ? 0 : 72;
    for (HWND w : {state.horizontalRuler, state.verticalRuler, state.rulerCorner}) {
      // RDW_UPDATENOW makes the window paint before the call returns, so each paint sees this
      // round's zoom and resolution.
      RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
  }
  // Each ruler sets only its own axis: the horizontal one takes x = 57, and the vertical one below
  // takes y = 41.
  SendMessageA(state.horizontalRuler, WM_MOUSEMOVE, 0, MAKELPARAM(57, 3));
  EXPECT_EQ(state.rulerMarkX, 57);
  SendMessageA(state.verticalRuler, WM_MOUSEMOVE, 0, MAKELPARAM(3, 41));
  EXPECT_EQ(state.rulerMarkY, 41);

  state.gridOrigin = {12, 34};
  SendMessageA(state.horizontalRuler, WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(state.gridOrigin.x, 0);
  EXPECT_EQ(state.gridOrigin.y, 0);
  // The drag starts with the temporary tool and ends with the tool that was current.
  SendMessageA(state.verticalRuler, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageA(state.verticalRuler, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(rulerGetCrossPoint().x, 0);
}

TEST_F(Rulers, ProgressStripGivesTheViewItsHeightBack) {
  const int W = 320, H = 240;
  makeWindows(W, H);
  EXPECT_EQ(projectHasStrip(&state), 0);
  EXPECT_EQ(projectCloseStrip(&state), 0);
  ASSERT_EQ(projectOpenStrip(&state), 1);
  EXPECT_EQ(projectHasStrip(&state), 1);
  // stripWindow is a pointer to the handle and is null again once the strip is closed, so it may
  // be followed only while projectHasStrip returns 1.
  RECT r = placeOf(*state.stripWindow);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, H - 25);
  EXPECT_EQ(r.right, W);
  EXPECT_EQ(r.bottom, H);
  HWND field = GetDlgItem(*state.stripWindow, stripEditId);
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(IsWindowEnabled(field));
  RECT f = placeOf(field);
  // From project window to strip coordinates, where the field keeps a 4-pixel margin on each side:
  // 320 - 8 = 312 wide and 25 - 8 = 17 high.
  MapWindowPoints(state.projectWindow, *state.stripWindow, reinterpret_cast<POINT*>(&f), 2);
  EXPECT_EQ(f.left, 4);
  EXPECT_EQ(f.top, 4);
  EXPECT_EQ(f.right - f.left, W - 8);
  EXPECT_EQ(f.bottom - f.top, 25 - 8);
  ASSERT_EQ(projectSetStripText(&state, "Exporting image 40%"), 1);
  char text[64] = {};
  wgEditGetText(field, text, sizeof text);
  EXPECT_STREQ(text, "Exporting image 40%");
  // The project window lays its view out short of the strip while it is there.
  SendMessageA(state.projectWindow, WM_SIZE, 0, 0);
  EXPECT_EQ(placeOf(state.view).bottom, H - 25);
  int before = sizeMessages;
  ASSERT_EQ(projectCloseStrip(&state), 1);
  EXPECT_EQ(projectHasStrip(&state), 0);
  EXPECT_EQ(state.stripWindow, nullptr);
  // Closing must itself cause a WM_SIZE; without it the view would stay 25 pixels short.
  EXPECT_GT(sizeMessages, before);
  EXPECT_EQ(placeOf(state.view).bottom, H);
}
