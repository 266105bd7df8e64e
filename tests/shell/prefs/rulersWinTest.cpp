// The grid drawn into a memory context, snapping through a view, the ruler windows of a project
// window in every placement with the origin reset and the cursor mark, and the progress strip, on
// project windows in an MDI client of the test's own frame.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/blend.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "shell/prefs/rulerMath.h"
#include "shell/prefs/rulers.h"
#include "wg/edit.h"
#include "wg/toolkit.h"
#include "tests/shell/mdiFixture.h"

namespace {

HWND frame, client;

HINSTANCE self() { return GetModuleHandleA(nullptr); }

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
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    pixels = static_cast<uint32_t*>(bits);
    std::memset(pixels, 0xFF, (size_t)w * h * 4);
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // As a COLORREF (red in the low byte).
  COLORREF at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xDEAD;
    uint32_t p = pixels[(size_t)y * width + x] & 0xFFFFFF;
    return ((p & 0xFF) << 16) | (p & 0xFF00) | (p >> 16);
  }
};

class Rulers : public testing::Test {
 protected:
  Project* p = nullptr;
  HWND window = nullptr;

  static void SetUpTestSuite() {
    wgInit(self());
    blendTablesInit();
    ASSERT_EQ(projectWindowRegisterClass(self()), 1);
    ASSERT_EQ(rulerClassRegister(self()), 1);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client), 1);
  }
  void SetUp() override {
    prefsInit();
    projectWindowResetCascade();
  }
  void TearDown() override {
    gridSetSnap(0);
    if (!window || !IsWindow(window)) return;
    rulersDestroy(window);
    projectCloseStrip(p);
    projectClearFlags(p, projectFlagModified);
    SendMessageA(window, WM_CLOSE, 0, 0);
    for (int i = 0; i < 5000 && IsWindow(window); ++i) {
      mdiPump();
      Sleep(1);
    }
  }
  void open(int32_t size) {
    p = projectCreate("grid", size, size, 8);
    ASSERT_NE(p, nullptr);
    window = projectOpenWindow(p);
    ASSERT_NE(window, nullptr);
    mdiPump();
  }
  void grid(int32_t cell, uint16_t style) {
    p->gridShown = 1;
    p->gridStyle = style;
    p->gridCellWidth = p->gridCellHeight = (uint16_t)cell;
  }
  POINT viewOf(int32_t x, int32_t y) {
    int32_t vx = 0, vy = 0;
    viewPointFromImage(p->view, &vx, &vy, x, y);
    return POINT{vx, vy};
  }
  Dib* viewDib() {
    RECT r;
    GetClientRect(p->view, &r);
    return new Dib(r.right, r.bottom);
  }
  RECT placeOf(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

}  // namespace

TEST_F(Rulers, GridCellsCloserThanEightPixelsAreDrawnDoubled) {
  // A 64-pixel canvas with 4-pixel cells: every 8 pixels at 100%, every 12 view pixels at 300%.
  open(64);
  grid(4, 2);
  struct Case {
    float num, den;
    int lines, spacing;
  };
  const Case cases[] = {{1, 1, 16, 8}, {3, 1, 32, 12}, {1, 2, 8, 8}};
  for (const Case& c : cases) {
    p->zoomNum = c.num;
    p->zoomDen = c.den;
    Dib* dib = viewDib();
    POINT o = viewOf(0, 0);
    EXPECT_EQ(gridDraw(p->view, dib->dc), c.lines) << c.num << "/" << c.den;
    GdiFlush();
    EXPECT_EQ(dib->at(o.x + 5, o.y + c.spacing), 0xA4A4A4u) << c.num;
    EXPECT_EQ(dib->at(o.x + 5, o.y + c.spacing - 1), 0xFFFFFFu) << c.num;
    EXPECT_EQ(dib->at(o.x + c.spacing, o.y + 5), 0xA4A4A4u) << c.num;
    EXPECT_EQ(p->gridCellWidth, 4);
    delete dib;
  }
}

TEST_F(Rulers, GridStylesAndOrigin) {
  open(64);
  grid(32, 4);
  Dib* dib = viewDib();
  POINT o = viewOf(0, 0);
  EXPECT_EQ(gridDraw(p->view, dib->dc), 4);  // plus marks at (0,0), (32,0), (0,32), (32,32)
  GdiFlush();
  EXPECT_EQ(dib->at(o.x + 34, o.y + 32), 0xA4A4A4u);
  EXPECT_EQ(dib->at(o.x + 32, o.y + 34), 0xA4A4A4u);
  EXPECT_EQ(dib->at(o.x + 34, o.y + 34), 0xFFFFFFu);
  EXPECT_EQ(dib->at(o.x + 35, o.y + 32), 0xFFFFFFu);
  for (uint16_t style : {1, 3, 128}) {
    p->gridStyle = style;
    EXPECT_EQ(gridDraw(p->view, dib->dc), 0) << style;
  }
  for (uint16_t style : {8, 16, 32, 64}) {
    p->gridStyle = style;
    EXPECT_EQ(gridDraw(p->view, dib->dc), 4) << style;
  }
  p->gridStyle = 2;
  p->gridShown = 0;
  EXPECT_EQ(gridDraw(p->view, dib->dc), 0);
  // A negative origin starts before the canvas edge; a cell of 0 is drawn as 32.
  grid(8, 2);
  p->gridOrigin[0] = -3;
  EXPECT_EQ(gridDraw(p->view, dib->dc), 8 + 9);
  p->gridOrigin[0] = 0;
  grid(0, 2);
  EXPECT_EQ(gridDraw(p->view, dib->dc), 4);
  EXPECT_EQ(gridDraw(nullptr, dib->dc), 0);
  EXPECT_EQ(gridDraw(frame, dib->dc), 0);
  delete dib;
}

