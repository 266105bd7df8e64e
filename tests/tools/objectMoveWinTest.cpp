// The Object Move tool in a project window: Auto select against Minimum Opacity, drags of an object
// with its linked partner as one undo step each, the area rendered again, the zoom of the right
// button, and the Move Options panel.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/project/display.h"
#include "tests/tools/canvasToolsFixture.h"
#include "tools/canvasTools.h"
#include "wg/bitmapView.h"
#include "wg/button.h"
#include "wg/slider.h"

namespace {

// Drags and clicks objects in a 100 x 100 project through the CanvasTools fixture and checks which
// object is picked, where it ends up, how many undo steps result and which areas are rendered
// again. SetUp stacks three objects, with the top one a single level below the Minimum Opacity in
// force, so that its middle partner is picked through it. For the render checks recordRender is
// installed as the display hook around one drag and adds each request to this list, which the test
// clears beforehand. The move options are global, so SetUp and TearDown both set them.
std::vector<Rect> rendered;
// The hook receives a position and a size, while the list keeps edges. Right and bottom are
// therefore exclusive: x = 10 with w = 50 gives 10 to 60.
void recordRender(Project*, int32_t x, int32_t y, int32_t w, int32_t h) { rendered.push_back(Rect{x, y, x + w, y + h}); }

class Move : public CanvasTools {
 protected:
  void SetUp() override {
    objectMoveSetAutoSelect(1);
    objectMoveSetMinOpacity(128);
    open(100, 100);
    const uint8_t grey[3] = {128, 128, 128}, red[3] = {255, 0, 0};
    // The object that is active right after opening is the one at the bottom. The others are added
    // over it: middle covers 10 to 59 both ways and top 30 to 49, so (35, 35) hits all three.
    bottom = objectListGetActive(projectGetObjectList(p));
    middle = addObject(10, 10, 50, 50, grey);
    top = addObject(30, 30, 20, 20, red, 127);
    toolSelect(toolObjectMove);
  }
  void TearDown() override {
    // Taken out here as well, so that a hook left set cannot go on into the next test.
    displaySetRenderHook(nullptr);
    objectMoveSetAutoSelect(1);
    objectMoveSetMinOpacity(128);
    CanvasTools::TearDown();
  }
  Object* active() { return projectGetActiveObject(p); }
  POINT position(Object* o) {
    int32_t x = 0, y = 0;
    objectGetPosition(o, &x, &y);
    return POINT{x, y};
  }
  Object* bottom = nullptr;
  Object* middle = nullptr;
  Object* top = nullptr;
};

TEST_F(Move, AutoSelectPicksTheTopObjectReachingMinimumOpacity) {
  struct Case {
    const char* name;
    int32_t autoSelect, minOpacity;
    POINT at;
    int expected;  // 0 bottom, 1 middle, 2 top, -1 the active one stays
  } cases[] = {
      {"127 below 128 gives the object beneath", 1, 128, {35, 35}, 1},
      {"127 reaches 127", 1, 127, {35, 35}, 2},
      {"only the bottom object there", 1, 128, {5, 5}, 0},
      {"the bottom object whatever its coverage", 1, 255, {80, 80}, 0},
      {"Auto select off keeps the active object", 0, 128, {5, 5}, -1},
  };
  Object* objects[3] = {bottom, middle, top};
  for (const Case& c : cases) {
    // Every case starts from the middle object, index 1, so no case depends on what the one before
    // picked. It is also the object expected to stay active when Auto select is off.
    objectListSetActiveIndex(projectGetObjectList(p), 1);
    objectMoveSetAutoSelect(c.autoSelect);
    objectMoveSetMinOpacity(c.minOpacity);
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(c.at.x, c.at.y));
    send(WM_LBUTTONUP, 0, at(c.at.x, c.at.y));
    // At (35, 35) the top object's 127 fails against 128, which leaves the middle one, but passes
    // against 127: the limit itself counts as reached. Point (5, 5) is outside both added objects,
    // which start at 10 and 30.
    EXPECT_EQ(active(), c.expected < 0 ? middle : objects[c.expected]) << c.name;
  }
  // A pixel filter object on top is never picked.
  Object* filter = objectCreatePixelFilter();
  objectListInsert(projectGetObjectList(p), filter, 0xFFFF);
  objectMoveSetAutoSelect(1);
  // With a minimum of 0 coverage cannot rule anything out, so the filter is passed over for its
  // kind and the object beneath it is picked.
  objectMoveSetMinOpacity(0);
  send(WM_LBUTTONDOWN, MK_LBUTTON, at(35, 35));
  send(WM_LBUTTONUP, 0, at(35, 35));
  EXPECT_EQ(active(), top);
  EXPECT_EQ(steps(), 0u);
}

