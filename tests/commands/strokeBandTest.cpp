// The band Edit > Stroke.. paints: erosion and dilation on small masks, and the band of each location
// and width along a square selection, tile by tile.
#include <gtest/gtest.h>

#include <string>

#include "commands/strokeBand.h"
#include "image/blit.h"

namespace {

uint8_t& sample(Image* image, int32_t x, int32_t y) {
  return image->channels[0].firstSample[int64_t(y) * imageChannelStride(image, 0) + x * image->channels[0].pixelStep];
}

Image* grey(int32_t w, int32_t h) {
  Image* image = imageCreate(w, h, colorModeGray);
  imageBlit(image, image, 0, 0, w, h, 0, 0, blitClear);
  return image;
}

void fillRect(Image* image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) sample(image, x, y) = 255;
}

std::string rowOf(Image* image, int32_t y) {
  std::string out;
  for (int32_t x = 0; x < image->width; ++x) out += sample(image, x, y) ? '#' : '.';
  return out;
}

// The band over the whole mask, tile by tile as the command walks it.
Image* bandOver(const Image* mask, int32_t width, int32_t location) {
  Image* whole = grey(mask->width, mask->height);
  Image* tile = grey(128, 128);
  for (int32_t ty = 0; ty < mask->height; ty += 128)
    for (int32_t tx = 0; tx < mask->width; tx += 128) {
      EXPECT_EQ(strokeBandCompute(mask, tx, ty, width, location, tile), 1);
      imageBlit(tile, whole, tx, ty, 128, 128, 0, 0, blitCopy);
    }
  imageFree(tile);
  return whole;
}

}  // namespace

TEST(StrokeBand, ErosionAndDilationTakeTheSquareAroundEachSample) {
  Image* a = grey(7, 7);
  Image* work = grey(7, 7);
  sample(a, 3, 3) = 255;
  ASSERT_EQ(maskDilateSeparable(a, work, 1), 1);
  EXPECT_EQ(rowOf(a, 1), ".......");
  EXPECT_EQ(rowOf(a, 2), "..###..");
  EXPECT_EQ(rowOf(a, 4), "..###..");
  EXPECT_EQ(maskErodeSeparable(a, work, 1), 1);
  EXPECT_EQ(rowOf(a, 3), "...#...") << "erosion undoes the dilation of a lone point";
  EXPECT_EQ(rowOf(a, 2), ".......");
  // Radius 0 changes nothing; a block at the border erodes only from the inside.
  fillRect(a, 0, 0, 4, 7);
  const std::string before = rowOf(a, 3);
  EXPECT_EQ(maskErodeSeparable(a, work, 0), 1);
  EXPECT_EQ(rowOf(a, 3), before);
  EXPECT_EQ(maskErodeSeparable(a, work, 1), 1);
  EXPECT_EQ(rowOf(a, 3), "###....");
  EXPECT_EQ(rowOf(a, 0), "###....") << "samples beyond the image do not count";
  // Other modes and sizes are refused.
  Image* rgb = imageCreate(7, 7, colorModeRgb);
  Image* small = grey(6, 7);
  EXPECT_EQ(maskErodeSeparable(rgb, work, 1), 0);
  EXPECT_EQ(maskDilateSeparable(a, small, 1), 0);
  for (Image* i : {a, work, rgb, small}) imageFree(i);
}

TEST(StrokeBand, EachLocationGivesABandExactlyTheWidthWideAndSymmetric) {
  Image* mask = grey(400, 400);
  fillRect(mask, 150, 150, 250, 250);
  for (int32_t location : {strokeLocationInside, strokeLocationCenter, strokeLocationOutside})
    for (int32_t w : {1, 2, 7, 8, 16}) {
      SCOPED_TRACE("location " + std::to_string(location) + " width " + std::to_string(w));
      Image* band = bandOver(mask, w, location);
      // Where the band lies across the left edge (x = 150): outward and inward reach.
      const int32_t out = location == strokeLocationInside ? 0 : location == strokeLocationOutside ? w : w - w / 2;
      const int32_t in = w - out;
      for (int32_t x = 100; x < 200; ++x) {
        const bool inBand = x >= 150 - out && x < 150 + in;
        EXPECT_EQ(sample(band, x, 200) == 255, inBand) << "left edge x " << x;
        // The right, top and bottom edges mirror the left one.
        EXPECT_EQ(sample(band, 399 - x, 200) == 255, inBand) << "right edge x " << 399 - x;
        EXPECT_EQ(sample(band, 200, x) == 255, inBand) << "top edge y " << x;
        EXPECT_EQ(sample(band, 200, 399 - x) == 255, inBand) << "bottom edge y " << 399 - x;
      }
      imageFree(band);
    }
  EXPECT_EQ(strokeBandCompute(mask, 0, 0, 0, strokeLocationInside, mask), 0);
  EXPECT_EQ(strokeBandCompute(mask, 0, 0, 17, strokeLocationInside, mask), 0);
  imageFree(mask);
}

TEST(StrokeBand, ABandCrossingATileBorderIsContinuous) {
  for (int32_t edge : {130, 126}) {
    Image* mask = grey(256, 128);
    fillRect(mask, edge, 0, 256, 128);
    Image* band = bandOver(mask, 8, strokeLocationOutside);
    std::string got;
    for (int32_t x = 110; x < 140; ++x) got += sample(band, x, 64) == 255 ? '#' : '.';
    std::string expected;
    for (int32_t x = 110; x < 140; ++x) expected += x >= edge - 8 && x < edge ? '#' : '.';
    EXPECT_EQ(got, expected) << "edge at " << edge;
    imageFree(band);
    imageFree(mask);
  }
}
