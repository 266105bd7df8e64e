// The program started from a copy of its folder, driven by keys and mouse drags: the Crop tool's
// band becomes a frame that a double-click applies, the Move tool drags the background object, the
// Colour Picker takes black into the first colour that the next stroke paints; each project is
// saved through the Save As requester and read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/files/projectFormat.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\canvasToolsProgramFixtures"; }

// The zoom n:d the project window's caption shows, as " (RGB, n:d) ".
bool captionZoom(HWND view, int* num, int* den) {
  char text[256] = {};
  GetWindowTextA(GetParent(view), text, sizeof text);
  const char* open = std::strchr(text, '(');
  const char* comma = open ? std::strchr(open, ',') : nullptr;
  return comma && std::sscanf(comma + 1, " %d:%d", num, den) == 2 && *num > 0 && *den > 0;
}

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

}  // namespace

TEST(CanvasToolsProgram, ACropDragAppliedByADoubleClick) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "crop"));
  const std::string saved = run.folder + "\\cropped.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  int num = 0, den = 0;
  ASSERT_TRUE(captionZoom(view, &num, &den));

  // C, then a drag of 200 by 100 view pixels: the band becomes a frame; a double-click in it crops.
  programCommand(&run, commandToolCrop);
  RECT r;
  GetClientRect(view, &r);
  const POINT from = {r.right / 2 - 100, r.bottom / 2 - 50}, to = {r.right / 2 + 100, r.bottom / 2 + 50};
  viewDrag(view, from, to, 10);
  PostMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
  programWaitIdle(view);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProjectAs, saved));
  EXPECT_EQ(programClose(&run), 0u);
  Saved s;
  ASSERT_TRUE(readBack(saved, &s));
  const int wantWidth = 200 * den / num, wantHeight = 100 * den / num;
  EXPECT_NEAR(s.content.width, wantWidth, 2 * den);
  EXPECT_NEAR(s.content.height, wantHeight, 2 * den);
  Object* background = objectListGetFirst(s.content.objects);
  ASSERT_NE(background, nullptr);
  ASSERT_NE(objectGetImage(background), nullptr);
  EXPECT_EQ(objectGetImage(background)->width, s.content.width);
}

TEST(CanvasToolsProgram, AMoveDragMovesTheObject) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "move"));
  const std::string saved = run.folder + "\\moved.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  int num = 0, den = 0;
  ASSERT_TRUE(captionZoom(view, &num, &den));

  // V, then a drag of 60 by 30 view pixels over the background.
  programCommand(&run, commandToolMove);
  RECT r;
  GetClientRect(view, &r);
  const POINT from = {r.right / 2, r.bottom / 2}, to = {r.right / 2 + 60, r.bottom / 2 + 30};
  viewDrag(view, from, to, 6);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProjectAs, saved));
  EXPECT_EQ(programClose(&run), 0u);
  Saved s;
  ASSERT_TRUE(readBack(saved, &s));
  EXPECT_EQ(s.content.width, 800);
  Object* background = objectListGetFirst(s.content.objects);
  ASSERT_NE(background, nullptr);
  int32_t x = 0, y = 0;
  objectGetPosition(background, &x, &y);
  EXPECT_NEAR(x, 60 * den / num, den);
  EXPECT_NEAR(y, 30 * den / num, den);
}

TEST(CanvasToolsProgram, ThePickedColourPaintsTheNextStroke) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "picker"));
  const std::string saved = run.folder + "\\picked.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  RECT r;
  GetClientRect(view, &r);
  const int y = r.bottom / 2, x0 = r.right / 4, x1 = r.right * 3 / 4, xm = r.right / 2;

  // A white stroke across (the first colour at start), then K and a click on the black canvas, then
  // a stroke down across the white one: it paints black over it.
  programCommand(&run, commandToolPaint);
  viewDrag(view, {x0, y}, {x1, y}, (x1 - x0) / 10);
  programCommand(&run, commandToolColorPicker);
  viewClick(view, {xm, r.bottom / 8});
  programCommand(&run, commandToolPaint);
  viewDrag(view, {xm, y - 60}, {xm, y + 60}, 12);

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProjectAs, saved));
  EXPECT_EQ(programClose(&run), 0u);
  Saved s;
  ASSERT_TRUE(readBack(saved, &s));
  Object* o = objectListGetFirst(s.content.objects);
  ASSERT_NE(o, nullptr);
  const Image* image = objectGetImage(o);
  ASSERT_NE(image, nullptr);
  // The row of the white stroke: white on both sides of the middle, black across the middle.
  int32_t row = -1, most = 0;
  for (int32_t yy = 0; yy < image->height; ++yy) {
    int32_t white = 0;
    for (int32_t xx = 0; xx < image->width; ++xx)
      if (image->channels[0].firstSample[yy * imageChannelStride(image, 0) + xx * 3] == 255) ++white;
    if (white > most) {
      most = white;
      row = yy;
    }
  }
  ASSERT_GT(most, 100);
  const uint8_t* line = image->channels[0].firstSample + row * imageChannelStride(image, 0);
  int32_t first = -1, last = -1, darkInside = 0;
  for (int32_t xx = 0; xx < image->width; ++xx)
    if (line[xx * 3] == 255) {
      if (first < 0) first = xx;
      last = xx;
    }
  for (int32_t xx = first; xx <= last; ++xx)
    if (line[xx * 3] == 0) ++darkInside;
  EXPECT_GT(darkInside, 3);  // the black stroke crossed the white one
}
