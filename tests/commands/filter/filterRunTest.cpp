// Filter runs with the filter probe in project windows: the pixels a server writes, the undo step
// made of the saved tiles, a cancelled run, the selection, the layer-mask target and the run's lock.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "commands/editCommands.h"
#include "commands/filterRun.h"
#include "host/hostBlock.h"
#include "host/pluginStartup.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "shell/clipboard.h"
#include "tests/commands/canvas/canvasFixture.h"

using namespace canvasTest;

namespace {

// The folder is joined without a separator, so the program directory has to end in a backslash.
std::string fixtureFolder() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return std::string(folder) + "fixtures\\commands\\filter";
}

std::string logPath() { return fixtureFolder() + "\\probeFilter.dll.log"; }

std::string readLog() {
  std::ifstream in(logPath());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ServerRecord* filterServer(const char* name) { return serverFind("ImageFilter", name); }

// The suite starts the host once: the module is set, the host started, then the fixture folder
// scanned, after which filterServer can find the probe's filters by name. Each test deletes the
// log first, so readLog shows only the messages of its own runs.
class FilterRun : public CanvasTest {
 protected:
  static void SetUpTestSuite() {
    setUpFrame();
    hostSetModule(GetModuleHandleA(nullptr));
    hostStart();
    hostScanPluginDir(fixtureFolder().c_str(), 0);
  }
  void SetUp() override {
    CanvasTest::SetUp();
    DeleteFileA(logPath().c_str());
  }
};

// Works on its own copy, so the caller's samples stay usable as the reference. A sample of 10
// becomes 245.
std::vector<uint8_t> inverted(std::vector<uint8_t> samples) {
  for (uint8_t& v : samples) v = uint8_t(255 - v);
  return samples;
}

}  // namespace

TEST_F(FilterRun, InvertKeepsOneStepThatUndoesAndRedoesExactly) {
  Project* p = openProject(300, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 300, 200, colorModeRgb, 1));
  objectSetName(o, "Photo");
  // Copies taken before the run; the live image is compared with them after apply, undo and redo.
  const std::vector<uint8_t> before = samplesOf(o->image), mask = samplesOf(o->mask);
  ASSERT_NE(filterServer("Invert"), nullptr);
  EXPECT_EQ(filterApply(p, o, filterServer("Invert")), 1);
  EXPECT_EQ(samplesOf(o->image), inverted(before));
  EXPECT_EQ(samplesOf(o->mask), mask);  // the probe writes the pixels only
  ASSERT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "Invert");
  EXPECT_EQ(filterGetLast(), filterServer("Invert"));
  std::string log = readLog();
  EXPECT_NE(log.find("filter Invert source \"Photo\" transparency 1 1 selection \"\" 0 0 0 0"), std::string::npos)
      << log;
  EXPECT_NE(log.find("res 00480002"), std::string::npos);
  EXPECT_NE(log.find("finish Invert"), std::string::npos);
  // Messages in order: open, set-up, apply, finish, close.
  size_t at = 0;
  // The search position moves to each hit, so a message counts only if it comes after the previous
  // one. The leading space and the newline make "0x2" match as a whole word. A missing message
  // leaves the position alone, so the later ones are still checked.
  for (const char* m : {"0x1", "0x80000001", "0x80000002", "0x80000003", "0x2"}) {
    size_t next = log.find(std::string(" ") + m + "\n", at);
    EXPECT_NE(next, std::string::npos) << m;
    at = next == std::string::npos ? at : next;
  }
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(o->image), before);
  EXPECT_EQ(samplesOf(o->mask), mask);
  EXPECT_EQ(historyRedo(p), 1);
  EXPECT_EQ(samplesOf(o->image), inverted(before));
  // A second undo after the redo shows that the step still holds the right tiles once they have
  // been swapped both ways.
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(o->image), before);
  EXPECT_EQ(projectTestFlags(p, projectFlagBusy), 0);
}

TEST_F(FilterRun, ACancelledRunLeavesEveryBitAndNoStepButStaysTheLastFilter) {
  Project* p = openProject(300, 200, colorModeGray);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(10, 5, 290, 190, colorModeGray, 2));
  const ProjectSnapshot before = snapshotOf(p);
  // The result is 1 even though the server cancelled, so it can't be read as "pixels changed"; the
  // snapshot and the empty history tell that.
  EXPECT_EQ(filterApply(p, o, filterServer("Cancel")), 1);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  std::string log = readLog();
  // A cancelled run gets no finish message, but the close message is still sent.
  EXPECT_EQ(log.find("0x80000003"), std::string::npos) << log;
  EXPECT_NE(log.find(" 0x2\n"), std::string::npos);
  EXPECT_EQ(filterGetLast(), filterServer("Cancel"));
}

