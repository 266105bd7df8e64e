// The Crop tool in a project window: a drag in any direction becomes the same frame and crop, the
// canvas edge clips, clicks and flat drags make no frame, Escape changes nothing, the right button
// zooms out, and the pointer is free after the release and after a lost capture.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/tools/canvasToolsFixture.h"
#include "tools/transformFrame.h"

namespace {

class Crop : public CanvasTools {
 protected:
  void SetUp() override { reopen(); }
  void reopen() {
    if (window) mdiCloseWindow(window);
    window = nullptr;
    open(200, 100);
    toolSelect(toolCrop);
  }
  void expectFreePointer() {
    RECT clip;
    GetClipCursor(&clip);
    EXPECT_EQ(clip.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(clip.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(clip.right - clip.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(clip.bottom - clip.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  }
};

TEST_F(Crop, DragsInEveryDirectionCropTheSame) {
  const POINT corners[4][2] = {{{20, 10}, {120, 60}}, {{120, 60}, {20, 10}}, {{120, 10}, {20, 60}}, {{20, 60}, {120, 10}}};
  for (const auto& c : corners) {
    reopen();
    drag(at(c[0].x, c[0].y), at(c[1].x, c[1].y));
    expectFreePointer();
    ASSERT_EQ(transformFrameGetMode(p), int(transformModeScale)) << c[0].x << "," << c[0].y;
    const unsigned before = steps();
    send(WM_LBUTTONDBLCLK, MK_LBUTTON, at(70, 35));
    EXPECT_EQ(transformFrameGetMode(p), 0);
    EXPECT_EQ(projectGetWidth(p), 100);
    EXPECT_EQ(projectGetHeight(p), 50);
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(stepName(steps() - 1), "Crop");
    send(WM_LBUTTONUP, 0, at(10, 10));
  }
}

TEST_F(Crop, BeyondTheCanvasClipsAndEnterApplies) {
  // At 1:2 the canvas leaves room in the view.
  p->zoomNum = 1;
  p->zoomDen = 2;
  viewSetScroll(view, 0, 0);
  POINT beyond = at(200, 100);
  beyond.x += 15;
  beyond.y += 10;
  RECT client;
  GetClientRect(view, &client);
  ASSERT_LT(beyond.x, client.right);  // still in the view
  ASSERT_LT(beyond.y, client.bottom);
  drag(at(150, 40), beyond);
  ASSERT_EQ(transformFrameGetMode(p), int(transformModeScale));
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(projectGetWidth(p), 50);
  EXPECT_EQ(projectGetHeight(p), 60);
}

TEST_F(Crop, ClicksFlatDragsAndEscapeChangeNothing) {
  drag(at(50, 50), at(50, 50), 1);
  EXPECT_EQ(transformFrameGetMode(p), 0);
  drag(at(50, 50), at(120, 50));
  EXPECT_EQ(transformFrameGetMode(p), 0);
  drag(at(50, 20), at(50, 80));
  EXPECT_EQ(transformFrameGetMode(p), 0);
  // A press off the image starts no drag.
  POINT off = at(0, 0);
  off.x -= 5;
  drag(off, at(100, 50));
  EXPECT_EQ(transformFrameGetMode(p), 0);
  drag(at(20, 20), at(80, 70));
  ASSERT_EQ(transformFrameGetMode(p), int(transformModeScale));
  const unsigned before = steps();
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(transformFrameGetMode(p), 0);
  EXPECT_EQ(projectGetWidth(p), 200);
  EXPECT_EQ(projectGetHeight(p), 100);
  EXPECT_EQ(steps(), before);
}

TEST_F(Crop, ALostCaptureFreesThePointerAndMakesNoFrame) {
  send(WM_LBUTTONDOWN, MK_LBUTTON, at(20, 20));
  EXPECT_EQ(GetCapture(), view);
  send(WM_MOUSEMOVE, MK_LBUTTON, at(80, 70));
  SetCapture(mdiFixture().frame);
  mdiPump();
  ReleaseCapture();
  expectFreePointer();
  send(WM_MOUSEMOVE, MK_LBUTTON, at(90, 80));
  send(WM_LBUTTONUP, 0, at(90, 80));
  EXPECT_EQ(transformFrameGetMode(p), 0);
}

TEST_F(Crop, TheRightButtonZoomsOut) {
  struct Case {
    float num, den, wantNum, wantDen;
  } cases[] = {{16, 1, 15, 1}, {2, 1, 1, 1}, {1, 1, 1, 2}, {1, 15, 1, 16}, {1, 16, 1, 16}, {3, 2, 3, 2}};
  for (const Case& c : cases) {
    p->zoomNum = c.num;
    p->zoomDen = c.den;
    viewSetScroll(view, 0, 0);
    send(WM_RBUTTONDOWN, 0, at(5, 5));
    EXPECT_FLOAT_EQ(p->zoomNum, c.wantNum) << c.num << ":" << c.den;
    EXPECT_FLOAT_EQ(p->zoomDen, c.wantDen) << c.num << ":" << c.den;
  }
}

}  // namespace