TEST_F(Rulers, GridSpacingFromThePreferences) {
  open(100);
  p->resolution = 72;
  // Off: only the shown flag changes.
  p->gridCellWidth = 20;
  p->gridStyle = 5;
  p->gridShown = 1;
  EXPECT_EQ(projectUpdateGridSpacing(p), 1);
  EXPECT_EQ(p->gridCellWidth, 20);
  EXPECT_EQ(p->gridStyle, 5);
  EXPECT_EQ(p->gridShown, 0);
  // On: the default cells of 32 pixels and style 2.
  prefsSet(0x30200, 1);
  EXPECT_EQ(projectUpdateGridSpacing(p), 1);
  EXPECT_EQ(p->gridCellWidth, 32);
  EXPECT_EQ(p->gridCellHeight, 32);
  EXPECT_EQ(p->gridStyle, 2);
  EXPECT_EQ(p->gridShown, 1);
}

TEST_F(Rulers, SnapThroughTheView) {
  open(200);
  grid(32, 2);
  gridSetOrigin(p->view, 10, 10);
  int x = 9, y = 42;
  EXPECT_EQ(gridSnapPoint(p->view, &x, &y), 1);
  EXPECT_EQ(x, 9);  // snapping is off
  gridSetSnap(1);
  EXPECT_EQ(gridGetSnap(), 1);
  EXPECT_EQ(gridSnapPoint(p->view, &x, &y), 1);
  EXPECT_EQ(x, -22);
  EXPECT_EQ(y, 42);
  EXPECT_EQ(gridIsShown(p->view), 1);
  EXPECT_EQ(gridIsShown(nullptr), 0);
}

TEST_F(Rulers, WindowsFollowTheirPlacement) {
  open(200);
  RECT c;
  GetClientRect(window, &c);
  const int W = c.right, H = c.bottom;
  ASSERT_EQ(rulersCreate(window), 1);
  EXPECT_EQ(rulersShown(window), 1);
  EXPECT_EQ(p->rulerHeight, 26);
  EXPECT_EQ(p->rulerWidth, 30);
  for (uint32_t placement : {1u, 2u, 4u, 8u}) {
    rulerSetPlacement(window, placement);
    EXPECT_EQ(rulerGetPlacement(window), placement);
    ASSERT_EQ(rulersLayout(window), 1);
    RulerLayout want;
    rulerLayoutCompute(placement, W, H, &want);
    struct {
      HWND window;
      RulerBox box;
    } parts[] = {{p->horizontalRuler, want.horizontal}, {p->verticalRuler, want.vertical}, {p->rulerCorner, want.corner}};
    for (auto& p : parts) {
      RECT r = placeOf(p.window);
      EXPECT_EQ(r.left, p.box.x) << placement;
      EXPECT_EQ(r.top, p.box.y) << placement;
      EXPECT_EQ(r.right - r.left, p.box.width) << placement;
      EXPECT_EQ(r.bottom - r.top, p.box.height) << placement;
    }
  }
  EXPECT_EQ(rulersDestroy(window), 1);
  EXPECT_EQ(rulersShown(window), 0);
}

