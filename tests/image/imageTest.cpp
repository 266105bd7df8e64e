// Image records: layouts, views, accessors, mirror copies, palette search.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"

namespace {

// Tests image records: headers that describe interleaved channels by first sample, pixel step and
// row skip, over samples of their own or, for a view, those of another image. ImagePtr releases
// records through imageFree, while sampleAt and fillPattern use the same address arithmetic for
// images and views, so one loop can compare both. The tests go from layouts, refusals and
// allocation counts through duplicates and views to pixel reading, mirror copies and palette
// search. A view's samples last only as long as its image; declaring views after their images
// makes them go first.
struct ImageDeleter {
  void operator()(Image* image) const { imageFree(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

ImagePtr makeImage(int32_t w, int32_t h, int32_t mode) { return ImagePtr(imageCreate(w, h, mode)); }

// Fits whole images and views because the stride is width times step plus row skip: a gray view 4
// wide with skip 8 and its source 10 wide with skip 2 both advance 12 bytes a row. There is no
// bounds check.
uint8_t& sampleAt(Image* image, int k, int32_t x, int32_t y) {
  ImageChannel& c = image->channels[k];
  return c.firstSample[y * imageChannelStride(image, k) + x * c.pixelStep];
}

// Fills every sample of an image with a value derived from its place, so copies can be checked.
void fillPattern(Image* image) {
  // Steps of 7, 31 and 61 make neighbours along a row, a column and the channels differ, so a
  // shifted or swapped copy shows. Values wrap at 256: x = 9, y = 7, k = 2 gives 403, stored as
  // 147.
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) sampleAt(image, k, x, y) = uint8_t(x * 7 + y * 31 + k * 61 + 1);
}

}  // namespace

// Expected layout for one mode and width. skip is the number of bytes between the end of one row's
// pixels and the next row: gray 5 wide takes 5 + 3 = 8 bytes a row, RGB 5 wide 15 + 1 = 16.
// Bitmaps have bits 1 but also step 1, so a sample still takes a whole byte. Entries of offsets
// and names past the channel count are not read.
struct LayoutCase {
  int32_t mode, width;
  int channels, step, skip, bits;
  int offsets[4];  // of each channel's first sample from imageGetData
  const char* names[4];
};

TEST(ImageCreate, LayoutPerModeAndWidth) {
  const LayoutCase cases[] = {
      {colorModeBitmap, 1, 1, 1, 3, 1, {0}, {"Black"}},
      {colorModeBitmap, 8, 1, 1, 0, 1, {0}, {"Black"}},
      {colorModeGray, 5, 1, 1, 3, 8, {0}, {"Black"}},
      {colorModeGray, 8, 1, 1, 0, 8, {0}, {"Black"}},
      {colorModePalette, 5, 1, 1, 3, 8, {0}, {"Palette"}},
      {colorModeRgb, 1, 3, 3, 1, 8, {2, 1, 0}, {"Red", "Green", "Blue"}},
      {colorModeRgb, 5, 3, 3, 1, 8, {2, 1, 0}, {"Red", "Green", "Blue"}},
      {colorModeRgb, 8, 3, 3, 0, 8, {2, 1, 0}, {"Red", "Green", "Blue"}},
      {colorModeCmyk, 5, 4, 4, 0, 8, {0, 1, 2, 3}, {"Cyan", "Magenta", "Yellow", "Black"}},
      {colorModeLab, 5, 3, 3, 1, 8, {2, 1, 0}, {"Red", "Green", "Blue"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " width " + std::to_string(c.width));
    ImagePtr image = makeImage(c.width, 3, c.mode);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->channelCount, c.channels);
    EXPECT_EQ(image->bitsPerSample, c.bits);
    EXPECT_EQ(image->colorMode, c.mode);
    EXPECT_EQ(image->x, 0);
    EXPECT_EQ(image->y, 0);
    uint8_t* data = imageGetData(image.get());
    for (int k = 0; k < c.channels; ++k) {
      const ImageChannel& ch = image->channels[k];
      EXPECT_EQ(ch.pixelStep, c.step);
      EXPECT_EQ(ch.rowSkip, c.skip);
      // RGB channels are numbered red, green, blue but stored blue first, so red starts at offset
      // 2 and blue at imageGetData itself.
      EXPECT_EQ(ch.firstSample - data, c.offsets[k]);
      EXPECT_STREQ(ch.name, c.names[k]);
      EXPECT_EQ(ch.palette, nullptr);
      EXPECT_EQ(ch.paletteSize, 0u);
      int stride = imageChannelStride(image.get(), k);
      // CMYK gets modulus 1, which any stride meets; its 4-byte pixels and row skip of 0, checked
      // above, already make its rows multiples of 4.
      EXPECT_EQ(stride % (c.mode == colorModeCmyk ? 1 : 4), 0);
      // Every sample reads zero.
      for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < c.width; ++x) EXPECT_EQ(sampleAt(image.get(), k, x, y), 0);
    }
  }
  ImagePtr rgb = makeImage(5, 2, colorModeRgb);
  EXPECT_EQ(imageChannelStride(rgb.get(), 0), 16);
}

TEST(ImageCreate, RefusesEmptyNegativeHugeAndUnknownModes) {
  EXPECT_EQ(imageCreate(0, 5, colorModeGray), nullptr);
  EXPECT_EQ(imageCreate(5, 0, colorModeGray), nullptr);
  // The product of the sides is +16, so a check of the area alone would let this pair through.
  EXPECT_EQ(imageCreate(-4, -4, colorModeGray), nullptr);
  EXPECT_EQ(imageCreate(-4, 5, colorModeRgb), nullptr);
  EXPECT_EQ(imageCreate(65536, 65536, colorModeCmyk), nullptr);
  EXPECT_EQ(imageCreate(0x7FFFFFFF, 1, colorModeRgb), nullptr);
  for (int32_t mode : {0, 3, 32, 128, -1}) EXPECT_EQ(imageCreate(4, 4, mode), nullptr) << mode;
}

TEST(ImageFree, NullAndViewLeaveImageIntact) {
  EXPECT_EQ(imageFree(nullptr), 1);
  ImagePtr image = makeImage(10, 10, colorModeGray);
  fillPattern(image.get());
  ImagePtr copy(imageDuplicate(image.get()));
  Image* view = imageCloneHeader(image.get());
  ASSERT_TRUE(view);
  ASSERT_EQ(imageSetView(view, image.get(), 2, 2, 3, 3), 1);
  EXPECT_EQ(imageFree(view), 1);
  // Rows are 12 bytes, 10 samples and 2 of padding, and the padding is compared as well. Had
  // freeing the view released the samples, this would read freed memory.
  EXPECT_EQ(std::memcmp(imageGetData(image.get()), imageGetData(copy.get()), 12 * 10), 0);
}

// The test seam: images and view headers are counted, and the n-th one after the switch fails.
TEST(ImageAllocations, AreCountedAndFailOnRequest) {
  int64_t start = imageLiveAllocationCount();
  Image* a = imageCreate(3, 3, colorModeRgb);
  Image* view = imageCloneHeader(a);
  EXPECT_EQ(imageLiveAllocationCount(), start + 2);
  // The next two allocations succeed, for b and c, and then each one fails until the switch is set
  // again, as the three null results show. An image and its samples count as one, hence start + 2
  // for an image and a view.
  imageFailAllocationsAfter(2);
  Image* b = imageCreate(2, 2, colorModeGray);
  Image* c = imageDuplicate(a);
  EXPECT_NE(b, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(imageCreate(2, 2, colorModeGray), nullptr);
  EXPECT_EQ(imageCloneHeader(a), nullptr);
  EXPECT_EQ(imageDuplicate(a), nullptr);
  // -1 turns the failing off. The setting outlasts the call that made it, so without this line d
  // and the images of later tests would be null.
  imageFailAllocationsAfter(-1);
  Image* d = imageCreate(2, 2, colorModeCmyk);
  EXPECT_NE(d, nullptr);
  // a goes before view, so freeing a view header must not touch the samples it points to. Failed
  // calls must not be counted, or the total would not return to start.
  for (Image* i : {a, view, b, c, d}) imageFree(i);
  imageFree(nullptr);
  EXPECT_EQ(imageLiveAllocationCount(), start);
}

TEST(ImageDuplicate, CopiesSamplesIntoOwnMemory) {
  for (int32_t mode : {colorModeBitmap, colorModeGray, colorModePalette, colorModeRgb, colorModeCmyk, colorModeLab}) {
    ImagePtr image = makeImage(7, 4, mode);
    fillPattern(image.get());
    ImagePtr copy(imageDuplicate(image.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(imageGetData(copy.get()), imageGetData(image.get()));
    EXPECT_EQ(copy->colorMode, mode);
    for (int k = 0; k < image->channelCount; ++k)
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(sampleAt(copy.get(), k, x, y), sampleAt(image.get(), k, x, y));
  }
  EXPECT_EQ(imageDuplicate(nullptr), nullptr);
}

TEST(ImageDuplicate, OfAViewCopiesOnlyTheViewedRectangle) {
  ImagePtr image = makeImage(10, 8, colorModeRgb);
  fillPattern(image.get());
  ImagePtr view(imageCloneHeader(image.get()));
  ASSERT_EQ(imageSetView(view.get(), image.get(), 3, 2, 5, 4), 1);
  ImagePtr copy(imageDuplicate(view.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->width, 5);
  // Source rows are 32 bytes, so the view skips 32 - 15 = 17 bytes after each row; the copy gets
  // 16-byte rows of its own with skip 1.
  EXPECT_EQ(copy->channels[0].rowSkip, 1);
  for (int k = 0; k < 3; ++k)
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(sampleAt(copy.get(), k, x, y), sampleAt(image.get(), k, x + 3, y + 2));
}

TEST(ImageView, OffsetsSkipAndPosition) {
  ImagePtr image = makeImage(10, 10, colorModeGray);
  ImagePtr view(imageCloneHeader(image.get()));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->channels[0].firstSample, image->channels[0].firstSample);
  ASSERT_EQ(imageSetView(view.get(), image.get(), 2, 3, 4, 5), 1);
  // Three rows of 12 bytes and two samples: 3 * 12 + 2 = 38. The skip below grows from 2 to 8
  // because the view leaves out 6 of the 10 samples while the stride must stay 12.
  EXPECT_EQ(view->channels[0].firstSample - image->channels[0].firstSample, 38);
  EXPECT_EQ(view->channels[0].rowSkip, 8);
  EXPECT_EQ(view->channels[0].pixelStep, 1);
  EXPECT_EQ(view->x, 2);
  EXPECT_EQ(view->y, 3);
  EXPECT_EQ(view->width, 4);
  EXPECT_EQ(view->height, 5);
  EXPECT_EQ(imageChannelStride(view.get(), 0), imageChannelStride(image.get(), 0));
}

TEST(ImageView, ViewOfViewEqualsDirectViewForEveryMode) {
  for (int32_t mode : {colorModeGray, colorModeRgb, colorModeCmyk, colorModeLab}) {
    ImagePtr image = makeImage(13, 9, mode);
    ImagePtr outer(imageCloneHeader(image.get()));
    ASSERT_EQ(imageSetView(outer.get(), image.get(), 3, 2, 8, 6), 1);
    ImagePtr inner(imageCloneHeader(outer.get()));
    ASSERT_EQ(imageSetView(inner.get(), outer.get(), 1, 2, 4, 3), 1);
    ImagePtr direct(imageCloneHeader(image.get()));
    // The inner view starts at (1, 2) within an outer one at (3, 2), which is (4, 4) of the image.
    // Equal pointers and skips mean that views can be nested without keeping the outer header.
    ASSERT_EQ(imageSetView(direct.get(), image.get(), 4, 4, 4, 3), 1);
    for (int k = 0; k < image->channelCount; ++k) {
      EXPECT_EQ(inner->channels[k].firstSample, direct->channels[k].firstSample) << mode;
      EXPECT_EQ(inner->channels[k].rowSkip, direct->channels[k].rowSkip) << mode;
    }
  }
}

TEST(ImageView, WritesThroughViewStayInsideRectangle) {
  ImagePtr image = makeImage(9, 7, colorModeRgb);
  ImagePtr view(imageCloneHeader(image.get()));
  ASSERT_EQ(imageSetView(view.get(), image.get(), 2, 1, 5, 4), 1);
  for (int k = 0; k < 3; ++k)
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 5; ++x) sampleAt(view.get(), k, x, y) = 200;
  for (int k = 0; k < 3; ++k)
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 9; ++x) {
        bool inside = x >= 2 && x < 7 && y >= 1 && y < 5;
        EXPECT_EQ(sampleAt(image.get(), k, x, y), inside ? 200 : 0) << x << "," << y;
      }
}

TEST(ImageView, RefusesMismatchAndRectanglesOutsideSource) {
  ImagePtr gray = makeImage(10, 10, colorModeGray);
  ImagePtr rgb = makeImage(10, 10, colorModeRgb);
  ImagePtr view(imageCloneHeader(gray.get()));
  Image before = *view;
  EXPECT_EQ(imageSetView(view.get(), rgb.get(), 0, 0, 2, 2), 0);
  EXPECT_EQ(imageSetView(nullptr, gray.get(), 0, 0, 2, 2), 0);
  EXPECT_EQ(imageSetView(view.get(), nullptr, 0, 0, 2, 2), 0);
  const int32_t bad[][4] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {9, 0, 2, 2}, {0, 9, 2, 2}, {0, 0, 11, 1}, {0, 0, -1, 1}};
  for (const auto& r : bad) EXPECT_EQ(imageSetView(view.get(), gray.get(), r[0], r[1], r[2], r[3]), 0);
  // A refused call must leave the header as it was, so this comparison stands before the call that
  // succeeds and rewrites it. That last rectangle is empty at the far corner: 10 + 0 does not pass
  // the width of 10, so it is accepted.
  EXPECT_EQ(std::memcmp(&before, view.get(), sizeof(Image)), 0);
  EXPECT_EQ(imageSetView(view.get(), gray.get(), 10, 10, 0, 0), 1);
  EXPECT_EQ(imageCloneHeader(nullptr), nullptr);
}

TEST(ImageAccessors, PositionSizeModeAndData) {
  ImagePtr a = makeImage(6, 4, colorModeRgb);
  ImagePtr b = makeImage(2, 2, colorModeRgb);
  ImagePtr c = makeImage(2, 2, colorModeLab);
  EXPECT_EQ(imageSameMode(a.get(), b.get()), 1);
  EXPECT_EQ(imageSameMode(a.get(), c.get()), 0);
  EXPECT_EQ(imageSameMode(a.get(), nullptr), 0);
  EXPECT_EQ(imageSetPosition(a.get(), -3, 12), 1);
  int32_t x = 0, y = 0, w = 0, h = 0;
  EXPECT_EQ(imageGetPosition(a.get(), &x, &y), 1);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 12);
  EXPECT_EQ(imageGetPosition(a.get(), nullptr, &y), 1);
  EXPECT_EQ(imageGetSize(a.get(), &w, nullptr), 1);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(imageGetSize(a.get(), nullptr, &h), 1);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(imageSetPosition(nullptr, 1, 1), 0);
  EXPECT_EQ(imageGetPosition(nullptr, &x, &y), 0);
  EXPECT_EQ(imageGetSize(nullptr, &w, &h), 0);
  EXPECT_EQ(imageGetData(nullptr), nullptr);
  // CIE Lab hands out the first byte of its samples, as RGB does.
  EXPECT_EQ(imageGetData(c.get()), c->channels[2].firstSample);
  EXPECT_EQ(c->channels[0].firstSample - imageGetData(c.get()), 2);
}

