// The brush-type tools in a project window under Wine, driven by crafted mouse messages to the
// canvas view: one step per stroke titled after the tool, strokes bound to their object and tool,
// lost captures and undo in the middle of a stroke, the clone source.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "image/object.h"
#include "image/blend.h"
#include "image/blit.h"
#include "image/objectList.h"
#include "palettes/currentBrush.h"
#include "palettes/currentColors.h"
#include "shell/history/history.h"
#include "shell/project/canvasRouting.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tests/shell/mdiFixture.h"
#include "tests/tools/toolWindowFixture.h"
#include "tools/brushTools.h"
#include "tools/paintTool.h"
#include "wg/shelf.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"

namespace {
// Created once for the suite in SetUpTestSuite and shared by the tests. Each fixture test opens
// its own project window inside client and sends mouse messages straight to that window's view,
// then reads the result from the history, the object's samples or the project's busy flag. frame
// also serves as the window that takes the capture away in the lost-capture test.
HWND frame, client;

// Handles what is queued except mouse input. The display's pointer is not the test's: a window
// appearing under it, or another program moving it, queues moves without the button for the view
// that holds a stroke's capture, which would lift the pen there. The test's mouse is sent.
void pumpWithoutMouse() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PM_REMOVE has already taken the message off the queue, so skipping it here discards it for
    // good instead of leaving it for a later pump.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Writes the calling thread's key table, where bit 0x80 marks a key as held. The table is read
// first so that the other keys keep their state. The change lasts until the next call, which is
// why TearDown sets Alt up again.
void setAlt(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_MENU] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// Gives each test a fresh 300 x 200 RGB project with one raster object, a history and an active
// window. Brush, colours, clone source and selected tool live outside the project, so SetUp and
// TearDown must put them back or one test would affect the next.
class PaintTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    ASSERT_TRUE(toolTest::viewClassRegister());
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(1, mdiFixtureCreate(&frame, &client));
    blendTablesInit();
    brushInit();
    wgSeamInstall();
  }
  static void TearDownTestSuite() { wgSeamRemove(); }

  void SetUp() override {
    brushToolsResetOptions();
    cloneSetSourceProject(nullptr);
    brushSetDiameter(25);
    // The stamp is rebuilt after both settings are in place. The diameter of 25 also sets the
    // bounds in AClickPaintsOneDab: 12 pixels on each side of the centre.
    brushSetSpacing(25);
    brushUpdateStamp();
    // Red and blue differ in channels 0 and 2, so a test can tell from one sample which of the two
    // colours was painted.
    const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    colorSetFirst(red, colorModeRgb);
    colorSetSecond(blue, colorModeRgb);
    wgSeamClear();
    p = projectCreate("Paint", 300, 200, colorModeRgb);
    ASSERT_NE(p, nullptr);
    toolTest::historyAttach(p, frame, 10);
    object = toolTest::rasterAdd(p, 300, 200, 0xFFFF);
    window = projectOpenWindow(p);
    ASSERT_NE(window, nullptr);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    mdiPump();
    // The view is read from the project once its window has been opened and activated, because the
    // mouse helpers below send to it.
    view = p->view;
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    setAlt(false);
    // A test that stopped in the middle of a stroke may still hold the capture, so it is released
    // before the window closes.
    ReleaseCapture();
    toolSelect(toolPan);
    mdiCloseWindow(window);
  }

  // Turns an image point into the view's client coordinates, packed as a mouse message carries
  // them. The tests can therefore speak in image pixels, whatever the view's zoom or scroll.
  LPARAM at(int32_t x, int32_t y) {
    int32_t vx = 0, vy = 0;
    viewPointFromImage(view, &vx, &vy, x, y);
    return MAKELPARAM(vx, vy);
  }
  // SendMessageA returns after the view has handled the message, so a test can check the stroke's
  // state directly after each call. Moves carry MK_LBUTTON because a move without the button would
  // lift the pen.
  void down(int32_t x, int32_t y) { SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, at(x, y)); }
  void move(int32_t x, int32_t y) { SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, at(x, y)); }
  void up(int32_t x, int32_t y) { SendMessageA(view, WM_LBUTTONUP, 0, at(x, y)); }
  // One whole stroke with a stop at the midpoint: a drag from (20, 20) to (120, 80) passes (70,
  // 50). The last move reaches the end point before the button goes up there.
  void drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    down(x0, y0);
    move((x0 + x1) / 2, (y0 + y1) / 2);
    move(x1, y1);
    up(x1, y1);
  }
  unsigned steps() {
    unsigned n = 0;
    historyGetCount(p, &n);
    return n;
  }
  // The newest entry has index n - 1. With an empty history the name stays empty, since n is
  // unsigned and n - 1 would wrap to a huge index.
  std::string lastTitle() {
    char name[historyNameSize] = "";
    unsigned n = steps();
    if (n) historyGetEntryName(p, n - 1, name);
    return name;
  }

  Project* p = nullptr;
  Object* object = nullptr;
  HWND window = nullptr, view = nullptr;
};

}  // namespace

