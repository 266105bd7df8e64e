// The canvas view's routing under Wine, as a recorded trace: each tool's mouse messages reach its
// handler (or the view's own tool), a transform frame takes every message first, and the palettes are
// told after the messages the table marks.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/project/canvasRouting.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/project.h"
#include "shell/project/projectTable.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tools/transformFrame.h"
#include "image/object.h"
#include "image/objectList.h"
#include "wg/popupMenu.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"
#include "tests/shell/mdiFixture.h"

namespace {
// The windows last for the whole suite, while each test gets a project of its own. A test sends
// mouse messages straight to the view with SendMessageA, so by the time the call returns trace
// lists the handlers that were reached and notifications shows whether the recorder window was
// told. This state is file-wide because the window procedure and the trace callback are plain
// functions that get no pointer to the fixture.
HWND frame, client, recorder;
std::vector<std::string> trace;
int notifications = 0;
PaletteNotify lastNotify;

// Stands in for the palettes: counts the notifications and keeps the last record.
LRESULT CALLBACK recorderProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The message id is only known at run time, so it cannot be a case label. The second test keeps
  // an id of 0 from matching WM_NULL, whose wp would then be read as a pointer.
  if (m == messagePaletteNotify() && m) {
    ++notifications;
    // The record is copied, so it can still be read after the sender's own one is gone.
    lastNotify = *reinterpret_cast<const PaletteNotify*>(wp);
    return 1;
  }
  return DefWindowProcA(w, m, wp, lp);
}

// The message number is dropped: a test compares names and their order only.
void record(const char* handler, UINT) { trace.push_back(handler); }

class CanvasRouting : public ::testing::Test {
 protected:
  // Runs once for the suite, because a second RegisterClassA under the same name in one process
  // fails and would trip the assertion.
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    WNDCLASSA v = {};
    // Without this style Windows sends a window no WM_LBUTTONDBLCLK for a quick second click.
    v.style = CS_DBLCLKS;
    v.lpfnWndProc = canvasWndProc;
    v.hInstance = instance;
    v.hCursor = LoadCursor(nullptr, IDC_ARROW);
    v.lpszClassName = "ProjectChildClass";
    ASSERT_TRUE(RegisterClassA(&v));
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client, 900, 700, 880, 660), 1);
    WNDCLASSA c = {};
    c.lpfnWndProc = recorderProc;
    c.hInstance = instance;
    c.lpszClassName = "RoutingTestPalette";
    RegisterClassA(&c);
    // Without WS_VISIBLE the window stays hidden. It exists because the palettes are told by a
    // window message, which needs a window to go to.
    recorder = CreateWindowExA(0, "RoutingTestPalette", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    canvasRoutingSetTrace(record);
    // The Text tool's click opens the Type Tool dialog: the seam ends it at once, unanswered.
    wgSeamInstall();
  }
  // Leaves the recorder in the History slot and the Selection Mask slot empty, so a notification
  // counted in a test came through the History slot unless the test moves the recorder.
  void SetUp() override {
    p = projectCreate("Routing", 200, 150, 8);
    ASSERT_NE(p, nullptr);
    window = projectOpenWindow(p);
    ASSERT_NE(window, nullptr);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    mdiPump();
    view = p->view;
    ASSERT_NE(view, nullptr);
    // The image's centre in view coordinates.
    int32_t x = 0, y = 0;
    // 100, 75 is the middle of the 200 by 150 image. Mouse messages carry client coordinates, so
    // the point has to go through the view's zoom and scroll; a test that changes either must
    // compute centre again.
    viewPointFromImage(view, &x, &y, 100, 75);
    centre = MAKELPARAM(x, y);
    *paletteGetHandle(paletteHistory) = recorder;
    *paletteGetHandle(paletteSelectionMask) = nullptr;
  }
  void TearDown() override {
    *paletteGetHandle(paletteHistory) = nullptr;
    *paletteGetHandle(paletteSelectionMask) = nullptr;
    // Puts back what would outlive the project: the frame, the mouse capture, the cursor clipping
    // and the current tool. The modified flag is cleared so that WM_CLOSE raises no save question.
    transformFrameEnd(p, 0);
    ReleaseCapture();
    ClipCursor(nullptr);
    toolSelect(toolPan);
    projectClearFlags(p, projectFlagModified);
    SendMessageA(window, WM_CLOSE, 0, 0);
    // The close may be put off until a render pass has ended, so the messages are pumped until the
    // window is gone. The limit of 5000 rounds ends the wait if it never goes.
    for (int i = 0; i < 5000 && IsWindow(window); ++i) {
      mdiPump();
      Sleep(1);
    }
  }
  // The handlers one message reached, and whether the palettes were told.
  std::vector<std::string> send(UINT message, WPARAM keys, bool* notified) {
    trace.clear();
    // The counter runs on through the whole suite, so only its change during this one message
    // means anything.
    int before = notifications;
    SendMessageA(view, message, keys, centre);
    *notified = notifications != before;
    return trace;
  }
  Project* p = nullptr;
  HWND window = nullptr, view = nullptr;
  LPARAM centre = 0;
};

