// The transform frame in a project window: the callback codes of each message, presses and cursors,
// the XOR drawing, the zoom steps, a lost capture and an allocation failure.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/tools/canvasToolsFixture.h"
#include "tools/transformFrame.h"

namespace {

// Drives a live frame in a project window and checks what its owner is told. recordCall serves as
// the owner's callback and appends to the shared list calls, which SetUp empties and tests clear
// again before the part they look at. The codes seen are 0 for a begun frame, 2 for a press, 4 for
// a step, 3 for a release or newly set corners, 1 for applying and 5 for cancelling. Drawing is
// XOR, so a second draw removes the first, which the comparisons of pixels before and after rely
// on.
struct Call {
  uint32_t code;
  bool hasCorners;
  FramePoint corners[4];
};
std::vector<Call> calls;

// Copies the corners by value, so a test can check them as they stood at that call even after
// later steps. The pointer may be null, as codes 0 and 5 come without corners.
int recordCall(uint32_t code, FramePoint* corners, void*) {
  Call c = {code, corners != nullptr, {}};
  if (corners)
    for (int k = 0; k < 4; ++k) c.corners[k] = corners[k];
  calls.push_back(c);
  return 0;
}

std::vector<uint32_t> codes() {
  std::vector<uint32_t> v;
  for (const Call& c : calls) v.push_back(c.code);
  return v;
}

// The view's pixels as the screen shows them.
std::vector<COLORREF> shot(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  HDC dc = GetDC(view);
  std::vector<COLORREF> v;
  // Taking every third pixel both ways cuts the slow GetPixel calls to about a ninth. A change
  // that touches only skipped pixels is not seen.
  for (int y = 0; y < r.bottom; y += 3)
    for (int x = 0; x < r.right; x += 3) v.push_back(GetPixel(dc, x, y));
  ReleaseDC(view, dc);
  return v;
}

class Frame : public CanvasTools {
 protected:
  void SetUp() override {
    calls.clear();
    wgSeamClear();
    // The canvas is larger than the frame that begin makes, which leaves places outside the frame,
    // such as (190, 95), for presses that miss it.
    open(200, 100);
  }
  void TearDown() override {
    // The frame goes first, while its project still exists. After ClosingTheProjectCancelsTheFrame
    // p is null here, so the call has to accept that.
    transformFrameEnd(p, 0);
    CanvasTools::TearDown();
  }
  // The 100 x 50 frame at (50, 20).
  void begin(int32_t mode, int draw = 1) {
    // The corners go top left, bottom left, bottom right, top right. The centre is (100, 45),
    // where several tests press to move the whole frame.
    transformFrameBegin(p, 50, 20, 50, 70, 150, 70, 150, 20, mode, recordCall, nullptr, draw);
  }
  // Waits until the project's display is ready, for at most 200 rounds of 5 ms, and then forces a
  // paint. Without this a late repaint could change the view between two shots. When the time runs
  // out it goes on all the same.
  void settle() {
    mdiPump();
    for (int i = 0; i < 200 && !p->displayReady; ++i) {
      Sleep(5);
      mdiPump();
    }
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
    mdiPump();
  }
};

TEST_F(Frame, BeginWithoutDrawingShowsNothingUntilThePaint) {
  settle();
  std::vector<COLORREF> before = shot(view);
  begin(transformModeScale, 0);
  EXPECT_EQ(codes(), std::vector<uint32_t>{0});
  EXPECT_FALSE(calls[0].hasCorners);
  EXPECT_EQ(transformFrameGetMode(p), int(transformModeScale));
  EXPECT_EQ(shot(view), before);
  // Null corners and a null device context mean the frame's own corners, drawn on the view itself.
  transformFrameDraw(p, nullptr, nullptr);
  EXPECT_NE(shot(view), before);
  transformFrameDraw(p, nullptr, nullptr);
  EXPECT_EQ(shot(view), before);
  // Not a second frame while one is shown.
  transformFrameBegin(p, 0, 0, 0, 1, 1, 1, 1, 0, transformModeRotate, recordCall, nullptr, 0);
  // The refused call leaves the shown frame alone and reports nothing to the owner.
  EXPECT_EQ(transformFrameGetMode(p), int(transformModeScale));
  EXPECT_EQ(calls.size(), 1u);
  // Mode 0 stands for no frame, and a null project gives it too.
  EXPECT_EQ(transformFrameGetMode(nullptr), 0);
}

TEST_F(Frame, PressMovesAndReleaseReportTwoFourThree) {
  begin(transformModeScale);
  calls.clear();
  drag(at(100, 45), at(110, 40));
  EXPECT_EQ(codes(), (std::vector<uint32_t>{2, 4, 4, 4, 3}));
  double c[8];
  transformFrameGetCorners(p, c);
  // A press at the centre moves the whole frame: (110, 40) - (100, 45) = (10, -5), so corner 0
  // goes from (50, 20) to (60, 15).
  EXPECT_DOUBLE_EQ(c[0], 60);
  EXPECT_DOUBLE_EQ(c[1], 15);
  EXPECT_NE(GetCapture(), view);
  // A press outside in scale mode starts no drag, and its release still reports.
  calls.clear();
  drag(at(190, 90), at(10, 10));
  EXPECT_EQ(codes(), (std::vector<uint32_t>{2, 3}));
  transformFrameGetCorners(p, c);
  EXPECT_DOUBLE_EQ(c[0], 60);
}

TEST_F(Frame, DoubleClickAppliesAndEscapeCancels) {
  begin(transformModeScale);
  calls.clear();
  send(WM_LBUTTONDBLCLK, MK_LBUTTON, at(100, 45));
  ASSERT_EQ(codes(), std::vector<uint32_t>{1});
  EXPECT_TRUE(calls[0].hasCorners);
  // Applying hands over the corners, here still those of begin because nothing was dragged.
  EXPECT_DOUBLE_EQ(calls[0].corners[2].x, 150);
  EXPECT_EQ(transformFrameGetMode(p), 0);

  settle();
  // Taken with no frame shown, to compare with the view after ESC.
  std::vector<COLORREF> before = shot(view);
  begin(transformModeScale);
  calls.clear();
  // Auto-repeated keys do nothing.
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, LPARAM(1u << 30));
  // Bit 30 of the message's lParam says that the key was already down.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(transformFrameGetMode(p), int(transformModeScale));
  EXPECT_EQ(transformFrameHandleMessage(p, WM_KEYDOWN, 'Q', 0), 1);  // swallowed
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_EQ(codes(), std::vector<uint32_t>{5});
  EXPECT_FALSE(calls[0].hasCorners);
  EXPECT_EQ(transformFrameGetMode(p), 0);
  EXPECT_EQ(shot(view), before);
  // With no frame left the key is not consumed, and the result is 0 instead of 1.
  EXPECT_EQ(transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0), 0);

  begin(transformModeScale);
  calls.clear();
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(codes(), std::vector<uint32_t>{1});
  EXPECT_EQ(transformFrameGetMode(p), 0);
}

