// The Edit menu's pixel commands: Crop (and the crop tool's projectCropToRect), Copy, Cut, Paste,
// Paste Into and Clear, dialogs answered by the modal seam.
#include "commands/editCommands.h"
#include "image/win32/typeObject.h"
#include "palettes/currentColors.h"
#include "shell/clipboard.h"
#include "shell/commandHandlers.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

// Tests that drive the clipboard and crop commands on real projects. The clipboard lives outside
// the project, so what one test copies would still be there for the next. Several tests expect a
// null clipboard image after a refused copy, which holds only because each test starts with an
// empty clipboard.
class ClipboardCommands : public CanvasTest {
 protected:
  void TearDown() override {
    // The clipboard is emptied first, before the base fixture takes down what the test had open.
    clipboardClear();
    CanvasTest::TearDown();
  }
};

// Builds a type object by hand: buffers first, then the text, then the outline made from that
// text, and the position last. The caller takes the returned object and puts it in a project with
// addObject.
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
    // The kind is asked of the live object behind the snapshot, so this must run while the
    // snapshot's objects still exist. Each call here wraps a snapshot taken in the same
    // expression.
    objectGetType(o.object, &kind);
    // The comma joins both clears into one statement, so the mask is dropped under the same
    // condition as the image.
    if (kind == objectKindType) o.image.clear(), o.mask.clear();
  }
  return s;
}

// Reads a rectangle plane by plane, then row by row, so the result can be compared directly with
// samplesOf of an image of that size. Coordinates are the image's own, and the rectangle must lie
// inside it, since nothing is clipped here.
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
  // This object spans x 70 to 80 and y 60 to 70, wholly outside the crop rectangle used below, so
  // the crop has to drop it.
  Object* b = addObject(p, rasterObject(70, 60, 10, 10, colorModeRgb, 2));
  objectListItemInsert(p, b);
  // The type object starts inside the crop rectangle, so it must survive, moved and not cut.
  Object* t = addObject(p, typeObjectAt(20, 30, "Hi"));
  objectListItemInsert(p, t);
  // The link joins the two objects that survive, so the crop must carry it over to the new pair.
  objectLink(a, t);
  // A patterned selection makes two results visible: the crop must leave an all-zero selection,
  // and undo must bring this pattern back.
  fillPattern(projectGetSelectionMask(p), 5);
  projectUpdateSelectionBounds(p);
  const ProjectSnapshot before = withoutTiles(snapshotOf(p));
  const std::vector<Object*> shelfBefore = shelfObjects(p);
  ASSERT_EQ(shelfBefore, std::vector<Object*>({t, b, a}));

  // Right and bottom are exclusive, so the new canvas is 60 - 10 = 50 wide and 50 - 10 = 40 high.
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
  // The original object sat at 0, 0, so canvas and image coordinates agree and the crop origin 10,
  // 10 can be used unchanged. The old object can still be read after the crop because the undo
  // step needs it.
  EXPECT_EQ(samplesOf(objectGetImage(a2)), regionOf(objectGetImage(a), 10, 10, 50, 40));
  uint32_t kind = 0;
  objectGetType(t2, &kind);
  EXPECT_EQ(kind, uint32_t(objectKindType));
  objectGetPosition(t2, &x, &y);
  // Positions shift by the crop origin: x goes from 20 to 20 - 10 = 10, y from 30 to 30 - 10 = 20.
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(objectIsLinked(a2, t2), 1);
  EXPECT_EQ(shelfObjects(p), std::vector<Object*>({t2, a2}));
  Image* selection = projectGetSelectionMask(p);
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->width, 50);
  EXPECT_EQ(samplesOf(selection), std::vector<uint8_t>(50 * 40, 0));
  EXPECT_EQ(historyName(p, historyCount(p) - 1), "Crop");
  // The cropped state is recorded before undo so that redo has something exact to be measured
  // against, not just the sizes checked above.
  const ProjectSnapshot cropped = withoutTiles(snapshotOf(p));

  historyUndo(p);
  expectSame(before, withoutTiles(snapshotOf(p)));
  EXPECT_EQ(shelfObjects(p), shelfBefore);
  historyRedo(p);
  expectSame(cropped, withoutTiles(snapshotOf(p)));
  // The same pointers are expected, so redo must put back the objects the crop made and not make
  // new ones.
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
  // A busy project gives 1 although nothing was cropped, so the return value proves nothing here.
  // The snapshot, the history count and the absence of messages do.
  EXPECT_EQ(projectCropToRect(p, &r), 1);
  projectClearFlags(p, projectFlagBusy);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(wgSeamShownCount(), 0);

  // A rectangle with nothing of the canvas in it crops nothing and claims no memory failure.
  const Rect empties[] = {outside, {5, 5, 5, 20}, {5, 5, 20, 5}, {0, 0, 0, 0}};
  for (const Rect& e : empties) {
    EXPECT_EQ(projectCropToRect(p, &e), 0) << e.left << "," << e.top << "," << e.right << "," << e.bottom;
    expectSame(before, snapshotOf(p));
  }
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(wgSeamShownCount(), 0);
  // The refused crops must not leave the project marked busy, or later commands would be turned
  // away.
  EXPECT_EQ(projectTestFlags(p, projectFlagBusy), 0);

  // Edit > Crop without a selection says so, as the other Edit commands do, and changes nothing.
  ASSERT_NE(projectSelectionIsEmpty(p), 0);
  EXPECT_EQ(cmdCrop(frameWindow(), 0, 0), 0);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  // Exactly one message is expected because none of the crops above was allowed to show one.
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "No selection made!");
  EXPECT_STREQ(wgSeamShownAt(0).title, "Ardentia Error");
}

