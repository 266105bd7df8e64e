// The options of the Paint Can, Magic Eraser, Gradient and Line tools: the values the program starts
// with, the kept ranges and the colour setters' modes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/fillTools.h"

namespace {

// Drives the option setters and getters of four tools without a window or a project. The options
// are shared by the whole process, so the fixture resets them before each test and again
// afterwards, and no test depends on the one before. The tests then cover the reset values, plain
// storing, clamping, colour conversion and the narrower reset done at program start. Setters
// report 1 when they take a value, even a clamped one, and 0 when they refuse it; a refused value
// leaves the option as it was.
class FillOptions : public ::testing::Test {
 protected:
  void SetUp() override { fillToolsResetOptions(); }
  void TearDown() override { fillToolsResetOptions(); }
};

// Holding the getter as a std::function lets plain functions and the casting lambdas for the
// alphas share one table, and the name tells which row failed.
struct StartValue {
  const char* name;
  std::function<int32_t()> get;
  int32_t expected;
};

TEST_F(FillOptions, StartValues) {
  const std::vector<StartValue> table = {
      {"paint can tolerance", paintCanGetTolerance, 32},
      {"paint can blend", paintCanGetBlendMode, 0},
      {"paint can opacity", paintCanGetOpacity, 32},
      {"paint can contiguous", paintCanGetContiguous, 1},
      {"paint can anti-alias", paintCanGetAntiAlias, 1},
      {"paint can contents", paintCanGetContents, 1},
      {"magic eraser tolerance", magicEraserGetTolerance, 32},
      {"magic eraser opacity", magicEraserGetOpacity, 32},
      {"magic eraser contiguous", magicEraserGetContiguous, 1},
      {"magic eraser anti-alias", magicEraserGetAntiAlias, 1},
      {"gradient style", gradientGetStyle, 1},
      {"gradient spectrum", gradientGetSpectrum, 0},
      {"gradient clockwise", gradientGetClockwise, 1},
      {"gradient transparent ends", gradientGetTransparentEnds, 0},
      {"gradient start alpha", [] { return int32_t(gradientGetStartAlpha()); }, 255},
      {"gradient end alpha", [] { return int32_t(gradientGetEndAlpha()); }, 255},
      {"gradient blend", gradientGetBlendMode, 0},
      {"gradient shape", gradientGetShape, 0},
      {"gradient midpoint", gradientGetMidpoint, 128},
      {"gradient radial offset", gradientGetRadialOffset, 0},
      {"line blend", lineGetBlendMode, 0},
      {"line opacity", lineGetOpacity, 255},
      {"line width", lineGetWidth, 8},
      {"line arrow width", lineGetArrowWidth, 300},
      {"line arrow length", lineGetArrowLength, 500},
      {"line concavity", lineGetConcavity, 100},
      {"line head", lineGetHead, 0},
      {"line tail", lineGetTail, 1},
  };
  for (const StartValue& row : table) EXPECT_EQ(row.expected, row.get()) << row.name;
  uint8_t rgb[3] = {};
  // The colours stand outside the table because their getters fill three bytes through a pointer
  // and return only a status, which is 0 for a null pointer.
  ASSERT_EQ(1, gradientGetStartColor(rgb));
  EXPECT_EQ(std::string("\xff\xff\xff", 3), std::string(reinterpret_cast<char*>(rgb), 3));
  ASSERT_EQ(1, gradientGetEndColor(rgb));
  EXPECT_EQ(std::string("\xff\xff\xff", 3), std::string(reinterpret_cast<char*>(rgb), 3));
  EXPECT_EQ(0, gradientGetStartColor(nullptr));
}

// Nearly every value differs from its start value, so a setter that did nothing would be noticed.
// Each tool's getters run after all its setters, which also shows up a setter that overwrites a
// neighbouring option.
TEST_F(FillOptions, SettersStoreAndGettersRead) {
  // Tolerance is stored as given, even below zero; so is the line's concavity further down. Only
  // the gradient's midpoint and radial offset are shown to be clamped.
  EXPECT_EQ(1, paintCanSetTolerance(-5));
  EXPECT_EQ(1, paintCanSetBlendMode(3));
  EXPECT_EQ(1, paintCanSetOpacity(255));
  EXPECT_EQ(1, paintCanSetContiguous(0));
  EXPECT_EQ(1, paintCanSetAntiAlias(0));
  EXPECT_EQ(1, paintCanSetContents(6));
  EXPECT_EQ(-5, paintCanGetTolerance());
  EXPECT_EQ(3, paintCanGetBlendMode());
  EXPECT_EQ(255, paintCanGetOpacity());
  EXPECT_EQ(0, paintCanGetContiguous());
  EXPECT_EQ(0, paintCanGetAntiAlias());
  EXPECT_EQ(6, paintCanGetContents());
  EXPECT_EQ(1, magicEraserSetTolerance(7));
  EXPECT_EQ(1, magicEraserSetOpacity(200));
  EXPECT_EQ(1, magicEraserSetContiguous(0));
  EXPECT_EQ(1, magicEraserSetAntiAlias(0));
  EXPECT_EQ(7, magicEraserGetTolerance());
  EXPECT_EQ(200, magicEraserGetOpacity());
  EXPECT_EQ(0, magicEraserGetContiguous());
  EXPECT_EQ(0, magicEraserGetAntiAlias());
  EXPECT_EQ(1, gradientSetStyle(11));
  // One call sets two options: the spectrum flag first, then the clockwise flag. lineSetArrows
  // pairs head and tail in the same way.
  EXPECT_EQ(1, gradientSetSpectrum(1, 0));
  EXPECT_EQ(1, gradientSetTransparentEnds(1));
  EXPECT_EQ(1, gradientSetBlendMode(5));
  EXPECT_EQ(1, gradientSetShape(1));
  EXPECT_EQ(11, gradientGetStyle());
  EXPECT_EQ(1, gradientGetSpectrum());
  EXPECT_EQ(0, gradientGetClockwise());
  EXPECT_EQ(1, gradientGetTransparentEnds());
  EXPECT_EQ(5, gradientGetBlendMode());
  EXPECT_EQ(1, gradientGetShape());
  const uint8_t half = 128;
  EXPECT_EQ(1, gradientSetStartAlpha(&half));
  // Alphas are passed by address, so null is possible; it is refused and the end alpha keeps its
  // 255 below.
  EXPECT_EQ(0, gradientSetEndAlpha(nullptr));
  EXPECT_EQ(128, gradientGetStartAlpha());
  EXPECT_EQ(255, gradientGetEndAlpha());
  EXPECT_EQ(1, lineSetBlendMode(2));
  EXPECT_EQ(1, lineSetOpacity(100));
  EXPECT_EQ(1, lineSetWidth(2));
  EXPECT_EQ(1, lineSetArrowWidth(150));
  EXPECT_EQ(1, lineSetArrowLength(250));
  EXPECT_EQ(1, lineSetConcavity(-50));
  EXPECT_EQ(1, lineSetArrows(1, 0));
  EXPECT_EQ(2, lineGetBlendMode());
  EXPECT_EQ(100, lineGetOpacity());
  EXPECT_EQ(2, lineGetWidth());
  EXPECT_EQ(150, lineGetArrowWidth());
  EXPECT_EQ(250, lineGetArrowLength());
  EXPECT_EQ(-50, lineGetConcavity());
  EXPECT_EQ(1, lineGetHead());
  EXPECT_EQ(0, lineGetTail());
}

// An offset of 100 leaves the radial ramp no length and a midpoint of 256 no exponent.
TEST_F(FillOptions, GradientRangesAreKept) {
  // Each given number goes to both setters. The midpoint is held to 33..255 and the offset to
  // 0..99, so 32 becomes midpoint 33 but stays offset 32, while 100 stays midpoint 100 but becomes
  // offset 99. The rows sit on both sides of each limit, with 100000 far beyond them.
  const struct {
    int32_t given, midpoint, offset;
  } table[] = {{-1, 33, 0}, {0, 33, 0}, {32, 33, 32}, {33, 33, 33}, {99, 99, 99},
               {100, 100, 99}, {223, 223, 99}, {255, 255, 99}, {256, 255, 99}, {100000, 255, 99}};
  for (const auto& row : table) {
    EXPECT_EQ(1, gradientSetMidpoint(row.given));
    EXPECT_EQ(1, gradientSetRadialOffset(row.given));
    EXPECT_EQ(row.midpoint, gradientGetMidpoint()) << row.given;
    EXPECT_EQ(row.offset, gradientGetRadialOffset()) << row.given;
  }
}

TEST_F(FillOptions, GradientColoursInEveryModeAreKeptAsRgb) {
  // Mode 2 repeats its one byte in all three channels, and mode 16 turns four zeros, no ink, into
  // white. Mode 32 starts with the hue in degrees as two bytes, low byte first: 0x2c, 0x01 is
  // 0x012c = 300, which is magenta at full strength. Mode 4 is refused.
  const struct {
    int32_t mode;
    std::vector<uint8_t> bytes;
    int ok;
    uint8_t rgb[3];
  } table[] = {
      {2, {128}, 1, {128, 128, 128}},
      {8, {10, 20, 30}, 1, {10, 20, 30}},
      {16, {0, 0, 0, 0}, 1, {255, 255, 255}},
      {32, {240, 0, 100, 100}, 1, {0, 0, 255}},
      {32, {0x2c, 0x01, 100, 100}, 1, {255, 0, 255}},  // hue 300
      {4, {1, 2, 3}, 0, {9, 9, 9}},
  };
  for (const auto& row : table) {
    // Both colours are set to 9, 9, 9 before each row, so the refused mode can be seen to leave
    // them alone and no row can pass on the result of the previous one.
    const uint8_t before[3] = {9, 9, 9};
    gradientSetStartColor(before, 8);
    gradientSetEndColor(before, 8);
    EXPECT_EQ(row.ok, gradientSetStartColor(row.bytes.data(), row.mode)) << row.mode;
    EXPECT_EQ(row.ok, gradientSetEndColor(row.bytes.data(), row.mode)) << row.mode;
    uint8_t start[3], end[3];
    gradientGetStartColor(start);
    gradientGetEndColor(end);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(row.rgb[i], start[i]) << "mode " << row.mode << " channel " << i;
      EXPECT_EQ(row.rgb[i], end[i]) << "mode " << row.mode << " channel " << i;
    }
  }
  EXPECT_EQ(0, gradientSetStartColor(nullptr, 8));
}

// Unlike fillToolsResetOptions, toolsInitDefaults leaves the midpoint alone. The colours and
// alphas are first moved away from their start values, since otherwise a call that did nothing
// would pass.
TEST_F(FillOptions, StartUpDefaultsMakeTheGradientWhiteAndOpaque) {
  const uint8_t red[3] = {255, 0, 0}, clear = 0;
  gradientSetStartColor(red, 8);
  gradientSetEndColor(red, 8);
  gradientSetStartAlpha(&clear);
  gradientSetEndAlpha(&clear);
  // 40 lies inside the kept range of 33..255 and differs from the start value 128, so reading 40
  // at the end means that it was neither clamped nor reset.
  gradientSetMidpoint(40);
  EXPECT_EQ(1, toolsInitDefaults());
  uint8_t start[3], end[3];
  gradientGetStartColor(start);
  gradientGetEndColor(end);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(255, start[i]);
    EXPECT_EQ(255, end[i]);
  }
  EXPECT_EQ(255, gradientGetStartAlpha());
  EXPECT_EQ(255, gradientGetEndAlpha());
  EXPECT_EQ(40, gradientGetMidpoint());  // the other options are the panels'
}

}  // namespace
