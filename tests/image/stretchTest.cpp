// imageStretch: nearest, bilinear and smoothstep, clipping and refusals.
#include <gtest/gtest.h>

#include <random>

#include "image/stretch.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

namespace {

// Each step right or down adds 100, so halfway places give round numbers. sampleAt takes the
// image, then channel, x and y.
ImagePtr twoByTwo() {
  ImagePtr s = makeImage(2, 2, colorModeGray);
  sampleAt(s.get(), 0, 0, 0) = 0;
  sampleAt(s.get(), 0, 1, 0) = 100;
  sampleAt(s.get(), 0, 0, 1) = 100;
  sampleAt(s.get(), 0, 1, 1) = 200;
  return s;
}

}  // namespace

TEST(Stretch, DoublingByEachQuality) {
  // Rows 0 and 1 cover both vertical cases of the doubling: row 0 lies exactly on source row 0,
  // row 1 halfway between the two source rows. With interpolation, (1, 1) is the mean of 0, 100,
  // 100 and 200, which is 100, and (2, 1) is the mean of 100 and 200, which is 150.
  struct Case {
    uint32_t flags;
    uint8_t firstRow[4], secondRow[4];
  };
  // In the last column the missing right neighbours both read as p00, so (3, 1) mixes 100 with
  // 200 + (100 - 200) / 2.
  const Case cases[] = {
      {0, {0, 0, 100, 100}, {0, 0, 100, 100}},
      {stretchBilinear, {0, 50, 100, 100}, {50, 100, 150, 125}},
      // Smoothstep at t = 0.5 weighs 0.5 as bilinear does.
      {stretchSmoothstep, {0, 50, 100, 100}, {50, 100, 150, 125}},
      {stretchBilinear | stretchSmoothstep, {0, 50, 100, 100}, {50, 100, 150, 125}},
  };
  ImagePtr s = twoByTwo();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ImagePtr d = makeImage(4, 4, colorModeGray);
    // The destination rectangle (x, y, width, height) comes before the source rectangle, although
    // the source image is passed first.
    ASSERT_EQ(1, imageStretch(s.get(), d.get(), 0, 0, 4, 4, 0, 0, 2, 2, c.flags));
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(c.firstRow[x], sampleAt(d.get(), 0, x, 0)) << x;
      EXPECT_EQ(c.secondRow[x], sampleAt(d.get(), 0, x, 1)) << x;
    }
  }
}

// The smoothstep weight is 3t² - 2t³. At t = 0.25 that is 0.1875 - 0.03125 = 0.15625, and 200
// times that is 31.25, stored as 31. Column 2 has t = 0.5, where the weight is 0.5 again and gives
// 100.
TEST(Stretch, SmoothstepWeightAtAQuarter) {
  // 1 x 1 of 0, 200 stretched by 4: column 1 sits at t = 0.25.
  ImagePtr s = makeImage(2, 1, colorModeGray), d = makeImage(8, 1, colorModeGray), b = makeImage(8, 1, colorModeGray);
  // Sample (0, 0) is not set, so the expected values rest on makeImage starting at 0.
  sampleAt(s.get(), 0, 1, 0) = 200;
  ASSERT_EQ(1, imageStretch(s.get(), d.get(), 0, 0, 8, 1, 0, 0, 2, 1, stretchSmoothstep));
  ASSERT_EQ(1, imageStretch(s.get(), b.get(), 0, 0, 8, 1, 0, 0, 2, 1, stretchBilinear));
  EXPECT_EQ(31, sampleAt(d.get(), 0, 1, 0));  // 200 * 0.15625
  EXPECT_EQ(50, sampleAt(b.get(), 0, 1, 0));  // 200 * 0.25
  EXPECT_EQ(100, sampleAt(d.get(), 0, 2, 0));
}

// Enlarging one pixel must spread it unchanged, since missing neighbours read as p00 and mixing
// equal values changes nothing. Shrinking 5 x 3 to one pixel must pick the top left sample:
// destination column 0 maps to source offset 0, and no quality averages the area.
TEST(Stretch, OneByOneBothWays) {
  for (uint32_t flags : {0u, uint32_t(stretchBilinear), uint32_t(stretchSmoothstep)}) {
    for (int32_t mode : {colorModeGray, colorModeRgb, colorModeCmyk}) {
      ImagePtr one = makeImage(1, 1, mode), big = makeImage(5, 3, mode);
      // A different value per channel makes a mix-up between channels show.
      for (int k = 0; k < one->channelCount; ++k) sampleAt(one.get(), k, 0, 0) = uint8_t(40 + k);
      ASSERT_EQ(1, imageStretch(one.get(), big.get(), 0, 0, 5, 3, 0, 0, 1, 1, flags));
      for (int k = 0; k < one->channelCount; ++k)
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 5; ++x) EXPECT_EQ(40 + k, sampleAt(big.get(), k, x, y));
      std::mt19937 rng(1);
      fillRandom(big.get(), rng);
      ASSERT_EQ(1, imageStretch(big.get(), one.get(), 0, 0, 1, 1, 0, 0, 5, 3, flags));
      for (int k = 0; k < one->channelCount; ++k) EXPECT_EQ(sampleAt(big.get(), k, 0, 0), sampleAt(one.get(), k, 0, 0));
    }
  }
}

