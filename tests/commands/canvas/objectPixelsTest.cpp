// Object > Transform's flips and turns, Trim, and Object via Copy / Cut in project windows: the
// object-pixels step exchanging buffers and state both ways, the transform frame's corners turned
// instead of the pixels while it shows, and the steps each command leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "commands/objectPixels.h"
#include "math/mathSuite.h"
#include "shell/clipboard.h"
#include "shell/commandHandlers.h"
#include "tests/commands/canvas/canvasFixture.h"
#include "tools/transformFrame.h"

using namespace canvasTest;

namespace {

// Checks the commands that replace or cut an object's pixels: flips, turns, trim and Object via
// Cut. Most tests make an active raster with a known pattern, run a command, compare samples,
// sizes and step names, and then undo back to what was there before. While a transform frame
// shows, the flips and turns must move the frame's corners instead and leave pixels and history
// alone.
class ObjectPixels : public CanvasTest {
 protected:
  // A static SetUpTestSuite hides one of the same name in a base class, so the frame is set up
  // here by an explicit call.
  static void SetUpTestSuite() {
    setUpFrame();
    mathSuite = mathSuiteGetTable();
  }
};

// With layerMask set, the object also gets a patterned gray mask of its own size, switched on by
// its flag, so that a flipped or turned mask can be told from the old one.
Object* activeRaster(Project* p, int32_t x, int32_t y, int32_t w, int32_t h, bool layerMask = false) {
  Object* o = addObject(p, rasterObject(x, y, w, h, colorModeRgb, 5));
  if (layerMask) {
    Image* lm = imageCreate(w, h, colorModeGray);
    fillPattern(lm, 9);
    objectSetLayerMask(o, lm);
    objectAddFlags(o, objectFlagLayerMask);
  }
  // New objects go on top of the list, so count - 1 is the index of the one just added.
  objectListSetActiveIndex(projectGetObjectList(p), objectListCount(projectGetObjectList(p)) - 1);
  return o;
}

// Stub callback that returns 1 whatever it is asked; the frame test reads the corners and needs no
// drawing.
int frameProc(uint32_t, FramePoint*, void*) { return 1; }

}  // namespace

