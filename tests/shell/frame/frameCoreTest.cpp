// The frame's arithmetic: the screen layout, the zoom steps, the status-bar texts, its layout and
// the zoom drag's bands.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/frame/screenLayout.h"
#include "shell/frame/statusBarText.h"

namespace {

// A 1024x768 screen filled by the client area. Fields not set here stay zero, and the dock widths
// are given even when a dock is closed, which is how the tool box can keep its place.
ScreenLayoutInput screen1024(int fullScreen, int commandsOpen, int palettesOpen) {
  ScreenLayoutInput in = {};
  in.clientRight = 1024;
  in.clientBottom = 768;
  in.screenWidth = 1024;
  in.screenHeight = 768;
  in.fullScreen = fullScreen;
  in.commandsOpen = commandsOpen;
  in.palettesOpen = palettesOpen;
  in.commandsWidth = 97;
  in.palettesWidth = 213;
  in.barHeight = 37;
  in.statusHeight = 30;
  return in;
}

}  // namespace

// Frame values are left, top, right, bottom. An open dock overlaps the frame by one pixel: the
// left edge is 97 - 1 = 96 and the right edge 1024 - 213 + 1 = 812. The bottom is 768 - 37 - 30 =
// 701, and full screen ignores docks and bars.
TEST(ScreenLayout, FrameBetweenTheDocksAboveTheToolBoxRow) {
  struct Case {
    int full, commands, palettes;
    int32_t frame[4];
  } cases[] = {
      {0, 1, 1, {96, 0, 812, 701}},
      {0, 0, 1, {0, 0, 812, 701}},
      {0, 1, 0, {96, 0, 1024, 701}},
      {0, 0, 0, {0, 0, 1024, 701}},
      {1, 1, 1, {0, 0, 1024, 768}},
  };
  for (const Case& c : cases) {
    ScreenLayoutInput in = screen1024(c.full, c.commands, c.palettes);
    ScreenLayout out;
    screenLayoutCompute(&in, &out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.frame[i], c.frame[i]) << c.full << c.commands << c.palettes << " " << i;
    if (c.full) {
      EXPECT_EQ(out.toolBoxMoved, 0);
    } else {
      // The tool box spans between the docks whether they are open or closed.
      EXPECT_EQ(out.toolBoxMoved, 1);
      EXPECT_EQ(out.toolBox[0], 96);
      EXPECT_EQ(out.toolBox[1], 768 - 37 - 30);
      // The third value is a width, not a right edge: 812 - 96 = 716.
      EXPECT_EQ(out.toolBox[2], 1024 - 213 + 1 - 96);
      EXPECT_EQ(out.toolBox[3], 37);
    }
  }
}

// The ratio moves one whole step at a time and one side is always 1, so 1:2 goes in to 1:1 and 2:1
// goes out to 1:1.
TEST(ScreenLayout, ZoomStepsStopAtBothEnds) {
  struct Case {
    int n, d, inN, inD, outN, outD;
  } cases[] = {
      {1, 16, 1, 15, 1, 16},  // 1:16 out stays
      {1, 2, 1, 1, 1, 3},     {1, 1, 2, 1, 1, 2},   {2, 1, 3, 1, 1, 1},
      {16, 1, 16, 1, 15, 1},  // 16:1 in stays
  };
  for (const Case& c : cases) {
    int n = c.n, d = c.d;
    zoomStepIn(&n, &d);
    EXPECT_EQ(n, c.inN) << c.n << ":" << c.d;
    EXPECT_EQ(d, c.inD) << c.n << ":" << c.d;
    n = c.n, d = c.d;
    zoomStepOut(&n, &d);
    EXPECT_EQ(n, c.outN) << c.n << ":" << c.d;
    EXPECT_EQ(d, c.outD) << c.n << ":" << c.d;
  }
  // Zoom In from 1:2 gives 1:1, then 2:1.
  int n = 1, d = 2;
  zoomStepIn(&n, &d);
  zoomStepIn(&n, &d);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(d, 1);
  // A null pointer must be tolerated; the call has no result to check.
  zoomStepIn(nullptr, &d);
}