// A project closed with its frame shown, here in the middle of a drag: the owner is told as by ESC
// and the capture is given back.
TEST_F(Frame, ClosingTheProjectCancelsTheFrame) {
  begin(transformModeScale);
  send(WM_LBUTTONDOWN, MK_LBUTTON, at(100, 45));
  send(WM_MOUSEMOVE, MK_LBUTTON, at(104, 47));
  ASSERT_EQ(GetCapture(), view);
  // The press and the move have already reported; from here only the closing counts.
  calls.clear();
  mdiCloseWindow(window);
  mdiPump();
  EXPECT_FALSE(IsWindow(window));
  // The window is gone, so TearDown must not work with the old pointers.
  window = nullptr;
  p = nullptr;
  ASSERT_EQ(codes(), std::vector<uint32_t>{5});
  EXPECT_FALSE(calls[0].hasCorners);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Frame, SetCornersReportsThreeAndLeavesTheView) {
  begin(transformModeScale);
  settle();
  std::vector<COLORREF> before = shot(view);
  calls.clear();
  const double c[8] = {10, 10, 10, 90, 190, 90, 190, 10};
  EXPECT_EQ(transformFrameSetCorners(p, c), 1);
  ASSERT_EQ(codes(), std::vector<uint32_t>{3});
  EXPECT_DOUBLE_EQ(calls[0].corners[2].x, 190);
  // The new corners are stored and reported, but the view is not redrawn, so the lines on it still
  // show the old ones.
  EXPECT_EQ(shot(view), before);
  transformFrameSetMode(p, transformModeSkew);
  EXPECT_EQ(transformFrameGetMode(p), int(transformModeSkew));
}

