// Canvas > Flip and Canvas > Rotate: positions, pixels, undo giving back the very objects, the free
// angle and its dialog, and every allocation failing in turn.
#include <string>

#include "commands/canvasCommands.h"
#include "commands/objectHistory.h"
#include "image/win32/typeObject.h"
#include "math/mathSuite.h"
#include "shell/commandHandlers.h"
#include "allocationFailures.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

// mathSuite is a global, so the table found at the start is kept and put back at the end;
// otherwise later tests would run with the one set here.
class CanvasTransform : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    savedSuite = mathSuite;
    mathSuite = mathSuiteGetTable();
  }
  void TearDown() override {
    mathSuite = savedSuite;
    CanvasTest::TearDown();
  }
  const MathSuite* savedSuite = nullptr;
};

// Clicks the check box of the id in the open dialog.
void clickBox(HWND dialog, void* id) {
  // The pointer carries the id itself and points at nothing, so it is cast back and must not be
  // read through. Press and release both fall inside the box, which makes them one click.
  HWND box = GetDlgItem(dialog, int(uintptr_t(id)));
  SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

Rect rectOf(Object* o) {
  Rect r = {};
  objectGetRect(o, &r);
  return r;
}

}  // namespace

// On a canvas W x H the flips give left = W - right, 101 - 30 = 71, and top = H - bottom, 50 - 25
// = 25; the half turn does both. Clockwise, left is H - bottom, 200 - 50 = 150, and top is the old
// left, 10. Counter-clockwise, left is the old top, 20, and top is W - right, 300 - 60 = 240. The
// first object spans the whole width and so stays where it is.
TEST_F(CanvasTransform, FlipsAndQuarterTurnsPlaceEveryObject) {
  const struct {
    LRESULT (*command)(HWND, WPARAM, LPARAM);
    int32_t W, H;
    Rect object;  // left, top, right, bottom
    Rect expected;
    int32_t newW, newH;
    const char* title;
  } cases[] = {
      {cmdFlipCanvasHorizontal, 101, 50, {0, 5, 101, 25}, {0, 5, 101, 25}, 101, 50, "Flip Canvas Horizontal"},
      {cmdFlipCanvasHorizontal, 101, 50, {10, 5, 30, 25}, {71, 5, 91, 25}, 101, 50, "Flip Canvas Horizontal"},
      {cmdFlipCanvasVertical, 101, 50, {10, 5, 30, 25}, {10, 25, 30, 45}, 101, 50, "Flip Canvas Vertical"},
      {cmdRotateCanvas180, 101, 50, {10, 5, 30, 25}, {71, 25, 91, 45}, 101, 50, "Rotate Canvas 180\xb0"},
      {cmdRotateCanvas90CW, 300, 200, {10, 20, 60, 50}, {150, 10, 180, 60}, 200, 300, "Rotate Canvas 90\xb0 CW"},
      {cmdRotateCanvas90CCW, 300, 200, {10, 20, 60, 50}, {20, 240, 50, 290}, 200, 300, "Rotate Canvas 90\xb0 CCW"},
  };
  for (const auto& c : cases) {
    // The command is given the frame and no project, so each round has just its own window open;
    // closeAll ends it.
    Project* p = openProject(c.W, c.H, colorModeRgb);
    ASSERT_NE(p, nullptr);
    Object* o = addObject(p, rasterObject(c.object.left, c.object.top, c.object.right - c.object.left,
                                          c.object.bottom - c.object.top, colorModeRgb, 3));
    Object* bottom = addObject(p, rasterObject(0, 0, 4, 4, colorModeRgb, 4));
    // Added last, it would lie on top; index 0 puts it below o, which then sits at index 1, where
    // its copy is looked for.
    objectMoveToIndex(bottom, 0);
    // Without a selected pixel the later check for an empty selection would prove nothing.
    sampleAt(projectGetSelectionMask(p), 0, 1, 1) = 255;
    projectUpdateSelectionBounds(p);
    ProjectSnapshot before = snapshotOf(p);
    c.command(frameWindow(), 0, 0);
    ASSERT_EQ(historyCount(p), 1u) << c.title;
    EXPECT_EQ(historyName(p, 0), c.title);
    EXPECT_EQ(projectGetWidth(p), c.newW);
    EXPECT_EQ(projectGetHeight(p), c.newH);
    ASSERT_EQ(objectListCount(p->objectList), 2u);
    Object* top = objectListGetAt(p->objectList, 1);
    // The command puts copies in the list and leaves the originals to its history step, so that
    // undo can give back the very records.
    EXPECT_NE(top, o);
    Rect r = rectOf(top);
    EXPECT_EQ(r.left, c.expected.left) << c.title;
    EXPECT_EQ(r.top, c.expected.top) << c.title;
    EXPECT_EQ(r.right, c.expected.right) << c.title;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.title;
    // The topmost object is active and the selection is empty.
    EXPECT_EQ(objectListGetActive(p->objectList), top);
    EXPECT_TRUE(projectSelectionIsEmpty(p));
    EXPECT_EQ(projectGetSelectionMask(p)->width, c.newW);
    // The shelf runs from the top down and the list from the bottom up, hence top before index 0.
    EXPECT_EQ(shelfObjects(p), std::vector<Object*>({top, objectListGetAt(p->objectList, 0)}));
    // Undo gives back the same objects and selection; redo the copies.
    historyUndo(p);
    expectSame(before, snapshotOf(p));
    historyRedo(p);
    EXPECT_EQ(objectListGetAt(p->objectList, 1), top);
    closeAll();
  }
}

