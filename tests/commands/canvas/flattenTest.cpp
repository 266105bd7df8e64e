// Flatten Image, the canvas-wide step and the flattened copy.
#include <string>

#include "commands/flatten.h"
#include "shell/commandHandlers.h"
#include "shell/prefs/rulers.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

class Flatten : public CanvasTest {};

// The trace callback takes no context argument, so its texts collect in a global that a test has
// to clear first.
std::vector<std::string> progressTexts;
void traceProgress(const char* text) { progressTexts.push_back(text); }

// A 40 x 30 RGB project: a visible object over the left half, a hidden one over the right half,
// nothing at the bottom rows.
Project* hiddenPair(Object** visible, Object** hidden) {
  Project* p = openProject(40, 30, colorModeRgb);
  *visible = addObject(p, rasterObject(0, 0, 20, 20, colorModeRgb, 1));
  *hidden = addObject(p, rasterObject(20, 0, 20, 20, colorModeRgb, 2));
  objectClearFlags(*hidden, objectFlagVisible);
  // The flag is changed after the object was added, so the shelf is rebuilt to match.
  objectShelfRebuild(p);
  return p;
}

}  // namespace

TEST_F(Flatten, HiddenObjectsAreDroppedOnYesAndKeptOnNo) {
  std::vector<uint8_t> results[2];
  for (int round = 0; round < 2; ++round) {
    // Starts the record of shown messages afresh, so that index 0 below is this round's question.
    wgSeamClear();
    Object *v, *h;
    Project* p = hiddenPair(&v, &h);
    ASSERT_NE(p, nullptr);
    std::vector<uint8_t> hiddenPixels = samplesOf(h->image);
    ProjectSnapshot before = snapshotOf(p);
    wgSeamAnswer(round == 0 ? IDYES : IDNO);
    cmdFlattenImage(frameWindow(), 40257, 0);
    ASSERT_EQ(wgSeamShownCount(), 1);
    EXPECT_STREQ(wgSeamShownAt(0).text, "Warning! Some objects are hidden.\nDiscard hidden objects while flattening?");
    ASSERT_EQ(objectListCount(p->objectList), 1u);
    Object* b = objectListGetFirst(p->objectList);
    EXPECT_STREQ(b->name, "Background");
    EXPECT_EQ(b->image->width, 40);
    EXPECT_EQ(b->image->height, 30);
    EXPECT_EQ(b->image->colorMode, int32_t(colorModeRgb));
    for (uint8_t m : samplesOf(b->mask)) ASSERT_EQ(m, 255);
    // Uncovered: white; under the visible object: its pixels.
    for (int k = 0; k < 3; ++k) {
      // Row 25 lies below both objects, which end at row 20, so it shows the white fill.
      EXPECT_EQ(sampleAt(b->image, k, 5, 25), 255);
      EXPECT_EQ(sampleAt(b->image, k, 3, 4), sampleAt(v->image, k, 3, 4));
    }
    // The hidden one: white on Yes, its pixels on No.
    if (round == 0) EXPECT_EQ(sampleAt(b->image, 1, 25, 5), 255);
    else EXPECT_EQ(sampleAt(b->image, 1, 25, 5), sampleAt(h->image, 1, 5, 5));
    results[round] = samplesOf(b->image);
    EXPECT_EQ(historyName(p, 0), "Flatten Image");
    EXPECT_EQ(shelfObjects(p), std::vector<Object*>({b}));
    // Undo: the same objects, mode and size, in the same shelf order.
    historyUndo(p);
    expectSame(before, snapshotOf(p));
    // Compares pointers: undo must bring back the original objects, not equal copies, with the
    // upper one first on the shelf.
    EXPECT_EQ(shelfObjects(p), std::vector<Object*>({h, v}));
    EXPECT_EQ(samplesOf(h->image), hiddenPixels);
    historyRedo(p);
    EXPECT_EQ(objectListCount(p->objectList), 1u);
    closeAll();
  }
  EXPECT_NE(results[0], results[1]);
}

TEST_F(Flatten, CancelAndABusyProjectChangeNothing) {
  Object *v, *h;
  Project* p = hiddenPair(&v, &h);
  ASSERT_NE(p, nullptr);
  ProjectSnapshot before = snapshotOf(p);
  wgSeamAnswer(IDCANCEL);
  cmdFlattenImage(frameWindow(), 40257, 0);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  // Cancel has to release any lock taken for the flatten, or the project would stay busy.
  EXPECT_FALSE(projectTestFlags(p, projectFlagBusy));
  projectTryLock(p);
  cmdFlattenImage(frameWindow(), 40257, 0);
  // Still one message, the cancelled one: a locked project is refused before the question is
  // asked.
  EXPECT_EQ(wgSeamShownCount(), 1);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  projectUnlock(p);
}

TEST_F(Flatten, ProgressCountsRowsOfTiles) {
  Project* p = openProject(300, 200, colorModeGray);
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(0, 0, 300, 200, colorModeGray, 1));
  progressTexts.clear();
  flattenSetProgressTrace(traceProgress);
  EXPECT_EQ(projectFlatten(p, colorModeGray), 1);
  flattenSetProgressTrace(nullptr);
  // The texts fit one at the start and one before each of two tile rows: 0 of 2 gives 0% and 1 of
  // 2 gives 50%. No 100% is expected.
  EXPECT_EQ(progressTexts, std::vector<std::string>({"Flatten image 0%", "Flatten image 0%", "Flatten image 50%"}));
  EXPECT_FALSE(projectHasStrip(p));
  // A single object is still replaced by an opaque Background.
  EXPECT_EQ(objectListCount(p->objectList), 1u);
  EXPECT_STREQ(objectListGetFirst(p->objectList)->name, "Background");
}

