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
#include "tools/fillTool.h"
#include "tools/fillTools.h"
#include "wg/shelf.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"

namespace {
HWND frame, client;

uint8_t& at(Image* image, int k, int32_t x, int32_t y) {
  return image->channels[k].firstSample[int64_t(y) * imageChannelStride(image, k) +
                                        int64_t(x) * image->channels[k].pixelStep];
}

std::vector<uint8_t> bytesOf(const Image* image) {
  std::vector<uint8_t> out;
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) out.push_back(at(const_cast<Image*>(image), k, x, y));
  return out;
}

class FillTools : public ::testing::Test {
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
    ASSERT_TRUE(RegisterClassA(&v));
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(1, mdiFixtureCreate(&frame, &client));
    blendTablesInit();
    wgSeamInstall();
  }
  static void TearDownTestSuite() { wgSeamRemove(); }

  void SetUp() override {
    fillToolsResetOptions();
    toolsInitDefaults();
    const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    colorSetFirst(red, colorModeRgb);
    colorSetSecond(blue, colorModeRgb);
    wgSeamClear();
    p = projectCreate("Fill", 300, 200, colorModeRgb);
    ASSERT_NE(p, nullptr);
    if (!p->historyWidget) {
      RECT r = {0, 0, 190, 200};
      p->historyWidget = wgShelfCreate(frame, "History Shelf", &r, 0, 0);
      wgShelfControl(p->historyWidget, WG_SHELF_SET_COLUMNS, 1, 0);
      wgShelfControl(p->historyWidget, WG_SHELF_SET_CELL, MAKELONG(190, historyGetItemHeight()), 0);
      p->undoLevels = 10;
      p->allUndone = 1;
    }
    object = addRaster(200, 100, 20, 10);
    window = projectOpenWindow(p);
    ASSERT_NE(window, nullptr);
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    mdiPump();
    view = p->view;
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    imageFailAllocationsAfter(-1);
    ReleaseCapture();
    toolSelect(toolPan);
    mdiCloseWindow(window);
  }

  // A raster object at (x, y): black on its left half, grey 100 on its right half, opaque.
  Object* addRaster(int32_t w, int32_t h, int32_t x, int32_t y) {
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

  LPARAM pointAt(int32_t x, int32_t y) {
    int32_t vx = 0, vy = 0;
    viewPointFromImage(view, &vx, &vy, x, y);
    return MAKELPARAM(vx, vy);
  }
  void down(int32_t x, int32_t y) { SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, pointAt(x, y)); }
  void move(int32_t x, int32_t y) { SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, pointAt(x, y)); }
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
  std::string lastTitle() {
    char name[historyNameSize] = "";
    unsigned n = steps();
    if (n) historyGetEntryName(p, n - 1, name);
    return name;
  }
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
  EXPECT_EQ(223, at(pixels(), 0, 99, 40));        // the region's last column
  EXPECT_EQ(100, at(pixels(), 0, 101, 40));       // beyond the softened edge
  EXPECT_EQ(223, at(pixels(), 0, 50, 0));         // the object's edge counts as unmarked
  const std::vector<uint8_t> filled = bytesOf(pixels());
  historyUndo(p);
  EXPECT_EQ(before, bytesOf(pixels()));
  historyRedo(p);
  EXPECT_EQ(filled, bytesOf(pixels()));
  EXPECT_EQ(nullptr, p->paintCanFill);
}

TEST_F(FillTools, PaintCanContentsAndAntiAliasChangeNothing) {
  toolSelect(toolPaintCan);
  paintCanSetOpacity(200);
  paintCanSetContiguous(0);
  click(30, 50);
  const std::vector<uint8_t> plain = bytesOf(pixels());
  historyUndo(p);
  paintCanSetContents(6);
  paintCanSetAntiAlias(0);
  click(30, 50);
  EXPECT_EQ(plain, bytesOf(pixels()));
}

TEST_F(FillTools, PaintCanOutsideTheObjectTellsAndAddsNoStep) {
  toolSelect(toolPaintCan);
  wgSeamAnswer(1);
  click(5, 5);
  EXPECT_EQ(0u, steps());
  ASSERT_EQ(1, wgSeamShownCount());
  EXPECT_STREQ(" Click inside active object to use the Paint Can tool !", wgSeamShownAt(0).text);
  EXPECT_STREQ("Ardentia", wgSeamShownAt(0).title);
  // The right button does nothing, the button-down alone neither.
  SendMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, pointAt(30, 50));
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
  projectTryLock(p);
  click(30, 50);
  projectUnlock(p);
  EXPECT_EQ(0u, steps());
  objectSetType(object, objectKindType);
  click(30, 50);
  objectSetType(object, objectKindRaster);
  EXPECT_EQ(0u, steps());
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
  ASSERT_EQ(1, wgSeamShownCount());
  EXPECT_STREQ(" Click inside active object to use the Magic Eraser tool !", wgSeamShownAt(0).text);
  EXPECT_EQ(nullptr, p->magicEraserFill);
}

TEST_F(FillTools, MagicEraserAtOpacityZeroChangesNothing) {
  toolSelect(toolMagicEraser);
  magicEraserSetOpacity(0);
  const std::vector<uint8_t> maskBefore = bytesOf(mask());
  click(150, 50);
  EXPECT_EQ(1u, steps());
  EXPECT_EQ(maskBefore, bytesOf(mask()));
}

}  // namespace
