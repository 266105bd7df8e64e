// The Gradient's ramps, its geometry and its fill without windows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "image/blend.h"
#include "tests/image/engineTestUtil.h"
#include "tools/fillTools.h"
#include "tools/gradient.h"

using namespace engineTest;

namespace {

class GradientCore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { blendTablesInit(); }
  void SetUp() override {
    fillToolsResetOptions();
    gradientSetStyle(0);  // no preset: the options as set
  }
  void TearDown() override { fillToolsResetOptions(); }
  GradientRamp ramp = {};
};

void setColors(const uint8_t* start, const uint8_t* end) {
  gradientSetStartColor(start, 8);
  gradientSetEndColor(end, 8);
}

TEST_F(GradientCore, MidpointBiasesTheColourRampOnly) {
  const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
  setColors(black, white);
  gradientSetMidpoint(128);
  ASSERT_EQ(1, gradientBuildRampFromOptions(colorModeRgb, &ramp));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(uint32_t(255 * i / 256), ramp.color[i][0]) << i;
  const GradientRamp unbiased = ramp;
  // 33 and anything below give the same ramp; the middle comes earlier.
  std::vector<std::vector<uint32_t>> ramps;
  for (int32_t m : {33, 20, -7}) {
    gradientSetMidpoint(m);
    gradientBuildRampFromOptions(colorModeRgb, &ramp);
    std::vector<uint32_t> column;
    for (int i = 0; i < 256; ++i) column.push_back(ramp.color[i][1]);
    ramps.push_back(column);
  }
  EXPECT_EQ(ramps[0], ramps[1]);
  EXPECT_EQ(ramps[0], ramps[2]);
  // Half way at 33 / 256 of the ramp, and at 200 / 256 for 200.
  EXPECT_EQ(127u, ramps[0][33]);
  EXPECT_LT(ramps[0][32], 127u);
  gradientSetMidpoint(200);
  gradientBuildRampFromOptions(colorModeRgb, &ramp);
  EXPECT_EQ(127u, ramp.color[200][0]);
  EXPECT_LT(ramp.color[199][0], 127u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(unbiased.alpha[i], ramp.alpha[i]);
}

TEST_F(GradientCore, AlphaRamps) {
  const struct {
    uint8_t start, end;
    int spectrum, ends;
    int entry;
    uint32_t alpha;
  } table[] = {
      {0, 255, 0, 0, 255, 254}, {0, 255, 0, 0, 0, 0},     {255, 0, 0, 0, 255, 0},    {255, 0, 0, 0, 1, 254},
      {255, 0, 0, 0, 2, 253},   {100, 100, 0, 0, 200, 100}, {0, 255, 1, 1, 0, 0},     {0, 255, 1, 1, 63, 251},
      {0, 255, 1, 1, 64, 255},  {0, 255, 1, 1, 192, 255},   {0, 255, 1, 1, 193, 247}, {0, 255, 1, 1, 255, 0},
      {0, 255, 0, 1, 63, 62},   // transparent ends only with the spectrum
  };
  for (const auto& row : table) {
    gradientSetStartAlpha(&row.start);
    gradientSetEndAlpha(&row.end);
    gradientSetSpectrum(row.spectrum, 1);
    gradientSetTransparentEnds(row.ends);
    gradientBuildRampFromOptions(colorModeRgb, &ramp);
    EXPECT_EQ(row.alpha, ramp.alpha[row.entry]) << int(row.start) << "->" << int(row.end) << " entry " << row.entry;
  }
}

TEST_F(GradientCore, HueRunsEitherWayRoundTheCircle) {
  const uint8_t blue[3] = {0, 0, 255}, red[3] = {255, 0, 0};
  setColors(blue, red);
  auto hues = [&](int clockwise) {
    gradientSetSpectrum(1, clockwise);
    gradientBuildRampFromOptions(colorModeHsb, &ramp);
    std::vector<uint32_t> h;
    for (int i = 0; i < 256; ++i) h.push_back(ramp.color[i][0]);
    return h;
  };
  const std::vector<uint32_t> ccw = hues(0), cw = hues(1);
  EXPECT_EQ(240u, ccw[0]);
  EXPECT_EQ(300u, ccw[128]);
  EXPECT_EQ(240u, cw[0]);
  EXPECT_EQ(120u, cw[128]);
  for (uint32_t h : ccw) EXPECT_TRUE(h >= 240 || h < 1) << h;
  // Through RGB the middle of counter-clockwise is magenta.
  gradientSetSpectrum(1, 0);
  gradientBuildRampFromOptions(colorModeRgb, &ramp);
  EXPECT_EQ(255u, ramp.color[128][0]);
  EXPECT_EQ(0u, ramp.color[128][1]);
  EXPECT_EQ(255u, ramp.color[128][2]);
}

TEST_F(GradientCore, StylesTakeTheCurrentColours) {
  const uint8_t first[3] = {200, 10, 20}, second[3] = {5, 6, 7};
  gradientSetStyle(2);
  ASSERT_EQ(1, gradientBuildRamp(colorModeRgb, first, second, &ramp));
  EXPECT_EQ(200u, ramp.color[0][0]);
  EXPECT_EQ(200u, ramp.color[255][0]);
  EXPECT_EQ(255u, ramp.alpha[0]);
  EXPECT_EQ(0u, ramp.alpha[255]);
  gradientSetStyle(1);
  gradientBuildRamp(colorModeRgb, first, second, &ramp);
  EXPECT_EQ(5u, ramp.color[255][0]);
  EXPECT_EQ(255u, ramp.alpha[255]);
  gradientSetStyle(9);
  gradientBuildRamp(colorModeRgb, first, second, &ramp);
  EXPECT_EQ(255u, ramp.color[0][0]);  // red
  EXPECT_EQ(0u, ramp.color[0][1]);
  EXPECT_EQ(1, gradientGetSpectrum());
  EXPECT_EQ(0, gradientGetTransparentEnds());
  gradientSetStyle(10);
  gradientBuildRamp(colorModeRgb, first, second, &ramp);
  EXPECT_EQ(0u, ramp.alpha[0]);
  EXPECT_EQ(251u, ramp.alpha[63]);
  // An unknown style keeps what was set last.
  const uint8_t grey = 77;
  gradientSetStartColor(&grey, 2);
  gradientSetSpectrum(0, 1);
  gradientSetStyle(11);
  gradientBuildRamp(colorModeRgb, first, second, &ramp);
  EXPECT_EQ(77u, ramp.color[0][0]);
}

TEST_F(GradientCore, GreyAndCmykRamps) {
  const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  setColors(white, black);
  gradientBuildRampFromOptions(colorModeGray, &ramp);
  EXPECT_EQ(255u, ramp.color[0][0]);
  EXPECT_LT(ramp.color[255][0], 2u);
  gradientBuildRampFromOptions(colorModeCmyk, &ramp);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(0u, ramp.color[0][c]) << c;
}

TEST_F(GradientCore, Geometry) {
  GradientGeometry g;
  // A linear click without movement: entry 255 from the click column on.
  gradientGeometryInit(&g, 0, 40, 30, 40, 30, 100, 80, 0);
  EXPECT_EQ(255, gradientIndexAt(&g, 40, 0));
  EXPECT_EQ(255, gradientIndexAt(&g, 99, 79));
  EXPECT_EQ(0, gradientIndexAt(&g, 39, 30));
  // A radial click without movement: 255 everywhere.
  gradientGeometryInit(&g, 1, 40, 30, 40, 30, 100, 80, 50);
  EXPECT_EQ(255, gradientIndexAt(&g, 40, 30));
  EXPECT_EQ(255, gradientIndexAt(&g, 0, 0));
  // Linear from (10, 10) to (90, 10): behind the start 0, beyond the end 255, halfway 127.
  gradientGeometryInit(&g, 0, 10, 10, 90, 10, 100, 80, 0);
  EXPECT_EQ(0, gradientIndexAt(&g, 0, 50));
  EXPECT_EQ(0, gradientIndexAt(&g, 10, 0));
  EXPECT_EQ(127, gradientIndexAt(&g, 50, 70));
  EXPECT_EQ(255, gradientIndexAt(&g, 90, 10));
  EXPECT_EQ(255, gradientIndexAt(&g, 99, 10));
  // Along a diagonal the ramp follows the projection.
  gradientGeometryInit(&g, 0, 0, 0, 40, 40, 100, 80, 0);
  EXPECT_EQ(gradientIndexAt(&g, 40, 0), gradientIndexAt(&g, 0, 40));
  EXPECT_EQ(127, gradientIndexAt(&g, 40, 0));
  // Radial with an offset of 50 %: inside it 0, at the radius 255.
  gradientGeometryInit(&g, 1, 50, 40, 90, 40, 100, 80, 50);
  EXPECT_EQ(0, gradientIndexAt(&g, 50, 40));
  EXPECT_EQ(0, gradientIndexAt(&g, 69, 40));
  EXPECT_EQ(127, gradientIndexAt(&g, 80, 40));
  EXPECT_EQ(255, gradientIndexAt(&g, 50, 0));
  // The largest offset still has a ramp.
  gradientGeometryInit(&g, 1, 0, 0, 100, 0, 100, 80, 100);
  EXPECT_EQ(0, gradientIndexAt(&g, 98, 0));
  EXPECT_EQ(255, gradientIndexAt(&g, 100, 0));
}

TEST_F(GradientCore, FillMixesThroughTheAlphaAndTheSelection) {
  const uint8_t red[3] = {255, 0, 0};
  setColors(red, red);
  const uint8_t opaque = 255, clear = 0;
  gradientSetStartAlpha(&opaque);
  gradientSetEndAlpha(&clear);
  gradientBuildRampFromOptions(colorModeRgb, &ramp);
  ImagePtr image = makeImage(64, 4, colorModeRgb);
  for (int k = 0; k < 3; ++k) fillValue(image.get(), k, 100);
  GradientGeometry g;
  gradientGeometryInit(&g, 0, 0, 0, 63, 0, 64, 4, 0);
  ASSERT_EQ(1, gradientFill(image.get(), &ramp, &g, blendNormal, 0, 0, 64, 4, nullptr, 0, 0));
  EXPECT_EQ((255 * 255) >> 8, sampleAt(image.get(), 0, 0, 0));  // one level below the colour
  EXPECT_EQ(0, sampleAt(image.get(), 1, 0, 0));  // Normal: the ramp's green
  // Alpha 0 at the end: the pixel stays.
  EXPECT_EQ(100, sampleAt(image.get(), 0, 63, 0));
  EXPECT_EQ(100, sampleAt(image.get(), 1, 63, 3));
  // Through a selection: mask 0 leaves the pixel, 255 weighs (a x 255) >> 8.
  ImagePtr second = makeImage(64, 4, colorModeRgb);
  for (int k = 0; k < 3; ++k) fillValue(second.get(), k, 100);
  ImagePtr selection = makeImage(20, 20, colorModeGray);
  fillValue(selection.get(), 0, 0);
  for (int32_t x = 0; x < 20; ++x) sampleAt(selection.get(), 0, x, 6) = x < 10 ? 255 : 0;
  // Object row 0 lies on mask row 5, object column 0 on mask column 5: columns 0-4 of the
  // rectangle lie under mask 255, 5 on under 0 and rows 1-3 under mask rows 6 onwards.
  ASSERT_EQ(1, gradientFill(second.get(), &ramp, &g, blendNormal, 0, 0, 64, 4, selection.get(), 5, 5));
  for (int32_t x = 0; x < 64; ++x) {
    EXPECT_EQ(100, sampleAt(second.get(), 1, x, 0)) << x;
    if (x >= 5) {
      EXPECT_EQ(100, sampleAt(second.get(), 0, x, 1)) << x;
    }
    EXPECT_EQ(100, sampleAt(second.get(), 0, x, 3)) << x;
  }
  const uint32_t a = (ramp.alpha[0] * 255) >> 8;
  EXPECT_EQ((255 * a + (255 - a) * 100) >> 8, sampleAt(second.get(), 0, 0, 1));
}

}  // namespace