TEST_F(CanvasTransform, PixelsFollowTheTurnsAndTwoFlipsGiveThemBack) {
  Project* p = openProject(30, 20, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(3, 4, 7, 5, colorModeRgb, 1, 200));
  // One odd sample in a corner shows which way the mask turns: in an object 5 high, (0, 0) must go
  // to (4, 0).
  sampleAt(o->mask, 0, 0, 0) = 9;
  o->opacity = 99;
  o->blendMode = 5;
  objectSetName(o, "Mark");
  ObjectSnapshot start = snapshotOf(o);
  cmdRotateCanvas90CW(frameWindow(), 0, 0);
  // o is out of the list now but the history step keeps it alive, so its samples can still be
  // compared below.
  Object* cw = objectListGetFirst(p->objectList);
  ASSERT_EQ(cw->image->width, 5);
  ASSERT_EQ(cw->image->height, 7);
  // (x, y) of the old goes to (h - 1 - y, x).
  for (int k = 0; k < 3; ++k) EXPECT_EQ(sampleAt(cw->image, k, 5 - 1 - 2, 6), sampleAt(o->image, k, 6, 2));
  EXPECT_EQ(sampleAt(cw->mask, 0, 4, 0), 9);
  EXPECT_EQ(cw->opacity, 99u);
  EXPECT_EQ(cw->blendMode, 5u);
  EXPECT_STREQ(cw->name, "Mark");
  historyUndo(p);
  // The object is 7 wide at x 3 on a canvas of 30: the first flip puts it at 20, the second at 3
  // again, so the whole state can be compared byte for byte.
  cmdFlipCanvasHorizontal(frameWindow(), 0, 0);
  cmdFlipCanvasHorizontal(frameWindow(), 0, 0);
  Object* back = objectListGetFirst(p->objectList);
  ObjectSnapshot twice = snapshotOf(back);
  EXPECT_EQ(memcmp(&twice.state, &start.state, sizeof start.state), 0);
  EXPECT_EQ(twice.image, start.image);
  EXPECT_EQ(twice.mask, start.mask);
  // The undone turn no longer counts: the flips made after it are the two steps left.
  EXPECT_EQ(historyCount(p), 2u);
}