TEST_F(ClipboardCommands, CropThatRunsOutOfMemoryLeavesTheProjectAsItWas) {
  Project* p = openProject(40, 30, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* a = addObject(p, rasterObject(0, 0, 40, 30, colorModeRgb, 1));
  objectListItemInsert(p, a);
  Object* b = addObject(p, rasterObject(10, 10, 10, 10, colorModeRgb, 2));
  objectListItemInsert(p, b);
  // The layer mask gives the crop one more buffer to make, and so one more place to fail.
  objectSetLayerMask(b, imageCreate(10, 10, colorModeGray));
  const ProjectSnapshot before = snapshotOf(p);
  const Rect r = {5, 5, 30, 25};
  // The allowance grows by one on each turn, so the failure moves to a later buffer until a crop
  // gets through.
  for (int64_t n = 0; n < 8; ++n) {
    wgSeamClear();
    imageFailAllocationsAfter(n);
    int done = projectCropToRect(p, &r);
    // The failure is switched off before the result is looked at, so undo and the snapshots do not
    // run under it.
    imageFailAllocationsAfter(-1);
    if (done) {
      // The crop that succeeds is undone, so the comparison after the loop holds whichever way the
      // loop ends.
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

namespace {

// The selection: value(x, y) inside the rectangle, 0 elsewhere, with Quick Mask on.
uint8_t selectionValue(int32_t x, int32_t y) { return uint8_t(1 + (x * 5 + y * 3) % 254); }
// Replaces the whole selection with a patterned rectangle whose right and bottom are exclusive.
// The pattern runs from 1 to 254, so a selected pixel is never 0 and never fully selected: at 25,
// 15 it is 1 + (125 + 45) % 254 = 171. The rectangle must lie inside the canvas.
void selectRect(Project* p, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Image* s = projectGetSelectionMask(p);
  fillValue(s, 0);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) sampleAt(s, 0, x, y) = selectionValue(x, y);
  // The samples were written directly, so the stored bounds have to be worked out again before a
  // command relies on them.
  projectUpdateSelectionBounds(p);
  // Cut and Paste Into refuse to work when this flag is off, whatever the mask holds.
  projectSetFlags(p, projectFlagQuickMask);
}

// The table is laid out in rows of 256: the first value picks the row and the second the column,
// so the highest index is 255 * 256 + 255 = 65535. Using the program's own table makes the
// expected rounding match exactly.
uint8_t multiply(uint8_t a, uint8_t b) { return blendModeGetTable(blendMultiply)[(a << 8) | b]; }

// The mask pattern of the test objects: every value, none of them 0.
void patternMask(Object* o) {
  Image* m = objectGetMask(o);
  // The samples run from 128 to 255, so the product with a selection value depends on both
  // factors. At 5, 5 the value is 128 + (55 + 35) % 128 = 218.
  for (int32_t y = 0; y < m->height; ++y)
    for (int32_t x = 0; x < m->width; ++x) sampleAt(m, 0, x, y) = uint8_t(128 + (x * 11 + y * 7) % 128);
}

}  // namespace

TEST_F(ClipboardCommands, CopyTakesTransparencyTimesSelectionAndPasteLandsWhereTheCopyCameFrom) {
  // The object covers x 20 to 60 and y 10 to 40. The first rectangle lies within it, the second
  // has 10 of its 30 columns on it, and the third starts at x 70, past its right edge.
  const struct {
    const char* form;
    int32_t x0, y0, x1, y1;
    bool copied;
  } cases[] = {{"inside", 25, 15, 45, 30, true},
               {"half over the edge", 50, 20, 80, 35, true},
               {"off the object", 70, 50, 100, 80, false}};
  for (const auto& c : cases) {
    Project* p = openProject(120, 90, colorModeRgb);
    ASSERT_NE(p, nullptr) << c.form;
    Object* o = addObject(p, rasterObject(20, 10, 40, 30, colorModeRgb, 3));
    patternMask(o);
    objectListItemInsert(p, o);
    selectRect(p, c.x0, c.y0, c.x1, c.y1);
    // The flag is cleared after the setup so that the check below shows whether copying itself
    // marks the project as modified.
    projectClearFlags(p, projectFlagModified);
    wgSeamClear();
    EXPECT_EQ(cmdCopy(frameWindow(), 0, 0), c.copied ? 1 : 0) << c.form;
    EXPECT_EQ(historyCount(p), 0u) << c.form;
    EXPECT_EQ(projectIsModified(p), 0) << c.form;
    Image* image = clipboardGetImage();
    Image* mask = clipboardGetMask();
    if (!c.copied) {
      // Null is expected because the previous pass emptied the clipboard at its end; a refused
      // copy must not put anything there.
      EXPECT_EQ(image, nullptr) << c.form;
      ASSERT_EQ(wgSeamShownCount(), 1) << c.form;
      EXPECT_STREQ(wgSeamShownAt(0).text, "No pixels selected!");
      closeAll();
      continue;
    }
    ASSERT_NE(image, nullptr) << c.form;
    ASSERT_NE(mask, nullptr) << c.form;
    EXPECT_EQ(image->width, c.x1 - c.x0) << c.form;
    EXPECT_EQ(image->height, c.y1 - c.y0) << c.form;
    int32_t px = 0, py = 0;
    // The copy remembers where on the canvas it came from, and Paste later uses this position to
    // place the new object.
    imageGetPosition(image, &px, &py);
    EXPECT_EQ(px, c.x0);
    EXPECT_EQ(py, c.y0);
    // Mismatches are counted and checked once, so a broken copy gives one failure and not one for
    // each pixel.
    int wrong = 0;
    for (int32_t y = c.y0; y < c.y1; ++y)
      for (int32_t x = c.x0; x < c.x1; ++x) {
        bool on = x >= 20 && x < 60 && y >= 10 && y < 40;
        // Subtracting 20 and 10 turns canvas coordinates into the object's own. The test of on
        // also keeps the mask from being read outside its bounds. At canvas 25, 15 the selection
        // is 171 and the mask at 5, 5 is 218, so the multiply entry for that pair is expected.
        uint8_t want = on ? multiply(selectionValue(x, y), sampleAt(objectGetMask(o), 0, x - 20, y - 10)) : 0;
        if (sampleAt(mask, 0, x - c.x0, y - c.y0) != want) ++wrong;
        // Colours are compared only where the object has pixels. Beyond its edge the copied mask
        // is 0, and the test asks nothing of the image there.
        if (on)
          for (int k = 0; k < 3; ++k)
            if (sampleAt(image, k, x - c.x0, y - c.y0) != sampleAt(objectGetImage(o), k, x - 20, y - 10)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.form;

    ASSERT_EQ(cmdPaste(frameWindow(), 0, 0), 1) << c.form;
    ASSERT_EQ(objectListCount(p->objectList), 2u);
    Object* pasted = objectListGetAt(p->objectList, 1);
    objectGetPosition(pasted, &px, &py);
    EXPECT_EQ(px, c.x0) << c.form;
    EXPECT_EQ(py, c.y0) << c.form;
    char name[64] = "";
    objectGetName(pasted, name, sizeof name - 1);
    // The number follows the count of objects: the pasted one is the second in the project.
    EXPECT_STREQ(name, "Object #2");
    EXPECT_EQ(samplesOf(objectGetImage(pasted)), samplesOf(image)) << c.form;
    EXPECT_EQ(samplesOf(objectGetMask(pasted)), samplesOf(mask)) << c.form;
    EXPECT_EQ(shelfObjects(p).front(), pasted);
    EXPECT_EQ(historyName(p, historyCount(p) - 1), "Paste");
    historyUndo(p);
    EXPECT_EQ(objectListCount(p->objectList), 1u) << c.form;
    historyRedo(p);
    // Redo must put back the very object that was pasted, so pointers held by later steps stay
    // good.
    EXPECT_EQ(objectListGetAt(p->objectList, 1), pasted) << c.form;
    settle(p);
    closeAll();
    // The clipboard outlives the closed project, so it is emptied here for the next case.
    clipboardClear();
  }
}

TEST_F(ClipboardCommands, PasteWithAnEmptyClipboardAddsNothingAndRepeatedCopiesAndPastesLeakNothing) {
  Project* p = openProject(60, 40, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 60, 40, colorModeRgb, 1));
  objectListItemInsert(p, o);
  // Paste returns 1 even with nothing to paste, so the object and history counts are what show
  // that nothing was added.
  EXPECT_EQ(cmdPaste(frameWindow(), 0, 0), 1);
  EXPECT_EQ(objectListCount(p->objectList), 1u);
  EXPECT_EQ(historyCount(p), 0u);
  selectRect(p, 5, 5, 25, 20);
  EXPECT_EQ(cmdCopy(frameWindow(), 0, 0), 1);
  // The second copy replaces the first while the clipboard is full, the point at which a buffer
  // could be leaked.
  EXPECT_EQ(cmdCopy(frameWindow(), 0, 0), 1);
  EXPECT_EQ(cmdPaste(frameWindow(), 0, 0), 1);
  // The source goes; the clipboard still pastes.
  ASSERT_EQ(objectDeleteUndoable(p, o), 1);
  EXPECT_EQ(cmdPaste(frameWindow(), 0, 0), 1);
  // One object to begin with, plus one paste, minus the deleted source, plus one paste gives 2.
  EXPECT_EQ(objectListCount(p->objectList), 2u);
  // The three steps are paste, delete and paste. The copies and the empty paste add none.
  EXPECT_EQ(historyCount(p), 3u);
  settle(p);
}

TEST_F(ClipboardCommands, ClearOverTheObjectsEdgeRoundTripsItsMaskExactly) {
  Project* p = openProject(200, 120, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(100, 50, 60, 40, colorModeRgb, 4));
  patternMask(o);
  objectListItemInsert(p, o);
  // The object spans 100 to 160 by 50 to 90, so the selection overlaps just its lower right part,
  // from 40, 20 in the object's own coordinates.
  selectRect(p, 140, 70, 190, 110);
  const std::vector<uint8_t> pixels = samplesOf(objectGetImage(o)), mask = samplesOf(objectGetMask(o));
  ASSERT_EQ(cmdClear(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyName(p, historyCount(p) - 1), "Clear");
  EXPECT_EQ(projectIsModified(p), 1);
  int wrong = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 60; ++x) {
      int32_t cx = x + 100, cy = y + 50;
      uint8_t before = mask[size_t(y) * 60 + size_t(x)];
      bool selected = cx >= 140 && cx < 190 && cy >= 70 && cy < 110;
      uint8_t s = selected ? selectionValue(cx, cy) : 0;
      // Clearing subtracts the selection from the mask and stops at 0. At 40, 20 the mask is 196
      // and the selection at canvas 140, 70 is 149, which leaves 47. A mask of 128 under a
      // selection of 200 gives 0, not a wrapped value.
      if (sampleAt(objectGetMask(o), 0, x, y) != (before > s ? before - s : 0)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  const std::vector<uint8_t> cleared = samplesOf(objectGetMask(o));
  // Clear works through the mask alone; the colours under cleared pixels stay, which is also why
  // undo has just the mask to restore.
  EXPECT_EQ(samplesOf(objectGetImage(o)), pixels);
  // Where the subtraction stopped at 0 the old value cannot be worked out by adding the selection
  // back, so undo has to restore saved samples.
  historyUndo(p);
  EXPECT_EQ(samplesOf(objectGetMask(o)), mask);
  EXPECT_EQ(samplesOf(objectGetImage(o)), pixels);
  // A second round of redo and undo shows that the step still holds both states after it has been
  // used once.
  historyRedo(p);
  EXPECT_EQ(samplesOf(objectGetMask(o)), cleared);
  historyUndo(p);
  EXPECT_EQ(samplesOf(objectGetMask(o)), mask);
  settle(p);
}

TEST_F(ClipboardCommands, ClearWithoutMemoryForItsStepClearsNothing) {
  Project* p = openProject(50, 50, colorModeGray);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 50, 50, colorModeGray, 1));
  selectRect(p, 10, 10, 30, 30);
  const std::vector<uint8_t> mask = samplesOf(objectGetMask(o));
  // With no allowance at all the first image buffer fails. The mask must be untouched by then,
  // since there would be no step to undo the change.
  imageFailAllocationsAfter(0);
  EXPECT_EQ(cmdClear(frameWindow(), 0, 0), 0);
  imageFailAllocationsAfter(-1);
  EXPECT_EQ(samplesOf(objectGetMask(o)), mask);
  EXPECT_EQ(historyCount(p), 0u);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Not enough memory!");
}

TEST_F(ClipboardCommands, ClearLeavesABusyProjectAndItsHolderAlone) {
  Project* p = openProject(50, 50, colorModeGray);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 50, 50, colorModeGray, 1));
  selectRect(p, 10, 10, 30, 30);
  const std::vector<uint8_t> mask = samplesOf(objectGetMask(o));
  projectSetFlags(p, projectFlagBusy);
  // A busy project is refused silently: 0 is returned and no message is shown, unlike the refusal
  // for lack of memory.
  EXPECT_EQ(cmdClear(frameWindow(), 0, 0), 0);
  // The holder's lock stays: it is theirs to release.
  EXPECT_NE(projectTestFlags(p, projectFlagBusy), 0);
  projectClearFlags(p, projectFlagBusy);
  EXPECT_EQ(samplesOf(objectGetMask(o)), mask);
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(wgSeamShownCount(), 0);
  // Let go, it clears and gives the lock back.
  EXPECT_EQ(cmdClear(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(p), 1u);
  EXPECT_EQ(projectTestFlags(p, projectFlagBusy), 0);
  settle(p);
}

TEST_F(ClipboardCommands, CutRefusesATypeObjectAndABusyProjectWithoutChangingAnything) {
  Project* p = openProject(200, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* r = addObject(p, rasterObject(0, 0, 200, 200, colorModeRgb, 1));
  // Added last, the type object is the active one, so Cut is aimed at it although the selection
  // also covers the raster object below.
  Object* t = addObject(p, typeObjectAt(10, 10, "Cut"));
  (void)t;
  selectRect(p, 20, 20, 60, 60);
  EXPECT_EQ(cmdCut(frameWindow(), 0, 0), 0);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "No pixels selected!");
  EXPECT_EQ(clipboardGetImage(), nullptr);
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(projectTestFlags(p, projectFlagBusy), 0);

  // Index 0 is the raster object, so from here on a refusal can no longer be put down to the kind
  // of the object.
  objectListSetActiveIndex(p->objectList, 0);
  const std::vector<uint8_t> mask = samplesOf(objectGetMask(r));
  projectSetFlags(p, projectFlagBusy);
  wgSeamClear();
  EXPECT_EQ(cmdCut(frameWindow(), 0, 0), 0);
  projectClearFlags(p, projectFlagBusy);
  // Cut copies before it clears, so a clipboard that is still empty shows the busy project was
  // turned away before the copy.
  EXPECT_EQ(clipboardGetImage(), nullptr);
  EXPECT_EQ(samplesOf(objectGetMask(r)), mask);
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(wgSeamShownCount(), 0);

  // Without a selection in use Copy says so.
  projectClearFlags(p, projectFlagQuickMask);
  EXPECT_EQ(cmdCut(frameWindow(), 0, 0), 0);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "No selection made!");

  // Cut proper: copied, then cleared in one step.
  projectSetFlags(p, projectFlagQuickMask);
  EXPECT_EQ(cmdCut(frameWindow(), 0, 0), 1);
  EXPECT_NE(clipboardGetImage(), nullptr);
  EXPECT_EQ(historyCount(p), 1u);
  // The copy half adds nothing to the history, so the cut can be undone as a single step that
  // carries the name of its clearing half.
  EXPECT_EQ(historyName(p, 0), "Clear");
  // The mask was 255 and the selection at 30, 30 is 1 + (150 + 90) % 254 = 241, so 14 remains.
  EXPECT_EQ(sampleAt(objectGetMask(r), 0, 30, 30), uint8_t(255 - selectionValue(30, 30)));
  settle(p);
}

TEST_F(ClipboardCommands, PasteIntoGivesTheObjectTheSelectionAsItsLayerMask) {
  Project* p = openProject(80, 60, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 80, 60, colorModeRgb, 2));
  objectListItemInsert(p, o);
  selectRect(p, 10, 10, 40, 30);
  ASSERT_EQ(cmdCopy(frameWindow(), 0, 0), 1);
  // A different selection is made after the copy, so the layer mask can be seen to come from the
  // selection at the time of pasting and not from the copied one.
  selectRect(p, 20, 5, 70, 50);
  ASSERT_EQ(cmdPasteInto(frameWindow(), 0, 0), 1);
  ASSERT_EQ(objectListCount(p->objectList), 2u);
  Object* pasted = objectListGetAt(p->objectList, 1);
  EXPECT_TRUE(objectHasFlags(pasted, objectFlagLayerMask));
  Image* layerMask = objectGetLayerMask(pasted);
  ASSERT_NE(layerMask, nullptr);
  // The layer mask has the size of the pasted object, 40 - 10 by 30 - 10, and not that of the new
  // selection, which is 50 by 45.
  ASSERT_EQ(layerMask->width, 30);
  ASSERT_EQ(layerMask->height, 20);
  int wrong = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 30; ++x)
      if (sampleAt(layerMask, 0, x, y) != sampleAt(projectGetSelectionMask(p), 0, x + 10, y + 10)) ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(historyName(p, historyCount(p) - 1), "Paste Into");
  historyUndo(p);
  EXPECT_EQ(objectListCount(p->objectList), 1u);

  // Without Quick Mask nothing happens.
  projectClearFlags(p, projectFlagQuickMask);
  EXPECT_EQ(cmdPasteInto(frameWindow(), 0, 0), 0);
  EXPECT_EQ(objectListCount(p->objectList), 1u);
  settle(p);
}

