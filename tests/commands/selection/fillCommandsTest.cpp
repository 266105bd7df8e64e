// Edit > Fill..., the quick fills, Edit > Stroke.. and Object > Matting in project windows: pixels
// against the blend tables, the protected fill, the dialogs' refusals, and exact undo.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "commands/fillCommands.h"
#include "commands/matting.h"
#include "host/hostBlock.h"
#include "host/serverRegistry.h"
#include "image/blend.h"
#include "palettes/currentColors.h"
#include "shell/commandHandlers.h"
#include "tests/commands/canvas/canvasFixture.h"
#include "wg/button.h"

using namespace canvasTest;

namespace {

// Callers append relative paths directly, so the folder has to end with a separator.
std::string testsFolder() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return folder;
}

class FillCommands : public CanvasTest {
 protected:
  // The module is set first because testsFolder depends on it. The scan registers the scripted
  // colour picker that the colour matte test needs.
  static void SetUpTestSuite() {
    setUpFrame();
    hostSetModule(GetModuleHandleA(nullptr));
    hostStart();
    hostScanPluginDir((testsFolder() + "fixtures\\scriptedPicker").c_str(), 0);
  }
  // The fill and stroke settings are shared and altered by tests, so both are set back to known
  // values, with Normal at full opacity, before a test starts.
  void SetUp() override {
    CanvasTest::SetUp();
    FillSettings* f = fillGetSettings();
    *f = {1, 1, 255, blendNormal, fillContentsForeground};
    StrokeSettings* s = strokeGetSettings();
    *s = {1, 1, 255, blendNormal, strokeLocationCenter, 8};
  }
};

// A grey canvas 300 x 200 with one grey object 200 x 150 at (50, 25), every pixel 100 and the
// transparency 40, and a selection of canvas (100, 50)-(200, 100) at 255 with a ramp beside it.
struct Scene {
  Project* p;
  Object* o;
};

// Builds the scene, leaving o null if the project cannot be opened; callers assert on it. With
// select false the mask stays 0 and the flag is not set, which stands for no selection.
Scene scene(bool select = true) {
  Scene s = {openProject(300, 200, colorModeGray), nullptr};
  if (!s.p) return s;
  s.o = addObject(s.p, rasterObject(50, 25, 200, 150, colorModeGray, 0, 40));
  fillValue(s.o->image, 100);
  objectListSetActiveIndex(projectGetObjectList(s.p), 0);
  Image* mask = projectGetSelectionMask(s.p);
  fillValue(mask, 0);
  if (select) {
    // The ramp covers ten columns: x = 100 gives 0, 104 gives 100, 109 gives 225, and from 110 on
    // it is 255.
    for (int32_t y = 50; y < 100; ++y)
      for (int32_t x = 100; x < 200; ++x) sampleAt(mask, 0, x, y) = x < 110 ? uint8_t((x - 100) * 25) : 255;
    projectSetFlags(s.p, projectFlagQuickMask);
  }
  // The samples were written directly into the mask, so the selection bounds have to be brought up
  // to date by hand.
  projectUpdateSelectionBounds(s.p);
  return s;
}

// d = M(t, T[c * 256 + d]) + M(255 - t, d) with t = M(opacity, m).
uint8_t expected(int blend, int opacity, uint8_t color, uint8_t d, uint8_t m) {
  const BlendTable* mul = blendMultiplyTable();
  const uint8_t t = blendMul(mul, opacity, m);
  return uint8_t(blendMul(mul, t, blendModeGetTable(blend)[(color << 8) | d]) + blendMul(mul, 255 - t, d));
}

void setFirst(uint8_t v) {
  const uint8_t rgb[3] = {v, v, v};
  colorSetFirst(rgb, colorModeRgb);
}

}  // namespace

