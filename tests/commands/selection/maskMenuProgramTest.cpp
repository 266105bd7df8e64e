// The program started from a copy of its folder: the user selects with the marquee and the Mask
// menu (Inverse, Select All, Deselect, Color Range, Feather) and sees each selection in the view's
// Quick Mask; the saved project holds the one stroke painted and nothing the selections changed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/files/projectFormat.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\maskMenuProgramFixtures"; }

// Waits for a dialog of the program with the caption and presses the button.
bool answerDialog(ProgramRun* run, const char* caption, int button, int field = 0, const char* text = nullptr) {
  HWND dialog = programWaitFor(run, "#32770", caption);
  if (!dialog) return false;
  if (field) SetDlgItemTextA(dialog, field, text);
  PostMessageA(dialog, WM_COMMAND, button, 0);
  if (!programWaitGone(dialog)) return false;
  programWaitIdle(run->frame);
  return true;
}

struct BoxSearch {
  DWORD pid;
  const char* caption;
  HWND found;
};

BOOL CALLBACK findBox(HWND window, LPARAM param) {
  BoxSearch* s = reinterpret_cast<BoxSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = "", text[128] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  if (pid == s->pid && IsWindowVisible(window) && !std::strcmp(cls, "#32770") && !std::strcmp(text, s->caption)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// A message box of the program: a top-level dialog whose caption is exactly the text.
bool answerBox(ProgramRun* run, const char* caption, int button) {
  BoxSearch s = {run->pid, caption, nullptr};
  if (!programWaitUntil([&] {
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
      }))
    return false;
  programWaitIdle(s.found);
  PostMessageA(s.found, WM_COMMAND, button, 0);
  if (!programWaitGone(s.found)) return false;
  programWaitIdle(run->frame);
  return true;
}

// Waits until the two points show the two colours.
bool showWait(HWND view, POINT a, COLORREF ca, POINT b, COLORREF cb) {
  return programWaitUntil([&] { return viewPixel(view, a.x, a.y) == ca && viewPixel(view, b.x, b.y) == cb; });
}

uint8_t redAt(const Image* image, int32_t x, int32_t y) {
  return image->channels[0].firstSample[y * imageChannelStride(image, 0) + x * image->channels[0].pixelStep];
}

}  // namespace

TEST(MaskMenuProgram, MaskMenuSelectionsShowInTheViewAndLeaveThePixels) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "mask"));
  const std::string saved = run.folder + "\\masked.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  RECT r;
  GetClientRect(view, &r);
  const int w = r.right, h = r.bottom;
  const POINT left = {w / 4, h / 4}, right = {w * 3 / 4, h / 4};

  // The marquee over the left half: the two halves show differently (the Quick Mask over the rest).
  programCommand(&run, commandToolMarquee);
  viewDrag(view, {4, 4}, {w / 2, h - 4});
  ASSERT_TRUE(viewWaitPixels(view, left, right, false));
  const COLORREF selected = viewPixel(view, left.x, left.y), masked = viewPixel(view, right.x, right.y);

  // Inverse swaps them; Select All shows everything selected; Deselect everything masked.
  programCommand(&run, commandInverseSelection);
  showWait(view, left, masked, right, selected);
  EXPECT_TRUE(viewWaitPixels(view, left, right, false));
  EXPECT_EQ(viewPixel(view, left.x, left.y), masked);
  EXPECT_EQ(viewPixel(view, right.x, right.y), selected);
  programCommand(&run, commandSelectAll);
  showWait(view, left, selected, right, selected);
  EXPECT_TRUE(viewWaitPixels(view, left, right, true));
  EXPECT_EQ(viewPixel(view, left.x, left.y), selected);
  programCommand(&run, commandDeselect);
  showWait(view, left, masked, right, masked);
  EXPECT_TRUE(viewWaitPixels(view, left, right, true));
  EXPECT_EQ(viewPixel(view, left.x, left.y), masked);

  // A white stroke across the middle; Color Range with tolerance 0 selects it and Inverse the black
  // canvas around it, which then shows unmasked.
  programCommand(&run, commandToolPaint);
  viewDrag(view, {w / 8, h / 2}, {w * 7 / 8, h / 2}, 40);
  PostMessageA(run.frame, WM_COMMAND, commandColorRange, 0);
  ASSERT_TRUE(answerDialog(&run, "Color Range", IDOK, 100, "0"));
  programCommand(&run, commandInverseSelection);
  const POINT distant = {w / 2, h / 2 - 80}, beside = {w / 2, h / 2 - 18};
  showWait(view, distant, selected, left, selected);
  EXPECT_TRUE(viewWaitPixels(view, distant, left, true));
  EXPECT_EQ(viewPixel(view, left.x, left.y), selected);
  // Feather (radius 20) softens the edge: a black pixel beside the stroke is now partly masked.
  programCommand(&run, commandInverseSelection);
  PostMessageA(run.frame, WM_COMMAND, commandFeather, 0);
  ASSERT_TRUE(answerDialog(&run, "Feather...", IDOK));
  programCommand(&run, commandInverseSelection);
  programWaitUntil([&] {
    return viewPixel(view, distant.x, distant.y) == selected && viewPixel(view, beside.x, beside.y) != selected;
  });
  EXPECT_TRUE(viewWaitPixels(view, distant, beside, false)) << "the feathered edge shows";
  EXPECT_EQ(viewPixel(view, distant.x, distant.y), selected);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  // Selecting changes no pixel: the file holds the black canvas and the one stroke.
  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  Object* o = objectListGetFirst(content.objects);
  ASSERT_NE(o, nullptr);
  const Image* image = objectGetImage(o);
  ASSERT_NE(image, nullptr);
  int outside = 0, stroke = 0;
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) {
      const bool inBand = y > h / 2 - 20 && y < h / 2 + 20;
      if (redAt(image, x, y) == 255) ++stroke;
      if (!inBand && redAt(image, x, y) != 0) ++outside;
    }
  EXPECT_GT(stroke, 500);
  EXPECT_EQ(outside, 0);
  projectFormatFreeObjects(content.objects, nullptr);
}