TEST_F(PaintTool, EachStrokeIsOneStepTitledAfterItsTool) {
  struct Case {
    int32_t tool;
    bool alt;
    const char* title;
  };
  // The cases with alt set hold the key through the whole stroke, and the step must still carry
  // the plain title of the selected tool.
  const Case cases[] = {{toolPaintbrush, false, "Paintbrush"}, {toolPen, false, "Pen"},
                        {toolDodge, true, "Dodge"},            {toolFocusBlur, true, "Focus Blur"},
                        {toolSpongeDesaturate, false, "Sponge Desaturate"},
                        {toolFingerPaint, false, "Fingerpaint"}, {toolEraser, true, "Eraser"}};
  unsigned before = steps();
  for (const Case& c : cases) {
    ASSERT_TRUE(toolSelect(c.tool));
    setAlt(c.alt);
    drag(20, 20, 120, 80);
    setAlt(false);
    // Raising before inside the check demands exactly one new step per tool: starting from n, the
    // third case must find n + 3.
    EXPECT_EQ(++before, steps()) << c.title;
    EXPECT_EQ(c.title, lastTitle());
    EXPECT_FALSE(projectTestFlags(p, projectFlagBusy)) << "the lock is given back";
  }
}

TEST_F(PaintTool, NonRasterObjectAddsNoStep) {
  Object* type = objectCreateType();
  // Nothing here sets the active index, so the test counts on the insert making the new object the
  // active one. With the raster object still active, the drag would add a step.
  objectListInsert(projectGetObjectList(p), type, 0xFFFF);
  toolSelect(toolPaintbrush);
  unsigned before = steps();
  drag(20, 20, 100, 100);
  EXPECT_EQ(before, steps());
  // A refused press must not keep the mouse, or later input would go on being sent to this view.
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(PaintTool, StrokeStaysWithItsObjectAndToolWhenTheyChange) {
  Object* second = toolTest::rasterAdd(p, 300, 200, 0xFFFF);
  // Index 0 is the fixture's object and index 1 the one just added. The first is chosen explicitly
  // so that the stroke does not depend on which one the insert left active.
  objectListSetActiveIndex(projectGetObjectList(p), 0);
  ASSERT_EQ(object, projectGetActiveObject(p));
  toolSelect(toolPaintbrush);
  down(20, 20);
  move(40, 40);
  objectListSetActiveIndex(projectGetObjectList(p), 1);
  ASSERT_EQ(second, projectGetActiveObject(p));
  toolSelect(toolFocusSharpen);
  move(80, 80);
  up(80, 80);
  EXPECT_EQ("Paintbrush", lastTitle());
  HistoryEntry* e = historyGetEntry(p, steps() - 1);
  ASSERT_NE(nullptr, e);
  // The record is an untyped pointer, and the cast holds because the newest entry is the stroke
  // that has just ended. It must name the object active at the press, not the one active at the
  // release.
  EXPECT_EQ(object, static_cast<StrokeUndo*>(e->record)->object);
}

TEST_F(PaintTool, LostCaptureEndsTheStroke) {
  toolSelect(toolBurn);
  unsigned before = steps();
  down(30, 30);
  move(60, 60);
  EXPECT_TRUE(projectTestFlags(p, projectFlagBusy));
  // Windows sends this message to the window losing the capture, with the gaining window in
  // lParam. The stroke is kept as a step rather than thrown away, and the lock goes back at once
  // without waiting for the button.
  SendMessageA(view, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(frame));
  EXPECT_EQ(before + 1, steps());
  EXPECT_EQ("Burn", lastTitle());
  EXPECT_FALSE(projectTestFlags(p, projectFlagBusy));
  move(90, 90);
  up(90, 90);
  EXPECT_EQ(before + 1, steps()) << "the moves after it paint nothing";
  // A begin while a stroke is still open ends that one first.
  down(30, 30);
  move(50, 50);
  // This press closes the open stroke as step before + 2, and the release after it closes the
  // second one as before + 3.
  down(70, 70);
  up(70, 70);
  EXPECT_EQ(before + 3, steps());
  // With no stroke open, a cancel has nothing to end and must not add an empty step.
  SendMessageA(view, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(before + 3, steps());
}

TEST_F(PaintTool, UndoInTheMiddleOfAStrokeWaits) {
  toolSelect(toolPaintbrush);
  drag(10, 10, 50, 50);
  unsigned n = steps();
  down(100, 100);
  move(140, 120);
  // The open stroke holds the project's lock, so this call must leave the history alone. With n =
  // 1 the undo count stays 1 here, the release makes it 2, and the two undos further down bring it
  // to 0.
  historyUndo(p);
  unsigned undoable = 0;
  historyGetUndoCount(p, &undoable);
  EXPECT_EQ(n, undoable) << "nothing undone while the stroke holds the project";
  up(140, 120);
  EXPECT_EQ(n + 1, steps());
  historyUndo(p);
  historyUndo(p);
  historyGetUndoCount(p, &undoable);
  EXPECT_EQ(n - 1, undoable);
  historyRedo(p);
  historyRedo(p);
}

// A project that goes while a stroke is open drops the stroke with all its buffers and the lock.
TEST_F(PaintTool, ClosingProjectDropsAnOpenStroke) {
  toolSelect(toolPaintbrush);
  down(30, 30);
  move(200, 150);
  EXPECT_GT(strokeLiveBuffers(), 0);
  // Called directly while the window stays open, so the effect on the stroke can be checked before
  // TearDown closes the project for real.
  paintStrokeProjectClosed(p);
  EXPECT_EQ(0, strokeLiveBuffers());
  EXPECT_FALSE(projectTestFlags(p, projectFlagBusy));
  EXPECT_EQ(nullptr, p->paintStroke);
  // The release arrives after the stroke has gone, so the view must cope with p->paintStroke being
  // null.
  up(200, 150);
}

TEST_F(PaintTool, LockedProjectStartsNoStroke) {
  toolSelect(toolAirbrush);
  // Takes the lock the way another running operation would, so the press cannot get it. It is
  // given back at the end of the test because TearDown does not do so before closing the window.
  ASSERT_TRUE(projectTryLock(p));
  unsigned before = steps();
  drag(10, 10, 50, 50);
  EXPECT_EQ(before, steps());
  projectUnlock(p);
}

TEST_F(PaintTool, CloneNeedsASourceAndDropsAVanishedOne) {
  toolSelect(toolClone);
  // The answer is set up before the press, because the message appears inside the down call and
  // would otherwise have no reply waiting.
  wgSeamAnswer(1);
  unsigned before = steps();
  down(50, 50);
  up(50, 50);
  ASSERT_GE(wgSeamShownCount(), 1);
  EXPECT_STREQ("No source selected!", wgSeamShownAt(0).text);
  EXPECT_STREQ("Ardentia error", wgSeamShownAt(0).title);
  EXPECT_EQ(before, steps());

  // A press with Alt held picks the source and paints nothing. That is why the count is only
  // before + 1 after the following drag, with the refused click adding nothing either.
  setAlt(true);
  down(40, 40);
  setAlt(false);
  up(40, 40);
  EXPECT_EQ(p, cloneGetSourceProject());
  drag(100, 100, 150, 120);
  EXPECT_EQ(before + 1, steps());
  EXPECT_EQ("Clone", lastTitle());

  // The source object leaves its project: the next stroke drops the source.
  uint32_t index = 0;
  ASSERT_TRUE(objectGetIndex(object, &index));
  objectListRemove(projectGetObjectList(p), index);
  // A new raster object takes the place of the removed one, so the next drag has something to
  // paint on and the missing source is what stops it.
  toolTest::rasterAdd(p, 300, 200, 0xFFFF);
  drag(100, 100, 150, 120);
  EXPECT_EQ(nullptr, cloneGetSourceProject());
  // Taking the object out of the list does not free it, so the test does, after the last stroke
  // that could look at it.
  objectFree(object);
  object = nullptr;
}

namespace {
// Rows lie a stride apart and neighbouring samples pixelStep apart, so this also works where the
// channels are interleaved.
uint8_t sample(Object* o, int k, int32_t x, int32_t y) {
  const Image* image = objectGetImage(o);
  const ImageChannel& c = image->channels[k];
  return c.firstSample[y * imageChannelStride(image, k) + x * c.pixelStep];
}
// Compares sample by sample instead of whole rows, so padding at a row's end cannot matter. The
// size and channel count come from a, so b must be at least as large; the callers pass duplicates
// of the same image.
bool samePixels(const Image* a, const Image* b) {
  for (int k = 0; k < a->channelCount; ++k)
    for (int32_t y = 0; y < a->height; ++y)
      for (int32_t x = 0; x < a->width; ++x) {
        const ImageChannel &ca = a->channels[k], &cb = b->channels[k];
        if (ca.firstSample[y * imageChannelStride(a, k) + x * ca.pixelStep] !=
            cb.firstSample[y * imageChannelStride(b, k) + x * cb.pixelStep])
          return false;
      }
  return true;
}
// Each pixel records its own position: red is x, green is y. A cloned pixel thus shows where it
// was taken from. Red wraps at 256, so x = 260 holds 4, but the clone test stays left of that.
void fillPattern(Object* o) {
  Image* image = objectGetImage(o);
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) {
      image->channels[0].firstSample[y * imageChannelStride(image, 0) + x * 3] = uint8_t(x);
      image->channels[1].firstSample[y * imageChannelStride(image, 1) + x * 3] = uint8_t(y);
      image->channels[2].firstSample[y * imageChannelStride(image, 2) + x * 3] = 0;
    }
}
}  // namespace

// The first click in a fresh project paints one dab of the first colour at the click point.
TEST_F(PaintTool, AClickPaintsOneDab) {
  toolSelect(toolPaintbrush);
  down(100, 80);
  up(100, 80);
  EXPECT_EQ(255, sample(object, 0, 100, 80));
  EXPECT_EQ(0, sample(object, 2, 100, 80));
  // The bounds start inside out, so the first painted pixel sets all four. If nothing were painted
  // they would pass the checks below, which is why the centre is sampled first.
  int32_t left = 300, right = -1, top = 200, bottom = -1;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x)
      if (sample(object, 0, x, y)) {
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
      }
  // A diameter of 25 reaches (25 - 1) / 2 = 12 pixels from the centre, so the dab must lie within
  // x 88 to 112 and y 68 to 92.
  EXPECT_GE(left, 100 - 12);
  EXPECT_LE(right, 100 + 12);
  EXPECT_GE(top, 80 - 12);
  EXPECT_LE(bottom, 80 + 12);
}