TEST_F(Flatten, EveryFailedAllocationLeavesTheProjectAsItWas) {
  Object *v, *h;
  Project* p = hiddenPair(&v, &h);
  ASSERT_NE(p, nullptr);
  objectSetName(h, "hidden");
  // The first display pass makes and frees images of its own: it ends first.
  settle(p);
  ProjectSnapshot before = snapshotOf(p);
  // The baseline for the leak checks, taken after settle so that images of the display pass do not
  // count.
  int64_t objects = objectLiveAllocationCount(), images = imageLiveAllocationCount();
  for (int n = 0; n < 8; ++n) {
    wgSeamClear();
    // The first answer drops the hidden object, the second closes the out-of-memory message if an
    // allocation fails.
    wgSeamAnswer(IDYES);
    wgSeamAnswer(IDOK);
    imageFailAllocationsAfter(n);
    projectFlatten(p, colorModeRgb);
    // Failing is switched off before the checks, so that undo and the snapshots run with normal
    // allocation.
    imageFailAllocationsAfter(-1);
    // A history step exists only if the flatten went through, which ends the search.
    if (historyCount(p) == 1) {
      // Enough images: undo and drop the step.
      historyUndo(p);
      expectSame(before, snapshotOf(p));
      // The undone step still holds the flattened result; clearing it lets the live object count
      // at the end return to the baseline.
      historyClear(p);
      // Success is accepted only from n = 3 on, so limits of 0, 1 and 2 must have failed and taken
      // the error path.
      EXPECT_GE(n, 3);
      break;
    }
    expectSame(before, snapshotOf(p));
    // Whatever was built before the failing allocation must be freed again.
    EXPECT_EQ(objectLiveAllocationCount(), objects) << n;
    EXPECT_EQ(imageLiveAllocationCount(), images) << n;
    ASSERT_GE(wgSeamShownCount(), 2);
    EXPECT_STREQ(wgSeamShownAt(1).text, "Not enough memory!");
  }
  EXPECT_EQ(objectLiveAllocationCount(), objects);
}

TEST_F(Flatten, CanvasStateSwapTwiceIsTheIdentity) {
  Project* p = openProject(30, 20, colorModeRgb);
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(2, 3, 10, 10, colorModeRgb, 1));
  ProjectSnapshot before = snapshotOf(p);
  // The record differs from the project in list, mode, size and mask, so a member left out of the
  // swap would show.
  CanvasStateRecord record = {};
  record.list = objectListCreate();
  objectListInsert(record.list, rasterObject(0, 0, 5, 5, colorModeGray, 2), 0);
  record.colorMode = colorModeGray;
  record.width = 50;
  record.height = 40;
  record.selectionMask = imageCreate(50, 40, colorModeGray);
  fillValue(record.selectionMask, 255);
  ObjectList* heldList = record.list;
  Image* heldMask = record.selectionMask;
  canvasStateSwap(p, &record);
  // The swap exchanges pointers rather than copying: the project now holds the record's own list
  // and mask, and the record holds the project's.
  EXPECT_EQ(p->objectList, heldList);
  EXPECT_EQ(p->selectionMask, heldMask);
  EXPECT_EQ(projectGetWidth(p), 50);
  EXPECT_EQ(projectGetColorMode(p), uint32_t(colorModeGray));
  // The selection flag has to follow the mask that came in.
  EXPECT_TRUE(projectTestFlags(p, projectFlagSelection));
  EXPECT_EQ(shelfObjects(p).size(), 1u);
  canvasStateSwap(p, &record);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(record.list, heldList);
  EXPECT_EQ(record.selectionMask, heldMask);
  EXPECT_EQ(record.width, 50u);
  // After the second swap the list and mask are back in the record, so the test frees them. After
  // a single swap the same calls would free what the project is using.
  objectListFree(record.list);
  imageFree(record.selectionMask);
}

TEST_F(Flatten, FlattenedCopyIsOpaqueWhiteWhereEmptyAndLeavesTheSourceAlone) {
  Object *v, *h;
  Project* p = hiddenPair(&v, &h);
  ASSERT_NE(p, nullptr);
  ProjectSnapshot before = snapshotOf(p);
  // No answer is queued and no step may appear: unlike the command, this builds a separate object
  // and leaves the project's list alone.
  Object* copy = projectFlattenedCopy(p);
  ASSERT_NE(copy, nullptr);
  // The copy belongs to no list, so the caller has to free it.
  EXPECT_EQ(objectGetList(copy), nullptr);
  EXPECT_EQ(copy->image->width, 40);
  for (uint8_t m : samplesOf(copy->mask)) ASSERT_EQ(m, 255);
  // This point lies under the hidden object, so white shows that hidden objects are left out.
  EXPECT_EQ(sampleAt(copy->image, 0, 25, 5), 255);
  EXPECT_EQ(sampleAt(copy->image, 2, 3, 4), sampleAt(v->image, 2, 3, 4));
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  objectFree(copy);
}