TEST_F(ClipboardCommands, PasteIntoWhoseLayerMaskCannotBeMadeLeavesTheProjectAsItWas) {
  Project* p = openProject(80, 60, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 80, 60, colorModeRgb, 2));
  objectListItemInsert(p, o);
  selectRect(p, 10, 10, 40, 30);
  ASSERT_EQ(cmdCopy(frameWindow(), 0, 0), 1);
  const ProjectSnapshot before = snapshotOf(p);
  // Records that a failure was really met. Without it, a loop whose first paste succeeded would
  // pass and prove nothing about running out of memory.
  bool layerMaskFailed = false;
  for (int64_t n = 0; n < 8; ++n) {
    wgSeamClear();
    imageFailAllocationsAfter(n);
    cmdPasteInto(frameWindow(), 0, 0);
    imageFailAllocationsAfter(-1);
    // A second object means the paste went through. It must then have its layer mask and exactly
    // one step; an object without the mask would be a paste left half done.
    if (objectListCount(p->objectList) == 2) {
      EXPECT_NE(objectGetLayerMask(objectListGetAt(p->objectList, 1)), nullptr) << n;
      EXPECT_EQ(historyCount(p), 1u) << n;
      break;
    }
    expectSame(before, snapshotOf(p));
    EXPECT_EQ(historyCount(p), 0u) << n;
    EXPECT_EQ(shelfObjects(p), std::vector<Object*>({o})) << n;
    // Each failure is said once.
    for (int i = 0; i < wgSeamShownCount(); ++i) {
      if (std::string(wgSeamShownAt(i).text) == "Not enough memory!") layerMaskFailed = true;
      if (i) {
        EXPECT_STRNE(wgSeamShownAt(i).text, wgSeamShownAt(i - 1).text) << n;
      }
    }
  }
  EXPECT_TRUE(layerMaskFailed);
  settle(p);
}

