// Masks that are not grey images, masked clear/set/invert, the checkerboard over padded pixels and
// palette indices past the palette's end.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/fill.h"
#include "image/masked.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

namespace {

class MaskMode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { blendTablesInit(); }
};

// One engine call that takes a mask (or, for the coverage merge, a mask as its target): it draws
// into an RGB or grey image from fixed inputs and the mask given.
struct MaskedCall {
  const char* name;
  std::function<int(Image* target, const Image* mask)> run;
  int32_t targetMode;
};

std::vector<MaskedCall> maskedCalls() {
  static ImagePtr source = makeImage(6, 6, colorModeRgb), base = makeImage(6, 6, colorModeRgb),
                  grayMask = makeImage(6, 6, colorModeGray);
  static std::vector<uint8_t> bits(6 * 8 * 8, 0x5A);
  static const uint8_t color[3] = {200, 100, 50};
  std::mt19937 rng(17);
  fillRandom(source.get(), rng);
  fillRandom(base.get(), rng);
  fillValue(grayMask.get(), 0, 200);
  return {
      {"imageBlitMasked",
       [](Image* t, const Image* m) {
         return imageBlitMasked(source.get(), t, 0, 0, 6, 6, 0, 0, m, 0, 0, blitCopy);
       },
       colorModeRgb},
      {"imageFillColorMasked",
       [](Image* t, const Image* m) {
         return imageFillColorMasked(t, color, colorModeRgb, blendNormal, 255, m, 0, 0, 6, 6, 0, 0);
       },
       colorModeRgb},
      {"imageFillColorTwoMasks",
       [](Image* t, const Image* m) {
         return imageFillColorTwoMasks(t, base.get(), color, colorModeRgb, blendNormal, 255, m, 0, 0, 6, 6, 0, 0);
       },
       colorModeRgb},
      {"imageCompositeMasked source mask",
       [](Image* t, const Image* m) {
         return imageCompositeMasked(source.get(), m, t, 0, 0, 6, 6, 0, 0, grayMask.get(), 0, 0, base.get(),
                                     blendNormal);
       },
       colorModeRgb},
      {"imageCompositeMasked second mask",
       [](Image* t, const Image* m) {
         return imageCompositeMasked(source.get(), grayMask.get(), t, 0, 0, 6, 6, 0, 0, m, 0, 0, base.get(),
                                     blendNormal);
       },
       colorModeRgb},
      {"imageMergeBitmapCoverage",
       [](Image* t, const Image*) { return imageMergeBitmapCoverage(t, 0, 0, bits.data(), 0, 0, 6, 6, 6, 5); },
       colorModeGray},
  };
}

}  // namespace

TEST_F(MaskMode, OnlyGreyMasksAreTaken) {
  // Every mode an image can have; only grey is a mask. The coverage merge takes its target as the
  // mask, so there the mode is the target's.
  const int32_t modes[] = {colorModeBitmap, colorModeGray, colorModePalette, colorModeRgb, colorModeCmyk,
                           colorModeLab};
  for (const MaskedCall& call : maskedCalls())
    for (int32_t mode : modes) {
      SCOPED_TRACE(std::string(call.name) + " mask mode " + std::to_string(mode));
      const bool merge = call.targetMode == colorModeGray;
      ImagePtr mask = makeImage(6, 6, mode);
      for (int k = 0; k < mask->channelCount; ++k) fillValue(mask.get(), k, 255);
      ImagePtr target = merge ? makeImage(6, 6, mode) : makeImage(6, 6, call.targetMode);
      std::mt19937 rng(3);
      fillRandom(target.get(), rng);
      ImagePtr before(imageDuplicate(target.get()));
      const int result = call.run(target.get(), mask.get());
      if (mode == colorModeGray) {
        EXPECT_EQ(1, result);
        EXPECT_FALSE(samePixels(before.get(), target.get()));
      } else {
        EXPECT_EQ(0, result);
        EXPECT_TRUE(samePixels(before.get(), target.get()));
      }
    }
}

TEST_F(MaskMode, NullMaskKeepsItsMeaning) {
  // The masked blit without a mask is the plain blit; the fills and the composite refuse it.
  std::vector<MaskedCall> calls = maskedCalls();
  for (size_t i = 0; i + 1 < calls.size(); ++i) {
    SCOPED_TRACE(calls[i].name);
    ImagePtr target = makeImage(6, 6, colorModeRgb);
    EXPECT_EQ(i == 0 ? 1 : 0, calls[i].run(target.get(), nullptr));
  }
}