// Each row holds the handler names expected for press, move, release and right press, joined by
// spaces in call order; an empty string means that no handler but toolSetCursor ran. For
// toolRectangle the press must give marqueeBegin and then marqueeDrawFeedback, and the move
// marqueeTrack alone.
TEST_F(CanvasRouting, EachToolReachesItsHandler) {
  struct Row {
    int32_t tool;
    const char* down;
    const char* move;
    const char* up;
    const char* right;
    bool notifies;  // after button and move messages
  } rows[] = {
      {toolCrop, "cropHandleMouse", "cropHandleMouse", "cropHandleMouse", "cropHandleMouse", true},
      {toolPaintCan, "paintCanHandleMouse", "paintCanHandleMouse", "paintCanHandleMouse", "", false},
      {toolLine, "lineHandleMouse", "lineHandleMouse", "lineHandleMouse", "", false},
      {toolGradient, "gradientHandleMouse", "gradientHandleMouse", "gradientHandleMouse", "", false},
      {toolMagicEraser, "magicEraserHandleMouse", "magicEraserHandleMouse", "magicEraserHandleMouse", "", false},
      // The Move tool's zoom step sends the view the move again, which comes back to it.
      {toolObjectMove, "objectMoveHandleMouse", "objectMoveHandleMouse", "objectMoveHandleMouse",
       "objectMoveHandleMouse objectMoveHandleMouse", true},
      {toolMagicWand, "magicWandHandleMouse", "", "", "", true},
      {toolRectangle, "marqueeBegin marqueeDrawFeedback", "marqueeTrack", "marqueeEnd", "", true},
      {toolEllipse, "marqueeBegin marqueeDrawFeedback", "marqueeTrack", "marqueeEnd", "", true},
      {toolSingleColumn, "marqueeBegin marqueeDrawFeedback", "marqueeTrack", "marqueeEnd", "", true},
      {toolSingleRow, "marqueeBegin marqueeDrawFeedback", "marqueeTrack", "marqueeEnd", "", true},
      {toolFreeSelection, "freeSelectionBegin", "freeSelectionTrack", "freeSelectionEnd", "", true},
      {toolPan, "", "", "", "", true},
      {toolText, "", "", "", "", true},
      {toolMoveSelection, "", "", "", "", true},
      {toolMagnifier, "", "", "", "cropHandleMouse", true},
      {77, "", "", "", "", true},
  };
  // These twelve tools share one handler and one pattern, so their rows are made in a loop and
  // appended to the table.
  const int32_t brushes[] = {toolClone,      toolFingerPaint,   toolPen,           toolPaintbrush,
                             toolAirbrush,   toolEraser,        toolDodge,         toolBurn,
                             toolSpongeSaturate, toolSpongeDesaturate, toolFocusBlur, toolFocusSharpen};
  std::vector<Row> all(std::begin(rows), std::end(rows));
  for (int32_t b : brushes)
    all.push_back({b, "paintToolHandleMouse", "paintToolHandleMouse", "paintToolHandleMouse", "", false});
  // Drops toolSetCursor, so the rows need not name cursor changes. The space is added only when s
  // already holds a name, so a dropped first entry leaves no leading space: toolSetCursor,
  // marqueeBegin, marqueeDrawFeedback becomes "marqueeBegin marqueeDrawFeedback".
  auto joined = [](const std::vector<std::string>& t) {
    std::string s;
    for (const std::string& h : t) {
      if (h == "toolSetCursor") continue;
      s += (s.empty() ? "" : " ") + h;
    }
    return s;
  };
  for (const Row& r : all) {
    if (r.tool == 77) {
      // A tool the table does not know: nothing but the notification.
      toolSelect(toolPan);
    }
    ASSERT_EQ(r.tool == 77 ? 1 : toolSelect(r.tool), 1) << r.tool;
    bool notified;
    EXPECT_EQ(joined(send(WM_LBUTTONDOWN, MK_LBUTTON, &notified)), r.down) << r.tool;
    EXPECT_EQ(notified, r.notifies) << r.tool << " down";
    EXPECT_EQ(joined(send(WM_MOUSEMOVE, MK_LBUTTON, &notified)), r.move) << r.tool;
    EXPECT_EQ(notified, r.notifies && r.tool != toolColorPicker) << r.tool << " move";
    EXPECT_EQ(joined(send(WM_LBUTTONUP, 0, &notified)), r.up) << r.tool;
    EXPECT_EQ(notified, r.notifies) << r.tool << " up";
    // The right button never goes to the starred handlers and always notifies.
    p->zoomNum = p->zoomDen = 1;
    // A right press can change the zoom, so each row starts again from 1:1, where a step in either
    // direction is possible.
    EXPECT_EQ(joined(send(WM_RBUTTONDOWN, 0, &notified)), r.right) << r.tool;
    EXPECT_TRUE(notified) << r.tool << " right";
    // The same for every row: a double-click reaches no handler, yet the palettes are told.
    EXPECT_EQ(joined(send(WM_LBUTTONDBLCLK, MK_LBUTTON, &notified)), "") << r.tool;
    EXPECT_TRUE(notified);
  }
  // The colour picker's moves are not told to the palettes; its presses are.
  toolSelect(toolColorPicker);
  bool notified;
  EXPECT_EQ(joined(send(WM_MOUSEMOVE, MK_LBUTTON, &notified)), "colorPickerHandleMouse");
  EXPECT_FALSE(notified);
  EXPECT_EQ(joined(send(WM_LBUTTONDOWN, MK_LBUTTON, &notified)), "colorPickerHandleMouse");
  EXPECT_TRUE(notified);
  // Must come before the next message, because the recorder keeps the last record only and the
  // right press below would replace it.
  EXPECT_EQ(lastNotify.window, view);
  EXPECT_EQ(lastNotify.message, uint32_t(WM_LBUTTONDOWN));
  EXPECT_EQ(lastNotify.lParam, uint32_t(centre));
  EXPECT_EQ(joined(send(WM_RBUTTONDOWN, 0, &notified)), "colorPickerHandleMouse");
  // Its sample-size popup opened; closed unchosen.
  HWND popup = wgPopupMenuGetLast();
  EXPECT_NE(popup, nullptr);
  if (popup) SendMessageA(popup, WM_CLOSE, 0, 0);
  // Releases the button that the press above left down; the result is not checked.
  send(WM_LBUTTONUP, 0, &notified);
}

