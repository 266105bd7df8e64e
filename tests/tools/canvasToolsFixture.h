// A project window in the test's own MDI frame for the canvas tools (transform frame, Colour Picker,
// Crop, Move): the view's class and the project window registered, the Math suite set, the modal seam
// installed, a history shelf so that steps are kept, and the keyboard state set through helpers.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "image/blend.h"
#include "image/blit.h"
#include "image/fill.h"
#include "image/object.h"
#include "image/objectList.h"
#include "math/mathSuite.h"
#include "shell/history/history.h"
#include "shell/project/canvasRouting.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tests/shell/mdiFixture.h"
#include "wg/shelf.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"

inline void canvasToolsSetKey(int key, bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[key] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

class CanvasTools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    WNDCLASSA v = {};
    v.style = CS_DBLCLKS;
    v.lpfnWndProc = canvasWndProc;
    v.hInstance = instance;
    v.hCursor = LoadCursor(nullptr, IDC_ARROW);
    v.lpszClassName = "ProjectChildClass";
    RegisterClassA(&v);
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_TRUE(mdiFixtureCreate(nullptr, nullptr, 1000, 740));
    blendTablesInit();
    mathSuite = mathSuiteGetTable();
    transformFrameLoadCursors();
    wgSeamInstall();
  }
  static void TearDownTestSuite() { wgSeamRemove(); }

  void TearDown() override {
    canvasToolsSetKey(VK_SHIFT, false);
    canvasToolsSetKey(VK_CONTROL, false);
    canvasToolsSetKey(VK_MENU, false);
    ReleaseCapture();
    ClipCursor(nullptr);
    toolSelect(toolPan);
    if (window) mdiCloseWindow(window);
    window = nullptr;
  }

  // A raster object of the size at (x, y) filled with the colour, opaque where its mask is.
  Object* addObject(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* color, uint8_t coverage = 255,
                    bool visible = true) {
    Object* o = objectCreateImage();
    Image* image = imageCreate(w, h, int32_t(p->colorMode));
    Image* mask = imageCreate(w, h, colorModeGray);
    imageFillColor(image, color, int32_t(p->colorMode));
    uint32_t m = coverage;
    imageFillChannels(mask, &m);
    objectSetImage(o, image);
    objectSetMask(o, mask);
    if (visible) objectAddFlags(o, objectFlagVisible);
    else objectClearFlags(o, objectFlagVisible);
    objectSetPosition(o, x, y, 0);
    objectListInsert(projectGetObjectList(p), o, 0xFFFF);
    return o;
  }

  // Opens the window of a project of the size (with or without a white background object).
  void open(int32_t w, int32_t h, uint32_t mode = colorModeRgb, bool background = true) {
    p = projectCreate("Tools", w, h, mode);
    ASSERT_NE(p, nullptr);
    RECT r = {0, 0, 190, 200};
    p->historyWidget = wgShelfCreate(mdiFixture().frame, "History Shelf", &r, 0, 0);
    wgShelfControl(p->historyWidget, WG_SHELF_SET_COLUMNS, 1, 0);
    wgShelfControl(p->historyWidget, WG_SHELF_SET_CELL, MAKELONG(190, historyGetItemHeight()), 0);
    p->undoLevels = 20;
    p->allUndone = 1;
    if (background) {
      const uint8_t white[4] = {255, 255, 255, 0};
      addObject(0, 0, w, h, mode == colorModeCmyk ? (const uint8_t*)"\0\0\0\0" : white);
    }
    window = projectOpenWindow(p);
    ASSERT_NE(window, nullptr);
    SendMessageA(mdiFixture().client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    mdiPump();
    view = p->view;
    ASSERT_NE(view, nullptr);
  }

  // The view point of a canvas point.
  POINT at(int32_t x, int32_t y) {
    int32_t vx = 0, vy = 0;
    viewPointFromImage(view, &vx, &vy, x, y);
    return POINT{vx, vy};
  }
  LPARAM lp(POINT v) { return MAKELPARAM(v.x, v.y); }
  void send(UINT message, WPARAM wParam, POINT v) { SendMessageA(view, message, wParam, lp(v)); }
  // A press, moves and a release through the view, as the mouse makes them.
  void drag(POINT from, POINT to, int steps = 3) {
    send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    for (int i = 1; i <= steps; ++i)
      send(WM_MOUSEMOVE, MK_LBUTTON, POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    send(WM_LBUTTONUP, 0, to);
  }
  unsigned steps() {
    unsigned n = 0;
    historyGetCount(p, &n);
    return n;
  }
  std::string stepName(unsigned index) {
    char name[historyNameSize] = {};
    historyGetEntryName(p, index, name);
    return name;
  }

  Project* p = nullptr;
  HWND window = nullptr;
  HWND view = nullptr;
};
