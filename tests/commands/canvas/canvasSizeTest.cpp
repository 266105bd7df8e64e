// Canvas > Canvas Size...: the anchor offsets, the dialog through the modal seam, and undo and redo.
#include <string>

#include "commands/canvasCommands.h"
#include "shell/commandHandlers.h"
#include "shell/fileSizeFormat.h"
#include "wg/edit.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

// Adds nothing to CanvasTest: the set-up, the closing of windows and the leak counts come from
// there.
class CanvasSize : public CanvasTest {};

std::string textOf(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// What the inspectors saw in the open dialog.
struct DialogLook {
  std::string sizeLine;
  // -1 until inspect has run, so a dialog that never opened cannot pass for a disabled OK.
  int okEnabled = -1;
  std::string width, height;
  uint32_t anchor = 99;  // a cell to click, 99 for none
  const char* preset = nullptr;
  const char* field = nullptr;  // a width text to type
};

void setField(HWND dialog, int id, const char* text) {
  HWND field = GetDlgItem(dialog, id);
  wgEditSetText(field, text);
}

// Works the dialog as the look asks, then reads the size line, OK and the fields.
void inspect(HWND dialog, void* data) {
  // Clicks and typing come first and reading last, so the texts recorded are what the dialog made
  // of the input.
  DialogLook* look = static_cast<DialogLook*>(data);
  if (look->anchor < 9) {
    HWND grid = GetDlgItem(dialog, 2058);
    // Cells lie 32 pixels apart and the click lands 10 inside one: anchor 5 is column 2, row 1, so
    // (74, 42).
    int x = int(look->anchor % 3) * 32 + 10, y = int(look->anchor / 3) * 32 + 10;
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  }
  if (look->preset) {
    // The test knows a preset by its text, not its command id: ids are tried in turn until control
    // 2048 shows the wanted name. Without a match the loop just ends, and the caller's checks have
    // to notice.
    for (uint32_t id = 50000; id < 50100; ++id) {
      SendMessageA(dialog, WM_COMMAND, id, 0);
      if (textOf(GetDlgItem(dialog, 2048)) == look->preset) break;
    }
  }
  if (look->field) setField(dialog, 2050, look->field);
  look->sizeLine = textOf(GetDlgItem(dialog, 2057));
  look->okEnabled = IsWindowEnabled(GetDlgItem(dialog, 1)) ? 1 : 0;
  char text[64] = "";
  wgEditGetText(GetDlgItem(dialog, 2050), text, sizeof text);
  look->width = text;
  wgEditGetText(GetDlgItem(dialog, 2051), text, sizeof text);
  look->height = text;
}

// A project of the size with one object at (10, 20) and a selection of its top-left pixel.
Project* sized(int32_t w, int32_t h, Object** object) {
  Project* p = openProject(w, h, colorModeRgb);
  *object = addObject(p, rasterObject(10, 20, 30, 15, colorModeRgb, 1));
  // The sample is written straight into the mask, so the bounds the project keeps must be worked
  // out again afterwards.
  sampleAt(projectGetSelectionMask(p), 0, 0, 0) = 255;
  projectUpdateSelectionBounds(p);
  return p;
}

}  // namespace

// Anchors count cells row by row: the column decides how much of the width difference becomes dx,
// the row how much of the height difference becomes dy, none, half or all. From 100 x 100 to 150 x
// 300 at anchor 5, dx is 50, all of it, and dy is 100, half of 200. Halves go away from zero,
// -49.5 to -50 and 0.5 to 1. 9 is no cell and counts as the centre.
TEST_F(CanvasSize, AnchorsGiveTheMoves) {
  const struct {
    uint32_t w, h, W, H, anchor;
    int32_t dx, dy;
  } cases[] = {{100, 100, 200, 200, 4, 50, 50},  {100, 100, 200, 200, 8, 100, 100}, {100, 100, 200, 200, 0, 0, 0},
               {200, 100, 101, 51, 4, -50, -25}, {100, 100, 200, 200, 9, 50, 50},   {100, 100, 150, 300, 5, 50, 100},
               {7, 7, 8, 8, 4, 1, 1},            {100, 100, 200, 200, 2, 100, 0}};
  for (const auto& c : cases) {
    int32_t dx = 0, dy = 0;
    canvasSizeOffset(c.w, c.h, c.W, c.H, c.anchor, &dx, &dy);
    EXPECT_EQ(dx, c.dx) << c.w << " " << c.W << " " << c.anchor;
    EXPECT_EQ(dy, c.dy) << c.h << " " << c.H << " " << c.anchor;
  }
}