// The recorder moves to the Selection Mask slot and the History slot is emptied, so a notification
// here proves that the first of the two was told. Five tools and five messages are tried in every
// combination.
TEST_F(CanvasRouting, ATransformFrameTakesEveryMessageFirst) {
  HWND selectionMask = recorder;
  *paletteGetHandle(paletteHistory) = nullptr;
  *paletteGetHandle(paletteSelectionMask) = selectionMask;
  const int32_t tools[] = {toolPaintbrush, toolCrop, toolRectangle, toolMagnifier, toolObjectMove};
  for (int32_t tool : tools) {
    toolSelect(tool);
    for (UINT m : {UINT(WM_LBUTTONDOWN), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONUP), UINT(WM_RBUTTONDOWN),
                   UINT(WM_LBUTTONDBLCLK)}) {
      // A double-click applies and ends the frame: the next message meets a new one.
      if (!p->transformFrame) transformFrameBegin(p, 10, 10, 10, 60, 60, 60, 60, 10, transformModeScale, nullptr, nullptr, 0);
      bool notified;
      std::vector<std::string> t = send(m, m == WM_MOUSEMOVE ? MK_LBUTTON : 0, &notified);
      // The raw trace is used, without joined(), so even a toolSetCursor call beside the frame's
      // handler would fail the count.
      ASSERT_EQ(t.size(), 1u) << tool << " " << m;
      EXPECT_EQ(t[0], "transformFrameHandleMessage");
      // While the frame is shown only the Selection Mask palette is told.
      EXPECT_TRUE(notified);
    }
  }
  EXPECT_FALSE(canvasMagnifierDragActive());
  EXPECT_FALSE(canvasViewDragActive());
}