TEST_F(FilterRun, OnlySelectedPixelsChangeAndOneTileIsKept) {
  Project* p = openProject(300, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(20, 10, 250, 180, colorModeRgb, 3));
  Image* selection = projectGetSelectionMask(p);
  ASSERT_NE(selection, nullptr);
  // The mask is in canvas coordinates: everything is cleared, then a block 150 wide and 60 high
  // from (50, 40) is selected.
  fillValue(selection, 0);
  for (int32_t y = 40; y < 100; y++)
    for (int32_t x = 50; x < 200; x++) sampleAt(selection, 0, x, y) = 255;
  projectSetFlags(p, projectFlagQuickMask);
  // The mask samples were written directly, so the bounds have to be brought up to date before the
  // filter runs.
  projectUpdateSelectionBounds(p);
  const std::vector<uint8_t> before = samplesOf(o->image);
  EXPECT_EQ(filterApply(p, o, filterServer("Invert")), 1);
  int wrong = 0;
  for (int k = 0; k < 3; k++)
    for (int32_t y = 0; y < 180; y++)
      for (int32_t x = 0; x < 250; x++) {
        // The object lies at (20, 10), so its pixel (30, 30) is canvas (50, 40), the first one
        // selected, while x = 180 is canvas 200 and already outside.
        bool selected = x + 20 >= 50 && x + 20 < 200 && y + 10 >= 40 && y + 10 < 100;
        // The copy holds one whole channel after another, 250 by 180 each: channel 1 starts at
        // index 45000.
        uint8_t was = before[(size_t(k) * 180 + y) * 250 + x];
        // Every mismatch is counted, but only the first three are reported with their position.
        if (sampleAt(o->image, k, x, y) != (selected ? uint8_t(255 - was) : was) && wrong++ < 3)
          ADD_FAILURE() << x << "," << y;
      }
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(readLog().find("selection \"Selection\""), std::string::npos) << readLog();
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(o->image), before);

  // One pixel written: the step undoes it and nothing else changed.
  projectClearFlags(p, projectFlagQuickMask);
  // Object pixel (1, 1) is canvas (21, 11), outside the block selected above; it changes now
  // because the quick-mask flag is off.
  EXPECT_EQ(filterApply(p, o, filterServer("Tools/One Tile")), 1);
  EXPECT_EQ(sampleAt(o->image, 0, 1, 1), uint8_t(255 - before[1 * 250 + 1]));
  EXPECT_EQ(sampleAt(o->image, 0, 2, 1), before[1 * 250 + 2]);
  // The step carries the bare filter name, without the "Tools/" in front that finds the server.
  EXPECT_EQ(historyName(p, historyCount(p) - 1), "One Tile");
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(o->image), before);
}

TEST_F(FilterRun, LayerMaskTargetAndProtectedTransparency) {
  Project* p = openProject(200, 150, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 200, 150, colorModeRgb, 4, 100));
  objectSetName(o, "Layer");
  Image* layerMask = imageCreate(200, 150, colorModeGray);
  fillPattern(layerMask, 9);
  objectSetLayerMask(o, layerMask);
  // This flag turns the run from the object's pixels to its layer mask; the pixels must come out
  // untouched.
  objectAddFlags(o, objectFlagEditLayerMask);
  const std::vector<uint8_t> pixels = samplesOf(o->image), masked = samplesOf(layerMask);
  EXPECT_EQ(filterApply(p, o, filterServer("Invert")), 1);
  EXPECT_EQ(samplesOf(o->layerMask), inverted(masked));
  EXPECT_EQ(samplesOf(o->image), pixels);
  EXPECT_NE(readLog().find("source \"Layer Mask\" transparency 0 0"), std::string::npos) << readLog();
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(o->layerMask), masked);

  // A protected object's transparency mask is never handed out for writing.
  objectClearFlags(o, objectFlagEditLayerMask);
  objectAddFlags(o, objectFlagProtected);
  // The first run's lines are removed, so the search below can only match the second run.
  DeleteFileA(logPath().c_str());
  const std::vector<uint8_t> transparency = samplesOf(o->mask);
  EXPECT_EQ(filterApply(p, o, filterServer("Invert")), 1);
  EXPECT_EQ(samplesOf(o->mask), transparency);
  // The second number is 0 here, where the unprotected object in the invert test logs 1.
  EXPECT_NE(readLog().find("source \"Layer\" transparency 1 0"), std::string::npos) << readLog();
}

namespace {
int hookRuns = 0;
// Starts at -1 so that the expected refusal, 0, can be told from a hook that never ran.
int hookSecondResult = -1;
void secondRunFromSetUp(Project* project) {
  hookRuns++;
  hookSecondResult = filterRunGuarded(50000);
  historyUndo(project);  // does nothing while the run holds the project
}
}  // namespace