namespace {

// The dialog's settings and the current colours are shared by the whole program and outlast a
// project. The settings are copied by value before each test and written back after it, so a
// choice made here does not become the default of the next test.
class NewObjectCommand : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    saved = *newObjectGetSettings();
  }
  void TearDown() override {
    *newObjectGetSettings() = saved;
    colorReset();
    CanvasTest::TearDown();
  }
  NewObjectSettings saved;
};

// Filled in by the callback while the dialog is open, because the button's state can no longer be
// read once the command has returned.
bool newObjectOk = false;
void readNewObjectOk(HWND dialog, void*) { newObjectOk = IsWindowEnabled(GetDlgItem(dialog, 1)) != 0; }

}  // namespace

TEST_F(NewObjectCommand, TheDefaultsGiveAnOpaqueCanvasSizedObjectInTheFirstColour) {
  Project* p = openProject(64, 40, colorModeRgb);
  ASSERT_NE(p, nullptr);
  const uint8_t first[3] = {10, 200, 30};
  colorSetFirst(first, colorModeRgb);
  // The answer is queued before the command runs, since the command does not return until its
  // dialog has been answered.
  wgSeamAnswer(1);
  cmdNewObject(frameWindow(), 0, 0);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).title, "New Object...");
  ASSERT_EQ(objectListCount(p->objectList), 1u);
  Object* o = objectListGetAt(p->objectList, 0);
  // The position starts at -1 so that the expected 0 must have been written by the call.
  int32_t x = -1, y = -1, w = 0, h = 0;
  objectGetPosition(o, &x, &y);
  objectGetSize(o, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 40);
  char name[64] = "";
  objectGetName(o, name, sizeof name - 1);
  EXPECT_STREQ(name, "New");
  EXPECT_EQ(objectGetOpacity(o), 255u);
  EXPECT_EQ(objectGetBlendMode(o), 0u);
  EXPECT_EQ(samplesOf(objectGetMask(o)), std::vector<uint8_t>(64 * 40, 255));
  EXPECT_EQ(sampleAt(objectGetImage(o), 0, 5, 5), 10);
  EXPECT_EQ(sampleAt(objectGetImage(o), 1, 5, 5), 200);
  EXPECT_EQ(sampleAt(objectGetImage(o), 2, 5, 5), 30);
  EXPECT_EQ(shelfObjects(p), std::vector<Object*>({o}));
  EXPECT_EQ(historyName(p, historyCount(p) - 1), "New Object");
  historyUndo(p);
  EXPECT_EQ(objectListCount(p->objectList), 0u);
  historyRedo(p);
  EXPECT_EQ(objectListGetAt(p->objectList, 0), o);
  settle(p);
}

