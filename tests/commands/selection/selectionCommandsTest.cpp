// The Mask menu's commands in project windows: Select All, Feather (its dialog through the modal
// seam), Deselect, Inverse, the two placeholders, and Color Range with the test selectors and the
// shipped "Color Range" server.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "commands/colorRange.h"
#include "commands/selectionCommands.h"
#include "host/hostBlock.h"
#include "host/pluginStartup.h"
#include "host/serverRegistry.h"
#include "host/tileBackup.h"
#include "palettes/currentColors.h"
#include "shell/commandHandlers.h"
#include "tests/commands/canvas/canvasFixture.h"
#include "tools/selection.h"

using namespace canvasTest;

namespace {

// The callers append "fixtures\\..." with no separator of their own, so the folder
// hostGetProgramDir gives has to end in a backslash.
std::string programDir() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return folder;
}

std::string fixtureFolder() { return programDir() + "fixtures\\commands\\select"; }
// The log lies beside the test selectors. Tests search it for what a selector was handed: names,
// bounds and colours.
std::string logPath() { return fixtureFolder() + "\\testSelector.dll.log"; }

// A log that doesn't exist gives an empty string, so a run that wrote nothing fails the search in
// its test instead of stopping here.
std::string readLog() {
  std::ifstream in(logPath());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The selection: 255 inside the rectangle, 0 elsewhere, with its bounds and flags.
void selectRect(Project* p, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool quickMask = true) {
  Image* mask = projectGetSelectionMask(p);
  fillValue(mask, 0);
  // The right and bottom edges are exclusive: 20, 30, 60, 90 fills columns 20 to 59 and rows 30 to
  // 89, and boundsOf then reports right 60 and bottom 90.
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) sampleAt(mask, 0, x, y) = 255;
  // Passing false leaves the flag as it was; it doesn't clear it.
  if (quickMask) projectSetFlags(p, projectFlagQuickMask);
  // This comes last because the samples above are written directly into the mask, and the bounds
  // have to be worked out from the finished contents.
  projectUpdateSelectionBounds(p);
}

Rect boundsOf(Project* p) {
  Rect r = {0, 0, 0, 0};
  projectGetSelectionBounds(p, &r);
  return r;
}

// The frame and the plug-in host are set up once for the suite, so the servers found by the scans
// are shared by the tests, which look them up by category and name. The log file is per test.
class SelectionCommands : public CanvasTest {
 protected:
  static void SetUpTestSuite() {
    setUpFrame();
    hostSetModule(GetModuleHandleA(nullptr));
    hostStart();
    hostScanPluginDir(fixtureFolder().c_str(), 0);
    hostScanPluginDir((programDir() + "fixtures\\commands\\shippedSelect").c_str(), 0);
  }
  void SetUp() override {
    CanvasTest::SetUp();
    // Without this, readLog could match text left by an earlier test. The result is ignored since
    // there may be no file to delete.
    DeleteFileA(logPath().c_str());
  }
};

}  // namespace

TEST_F(SelectionCommands, SelectAllSelectsTheCanvasInOneStep) {
  EXPECT_EQ(cmdSelectAll(frameWindow(), 0, 0), 0) << "no project";
  Project* p = openProject(200, 100, colorModeRgb);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(cmdSelectAll(frameWindow(), 0, 0), 1);
  const Rect r = boundsOf(p);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 100);
  EXPECT_NE(projectTestFlags(p, projectFlagSelection), 0);
  // The last column and row, to show that the fill reaches the far corner and not just that the
  // bounds say so.
  EXPECT_EQ(sampleAt(projectGetSelectionMask(p), 0, 199, 99), 255);
  EXPECT_EQ(historyCount(p), 1u);
}