TEST_F(CanvasSize, TheDialogGrowsAroundTheChosenCell) {
  Object* o;
  Project* p = sized(100, 100, &o);
  ASSERT_NE(p, nullptr);
  DialogLook look;
  look.anchor = 8;
  // 1 is the id of OK. The difference is 100 each way and cell 8 takes all of it, so the object
  // goes from (10, 20) to (110, 120).
  wgSeamAnswerWith(1, inspect, &look);
  wgSeamAnswerField(2050, "200");
  wgSeamAnswerField(2051, "200");
  cmdCanvasSize(frameWindow(), 40422, 0);
  EXPECT_EQ(projectGetWidth(p), 200);
  EXPECT_EQ(projectGetHeight(p), 200);
  EXPECT_EQ(o->x, 110);
  EXPECT_EQ(o->y, 120);
  EXPECT_EQ(historyName(p, 0), "Canvas Size");
  EXPECT_EQ(wgSeamShownCount(), 1);  // growing asks nothing
  // The selected pixel is not carried over: the larger canvas gets an empty mask of its own size.
  EXPECT_TRUE(projectSelectionIsEmpty(p));
  EXPECT_EQ(projectGetSelectionMask(p)->width, 200);
}

TEST_F(CanvasSize, ShrinkingAsksFirstAndUndoRedoRestoreEverything) {
  Object* o;
  Project* p = sized(200, 100, &o);
  ASSERT_NE(p, nullptr);
  Image* oldMask = projectGetSelectionMask(p);
  ProjectSnapshot before = snapshotOf(p);
  // Answers are used up in the order they are queued: OK with 101 x 51, No to the warning, OK
  // again in the dialog still open, then Yes. One dialog and two warnings make the three shown.
  wgSeamAnswer(1);
  wgSeamAnswerField(2050, "101");
  wgSeamAnswerField(2051, "51");
  wgSeamAnswer(IDNO);  // the dialog stays
  wgSeamAnswer(1);
  wgSeamAnswer(IDYES);
  cmdCanvasSize(frameWindow(), 40422, 0);
  ASSERT_EQ(wgSeamShownCount(), 3);
  EXPECT_STREQ(wgSeamShownAt(1).text, "Some clipping will occur! Change canvas size anyway ?");
  EXPECT_STREQ(wgSeamShownAt(1).title, "Ardentia warning...");
  EXPECT_EQ(projectGetWidth(p), 101);
  EXPECT_EQ(projectGetHeight(p), 51);
  // No cell was clicked and the move is that of the centre: 101 - 200 is -99, half of which goes
  // to -50, and 51 - 100 gives -25.
  EXPECT_EQ(o->x, 10 - 50);
  EXPECT_EQ(o->y, 20 - 25);
  Image* newMask = projectGetSelectionMask(p);
  ProjectSnapshot after = snapshotOf(p);
  // The second round shows that a step still works after it was undone and redone, and that both
  // swap the same two mask images instead of making new ones.
  for (int cycle = 0; cycle < 2; ++cycle) {
    historyUndo(p);
    expectSame(before, snapshotOf(p));
    EXPECT_EQ(projectGetSelectionMask(p), oldMask);
    EXPECT_FALSE(projectSelectionIsEmpty(p));
    historyRedo(p);
    expectSame(after, snapshotOf(p));
    EXPECT_EQ(projectGetSelectionMask(p), newMask);
    EXPECT_TRUE(projectSelectionIsEmpty(p));
  }
}

