// The Paint Can, Magic Eraser, Gradient and Line tools in a project window under Wine, driven by
// crafted mouse messages to the canvas view: their steps, undo and redo, the messages through the
// modal seam and an allocation that fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/object.h"
#include "image/objectList.h"
#include "palettes/currentColors.h"
#include "shell/history/history.h"
#include "shell/project/canvasRouting.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tests/shell/mdiFixture.h"
#include "tools/dragTools.h"
#include "tools/fillTool.h"
#include "tools/fillTools.h"
#include "wg/shelf.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"

namespace {
// Sends mouse messages to the canvas view of a real project window and checks what the tools leave
// in the object's pixels, its mask and the history. The frame and MDI client are made once for the
// suite, while SetUp builds a fresh 300 x 200 project with one 200 x 100 raster object at canvas
// (20, 10), so object coordinates are canvas coordinates less (20, 10). A test selects a tool,
// sets its options, sends button messages and compares byte snapshots around undo and redo. Tool
// options, current colours, the allocation limit and the message seam are global, which is why the
// fixture sets or clears them around the tests.
HWND frame, client;

// Returns a reference, so the tests both read and write samples through it. The offset is computed
// in 64 bits from the channel's row stride and pixel step, and nothing is checked: k, x and y must
// lie inside the image.
uint8_t& at(Image* image, int k, int32_t x, int32_t y) {
  return image->channels[k].firstSample[int64_t(y) * imageChannelStride(image, k) +
                                        int64_t(x) * image->channels[k].pixelStep];
}

// Copies the samples channel by channel and row by row through at(), so bytes between rows or
// pixels stay out and two snapshots can be compared with ==. The const_cast is there because at()
// takes a mutable image; nothing is written here.
std::vector<uint8_t> bytesOf(const Image* image) {
  std::vector<uint8_t> out;
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) out.push_back(at(const_cast<Image*>(image), k, x, y));
  return out;
}