TEST_F(NewObjectCommand, SizeBlendOpacityAndContentsFromTheDialog) {
  Project* p = openProject(100, 100, colorModeRgb);
  ASSERT_NE(p, nullptr);
  const uint8_t second[3] = {90, 80, 70};
  colorSetSecond(second, colorModeRgb);
  // Each row gives the mask value and the red sample a choice must produce. Transparent differs
  // from White in its mask alone; Background Color takes the 90 of the second colour set above.
  const struct {
    const char* contents;
    uint32_t contentsId;
    uint8_t mask, red;
  } cases[] = {{"Transparent", 28668, 0, 255},
               {"Background Color", 28664, 255, 90},
               {"Black", 28666, 255, 0},
               {"White", 28667, 255, 255}};
  for (const auto& c : cases) {
    wgSeamClear();
    // The settings are changed before the dialog opens, so it starts with this choice and the test
    // need not touch those controls.
    newObjectGetSettings()->contents = c.contentsId;
    newObjectGetSettings()->blendId = 40310;  // Multiply
    wgSeamAnswer(1);
    // The field values belong to the answer queued just before them, so the order of these calls
    // matters.
    wgSeamAnswerField(2048, "Big");
    wgSeamAnswerField(2049, "200");
    wgSeamAnswerField(2050, "200");
    wgSeamAnswerField(2052, "128");
    cmdNewObject(frameWindow(), 0, 0);
    Object* o = projectGetActiveObject(p);
    ASSERT_NE(o, nullptr) << c.contents;
    int32_t x = 0, y = 0, w = 0, h = 0;
    objectGetPosition(o, &x, &y);
    objectGetSize(o, &w, &h);
    // An object larger than the canvas is centred on it: (100 - 200) / 2 = -50 on both axes.
    EXPECT_EQ(x, -50) << c.contents;
    EXPECT_EQ(y, -50) << c.contents;
    EXPECT_EQ(w, 200) << c.contents;
    EXPECT_EQ(h, 200) << c.contents;
    EXPECT_EQ(objectGetOpacity(o), 128u) << c.contents;
    EXPECT_EQ(objectGetBlendMode(o), 5u) << c.contents;
    EXPECT_EQ(sampleAt(objectGetMask(o), 0, 100, 100), c.mask) << c.contents;
    // The bottom left corner lies outside the canvas, so this shows that the mask is filled over
    // the whole object and not just its visible part.
    EXPECT_EQ(sampleAt(objectGetMask(o), 0, 0, 199), c.mask) << c.contents;
    EXPECT_EQ(sampleAt(objectGetImage(o), 0, 7, 7), c.red) << c.contents;
  }
  EXPECT_EQ(objectListCount(p->objectList), 4u);
  settle(p);
}