TEST_F(CanvasSize, TheSameSizeMakesNoStepWhateverTheAnchor) {
  Object* o;
  Project* p = sized(60, 40, &o);
  ASSERT_NE(p, nullptr);
  DialogLook look;
  // Just the cell is clicked; the fields keep the size they opened with, so OK finds nothing to
  // change.
  look.anchor = 0;
  wgSeamAnswerWith(1, inspect, &look);
  cmdCanvasSize(frameWindow(), 40422, 0);
  EXPECT_EQ(look.width, "60");
  EXPECT_EQ(look.height, "40");
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(o->x, 10);
  EXPECT_EQ(projectGetWidth(p), 60);
}

// Each case opens the dialog on the untouched 60 x 40 project and leaves by Cancel, 2, so a typed
// width stands beside height 40 and the history stays empty. 30000 is accepted as a side and 30001
// is not. bytes is width times height times 3 channels; -1 marks input for which the size line
// shows "--".
TEST_F(CanvasSize, TheSizeLineAndOkFollowTheFields) {
  Object* o;
  Project* p = sized(60, 40, &o);
  ASSERT_NE(p, nullptr);
  char expected[fileSizeTextMax];
  const struct {
    const char* preset;
    const char* field;
    int ok;
    const char* width;
    const char* height;
    double bytes;
  } cases[] = {
      {"Super VGA 800 x 600", nullptr, 1, "800", "600", 1440000},
      {"A4", nullptr, 1, "2480", "3508", 2480.0 * 3508 * 3},
      {nullptr, "", 0, "", "40", -1},
      {nullptr, "65536", 0, "65536", "40", -1},
      {nullptr, "30001", 0, "30001", "40", -1},
      {nullptr, "-5", 0, "-5", "40", -1},
      {nullptr, "30000", 1, "30000", "40", 30000.0 * 40 * 3},
  };
  for (const auto& c : cases) {
    wgSeamClear();
    DialogLook look;
    look.preset = c.preset;
    look.field = c.field;
    wgSeamAnswerWith(2, inspect, &look);
    cmdCanvasSize(frameWindow(), 40422, 0);
    EXPECT_EQ(look.okEnabled, c.ok) << look.width;
    EXPECT_EQ(look.width, c.width);
    EXPECT_EQ(look.height, c.height);
    if (c.bytes < 0) {
      EXPECT_EQ(look.sizeLine, "--") << look.width;
    } else {
      fileSizeFormat(c.bytes, expected, sizeof expected);
      EXPECT_EQ(look.sizeLine, expected) << look.width;
    }
  }
  EXPECT_EQ(historyCount(p), 0u);
  // 4 is the unit code of pixels and 0 a resolution per inch. 800 x 600 is 480000 pixels, times 3,
  // 1 or 4 channels; Lab gives 0. In the last of these checks 2 x 1 inches at 100 per inch is 200
  // x 100 samples.
  EXPECT_EQ(canvasByteSize(800, 4, 600, 4, 72, 0, colorModeRgb), 1440000.0);
  EXPECT_EQ(canvasByteSize(800, 4, 600, 4, 72, 0, colorModeGray), 480000.0);
  EXPECT_EQ(canvasByteSize(800, 4, 600, 4, 72, 0, colorModeCmyk), 1920000.0);
  EXPECT_EQ(canvasByteSize(800, 4, 600, 4, 72, 0, colorModeLab), 0.0);
  EXPECT_EQ(canvasByteSize(2, 1, 1, 1, 100, 0, colorModeGray), 20000.0);
  // The apply refuses sides past the largest.
  EXPECT_EQ(canvasSizeApply(p, 65536, 65536, 4), 0);
  EXPECT_EQ(projectGetWidth(p), 60);
}

TEST_F(CanvasSize, NoMemoryForTheSelectionLeavesTheProject) {
  Object* o;
  Project* p = sized(60, 40, &o);
  ASSERT_NE(p, nullptr);
  ProjectSnapshot before = snapshotOf(p);
  wgSeamAnswer(IDOK);
  // With 0 the very first image asked for fails; -1 switches the failures off again. The canvas
  // grows here, so no clipping warning joins the one message counted below.
  imageFailAllocationsAfter(0);
  EXPECT_EQ(canvasSizeApply(p, 80, 80, 4), 0);
  imageFailAllocationsAfter(-1);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Not enough memory!");
}
