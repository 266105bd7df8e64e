// Gamma tables, the channel lookup and the reciprocal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "image/lookup.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

// Checks gamma table building, per-channel table mapping of an RGB image and a reciprocal that
// gives 0 for 0. The table functions answer 1 on success and 0 on refusal, so success is asserted
// before any result is read.
TEST(Lookup, GammaTable) {
  uint8_t t[256];
  ASSERT_EQ(1, gammaTableBuild(1.0f, t, 256, 255));
  EXPECT_EQ(0, t[0]);
  EXPECT_EQ(0, t[1]);
  EXPECT_EQ(127, t[128]);
  EXPECT_EQ(254, t[255]);
  // Inputs are scaled by 256, not 255, and truncated: 255 * i / 256 lies just below i, hence i -
  // 1.
  for (int i = 1; i < 256; ++i) EXPECT_EQ(i - 1, t[i]) << i;
  ASSERT_EQ(1, gammaTableBuild(0.5f, t, 256, 255));
  // 64 / 256 = 0.25, whose root is 0.5; 127.5 truncates to 127.
  EXPECT_EQ(127, t[64]);
  // Others against the formula, within 1 (the maths library decides the last bit).
  for (float g : {0.45f, 1.8f, 2.2f}) {
    ASSERT_EQ(1, gammaTableBuild(g, t, 256, 200));
    for (int i = 1; i < 256; ++i) EXPECT_NEAR(200.0 * std::pow(i / 256.0, double(g)), t[i], 1.0) << g << " " << i;
  }
}

TEST(Lookup, GammaRefusals) {
  uint8_t t[4] = {9, 9, 9, 9};
  const uint8_t untouched[4] = {9, 9, 9, 9};
  for (float g : {0.0f, -1.0f, NAN, INFINITY}) {
    EXPECT_EQ(0, gammaTableBuild(g, t, 4, 255)) << g;
    // A refused gamma must leave the caller's table as it was.
    EXPECT_EQ(0, std::memcmp(t, untouched, 4));
  }
  EXPECT_EQ(0, gammaTableBuild(1.0f, t, 0, 255));
  EXPECT_EQ(0, gammaTableBuild(1.0f, nullptr, 4, 255));
}

TEST(Lookup, ChannelTablesOnAViewLeaveTheRestAlone) {
  uint8_t t0[256], t1[256], t2[256];
  for (int i = 0; i < 256; ++i) {
    t0[i] = uint8_t(255 - i);
    t1[i] = uint8_t(i / 2);
    t2[i] = uint8_t(i ^ 0x55);
  }
  ImagePtr big = makeImage(7, 5, colorModeRgb);
  for (int k = 0; k < 3; ++k) fillValue(big.get(), k, uint8_t(10 + k));
  // The view shares big's pixels, so the result is read through big: columns 2 to 4, rows 1 to 3.
  ImagePtr view = makeView(big.get(), 2, 1, 3, 3);
  ASSERT_EQ(1, imageApplyChannelTables(view.get(), t0, t1, t2));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool in = x >= 2 && x < 5 && y >= 1 && y < 4;
      // Inside, 10, 11 and 12 become 245, 5 and 89, so swapped tables would show.
      EXPECT_EQ(in ? t0[10] : 10, sampleAt(big.get(), 0, x, y));
      EXPECT_EQ(in ? t1[11] : 11, sampleAt(big.get(), 1, x, y));
      EXPECT_EQ(in ? t2[12] : 12, sampleAt(big.get(), 2, x, y));
    }
  ImagePtr gray = makeImage(3, 3, colorModeGray);
  EXPECT_EQ(0, imageApplyChannelTables(gray.get(), t0, t1, t2));
  EXPECT_EQ(0, imageApplyChannelTables(big.get(), t0, nullptr, t2));
}

TEST(Lookup, Reciprocal) {
  EXPECT_EQ(0.0, reciprocalOrZero(0.0f));
  // Powers of two have exact reciprocals, so no tolerance is needed.
  EXPECT_EQ(0.25, reciprocalOrZero(4.0f));
  EXPECT_EQ(-2.0, reciprocalOrZero(-0.5f));
}