TEST(StatusBarText, ProjectFieldAndZoom) {
  char text[64];
  statusBarProjectText(text, sizeof text, 8, 640, 480, 1);
  EXPECT_STREQ(text, "RGB 640 x 480 G ");
  statusBarProjectText(text, sizeof text, 16, 20, 10, 0);
  EXPECT_STREQ(text, "CMYK 20 x 10 ");
  // Mode 3 is no single known mode, so its name is empty and the leading space remains.
  statusBarProjectText(text, sizeof text, 3, 1, 2, 0);
  EXPECT_STREQ(text, " 1 x 2 ");
  const struct {
    uint32_t mode;
    const char* name;
  } names[] = {{1, "Monochrome"}, {2, "Grayscale"}, {4, "Palette"}, {8, "RGB"}, {16, "CMYK"}, {64, "Lab"}, {32, ""}};
  for (const auto& n : names) EXPECT_STREQ(statusBarModeName(n.mode), n.name);

  statusBarZoomText(text, sizeof text, 1, 2);
  EXPECT_STREQ(text, "@ 50 %");
  // 1:16 is 6.25 percent, shown without the fraction.
  statusBarZoomText(text, sizeof text, 1, 16);
  EXPECT_STREQ(text, "@ 6 %");
  statusBarZoomText(text, sizeof text, 16, 1);
  EXPECT_STREQ(text, "@ 1600 %");
  // Cut to the buffer, always terminated.
  char small[4];
  // Four bytes hold three characters of "@ 1600 %" and the terminator.
  statusBarZoomText(small, sizeof small, 16, 1);
  EXPECT_STREQ(small, "@ 1");
}

TEST(StatusBarText, LayoutPlacesTheFieldsUnderTheDocks) {
  StatusBarPlace places[statusBarControlCount];
  // A 1024-pixel bar 30 high: controls 20 high at y 5.
  statusBarLayoutCompute(0, 0, 1024, 30, 213, 116, places);
  // Finds a control by id, so the order of the places does not matter. An id that was not placed
  // gives -1 and zeros, which fail the checks below.
  auto at = [&](int id) {
    for (const StatusBarPlace& p : places)
      if (p.id == id) return p;
    return StatusBarPlace{-1, 0, 0, 0, 0};
  };
  EXPECT_EQ(at(statusBarNavigator).x, 4);
  EXPECT_EQ(at(statusBarNavigator).y, 5);
  EXPECT_EQ(at(statusBarNavigator).height, 20);
  EXPECT_EQ(at(statusBarZoom).x, 82);
  // The hint takes what is left between the fixed parts: 1024 - 116 - 213 - 242 = 453.
  EXPECT_EQ(at(statusBarHint).width, 1024 - 116 - 213 - 242);
  EXPECT_EQ(at(statusBarProjects).x, 1024 - 116 - 213 - 4);
  EXPECT_EQ(at(statusBarProjectField).x, 1024 - 213);
  EXPECT_EQ(at(statusBarProjectField).width, 213 - 12 - 40);
  EXPECT_EQ(at(statusBarClose).x, 1024 - 20 - 4);
  EXPECT_EQ(at(statusBarMinimize).x, 1024 - 40 - 8);
}

// Above the middle the numerator falls from 16 by one a band; below it the denominator is y / 25 -
// 15, with fractions kept. So y 430 gives 17.2 - 15 = 2.2, and y 385 is held at 1:1.
TEST(StatusBarText, ZoomDragBands) {
  // 775 / 31 = 25 pixels a band.
  struct Case {
    int32_t y;
    float num, den;
  } cases[] = {{0, 16, 1}, {25, 15, 1}, {15 * 25 + 10, 1, 1}, {16 * 25, 1, 1}, {30 * 25, 1, 15}, {17 * 25 + 5, 1, 2.2f}};
  for (const Case& c : cases) {
    float n, d;
    statusBarZoomAt(c.y, 775, &n, &d);
    EXPECT_FLOAT_EQ(n, c.num) << c.y;
    EXPECT_FLOAT_EQ(d, c.den) << c.y;
  }
}
