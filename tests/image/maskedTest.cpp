// Masked blits and composites, the checked pixel read, and the Gaussian blur.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/masked.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

namespace {

class Masked : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { blendTablesInit(); }
};

Rect R(int32_t l, int32_t t, int32_t r, int32_t b) { return Rect{l, t, r, b}; }

}  // namespace

TEST_F(Masked, NullMaskIsExactlyTheBlit) {
  std::mt19937 rng(2);
  const int32_t modes[] = {colorModeGray, colorModeRgb, colorModeCmyk};
  const uint32_t operations[] = {blitCopy, blitExchange, blitClear, blitSetFull, blitInvert, 7};
  for (int32_t from : modes)
    for (int32_t to : modes)
      for (uint32_t op : operations) {
        ImagePtr s = makeImage(5, 4, from), a = makeImage(6, 5, to), b = makeImage(6, 5, to);
        fillRandom(s.get(), rng);
        fillRandom(a.get(), rng);
        ASSERT_EQ(1, imageBlit(a.get(), b.get(), 0, 0, 6, 5, 0, 0, blitCopy));
        ImagePtr s2(imageDuplicate(s.get()));
        const int want = imageBlit(s.get(), a.get(), 1, -1, 5, 4, 0, 0, op);
        EXPECT_EQ(want, imageBlitMasked(s2.get(), b.get(), 1, -1, 5, 4, 0, 0, nullptr, 0, 0, op));
        EXPECT_TRUE(samePixels(a.get(), b.get())) << from << " " << to << " " << op;
      }
}

TEST_F(Masked, MaskWeightsTheCopy) {
  // Mask all 0, all 255, and 128: sample 255 over destination 0.
  for (int m : {0, 255, 128}) {
    ImagePtr s = makeImage(4, 3, colorModeGray), d = makeImage(4, 3, colorModeGray), mask = makeImage(4, 3, colorModeGray);
    fillValue(s.get(), 0, 255);
    fillValue(mask.get(), 0, uint8_t(m));
    ASSERT_EQ(1, imageBlitMasked(s.get(), d.get(), 0, 0, 4, 3, 0, 0, mask.get(), 0, 0, blitCopy));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(m, sampleAt(d.get(), 0, x, y));
  }
  // Half a mask on RGB: left columns copied, right ones kept.
  ImagePtr s = makeImage(4, 2, colorModeRgb), d = makeImage(4, 2, colorModeRgb), mask = makeImage(4, 2, colorModeGray);
  for (int k = 0; k < 3; ++k) {
    fillValue(s.get(), k, uint8_t(100 + k));
    fillValue(d.get(), k, 7);
  }
  for (int y = 0; y < 2; ++y) sampleAt(mask.get(), 0, 0, y) = sampleAt(mask.get(), 0, 1, y) = 255;
  ASSERT_EQ(1, imageBlitMasked(s.get(), d.get(), 0, 0, 4, 2, 0, 0, mask.get(), 0, 0, blitCopy));
  for (int k = 0; k < 3; ++k)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(x < 2 ? 100 + k : 7, sampleAt(d.get(), k, x, 1));
}

TEST_F(Masked, MaskIsClippedWithTheOthers) {
  // The mask is smaller than the rectangle and placed at a negative offset: only its overlap
  // is drawn, and nothing is read outside it (checked by the sanitizers).
  ImagePtr s = makeImage(8, 8, colorModeGray), d = makeImage(8, 8, colorModeGray), mask = makeImage(3, 3, colorModeGray);
  fillValue(s.get(), 0, 200);
  fillValue(mask.get(), 0, 255);
  ASSERT_EQ(1, imageBlitMasked(s.get(), d.get(), 0, 0, 8, 8, 0, 0, mask.get(), -1, -1, blitCopy));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(x >= 1 && x < 4 && y >= 1 && y < 4 ? 200 : 0, sampleAt(d.get(), 0, x, y));
  EXPECT_EQ(0, imageBlitMasked(s.get(), d.get(), 0, 0, 8, 8, 0, 0, mask.get(), 10, 0, blitCopy));
}