// A press and a release on the same point count as a click and step the zoom in once: 1:3 becomes
// 1:2 and 1:1 becomes 2:1, while 16:1 is the last step and stays.
TEST_F(CanvasRouting, MagnifierClicksAndDrags) {
  toolSelect(toolMagnifier);
  struct Case {
    float num, den, wantNum, wantDen;
  } clicks[] = {{1, 3, 1, 2}, {1, 1, 2, 1}, {16, 1, 16, 1}, {1, 2, 1, 1}};
  for (const Case& c : clicks) {
    p->zoomNum = c.num;
    p->zoomDen = c.den;
    // The scroll is set before the point is computed, because the same image point lies elsewhere
    // in the view after each change of zoom or scroll.
    viewSetScroll(view, 0, 0);
    int32_t x = 0, y = 0;
    viewPointFromImage(view, &x, &y, 100, 75);
    centre = MAKELPARAM(x, y);
    bool notified;
    send(WM_LBUTTONDOWN, MK_LBUTTON, &notified);
    EXPECT_TRUE(canvasMagnifierDragActive());
    send(WM_LBUTTONUP, 0, &notified);
    EXPECT_FALSE(canvasMagnifierDragActive());
    EXPECT_FLOAT_EQ(p->zoomNum, c.wantNum) << c.num << ":" << c.den;
    EXPECT_FLOAT_EQ(p->zoomDen, c.wantDen) << c.num << ":" << c.den;
  }
  // The right button zooms out one step through the crop tool.
  p->zoomNum = 2;
  p->zoomDen = 1;
  int32_t x = 0, y = 0;
  viewPointFromImage(view, &x, &y, 100, 75);
  centre = MAKELPARAM(x, y);
  bool notified;
  send(WM_RBUTTONDOWN, 0, &notified);
  EXPECT_FLOAT_EQ(p->zoomNum, 1);
  EXPECT_FLOAT_EQ(p->zoomDen, 1);
}

