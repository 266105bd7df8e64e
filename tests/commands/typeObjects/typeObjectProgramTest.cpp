// The program started from a copy of its folder: the user clicks the canvas with the Text tool,
// types a text and a size into the Type Tool dialog and presses OK, opens the dialog again with
// Alt+T and cancels it, makes the text bold through Object > Options..., renders it with
// Ctrl+Shift+R and saves; the project read back holds one rendered raster object with the text's
// coverage in the first colour.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/files/projectFormat.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\typeProgramFixtures"; }

uint8_t sampleOf(const Image* image, int k, int32_t x, int32_t y) {
  return image->channels[k].firstSample[y * imageChannelStride(image, k) + x * image->channels[k].pixelStep];
}

HWND waitForTypeDialog(ProgramRun* run) { return programWaitFor(run, nullptr, "Type Tool..."); }

// What was posted to the dialog before (keys, clicks) is handled before the button.
bool closeWith(ProgramRun* run, HWND dialog, int button) {
  programWaitIdle(dialog);
  PostMessageA(dialog, WM_COMMAND, button, 0);
  programWaitUntil([&] { return !IsWindow(dialog); });
  programWaitIdle(run->frame);
  return !IsWindow(dialog);
}

}  // namespace

TEST(TypeProgram, TheTextToolsDialogOptionsAndRenderAreSaved) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "type"));
  const std::string saved = run.folder + "\\typed.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);

  programCommand(&run, commandToolText);
  viewClick(view, {60, 60});
  HWND dialog = waitForTypeDialog(&run);
  ASSERT_NE(dialog, nullptr);
  HWND text = programControlIn(dialog, 2049), size = programControlIn(dialog, 2050);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(size, nullptr);
  programType(size, "64");
  programType(text, "Hello");
  ASSERT_TRUE(closeWith(&run, dialog, IDOK));

  // Alt+T opens a second one, which Cancel takes out again.
  PostMessageA(run.frame, WM_COMMAND, commandNewTypeObjectKey, 0);
  dialog = waitForTypeDialog(&run);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(closeWith(&run, dialog, IDCANCEL));

  // Object > Options... on the first: Bold.
  PostMessageA(run.frame, WM_COMMAND, commandObjectOptions, 0);
  dialog = waitForTypeDialog(&run);
  ASSERT_NE(dialog, nullptr);
  HWND bold = programControlIn(dialog, 2060);
  ASSERT_NE(bold, nullptr);
  PostMessageA(bold, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  PostMessageA(bold, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  ASSERT_TRUE(closeWith(&run, dialog, IDOK));

  programCommand(&run, commandRenderTypeObjectKey);
  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  ASSERT_EQ(objectListCount(content.objects), 2u);
  Object* typed = objectListGetAt(content.objects, 1);
  ASSERT_NE(typed, nullptr);
  EXPECT_STREQ(typed->name, "Type tool");
  uint32_t kind = 99;
  objectGetType(typed, &kind);
  EXPECT_EQ(kind, uint32_t(objectKindRaster));
  ASSERT_NE(typed->image, nullptr);
  ASSERT_NE(typed->mask, nullptr);
  // "Hello" at 64 pixels: wider than high, and covered in part.
  EXPECT_GT(typed->image->width, typed->image->height);
  EXPECT_GT(typed->image->height, 40);
  int covered = 0;
  for (int32_t y = 0; y < typed->mask->height; ++y)
    for (int32_t x = 0; x < typed->mask->width; ++x) covered += sampleOf(typed->mask, 0, x, y) > 128;
  EXPECT_GT(covered, 200);
  EXPECT_LT(covered, typed->mask->width * typed->mask->height);
  EXPECT_EQ(sampleOf(typed->image, 0, 1, 1), 255);  // the first colour, white
  projectFormatFreeObjects(content.objects, nullptr);
}