// Both rectangles are 20 wide, so the scale is 1 and the visible columns 0 to 4 must read 100 to
// 140.
TEST(Stretch, NearestClipsTheDestination) {
  // Destination rectangle from x = -10: column 0 takes the source position of offset 10.
  ImagePtr s = makeImage(20, 1, colorModeGray), d = makeImage(5, 1, colorModeGray);
  for (int x = 0; x < 20; ++x) sampleAt(s.get(), 0, x, 0) = uint8_t(x * 10);
  ASSERT_EQ(1, imageStretch(s.get(), d.get(), -10, 0, 20, 1, 0, 0, 20, 1, 0));
  for (int x = 0; x < 5; ++x) EXPECT_EQ((x + 10) * 10, sampleAt(d.get(), 0, x, 0));
}

TEST(Stretch, RectanglesOutsideAreCutForEveryQuality) {
  // Every path, every mode: rectangles reaching beyond either image write only inside the
  // destination and read only inside the source (checked by the sanitizers), and pixels whose
  // source place is outside stay as they were.
  for (int32_t mode : {colorModeBitmap, colorModeGray, colorModePalette, colorModeRgb, colorModeCmyk}) {
    for (uint32_t flags : {0u, uint32_t(stretchBilinear), uint32_t(stretchSmoothstep)}) {
      ImagePtr s = makeImage(4, 4, mode), big = makeImage(9, 9, mode);
      // The 5 x 5 view leaves a frame of two pixels around it inside the 9 x 9 image, where a
      // write past the view's edges becomes visible.
      ImagePtr d = makeView(big.get(), 2, 2, 5, 5);
      std::mt19937 rng(mode + flags);
      fillRandom(s.get(), rng);
      // Just channel 0 gets the marker 77, so the checks below read that channel alone.
      fillValue(big.get(), 0, 77);
      // Twenty columns over ten source columns give a step of 0.5. Rounding the corner's -0.5
      // toward zero would land on source column 0 and overwrite the marker, so places below 0 have
      // to be told apart before they become whole numbers.
      ASSERT_EQ(1, imageStretch(s.get(), d.get(), -3, -3, 20, 20, -2, -2, 10, 10, flags));
      // This one passes the far edges of both images. It starts at (3, 3) and so leaves the corner
      // checked below alone.
      ASSERT_EQ(1, imageStretch(s.get(), d.get(), 3, 3, 40, 40, 2, 2, 8, 8, flags));
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
          if (x < 2 || y < 2 || x >= 7 || y >= 7) {
            EXPECT_EQ(77, sampleAt(big.get(), 0, x, y));
          }
      // Source place (-2 + 3 / 2, ...) = (-0.5, ...) is outside: the view's corner kept its value.
      EXPECT_EQ(77, sampleAt(d.get(), 0, 0, 0));
    }
  }
}

// Palette indexes can't be mixed: bilinear would turn 3 and 9 into 6 in column 1, an unrelated
// colour. The bilinear flag is accepted and the call still returns 1.
TEST(Stretch, IndexedModesAreNearestOnChannelZero) {
  ImagePtr s = makeImage(2, 1, colorModePalette), d = makeImage(4, 1, colorModePalette);
  sampleAt(s.get(), 0, 0, 0) = 3;
  sampleAt(s.get(), 0, 1, 0) = 9;
  ASSERT_EQ(1, imageStretch(s.get(), d.get(), 0, 0, 4, 1, 0, 0, 2, 1, stretchBilinear));
  const uint8_t want[4] = {3, 3, 9, 9};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(want[x], sampleAt(d.get(), 0, x, 0));
  // The stretch carries over indexes alone and gives the destination no palette.
  EXPECT_EQ(nullptr, d->channels[0].palette);
}

// A refusal returns 0: for differing colour modes, an empty source or destination rectangle, or a
// null source. Lab differs from these, as it reports 1 while the destination keeps its zeros even
// though the source holds 50.
TEST(Stretch, Refusals) {
  ImagePtr g = makeImage(4, 4, colorModeGray), rgb = makeImage(4, 4, colorModeRgb);
  EXPECT_EQ(0, imageStretch(g.get(), rgb.get(), 0, 0, 4, 4, 0, 0, 4, 4, 0));
  EXPECT_EQ(0, imageStretch(g.get(), g.get(), 0, 0, 4, 4, 0, 0, 0, 4, 0));  // source width 0
  EXPECT_EQ(0, imageStretch(g.get(), g.get(), 0, 0, 4, 0, 0, 0, 4, 4, 0));
  EXPECT_EQ(0, imageStretch(nullptr, g.get(), 0, 0, 4, 4, 0, 0, 4, 4, 0));
  // CIE Lab: 1, nothing written.
  ImagePtr a = makeImage(2, 2, colorModeLab), b = makeImage(4, 4, colorModeLab);
  fillValue(a.get(), 0, 50);
  EXPECT_EQ(1, imageStretch(a.get(), b.get(), 0, 0, 4, 4, 0, 0, 2, 2, stretchBilinear));
  EXPECT_EQ(0, sampleAt(b.get(), 0, 1, 1));
}