TEST_F(FillCommands, FillFollowsTheBlendTablesInsideTheSelectionAndUndoesExactly) {
  // The colour is the one the contents should resolve to; Foreground and Pattern both expect the
  // 30 given to setFirst. White in Multiply and black in Screen leave 100 about as it was, so
  // those rows check that nothing drifts.
  struct Case {
    uint32_t contents;
    int blend;
    uint32_t opacity;
    uint8_t color;
  } cases[] = {{fillContentsGray, blendNormal, 128, 128},
               {fillContentsWhite, blendMultiply, 255, 255},
               {fillContentsBlack, blendScreen, 200, 0},
               {fillContentsForeground, blendDifference, 90, 30},
               {fillContentsPattern, blendAdd, 255, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE("blend " + std::to_string(c.blend) + " opacity " + std::to_string(c.opacity));
    Scene s = scene();
    ASSERT_NE(s.o, nullptr);
    setFirst(30);
    const ProjectSnapshot before = snapshotOf(s.p);
    FillSettings* f = fillGetSettings();
    f->contents = c.contents;
    f->blendMode = uint32_t(c.blend);
    f->opacity = c.opacity;
    wgSeamAnswer(1);
    // Answered with OK and no field texts, so the dialog hands back the settings stored just
    // above.
    EXPECT_EQ(cmdFill(frameWindow(), 0, 0), 1);
    ASSERT_EQ(historyCount(s.p), 1u);
    EXPECT_EQ(historyName(s.p, 0), "Fill");
    // Object pixel (x, y) is canvas (x + 50, y + 25).
    EXPECT_EQ(sampleAt(s.o->image, 0, 100, 50), expected(c.blend, int(c.opacity), c.color, 100, 255));
    // Object x 54 is canvas x 104, on the ramp at 100, so this checks a partly selected pixel. The
    // pixels tested below lie at canvas x 90 and canvas y 105, left of and under the selection.
    EXPECT_EQ(sampleAt(s.o->image, 0, 54, 50), expected(c.blend, int(c.opacity), c.color, 100, 100));
    EXPECT_EQ(sampleAt(s.o->image, 0, 40, 50), 100) << "outside the selection";
    EXPECT_EQ(sampleAt(s.o->image, 0, 100, 80), 100) << "below the selection";
    // Unprotected: the transparency becomes opaque as far as it is selected (Screen).
    EXPECT_EQ(sampleAt(s.o->mask, 0, 100, 50), 255);
    EXPECT_EQ(sampleAt(s.o->mask, 0, 40, 50), 40);
    EXPECT_EQ(historyUndo(s.p), 1);
    expectSame(before, snapshotOf(s.p));
    // The next case opens its own project, so this one is closed first.
    closeAll();
  }
}

TEST_F(FillCommands, AProtectedObjectKeepsItsTransparencyAndTheQuickFillsUseTheSettings) {
  Scene s = scene(false);
  ASSERT_NE(s.o, nullptr);
  objectAddFlags(s.o, objectFlagProtected);
  // Starts at 9, which neither state can produce, so a probe that did not run is noticed.
  struct Inspect {
    uint32_t checked, enabled;
  } seen = {9, 9};
  wgSeamAnswerWith(1, [](HWND dialog, void* data) {
    Inspect* i = static_cast<Inspect*>(data);
    i->checked = wgCheckBoxGetCheck(GetDlgItem(dialog, 2051));
    i->enabled = IsWindowEnabled(GetDlgItem(dialog, 2051)) ? 1 : 0;
  }, &seen);
  setFirst(200);
  EXPECT_EQ(cmdFill(frameWindow(), 0, 0), 1);
  EXPECT_EQ(seen.checked, 1u);
  EXPECT_EQ(seen.enabled, 0u);
  // No selection: the whole object, transparency untouched, no transparency saved.
  EXPECT_EQ(sampleAt(s.o->image, 0, 0, 0), 200);
  EXPECT_EQ(sampleAt(s.o->mask, 0, 0, 0), 40);
  FillRecord* record = static_cast<FillRecord*>(historyGetEntry(s.p, 0)->record);
  ASSERT_NE(record, nullptr);
  // A protected fill leaves the transparency alone, so the undo record has none to keep.
  EXPECT_EQ(record->mask, nullptr);
  // Multiply set once governs Insert too; Alt+Delete fills black; Delete the second colour.
  fillGetSettings()->blendMode = blendMultiply;
  objectClearFlags(s.o, objectFlagProtected);
  setFirst(128);
  EXPECT_EQ(cmdFillForeground(frameWindow(), 0, 0), 1);
  // 128 over 200 in Multiply comes to about 100. The 200 is what the first fill left there.
  EXPECT_EQ(sampleAt(s.o->image, 0, 0, 0), blendMul(blendMultiplyTable(), 128, 200));
  EXPECT_EQ(sampleAt(s.o->mask, 0, 0, 0), 255);
  // Back to Normal, so the following fills leave their own colour: 0, 255 and 60.
  fillGetSettings()->blendMode = blendNormal;
  EXPECT_EQ(cmdFillBlack(frameWindow(), 0, 0), 1);
  EXPECT_EQ(sampleAt(s.o->image, 0, 0, 0), 0);
  EXPECT_EQ(cmdFillWhite(frameWindow(), 0, 0), 1);
  EXPECT_EQ(sampleAt(s.o->image, 0, 0, 0), 255);
  const uint8_t second[3] = {60, 60, 60};
  colorSetSecond(second, colorModeRgb);
  EXPECT_EQ(cmdFillBackground(frameWindow(), 0, 0), 1);
  EXPECT_EQ(sampleAt(s.o->image, 0, 0, 0), 60);
  // One step per fill: the dialog, then foreground, black, white and background.
  EXPECT_EQ(historyCount(s.p), 5u);
}

TEST_F(FillCommands, TheFillDialogRefusesAnOpacityAbove255AndAnOverhangingSelectionUndoes) {
  Scene s = scene(false);
  ASSERT_NE(s.o, nullptr);
  bool okEnabled = true;
  wgSeamAnswerWith(2, [](HWND dialog, void* data) {
    *static_cast<bool*>(data) = IsWindowEnabled(GetDlgItem(dialog, 1)) != 0;
  }, &okEnabled);
  wgSeamAnswerField(2050, "256");
  // The command returns 1 even for a cancelled dialog, so the empty history is what shows that
  // nothing was filled.
  EXPECT_EQ(cmdFill(frameWindow(), 0, 0), 1);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(historyCount(s.p), 0u);
  // A selection reaching past the object's corner: only the part on the object is filled.
  Image* mask = projectGetSelectionMask(s.p);
  // Covers canvas (0, 0) to (80, 60). With the object at (50, 25) that reaches its columns 0 to 29
  // and rows 0 to 34, so (29, 34) is the last pixel filled and (30, 34) the first one spared.
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 80; ++x) sampleAt(mask, 0, x, y) = 255;
  projectSetFlags(s.p, projectFlagQuickMask);
  projectUpdateSelectionBounds(s.p);
  const ProjectSnapshot before = snapshotOf(s.p);
  setFirst(0);
  wgSeamAnswer(1);
  EXPECT_EQ(cmdFill(frameWindow(), 0, 0), 1);
  EXPECT_EQ(sampleAt(s.o->image, 0, 29, 34), 0);
  EXPECT_EQ(sampleAt(s.o->image, 0, 30, 34), 100);
  EXPECT_EQ(historyUndo(s.p), 1);
  expectSame(before, snapshotOf(s.p));
  // A type object is refused.
  Object* type = objectCreateType();
  objectSetImage(type, imageCreate(20, 20, colorModeGray));
  addObject(s.p, type);
  objectListSetActiveIndex(projectGetObjectList(s.p), 1);
  // Clears the dialogs counted so far. Two answers follow, one for the Fill dialog and one for the
  // message after it.
  wgSeamClear();
  wgSeamAnswer(1);
  wgSeamAnswer(1);
  cmdFill(frameWindow(), 0, 0);
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(1).text, "No pixels selected!");
}