TEST_F(PaintTool, UndoAndRedoAreExact) {
  fillPattern(object);
  const int32_t tools[] = {toolPaintbrush, toolEraser, toolDodge, toolSpongeSaturate, toolFocusSharpen,
                           toolFingerPaint};
  for (int32_t tool : tools) {
    // Taken anew for each tool, since the redo at the end of a pass leaves that stroke in place
    // and the next tool paints over it.
    Image* before = imageDuplicate(objectGetImage(object));
    Image* maskBefore = imageDuplicate(objectGetMask(object));
    toolSelect(tool);
    drag(120, 60, 260, 190);  // across the tile seams at 128
    Image* after = imageDuplicate(objectGetImage(object));
    Image* maskAfter = imageDuplicate(objectGetMask(object));
    // Either the image or the mask may change, depending on the tool: an eraser need not touch the
    // colours. The stroke has to alter at least one, or the undo checks would prove nothing.
    EXPECT_FALSE(samePixels(before, after) && samePixels(maskBefore, maskAfter)) << tool;
    historyUndo(p);
    EXPECT_TRUE(samePixels(objectGetImage(object), before)) << tool;
    EXPECT_TRUE(samePixels(objectGetMask(object), maskBefore)) << tool;
    historyRedo(p);
    EXPECT_TRUE(samePixels(objectGetImage(object), after)) << tool;
    EXPECT_TRUE(samePixels(objectGetMask(object), maskAfter)) << tool;
    for (Image* i : {before, maskBefore, after, maskAfter}) imageFree(i);
  }
}

