// The Edit menu's pixel commands: Crop (and the crop tool's projectCropToRect), Copy, Cut, Paste,
// Paste Into and Clear, dialogs answered by the modal seam.
#include "commands/editCommands.h"
#include "image/win32/typeObject.h"
#include "shell/clipboard.h"
#include "shell/commandStandIns.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

class ClipboardCommands : public CanvasTest {
 protected:
  void TearDown() override {
    clipboardClear();
    CanvasTest::TearDown();
  }
};

Object* typeObjectAt(int32_t x, int32_t y, const char* text) {
  Object* t = objectCreateType();
  objectSetImage(t, imageCreate(128, 128, colorModeRgb));
  objectSetMask(t, imageCreate(128, 128, colorModeGray));
  typeObjectSetText(t, text);
  typeObjectBuildOutline(t);
  objectSetPosition(t, x, y, 0);
  return t;
}

// A type object's buffers are its render tile, which the display writes: only its state counts.
ProjectSnapshot withoutTiles(ProjectSnapshot s) {
  for (ObjectSnapshot& o : s.objects) {
    uint32_t kind = 0;
    objectGetType(o.object, &kind);
    if (kind == objectKindType) o.image.clear(), o.mask.clear();
  }
  return s;
}

std::vector<uint8_t> regionOf(Image* image, int32_t x, int32_t y, int32_t w, int32_t h) {
  std::vector<uint8_t> out;
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t j = y; j < y + h; ++j)
      for (int32_t i = x; i < x + w; ++i) out.push_back(sampleAt(image, k, i, j));
  return out;
}

}  // namespace

TEST_F(ClipboardCommands, CropDropsCutsAndMovesObjectsAndUndoAndRedoBringEverythingBack) {
  Project* p = openProject(100, 80, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* a = addObject(p, rasterObject(0, 0, 100, 80, colorModeRgb, 1));
  objectListItemInsert(p, a);
  Object* b = addObject(p, rasterObject(70, 60, 10, 10, colorModeRgb, 2));
  objectListItemInsert(p, b);
  Object* t = addObject(p, typeObjectAt(20, 30, "Hi"));
  objectListItemInsert(p, t);
  objectLink(a, t);
  fillPattern(projectGetSelectionMask(p), 5);
  projectUpdateSelectionBounds(p);
  const ProjectSnapshot before = withoutTiles(snapshotOf(p));
  const std::vector<Object*> shelfBefore = shelfObjects(p);
  ASSERT_EQ(shelfBefore, std::vector<Object*>({t, b, a}));

  const Rect r = {10, 10, 60, 50};
  ASSERT_EQ(projectCropToRect(p, &r), 1);
  EXPECT_EQ(projectGetWidth(p), 50);
  EXPECT_EQ(projectGetHeight(p), 40);
  ASSERT_EQ(objectListCount(p->objectList), 2u);
  Object* a2 = objectListGetAt(p->objectList, 0);
  Object* t2 = objectListGetAt(p->objectList, 1);
  int32_t x = 0, y = 0, w = 0, h = 0;
  objectGetPosition(a2, &x, &y);
  objectGetSize(a2, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 40);
  EXPECT_EQ(samplesOf(objectGetImage(a2)), regionOf(objectGetImage(a), 10, 10, 50, 40));
  uint32_t kind = 0;
  objectGetType(t2, &kind);
  EXPECT_EQ(kind, uint32_t(objectKindType));
  objectGetPosition(t2, &x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(objectIsLinked(a2, t2), 1);
  EXPECT_EQ(shelfObjects(p), std::vector<Object*>({t2, a2}));
  Image* selection = projectGetSelectionMask(p);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->width, 50);
  EXPECT_EQ(samplesOf(selection), std::vector<uint8_t>(50 * 40, 0));
  EXPECT_EQ(historyName(p, historyCount(p) - 1), "Crop");
  const ProjectSnapshot cropped = withoutTiles(snapshotOf(p));

  historyUndo(p);
  expectSame(before, withoutTiles(snapshotOf(p)));
  EXPECT_EQ(shelfObjects(p), shelfBefore);
  historyRedo(p);
  expectSame(cropped, withoutTiles(snapshotOf(p)));
  EXPECT_EQ(shelfObjects(p), std::vector<Object*>({t2, a2}));
  settle(p);
}

TEST_F(ClipboardCommands, CropOnABusyProjectOrToNothingChangesNothing) {
  Project* p = openProject(40, 30, colorModeRgb);
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(0, 0, 40, 30, colorModeRgb, 1));
  const ProjectSnapshot before = snapshotOf(p);
  const Rect r = {5, 5, 20, 20}, outside = {50, 50, 60, 60};
  projectSetFlags(p, projectFlagBusy);
  EXPECT_EQ(projectCropToRect(p, &r), 1);
  projectClearFlags(p, projectFlagBusy);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(wgSeamShownCount(), 0);

  EXPECT_EQ(projectCropToRect(p, &outside), 0);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Not enough memory!");
  EXPECT_EQ(projectTestFlags(p, projectFlagBusy), 0);
}

TEST_F(ClipboardCommands, CropThatRunsOutOfMemoryLeavesTheProjectAsItWas) {
  Project* p = openProject(40, 30, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* a = addObject(p, rasterObject(0, 0, 40, 30, colorModeRgb, 1));
  objectListItemInsert(p, a);
  Object* b = addObject(p, rasterObject(10, 10, 10, 10, colorModeRgb, 2));
  objectListItemInsert(p, b);
  objectSetLayerMask(b, imageCreate(10, 10, colorModeGray));
  const ProjectSnapshot before = snapshotOf(p);
  const Rect r = {5, 5, 30, 25};
  for (int64_t n = 0; n < 8; ++n) {
    wgSeamClear();
    imageFailAllocationsAfter(n);
    int done = projectCropToRect(p, &r);
    imageFailAllocationsAfter(-1);
    if (done) {
      historyUndo(p);
      break;
    }
    expectSame(before, snapshotOf(p));
    EXPECT_EQ(historyCount(p), 0u) << n;
    // A preview that cannot be made is said first; the crop then fails on the next buffer.
    ASSERT_GE(wgSeamShownCount(), 1) << n;
    EXPECT_STREQ(wgSeamShownAt(wgSeamShownCount() - 1).text, "Not enough memory!");
  }
  expectSame(before, snapshotOf(p));
}