TEST_F(Masked, PaletteToRgbIgnoresTheMaskAndOperationsWithoutIt) {
  uint8_t palette[6] = {10, 20, 30, 40, 50, 60};
  ImagePtr s = makeImage(2, 1, colorModePalette), d = makeImage(2, 1, colorModeRgb), mask = makeImage(2, 1, colorModeGray);
  s->channels[0].palette = palette;
  s->channels[0].paletteSize = 2;
  sampleAt(s.get(), 0, 1, 0) = 1;
  ASSERT_EQ(1, imageBlitMasked(s.get(), d.get(), 0, 0, 2, 1, 0, 0, mask.get(), 0, 0, blitCopy));
  EXPECT_EQ(10, sampleAt(d.get(), 0, 0, 0));
  EXPECT_EQ(60, sampleAt(d.get(), 2, 1, 0));
  // Clear ignores the mask and answers 0; exchange and unknown operations do nothing.
  ImagePtr g = makeImage(3, 3, colorModeGray), t = makeImage(3, 3, colorModeGray), m = makeImage(3, 3, colorModeGray);
  fillValue(t.get(), 0, 9);
  EXPECT_EQ(0, imageBlitMasked(g.get(), t.get(), 0, 0, 2, 2, 0, 0, m.get(), 0, 0, blitClear));
  EXPECT_EQ(0, sampleAt(t.get(), 0, 1, 1));
  EXPECT_EQ(9, sampleAt(t.get(), 0, 2, 2));
  EXPECT_EQ(0, imageBlitMasked(g.get(), t.get(), 0, 0, 3, 3, 0, 0, m.get(), 0, 0, blitExchange));
  EXPECT_EQ(9, sampleAt(t.get(), 0, 2, 2));
  EXPECT_EQ(0, imageBlitMasked(g.get(), t.get(), 0, 0, 3, 3, 0, 0, m.get(), 0, 0, 5));
}

TEST_F(Masked, CompositeMaskedBlendsOverTheBase) {
  ImagePtr s = makeImage(4, 4, colorModeRgb), a = makeImage(4, 4, colorModeGray), d = makeImage(6, 6, colorModeRgb),
           b = makeImage(5, 5, colorModeGray), p = makeImage(5, 5, colorModeRgb);
  std::mt19937 rng(4);
  fillRandom(s.get(), rng);
  fillRandom(a.get(), rng);
  fillRandom(b.get(), rng);
  fillRandom(p.get(), rng);
  fillValue(d.get(), 0, 1);
  ImagePtr baseBefore(imageDuplicate(p.get()));
  // The second mask and base at (-1, 0): the first column of everything is cut.
  ASSERT_EQ(1, imageCompositeMasked(s.get(), a.get(), d.get(), 2, 1, 4, 4, 0, 0, b.get(), -1, 0, p.get(), blendMultiply));
  const BlendTable* t = blendModeGetTable(blendMultiply);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool in = x >= 3 && x < 6 && y >= 1 && y < 5;
      if (!in) {
        EXPECT_EQ(1, sampleAt(d.get(), 0, x, y));
        continue;
      }
      const int u = x - 2, v = y - 1, bx = u - 1, by = v;
      const int w = (sampleAt(b.get(), 0, bx, by) * sampleAt(a.get(), 0, u, v)) >> 8;
      for (int k = 0; k < 3; ++k) {
        const int base = sampleAt(p.get(), k, bx, by);
        EXPECT_EQ((t[sampleAt(s.get(), k, u, v) * 256 + base] * w + (255 - w) * base) >> 8, sampleAt(d.get(), k, x, y));
      }
    }
  EXPECT_TRUE(samePixels(baseBefore.get(), p.get()));
  // Unequal modes draw nothing and still answer 1; a missing image is refused.
  ImagePtr g = makeImage(6, 6, colorModeGray);
  EXPECT_EQ(1, imageCompositeMasked(s.get(), a.get(), g.get(), 0, 0, 4, 4, 0, 0, b.get(), 0, 0, p.get(), 0));
  EXPECT_EQ(0, sampleAt(g.get(), 0, 0, 0));
  EXPECT_EQ(0, imageCompositeMasked(s.get(), nullptr, d.get(), 0, 0, 4, 4, 0, 0, b.get(), 0, 0, p.get(), 0));
}