TEST_F(Frame, ALostCaptureEndsTheDrag) {
  begin(transformModeScale);
  calls.clear();
  send(WM_LBUTTONDOWN, MK_LBUTTON, at(150, 70));
  EXPECT_EQ(GetCapture(), view);
  send(WM_MOUSEMOVE, MK_LBUTTON, at(160, 80));
  // Taking the capture elsewhere makes Windows send WM_CAPTURECHANGED to the view, with no button
  // release.
  SetCapture(mdiFixture().frame);
  mdiPump();
  // The drag closes with 3 as after a release, so the owner learns of its end either way.
  EXPECT_EQ(codes(), (std::vector<uint32_t>{2, 4, 3}));
  ReleaseCapture();
  calls.clear();
  send(WM_MOUSEMOVE, MK_LBUTTON, at(170, 90));
  EXPECT_TRUE(calls.empty());  // no drag any more
}

TEST_F(Frame, PressTable) {
  const POINT c0 = at(50, 20);
  // The straight distance to a corner decides: 7 and 7.07 pixels hit, 8 and 8.49 miss, although
  // (6, 6) is less than 8 on both axes. In mode 1 corners and edges are no handles, and a press
  // there turns the frame. Outside the frame modes 1, 6 and 7 turn it, and the other modes start
  // nothing.
  struct Case {
    int32_t mode;
    POINT pointer;
    int state, handle;
  } cases[] = {
      {2, {c0.x - 7, c0.y}, frameDragCorner, 0},
      {2, {c0.x - 8, c0.y}, frameDragNone, 0},
      {2, {c0.x - 5, c0.y - 5}, frameDragCorner, 0},   // 7.07
      {2, {c0.x - 6, c0.y - 6}, frameDragNone, 0},     // 8.49
      {2, at(150, 70), frameDragCorner, 2},
      {2, at(100, 70), frameDragEdge, 1},
      {2, at(150, 45), frameDragEdge, 2},
      {2, at(100, 45), frameDragMove, 0},
      {1, at(150, 70), frameDragRotate, 0},
      {1, at(100, 70), frameDragRotate, 0},
      {1, at(100, 45), frameDragMove, 0},
      {1, at(190, 95), frameDragRotate, 0},
      {6, at(190, 95), frameDragRotate, 0},
      {7, at(190, 95), frameDragRotate, 0},
      {3, at(190, 95), frameDragNone, 0},
      {4, at(190, 95), frameDragNone, 0},
      {5, at(190, 95), frameDragNone, 0},
      {4, at(100, 20), frameDragEdge, 3},
  };
  for (const Case& c : cases) {
    begin(c.mode, 0);
    int32_t handle = -1;
    EXPECT_EQ(transformFramePress(p, c.pointer.x, c.pointer.y, &handle), c.state)
        << "mode " << c.mode << " at " << c.pointer.x << "," << c.pointer.y;
    // The handle has a meaning only for corner and edge drags; the 0 in the other rows is a
    // filler.
    if (c.state == frameDragCorner || c.state == frameDragEdge) {
      EXPECT_EQ(handle, c.handle) << c.mode;
    }
    // transformFrameBegin does nothing while a frame is shown, so without this the next row's mode
    // would be lost.
    transformFrameEnd(p, 0);
  }
  // On a very small frame the corner beats the midpoints, and the lowest index wins.
  transformFrameBegin(p, 10, 10, 10, 14, 14, 14, 14, 10, transformModeScale, recordCall, nullptr, 0);
  int32_t handle = -1;
  // The midpoint of the left edge is 2 pixels from both corner 0 and corner 1, so the handles
  // overlap and the tie goes to 0.
  POINT mid = at(10, 12);
  EXPECT_EQ(transformFramePress(p, mid.x, mid.y, &handle), frameDragCorner);
  EXPECT_EQ(handle, 0);
  // The four corners are all 2.83 pixels away, so on so small a frame even the centre is a corner
  // press and not a move.
  POINT centre = at(12, 12);
  EXPECT_EQ(transformFramePress(p, centre.x, centre.y, &handle), frameDragCorner);
  EXPECT_EQ(handle, 0);
}