TEST_F(ObjectPixels, AQuarterTurnKeepsTheCornerAndUndoRedoExchangeBuffersAndState) {
  Project* p = openProject(300, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = activeRaster(p, 100, 50, 40, 10);
  const ObjectSnapshot before = snapshotOf(o);
  const uint8_t corner = sampleAt(o->image, 0, 0, 9);  // bottom-left goes to the top-left
  EXPECT_EQ(cmdRotateObject90CW(frameWindow(), 0, 0), 1);
  // 0xB0 is the degree sign in Latin-1. The space after it matters: C is a hex digit and would
  // otherwise be read as part of the escape.
  EXPECT_EQ(historyName(p, 0), "Rotate 90\xB0 CW");
  EXPECT_EQ(o->image->width, 10);
  EXPECT_EQ(o->image->height, 40);
  EXPECT_EQ(o->mask->width, 10);
  EXPECT_EQ(o->layerMask, nullptr);
  EXPECT_EQ(sampleAt(o->image, 0, 0, 0), corner);
  int32_t x = 0, y = 0;
  objectGetPosition(o, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  const std::vector<uint8_t> turned = samplesOf(o->image);
  EXPECT_EQ(historyUndo(p), 1);
  const ObjectSnapshot undone = snapshotOf(o);
  EXPECT_EQ(undone.image, before.image);
  EXPECT_EQ(undone.width, 40);
  EXPECT_EQ(o->layerMask, nullptr);
  EXPECT_EQ(historyRedo(p), 1);
  EXPECT_EQ(samplesOf(o->image), turned);
}

TEST_F(ObjectPixels, EachTransformChangesEveryBufferAndTwoFlipsUndoToTheStart) {
  struct Case {
    LRESULT (*handler)(HWND, WPARAM, LPARAM);
    const char* title;
    bool quarter;
  } cases[] = {{cmdFlipObjectHorizontal, "Flip horizontally", false},
               {cmdFlipObjectVertical, "Flip vertically", false},
               {cmdRotateObject180, "Rotate 180\xB0", false},
               {cmdRotateObject90CCW, "Rotate 90\xB0 CCW", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Project* p = openProject(200, 200, colorModeRgb);
    ASSERT_NE(p, nullptr);
    Object* o = activeRaster(p, 10, 20, 30, 20, true);
    const ObjectSnapshot before = snapshotOf(o);
    EXPECT_EQ(c.handler(frameWindow(), 0, 0), 1);
    EXPECT_EQ(historyName(p, 0), c.title);
    EXPECT_NE(samplesOf(o->image), before.image);
    EXPECT_NE(samplesOf(o->layerMask), before.layerMask);
    // A quarter turn swaps 30 x 20 into 20 x 30; the other transforms keep the size.
    EXPECT_EQ(o->layerMask->width, c.quarter ? 20 : 30);
    // The second call alone brings a flip or a half turn back to the start but leaves a quarter
    // turn at 180 degrees. The two undos must reach the first state in either case.
    EXPECT_EQ(c.handler(frameWindow(), 0, 0), 1);
    EXPECT_EQ(historyCount(p), 2u);
    EXPECT_EQ(historyUndo(p), 1);
    EXPECT_EQ(historyUndo(p), 1);
    const ObjectSnapshot back = snapshotOf(o);
    EXPECT_EQ(back.image, before.image);
    EXPECT_EQ(back.mask, before.mask);
    EXPECT_EQ(back.layerMask, before.layerMask);
    // Compares the state as bytes, so a field added to it later is covered without a change here.
    EXPECT_EQ(memcmp(&back.state, &before.state, sizeof back.state), 0);
    closeAll();
  }
}

TEST_F(ObjectPixels, WhileAFrameShowsTheCornersTurnAndNoPixelChanges) {
  Project* p = openProject(200, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = activeRaster(p, 0, 0, 60, 40);
  const std::vector<uint8_t> pixels = samplesOf(o->image);
  transformFrameBegin(p, 10, 10, 50, 10, 50, 30, 10, 30, 1, frameProc, nullptr, 0);
  ASSERT_NE(transformFrameGetMode(p), 0);
  EXPECT_EQ(cmdFlipObjectHorizontal(frameWindow(), 0, 0), 1);
  double c[8];
  ASSERT_EQ(transformFrameGetCorners(p, c), 1);
  // The frame spans x 10 to 50, so the flip maps x to 60 - x: the first corner (10, 10) becomes
  // (50, 10), and y stays.
  const double mirrored[8] = {50, 10, 10, 10, 10, 30, 50, 30};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(c[i], mirrored[i]) << i;
  // A quarter turn about the centre (30, 20): 40 x 20 becomes 20 x 40 around it.
  EXPECT_EQ(cmdRotateObject90CW(frameWindow(), 0, 0), 1);
  ASSERT_EQ(transformFrameGetCorners(p, c), 1);
  // Only the bounds are checked after the turn, so the order of the corners does not matter: 20 x
  // 40 around (30, 20) is x 20 to 40 and y 0 to 40.
  double minX = c[0], maxX = c[0], minY = c[1], maxY = c[1];
  for (int i = 0; i < 4; ++i) {
    minX = std::min(minX, c[2 * i]), maxX = std::max(maxX, c[2 * i]);
    minY = std::min(minY, c[2 * i + 1]), maxY = std::max(maxY, c[2 * i + 1]);
  }
  EXPECT_DOUBLE_EQ(maxX - minX, 20);
  EXPECT_DOUBLE_EQ(maxY - minY, 40);
  EXPECT_DOUBLE_EQ((minX + maxX) / 2, 30);
  EXPECT_DOUBLE_EQ((minY + maxY) / 2, 20);
  EXPECT_EQ(samplesOf(o->image), pixels);
  EXPECT_EQ(historyCount(p), 0u);
  transformFrameEnd(p, 0);
  // Without a frame, type and pixel-filter objects are left alone.
  Object* type = objectCreateType();
  objectSetImage(type, imageCreate(10, 10, colorModeRgb));
  addObject(p, type);
  objectListSetActiveIndex(projectGetObjectList(p), 1);
  // The return value of 1 does not mean that something changed; the empty history shows that
  // nothing did.
  EXPECT_EQ(cmdRotateObject180(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(p), 0u);
}

TEST_F(ObjectPixels, TrimCutsToTheVisiblePixelsInPlaceAndUndoes) {
  Project* p = openProject(300, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = activeRaster(p, 10, 20, 100, 80, true);
  fillValue(o->mask, 0);
  // The visible block is x 30 to 59 and y 5 to 24, so trimming leaves 30 x 20 at (10 + 30, 20 + 5)
  // = (40, 25).
  for (int32_t yy = 5; yy < 25; ++yy)
    for (int32_t xx = 30; xx < 60; ++xx) sampleAt(o->mask, 0, xx, yy) = 200;
  // Taken at two opposite corners of the block: (30, 5) must end up at (0, 0) and (59, 24) at (29,
  // 19).
  const uint8_t pixel = sampleAt(o->image, 1, 30, 5), layer = sampleAt(o->layerMask, 0, 59, 24);
  EXPECT_EQ(cmdTrimObject(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyName(p, 0), "Trim borders");
  EXPECT_EQ(o->image->width, 30);
  EXPECT_EQ(o->image->height, 20);
  EXPECT_EQ(o->layerMask->width, 30);
  int32_t x = 0, y = 0;
  objectGetPosition(o, &x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 25);
  EXPECT_EQ(sampleAt(o->image, 1, 0, 0), pixel) << "the pixels keep their place on the canvas";
  EXPECT_EQ(sampleAt(o->layerMask, 0, 29, 19), layer);
  EXPECT_NE(projectTestFlags(p, projectFlagModified), 0);
  // Nothing left to trim: no step.
  EXPECT_EQ(cmdTrimObject(frameWindow(), 0, 0), 0);
  EXPECT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(o->image->width, 100);
  objectGetPosition(o, &x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  // A fully transparent object is left alone.
  fillValue(o->mask, 0);
  EXPECT_EQ(cmdTrimObject(frameWindow(), 0, 0), 0);
}

TEST_F(ObjectPixels, ObjectViaCutLeavesClearPasteAndSelectNone) {
  Project* p = openProject(200, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  activeRaster(p, 0, 0, 200, 200);
  Image* mask = projectGetSelectionMask(p);
  fillValue(mask, 0);
  for (int32_t yy = 20; yy < 60; ++yy)
    for (int32_t xx = 30; xx < 90; ++xx) sampleAt(mask, 0, xx, yy) = 255;
  projectSetFlags(p, projectFlagQuickMask);
  // The mask was written sample by sample, so the selection's bounds have to be worked out from it
  // before the command runs.
  projectUpdateSelectionBounds(p);
  EXPECT_EQ(cmdObjectViaCut(frameWindow(), 0, 0), 1);
  // One command leaves three steps, so taking it back completely needs three undos.
  ASSERT_EQ(historyCount(p), 3u);
  EXPECT_EQ(historyName(p, 0), "Clear");
  EXPECT_EQ(historyName(p, 1), "Paste");
  EXPECT_EQ(historyName(p, 2), "Select None");
  EXPECT_EQ(objectListCount(projectGetObjectList(p)), 2u);
  EXPECT_EQ(projectTestFlags(p, projectFlagQuickMask), 0);
  EXPECT_EQ(projectTestFlags(p, projectFlagSelection), 0);
  EXPECT_NE(projectTestFlags(p, projectFlagModified), 0);
  // Via Copy after the selection is gone: Copy refuses and nothing is added.
  wgSeamAnswer(1);
  EXPECT_EQ(cmdObjectViaCopy(frameWindow(), 0, 0), 0);
  EXPECT_EQ(historyCount(p), 3u);
  // Empties the clipboard after the cut, so its content does not reach later tests.
  clipboardClear();
}