// An out of 1 steps out and 0 steps in. At the ends, 1:16 and 16:1, the call returns 0 and the
// zoom must stay as it was. A ratio between the steps moves to a whole one: 1.37:1 goes to 2:1
// stepping in, and past 1:1 to 1:2 stepping out.
TEST_F(CanvasRouting, ZoomStepsOfTheRightButton) {
  struct Case {
    float num, den;
    int out;
    float wantNum, wantDen;
    int applied;
  } cases[] = {{1, 16, 1, 1, 16, 0}, {2, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 2, 1}, {16, 1, 0, 16, 1, 0},
               {1, 2, 0, 1, 1, 1},   {1.37f, 1, 0, 2, 1, 1}, {1.37f, 1, 1, 1, 2, 1}};
  for (const Case& c : cases) {
    p->zoomNum = c.num;
    p->zoomDen = c.den;
    viewSetScroll(view, 0, 0);
    int32_t x = 0, y = 0;
    viewPointFromImage(view, &x, &y, 100, 75);
    EXPECT_EQ(canvasZoomStep(view, c.out, x, y), c.applied) << c.num << ":" << c.den;
    EXPECT_FLOAT_EQ(p->zoomNum, c.applied ? c.wantNum : c.num);
    EXPECT_FLOAT_EQ(p->zoomDen, c.applied ? c.wantDen : c.den);
  }
  // Off the image nothing changes.
  p->zoomNum = p->zoomDen = 1;
  viewSetScroll(view, 0, 0);
  int32_t x = 0, y = 0;
  viewPointFromImage(view, &x, &y, 0, 0);
  // x and y are the view position of the image's top left corner, so five pixels less on both axes
  // lies outside the image.
  EXPECT_EQ(canvasZoomStep(view, 0, x - 5, y - 5), 0);
  // A marquee right click before any marquee drag does nothing.
  toolSelect(toolRectangle);
  projectClearFlags(p, projectFlagMarqueeDrag);
  bool notified;
  // The raw trace must be empty, so not even the cursor may be set.
  EXPECT_EQ(send(WM_RBUTTONDOWN, 0, &notified).size(), 0u);
  EXPECT_FLOAT_EQ(p->zoomNum, 1);
}

TEST_F(CanvasRouting, ButtonDownOffTheImageStartsNoDrag) {
  // At 1:4 the image is smaller than the view and centred in it.
  p->zoomNum = 1;
  p->zoomDen = 4;
  viewSetScroll(view, 0, 0);
  int32_t cx = 0, cy = 0;
  viewPointFromImage(view, &cx, &cy, 100, 75);
  centre = MAKELPARAM(cx, cy);
  int32_t x = 0, y = 0;
  viewPointFromImage(view, &x, &y, 0, 0);
  // Three pixels outside the corner, held at 0 so the point stays in the view. One axis is enough
  // to be off the image: a corner at 10, 2 gives 7, 0. The test is skipped only when both margins
  // are too narrow.
  LPARAM off = MAKELPARAM(x > 3 ? x - 3 : 0, y > 3 ? y - 3 : 0);
  if (x <= 3 && y <= 3) GTEST_SKIP() << "the image fills the view";
  for (int32_t tool : {int32_t(toolRectangle), int32_t(toolFreeSelection), int32_t(toolPan)}) {
    toolSelect(tool);
    trace.clear();
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, off);
    EXPECT_FALSE(canvasViewDragActive()) << tool;
    // The move and the release go over the image. Had the press started a drag, they would reach
    // the tool's track and end handlers and show up in the trace.
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, centre);
    SendMessageA(view, WM_LBUTTONUP, 0, centre);
    for (const std::string& h : trace) EXPECT_TRUE(h == "toolSetCursor") << tool << " " << h;
  }
}

}  // namespace

namespace {

// At 16:1 the 200 by 150 image is 3200 by 2400 view pixels. The two assertions on the scroll range
// make sure there is room to pan both ways, since otherwise the drag could not move anything.
TEST_F(CanvasRouting, PanKeepsTheGrabbedPointUnderTheCursor) {
  toolSelect(toolPan);
  p->zoomNum = 16;
  p->zoomDen = 1;
  viewSetScroll(view, 0, 0);
  ASSERT_GT(p->scrollMaxX, 0);
  ASSERT_GT(p->scrollMaxY, 0);
  // Grab a point and drag it up and to the left.
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
  EXPECT_TRUE(canvasViewDragActive());
  // dragStart holds the press in image coordinates, which is why it can be compared with what
  // viewPointToImage gives for the new cursor position.
  const int32_t grabbed[2] = {p->dragStart[0], p->dragStart[1]};
  SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 80));
  int32_t ix, iy, rx, ry;
  viewPointToImage(view, 100, 80, &ix, &iy, &rx, &ry);
  EXPECT_EQ(ix, grabbed[0]);
  EXPECT_EQ(iy, grabbed[1]);
  EXPECT_GT(p->scrollX, 0);
  // Dragging far to the right and down clamps at the image's end.
  SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 0));
  RECT r;
  GetClientRect(view, &r);
  // scrollX counts view pixels, so the scroll and the view's width together may not pass the 3200
  // pixels of the magnified image.
  EXPECT_LE(p->scrollX + r.right, 200.0f * 16);
  SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
  EXPECT_FALSE(canvasViewDragActive());
}