TEST_F(FillCommands, StrokePaintsTheBandOfItsLocationAndUndoesExactly) {
  for (uint32_t location : {strokeLocationInside, strokeLocationCenter, strokeLocationOutside}) {
    SCOPED_TRACE(location);
    Scene s = scene(false);
    ASSERT_NE(s.o, nullptr);
    Image* mask = projectGetSelectionMask(s.p);
    for (int32_t y = 50; y < 150; ++y)
      for (int32_t x = 100; x < 200; ++x) sampleAt(mask, 0, x, y) = 255;
    projectSetFlags(s.p, projectFlagQuickMask);
    projectUpdateSelectionBounds(s.p);
    setFirst(250);
    const ProjectSnapshot before = snapshotOf(s.p);
    wgSeamAnswer(1);
    wgSeamAnswerField(2049, "8");
    strokeGetSettings()->location = location;
    strokeGetSettings()->protectedFill = 0;
    EXPECT_EQ(cmdStroke(frameWindow(), 0, 0), 1);
    ASSERT_EQ(historyCount(s.p), 1u);
    EXPECT_EQ(historyName(s.p, 0), "Stroke");
    // Along the row at canvas y 100, the painted columns about the left edge x = 100.
    const int32_t out = location == strokeLocationInside ? 0 : location == strokeLocationOutside ? 8 : 4;
    std::string got, want;
    // Both rows are built as text, so a failure shows where the band lies. Object row 75 is canvas
    // y 100, and x - 50 turns canvas columns into object columns.
    for (int32_t x = 84; x < 116; ++x) {
      got += sampleAt(s.o->image, 0, x - 50, 75) == 250 ? '#' : '.';
      want += x >= 100 - out && x < 108 - out ? '#' : '.';
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(sampleAt(s.o->mask, 0, 100 - out - 50, 75), 255) << "the band became opaque";
    EXPECT_EQ(sampleAt(s.o->mask, 0, 150 - 50, 75), 40) << "the inside did not";
    EXPECT_EQ(historyUndo(s.p), 1);
    expectSame(before, snapshotOf(s.p));
    closeAll();
  }
}

TEST_F(FillCommands, StrokeWidthsOutsideOneTo16AreRefusedAndProtectedKeepsTheTransparency) {
  Scene s = scene();
  ASSERT_NE(s.o, nullptr);
  for (const char* width : {"0", "17", "x"}) {
    bool okEnabled = true;
    // Cancelled with 2 after the look, so the refused width does not replace the stored one, and
    // the later strokes still use 8.
    wgSeamAnswerWith(2, [](HWND dialog, void* data) {
      *static_cast<bool*>(data) = IsWindowEnabled(GetDlgItem(dialog, 1)) != 0;
    }, &okEnabled);
    wgSeamAnswerField(2049, width);
    cmdStroke(frameWindow(), 0, 0);
    EXPECT_FALSE(okEnabled) << width;
  }
  EXPECT_EQ(historyCount(s.p), 0u);
  strokeGetSettings()->protectedFill = 1;
  const std::vector<uint8_t> transparency = samplesOf(s.o->mask);
  wgSeamAnswer(1);
  EXPECT_EQ(cmdStroke(frameWindow(), 0, 0), 1);
  EXPECT_EQ(samplesOf(s.o->mask), transparency);
  // Object (150, 75) is canvas (200, 100), just past the selection's lower right corner; a centred
  // band of 8 still reaches it.
  EXPECT_NE(sampleAt(s.o->image, 0, 200 - 50, 75), 100) << "painted at the right edge";
  // Without a selection nothing is painted, and a step is still added.
  projectClearFlags(s.p, projectFlagQuickMask);
  const std::vector<uint8_t> pixels = samplesOf(s.o->image);
  wgSeamAnswer(1);
  EXPECT_EQ(cmdStroke(frameWindow(), 0, 0), 1);
  EXPECT_EQ(samplesOf(s.o->image), pixels);
  EXPECT_EQ(historyCount(s.p), 2u);
  EXPECT_EQ(historyUndo(s.p), 1);
}

TEST_F(FillCommands, RemovingAWhiteMatteRestoresTheColourAndUndoesExactly) {
  Project* p = openProject(4, 1, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 4, 1, colorModeRgb, 0, 128));
  objectListSetActiveIndex(projectGetObjectList(p), 0);
  // Half transparent red over white. At transparency 128 the white adds 127, so red gives (255 -
  // 127) * 255 / 128 = 255 and the others (128 - 127) * 255 / 128, about 2, hence the tolerance
  // below.
  const uint8_t pixel[3] = {255, 128, 128};
  for (int k = 0; k < 3; ++k) sampleAt(o->image, k, 0, 0) = pixel[k];
  // A fully transparent pixel has no colour to recover, as the division would be by 0.
  sampleAt(o->mask, 0, 1, 0) = 0;
  const ProjectSnapshot before = snapshotOf(p);
  EXPECT_EQ(cmdRemoveWhiteMatte(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyName(p, 0), "Matting");
  EXPECT_EQ(sampleAt(o->image, 0, 0, 0), 255);
  EXPECT_LE(sampleAt(o->image, 1, 0, 0), 2);
  EXPECT_LE(sampleAt(o->image, 2, 0, 0), 2);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(sampleAt(o->image, k, 1, 0), 0) << "transparent pixels become 0";
  EXPECT_EQ(historyUndo(p), 1);
  expectSame(before, snapshotOf(p));
  // Redone first, so that the black matte becomes the second step instead of replacing an undone
  // one.
  EXPECT_EQ(historyRedo(p), 1);
  EXPECT_EQ(cmdRemoveBlackMatte(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(p), 2u);
  closeAll();
  // Without an object: the message, nothing else.
  p = openProject(4, 1, colorModeRgb);
  wgSeamAnswer(1);
  EXPECT_EQ(cmdRemoveWhiteMatte(frameWindow(), 0, 0), 0);
  EXPECT_STREQ(wgSeamShownAt(0).text, "No active object!");
  EXPECT_STREQ(wgSeamShownAt(0).title, "Ardentia Error");
}

TEST_F(FillCommands, AColorMatteTakesThePickedColourAndACancelledPickAddsNoStep) {
  Project* p = openProject(2, 1, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 2, 1, colorModeRgb, 0, 128));
  objectListSetActiveIndex(projectGetObjectList(p), 0);
  // The scripted picker answers from its script file.
  const std::string script = testsFolder() + "fixtures\\scriptedPicker\\ColorPicker.dll.script";
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // One line per pick: the first command is cancelled, the second gets pure blue. The file has to
  // be complete before the first command runs.
  fputs("cancel\nrgb 0 0 255\n", f);
  fclose(f);
  const std::vector<uint8_t> pixels = samplesOf(o->image);
  // A cancelled pick still returns 1, so the history and the pixels are what tell it from a
  // finished one.
  EXPECT_EQ(cmdRemoveColorMatte(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(samplesOf(o->image), pixels);
  EXPECT_NE(projectTestFlags(p, projectFlagModified), 0);
  // Half red over blue: red again once the blue matte is taken out.
  const uint8_t over[3] = {128, 0, 128};
  for (int k = 0; k < 3; ++k) sampleAt(o->image, k, 0, 0) = over[k];
  EXPECT_EQ(cmdRemoveColorMatte(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(p), 1u);
  EXPECT_GE(sampleAt(o->image, 0, 0, 0), 254);
  EXPECT_EQ(sampleAt(o->image, 1, 0, 0), 0);
  EXPECT_LE(sampleAt(o->image, 2, 0, 0), 1);
}