TEST_F(Move, EachDragIsOneStepAndMovesTheLinkedObjects) {
  // Point (20, 20) lies on the middle object alone, so the press picks that one and the top object
  // moves through the link.
  objectLink(middle, top);
  objectMoveSetMinOpacity(128);
  // A press and release without moving adds no step.
  send(WM_LBUTTONDOWN, MK_LBUTTON, at(20, 20));
  send(WM_MOUSEMOVE, MK_LBUTTON, at(20, 20));
  send(WM_LBUTTONUP, 0, at(20, 20));
  EXPECT_EQ(steps(), 0u);
  EXPECT_EQ(active(), middle);

  rendered.clear();
  displaySetRenderHook(recordRender);
  drag(at(20, 20), at(30, 25));
  // Removed right after the drag, so the requests of the second drag and of the undos stay out of
  // the list.
  displaySetRenderHook(nullptr);
  EXPECT_EQ(position(middle).x, 20);
  EXPECT_EQ(position(middle).y, 15);
  EXPECT_EQ(position(top).x, 40);
  EXPECT_EQ(position(top).y, 35);
  ASSERT_EQ(steps(), 1u);
  EXPECT_EQ(stepName(0), "Object Move");
  // Every request covers the linked bounds before and after its step; together they reach from the
  // start (10, 10) to the end (60 + 10, 50 + 15 ... the top object's 40 + 20).
  ASSERT_FALSE(rendered.empty());
  Rect all = rendered[0];
  for (const Rect& r : rendered) rectUnion(&all, &all, &r);
  // The middle object sets all four edges: it goes from (10, 10)-(60, 60) to (20, 15)-(70, 65).
  // The top one ends at (40, 35)-(60, 55), inside that area.
  EXPECT_EQ(all.left, 10);
  EXPECT_EQ(all.top, 10);
  EXPECT_EQ(all.right, 70);
  EXPECT_EQ(all.bottom, 65);

  // A second drag, measured from its own press.
  drag(at(40, 40), at(35, 50));
  EXPECT_EQ(position(middle).x, 15);
  EXPECT_EQ(position(middle).y, 25);
  EXPECT_EQ(steps(), 2u);
  // One undo takes back both linked objects, since their movement was recorded as a single step.
  historyUndo(p);
  EXPECT_EQ(position(middle).x, 20);
  EXPECT_EQ(position(middle).y, 15);
  EXPECT_EQ(position(top).x, 40);
  EXPECT_EQ(position(top).y, 35);
  historyUndo(p);
  EXPECT_EQ(position(middle).x, 10);
  EXPECT_EQ(position(middle).y, 10);
  EXPECT_EQ(position(top).x, 30);
  EXPECT_EQ(position(top).y, 30);
}

TEST_F(Move, ARenderRequestStaysOnTheCanvas) {
  rendered.clear();
  displaySetRenderHook(recordRender);
  // A move by 79 would carry the middle object to (89, 89)-(139, 139), past the canvas edge at
  // 100, so requests have to be cut to the canvas.
  drag(at(20, 20), at(99, 99), 1);
  displaySetRenderHook(nullptr);
  ASSERT_FALSE(rendered.empty());
  for (const Rect& r : rendered) {
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 100);
    EXPECT_LE(r.bottom, 100);
  }
}

TEST_F(Move, TheRightButtonZooms) {
  send(WM_RBUTTONDOWN, 0, at(50, 50));
  EXPECT_FLOAT_EQ(p->zoomNum, 2);
  EXPECT_FLOAT_EQ(p->zoomDen, 1);
  // Ctrl turns the direction round: two presses bring 2:1 down to 1:2. Zooming adds no step.
  send(WM_RBUTTONDOWN, MK_CONTROL, at(50, 50));
  send(WM_RBUTTONDOWN, MK_CONTROL, at(50, 50));
  EXPECT_FLOAT_EQ(p->zoomNum, 1);
  EXPECT_FLOAT_EQ(p->zoomDen, 2);
  EXPECT_EQ(steps(), 0u);
}

TEST_F(Move, ThePanelSetsTheOptions) {
  // Values unlike the panel's own, so that the 1 and 128 read back below can only have come from
  // creating it.
  objectMoveSetAutoSelect(0);
  objectMoveSetMinOpacity(3);
  HWND panel = wgPanelCreate(mdiFixture().frame, 0, 0, 206, 136, 9, objectMovePanelProc, 0);
  ASSERT_NE(panel, nullptr);
  // Made with its own copies, which it passes on.
  EXPECT_EQ(objectMoveGetAutoSelect(), 1);
  EXPECT_EQ(objectMoveGetMinOpacity(), 128);
  char text[16] = {};
  GetDlgItemTextA(panel, objectMoveOpacityValueId, text, sizeof text);
  EXPECT_STREQ(text, "128");
  HWND box = GetDlgItem(panel, objectMoveAutoSelectId);
  EXPECT_EQ(wgCheckBoxGetCheck(box), 1u);
  wgCheckBoxSetCheck(box, 0);
  // Setting the check from code is followed by the command sent by hand, since it is the panel's
  // handler that passes the state on to the option.
  SendMessageA(panel, WM_COMMAND, objectMoveAutoSelectId, 0);
  EXPECT_EQ(objectMoveGetAutoSelect(), 0);
  HWND slider = GetDlgItem(panel, objectMoveOpacitySliderId);
  wgSliderSetPos(slider, 200, 0);
  // Carries the code and the position in wParam and the slider's handle in lParam, as a scroll
  // message from a control does. The panel must update both the option and the number shown beside
  // the slider.
  SendMessageA(panel, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 200), reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(objectMoveGetMinOpacity(), 200);
  GetDlgItemTextA(panel, objectMoveOpacityValueId, text, sizeof text);
  EXPECT_STREQ(text, "200");
  wgCheckBoxSetCheck(box, 1);
  SendMessageA(panel, WM_COMMAND, objectMoveAutoSelectId, 0);
  DestroyWindow(panel);
}

}  // namespace
