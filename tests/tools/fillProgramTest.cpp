// The program started from a copy of its folder: on a new black project the user clicks with the
// Paint Can and the Magic Eraser and drags with the Gradient and the Line, saves through the
// requester and closes the program; the project file read back holds each tool's change.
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

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\fillProgramFixtures"; }

uint8_t sample(const Image* im, int k, int32_t x, int32_t y) {
  return im->channels[k].firstSample[int64_t(y) * imageChannelStride(im, k) + int64_t(x) * im->channels[k].pixelStep];
}

// The project file's first object: its red channel and its transparency mask, row by row.
struct Saved {
  int32_t w = 0, h = 0;
  std::vector<uint8_t> red, mask;
  uint8_t r(int32_t x, int32_t y) const { return red[size_t(y) * w + x]; }
  uint8_t m(int32_t x, int32_t y) const { return mask.empty() ? 255 : mask[size_t(y) * w + x]; }
};

bool readBack(const std::string& path, Saved* out) {
  ProjectFileContent content = {};
  uint32_t error = 0;
  if (projectFormatRead(path.c_str(), nullptr, &content, &error) != 1) return false;
  Object* o = objectListGetFirst(content.objects);
  const Image* image = o ? objectGetImage(o) : nullptr;
  const Image* mask = o ? objectGetMask(o) : nullptr;
  if (image) {
    out->w = image->width;
    out->h = image->height;
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) {
        out->red.push_back(sample(image, 0, x, y));
        if (mask) out->mask.push_back(sample(mask, 0, x, y));
      }
  }
  projectFormatFreeObjects(content.objects, nullptr);
  return image != nullptr;
}

// A canvas point of the view's client point: the view shows the whole 800 x 800 canvas centred.
class FillProgram : public ::testing::Test {
 protected:
  void start(const char* name) {
    ASSERT_TRUE(programStart(&run, fixtureRoot(), name));
    saved = run.folder + "\\filled.kvr";
    view = programNewProject(&run);
    ASSERT_NE(view, nullptr);
    GetClientRect(view, &client);
  }
  void saveAndRead(Saved* out) {
    ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
    EXPECT_EQ(programClose(&run), 0u);
    ASSERT_TRUE(readBack(saved, out));
    ASSERT_EQ(800, out->w);
  }
  POINT centre() const { return {client.right / 2, client.bottom / 2}; }

  ProgramRun run;
  std::string saved;
  HWND view = nullptr;
  RECT client = {};
};

TEST_F(FillProgram, PaintCanFillsTheBlackCanvasWithWhite) {
  start("paintCan");
  programCommand(&run, commandToolPaintCan);
  viewClick(view, centre());
  // The fill shows in the view: the canvas is no longer black at the click.
  viewWaitPixel(view, centre(), [](COLORREF c) { return GetRValue(c) > 0; });
  EXPECT_GT(GetRValue(viewPixel(view, centre().x, centre().y)), 0);
  Saved s;
  saveAndRead(&s);
  // The whole canvas is one region: every pixel away from the edge has the same grey of the
  // first colour (white) at the Paint Can's opacity.
  const uint8_t v = s.r(400, 400);
  EXPECT_GT(v, 20);
  EXPECT_EQ(v, s.r(10, 10));
  EXPECT_EQ(v, s.r(790, 500));
  EXPECT_LT(s.r(0, 400), v);  // the softened edge
}

TEST_F(FillProgram, MagicEraserMakesTheCanvasTransparent) {
  start("magicEraser");
  // E twice: the Eraser, then the Magic Eraser of its family.
  programCommand(&run, commandToolEraser);
  programCommand(&run, commandToolEraser);
  viewClick(view, centre());
  Saved s;
  saveAndRead(&s);
  ASSERT_FALSE(s.mask.empty());
  EXPECT_LT(s.m(400, 400), 255);
  EXPECT_EQ(s.m(400, 400), s.m(100, 700));
  EXPECT_EQ(0, s.r(400, 400));  // the pixels stay black
}

TEST_F(FillProgram, GradientRunsFromWhiteToBlackAlongTheDrag) {
  start("gradient");
  programCommand(&run, commandToolGradient);
  const int y = client.bottom / 2, x0 = client.right / 4, x1 = client.right * 3 / 4;
  viewDrag(view, {x0, y}, {x1, y}, 8);
  Saved s;
  saveAndRead(&s);
  // Style 1, from the first colour (white) to the second (black): left of the drag white, right of
  // it black, rising grey between, the same down every column.
  EXPECT_GT(s.r(5, 400), 250);
  EXPECT_LT(s.r(795, 400), 3);
  const uint8_t middle = s.r(400, 400);
  EXPECT_GT(middle, 80);
  EXPECT_LT(middle, 180);
  EXPECT_EQ(middle, s.r(400, 10));
  EXPECT_GE(s.r(300, 100), s.r(500, 100));
}

TEST_F(FillProgram, LineDrawsAWhiteLineAcrossTheCanvas) {
  start("line");
  programCommand(&run, commandToolLine);
  const int y = client.bottom / 2, x0 = client.right / 4, x1 = client.right * 3 / 4;
  viewDrag(view, {x0, y}, {x1, y}, 8);
  Saved s;
  saveAndRead(&s);
  int32_t left = s.w, right = -1, top = s.h, bottom = -1, white = 0;
  for (int32_t yy = 0; yy < s.h; ++yy)
    for (int32_t xx = 0; xx < s.w; ++xx) {
      const uint8_t v = s.r(xx, yy);
      if (v == 0) continue;
      left = std::min(left, xx);
      right = std::max(right, xx);
      top = std::min(top, yy);
      bottom = std::max(bottom, yy);
      white += v == 255;
    }
  // A horizontal band across the middle, no taller than the arrowhead.
  EXPECT_GT(white, 200);
  EXPECT_GE(right - left, 200);
  EXPECT_LE(bottom - top, 26);
  EXPECT_LT(top, 420);
  EXPECT_GT(bottom, 380);
}

}  // namespace