TEST_F(Rulers, OriginResetMarkAndPainting) {
  open(300);
  ASSERT_EQ(rulersCreate(window), 1);
  rulerSetPlacement(window, rulerTopLeft);
  rulersLayout(window);
  // Every unit paints without trouble, at every zoom and even without a resolution.
  for (float zoom : {0.25f, 1.0f, 4.0f}) {
    p->zoomNum = zoom >= 1 ? zoom : 1;
    p->zoomDen = zoom >= 1 ? 1 : 1 / zoom;
    p->resolution = zoom == 4.0f ? 0 : 72;
    for (uint32_t unit = 0; unit <= 6; ++unit) {
      prefsInit();
      // The units come from a read, the only way they change.
      uint8_t seq[8 + 8 + 24 + 8] = {};
      seq[8] = 2;
      seq[12] = 24;
      for (int i = 0; i < 6; ++i) seq[16 + 4 * i] = (uint8_t)unit;
      seq[40] = 1;
      prefsDecode(seq, sizeof seq);
      for (HWND w : {p->horizontalRuler, p->verticalRuler, p->rulerCorner})
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
  }
  SendMessageA(p->horizontalRuler, WM_MOUSEMOVE, 0, MAKELPARAM(57, 3));
  EXPECT_EQ(p->rulerMarkX, 57);
  SendMessageA(p->verticalRuler, WM_MOUSEMOVE, 0, MAKELPARAM(3, 41));
  EXPECT_EQ(p->rulerMarkY, 41);

  p->gridOrigin[0] = 12;
  p->gridOrigin[1] = 34;
  SendMessageA(p->horizontalRuler, WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(p->gridOrigin[0], 0);
  EXPECT_EQ(p->gridOrigin[1], 0);
  // The drag starts with the temporary tool and ends with the tool that was current.
  SendMessageA(p->verticalRuler, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageA(p->verticalRuler, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(rulerGetCrossPoint().x, 0);
}

TEST_F(Rulers, ProgressStripGivesTheViewItsHeightBack) {
  open(100);
  RECT c;
  GetClientRect(window, &c);
  const int W = c.right, H = c.bottom;
  int32_t viewHeight = placeOf(p->view).bottom - placeOf(p->view).top;
  EXPECT_EQ(projectHasStrip(p), 0);
  EXPECT_EQ(projectCloseStrip(p), 0);
  ASSERT_EQ(projectOpenStrip(p), 1);
  EXPECT_EQ(projectHasStrip(p), 1);
  RECT r = placeOf(*p->stripWindow);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, H - 25);
  EXPECT_EQ(r.right, W);
  EXPECT_EQ(r.bottom, H);
  HWND field = GetDlgItem(*p->stripWindow, stripEditId);
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(IsWindowEnabled(field));
  RECT f = placeOf(field);
  MapWindowPoints(window, *p->stripWindow, reinterpret_cast<POINT*>(&f), 2);
  EXPECT_EQ(f.left, 4);
  EXPECT_EQ(f.top, 4);
  EXPECT_EQ(f.right - f.left, W - 8);
  EXPECT_EQ(f.bottom - f.top, 25 - 8);
  ASSERT_EQ(projectSetStripText(p, "Exporting image 40%"), 1);
  char text[64] = {};
  wgEditGetText(field, text, sizeof text);
  EXPECT_STREQ(text, "Exporting image 40%");
  // The project window lays its view out short of the strip while it is there.
  SendMessageA(window, WM_SIZE, 0, MAKELPARAM(W, H));
  EXPECT_LE(placeOf(p->view).bottom, H - 25);
  ASSERT_EQ(projectCloseStrip(p), 1);
  EXPECT_EQ(projectHasStrip(p), 0);
  EXPECT_EQ(p->stripWindow, nullptr);
  EXPECT_EQ(placeOf(p->view).bottom - placeOf(p->view).top, viewHeight);
}

TEST_F(Rulers, MarksStandWhereTheViewShowsTheirImagePoints) {
  open(600);
  ASSERT_EQ(rulersCreate(window), 1);
  rulerSetPlacement(window, rulerTopLeft);
  SendMessageA(window, WM_SIZE, 0, 0);
  rulersLayout(window);
  // The rulers share the view's coordinates along their direction.
  EXPECT_EQ(placeOf(p->horizontalRuler).left, placeOf(p->view).left);
  EXPECT_EQ(placeOf(p->verticalRuler).top, placeOf(p->view).top);
  struct Case {
    float num, den;
    int32_t labelled, minor;  // image pixels between labelled marks and between minor marks
  };
  const Case cases[] = {{1, 1, 100, 10}, {4, 1, 20, 2}};
  for (const Case& c : cases) {
    p->zoomNum = c.num;
    p->zoomDen = c.den;
    RedrawWindow(p->horizontalRuler, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RedrawWindow(p->verticalRuler, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC h = GetDC(p->horizontalRuler), v = GetDC(p->verticalRuler);
    POINT mark = viewOf(c.labelled, c.labelled), minor = viewOf(c.labelled + c.minor, c.labelled + c.minor);
    POINT between = viewOf(c.labelled + c.minor / 2, 0);
    if (c.num > 1) between.x = mark.x + 3;
    // Minor marks are placed by the view pixels per unit over the whole view, which the partial
    // image pixels at its ends may shift by one pixel at high zooms.
    auto blackNear = [](HDC dc, int x, int y, bool alongX) {
      for (int d : {0, -1})
        if (GetPixel(dc, alongX ? x + d : x, alongX ? y : y + d) == 0) return true;
      return false;
    };
    EXPECT_EQ(GetPixel(h, mark.x, 6), 0u) << c.num;                 // the labelled mark's line
    EXPECT_TRUE(blackNear(h, minor.x, 26 - 5, true)) << c.num;      // a minor mark, up from the bottom
    EXPECT_NE(GetPixel(h, between.x, 26 - 5), 0u) << c.num;         // nothing between them
    EXPECT_EQ(GetPixel(v, 6, mark.y), 0u) << c.num;
    EXPECT_TRUE(blackNear(v, 30 - 5, minor.y, false)) << c.num;
    if (c.num == 1) {
      EXPECT_EQ(GetPixel(h, minor.x, 26 - 5), 0u);
      EXPECT_EQ(GetPixel(v, 30 - 5, minor.y), 0u);
    }
    ReleaseDC(p->horizontalRuler, h);
    ReleaseDC(p->verticalRuler, v);
  }
}