TEST_F(CanvasTransform, PixelFiltersAndLinksStayAsTheyWere) {
  Project* p = openProject(40, 30, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* a = addObject(p, rasterObject(1, 2, 5, 5, colorModeRgb, 1));
  Object* f = objectCreatePixelFilter();
  objectSetImage(f, imageCreate(8, 8, colorModeRgb));
  objectSetMask(f, imageCreate(8, 8, colorModeGray));
  objectSetPosition(f, 6, 7, 0);
  addObject(p, f);
  objectLink(a, f);
  // An ordinary 8 x 8 object at (6, 7) would go to (7, 26), as 40 - 14 is 26. The filter is copied
  // too but keeps its place, and the link must join the two copies.
  cmdRotateCanvas90CCW(frameWindow(), 0, 0);
  Object* f2 = objectListGetAt(p->objectList, 1);
  Object* a2 = objectListGetAt(p->objectList, 0);
  ASSERT_NE(f2, f);
  EXPECT_EQ(objectGetType(f2, nullptr), 1);
  uint32_t kind = 9;
  objectGetType(f2, &kind);
  EXPECT_EQ(kind, uint32_t(objectKindPixelFilter));
  EXPECT_EQ(f2->x, 6);
  EXPECT_EQ(f2->y, 7);
  EXPECT_TRUE(objectIsLinked(a2, f2));
}

TEST_F(CanvasTransform, AFreeAngleOfZeroStillMakesAStep) {
  Project* p = openProject(40, 30, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(4, 6, 10, 8, colorModeRgb, 1));
  // The settings outlive the dialog, so they are set here and do not depend on earlier tests. The
  // same pointer later shows what each dialog stored.
  RotateCanvasSettings* s = rotateCanvasGetSettings();
  s->angle = 0;
  s->clockwise = 1;
  wgSeamAnswer(1);
  cmdRotateCanvasFree(frameWindow(), 40509, 0);
  ASSERT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "Rotate Canvas Free");
  Object* copy = objectListGetFirst(p->objectList);
  // Even at angle 0 the object is replaced by a copy, unlike Canvas Size, which makes no step for
  // an unchanged size.
  EXPECT_NE(copy, o);
  EXPECT_EQ(projectGetWidth(p), 40);
  EXPECT_EQ(projectGetHeight(p), 30);
  Rect r = rectOf(copy);
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(samplesOf(copy->image), samplesOf(o->image));
  // A quarter turn by the free angle grows the canvas to 30 x 40.
  wgSeamAnswer(1);
  wgSeamAnswerField(2049, "90");
  cmdRotateCanvasFree(frameWindow(), 40509, 0);
  EXPECT_EQ(projectGetWidth(p), 30);
  EXPECT_EQ(projectGetHeight(p), 40);
  EXPECT_FLOAT_EQ(s->angle, 90.0f);
  // Typed values stay after Cancel; the direction boxes act as a pair.
  wgSeamAnswerWith(2, clickBox, reinterpret_cast<void*>(uintptr_t(2051)));
  // Answer 2 is Cancel: nothing is turned, yet 45 is kept, and ticking 2051, "Counter Clockwise",
  // sets clockwise to 0.
  wgSeamAnswerField(2049, "45");
  cmdRotateCanvasFree(frameWindow(), 40509, 0);
  EXPECT_FLOAT_EQ(s->angle, 45.0f);
  EXPECT_EQ(s->clockwise, 0u);
  // Unchecking "Counter Clockwise" checks the other again.
  wgSeamAnswerWith(2, clickBox, reinterpret_cast<void*>(uintptr_t(2051)));
  cmdRotateCanvasFree(frameWindow(), 40509, 0);
  EXPECT_EQ(s->clockwise, 1u);
  // 2050 is ticked by now, so this click clears it and the direction goes to the other box. No
  // angle is typed, so the 45 comes from the settings.
  wgSeamAnswerWith(2, clickBox, reinterpret_cast<void*>(uintptr_t(2050)));
  cmdRotateCanvasFree(frameWindow(), 40509, 0);
  EXPECT_FLOAT_EQ(s->angle, 45.0f);
  EXPECT_EQ(s->clockwise, 0u);
  // The three cancelled dialogs added nothing to the two accepted ones.
  EXPECT_EQ(historyCount(p), 2u);
}

TEST_F(CanvasTransform, EveryFailedAllocationLeavesTheProjectAsItWas) {
  Project* p = openProject(40, 30, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* a = addObject(p, rasterObject(1, 2, 5, 5, colorModeRgb, 1));
  // The layer mask is one more image to copy, and the second object lets a failure fall after the
  // first was copied, when finished work has to be freed.
  objectSetLayerMask(a, imageCreate(5, 5, colorModeGray));
  addObject(p, rasterObject(6, 2, 9, 5, colorModeRgb, 2));
  // The first display pass makes and frees images of its own: it ends first.
  settle(p);
  expectEveryFailedAllocationHarmless(
      p,
      [](Project* q) {
        // The history is empty before each attempt, so a count of 1 means the step was made. The
        // lambda captures nothing because the helper takes a plain function pointer.
        cmdRotateCanvas90CW(frameWindow(), 0, 0);
        return int(historyCount(q) == 1);
      },
      "Not enough memory!");
}

TEST_F(CanvasTransform, TypeObjectsTurnTheirTextMatrixAndKeepTheirText) {
  Project* p = openProject(300, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* t = objectCreateType();
  objectSetImage(t, imageCreate(128, 128, colorModeRgb));
  objectSetMask(t, imageCreate(128, 128, colorModeGray));
  typeObjectSetText(t, "Hi");
  typeObjectBuildOutline(t);
  objectSetPosition(t, 20, 30, 0);
  addObject(p, t);
  cmdRotateCanvas90CW(frameWindow(), 0, 0);
  Object* c = objectListGetFirst(p->objectList);
  ASSERT_NE(c, t);
  uint32_t kind = 0;
  objectGetType(c, &kind);
  EXPECT_EQ(kind, uint32_t(objectKindType));
  TypeAttributes before, after;
  typeObjectGetAttributes(t, &before);
  typeObjectGetAttributes(c, &after);
  // (x, y) -> (-y, x) composed after the identity.
  const double cw[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  // Read row by row: the new x is -1 times y, the new y is 1 times x.
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(after.matrix[k], cw[k]) << k;
  // The turn goes into the matrix alone and leaves the type size as it was.
  EXPECT_EQ(after.size, before.size);
  char text[16] = "";
  // One less than the buffer, so that a zero from its initializer still ends the text.
  uint32_t length = sizeof text - 1;
  typeObjectGetText(c, text, &length);
  EXPECT_STREQ(text, "Hi");
  // Undo gives the type object itself back.
  historyUndo(p);
  EXPECT_EQ(objectListGetFirst(p->objectList), t);
}