class FillTools : public ::testing::Test {
 protected:
  // Done once for the suite because a window class name can be registered only once per module in
  // a process; a second RegisterClassA under the same name would fail the assertion. The classes
  // must exist before any project window is opened.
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
    ASSERT_TRUE(RegisterClassA(&v));
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(1, mdiFixtureCreate(&frame, &client));
    blendTablesInit();
    wgSeamInstall();
  }
  static void TearDownTestSuite() { wgSeamRemove(); }

  void SetUp() override {
    // Options and colours outlive a test, so they go back to known values first. The expected
    // pixels below rest on red as the first colour and blue as the second.
    fillToolsResetOptions();
    toolsInitDefaults();
    const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    colorSetFirst(red, colorModeRgb);
    colorSetSecond(blue, colorModeRgb);
    wgSeamClear();
    p = projectCreate("Fill", 300, 200, colorModeRgb);
    ASSERT_NE(p, nullptr);
    // Runs only when projectCreate left the project without a history shelf. It then gets one
    // column of cells 190 wide and as high as a history item, with ten undo levels.
    if (!p->historyWidget) {
      RECT r = {0, 0, 190, 200};
      p->historyWidget = wgShelfCreate(frame, "History Shelf", &r, 0, 0);
      wgShelfControl(p->historyWidget, WG_SHELF_SET_COLUMNS, 1, 0);
      wgShelfControl(p->historyWidget, WG_SHELF_SET_CELL, MAKELONG(190, historyGetItemHeight()), 0);
      p->undoLevels = 10;
      p->allUndone = 1;
    }
    // Inserted before the window is opened, so the view starts out with the object already in the
    // list. Its left half covers canvas columns 20 to 119 and its right half 120 to 219.
    object = addRaster(200, 100, 20, 10);
    window = projectOpenWindow(p);
    ASSERT_NE(window, nullptr);
    // The MDI client makes the project window the active child, and the pump then works off the
    // queued messages before any test sends its own.
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    mdiPump();
    view = p->view;
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave the allocation limit set or the mouse
    // captured. Both are undone here before the window closes, so they cannot reach the next test.
    imageFailAllocationsAfter(-1);
    ReleaseCapture();
    toolSelect(toolPan);
    mdiCloseWindow(window);
  }

  // A raster object at (x, y): black on its left half, grey 100 on its right half, opaque.
  Object* addRaster(int32_t w, int32_t h, int32_t x, int32_t y) {
    // The halves split at w / 2: with w = 200, columns 0 to 99 are 0 and 100 to 199 are 100 in all
    // three channels. That step in value is the border at which the fills below are expected to
    // stop.
    Object* o = objectCreateImage();
    Image* image = imageCreate(w, h, colorModeRgb);
    for (int k = 0; k < 3; ++k)
      for (int32_t yy = 0; yy < h; ++yy)
        for (int32_t xx = 0; xx < w; ++xx) at(image, k, xx, yy) = xx < w / 2 ? 0 : 100;
    Image* mask = imageCreate(w, h, colorModeGray);
    imageSetFull(mask);
    objectSetImage(o, image);
    objectSetMask(o, mask);
    objectSetPosition(o, x, y, 0);
    objectAddFlags(o, objectFlagVisible);
    objectListInsert(projectGetObjectList(p), o, 0xFFFF);
    return o;
  }

  // Takes canvas pixels and asks the view for the matching client point, so the tests need not
  // know its zoom or scroll position. Canvas (30, 50) reaches the object at (10, 40).
  LPARAM pointAt(int32_t x, int32_t y) {
    int32_t vx = 0, vy = 0;
    viewPointFromImage(view, &vx, &vy, x, y);
    return MAKELPARAM(vx, vy);
  }
  void down(int32_t x, int32_t y) { SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, pointAt(x, y)); }
  void move(int32_t x, int32_t y) { SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, pointAt(x, y)); }
  // The wParam is 0 because Windows no longer reports the left button as held in its own button-up
  // message, unlike in the press and move above.
  void up(int32_t x, int32_t y) { SendMessageA(view, WM_LBUTTONUP, 0, pointAt(x, y)); }
  void click(int32_t x, int32_t y) {
    down(x, y);
    up(x, y);
  }
  unsigned steps() {
    unsigned n = 0;
    historyGetCount(p, &n);
    return n;
  }
  // Entries count from 0, so the newest is n - 1. With no steps the name stays empty and no entry
  // is asked for.
  std::string lastTitle() {
    char name[historyNameSize] = "";
    unsigned n = steps();
    if (n) historyGetEntryName(p, n - 1, name);
    return name;
  }
  // Asked from the object anew on each call, so no test keeps an image pointer across a fill, an
  // undo or a redo.
  Image* pixels() { return objectGetImage(object); }
  Image* mask() { return objectGetMask(object); }

  Project* p = nullptr;
  Object* object = nullptr;
  HWND window = nullptr, view = nullptr;
};

TEST_F(FillTools, PaintCanFillsTheClickedRegionAsOneStep) {
  toolSelect(toolPaintCan);
  paintCanSetOpacity(255);
  const std::vector<uint8_t> before = bytesOf(pixels());
  click(30, 50);  // object (10, 40), in the black half
  ASSERT_EQ(1u, steps());
  EXPECT_EQ(" Paint Can ", lastTitle());
  EXPECT_EQ(historyIconCanvas, int(historyGetEntry(p, 0)->icon));
  EXPECT_EQ(255, at(pixels(), 0, 10, 40));
  EXPECT_EQ(0, at(pixels(), 1, 10, 40));
  // The soft edge falls on both sides of the border between columns 99 and 100. Column 99
  // therefore gets less than full red, and the check for untouched grey is made at column 101 and
  // not at 100.
  EXPECT_EQ(223, at(pixels(), 0, 99, 40));        // the region's last column
  EXPECT_EQ(100, at(pixels(), 0, 101, 40));       // beyond the softened edge
  EXPECT_EQ(223, at(pixels(), 0, 50, 0));         // the object's edge counts as unmarked
  const std::vector<uint8_t> filled = bytesOf(pixels());
  historyUndo(p);
  EXPECT_EQ(before, bytesOf(pixels()));
  historyRedo(p);
  EXPECT_EQ(filled, bytesOf(pixels()));
  // The project's pointer to the fill in progress must be null again once the click is done.
  EXPECT_EQ(nullptr, p->paintCanFill);
}

