// Colour models: HSB and CMYK values and round trips; CIE Lab through the 'Math' suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "image/colorModel.h"

struct HsbCase {
  uint8_t r, g, b;
  uint16_t h, s, v;
};

TEST(ColorModel, RgbToHsbKnownValues) {
  const HsbCase cases[] = {
      {255, 0, 0, 0, 100, 100},   {0, 0, 255, 240, 100, 100}, {128, 128, 128, 0, 0, 50},
      {0, 255, 0, 120, 100, 100}, {255, 255, 0, 60, 100, 100}, {255, 0, 255, 300, 100, 100},
      {0, 0, 0, 0, 0, 0},         {255, 255, 255, 0, 0, 100}, {255, 0, 1, 359, 100, 100},
      {100, 50, 25, 20, 75, 39},
  };
  for (const HsbCase& c : cases) {
    uint8_t rgb[3] = {c.r, c.g, c.b};
    HsbColor hsb = {999, 999, 999};
    ASSERT_EQ(rgbBytesToHsb(rgb, &hsb), 1);
    EXPECT_EQ(hsb.hue, c.h) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(hsb.saturation, c.s) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(hsb.brightness, c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
  HsbColor hsb;
  uint8_t rgb[3] = {1, 2, 3};
  EXPECT_EQ(rgbBytesToHsb(nullptr, &hsb), 0);
  EXPECT_EQ(rgbBytesToHsb(rgb, nullptr), 0);
}

TEST(ColorModel, HsbToRgbKnownValuesAndOutOfRangeInput) {
  const HsbCase cases[] = {
      {0, 255, 0, 120, 100, 100},  {255, 255, 255, 0, 0, 100}, {127, 127, 127, 0, 0, 50},
      {255, 0, 0, 0, 100, 100},    {0, 0, 255, 240, 100, 100}, {255, 0, 255, 300, 100, 100},
      // A hue of 360 or more wraps; saturation and brightness above 100 count as 100.
      {255, 0, 0, 360, 100, 100},  {0, 255, 0, 480, 100, 100}, {255, 0, 0, 0, 200, 65535},
      {255, 127, 127, 65520, 50, 100},
  };
  for (const HsbCase& c : cases) {
    HsbColor hsb = {c.h, c.s, c.v};
    uint8_t rgb[3] = {1, 2, 3};
    ASSERT_EQ(hsbToRgbBytes(&hsb, rgb), 1);
    EXPECT_EQ(rgb[0], c.r) << c.h << "," << c.s << "," << c.v;
    EXPECT_EQ(rgb[1], c.g) << c.h << "," << c.s << "," << c.v;
    EXPECT_EQ(rgb[2], c.b) << c.h << "," << c.s << "," << c.v;
  }
  HsbColor hsb = {0, 0, 0};
  uint8_t rgb[3];
  EXPECT_EQ(hsbToRgbBytes(nullptr, rgb), 0);
  EXPECT_EQ(hsbToRgbBytes(&hsb, nullptr), 0);
}

TEST(ColorModel, HsbRoundTrips) {
  // RGB -> HSB -> RGB: HSB keeps whole percents, so each byte comes back within 1% of the range.
  int worst = 0;
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5) {
        uint8_t rgb[3] = {uint8_t(r), uint8_t(g), uint8_t(b)}, back[3];
        HsbColor hsb;
        ASSERT_EQ(rgbBytesToHsb(rgb, &hsb), 1);
        ASSERT_LT(hsb.hue, 360);
        ASSERT_LE(hsb.saturation, 100);
        ASSERT_LE(hsb.brightness, 100);
        ASSERT_EQ(hsbToRgbBytes(&hsb, back), 1);
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(back[k] - rgb[k]));
      }
  EXPECT_LE(worst, 6);
  // HSB -> RGB -> HSB: brightness back within 1, saturation within 2, hue within the bytes' resolution.
  for (int h = 0; h < 360; h += 7)
    for (int s = 20; s <= 100; s += 10)
      for (int v = 30; v <= 100; v += 10) {
        HsbColor hsb = {uint16_t(h), uint16_t(s), uint16_t(v)}, back;
        uint8_t rgb[3];
        ASSERT_EQ(hsbToRgbBytes(&hsb, rgb), 1);
        ASSERT_EQ(rgbBytesToHsb(rgb, &back), 1);
        EXPECT_NEAR(back.brightness, v, 1) << h << "," << s << "," << v;
        EXPECT_NEAR(back.saturation, s, 2) << h << "," << s << "," << v;
        int dh = std::abs(int(back.hue) - h);
        // One byte step of the widest channel moves the hue by 60 degrees over the channel range.
        double range = 255.0 * s * v / 10000.0;
        EXPECT_LE(std::min(dh, 360 - dh), 1 + 60.0 / range) << h << "," << s << "," << v;
      }
}

TEST(ColorModel, CmykKnownValuesAndRoundTrip) {
  struct Case {
    uint8_t rgb[3], cmyk[4];
  };
  const Case cases[] = {
      {{255, 255, 255}, {0, 0, 0, 0}},
      {{0, 0, 0}, {0, 0, 0, 255}},
      {{255, 0, 0}, {0, 255, 255, 0}},
      {{10, 100, 200}, {190, 100, 0, 55}},
  };
  for (const Case& c : cases) {
    uint8_t cmyk[4];
    ASSERT_EQ(rgbToCmyk(c.rgb, cmyk), 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cmyk[k], c.cmyk[k]) << k;
  }
  const uint8_t heavy[4] = {200, 0, 0, 100};
  uint8_t rgb[3];
  ASSERT_EQ(cmykToRgb(heavy, rgb), 1);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[1], 155);
  EXPECT_EQ(rgb[2], 155);
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 3) {
        uint8_t in[3] = {uint8_t(r), uint8_t(g), uint8_t(b)}, cmyk[4], out[3];
        rgbToCmyk(in, cmyk);
        cmykToRgb(cmyk, out);
        ASSERT_TRUE(out[0] == r && out[1] == g && out[2] == b) << r << "," << g << "," << b;
        ASSERT_EQ(std::min({cmyk[0], cmyk[1], cmyk[2]}), 0);
      }
  uint8_t out4[4];
  EXPECT_EQ(rgbToCmyk(nullptr, out4), 0);
  EXPECT_EQ(rgbToCmyk(rgb, nullptr), 0);
  EXPECT_EQ(cmykToRgb(heavy, nullptr), 0);
}