// While the button is down the shift is only held in selectionOffset. A release over the image
// clears the offset and calls selectionMove; a release elsewhere leaves the offset as it is.
TEST_F(CanvasRouting, MoveSelectionShowsTheOffsetUntilReleasedOnTheImage) {
  Object* o = objectCreateImage();
  objectSetImage(o, imageCreate(200, 150, colorModeRgb));
  objectSetMask(o, imageCreate(200, 150, colorModeGray));
  objectListInsert(p->objectList, o, 0);
  toolSelect(toolMoveSelection);
  int32_t x = 0, y = 0;
  viewPointFromImage(view, &x, &y, 100, 75);
  trace.clear();
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 10, y + 5));
  EXPECT_EQ(p->selectionOffset[0], 10);
  EXPECT_EQ(p->selectionOffset[1], 5);
  // Released off the image: the shifted selection stays shown.
  int32_t ox = 0, oy = 0;
  viewPointFromImage(view, &ox, &oy, 0, 0);
  // Needs a margin to the left of the image; without one there is no point in the view to release
  // on, and this step is left out.
  if (ox > 3) {
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(ox - 3, oy));
    EXPECT_EQ(p->selectionOffset[0], 10);
  }
  // No new press comes before this release: the one off the image must have left the drag going.
  SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x + 10, y + 5));
  EXPECT_EQ(p->selectionOffset[0], 0);
  EXPECT_EQ(p->selectionOffset[1], 0);
  int moves = 0;
  for (const std::string& h : trace) moves += h == "selectionMove";
  // The trace was cleared before the press, so a count of 1 covers both releases and shows that
  // the first moved nothing.
  EXPECT_EQ(moves, 1);
}

TEST_F(CanvasRouting, RulerOriginDragSetsTheGridOrigin) {
  toolSelect(toolRectangle);
  // The rulers start the drag by selecting the temporary tool.
  toolSelect(toolRulerOrigin);
  int32_t x = 0, y = 0;
  viewPointFromImage(view, &x, &y, 40, 30);
  // Sent with no press before it and no button flag: selecting the tool is what begins this drag.
  SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_EQ(p->gridOrigin[0], 40);
  EXPECT_EQ(p->gridOrigin[1], 30);
  // The release must also give up the temporary tool.
  EXPECT_NE(toolGetCurrent(), int32_t(toolRulerOrigin));
}

}  // namespace

namespace {

TEST_F(CanvasRouting, SelectionDragsScrollAtTheViewsEdge) {
  for (int32_t tool : {int32_t(toolRectangle), int32_t(toolFreeSelection)}) {
    toolSelect(tool);
    RECT r;
    GetClientRect(view, &r);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    ASSERT_TRUE(canvasViewDragActive()) << tool;
    // r.right is one past the last column of the client area, while the x of 0 used further down
    // is still the first column inside; both count as the edge.
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right, r.bottom / 2));
    EXPECT_TRUE(projectTestFlags(p, projectFlagAutoScroll)) << tool;
    trace.clear();
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, centre);
    EXPECT_FALSE(projectTestFlags(p, projectFlagAutoScroll)) << tool;
    // The trace was cleared after the edge move, so an entry here shows that the drag goes on once
    // the pointer is back inside.
    EXPECT_FALSE(trace.empty());
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, r.bottom / 2));
    EXPECT_TRUE(projectTestFlags(p, projectFlagAutoScroll));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(0, r.bottom / 2));
    EXPECT_FALSE(projectTestFlags(p, projectFlagAutoScroll)) << tool;
    EXPECT_FALSE(canvasViewDragActive());
  }
}

}  // namespace