TEST_F(FillTools, PaintCanContentsAndAntiAliasChangeNothing) {
  toolSelect(toolPaintCan);
  paintCanSetOpacity(200);
  paintCanSetContiguous(0);
  click(30, 50);
  const std::vector<uint8_t> plain = bytesOf(pixels());
  // Undone first so that both clicks start from the same pixels; otherwise the second would find
  // the colour left by the first and the two results could not be compared.
  historyUndo(p);
  paintCanSetContents(6);
  paintCanSetAntiAlias(0);
  click(30, 50);
  EXPECT_EQ(plain, bytesOf(pixels()));
}

TEST_F(FillTools, PaintCanOutsideTheObjectTellsAndAddsNoStep) {
  toolSelect(toolPaintCan);
  // The answer is queued before the click because the message comes up inside SendMessage; the
  // click returns only after it has been answered. Canvas (5, 5) lies left of and above the object
  // at (20, 10).
  wgSeamAnswer(1);
  click(5, 5);
  EXPECT_EQ(0u, steps());
  ASSERT_EQ(1, wgSeamShownCount());
  EXPECT_STREQ(" Click inside active object to use the Paint Can tool !", wgSeamShownAt(0).text);
  EXPECT_STREQ("Ardentia", wgSeamShownAt(0).title);
  // The right button does nothing, the button-down alone neither.
  SendMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, pointAt(30, 50));
  // This press is inside the object, yet no step follows: the fill waits for the button-up. No
  // release is sent, so TearDown's ReleaseCapture and change of tool clear up after it.
  down(30, 50);
  EXPECT_EQ(0u, steps());
}

TEST_F(FillTools, AllocationFailureLeavesNoStepAndNoChange) {
  const std::vector<uint8_t> before = bytesOf(pixels()), maskBefore = bytesOf(mask());
  for (int32_t tool : {int32_t(toolPaintCan), int32_t(toolMagicEraser)})
    for (int64_t allowed : {0, 1, 2}) {
      toolSelect(tool);
      wgSeamClear();
      wgSeamAnswer(1);
      // The limit is set right before the click and lifted right after it, so neither the
      // snapshots nor the next round's setup run under it.
      imageFailAllocationsAfter(allowed);
      click(30, 50);
      imageFailAllocationsAfter(-1);
      EXPECT_EQ(0u, steps()) << tool << " " << allowed;
      ASSERT_EQ(1, wgSeamShownCount()) << tool << " " << allowed;
      EXPECT_STREQ("Not enough memory!", wgSeamShownAt(0).text);
      EXPECT_EQ(before, bytesOf(pixels()));
      EXPECT_EQ(maskBefore, bytesOf(mask()));
    }
}

TEST_F(FillTools, NonRasterOrHeldProjectAddsNoStep) {
  toolSelect(toolPaintCan);
  // The test holds the project's lock itself, so the tool finds it taken. It must be released
  // before the second click, or that click would be refused for the lock and prove nothing about
  // the object's type.
  projectTryLock(p);
  click(30, 50);
  projectUnlock(p);
  EXPECT_EQ(0u, steps());
  objectSetType(object, objectKindType);
  click(30, 50);
  objectSetType(object, objectKindRaster);
  EXPECT_EQ(0u, steps());
  // Neither refusal shows a message, unlike a click beside the object.
  EXPECT_EQ(0, wgSeamShownCount());
}

TEST_F(FillTools, MagicEraserLowersTheMaskOnly) {
  toolSelect(toolMagicEraser);
  magicEraserSetOpacity(255);
  const std::vector<uint8_t> before = bytesOf(pixels()), maskBefore = bytesOf(mask());
  click(150, 50);  // object (130, 40), the grey half
  ASSERT_EQ(1u, steps());
  EXPECT_EQ(" Magic Eraser ", lastTitle());
  EXPECT_EQ(0, at(mask(), 0, 150, 40));
  // The mask keeps (255 x inverted coverage) >> 8: 31 x 255 >> 8 is 30 just inside the border and
  // 223 x 255 >> 8 is 222 just outside. Column 98 has no coverage and keeps 255, not the 254 that
  // the same product would give.
  EXPECT_EQ(30, at(mask(), 0, 100, 40));   // inverted 31
  EXPECT_EQ(222, at(mask(), 0, 99, 40));   // inverted 223
  EXPECT_EQ(255, at(mask(), 0, 98, 40));
  EXPECT_EQ(before, bytesOf(pixels()));
  const std::vector<uint8_t> erased = bytesOf(mask());
  historyUndo(p);
  EXPECT_EQ(maskBefore, bytesOf(mask()));
  historyRedo(p);
  EXPECT_EQ(erased, bytesOf(mask()));
  // A second click finds the pixel transparent: a step that changes nothing.
  click(150, 50);
  EXPECT_EQ(2u, steps());
  EXPECT_EQ(erased, bytesOf(mask()));
  EXPECT_EQ(before, bytesOf(pixels()));
  wgSeamAnswer(1);
  click(5, 5);
  // The seam was last cleared in SetUp, so a count of 1 also shows that the two erasing clicks
  // brought up no message.
  ASSERT_EQ(1, wgSeamShownCount());
  EXPECT_STREQ(" Click inside active object to use the Magic Eraser tool !", wgSeamShownAt(0).text);
  EXPECT_EQ(nullptr, p->magicEraserFill);
}