TEST_F(MaskMode, MaskedClearSetAndInvertActOnTheWholeRectangle) {
  struct Case {
    uint32_t operation;
    int32_t maskWidth, maskHeight, maskX, maskY;
    int32_t dx, dy, width, height;
    int expect;  // value in the rectangle from a destination of 100
  };
  const Case cases[] = {
      {blitClear, 2, 2, 0, 0, 0, 0, 4, 4, 0},      {blitClear, 1, 1, 5, 5, 1, 1, 4, 4, 0},
      {blitSetFull, 2, 2, -3, -3, 0, 0, 4, 4, 255}, {blitSetFull, 8, 8, 0, 0, 2, 2, 3, 3, 255},
      {blitInvert, 2, 2, 0, 0, 0, 0, 4, 4, 155},    {blitInvert, 3, 1, 1, 0, 2, 1, 5, 5, 155},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.operation) + " mask " + std::to_string(c.maskWidth) + "x" +
                 std::to_string(c.maskHeight) + " at " + std::to_string(c.maskX) + "," + std::to_string(c.maskY));
    ImagePtr source = makeImage(8, 8, colorModeRgb), destination = makeImage(6, 6, colorModeRgb),
             mask = makeImage(c.maskWidth, c.maskHeight, colorModeGray);
    for (int k = 0; k < 3; ++k) fillValue(destination.get(), k, 100);
    EXPECT_EQ(0, imageBlitMasked(source.get(), destination.get(), c.dx, c.dy, c.width, c.height, 0, 0, mask.get(),
                                 c.maskX, c.maskY, c.operation));
    // The rectangle clipped to the destination (the source is large enough).
    for (int k = 0; k < 3; ++k)
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          const bool inside = x >= c.dx && x < c.dx + c.width && y >= c.dy && y < c.dy + c.height;
          ASSERT_EQ(inside ? c.expect : 100, sampleAt(destination.get(), k, x, y)) << x << "," << y;
        }
  }
}

TEST_F(MaskMode, CheckerboardLeavesBytesBetweenItsChannels) {
  // An RGB header over a CMYK image: pixels four bytes apart, three of them red, green and blue.
  // The fourth byte of each pixel differs row by row and stays as it was.
  ImagePtr cmyk = makeImage(9, 7, colorModeCmyk);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) sampleAt(cmyk.get(), 3, x, y) = uint8_t(10 * y + x);
  ImagePtr rgb(imageCloneHeader(cmyk.get()));
  rgb->colorMode = colorModeRgb;
  rgb->channelCount = 3;
  const uint8_t a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  ASSERT_EQ(1, imageDrawCheckerboardRgb(rgb.get(), a, b, 2, 0, 0));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      ASSERT_EQ(10 * y + x, sampleAt(cmyk.get(), 3, x, y)) << x << "," << y;
      ASSERT_EQ(((x / 2 + y / 2) & 1) ? 4 : 1, sampleAt(cmyk.get(), 0, x, y)) << x << "," << y;
    }
}

TEST_F(MaskMode, PaletteIndexPastTheEndIsRefused) {
  uint8_t palette[6] = {10, 20, 30, 40, 50, 60};
  for (int32_t to : {colorModeGray, colorModeRgb})
    for (bool masked : {false, true}) {
      SCOPED_TRACE(std::to_string(to) + (masked ? " masked" : ""));
      ImagePtr source = makeImage(3, 2, colorModePalette), destination = makeImage(3, 2, to),
               mask = makeImage(3, 2, colorModeGray);
      source->channels[0].palette = palette;
      source->channels[0].paletteSize = 2;
      sampleAt(source.get(), 0, 0, 0) = 1;
      sampleAt(source.get(), 0, 2, 1) = 2;  // one past the end, in the last pixel
      for (int k = 0; k < destination->channelCount; ++k) fillValue(destination.get(), k, 7);
      ImagePtr before(imageDuplicate(destination.get()));
      EXPECT_EQ(0, imageBlitMasked(source.get(), destination.get(), 0, 0, 3, 2, 0, 0, masked ? mask.get() : nullptr,
                                   0, 0, blitCopy));
      EXPECT_TRUE(samePixels(before.get(), destination.get()));
      // Within the palette it converts.
      sampleAt(source.get(), 0, 2, 1) = 1;
      EXPECT_EQ(1, imageBlitMasked(source.get(), destination.get(), 0, 0, 3, 2, 0, 0, masked ? mask.get() : nullptr,
                                   0, 0, blitCopy));
      EXPECT_EQ(to == colorModeRgb ? 40 : 50, sampleAt(destination.get(), 0, 2, 1));
    }
}