TEST(ImageGetPixelRgb, PerModeAndBounds) {
  uint8_t rgb[3];
  ImagePtr bitmap = makeImage(4, 4, colorModeBitmap);
  sampleAt(bitmap.get(), 0, 1, 2) = 1;
  ASSERT_EQ(imageGetPixelRgb(bitmap.get(), 1, 2, rgb), 1);
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255);
  ASSERT_EQ(imageGetPixelRgb(bitmap.get(), 0, 0, rgb), 1);
  EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);

  ImagePtr gray = makeImage(5, 3, colorModeGray);
  sampleAt(gray.get(), 0, 4, 2) = 77;
  ASSERT_EQ(imageGetPixelRgb(gray.get(), 4, 2, rgb), 1);
  EXPECT_EQ(rgb[0], 77);
  EXPECT_EQ(rgb[1], 77);
  EXPECT_EQ(rgb[2], 77);

  ImagePtr color = makeImage(5, 3, colorModeRgb);
  sampleAt(color.get(), 0, 3, 1) = 10;
  sampleAt(color.get(), 1, 3, 1) = 20;
  sampleAt(color.get(), 2, 3, 1) = 30;
  ASSERT_EQ(imageGetPixelRgb(color.get(), 3, 1, rgb), 1);
  EXPECT_EQ(rgb[0], 10);
  EXPECT_EQ(rgb[1], 20);
  EXPECT_EQ(rgb[2], 30);

  // No ink is white paper; cyan 100 with black 200 reads as (0, 55, 55).
  ImagePtr cmyk = makeImage(3, 3, colorModeCmyk);
  ASSERT_EQ(imageGetPixelRgb(cmyk.get(), 0, 0, rgb), 1);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 255);
  EXPECT_EQ(rgb[2], 255);
  sampleAt(cmyk.get(), 0, 2, 2) = 100;
  sampleAt(cmyk.get(), 3, 2, 2) = 200;
  ASSERT_EQ(imageGetPixelRgb(cmyk.get(), 2, 2, rgb), 1);
  // Red is 255 - 100 - 200 = -45, held at 0; green and blue have no ink of their own and give 255
  // - 200 = 55.
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 55);
  EXPECT_EQ(rgb[2], 55);

  EXPECT_EQ(imageGetPixelRgb(gray.get(), 5, 0, rgb), 0);
  EXPECT_EQ(imageGetPixelRgb(gray.get(), 0, 3, rgb), 0);
  EXPECT_EQ(imageGetPixelRgb(gray.get(), -1, 0, rgb), 0);
  EXPECT_EQ(imageGetPixelRgb(gray.get(), 0, 0, nullptr), 0);
  EXPECT_EQ(imageGetPixelRgb(nullptr, 0, 0, rgb), 0);
  ImagePtr palette = makeImage(3, 3, colorModePalette);
  ImagePtr lab = makeImage(3, 3, colorModeLab);
  EXPECT_EQ(imageGetPixelRgb(palette.get(), 0, 0, rgb), 0);
  EXPECT_EQ(imageGetPixelRgb(lab.get(), 0, 0, rgb), 0);
}

