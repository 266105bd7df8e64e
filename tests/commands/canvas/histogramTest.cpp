// Canvas > Histogram...: counts of the composited canvas, the statistics and the dialog's lines.
#include <string>

#include "commands/canvasCommands.h"
#include "shell/commandHandlers.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

// Checks the histogram's counts, means and medians on canvases of known solid colours, and then
// the text its dialog shows. The tests fill a project through solid, count it with histogramCount
// and open the dialog with cmdHistogram, where the queued answer runs histogramInspect while the
// dialog is up. Channel 0 combines the colour channels, and the following ones hold a single
// channel each.
class Histogram : public CanvasTest {};

struct HistogramLook {
  std::string pixels, median, average;
  std::vector<std::string> channels;
  std::string greenMedian;
};

std::string textOf(HWND w) {
  char text[128] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// Reads the lines once the graph has been painted, then shows the green channel.
void histogramInspect(HWND dialog, void* data) {
  HistogramLook* look = static_cast<HistogramLook*>(data);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  look->median = textOf(GetDlgItem(dialog, 2053));
  look->average = textOf(GetDlgItem(dialog, 2054));
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    std::string t = textOf(child);
    // The pixel count is found by its prefix among the dialog's children, not by a control id.
    if (t.rfind("Pixels:", 0) == 0) look->pixels = t;
  }
  SendMessageA(dialog, WM_COMMAND, 2563, 0);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  look->greenMedian = textOf(GetDlgItem(dialog, 2053));
  look->channels.push_back(textOf(GetDlgItem(dialog, 2048)));
}

Object* solid(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t mode, const uint8_t* samples) {
  Object* o = rasterObject(x, y, w, h, mode, 0);
  // samples must hold one value per channel of the image: three for RGB, one for gray.
  for (int k = 0; k < o->image->channelCount; ++k)
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i) sampleAt(o->image, k, i, j) = samples[k];
  return o;
}

}  // namespace

TEST_F(Histogram, PureRedCountsAtItsLevels) {
  Project* p = openProject(100, 50, colorModeRgb);
  ASSERT_NE(p, nullptr);
  const uint8_t red[3] = {255, 0, 0};
  addObject(p, solid(0, 0, 100, 50, colorModeRgb, red));
  HistogramData d = {};
  ASSERT_EQ(histogramCount(p, &d), 1);
  EXPECT_EQ(d.channels[1].counts[255], 5000u);
  EXPECT_EQ(d.channels[2].counts[0], 5000u);
  EXPECT_EQ(d.channels[3].counts[0], 5000u);
  // For pure red the combined level is (255 + 0 + 0) / 3 = 85.
  EXPECT_EQ(d.channels[0].counts[85], 5000u);
  EXPECT_DOUBLE_EQ(d.channels[0].mean, 85.0);
  EXPECT_DOUBLE_EQ(d.channels[1].mean, 255.0);
  // The median is not the level that holds the pixels: with one filled level at 255 it is 128,
  // with one at 0 or 85 it is 129.
  EXPECT_EQ(d.channels[1].median, 128u);
  EXPECT_EQ(d.channels[2].median, 129u);
  EXPECT_EQ(d.channels[0].median, 129u);
  EXPECT_EQ(d.channels[1].maximum, 5000u);
  HistogramLook look;
  wgSeamAnswerWith(2, histogramInspect, &look);
  cmdHistogram(frameWindow(), 40423, 0);
  EXPECT_EQ(look.pixels, "Pixels: 5000");
  EXPECT_EQ(look.average, "Average: 85.000");
  EXPECT_EQ(look.median, "Median: 129");
  EXPECT_EQ(look.greenMedian, "Median: 129");
  EXPECT_EQ(look.channels, std::vector<std::string>({"Green"}));
  EXPECT_FALSE(projectTestFlags(p, projectFlagBusy));
  EXPECT_EQ(historyCount(p), 0u);
}

TEST_F(Histogram, EveryPixelCountsOnceUncoveredAsWhiteHiddenLeftOut) {
  Project* p = openProject(300, 130, colorModeGray);
  ASSERT_NE(p, nullptr);
  const uint8_t dark[1] = {10}, mid[1] = {100};
  addObject(p, solid(0, 0, 200, 100, colorModeGray, dark));
  Object* hidden = addObject(p, solid(0, 0, 300, 130, colorModeGray, mid));
  objectClearFlags(hidden, objectFlagVisible);
  HistogramData d = {};
  ASSERT_EQ(histogramCount(p, &d), 1);
  uint64_t total = 0;
  // Of 39000 pixels, the 20000 under the dark object count at 10 and the 19000 uncovered ones at
  // 255. The sum goes wrong if a pixel is counted twice or dropped.
  for (uint32_t c : d.channels[0].counts) total += c;
  EXPECT_EQ(total, 300u * 130u);
  EXPECT_EQ(d.channels[0].counts[10], 200u * 100u);
  EXPECT_EQ(d.channels[0].counts[255], 300u * 130u - 200u * 100u);
  EXPECT_EQ(d.channels[0].counts[100], 0u);
  EXPECT_EQ(d.channels[1].counts[10], d.channels[0].counts[10]);
}

TEST_F(Histogram, ABusyProjectShowsNothing) {
  Project* p = openProject(20, 20, colorModeCmyk);
  ASSERT_NE(p, nullptr);
  projectTryLock(p);
  // Queued in case a dialog opens after all; none should, so the answer stays unused.
  wgSeamAnswer(2);
  EXPECT_EQ(cmdHistogram(frameWindow(), 40423, 0), 0);
  EXPECT_EQ(wgSeamShownCount(), 0);
  projectUnlock(p);
  wgSeamClear();
}

TEST_F(Histogram, TheMedianFollowsItsExchangeSort) {
  uint32_t counts[256] = {};
  EXPECT_EQ(histogramMedian(counts), 128u);
  for (uint32_t v = 0; v < 256; ++v) counts[v] = v;
  EXPECT_EQ(histogramMedian(counts), 128u);
  // In both uneven cases the median is the level whose count is 128: level 128 when the counts
  // rise, and level 127 when they fall, as 255 - 127 = 128.
  for (uint32_t v = 0; v < 256; ++v) counts[v] = 255 - v;
  EXPECT_EQ(histogramMedian(counts), 127u);
}