#include <cmath>

#include "math/mathSuite.h"

namespace {

int refuseInvert(double*, const double*) { return 0; }

// Lab bytes of linear RGB by the textbook construction: primaries as columns, scaled so that
// (1, 1, 1) is the white point, inverted by cofactors.
void referenceLab(double r, double g, double b, double* lab) {
  const double p[3][3] = {{0.625, 0.28, 0.155}, {0.34, 0.595, 0.07}, {0.035, 0.125, 0.775}};
  const double w[3] = {0.3127 / 0.329, 1.0, 0.3583 / 0.329};
  double det = p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
  double inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      inv[i][j] = (p[r1][c1] * p[r2][c2] - p[r1][c2] * p[r2][c1]) / det;
    }
  double s[3], xyz[3];
  for (int i = 0; i < 3; ++i) s[i] = inv[i][0] * w[0] + inv[i][1] * w[1] + inv[i][2] * w[2];
  double rgb[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) xyz[i] = p[i][0] * s[0] * rgb[0] + p[i][1] * s[1] * rgb[1] + p[i][2] * s[2] * rgb[2];
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  double x = xyz[0] / w[0], y = xyz[1], z = xyz[2] / w[2];
  lab[0] = y > 0.008856 ? 116.0 * std::cbrt(y) - 16.0 : 903.3 * y;
  lab[1] = 500.0 * (f(x) - f(y));
  lab[2] = 200.0 * (f(y) - f(z));
}

}  // namespace

TEST(ColorModel, LabTablesBuiltOnceThroughTheMathSuite) {
  // Not built lazily: nothing comes out before the explicit build.
  uint8_t lab[3] = {1, 2, 3};
  const uint8_t white[3] = {255, 255, 255};
  if (!labTablesReady()) {
    EXPECT_EQ(labFromRgbTable(white, lab), 0);
    EXPECT_EQ(lab[0], 1);
    const MathSuite* saved = mathSuite;
    mathSuite = nullptr;
    EXPECT_EQ(labTablesInit(), 0);
    MathSuite failing = *mathSuiteGetTable();
    failing.mathInvert = refuseInvert;
    mathSuite = &failing;
    EXPECT_EQ(labTablesInit(), 0);
    EXPECT_EQ(labTablesReady(), 0);
    mathSuite = mathSuiteGetTable();
    EXPECT_EQ(labTablesInit(), 1);
    mathSuite = saved;
  }
  ASSERT_EQ(labTablesReady(), 1);
  EXPECT_EQ(labTablesInit(), 0);

  struct Known {
    uint8_t rgb[3];
    double L, a, b;
  };
  const Known known[] = {
      {{255, 255, 255}, 100, 0, 0},
      {{0, 0, 0}, 0, 0, 0},
      {{255, 0, 0}, 56.5, 76.9, 68.1},
      {{0, 255, 0}, 85.6, -91.5, 74.0},
  };
  for (const Known& k : known) {
    ASSERT_EQ(labFromRgbTable(k.rgb, lab), 1);
    EXPECT_NEAR(lab[0], k.L * 255 / 100, 1.5) << int(k.rgb[0]) << "," << int(k.rgb[1]) << "," << int(k.rgb[2]);
    EXPECT_NEAR(lab[1], k.a + 128, 1.5) << int(k.rgb[0]) << "," << int(k.rgb[1]) << "," << int(k.rgb[2]);
    EXPECT_NEAR(lab[2], k.b + 128, 1.5) << int(k.rgb[0]) << "," << int(k.rgb[1]) << "," << int(k.rgb[2]);
  }
  // Every byte triple reads the table step of its three index values (bytes five apart meet every
  // step of each channel).
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5) {
        uint8_t rgb[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
        ASSERT_EQ(labFromRgbTable(rgb, lab), 1);
        double ref[3];
        referenceLab(((r * 33) >> 8) / 32.0, ((g * 33) >> 8) / 32.0, ((b * 33) >> 8) / 32.0, ref);
        double expected[3] = {ref[0] * 255 / 100, ref[1] + 128, ref[2] + 128};
        for (int c = 0; c < 3; ++c) {
          // The table truncates. A value within rounding noise of a whole number (a and b of every
          // grey are 128 plus or minus a few ulps, whatever the arithmetic's precision) may land on
          // either side; any other value has exactly one byte.
          auto byteOf = [](double v) { return v <= 0 ? 0 : v >= 255 ? 255 : int(std::floor(v)); };
          int low = byteOf(expected[c] - 1e-6), high = byteOf(expected[c] + 1e-6);
          ASSERT_TRUE(lab[c] >= low && lab[c] <= high)
              << r << "," << g << "," << b << " channel " << c << ": " << int(lab[c]) << " for " << expected[c];
        }
      }
  EXPECT_EQ(labFromRgbTable(nullptr, lab), 0);
  EXPECT_EQ(labFromRgbTable(white, nullptr), 0);
}