TEST_F(SelectionCommands, FeatherSavesTheGrownBoundsBlursInsideAndUndoesExactly) {
  Project* p = openProject(400, 300, colorModeGray);
  ASSERT_NE(p, nullptr);
  selectRect(p, 100, 100, 200, 150);
  const std::vector<uint8_t> before = samplesOf(projectGetSelectionMask(p));
  // The radius outlives a single test. This one counts on 20, which is why the test of refused
  // radii sets 20 again at its end.
  EXPECT_EQ(featherGetRadius(), 20u);
  wgSeamAnswer(1);
  // The command returns 0 even when it feathers, so the history count is what tells a feather from
  // a refusal.
  EXPECT_EQ(cmdFeather(frameWindow(), 0, 0), 0);
  ASSERT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "Feather Selection");
  // The step holds the bounds grown by the radius: 140 x 90 at (80, 80).
  HistoryEntry* entry = historyGetEntry(p, 0);
  ASSERT_NE(entry, nullptr);
  // The record is untyped in the entry. The cast relies on the step being the feather, which the
  // name check above settles.
  SelectionUndo* saved = static_cast<SelectionUndo*>(entry->record);
  ASSERT_NE(saved, nullptr);
  ASSERT_NE(saved->backup, nullptr);
  EXPECT_EQ(saved->x, 80);
  EXPECT_EQ(saved->y, 80);
  EXPECT_EQ(saved->backup->width, 140);
  EXPECT_EQ(saved->backup->height, 90);
  Image* mask = projectGetSelectionMask(p);
  // Softened across the old edge, within the radius of it, untouched beyond.
  EXPECT_LT(sampleAt(mask, 0, 100, 125), 255);
  EXPECT_GT(sampleAt(mask, 0, 150, 125), 200);
  EXPECT_GT(sampleAt(mask, 0, 99, 125), 0);
  // Column 79 is the first one left of the grown bounds (100 - 20 = 80), and row 171 below lies
  // past their bottom edge (150 + 20 = 170).
  EXPECT_EQ(sampleAt(mask, 0, 79, 125), 0);
  EXPECT_EQ(sampleAt(mask, 0, 150, 171), 0);
  EXPECT_NE(samplesOf(mask), before);
  EXPECT_EQ(historyUndo(p), 1);
  // Comparing the whole mask shows that the saved rectangle covers every sample the blur changed;
  // a blur reaching past it would leave traces after undo.
  EXPECT_EQ(samplesOf(mask), before);
  EXPECT_EQ(boundsOf(p).left, 100);
  EXPECT_EQ(historyRedo(p), 1);
  EXPECT_NE(samplesOf(mask), before);
}

TEST_F(SelectionCommands, FeatherRefusesRadiiOutsideOneTo255AndKeepsTheDialogOpen) {
  Project* p = openProject(100, 100, colorModeGray);
  ASSERT_NE(p, nullptr);
  selectRect(p, 10, 10, 50, 50);
  // The two numbers just outside the range, and text that is no number.
  for (const char* typed : {"0", "256", "abc"}) {
    wgSeamClear();
    wgSeamAnswer(1);
    // Answers are used in the order they are queued: OK with the typed radius, then the message
    // box, then Cancel. Without the last one the dialog, which stays open after a refusal, would
    // have no answer left.
    wgSeamAnswerField(2049, typed);
    wgSeamAnswer(1);  // the message box
    wgSeamAnswer(2);  // the dialog, still open, is cancelled
    EXPECT_EQ(cmdFeather(frameWindow(), 0, 0), 0) << typed;
    // The dialog counts once although it takes two answers, so the message box is the second thing
    // shown, at index 1.
    ASSERT_EQ(wgSeamShownCount(), 2) << typed;
    EXPECT_STREQ(wgSeamShownAt(1).text, "Invalid radius. Please insert a value between 1 and 255") << typed;
    EXPECT_STREQ(wgSeamShownAt(1).title, "Ardentia...");
    EXPECT_EQ(historyCount(p), 0u) << typed;
    EXPECT_EQ(featherGetRadius(), 20u) << typed;
  }
  // A good radius is kept for the next time.
  wgSeamAnswer(1);
  wgSeamAnswerField(2049, "5");
  cmdFeather(frameWindow(), 0, 0);
  EXPECT_EQ(featherGetRadius(), 5u);
  EXPECT_EQ(historyCount(p), 1u);
  wgSeamAnswer(1);
  wgSeamAnswerField(2049, "20");
  cmdFeather(frameWindow(), 0, 0);
  EXPECT_EQ(featherGetRadius(), 20u);
}