TEST_F(FillTools, MagicEraserAtOpacityZeroChangesNothing) {
  toolSelect(toolMagicEraser);
  magicEraserSetOpacity(0);
  const std::vector<uint8_t> maskBefore = bytesOf(mask());
  click(150, 50);
  // A click inside the object is recorded even when it lowers nothing, so the count rises while
  // the mask stays the same.
  EXPECT_EQ(1u, steps());
  EXPECT_EQ(maskBefore, bytesOf(mask()));
}

// A DIB of the view's size in a memory DC: what the preview draws, drawn twice, leaves as it was.
struct MemoryDib {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr, old = nullptr;
  uint32_t* bits = nullptr;
  int w = 0, h = 0;
  MemoryDib(int width, int height) : w(width), h(height) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // The negative height makes the rows run from the top down, so bits[y * w + x] is the pixel at
    // (x, y) of the DC.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    old = static_cast<HBITMAP>(SelectObject(dc, bitmap));
    // Seven values in turn, so neighbouring pixels differ. At the width of 400 used below, each
    // row also starts one value later than the row above, because 400 % 7 is 1.
    for (int i = 0; i < w * h; ++i) bits[i] = 0x00336699u + uint32_t(i % 7);
  }
  ~MemoryDib() {
    // The bitmap has to be out of the DC before it can be deleted, so the one saved by the
    // constructor goes back in first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  std::vector<uint32_t> bytes() const {
    // GDI may hold drawing calls in a batch. Without the flush the copy could miss what was just
    // drawn into the section's memory.
    GdiFlush();
    return std::vector<uint32_t>(bits, bits + w * h);
  }
};

TEST_F(FillTools, GradientDragFillsTheObjectAsOneStep) {
  toolSelect(toolGradient);
  const std::vector<uint8_t> before = bytesOf(pixels());
  down(40, 50);
  move(100, 50);
  move(180, 50);
  up(180, 50);
  ASSERT_EQ(1u, steps());
  EXPECT_EQ("Gradient", lastTitle());
  EXPECT_EQ(historyIconGradient, int(historyGetEntry(p, 0)->icon));
  // Style 1, red to blue: behind the start red, beyond the end blue, at full alpha.
  EXPECT_EQ((255 * 255) >> 8, at(pixels(), 0, 5, 40));
  EXPECT_EQ(0, at(pixels(), 2, 5, 40));
  // Entry 255 lies at 255 / 256 of the ramp: blue 254, mixed at alpha 255.
  EXPECT_EQ(0, at(pixels(), 0, 199, 99));
  EXPECT_EQ((254 * 255) >> 8, at(pixels(), 2, 199, 99));
  // The drag runs from object column 20 to 160, so column 90 is 70 of 140 along it: halfway, where
  // red and blue are both near 127.
  EXPECT_GT(at(pixels(), 0, 90, 0), 100);
  EXPECT_GT(at(pixels(), 2, 90, 0), 100);
  const std::vector<uint8_t> filled = bytesOf(pixels());
  historyUndo(p);
  EXPECT_EQ(before, bytesOf(pixels()));
  historyRedo(p);
  EXPECT_EQ(filled, bytesOf(pixels()));
  // Radial from the object's centre: the start point takes the first colour.
  gradientSetShape(1);
  // Canvas (120, 60) is object (100, 50), and the radius is 30. The corner (0, 0) lies far beyond
  // it and takes the ramp's last entry. At alpha 255 the first gradient underneath has weight 0.
  down(120, 60);
  move(150, 60);
  up(150, 60);
  EXPECT_EQ(2u, steps());
  EXPECT_EQ((255 * 255) >> 8, at(pixels(), 0, 100, 50));
  EXPECT_EQ((254 * 255) >> 8, at(pixels(), 2, 0, 0));
}