TEST_F(PaintTool, UndoAfterTheActiveObjectChangedRestoresThePaintedObject) {
  Object* second = toolTest::rasterAdd(p, 300, 200, 0xFFFF);
  objectListSetActiveIndex(projectGetObjectList(p), 0);
  toolSelect(toolPaintbrush);
  down(50, 50);
  objectListSetActiveIndex(projectGetObjectList(p), 1);
  move(90, 50);
  up(90, 50);
  EXPECT_EQ(255, sample(object, 0, 60, 50));
  EXPECT_EQ(0, sample(second, 0, 60, 50));
  // The second object is active now, so the undo has to find its target through the step itself
  // and not through the active index.
  historyUndo(p);
  EXPECT_EQ(0, sample(object, 0, 60, 50));
}

TEST_F(PaintTool, AlignedAndNonAlignedClone) {
  fillPattern(object);
  toolSelect(toolClone);
  for (int aligned = 1; aligned >= 0; --aligned) {
    cloneSetAligned(aligned);
    setAlt(true);
    down(50, 50);
    up(50, 50);
    setAlt(false);
    // The stroke starts at (150, 100) and reads from (50, 50), so both channels there must be
    // about 50.
    drag(150, 100, 170, 100);
    EXPECT_NEAR(50, sample(object, 0, 150, 100), 2);
    EXPECT_NEAR(50, sample(object, 1, 150, 100), 2);
    drag(200, 150, 220, 150);
    // Aligned keeps the first stroke's offset of (-100, -50), so (200, 150) reads (100, 100) and
    // gives 100. Non-aligned starts again at the chosen source and gives 50.
    const int want = aligned ? 100 : 50;
    EXPECT_NEAR(want, sample(object, 0, 200, 150), 2) << "aligned " << aligned;
    EXPECT_NEAR(want, sample(object, 1, 200, 150), 2) << "aligned " << aligned;
    // The strokes have overwritten part of the pattern, so it is drawn again before the other mode
    // is tried.
    fillPattern(object);
  }
}