TEST_F(SelectionCommands, DeselectClearsTheMaskOnlyUnderQuickMaskAndUndoes) {
  Project* p = openProject(200, 200, colorModeGray);
  ASSERT_NE(p, nullptr);
  Image* mask = projectGetSelectionMask(p);

  // Quick Mask on: the samples go, and undo brings them and the bounds back.
  selectRect(p, 20, 30, 60, 90);
  const std::vector<uint8_t> selected = samplesOf(mask);
  EXPECT_EQ(cmdSelectNone(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyName(p, 0), "Select None");
  EXPECT_EQ(sampleAt(mask, 0, 30, 40), 0);
  EXPECT_EQ(projectTestFlags(p, projectFlagSelection), 0);
  // Deselect drops the selection flag but leaves Quick Mask on, so the two flags have to be
  // checked apart.
  EXPECT_NE(projectTestFlags(p, projectFlagQuickMask), 0);
  const Rect none = boundsOf(p);
  EXPECT_EQ(rectWidth(&none), 0);
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(mask), selected);
  EXPECT_EQ(boundsOf(p).left, 20);
  EXPECT_EQ(boundsOf(p).bottom, 90);

  // Quick Mask off: the samples stay, the selection is gone, and Inverse then does nothing.
  projectClearFlags(p, projectFlagQuickMask);
  EXPECT_EQ(cmdSelectNone(frameWindow(), 0, 0), 1);
  EXPECT_EQ(samplesOf(mask), selected);
  EXPECT_EQ(projectTestFlags(p, projectFlagSelection), 0);
  // Inverse depends on the Quick Mask flag, not on the samples: the mask still holds the old
  // rectangle here.
  EXPECT_EQ(cmdInverseSelection(frameWindow(), 0, 0), 0);

  // Nothing selected: still a step, whose undo and redo change no sample.
  const unsigned steps = historyCount(p);
  EXPECT_EQ(cmdSelectNone(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(p), steps + 1);
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(mask), selected);
  EXPECT_EQ(historyRedo(p), 1);
  EXPECT_EQ(samplesOf(mask), selected);
}

TEST_F(SelectionCommands, InverseRunsUnderQuickMaskAndThePlaceholdersChangeNothing) {
  EXPECT_EQ(cmdInverseSelection(frameWindow(), 0, 0), 0);
  EXPECT_EQ(cmdSelectNone(frameWindow(), 0, 0), 0);
  EXPECT_EQ(cmdLoadSelection(frameWindow(), 0, 0), 0);
  Project* p = openProject(100, 100, colorModeGray);
  ASSERT_NE(p, nullptr);
  selectRect(p, 0, 0, 50, 100);
  EXPECT_EQ(cmdInverseSelection(frameWindow(), 0, 0), 1);
  EXPECT_EQ(sampleAt(projectGetSelectionMask(p), 0, 10, 10), 0);
  EXPECT_EQ(sampleAt(projectGetSelectionMask(p), 0, 60, 10), 255);
  // The left half, columns 0 to 49, was selected; after the swap the bounds start at column 50.
  EXPECT_EQ(boundsOf(p).left, 50);

  // Taken after Inverse, so the comparison below covers the two placeholders alone.
  const ProjectSnapshot before = snapshotOf(p);
  const unsigned steps = historyCount(p);
  wgSeamClear();
  wgSeamAnswer(1);
  EXPECT_EQ(cmdLoadSelection(frameWindow(), 0, 0), 0);
  wgSeamAnswer(1);
  EXPECT_EQ(cmdSaveSelection(frameWindow(), 0, 0), 0);
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(0).title, "Load Selection...");
  EXPECT_STREQ(wgSeamShownAt(1).text, "N/A Beta: Save Selection");
  EXPECT_STREQ(wgSeamShownAt(1).title, "Ardentia");
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), steps);
}