TEST_F(FillTools, GradientAndLineNeedTheirOwnButtonDown) {
  const std::vector<uint8_t> before = bytesOf(pixels());
  for (int32_t tool : {int32_t(toolGradient), int32_t(toolLine)}) {
    toolSelect(tool);
    // No press came before, so the move and the release belong to no drag and must be ignored.
    move(60, 60);
    up(90, 60);
    EXPECT_EQ(0u, steps()) << tool;
    // A lost capture ends the drag: the button-up that follows changes nothing.
    down(40, 40);
    move(120, 70);
    // Windows sends this message when another window takes the capture, with that window in
    // lParam. Here it is sent by hand.
    SendMessageA(view, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(frame));
    up(120, 70);
    EXPECT_EQ(0u, steps()) << tool;
    down(40, 40);
    move(120, 70);
    SendMessageA(view, WM_CANCELMODE, 0, 0);
    up(120, 70);
    EXPECT_EQ(0u, steps()) << tool;
    EXPECT_EQ(before, bytesOf(pixels()));
  }
}

TEST_F(FillTools, GradientUnderQuickMaskStaysInTheSelection) {
  // A selection from canvas (0, 0) to (60, 40): the object starts at (20, 10).
  Image* selection = projectGetSelectionMask(p);
  ASSERT_NE(nullptr, selection);
  // The mask is 255 for canvas x below 40 and y below 40, which on the object is x below 20 and y
  // below 30, wholly in its black half.
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 60; ++x) at(selection, 0, x, y) = x < 40 ? 255 : 0;
  p->flags |= projectFlagSelection | projectFlagQuickMask;
  // The mask was written directly, so the project's selection bounds must be brought up to date
  // before the tool reads the selection.
  projectUpdateSelectionBounds(p);
  toolSelect(toolGradient);
  const std::vector<uint8_t> before = bytesOf(pixels());
  down(20, 20);
  move(60, 20);
  up(60, 20);
  ASSERT_EQ(1u, steps());
  // Under mask 255 (canvas x < 40, y < 40) the colour comes in; elsewhere nothing changes.
  EXPECT_NE(0, at(pixels(), 0, 5, 5));
  const std::vector<uint8_t> filled = bytesOf(pixels());
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      const bool selected = x + 20 < 40 && y + 10 < 40;
      if (selected) continue;
      // Each unselected pixel must still hold addRaster's pattern. ASSERT stops at the first wrong
      // sample, where EXPECT could report up to 58,200 of them (19,400 pixels in three channels).
      for (int k = 0; k < 3; ++k) ASSERT_EQ(at(objectGetImage(object), k, x, y), x < 100 ? 0 : 100) << x << "," << y;
    }
  historyUndo(p);
  EXPECT_EQ(before, bytesOf(pixels()));
  historyRedo(p);
  EXPECT_EQ(filled, bytesOf(pixels()));
}

TEST_F(FillTools, GradientAndLineAllocationFailureLeavesNoStep) {
  const std::vector<uint8_t> before = bytesOf(pixels());
  for (int32_t tool : {int32_t(toolGradient), int32_t(toolLine)})
    for (int64_t allowed : {0, 1}) {
      toolSelect(tool);
      wgSeamClear();
      wgSeamAnswer(1);
      down(40, 50);
      move(100, 60);
      // Set after the press and the moves, so that only allocations made at the release can fail.
      // Both rounds expect the message, so each tool asks for at least two images there.
      imageFailAllocationsAfter(allowed);
      up(100, 60);
      imageFailAllocationsAfter(-1);
      EXPECT_EQ(0u, steps()) << tool << " " << allowed;
      ASSERT_EQ(1, wgSeamShownCount()) << tool << " " << allowed;
      EXPECT_STREQ("Not enough memory!", wgSeamShownAt(0).text);
      EXPECT_EQ(before, bytesOf(pixels()));
    }
}

