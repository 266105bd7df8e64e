// The colour ramps on RGB images, walked through the channels, with the rows' padding left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/colorModel.h"
#include "image/image.h"
#include "palettes/colorRamps.h"

namespace {

// Owns the image and frees it when the test ends, also when an ASSERT leaves early. It must not be
// copied, since both copies would free the same image.
struct ImageHolder {
  Image* image;
  ImageHolder(int32_t w, int32_t h, int32_t mode) : image(imageCreate(w, h, mode)) {}
  ~ImageHolder() { imageFree(image); }
};

// Reads one sample through the channel's own start, stride and step, so the tests do not depend on
// how the channels are laid out.
uint8_t sample(const Image* image, int k, int32_t x, int32_t y) {
  const ImageChannel& ch = image->channels[k];
  return ch.firstSample[y * imageChannelStride(image, k) + x * ch.pixelStep];
}

// Copies whole rows with their padding, so comparing two copies also finds writes beyond the
// visible pixels.
std::vector<uint8_t> bytesOf(const Image* image) {
  const uint8_t* data = imageGetData(image);
  int32_t stride = imageChannelStride(image, 0);
  return std::vector<uint8_t>(data, data + stride * image->height);
}

const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};

// The position is x / width, not x / (width - 1), so the end colour is not reached: column 129 of
// 130 gives 255 * 129 / 130 = 253.04, stored as 253, and column 65 gives 127.5, stored as 127.
TEST(ColorRamps, HorizontalRampStopsOneStepShortOfTheEnd) {
  ImageHolder h(130, 10, colorModeRgb);
  ASSERT_NE(colorRampFill(h.image, black, white, 0), 0u);
  for (int k = 0; k < 3; ++k) {
    for (int32_t y = 0; y < 10; ++y) {
      EXPECT_EQ(sample(h.image, k, 0, y), 0);
      EXPECT_EQ(sample(h.image, k, 129, y), 253);
      EXPECT_EQ(sample(h.image, k, 65, y), 127);
    }
  }
}

TEST(ColorRamps, ChannelsFollowTheirOwnColours) {
  // One channel falls, one rises and one stays the same. Halfway, 200 to 0 gives 100, 0 to 100
  // gives 50, and 10 stays 10.
  const uint8_t from[3] = {200, 0, 10}, to[3] = {0, 100, 10};
  ImageHolder h(4, 1, colorModeRgb);
  colorRampFill(h.image, from, to, 0);
  uint8_t rgb[3];
  imageGetPixelRgb(h.image, 2, 0, rgb);  // t = 0.5
  EXPECT_EQ(rgb[0], 100);
  EXPECT_EQ(rgb[1], 50);
  EXPECT_EQ(rgb[2], 10);
}

TEST(ColorRamps, VerticalRampIsConstantAlongEachRow) {
  ImageHolder h(26, 20, colorModeRgb);
  ASSERT_NE(colorRampFill(h.image, white, black, 1), 0u);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 26; ++x) EXPECT_EQ(sample(h.image, 1, x, y), sample(h.image, 1, 0, y));
  EXPECT_EQ(sample(h.image, 0, 0, 0), 255);
  // The last row also stops one step short: 255 - 242.25 = 12.75, cut to 12.
  EXPECT_EQ(sample(h.image, 0, 0, 19), int(255 - 255 * 19 / 20.0f));
}

TEST(ColorRamps, OddWidthLeavesRowPaddingAlone) {
  ImageHolder h(131, 5, colorModeRgb);
  const int32_t rowBytes = 131 * 3, stride = imageChannelStride(h.image, 0);
  // The test proves nothing unless rows have padding: 131 pixels take 393 bytes, and the stride
  // must be larger.
  ASSERT_GT(stride, rowBytes);
  uint8_t* data = imageGetData(h.image);
  // Marks only the padding. All three fills then run over the same image, and one stray byte from
  // any of them breaks the mark.
  for (int32_t y = 0; y < 5; ++y) std::memset(data + y * stride + rowBytes, 0x5A, stride - rowBytes);
  colorRampFill(h.image, black, white, 0);
  colorSpectrumFill(h.image, 0);
  colorHueRampFill(h.image, 0);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t i = rowBytes; i < stride; ++i) EXPECT_EQ(data[y * stride + i], 0x5A) << y << " " << i;
}