TEST(ImageMirror, FlipsAndHalfTurnOnPaddedRows) {
  struct Case {
    int (*op)(const Image*, Image*);
    bool mx, my;
  } ops[] = {{imageFlipHorizontal, true, false}, {imageFlipVertical, false, true}, {imageRotate180, true, true}};
  // At width 5 gray rows carry 3 bytes of padding, RGB rows 1 and CMYK rows none. A mirror that
  // turned the padded row around would shift the samples; source column x must land in column 4 -
  // x.
  for (int32_t mode : {colorModeGray, colorModeRgb, colorModeCmyk}) {
    for (const Case& c : ops) {
      ImagePtr source = makeImage(5, 3, mode);
      fillPattern(source.get());
      ImagePtr destination = makeImage(5, 3, mode);
      ASSERT_EQ(c.op(source.get(), destination.get()), 1);
      for (int k = 0; k < source->channelCount; ++k)
        for (int32_t y = 0; y < 3; ++y)
          for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(sampleAt(destination.get(), k, c.mx ? 4 - x : x, c.my ? 2 - y : y),
                      sampleAt(source.get(), k, x, y))
                << mode << " " << x << "," << y;
    }
  }
}

TEST(ImageMirror, IntoAViewWritesOnlyTheView) {
  ImagePtr source = makeImage(3, 2, colorModeGray);
  fillPattern(source.get());
  ImagePtr big = makeImage(8, 6, colorModeGray);
  ImagePtr view(imageCloneHeader(big.get()));
  ASSERT_EQ(imageSetView(view.get(), big.get(), 4, 3, 3, 2), 1);
  ASSERT_EQ(imageFlipHorizontal(source.get(), view.get()), 1);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      bool inside = x >= 4 && x < 7 && y >= 3 && y < 5;
      // The view starts at column 4, so x = 4 takes source column 2 and x = 6 takes column 0. The
      // source is read only when inside holds, as the other positions lie outside it.
      uint8_t expected = inside ? sampleAt(source.get(), 0, 2 - (x - 4), y - 3) : 0;
      EXPECT_EQ(sampleAt(big.get(), 0, x, y), expected);
    }
}

