// The program started from a copy of its folder: the user makes a new project, chooses the paint
// tool, drags a stroke over the canvas and sees it in the view, saves the project through the Save
// As requester and closes the program; the project file read back holds the stroke's pixels.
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

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\paintProgramFixtures"; }

}  // namespace

TEST(PaintProgram, AStrokeIsSavedInTheProject) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "stroke"));
  const std::string saved = run.folder + "\\painted.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);

  // The paint tool (the D key's command); a drag across the view paints with the first colour, white.
  programCommand(&run, commandToolPaint);
  RECT r;
  GetClientRect(view, &r);
  const int y = r.bottom / 2, x0 = r.right / 4, x1 = r.right * 3 / 4;
  viewDrag(view, {x0, y}, {x1, y}, (x1 - x0) / 10);

  // The stroke shows in the view: white along the drag, the black canvas above it.
  viewWaitPixel(view, {(x0 + x1) / 2, y}, [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) > 600; });
  const COLORREF shown = viewPixel(view, (x0 + x1) / 2, y), blank = viewPixel(view, (x0 + x1) / 2, y - 40);
  EXPECT_GT(GetRValue(shown) + GetGValue(shown) + GetBValue(shown), 600);
  EXPECT_LT(GetRValue(blank) + GetGValue(blank) + GetBValue(blank), 60);

  // Project > Save of a project without a file asks for its name.
  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  // The stroke in the file: white pixels in one band of the brush's height along a row, none
  // elsewhere, over the black background.
  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  EXPECT_EQ(800, content.width);
  Object* o = objectListGetFirst(content.objects);
  ASSERT_NE(o, nullptr);
  const Image* image = objectGetImage(o);
  ASSERT_NE(image, nullptr);
  int32_t left = image->width, right = -1, top = image->height, bottom = -1, white = 0;
  for (int32_t yy = 0; yy < image->height; ++yy)
    for (int32_t xx = 0; xx < image->width; ++xx) {
      const uint8_t v = image->channels[0].firstSample[yy * imageChannelStride(image, 0) + xx * 3];
      if (v == 0) continue;
      left = xx < left ? xx : left;
      right = xx > right ? xx : right;
      top = yy < top ? yy : top;
      bottom = yy > bottom ? yy : bottom;
      if (v == 255) ++white;
    }
  EXPECT_GT(white, 500);
  EXPECT_GE(right - left, 100);
  EXPECT_LE(bottom - top, 26);
  projectFormatFreeObjects(content.objects, nullptr);
}