TEST_F(SelectionCommands, AKeptRunHoldsExactlyTheTilesItWroteAndRoundTrips) {
  Project* p = openProject(300, 300, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(10, 20, 200, 150, colorModeRgb, 4));
  objectSetName(o, "Photo");
  objectListSetActiveIndex(projectGetObjectList(p), 0);
  Image* mask = projectGetSelectionMask(p);
  fillValue(mask, 0);
  const std::vector<uint8_t> before = samplesOf(mask);
  const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
  colorSetFirst(red, colorModeRgb);
  colorSetSecond(blue, colorModeRgb);
  // The run is called directly with a chosen server, which leaves out cmdColorRange and its choice
  // of object and server.
  EXPECT_EQ(colorRangeRun(p, o, serverFind("ImageSelector", "Three Tiles")), 1);
  const std::string log = readLog();
  // No selection in use: the whole canvas; the colours in the project's mode.
  EXPECT_NE(log.find("Three Tiles source \"Photo\" transparency 1 selection \"Selection\" \"Selection\" 1 bounds 0 0 300 "
                     "300 first 255 0 0 0 second 0 0 255 0 res 00480002 00480002"),
            std::string::npos)
      << log;
  ASSERT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "Three Tiles");
  SelectionTilesRecord* record = static_cast<SelectionTilesRecord*>(historyGetEntry(p, 0)->record);
  ASSERT_NE(record, nullptr);
  // A canvas 300 wide takes three tiles of 128 across, so the full grid is larger than the three
  // tiles held: the step keeps the written ones, not the whole mask.
  EXPECT_EQ(tileBackupTableHeldCount(record->tiles), 3u);
  EXPECT_EQ(record->tileWidth, 128);
  EXPECT_EQ(sampleAt(mask, 0, 130, 130), 255);
  EXPECT_NE(projectTestFlags(p, projectFlagSelection), 0);
  EXPECT_NE(projectTestFlags(p, projectFlagQuickMask), 0);
  EXPECT_EQ(boundsOf(p).left, 5);
  // The bottom is exclusive, so the last selected row is 130, the row of the sample checked above.
  EXPECT_EQ(boundsOf(p).bottom, 131);
  const std::vector<uint8_t> after = samplesOf(mask);
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(mask), before);
  EXPECT_EQ(projectTestFlags(p, projectFlagSelection), 0);
  EXPECT_EQ(historyRedo(p), 1);
  EXPECT_EQ(samplesOf(mask), after);
  // The run has to give the object back when it ends, or the object would stay marked busy.
  EXPECT_EQ(objectHasBusyFlags(o, 1), 0);
}

