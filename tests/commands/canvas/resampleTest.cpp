// Canvas > Resample...: the dialog's fields and proportions, nearest stretching, positions, undo.
#include <string>

#include "commands/canvasCommands.h"
#include "shell/commandHandlers.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "allocationFailures.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

// Drives the resample command through its dialog and directly through canvasResampleApply, then
// checks the project that results. A test fills a ResampleLook and hands it to wgSeamAnswerWith
// together with resampleInspect and the button to answer with. The command then opens the dialog,
// and the callback enters the wanted values and writes what the dialog shows back into the same
// struct. The answer has to be set up before cmdResample runs, and the struct has to outlive that
// call.
class Resample : public CanvasTest {};

// Carries requests in and readings out. A null width or height leaves that field alone, while an
// empty string clears it.
struct ResampleLook {
  const char* width = nullptr;
  const char* height = nullptr;
  int keep = -1;          // -1 leaves the box
  int quality = -1;       // 0 nearest, 1 bilinear, 2 smooth
  std::string shownWidth, shownHeight, sizeLine;
  // Starts at -1, which matches neither 0 nor 1, so a test also fails if the callback never ran.
  int okEnabled = -1;
};

std::string fieldText(HWND dialog, int id) {
  char text[64] = "";
  wgEditGetText(GetDlgItem(dialog, id), text, sizeof text);
  return text;
}

// Applies the requests first and reads the fields last, so the readings include whatever the
// dialog derived from the typed values.
void resampleInspect(HWND dialog, void* data) {
  ResampleLook* look = static_cast<ResampleLook*>(data);
  // A click toggles the box, so it is sent only when the state differs from the wanted one. This
  // comes before the typing because the box decides whether one field follows the other.
  if (look->keep >= 0 && int(wgCheckBoxGetCheck(GetDlgItem(dialog, 2054)) ? 1 : 0) != look->keep) {
    HWND box = GetDlgItem(dialog, 2054);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }
  if (look->quality >= 0) SendMessageA(dialog, WM_COMMAND, 2600 + look->quality, 0);
  if (look->width) wgEditSetText(GetDlgItem(dialog, 2050), look->width);
  if (look->height) wgEditSetText(GetDlgItem(dialog, 2051), look->height);
  look->shownWidth = fieldText(dialog, 2050);
  look->shownHeight = fieldText(dialog, 2051);
  char line[64] = "";
  GetWindowTextA(GetDlgItem(dialog, 2057), line, sizeof line);
  look->sizeLine = line;
  look->okEnabled = IsWindowEnabled(GetDlgItem(dialog, 1)) ? 1 : 0;
}

}  // namespace

TEST_F(Resample, NearestHalvesKeepEverySecondPixelAndUndoIsExact) {
  Project* p = openProject(200, 100, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* back = addObject(p, rasterObject(0, 0, 200, 100, colorModeRgb, 1));
  addObject(p, rasterObject(40, 30, 20, 10, colorModeRgb, 2, 100));
  Object* filter = objectCreatePixelFilter();
  objectSetImage(filter, imageCreate(30, 20, colorModeRgb));
  objectSetMask(filter, imageCreate(30, 20, colorModeGray));
  objectSetPosition(filter, 11, 9, 0);
  addObject(p, filter);
  Image* selection = projectGetSelectionMask(p);
  for (int x = 0; x < 200; x += 3) sampleAt(selection, 0, x, 7) = 255;
  projectUpdateSelectionBounds(p);
  ProjectSnapshot before = snapshotOf(p);
  ResampleLook look;
  look.keep = 1;
  look.quality = 0;
  // Only the width is typed. With proportions kept, 200 x 100 at width 100 must give height 50.
  look.width = "100";
  wgSeamAnswerWith(1, resampleInspect, &look);
  cmdResample(frameWindow(), 40566, 0);
  EXPECT_EQ(look.shownHeight, "50");
  EXPECT_EQ(look.okEnabled, 1);
  ASSERT_EQ(projectGetWidth(p), 100);
  ASSERT_EQ(projectGetHeight(p), 50);
  EXPECT_EQ(historyName(p, 0), "Resample");
  Object* b2 = objectListGetAt(p->objectList, 0);
  Object* s2 = objectListGetAt(p->objectList, 1);
  Object* f2 = objectListGetAt(p->objectList, 2);
  ASSERT_EQ(b2->image->width, 100);
  // Halving with nearest takes source pixel (2x, 2y) for target (x, y), so (9, 7) comes from (18,
  // 14). The pointer taken before the command still reaches the full-size pixels.
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 50; y += 7)
      for (int x = 0; x < 100; x += 9) ASSERT_EQ(sampleAt(b2->image, k, x, y), sampleAt(back->image, k, 2 * x, 2 * y));
  EXPECT_EQ(s2->x, 20);
  EXPECT_EQ(s2->y, 15);
  EXPECT_EQ(s2->image->width, 10);
  EXPECT_EQ(s2->image->height, 5);
  EXPECT_EQ(sampleAt(s2->mask, 0, 3, 3), 100);
  uint32_t kind = 0;
  objectGetType(f2, &kind);
  EXPECT_EQ(kind, uint32_t(objectKindPixelFilter));
  EXPECT_EQ(f2->image->width, 15);
  // 11 halves to 5.5, which is expected to round up to 6.
  EXPECT_EQ(f2->x, 6);
  Image* s = projectGetSelectionMask(p);
  ASSERT_EQ(s->width, 100);
  for (int x = 0; x < 100; ++x) EXPECT_EQ(sampleAt(s, 0, x, 3), sampleAt(selection, 0, 2 * x, 6)) << x;
  ProjectSnapshot after = snapshotOf(p);
  // The second cycle starts from a redone state, so it also catches an undo or redo that damages
  // what the other needs.
  for (int cycle = 0; cycle < 2; ++cycle) {
    historyUndo(p);
    expectSame(before, snapshotOf(p));
    historyRedo(p);
    expectSame(after, snapshotOf(p));
  }
}