TEST(ImageMirror, RefusesNullAndSizeMismatch) {
  ImagePtr a = makeImage(5, 3, colorModeGray);
  ImagePtr b = makeImage(4, 3, colorModeGray);
  ImagePtr c = makeImage(5, 4, colorModeGray);
  for (auto op : {imageFlipHorizontal, imageFlipVertical, imageRotate180}) {
    EXPECT_EQ(op(nullptr, a.get()), 0);
    EXPECT_EQ(op(a.get(), nullptr), 0);
    EXPECT_EQ(op(a.get(), b.get()), 0);
    EXPECT_EQ(op(a.get(), c.get()), 0);
  }
}

TEST(PaletteNearestIndex, WeightsTiesAndOutputs) {
  // The distance is the sum of squared errors weighted 3, 4 and 2 for red, green and blue. In the
  // first case 55 off in green costs 4 * 3025 = 12100 and 60 off in blue 2 * 3600 = 7200, so entry
  // 1 wins although its unweighted distance is larger.
  struct Case {
    int r, g, b;
    std::vector<uint8_t> palette;
    int expected;
  } cases[] = {
      {0, 255, 0, {0, 200, 0, 0, 255, 60}, 1},             // green weighs 4, blue 2
      {50, 50, 50, {10, 10, 10, 10, 10, 10}, 0},           // identical entries: lower index
      {128, 0, 0, {0, 0, 0, 255, 0, 0}, 1},                // 127 vs 128 away
      {100, 100, 100, {0, 0, 0, 100, 100, 100, 100, 100, 100, 255, 255, 255}, 1},
      // Red weighs 3, blue 2: a red error of 10 costs 300, a blue error of 12 costs 288.
      {10, 0, 0, {0, 0, 0, 10, 0, 12}, 1},
      {-40, 300, 0, {0, 255, 0, 0, 0, 0}, 0},  // out-of-range arguments are clamped
  };
  for (const Case& c : cases) {
    // 1 occurs in none of the palettes, so the checks below prove that the outputs were written,
    // and with the chosen entry's colour rather than the one asked for.
    uint8_t r = 1, g = 1, b = 1;
    int count = int(c.palette.size() / 3);
    int index = paletteNearestIndex(c.r, c.g, c.b, &r, &g, &b, c.palette.data(), count);
    EXPECT_EQ(index, c.expected) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(r, c.palette[3 * index]);
    EXPECT_EQ(g, c.palette[3 * index + 1]);
    EXPECT_EQ(b, c.palette[3 * index + 2]);
  }
  uint8_t r = 9, g = 9, b = 9;
  const uint8_t one[3] = {1, 2, 3};
  // Without a palette or entries the answer is 0 and the outputs keep their values. 0 is also a
  // real index, so the return value alone does not tell a caller that nothing was searched.
  EXPECT_EQ(paletteNearestIndex(0, 0, 0, &r, &g, &b, nullptr, 4), 0);
  EXPECT_EQ(paletteNearestIndex(0, 0, 0, &r, &g, &b, one, 0), 0);
  EXPECT_EQ(r, 9);
  EXPECT_EQ(paletteNearestIndex(0, 0, 0, nullptr, nullptr, nullptr, one, 1), 0);
}