TEST_F(Frame, CursorTable) {
  const uint32_t shift = transformKeyShift, ctrl = transformKeyCtrl, alt = transformKeyAlt;
  // The radial cursor of corner 2: the angle of (150, 70) about (100, 45) is atan(50 / 25) = 1.107,
  // past 2 pi / 6, so the horizontal arrow.
  const POINT corner = at(150, 70), bottomEdge = at(100, 70), rightEdge = at(150, 45), inside = at(90, 40),
              outside = at(190, 95);
  // State 0 is hovering, where mode, keys and pointer choose the cursor. States 1 to 4 are a
  // running move, turn, corner drag and edge drag; the move keeps 410 outside the frame and the
  // turn keeps 414 inside it. On a corner that scales, SHIFT or ALT replaces 409 by the radial
  // arrow. A result of 0 means that the frame has no cursor for the place.
  struct Case {
    int32_t mode, state, handle;
    POINT pointer;
    uint32_t keys;
    int cursor;
  } cases[] = {
      {1, 0, 0, inside, 0, 410},       {1, 0, 0, outside, 0, 414},      {1, 0, 0, corner, 0, 414},
      {2, 0, 0, corner, 0, 409},       {2, 0, 0, corner, shift, 415},   {2, 0, 0, corner, alt, 415},
      {2, 0, 0, bottomEdge, 0, 412},   {2, 0, 0, rightEdge, 0, 415},    {2, 0, 0, inside, 0, 410},
      {2, 0, 0, outside, 0, 0},        {3, 0, 0, corner, 0, 409},       {3, 0, 0, bottomEdge, 0, 415},
      {5, 0, 0, rightEdge, 0, 412},    {3, 0, 0, outside, 0, 0},        {4, 0, 0, bottomEdge, 0, 409},
      {4, 0, 0, corner, 0, 409},       {4, 0, 0, inside, 0, 410},       {4, 0, 0, outside, 0, 0},
      {6, 0, 0, corner, 0, 409},       {6, 0, 0, corner, shift, 415},   {6, 0, 0, bottomEdge, 0, 412},
      {6, 0, 0, outside, 0, 414},      {6, 0, 0, corner, ctrl | shift, 409}, {6, 0, 0, bottomEdge, ctrl, 409},
      {6, 0, 0, bottomEdge, ctrl | shift, 415}, {6, 0, 0, rightEdge, ctrl | alt, 412},
      {7, 0, 0, corner, 0, 409},       {7, 0, 0, bottomEdge, 0, 415},   {7, 0, 0, outside, 0, 414},
      {2, 1, 0, outside, 0, 410},      {6, 2, 0, inside, 0, 414},
      {2, 3, 2, corner, 0, 409},       {2, 3, 2, corner, shift, 415},   {7, 3, 2, corner, alt, 415},
      {4, 3, 2, corner, shift, 409},   {3, 3, 2, corner, alt, 409},     {6, 3, 2, corner, shift, 415},
      {6, 3, 2, corner, ctrl | shift, 409},
      {2, 4, 1, bottomEdge, 0, 412},   {7, 4, 2, rightEdge, 0, 415},    {3, 4, 1, bottomEdge, 0, 415},
      {5, 4, 2, rightEdge, 0, 412},    {4, 4, 1, bottomEdge, 0, 412},   {6, 4, 1, bottomEdge, ctrl | shift, 415},
      {6, 4, 1, bottomEdge, ctrl, 409}, {4, 4, 2, rightEdge, ctrl | shift, 412},
  };
  for (const Case& c : cases) {
    begin(c.mode, 0);
    // The state is set by hand instead of by a press, so that it can be paired with a freely
    // chosen pointer and no capture is taken.
    p->transformFrame->dragState = c.state;
    p->transformFrame->handle = c.handle;
    EXPECT_EQ(transformFrameCursorAt(p, c.pointer.x, c.pointer.y, c.keys), c.cursor)
        << "mode " << c.mode << " state " << c.state << " keys " << c.keys << " at " << c.pointer.x << ","
        << c.pointer.y;
    // Back to no drag, so that transformFrameEnd does not meet a drag that never began.
    p->transformFrame->dragState = frameDragNone;
    transformFrameEnd(p, 0);
  }
}