TEST_F(FilterRun, ASecondRunAndUndoAreRefusedWhileTheServerIsOpen) {
  Project* p = openProject(100, 100, colorModeRgb);
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(0, 0, 100, 100, colorModeRgb, 5));
  Object* o = projectGetActiveObject(p);
  ASSERT_NE(o, nullptr);
  // An earlier step the refused undo would otherwise take back.
  EXPECT_EQ(filterApply(p, o, filterServer("Tools/One Tile")), 1);
  ASSERT_EQ(historyCount(p), 1u);
  const std::vector<uint8_t> afterFirst = samplesOf(o->image);
  // The refused second run shows a message box, which takes this queued answer.
  wgSeamAnswer(IDOK);
  filterSetSetUpHook(secondRunFromSetUp);
  // The command takes the guarded path, so the hook's own guarded call meets a run already in
  // progress.
  EXPECT_EQ(cmdRedoLastFilter(frameWindow(), 0, 0), 1);
  filterSetSetUpHook(nullptr);
  EXPECT_EQ(hookRuns, 1);
  EXPECT_EQ(hookSecondResult, 0);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_NE(std::string(wgSeamShownAt(0).text).find("more than one filter at a time"), std::string::npos);
  // Two steps: the earlier one, which the refused undo left in place, and the one from this run.
  EXPECT_EQ(historyCount(p), 2u);
  EXPECT_EQ(projectTestFlags(p, projectFlagBusy), 0);
  EXPECT_EQ(objectHasBusyFlags(o, 7), 0);
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(o->image), afterFirst);
}

namespace {
// What Delete, Copy, Clear and Crop did when tried from inside a run (the server's dialog open).
struct InsideRun {
  // The results start at -1 because 0 is what a refused edit returns. They are collected inside
  // the run and checked after it, when the server has closed.
  int runs = 0, deleted = -1, copied = -1, cleared = -1, cropped = -1, stillHeld = 0;
  uint32_t count = 0;
  int32_t width = 0;
  std::vector<uint8_t> mask;
} inside;
void editFromSetUp(Project* project) {
  inside.runs++;
  inside.deleted = objectDeleteUndoable(project, projectGetActiveObject(project));
  inside.copied = projectCopySelection(frameWindow(), project);
  inside.cleared = objectClearSelection(project);
  // Read after three refused edits and before the crop, to show that none of them released the
  // run's hold on the project.
  inside.stillHeld = projectTestFlags(project, projectFlagBusy) ? 1 : 0;
  inside.mask = samplesOf(objectGetMask(projectGetActiveObject(project)));
  const Rect r = {0, 0, 10, 10};
  inside.cropped = projectCropToRect(project, &r);
  inside.count = objectListCount(projectGetObjectList(project));
  inside.width = projectGetWidth(project);
}
}  // namespace

TEST_F(FilterRun, DeleteCopyClearAndCropChangeNothingWhileTheServerIsOpen) {
  Project* p = openProject(60, 40, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 60, 40, colorModeRgb, 5));
  // Selecting the whole canvas gives Copy and Clear something to act on, so their 0 comes from the
  // lock and not from an empty selection.
  fillValue(projectGetSelectionMask(p), 255);
  projectUpdateSelectionBounds(p);
  projectSetFlags(p, projectFlagQuickMask);
  // The first run makes it the last filter; Redo Last runs it again, guarded, with the hook.
  EXPECT_EQ(filterApply(p, o, filterServer("Tools/One Tile")), 1);
  const std::vector<uint8_t> mask = samplesOf(objectGetMask(o));
  filterSetSetUpHook(editFromSetUp);
  EXPECT_EQ(cmdRedoLastFilter(frameWindow(), 0, 0), 1);
  filterSetSetUpHook(nullptr);
  EXPECT_EQ(inside.runs, 1);
  EXPECT_EQ(inside.deleted, 0);
  EXPECT_EQ(inside.copied, 0);
  EXPECT_EQ(inside.cleared, 0);
  EXPECT_EQ(inside.stillHeld, 1);
  EXPECT_EQ(inside.mask, mask);
  // The crop returns 1 although nothing was cropped; the width of 60 below is what shows the
  // refusal.
  EXPECT_EQ(inside.cropped, 1);
  EXPECT_EQ(inside.count, 1u);
  EXPECT_EQ(inside.width, 60);
  EXPECT_EQ(objectListGetAt(p->objectList, 0), o);
  EXPECT_EQ(clipboardGetImage(), nullptr);
  // One step for each of the two filter runs and none from the edits.
  EXPECT_EQ(historyCount(p), 2u);
  // These edits are refused silently, unlike a second filter run, which shows a message.
  EXPECT_EQ(wgSeamShownCount(), 0);
}