// A refusal has to return 0 and leave every byte as it was, padding included. Gray and CMYK images
// are refused, and so is a null image or colour.
TEST(ColorRamps, RefusedImagesAreLeftAlone) {
  for (int32_t mode : {int32_t(colorModeGray), int32_t(colorModeCmyk)}) {
    SCOPED_TRACE(mode);
    ImageHolder h(17, 3, mode);
    std::memset(imageGetData(h.image), 0x33, bytesOf(h.image).size());
    std::vector<uint8_t> before = bytesOf(h.image);
    EXPECT_EQ(colorRampFill(h.image, black, white, 0), 0u);
    EXPECT_EQ(colorSpectrumFill(h.image, 0), 0u);
    EXPECT_EQ(colorHueRampFill(h.image, 0), 0u);
    EXPECT_EQ(bytesOf(h.image), before);
  }
  ImageHolder rgb(4, 4, colorModeRgb);
  EXPECT_EQ(colorRampFill(nullptr, black, white, 0), 0u);
  EXPECT_EQ(colorRampFill(rgb.image, nullptr, white, 0), 0u);
  EXPECT_EQ(colorRampFill(rgb.image, black, nullptr, 0), 0u);
  EXPECT_EQ(colorSpectrumFill(nullptr, 0), 0u);
  EXPECT_EQ(colorHueRampFill(nullptr, 0), 0u);
}

TEST(ColorRamps, SpectrumRunsFromWhiteThroughTheHuesToBlack) {
  ImageHolder h(202, 26, colorModeRgb);
  ASSERT_NE(colorSpectrumFill(h.image, 0), 0u);
  uint8_t rgb[3];
  // Each column has its own hue, while the row sets the lightness: row 0 is white in all columns,
  // and row 13 of 26 has full saturation and brightness.
  for (int32_t x = 0; x < 202; ++x) {
    imageGetPixelRgb(h.image, x, 0, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 255);
    // Row 13 is t = 0.5: the pure hue.
    imageGetPixelRgb(h.image, x, 13, rgb);
    HsbColor hsb;
    rgbBytesToHsb(rgb, &hsb);
    EXPECT_EQ(hsb.saturation, 100) << x;
    EXPECT_EQ(hsb.brightness, 100) << x;
  }
  imageGetPixelRgb(h.image, 0, 13, rgb);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 0);
  // The bottom row is near black.
  imageGetPixelRgb(h.image, 0, 25, rgb);
  // Row 25 is at t = 25 / 26, one step short of black, so the test allows a small remainder
  // instead of asking for 0.
  EXPECT_LT(rgb[0], 30);
}

TEST(ColorRamps, HueRampRowsAreAlike) {
  ImageHolder h(130, 10, colorModeRgb);
  ASSERT_NE(colorHueRampFill(h.image, 0), 0u);
  uint8_t top[3], rgb[3];
  for (int32_t x = 0; x < 130; ++x) {
    imageGetPixelRgb(h.image, x, 0, top);
    // Row 0 is the reference, so the comparison starts at row 1.
    for (int32_t y = 1; y < 10; ++y) {
      imageGetPixelRgb(h.image, x, y, rgb);
      EXPECT_EQ(std::memcmp(rgb, top, 3), 0);
    }
  }
  imageGetPixelRgb(h.image, 0, 0, rgb);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  // Column 65 of 130 is hue 180, cyan.
  imageGetPixelRgb(h.image, 65, 0, rgb);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 255);
  EXPECT_EQ(rgb[2], 255);
}

}  // namespace
