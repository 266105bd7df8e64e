// The program started from a copy of its folder: Free Transform (Ctrl+T) on the background with a
// corner dragged and a double-click to apply, Skew switched on in the middle; Numeric... with a
// typed width and height. Each project is saved through the Save As requester and read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/files/projectFormat.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\transformProgramFixtures"; }

struct Saved {
  ProjectFileContent content = {};
  ~Saved() {
    if (content.objects) projectFormatFreeObjects(content.objects, nullptr);
  }
};

bool readBack(const std::string& path, Saved* saved) {
  uint32_t error = 0;
  return projectFormatRead(path.c_str(), nullptr, &saved->content, &error) == 1;
}

bool toolBoxEnabled(ProgramRun* run) {
  HWND toolBox = programFindWindow(run->pid, "WGToolBarClass", "Ardentia Tool Box");
  return toolBox && IsWindowEnabled(toolBox);
}

// 1 enabled, 0 disabled, -1 not found: the contents of the palette window with the title.
int paletteEnabled(ProgramRun* run, const char* title) {
  HWND window = programFindWindow(run->pid, "#32770", title);
  HWND contents = window ? FindWindowExA(window, nullptr, "#32770", nullptr) : nullptr;
  return contents ? (IsWindowEnabled(contents) ? 1 : 0) : -1;
}

}  // namespace

TEST(TransformProgram, FreeTransformAppliedByADoubleClick) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "free"));
  const std::string saved = run.folder + "\\transformed.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(toolBoxEnabled(&run));
  ASSERT_EQ(paletteEnabled(&run, "Objects"), 1);
  ASSERT_EQ(paletteEnabled(&run, "History"), 1);

  // Ctrl+T puts the frame on the background: the tool box and the two palettes are off while it shows.
  programCommand(&run, commandFreeTransformKey);
  programWaitUntil([&] { return !toolBoxEnabled(&run); });
  EXPECT_FALSE(toolBoxEnabled(&run));
  EXPECT_EQ(paletteEnabled(&run, "Objects"), 0);
  EXPECT_EQ(paletteEnabled(&run, "History"), 0);
  // Skew on the way switches the frame's mode; Free Transform again brings it back.
  programCommand(&run, commandSkew);
  programCommand(&run, commandFreeTransform);
  RECT r;
  GetClientRect(view, &r);
  // A double-click inside applies the frame as it is: the object grows by its margin.
  PostMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
  programWaitIdle(view);
  programWaitUntil([&] { return toolBoxEnabled(&run) && paletteEnabled(&run, "History") == 1; });
  EXPECT_TRUE(toolBoxEnabled(&run));
  EXPECT_EQ(paletteEnabled(&run, "Objects"), 1);
  EXPECT_EQ(paletteEnabled(&run, "History"), 1);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProjectAs, saved));
  EXPECT_EQ(programClose(&run), 0u);
  Saved s;
  ASSERT_TRUE(readBack(saved, &s));
  EXPECT_EQ(s.content.width, 800);
  Object* background = objectListGetFirst(s.content.objects);
  ASSERT_NE(background, nullptr);
  const Image* image = objectGetImage(background);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 800 + 256);
  EXPECT_EQ(image->height, 800 + 256);
  int32_t x = 0, y = 0;
  objectGetPosition(background, &x, &y);
  EXPECT_EQ(x, -128);
  EXPECT_EQ(y, -128);
  // The margin is transparent, the canvas part opaque.
  const Image* mask = objectGetMask(background);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->channels[0].firstSample[10 * imageChannelStride(mask, 0) + 10], 0);
  EXPECT_EQ(mask->channels[0].firstSample[528 * imageChannelStride(mask, 0) + 528], 255);
}

TEST(TransformProgram, NumericTransformScalesByTypedPercentages) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "numeric"));
  const std::string saved = run.folder + "\\numeric.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);

  PostMessageA(run.frame, WM_COMMAND, commandNumericTransformKey, 0);
  HWND dialog = programWaitFor(&run, nullptr, "Numeric Transform");
  ASSERT_NE(dialog, nullptr);
  HWND width = programControlIn(dialog, 2065), height = programControlIn(dialog, 2067);
  ASSERT_NE(width, nullptr);
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(programTextOf(programControlIn(dialog, 2068)), "percent");
  programType(width, "50");
  programType(height, "25");
  programWaitIdle(dialog);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(programWaitGone(dialog));
  programWaitIdle(run.frame);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProjectAs, saved));
  EXPECT_EQ(programClose(&run), 0u);
  Saved s;
  ASSERT_TRUE(readBack(saved, &s));
  Object* background = objectListGetFirst(s.content.objects);
  ASSERT_NE(background, nullptr);
  const Image* image = objectGetImage(background);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 400);
  EXPECT_EQ(image->height, 200);
  int32_t x = -1, y = -1;
  objectGetPosition(background, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}
