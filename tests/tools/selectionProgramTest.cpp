// The program started from a copy of its folder: the user makes a new project, drags a rectangle
// with the marquee (M), clicks the canvas with the Magic Wand (W), undoes the wand with Ctrl+Z and
// saves the project. The selection shows as the Quick Mask overlay: the view's pixels inside and
// outside the rectangle tell it after each step; the project read back is the untouched canvas.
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

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\selectionProgramFixtures"; }

}  // namespace

TEST(SelectionProgram, MarqueeAndWandShowInTheViewAndTheProjectIsSaved) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "select"));
  const std::string saved = run.folder + "\\selected.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);

  RECT r;
  GetClientRect(view, &r);
  const POINT inside = {r.right * 3 / 8, r.bottom * 3 / 8}, outside = {r.right * 5 / 8, r.bottom * 5 / 8};
  ASSERT_TRUE(viewWaitPixels(view, inside, outside, true)) << "the new canvas is one colour";

  // M and a drag over the upper left quarter of the view: the rectangle shows the Quick Mask.
  programCommand(&run, commandToolMarquee);
  viewDrag(view, {r.right / 4, r.bottom / 4}, {r.right / 2, r.bottom / 2});
  EXPECT_TRUE(viewWaitPixels(view, inside, outside, false)) << "the rectangle is selected, the rest not";
  const COLORREF selected = viewPixel(view, inside.x, inside.y), plain = viewPixel(view, outside.x, outside.y);

  // W and a click outside the rectangle: the black canvas is one region, all of it selected.
  programCommand(&run, commandToolMagicWand);
  viewClick(view, outside);
  // The display redraws tile by tile: the whole new picture, not a tile of it on the way.
  programWaitUntil([&] {
    return viewPixel(view, inside.x, inside.y) == selected && viewPixel(view, outside.x, outside.y) == selected;
  });
  EXPECT_TRUE(viewWaitPixels(view, inside, outside, true)) << "the wand selected the whole canvas";
  EXPECT_EQ(selected, viewPixel(view, outside.x, outside.y));

  // Ctrl+Z takes the wand's step back: the rectangle alone again.
  programCommand(&run, commandUndo);
  programWaitUntil([&] {
    return viewPixel(view, inside.x, inside.y) == selected && viewPixel(view, outside.x, outside.y) == plain;
  });
  EXPECT_TRUE(viewWaitPixels(view, inside, outside, false)) << "undo gave back the rectangle";
  EXPECT_EQ(plain, viewPixel(view, outside.x, outside.y));

  // Project > Save of a project without a file asks for its name.
  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  // Selecting changes no pixel: the saved canvas is all black.
  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  EXPECT_EQ(800, content.width);
  Object* o = objectListGetFirst(content.objects);
  ASSERT_NE(o, nullptr);
  const Image* image = objectGetImage(o);
  ASSERT_NE(image, nullptr);
  int nonBlack = 0;
  for (int c = 0; c < image->channelCount; ++c)
    for (int32_t yy = 0; yy < image->height; ++yy)
      for (int32_t xx = 0; xx < image->width; ++xx)
        nonBlack +=
            image->channels[c].firstSample[yy * imageChannelStride(image, c) + xx * image->channels[c].pixelStep] != 0;
  EXPECT_EQ(0, nonBlack);
  projectFormatFreeObjects(content.objects, nullptr);
}