TEST_F(Frame, DrawingTwiceOnABitmapRestoresIt) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 300;
  // A negative height makes the rows run from the top down.
  bi.bmiHeader.biHeight = -200;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  uint32_t* px = static_cast<uint32_t*>(bits);
  // The scattered pattern gives neighbouring pixels different values, so a wrongly restored pixel
  // stands out. The product wraps modulo 2^32, and the mask clears the top byte, which a 32-bit
  // RGB bitmap leaves unused.
  for (int i = 0; i < 300 * 200; ++i) px[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  std::vector<uint32_t> before(px, px + 300 * 200);
  begin(transformModeScale, 0);
  const FramePoint turned[4] = {{40, 10}, {20, 60}, {140, 90}, {170, 15}};
  // Null draws the frame's own level and upright edges; turned adds four slanted ones.
  for (const FramePoint* corners : {static_cast<const FramePoint*>(nullptr), turned}) {
    transformFrameDraw(p, corners, dc);
    // GDI may still hold the drawing in its batch, so it is flushed before the bits are read
    // directly.
    GdiFlush();
    EXPECT_NE(std::vector<uint32_t>(px, px + 300 * 200), before);
    transformFrameDraw(p, corners, dc);
    GdiFlush();
    EXPECT_EQ(std::vector<uint32_t>(px, px + 300 * 200), before);
  }
  // The bitmap has to leave the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(Frame, RightButtonZoomSteps) {
  // A right click doubles the zoom and with CTRL halves it, between 1:16 and 16:1. From 15:1 it
  // would be 30:1 and stops at 16:1, and 1:2 becomes 1:1 and not 2:2.
  struct Case {
    float num, den;
    bool ctrl;
    float wantNum, wantDen;
  } cases[] = {{1, 1, false, 2, 1}, {16, 1, false, 16, 1}, {1, 2, false, 1, 1}, {2, 1, true, 1, 1},
               {1, 1, true, 1, 2},  {1, 16, true, 1, 16},  {1, 15, true, 1, 16}, {15, 1, false, 16, 1}};
  begin(transformModeScale, 0);
  for (const Case& c : cases) {
    p->zoomNum = c.num;
    p->zoomDen = c.den;
    // The last row's zoom step may have scrolled the view. Zoom and scroll are set before at works
    // out the view point.
    viewSetScroll(view, 0, 0);
    // The key state and the message flag agree, so the test holds whichever of them is read.
    canvasToolsSetKey(VK_CONTROL, c.ctrl);
    POINT v = at(100, 50);
    send(WM_RBUTTONDOWN, c.ctrl ? MK_CONTROL : 0, v);
    EXPECT_EQ(p->zoomNum, c.wantNum) << c.num << ":" << c.den << " ctrl " << c.ctrl;
    EXPECT_EQ(p->zoomDen, c.wantDen) << c.num << ":" << c.den << " ctrl " << c.ctrl;
  }
  // Otherwise CTRL would stay down for what runs next.
  canvasToolsSetKey(VK_CONTROL, false);
}

TEST_F(Frame, ModifierKeysFollowTheDragAtOnce) {
  begin(transformModeScale);
  POINT corner = at(150, 70);
  SetCursorPos(0, 0);
  send(WM_LBUTTONDOWN, MK_LBUTTON, corner);
  // The pointer is where the drag went: SHIFT makes the step again on the diagonal.
  POINT to = at(180, 70);
  POINT screen = to;
  ClientToScreen(view, &screen);
  // A key message carries no position, so the real pointer has to stand where the last move went.
  SetCursorPos(screen.x, screen.y);
  send(WM_MOUSEMOVE, MK_LBUTTON, to);
  double c[8];
  transformFrameGetCorners(p, c);
  // c holds x and y in turn, so c[4] and c[5] are corner 2, which follows the pointer freely as
  // long as SHIFT is up.
  EXPECT_NEAR(c[5], 70, 1e-9);
  calls.clear();
  canvasToolsSetKey(VK_SHIFT, true);
  // No mouse message follows; the key alone has to make a step and report it.
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_SHIFT, 0);
  EXPECT_EQ(codes(), std::vector<uint32_t>{4});
  transformFrameGetCorners(p, c);
  // On the start diagonal: width twice the height.
  EXPECT_NEAR(c[4] - 50, 2 * (c[5] - 20), 1e-6);
  canvasToolsSetKey(VK_SHIFT, false);
  // Ends the drag before TearDown removes the frame.
  send(WM_LBUTTONUP, 0, to);
}

TEST_F(Frame, AFrameWithoutMemoryCancelsAtOnce) {
  transformFrameFailNextAllocation();
  // Answers the message box in advance, since nobody is there to press OK.
  wgSeamAnswer(IDOK);
  begin(transformModeScale);
  // The cancel comes without a 0 before it, so an owner has to cope with 5 for a frame it was
  // never told had begun.
  EXPECT_EQ(codes(), std::vector<uint32_t>{5});
  EXPECT_FALSE(calls[0].hasCorners);
  EXPECT_EQ(transformFrameGetMode(p), 0);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Not enough memory!");
}

}  // namespace