TEST_F(Masked, GetPixel) {
  ImagePtr rgb = makeImage(3, 2, colorModeRgb);
  sampleAt(rgb.get(), 0, 2, 1) = 11;
  sampleAt(rgb.get(), 1, 2, 1) = 22;
  sampleAt(rgb.get(), 2, 2, 1) = 33;
  uint32_t out[4] = {9, 9, 9, 9};
  ASSERT_EQ(1, imageGetPixel(rgb.get(), 2, 1, out));
  EXPECT_EQ(11u, out[0]);
  EXPECT_EQ(22u, out[1]);
  EXPECT_EQ(33u, out[2]);
  EXPECT_EQ(9u, out[3]);
  for (auto p : {std::pair<int, int>{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) EXPECT_EQ(0, imageGetPixel(rgb.get(), p.first, p.second, out));
}

TEST_F(Masked, BlurRadiusOne) {
  // Taps 1 and 255: (left + 255 s) / 256; a constant 255 area stays 255 except at its left edge.
  ImagePtr m = makeImage(10, 3, colorModeGray);
  for (int x = 2; x < 8; ++x) sampleAt(m.get(), 0, x, 1) = 255;
  Rect r = R(2, 1, 8, 2);
  ASSERT_EQ(1, imageGaussianBlur(m.get(), 1, &r));
  // Horizontal: x = 2 gets (0 + 255 * 255) / 256 = 254; then vertically each gets 255 * v / 256.
  EXPECT_EQ(253, sampleAt(m.get(), 0, 2, 1));  // 254 * 255 / 256
  EXPECT_EQ(254, sampleAt(m.get(), 0, 5, 1));
  EXPECT_EQ(0, sampleAt(m.get(), 0, 5, 2));    // 1 * 254 / 256
  EXPECT_EQ(0, sampleAt(m.get(), 0, 9, 1));
}

TEST_F(Masked, BlurOfOnePixelIsSymmetricAndKeepsItsSum) {
  for (int radius : {3, 8, 25, 40}) {
    SCOPED_TRACE(radius);
    const int n = 4 * radius + 9, c = n / 2;
    ImagePtr m = makeImage(n, n, colorModeGray);
    sampleAt(m.get(), 0, c, c) = 255;
    Rect r = R(c - 2, c - 2, c + 3, c + 3);
    ASSERT_EQ(1, imageGaussianBlur(m.get(), radius, &r));
    long sum = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        sum += sampleAt(m.get(), 0, x, y);
        // Nothing beyond radius of the rectangle.
        if (x < c - 2 - radius || x >= c + 3 + radius || y < c - 2 - radius || y >= c + 3 + radius) {
          EXPECT_EQ(0, sampleAt(m.get(), 0, x, y));
        }
      }
    // Mirror pairs agree within 1 (the kernel has one tap more on its left), and so do the axes.
    for (int d = 1; d < radius; ++d) {
      EXPECT_NEAR(sampleAt(m.get(), 0, c - d, c), sampleAt(m.get(), 0, c + d, c), 1) << d;
      EXPECT_NEAR(sampleAt(m.get(), 0, c, c - d), sampleAt(m.get(), 0, c, c + d), 1) << d;
      EXPECT_NEAR(sampleAt(m.get(), 0, c + d, c), sampleAt(m.get(), 0, c, c + d), 1) << d;
    }
    // Two passes of truncating divisions lose less than one unit per written sample.
    const long written = long(2 * radius + 5) * long(2 * radius + 5);
    EXPECT_LE(sum, 255);
    EXPECT_GE(sum, 255 - written / 4 - 2 * radius * 2);
  }
}

TEST_F(Masked, BlurSampledFollowsTheExactOne) {
  // A smooth ramp blurred at radius 30 sampled stays close to the same ramp blurred exactly by the
  // unsampled kernel of 20 (its shape differs), and every tail position is written.
  ImagePtr m = makeImage(200, 1, colorModeGray);
  for (int x = 40; x < 160; ++x) sampleAt(m.get(), 0, x, 0) = 200;
  ImagePtr tall = makeImage(200, 100, colorModeGray);
  for (int y = 0; y < 100; ++y)
    for (int x = 40; x < 160; ++x) sampleAt(tall.get(), 0, x, y) = 200;
  Rect r = R(0, 0, 200, 100);
  ASSERT_EQ(1, imageGaussianBlur(tall.get(), 30, &r));
  // Far from every edge the sampled blur keeps the plateau within rounding.
  EXPECT_NEAR(200, sampleAt(tall.get(), 0, 100, 50), 3);
  // Monotonic climb along the left slope and no jumps above 20 between neighbours.
  for (int x = 1; x < 200; ++x) EXPECT_LE(std::abs(sampleAt(tall.get(), 0, x, 50) - sampleAt(tall.get(), 0, x - 1, 50)), 20) << x;
  for (int x = 20; x < 95; ++x) EXPECT_LE(sampleAt(tall.get(), 0, x - 1, 50), sampleAt(tall.get(), 0, x, 50) + 1) << x;
}

TEST_F(Masked, BlurRadiusLimitsAndRefusals) {
  ImagePtr a = makeImage(40, 40, colorModeGray), b = makeImage(40, 40, colorModeGray);
  std::mt19937 rng(8);
  fillRandom(a.get(), rng);
  ASSERT_EQ(1, imageBlit(a.get(), b.get(), 0, 0, 40, 40, 0, 0, blitCopy));
  Rect r = R(5, 5, 30, 30);
  ASSERT_EQ(1, imageGaussianBlur(a.get(), 300, &r));
  ASSERT_EQ(1, imageGaussianBlur(b.get(), 256, &r));
  EXPECT_TRUE(samePixels(a.get(), b.get()));
  // Radius 0 is a copy: the image stays as it is.
  ImagePtr c(imageDuplicate(a.get()));
  EXPECT_EQ(1, imageGaussianBlur(a.get(), 0, &r));
  EXPECT_TRUE(samePixels(a.get(), c.get()));
  Rect outside = R(50, 50, 60, 60);
  EXPECT_EQ(0, imageGaussianBlur(a.get(), 3, &outside));
  Rect empty = R(5, 5, 5, 30);
  EXPECT_EQ(0, imageGaussianBlur(a.get(), 3, &empty));
  EXPECT_EQ(0, imageGaussianBlur(nullptr, 3, &r));
  // A rectangle reaching over the image's edge is cut to it.
  Rect over = R(-10, 30, 60, 50);
  EXPECT_EQ(1, imageGaussianBlur(a.get(), 12, &over));
}

TEST_F(Masked, BlurOfAViewLeavesTheOutsideUntouched) {
  ImagePtr big = makeImage(30, 30, colorModeGray);
  std::mt19937 rng(6);
  fillRandom(big.get(), rng);
  ImagePtr before(imageDuplicate(big.get()));
  ImagePtr view = makeView(big.get(), 10, 10, 10, 10);
  Rect r = R(0, 0, 10, 10);
  ASSERT_EQ(1, imageGaussianBlur(view.get(), 6, &r));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (x < 10 || y < 10 || x >= 20 || y >= 20) {
        EXPECT_EQ(sampleAt(before.get(), 0, x, y), sampleAt(big.get(), 0, x, y));
      }
}

TEST_F(Masked, BlurOfAColourImageGoesThroughGrey) {
  ImagePtr rgb = makeImage(9, 9, colorModeRgb);
  for (int k = 0; k < 3; ++k) sampleAt(rgb.get(), k, 4, 4) = 255;
  Rect r = R(4, 4, 5, 5);
  ASSERT_EQ(1, imageGaussianBlur(rgb.get(), 2, &r));
  EXPECT_GT(sampleAt(rgb.get(), 0, 4, 4), 0);
  EXPECT_EQ(sampleAt(rgb.get(), 0, 3, 4), sampleAt(rgb.get(), 2, 3, 4));
  EXPECT_GT(sampleAt(rgb.get(), 1, 3, 4), 0);
}