TEST_F(SelectionCommands, ADiscardedRunLeavesTheMaskAndAnEmptyKeptOneClearsOnlyTheSelectionFlag) {
  Project* p = openProject(300, 300, colorModeGray);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 300, 300, colorModeGray, 2));
  selectRect(p, 40, 50, 250, 260);
  const std::vector<uint8_t> before = samplesOf(projectGetSelectionMask(p));
  // The result 1 says that the run went through, not that it changed something; the unchanged mask
  // and the empty history show the discard.
  EXPECT_EQ(colorRangeRun(p, o, serverFind("ImageSelector", "Discard")), 1);
  EXPECT_NE(readLog().find("bounds 40 50 250 260"), std::string::npos) << readLog();
  EXPECT_EQ(samplesOf(projectGetSelectionMask(p)), before);
  EXPECT_EQ(historyCount(p), 0u);

  // Deselect leaves the Quick Mask on over an empty selection: the run looks at the whole canvas.
  Image* mask = projectGetSelectionMask(p);
  const std::vector<uint8_t> kept = samplesOf(mask);
  fillValue(mask, 0);
  projectUpdateSelectionBounds(p);
  // The first run's text must go, so that the search below reads what the second run was given.
  DeleteFileA(logPath().c_str());
  EXPECT_EQ(colorRangeRun(p, o, serverFind("ImageSelector", "Discard")), 1);
  EXPECT_NE(readLog().find("bounds 0 0 300 300"), std::string::npos) << readLog();
  // Puts the first selection back by hand. samplesOf gives the rows packed without padding, hence
  // the index y * 300 + x.
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 300; ++x) sampleAt(mask, 0, x, y) = kept[size_t(y) * 300 + x];
  projectUpdateSelectionBounds(p);

  projectClearFlags(p, projectFlagQuickMask);
  EXPECT_EQ(colorRangeRun(p, o, serverFind("ImageSelector", "Empty")), 1);
  EXPECT_EQ(historyCount(p), 1u);
  EXPECT_EQ(projectTestFlags(p, projectFlagSelection), 0);
  // The flag was cleared before the run, so this shows that an empty result doesn't turn Quick
  // Mask on.
  EXPECT_EQ(projectTestFlags(p, projectFlagQuickMask), 0);
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(samplesOf(projectGetSelectionMask(p)), before);
}

TEST_F(SelectionCommands, ALayerMaskTargetIsReadAsGreyWithoutTransparency) {
  Project* p = openProject(200, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 200, 200, colorModeRgb, 1));
  objectSetName(o, "Sky");
  objectAddFlags(o, objectFlagEditLayerMask);
  // Without a layer mask the run is refused quietly.
  EXPECT_EQ(colorRangeRun(p, o, serverFind("ImageSelector", "Three Tiles")), 0);
  EXPECT_EQ(historyCount(p), 0u);
  Image* layerMask = imageCreate(200, 200, colorModeGray);
  fillValue(layerMask, 255);
  objectSetLayerMask(o, layerMask);
  // Set again once the mask is attached, so the target doesn't depend on what the refused run or
  // the attaching did to the flag.
  objectAddFlags(o, objectFlagEditLayerMask);
  const uint8_t white[3] = {255, 255, 255};
  colorSetFirst(white, colorModeRgb);
  EXPECT_EQ(colorRangeRun(p, o, serverFind("ImageSelector", "Three Tiles")), 1);
  EXPECT_NE(readLog().find("source \"Sky Mask\" transparency 0"), std::string::npos) << readLog();
  // White in the project's RGB would read 255 255 255 0. One 255 followed by zeros shows the
  // colour was converted to the single grey channel of the layer mask.
  EXPECT_NE(readLog().find("first 255 0 0 0"), std::string::npos) << readLog();
}

namespace {

// Answers the shipped server's tolerance dialog from another thread, as a user would.
struct ToleranceAnswer {
  const char* tolerance;
  bool cancel;
};

// Looks for the dialog every 50 ms, up to 1200 times, about 60 seconds. The exit code is 1 if the
// dialog was answered and 0 if it didn't appear.
DWORD WINAPI answerTolerance(LPVOID param) {
  ToleranceAnswer* answer = static_cast<ToleranceAnswer*>(param);
  for (int i = 0; i < 1200; ++i) {
    HWND dialog = FindWindowA("#32770", "Color Range");
    if (dialog && IsWindowVisible(dialog)) {
      SetDlgItemTextA(dialog, 100, answer->tolerance);
      // Posted after the field is set, so the dialog reads the new tolerance when it handles the
      // button.
      PostMessageA(dialog, WM_COMMAND, answer->cancel ? IDCANCEL : IDOK, 0);
      return 1;
    }
    Sleep(50);
  }
  return 0;
}

int runShipped(Project* p, Object* o, const char* tolerance, bool cancel) {
  ToleranceAnswer answer = {tolerance, cancel};
  // The thread must start before the run, because colorRangeRun doesn't return while the tolerance
  // dialog is open.
  HANDLE thread = CreateThread(nullptr, 0, answerTolerance, &answer, 0, nullptr);
  const int result = colorRangeRun(p, o, serverFind("ImageSelector", "Color Range"));
  // The wait is longer than the thread's own 60 seconds of looking, since the thread reads the
  // answer struct on this function's stack.
  WaitForSingleObject(thread, 65000);
  DWORD answered = 0;
  GetExitCodeThread(thread, &answered);
  CloseHandle(thread);
  EXPECT_EQ(answered, 1u) << "the tolerance dialog was shown";
  return result;
}

}  // namespace