TEST(PaintToolAngle, Degrees) {
  EXPECT_EQ(0.0, angleDegrees(0, 0));
  EXPECT_NEAR(90.0, angleDegrees(0, 1), 1e-4);
  // The expected value uses 3.141592 for pi in the conversion, giving about 180.0000374. The
  // tolerance of 1e-9 rejects an exact 180, while the 1e-4 above is wide enough to accept the same
  // small excess at 90.
  EXPECT_NEAR(180.0 / 3.141592 * 3.14159265358979, angleDegrees(-1, 0), 1e-9);
}

TEST_F(PaintTool, AStrokeStaysWithItsProjectWhenAnotherBecomesActive) {
  toolSelect(toolPaintbrush);
  unsigned before = steps();
  down(30, 30);
  move(60, 40);
  Project* other = projectCreate("Other", 100, 100, colorModeRgb);
  ASSERT_NE(other, nullptr);
  toolTest::rasterAdd(other, 100, 100, 0xFFFF);
  HWND otherWindow = projectOpenWindow(other);
  ASSERT_NE(otherWindow, nullptr);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(otherWindow), 0);
  pumpWithoutMouse();
  ASSERT_EQ(other, projectGetActive());
  // These go to the first project's view although the other project is active, so the stroke must
  // find its project through the view and not through the active one.
  move(90, 50);
  up(90, 50);
  EXPECT_EQ(before + 1, steps());
  EXPECT_FALSE(projectTestFlags(p, projectFlagBusy));
  EXPECT_FALSE(projectTestFlags(other, projectFlagBusy));
  // The last segment runs from (60, 40) to (90, 50) and passes x = 80 at about y = 46.7, so this
  // pixel lies on the part painted after the switch.
  EXPECT_GT(sample(object, 0, 80, 47), 200);
  mdiCloseWindow(otherWindow);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
}

// An object taken out of its project while a stroke paints it ends the stroke without a step.
TEST_F(PaintTool, AnObjectRemovedMidStrokeDropsTheStroke) {
  toolSelect(toolPaintbrush);
  unsigned before = steps();
  down(30, 30);
  move(60, 40);
  uint32_t index = 0;
  ASSERT_TRUE(objectGetIndex(object, &index));
  objectListRemove(projectGetObjectList(p), index);
  // The removal itself is not checked; this move is where the stroke must have noticed that its
  // object has left, freed its buffers and given the lock back.
  move(90, 50);
  EXPECT_EQ(0, strokeLiveBuffers());
  EXPECT_FALSE(projectTestFlags(p, projectFlagBusy));
  up(90, 50);
  EXPECT_EQ(before, steps());
  // Freed after the stroke has been dropped, since an open stroke would still refer to the object.
  objectFree(object);
  object = nullptr;
}