TEST_F(Resample, TheFieldsRefuseSizesPastTheLargest) {
  Project* p = openProject(80, 40, colorModeGray);
  ASSERT_NE(p, nullptr);
  // A null text leaves that field unchanged. With proportions kept, height 20 on the 80 x 40
  // canvas gives width 40, but the refused width 40000 leaves the height at 40.
  const struct {
    int keep;
    const char* width;
    const char* height;
    int ok;
    const char* shownWidth;
    const char* shownHeight;
  } cases[] = {
      {1, "40000", nullptr, 0, "40000", "40"},
      {0, "40000", nullptr, 0, "40000", "40"},
      {0, nullptr, "", 0, "80", ""},
      {0, "0", nullptr, 0, "0", "40"},
      {1, nullptr, "20", 1, "40", "20"},
      {0, "30000", "30000", 1, "30000", "30000"},
  };
  for (const auto& c : cases) {
    wgSeamClear();
    ResampleLook look;
    look.keep = c.keep;
    look.width = c.width;
    look.height = c.height;
    // Answers with button 2, so even the rows whose sizes are accepted must leave the history
    // empty.
    wgSeamAnswerWith(2, resampleInspect, &look);
    cmdResample(frameWindow(), 40566, 0);
    EXPECT_EQ(look.okEnabled, c.ok) << c.shownWidth;
    EXPECT_EQ(look.shownWidth, c.shownWidth);
    EXPECT_EQ(look.shownHeight, c.shownHeight);
    if (!c.ok) {
      EXPECT_EQ(look.sizeLine, "--");
    }
  }
  EXPECT_EQ(historyCount(p), 0u);
  // The current size is refused just like one that is too large: the result is 0 and no undo step
  // is added.
  EXPECT_EQ(canvasResampleApply(p, 80, 40, resampleNearest), 0);
  EXPECT_EQ(canvasResampleApply(p, 40001, 40, resampleNearest), 0);
  EXPECT_EQ(historyCount(p), 0u);
}

TEST_F(Resample, EveryFailedAllocationLeavesTheProjectAsItWas) {
  Project* p = openProject(60, 40, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* a = addObject(p, rasterObject(0, 0, 60, 40, colorModeRgb, 1));
  // The layer mask and the second, smaller object give the command more to resample than a single
  // image.
  objectSetLayerMask(a, imageCreate(60, 40, colorModeGray));
  addObject(p, rasterObject(5, 5, 20, 10, colorModeRgb, 2));
  settle(p);
  expectEveryFailedAllocationHarmless(
      p, [](Project* q) { return canvasResampleApply(q, 30, 20, resampleSmooth); }, nullptr);
}
