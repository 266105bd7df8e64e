// The program started from a copy of its folder: the user paints a stroke, chooses "Difference" in
// the paint tool's blend menu on the Tool Options palette and paints a second stroke across the
// first; the crossing turns black in the view and in the saved project read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/files/projectFormat.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\toolOptionsProgramFixtures"; }

uint8_t redAt(const Image* image, int32_t x, int32_t y) {
  return image->channels[0].firstSample[y * imageChannelStride(image, 0) + x * 3];
}

}  // namespace

TEST(ToolOptionsProgram, ABlendModeChosenInThePanelPaintsTheNextStroke) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "blend"));
  // After start-up the palette shows the Pan tool's options.
  HWND pan = programWaitFor(&run, nullptr, "Pan Options");
  ASSERT_NE(pan, nullptr);
  // Making the panels left the keyboard outside the palette.
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(run.frame, nullptr), &gui));
  EXPECT_FALSE(gui.hwndFocus && (gui.hwndFocus == pan || IsChild(pan, gui.hwndFocus)));
  const std::string saved = run.folder + "\\difference.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);

  // The paint tool (D): its panel comes to the front of the palette.
  programCommand(&run, commandToolPaint);
  HWND palette = programWaitFor(&run, nullptr, "Pencil Options");
  ASSERT_NE(palette, nullptr);
  RECT r;
  GetClientRect(view, &r);
  const int cx = r.right / 2, cy = r.bottom / 2;
  viewDrag(view, {cx - 150, cy}, {cx + 150, cy}, 30);

  // The blend button's menu, and its "Difference" row (Normal, a separator, Add, Substract, Difference).
  HWND blend = programControlIn(palette, 1547);
  ASSERT_NE(blend, nullptr);
  PostMessageA(blend, BM_CLICK, 0, 0);
  HWND menu = programWaitForPopup(&run);
  ASSERT_NE(menu, nullptr);
  programPopupChoose(menu, 4);
  programWaitGone(menu);
  programWaitIdle(blend);
  char text[64] = "";
  GetWindowTextA(blend, text, sizeof text);
  EXPECT_STREQ(text, "Difference");

  // A stroke across the first: white on white gives black, white on black stays white.
  viewDrag(view, {cx, cy - 150}, {cx, cy + 150}, 30);
  EXPECT_TRUE(viewWaitPixels(view, {cx, cy}, {cx - 100, cy - 100}, true));
  viewWaitPixel(view, {cx, cy + 100}, [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) > 600; });
  const COLORREF crossing = viewPixel(view, cx, cy), below = viewPixel(view, cx, cy + 100);
  EXPECT_LT(GetRValue(crossing) + GetGValue(crossing) + GetBValue(crossing), 60);
  EXPECT_GT(GetRValue(below) + GetGValue(below) + GetBValue(below), 600);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  Object* o = objectListGetFirst(content.objects);
  ASSERT_NE(o, nullptr);
  const Image* image = objectGetImage(o);
  ASSERT_NE(image, nullptr);
  // The row and the column with the most white: the middles of the two strokes.
  std::vector<int32_t> rows(image->height), columns(image->width);
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x)
      if (redAt(image, x, y) == 255) ++rows[y], ++columns[x];
  const int32_t row = int32_t(std::max_element(rows.begin(), rows.end()) - rows.begin());
  const int32_t column = int32_t(std::max_element(columns.begin(), columns.end()) - columns.begin());
  ASSERT_GT(rows[row], 200);
  ASSERT_GT(columns[column], 200);
  // Black where they cross, white along each away from the other.
  EXPECT_EQ(redAt(image, column, row), 0);
  int32_t top = 0, left = 0;
  while (top < row && redAt(image, column, top) != 255) ++top;
  while (left < column && redAt(image, left, row) != 255) ++left;
  EXPECT_EQ(redAt(image, column, (top + row) / 2), 255);
  EXPECT_EQ(redAt(image, (left + column) / 2, row), 255);
  projectFormatFreeObjects(content.objects, nullptr);
}
