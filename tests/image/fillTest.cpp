// Colour fills, masked fills, the paint kernel, bitmap coverage and checkerboards.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/blend.h"
#include "image/fill.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

namespace {

// Checks the fill functions sample by sample against fixed numbers, against copies taken before
// the fill, or against the blend tables combined by hand. The suite setup runs blendTablesInit
// once before the first test, because the blended fills and the expected values both read those
// tables. Masked fills are also run with rectangles that leave the image, where clipping has to
// move the mask along with the destination. Refused calls return 0, and several tests then read a
// sample to see that nothing was written.
class Fill : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { blendTablesInit(); }
};

}  // namespace

TEST_F(Fill, ColourConversions) {
  struct Case {
    int32_t from;
    uint8_t color[4];
    int32_t to;
    uint8_t want[4];
  };
  // CMYK samples count ink, so 0 is none and grey 200 becomes black 55. RGB to grey is the plain
  // mean: (10 + 20 + 40) / 3 gives 23. From CMYK, black is subtracted from every component and the
  // result stops at 0: 255 - 200 - 100 gives 0, 255 - 0 - 100 gives 155. The grey 175 is the mean
  // of 205, 175 and 145.
  const Case cases[] = {
      {colorModeGray, {128}, colorModeRgb, {128, 128, 128}},
      {colorModeGray, {200}, colorModeCmyk, {0, 0, 0, 55}},
      {colorModeRgb, {10, 20, 40}, colorModeGray, {23}},
      {colorModeRgb, {255, 0, 0}, colorModeCmyk, {0, 255, 255, 0}},
      {colorModeCmyk, {200, 0, 0, 100}, colorModeRgb, {0, 155, 155}},
      {colorModeCmyk, {30, 60, 90, 20}, colorModeGray, {175}},
      {colorModeRgb, {1, 2, 3}, colorModeRgb, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    ImagePtr image = makeImage(3, 2, c.to);
    ASSERT_EQ(1, imageFillColor(image.get(), c.color, c.from)) << c.from << " to " << c.to;
    for (int k = 0; k < image->channelCount; ++k)
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(c.want[k], sampleAt(image.get(), k, x, y)) << k;
  }
  // Modes the conversion does not serve: nothing written.
  ImagePtr palette = makeImage(2, 2, colorModePalette);
  const uint8_t grey[1] = {5};
  EXPECT_EQ(0, imageFillColor(palette.get(), grey, colorModeGray));
  EXPECT_EQ(0, sampleAt(palette.get(), 0, 0, 0));
  ImagePtr g = makeImage(2, 2, colorModeGray);
  EXPECT_EQ(0, imageFillColor(g.get(), grey, colorModeHsb));
  EXPECT_EQ(0, imageFillColor(g.get(), nullptr, colorModeGray));
  // A component above 255 is accepted: 0x1FF is 511 and ends as 255.
  const uint32_t components[1] = {0x1FF};
  ASSERT_EQ(1, imageFillChannels(g.get(), components));
  EXPECT_EQ(255, sampleAt(g.get(), 0, 1, 1));
}

TEST_F(Fill, BlendAndOpacity) {
  ImagePtr image = makeImage(4, 1, colorModeGray);
  for (int x = 0; x < 4; ++x) sampleAt(image.get(), 0, x, 0) = uint8_t(60 * x);
  ImagePtr before(imageDuplicate(image.get()));
  const uint8_t c[1] = {200};
  // Opacity 0 counts as success, not as a refusal, yet leaves the pixels as they were.
  ASSERT_EQ(1, imageFillColorBlend(image.get(), c, colorModeGray, blendScreen, 0));
  EXPECT_TRUE(samePixels(before.get(), image.get()));
  ASSERT_EQ(1, imageFillColorBlend(image.get(), c, colorModeGray, blendNormal, 255));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(200, sampleAt(image.get(), 0, x, 0));
  // A middle opacity against the two tables.
  const BlendTable* m = blendMultiplyTable();
  const BlendTable* t = blendModeGetTable(blendDarker);
  ImagePtr mixed(imageDuplicate(before.get()));
  ASSERT_EQ(1, imageFillColorBlend(mixed.get(), c, colorModeGray, blendDarker, 90));
  for (int x = 0; x < 4; ++x) {
    const int d = sampleAt(before.get(), 0, x, 0);
    // The table row is the fill colour and the column the old sample, so the index is 200 * 256 +
    // d. The two shares, 90 and 255 - 90 = 165, are rounded separately before they are added; one
    // combined rounding could differ by 1.
    EXPECT_EQ(blendMul(m, 90, t[200 * 256 + d]) + blendMul(m, 165, d), sampleAt(mixed.get(), 0, x, 0));
  }
}

TEST_F(Fill, MaskedFillTouchesOnlyTheMask) {
  ImagePtr image = makeImage(8, 6, colorModeRgb), mask = makeImage(4, 4, colorModeGray);
  std::mt19937 rng(12);
  fillRandom(image.get(), rng);
  ImagePtr before(imageDuplicate(image.get()));
  for (int y = 0; y < 4; ++y) sampleAt(mask.get(), 0, y, y) = 255;  // a diagonal
  const uint8_t red[3] = {255, 0, 0};
  // The rectangle starts above and left of the image: it is clipped with the mask.
  ASSERT_EQ(1, imageFillColorMasked(image.get(), red, colorModeRgb, blendNormal, 255, mask.get(), -1, -1, 4, 4, 0, 0));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      for (int k = 0; k < 3; ++k) {
        // Mask sample (i, i) lands on image pixel (i - 1, i - 1). Sample (0, 0) falls outside,
        // which leaves (0, 0), (1, 1) and (2, 2) painted.
        const bool painted = x == y && x < 3;
        EXPECT_EQ(painted ? red[k] : sampleAt(before.get(), k, x, y), sampleAt(image.get(), k, x, y)) << x << "," << y;
      }
  // Lighter at full coverage: the Lighter result of 100 over 180.
  ImagePtr tile = makeImage(2, 2, colorModeGray), full = makeImage(2, 2, colorModeGray);
  fillValue(tile.get(), 0, 180);
  fillValue(full.get(), 0, 255);
  const uint8_t hundred[1] = {100};
  ASSERT_EQ(1, imageFillColorMasked(tile.get(), hundred, colorModeGray, blendLighter, 255, full.get(), 0, 0, 2, 2, 0, 0));
  EXPECT_EQ(blendModeGetTable(blendLighter)[100 * 256 + 180], sampleAt(tile.get(), 0, 1, 1));
  // A missing mask is refused, and so is the zero width in the next call.
  EXPECT_EQ(0, imageFillColorMasked(tile.get(), hundred, colorModeGray, 0, 255, nullptr, 0, 0, 2, 2, 0, 0));
  EXPECT_EQ(0, imageFillColorMasked(tile.get(), hundred, colorModeGray, 0, 255, full.get(), 0, 0, 0, 2, 0, 0));
}

TEST_F(Fill, TwoDabsFromOneBaseEqualOne) {
  ImagePtr base = makeImage(6, 6, colorModeRgb), once = makeImage(6, 6, colorModeRgb), twice = makeImage(6, 6, colorModeRgb),
           coverage = makeImage(6, 6, colorModeGray);
  std::mt19937 rng(13);
  fillRandom(base.get(), rng);
  fillRandom(coverage.get(), rng);
  const uint8_t blue[3] = {0, 0, 255};
  // Both images get a first dab, and twice then gets a second. The blend reads base rather than
  // the destination, so repeating a dab must not build up colour.
  for (Image* d : {once.get(), twice.get()})
    ASSERT_EQ(1, imageFillColorTwoMasks(d, base.get(), blue, colorModeRgb, blendMultiply, 255, coverage.get(), 0, 0, 6, 6, 0, 0));
  ASSERT_EQ(1, imageFillColorTwoMasks(twice.get(), base.get(), blue, colorModeRgb, blendMultiply, 255, coverage.get(), 0, 0, 6, 6, 0, 0));
  EXPECT_TRUE(samePixels(once.get(), twice.get()));
  const BlendTable* m = blendMultiplyTable();
  const BlendTable* t = blendModeGetTable(blendMultiply);
  for (int k = 0; k < 3; ++k) {
    const int b = sampleAt(base.get(), k, 2, 3), a = sampleAt(coverage.get(), 0, 2, 3);
    EXPECT_EQ(blendMul(m, a, t[blue[k] * 256 + b]) + blendMul(m, 255 - a, b), sampleAt(once.get(), k, 2, 3));
  }
  // A mask smaller than the base is clipped with it.
  ImagePtr small = makeImage(2, 2, colorModeGray);
  fillValue(small.get(), 0, 255);
  ImagePtr d = makeImage(6, 6, colorModeRgb);
  ASSERT_EQ(1, imageFillColorTwoMasks(d.get(), base.get(), blue, colorModeRgb, blendNormal, 255, small.get(), 0, 0, 6, 6, 0, 0));
  EXPECT_EQ(255, sampleAt(d.get(), 2, 1, 1));
  // The 6 x 6 rectangle shrinks to the 2 x 2 mask. Outside it the destination keeps its own 0 and
  // is not filled from base.
  EXPECT_EQ(0, sampleAt(d.get(), 2, 2, 2));
}

TEST_F(Fill, DabsAtTheImageCorners) {
  // A 5 x 5 dab of full coverage at each corner, half outside, through the Lighter table.
  ImagePtr tile = makeImage(8, 8, colorModeGray), dab = makeImage(5, 5, colorModeGray);
  fillValue(dab.get(), 0, 255);
  const uint8_t white[1] = {200};
  const int corners[4][2] = {{-2, -2}, {5, -2}, {-2, 5}, {5, 5}};
  for (auto& c : corners)
    ASSERT_EQ(1, imageFillColorMasked(tile.get(), white, colorModeGray, blendLighter, 255, dab.get(), c[0], c[1], 5, 5, 0, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // A dab at -2 covers columns 0 to 2 and one at 5 covers 5 to 7, so columns and rows 3 and 4
      // stay untouched.
      const bool covered = (x < 3 || x >= 5) && (y < 3 || y >= 5);
      EXPECT_EQ(covered ? 200 : 0, sampleAt(tile.get(), 0, x, y)) << x << "," << y;
    }
}

TEST_F(Fill, BitmapCoverage) {
  // Three output pixels: a full cell, one bit, an empty cell; rows of 3 bytes lie 4 apart.
  std::vector<uint8_t> bits(8 * 4, 0);
  for (int r = 0; r < 8; ++r) bits[size_t(r * 4)] = 0xFF;
  // An output pixel stands for 8 x 8 bits, one byte in each of 8 rows. One set bit of 64 is 255 /
  // 64, rounded to 4.
  bits[1] = 0x10;
  ImagePtr image = makeImage(3, 1, colorModeGray);
  fillValue(image.get(), 0, 9);
  ASSERT_EQ(1, imageMergeBitmapCoverage(image.get(), 0, 0, bits.data(), 0, 0, 3, 1, 3, 5));
  EXPECT_EQ(255, sampleAt(image.get(), 0, 0, 0));
  EXPECT_EQ(4, sampleAt(image.get(), 0, 1, 0));
  EXPECT_EQ(0, sampleAt(image.get(), 0, 2, 0));
  // Lighter keeps the larger; a rectangle from x = -1 starts one byte further in the bitmap.
  fillValue(image.get(), 0, 9);
  // Pixel 0 now reads byte 1 and pixel 1 reads byte 2. The rectangle ends at pixel 1, so pixel 2
  // is not touched at all.
  ASSERT_EQ(1, imageMergeBitmapCoverage(image.get(), -1, 0, bits.data(), 0, 0, 3, 1, 3, 2));
  EXPECT_EQ(9, sampleAt(image.get(), 0, 0, 0));  // one bit: 4, lighter than 4 over 9 is 9
  EXPECT_EQ(9, sampleAt(image.get(), 0, 1, 0));
  EXPECT_EQ(9, sampleAt(image.get(), 0, 2, 0));
  // The rectangle starts at x = 5, past the width of 3, so there is nothing to merge and the call
  // returns 0.
  EXPECT_EQ(0, imageMergeBitmapCoverage(image.get(), 5, 0, bits.data(), 0, 0, 3, 1, 3, 5));
  EXPECT_EQ(0, imageMergeBitmapCoverage(image.get(), 0, 0, nullptr, 0, 0, 3, 1, 3, 5));
}

TEST_F(Fill, Checkerboards) {
  const uint8_t a[4] = {10, 20, 30, 40}, b[4] = {200, 210, 220, 230};
  struct Case {
    int32_t mode;
    int32_t size;
    uint32_t phaseX, phaseY;
  };
  const Case cases[] = {{colorModeRgb, 8, 0, 0}, {colorModeRgb, 8, 4, 0}, {colorModeGray, 3, 1, 2},
                        {colorModeCmyk, 5, 7, 3}, {colorModeRgb, 1, 0, 0}};
  for (const Case& c : cases) {
    ImagePtr big = makeImage(21, 19, c.mode);
    for (int k = 0; k < big->channelCount; ++k) fillValue(big.get(), k, 99);
    // The view leaves a border of 99 on all four sides of the larger image, so a write past a row
    // or column of the view shows up.
    ImagePtr view = makeView(big.get(), 1, 2, 17, 15);
    int ok = c.mode == colorModeRgb   ? imageDrawCheckerboardRgb(view.get(), a, b, c.size, c.phaseX, c.phaseY)
             : c.mode == colorModeGray ? imageDrawCheckerboardGray(view.get(), a[0], b[0], c.size, c.phaseX, c.phaseY)
                                       : imageDrawCheckerboardCmyk(view.get(), a, b, c.size, c.phaseX, c.phaseY);
    ASSERT_EQ(1, ok);
    for (int k = 0; k < big->channelCount; ++k)
      for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 21; ++x) {
          const int vx = x - 1, vy = y - 2;
          int want = 99;
          // The range test comes first because the phases are unsigned: a negative vx would wrap
          // in the sum. A phase may exceed the cell size: with size 5 and phases 7 and 3, the
          // first pixel gives 7 / 5 + 3 / 5 = 1 + 0, which is odd and takes b.
          if (vx >= 0 && vx < 17 && vy >= 0 && vy < 15)
            want = (((vx + c.phaseX) / c.size + (vy + c.phaseY) / c.size) & 1) ? b[k] : a[k];
          ASSERT_EQ(want, sampleAt(big.get(), k, x, y)) << c.mode << " " << c.size << " at " << x << "," << y;
        }
  }
  // Phase 4 with cells of 8: the first cell column is 4 pixels wide.
  ImagePtr g = makeImage(16, 1, colorModeGray);
  ASSERT_EQ(1, imageDrawCheckerboardGray(g.get(), 0, 255, 8, 4, 0));
  EXPECT_EQ(0, sampleAt(g.get(), 0, 3, 0));
  EXPECT_EQ(255, sampleAt(g.get(), 0, 4, 0));
  // Wrong mode and cell 0: refused, nothing written.
  ImagePtr gray = makeImage(4, 4, colorModeGray);
  EXPECT_EQ(0, imageDrawCheckerboardRgb(gray.get(), a, b, 8, 0, 0));
  EXPECT_EQ(0, imageDrawCheckerboardGray(gray.get(), 1, 2, 0, 0, 0));
  EXPECT_EQ(0, sampleAt(gray.get(), 0, 0, 0));
}