TEST_F(SelectionCommands, TheShippedServerSelectsWithinTheToleranceOfTheFirstColour) {
  ASSERT_NE(serverFind("ImageSelector", "Color Range"), nullptr);
  Project* p = openProject(8, 1, colorModeGray);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 8, 1, colorModeGray, 0));
  // Values at and just past the limits around 100: tolerance 10 takes 90 to 110 and leaves out 89
  // and 111, and tolerance 11 takes those too. The last pixel matches exactly but is made
  // transparent below.
  const uint8_t values[8] = {100, 90, 110, 89, 111, 0, 255, 100};
  for (int x = 0; x < 8; ++x) sampleAt(o->image, 0, x, 0) = values[x];
  sampleAt(o->mask, 0, 7, 0) = 0;  // transparent: never selected
  const uint8_t grey[3] = {100, 100, 100};
  colorSetFirst(grey, colorModeRgb);
  struct Case {
    const char* tolerance;
    const char* expected;  // 1 selected, 0 not, per pixel
  } cases[] = {{"10", "11100000"}, {"0", "10000000"}, {"11", "11111000"}, {"255", "11111110"}};
  for (const Case& c : cases) {
    // Each run looks at the whole canvas: the selection a run leaves would bound the next one.
    fillValue(projectGetSelectionMask(p), 0);
    projectClearFlags(p, projectFlagQuickMask);
    EXPECT_EQ(runShipped(p, o, c.tolerance, false), 1);
    std::string got;
    // Only a full 255 counts as selected; a partly selected pixel would read as 0.
    for (int x = 0; x < 8; ++x) got += sampleAt(projectGetSelectionMask(p), 0, x, 0) == 255 ? '1' : '0';
    EXPECT_EQ(got, c.expected) << "tolerance " << c.tolerance;
  }
  const unsigned steps = historyCount(p);
  EXPECT_EQ(steps, 4u);
  // Cancelled: nothing changes and no step.
  const std::vector<uint8_t> before = samplesOf(projectGetSelectionMask(p));
  // A cancelled dialog still returns 1, so the mask and the step count are what show that nothing
  // happened.
  EXPECT_EQ(runShipped(p, o, "0", true), 1);
  EXPECT_EQ(samplesOf(projectGetSelectionMask(p)), before);
  EXPECT_EQ(historyCount(p), steps);
}

TEST_F(SelectionCommands, ColorRangeNeedsAnActiveObjectAndRefusesWhileTheProjectIsHeld) {
  EXPECT_EQ(cmdColorRange(frameWindow(), 0, 0), 0);
  Project* p = openProject(100, 100, colorModeGray);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(cmdColorRange(frameWindow(), 0, 0), 0) << "no object";
  addObject(p, rasterObject(0, 0, 100, 100, colorModeGray, 0));
  objectListSetActiveIndex(projectGetObjectList(p), 0);
  // The test holds the project on its own thread, so the command has to give up at once; if it
  // waited, nothing would release the project.
  ASSERT_EQ(projectTryLock(p), 1);
  EXPECT_EQ(cmdColorRange(frameWindow(), 0, 0), 0);
  projectUnlock(p);
  EXPECT_EQ(historyCount(p), 0u);
}