TEST_F(FillTools, LineDrawsTheOutlineAsOneStep) {
  toolSelect(toolLine);
  lineSetWidth(4);
  lineSetArrows(0, 0);
  lineSetOpacity(255);
  const std::vector<uint8_t> before = bytesOf(pixels());
  // A click draws nothing.
  click(40, 50);
  EXPECT_EQ(0u, steps());
  down(30, 50);
  move(50, 50);
  move(70, 50);
  up(70, 50);
  ASSERT_EQ(1u, steps());
  EXPECT_EQ("Line", lastTitle());
  int changed = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x)
      if (at(pixels(), 0, x, y) == 255 && at(pixels(), 1, x, y) == 0) ++changed;
  EXPECT_EQ(160, changed);
  EXPECT_EQ(255, at(pixels(), 0, 10, 38));
  EXPECT_EQ(0, at(pixels(), 0, 10, 37));
  historyUndo(p);
  EXPECT_EQ(before, bytesOf(pixels()));
  // With the tail a head is drawn at the end point.
  historyRedo(p);
  lineSetWidth(8);
  lineSetArrows(0, 1);
  down(30, 80);
  move(150, 80);
  up(150, 80);
  EXPECT_EQ(2u, steps());
  // Object (100, 63) lies in the arrowhead only, beyond the line's half width.
  EXPECT_EQ(255, at(pixels(), 0, 100, 63));
  EXPECT_EQ(0, at(pixels(), 1, 100, 63));
  // The axis runs along object row 70 and half the width is 4, so row 63 is 7 above it. At column
  // 80, well before the head, that is clear of the line and stays black.
  EXPECT_EQ(0, at(pixels(), 0, 80, 63));
}

TEST_F(FillTools, PreviewDrawnTwiceRestoresTheView) {
  MemoryDib dib(400, 300);
  const std::vector<uint32_t> clean = dib.bytes();
  for (int32_t tool : {int32_t(toolGradient), int32_t(toolLine)})
    for (int arrows = 0; arrows < 4; ++arrows) {
      toolSelect(tool);
      // Bit 0 is the first argument and bit 1 the second, so 0 to 3 go through all four pairs of
      // arrows.
      lineSetArrows(arrows & 1, arrows >> 1);
      down(40, 40);
      move(150, 90);
      // The view paints its own DC; this DIB changes only through these direct calls. One call
      // must leave a mark and a second with the same drag state must take it away exactly.
      EXPECT_EQ(1, toolDrawFeedback(p, view, dib.dc));
      EXPECT_NE(clean, dib.bytes()) << tool;
      toolDrawFeedback(p, view, dib.dc);
      EXPECT_EQ(clean, dib.bytes()) << tool << " " << arrows;
      // Ends the drag without a step, so the next round presses afresh and the call below has
      // nothing to show.
      SendMessageA(view, WM_CANCELMODE, 0, 0);
      // No drag: nothing is drawn.
      toolDrawFeedback(p, view, dib.dc);
      EXPECT_EQ(clean, dib.bytes());
    }
  toolSelect(toolPaintCan);
  // A tool without a preview still returns 1 but leaves the pixels alone.
  EXPECT_EQ(1, toolDrawFeedback(p, view, dib.dc));
  EXPECT_EQ(clean, dib.bytes());
}

TEST_F(FillTools, ToolChangedInTheMiddleOfADrag) {
  MemoryDib dib(400, 300);
  const std::vector<uint32_t> clean = dib.bytes();
  const std::vector<uint8_t> before = bytesOf(pixels());
  toolSelect(toolGradient);
  down(40, 40);
  move(150, 90);
  // L pressed while the button is held: the view's paint still shows the drag under way.
  toolSelect(toolLine);
  toolDrawFeedback(p, view, dib.dc);
  EXPECT_NE(clean, dib.bytes());
  toolDrawFeedback(p, view, dib.dc);
  EXPECT_EQ(clean, dib.bytes());
  // The button comes up under the Line: the gradient's drag ends and nothing is applied.
  up(150, 90);
  EXPECT_EQ(0u, steps());
  toolDrawFeedback(p, view, dib.dc);
  EXPECT_EQ(clean, dib.bytes());
  toolSelect(toolGradient);
  // With the Gradient selected again, a further release must find no drag left over from before
  // the change of tool.
  up(150, 90);
  EXPECT_EQ(0u, steps());
  EXPECT_EQ(before, bytesOf(pixels()));
  // The drag had taken the mouse; once it ends, no window of this thread may still hold it.
  EXPECT_EQ(nullptr, GetCapture());
}

}  // namespace