TEST_F(NewObjectCommand, OkIsShutForSizesBelowOneOpacitiesAbove255AndText) {
  Project* p = openProject(30, 30, colorModeGray);
  ASSERT_NE(p, nullptr);
  // The rows sit on the limits: size 1 passes and 0 does not, opacity 0 and 255 pass and 256 does
  // not. Text, trailing letters, a minus sign and an empty field are refused as well.
  const struct {
    const char *width, *height, *opacity;
    bool ok;
  } cases[] = {{"1", "1", "0", true},       {"30", "30", "255", true},  {"0", "30", "255", false},
               {"30", "0", "255", false},   {"30", "30", "256", false}, {"x", "30", "255", false},
               {"12x", "30", "255", false}, {"-3", "30", "255", false}, {"", "30", "255", false},
               {"30", "30", "", false}};
  for (const auto& c : cases) {
    uint32_t w = 0, h = 0, o = 0;
    EXPECT_EQ(newObjectFieldsValid(c.width, c.height, c.opacity, &w, &h, &o), c.ok ? 1 : 0)
        << c.width << " " << c.opacity;
    wgSeamClear();
    // Starts as the opposite of what is expected, so a callback that never ran makes the check
    // fail.
    newObjectOk = !c.ok;
    // The callback reads the OK button and the dialog is then cancelled, so even the valid rows
    // make no object.
    wgSeamAnswerWith(2, readNewObjectOk, nullptr);
    wgSeamAnswerField(2049, c.width);
    wgSeamAnswerField(2050, c.height);
    wgSeamAnswerField(2052, c.opacity);
    cmdNewObject(frameWindow(), 0, 0);
    EXPECT_EQ(newObjectOk, c.ok) << c.width << " " << c.height << " " << c.opacity;
  }
  EXPECT_EQ(objectListCount(p->objectList), 0u);
  EXPECT_EQ(historyCount(p), 0u);
  // A refused OK leaves the dialog open: the next answer (Cancel) ends it, nothing made.
  wgSeamClear();
  wgSeamAnswer(1);
  wgSeamAnswerField(2049, "0");
  wgSeamAnswer(2);
  cmdNewObject(frameWindow(), 0, 0);
  EXPECT_EQ(objectListCount(p->objectList), 0u);
  // No memory: the message, no object, no step.
  wgSeamClear();
  wgSeamAnswer(1);
  imageFailAllocationsAfter(0);
  cmdNewObject(frameWindow(), 0, 0);
  imageFailAllocationsAfter(-1);
  EXPECT_EQ(objectListCount(p->objectList), 0u);
  EXPECT_EQ(historyCount(p), 0u);
  // The dialog itself counts as the first thing shown and the memory message as the second.
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(1).text, "Not enough memory!");
}