TEST(MaskMenuProgram, FillStrokeAMaskAppliedAndAMatteRemovedAreSaved) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "fill"));
  const std::string saved = run.folder + "\\filled.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  RECT r;
  GetClientRect(view, &r);
  const int x0 = r.right / 4, y0 = r.bottom / 4, x1 = r.right / 2, y1 = r.bottom / 2;

  // The marquee, then Edit > Fill... with the first colour (white) and Edit > Stroke.. (8 pixels,
  // centred on the edge).
  programCommand(&run, commandToolMarquee);
  viewDrag(view, {x0, y0}, {x1, y1});
  PostMessageA(run.frame, WM_COMMAND, commandFill, 0);
  ASSERT_TRUE(answerDialog(&run, "Fill...", IDOK));
  PostMessageA(run.frame, WM_COMMAND, commandStroke, 0);
  ASSERT_TRUE(answerDialog(&run, "Stroke...", IDOK));
  // Object > Add Mask > Hide Selection, then Remove Mask applying it: the filled square becomes
  // transparent; Remove Black Matte then clears the pixels that are fully transparent.
  programCommand(&run, commandHideSelection);
  PostMessageA(run.frame, WM_COMMAND, commandRemoveMask, 0);
  ASSERT_TRUE(answerBox(&run, "Ardentia", IDYES));
  programCommand(&run, commandRemoveBlackMatte);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  Object* o = objectListGetFirst(content.objects);
  ASSERT_NE(o, nullptr);
  const Image* image = objectGetImage(o);
  const Image* mask = objectGetMask(o);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(mask, nullptr);
  const int32_t my = (y0 + y1) / 2;
  // Inside the square: hidden by the applied mask, and black once the matte was removed.
  EXPECT_EQ(redAt(mask, (x0 + x1) / 2, my), 0);
  EXPECT_EQ(redAt(image, (x0 + x1) / 2, my), 0);
  // Just outside its left edge: the outer half of the stroke, white and opaque.
  EXPECT_EQ(redAt(image, x0 - 2, my), 255);
  EXPECT_EQ(redAt(mask, x0 - 2, my), 255);
  // Farther out: the black canvas, untouched.
  EXPECT_EQ(redAt(image, x0 - 12, my), 0);
  EXPECT_EQ(redAt(mask, x0 - 12, my), 255);
  projectFormatFreeObjects(content.objects, nullptr);
}

TEST(ObjectMenuProgram, ViaCopyFlipARevealedMaskAppliedAndTrimAreSaved) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "object"));
  const std::string saved = run.folder + "\\object.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  RECT r;
  GetClientRect(view, &r);
  const int w = r.right, h = r.bottom, y = h / 2;

  // A white stroke, then Object via Copy of the rectangle around it and Flip horizontally: the
  // copy's stroke is mirrored inside the rectangle.
  programCommand(&run, commandToolPaint);
  viewDrag(view, {w / 8, y}, {w * 3 / 8, y}, 30);
  programCommand(&run, commandToolMarquee);
  const int left = w / 16, right = w / 2;
  viewDrag(view, {left, y - 40}, {right, y + 40});
  programCommand(&run, commandObjectViaCopy);
  programCommand(&run, commandFlipObjectHorizontally);
  // Reveal only a smaller rectangle, apply the mask, and Trim to what stays visible.
  const int innerLeft = w / 4, innerRight = w * 3 / 8;
  viewDrag(view, {innerLeft, y - 20}, {innerRight, y + 20});
  programCommand(&run, commandRevealSelection);
  PostMessageA(run.frame, WM_COMMAND, commandRemoveMask, 0);
  ASSERT_TRUE(answerBox(&run, "Ardentia", IDYES));
  programCommand(&run, commandTrimBorders);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  ASSERT_EQ(objectListCount(content.objects), 2u);
  Object* background = objectListGetFirst(content.objects);
  Object* copy = objectGetNext(background);
  ASSERT_NE(copy, nullptr);
  const Image* image = objectGetImage(copy);
  ASSERT_NE(image, nullptr);
  int32_t x = 0, yy = 0;
  objectGetPosition(copy, &x, &yy);
  // The trimmed copy is the inner rectangle, in place (to a pixel of the view's border).
  EXPECT_NEAR(x, innerLeft, 2);
  EXPECT_NEAR(image->width, innerRight - innerLeft, 2);
  EXPECT_NEAR(image->height, 40, 2);
  // The mirrored stroke: the original ran from w/8 to 3w/8 inside [left, right), so its copy runs
  // from left + right - 3w/8 to left + right - w/8; the inner rectangle's part right of that end is
  // black, the part left of it white.
  const int mirroredEnd = left + right - w / 8;
  const int32_t row = y - yy;
  EXPECT_EQ(redAt(image, mirroredEnd - 10 - x, row), 255);
  if (mirroredEnd + 10 < innerRight) {
    EXPECT_EQ(redAt(image, mirroredEnd + 10 - x, row), 0);
  }
  projectFormatFreeObjects(content.objects, nullptr);
}
