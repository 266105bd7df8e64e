// Grid snapping, the grid cell as drawn, ruler steps in every unit at several zooms, the marks
// and the ruler windows' places.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "shell/prefs/rulerMath.h"

// Checks the grid and ruler arithmetic with plain numbers, without a window or a project. The
// ruler functions form a chain: rulerUnitScale gives image pixels per unit, rulerPixelsPerUnit
// turns that into view pixels at a zoom, and rulerLabelStep picks the units between labels from
// the result. rulerMarks and rulerMinorMarks then place marks from a step and a unit scale. Zero,
// negative, NaN and extreme inputs are covered beside the ordinary ones.
TEST(GridSnap, Table) {
  struct Case {
    int32_t v, origin, cell, want;
  };
  // Snapping goes down to a grid line, not to the nearest: with origin 10 and cell 32, 41 gives 10
  // although 42 is closer, and 9 gives 10 - 32 = -22. A cell of 0 or less counts as 32, so 70 from
  // origin 3 gives 3 + 64 = 67.
  const Case cases[] = {
      {9, 10, 32, -22},   {-22, 10, 32, -22}, {42, 10, 32, 42},  {41, 10, 32, 10},     {10, 10, 32, 10},
      {-23, 10, 32, -54}, {0, 0, 16, 0},      {15, 0, 16, 0},    {16, 0, 16, 16},      {-1, 0, 16, -16},
      {33, 0, 0, 32},     {-1, 0, 0, -32},    {70, 3, -5, 67},   {7, 7, 1, 7},         {100, -50, 30, 100},
      {INT_MAX, 0, 32, INT_MAX - 31},         {INT_MIN, 0, 32, INT_MIN},               {INT_MIN + 5, 1, 32, INT_MIN + 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gridSnapValue(c.v, c.origin, c.cell), c.want) << c.v << " " << c.origin << " " << c.cell;
}

TEST(GridCell, DoublesUntilEightViewPixels) {
  struct Case {
    int32_t cell;
    double num, den;
    int32_t want;
  };
  // A cell of 3 at 2:1 covers 6 view pixels, so it doubles to 6 and covers 12; 4 at 3:1 already
  // covers 12 and stays. A zoom of 0 leaves the cell alone, and doubling stops at 1 << 30, before
  // int32_t would overflow.
  const Case cases[] = {
      {4, 1, 1, 8},   {4, 3, 1, 4},    {32, 1, 4, 32}, {32, 1, 8, 64}, {0, 1, 1, 32}, {-3, 1, 1, 32},
      {1, 1, 16, 128}, {7, 1, 1, 14},  {3, 2, 1, 6},   {5, 0, 1, 5},   {1, 1, 1e12, 1 << 30},
  };
  for (const Case& c : cases) EXPECT_EQ(gridDisplayCell(c.cell, c.num, c.den), c.want) << c.cell << " " << c.num << "/" << c.den;
}

TEST(Ruler, LabelStepInEveryUnitAtSeveralZooms) {
  // 72 pixels per inch, a canvas 1000 pixels wide, a view 1600 pixels wide.
  const double zooms[][2] = {{1, 1}, {4, 1}, {1, 4}, {2, 1}, {16, 1}};
  struct Row {
    uint32_t unit;
    double steps[5];
  };
  // Step times view pixels per unit is the label spacing, which varies: centimetres at 1:1 give 5
  // * 28.35 = 141.7, pixels at 4:1 give 20 * 4 = 80.
  const Row rows[] = {
      {0, {5, 1, 10, 2, 1}},        // centimetres
      {1, {2, 1, 10, 1, 1}},        // inches
      {2, {10, 5, 50, 10, 1}},      // percent
      {3, {10, 5, 50, 5, 1}},       // picas
      {4, {100, 20, 500, 50, 10}},  // pixels
      {5, {100, 20, 500, 50, 10}},  // points
  };
  for (const Row& row : rows) {
    double scale = rulerUnitScale(row.unit, 72.0, 1000);
    for (int z = 0; z < 5; ++z) {
      double num = zooms[z][0], den = zooms[z][1];
      int32_t imageSpan = (int32_t)(1600 * den / num);
      double ppu = rulerPixelsPerUnit(1599, 0, imageSpan - 1, 0, 0, num, scale);
      EXPECT_NEAR(ppu, scale * num / den, 1e-9) << row.unit;
      EXPECT_EQ(rulerLabelStep(ppu), row.steps[z]) << "unit " << row.unit << " zoom " << num << "/" << den;
    }
  }
  EXPECT_NEAR(rulerUnitScale(0, 72, 0), 72 / 2.54, 1e-12);
  EXPECT_EQ(rulerUnitScale(3, 72, 0), 12.0);
  EXPECT_EQ(rulerUnitScale(5, 300, 0), 300.0 / 72);
  EXPECT_EQ(rulerUnitScale(2, 72, 50), 0.5);   // percent of a canvas under 100 pixels
  EXPECT_EQ(rulerUnitScale(9, 72, 50), 1.0);   // an unknown unit counts as pixels
  EXPECT_EQ(rulerUnitScale(1, 0, 50), 1.0);    // no resolution: never a scale of 0
  EXPECT_EQ(rulerUnitScale(1, NAN, 50), 1.0);
  EXPECT_EQ(rulerUnitScale(2, 72, 0), 0.01);
  EXPECT_EQ(rulerPixelsPerUnit(999, 0, 999, 0, 0, 0, 1), 0.0);
  EXPECT_EQ(rulerPixelsPerUnit(999, 5, 3, 0, 0, 1, 1), 0.0);
  EXPECT_EQ(rulerLabelStep(0), 1.0);
  EXPECT_EQ(rulerLabelStep(1e-300), 1e15);  // tiny scales stay in range
  EXPECT_EQ(rulerLabelStep(101), 1.0);
  EXPECT_EQ(rulerLabelStep(100), 2.0);
}

TEST(Ruler, MarksAndMinorMarks) {
  auto marks = rulerMarks(0, 999, 0, 100, 1);
  // Indices -1 to 10: one mark before the range and one after it, at -100 and 1000.
  ASSERT_EQ(marks.size(), 12u);
  EXPECT_EQ(marks.front().index, -1);
  EXPECT_EQ(marks.front().imageCoord, -100);
  EXPECT_EQ(marks[1].label, 0);
  EXPECT_EQ(marks[3].label, 200);
  EXPECT_EQ(marks.back().imageCoord, 1000);
  // Counted from the origin; a negative origin starts before the canvas edge.
  marks = rulerMarks(0, 999, 10, 100, 1);
  EXPECT_EQ(marks.front().imageCoord, -90);
  EXPECT_EQ(marks[1].imageCoord, 10);
  EXPECT_EQ(marks[1].label, 0);
  // The first index is truncated toward zero: 30 pixels before the canvas it is the origin's.
  marks = rulerMarks(0, 199, -30, 5, 72 / 2.54);
  EXPECT_EQ(marks.front().index, 0);
  EXPECT_EQ(marks[0].imageCoord, -30);
  // 5 * 28.346 = 141.73 is truncated before the origin is added, giving 111.
  EXPECT_EQ(marks[1].imageCoord, (int32_t)std::trunc(5 * 72 / 2.54) - 30);
  EXPECT_EQ(marks[1].label, 5);
  // A huge range or an empty spacing stays bounded.
  EXPECT_EQ(rulerMarks(INT_MIN, INT_MAX, 0, 1, 1e-9).size(), (size_t)rulerMarksMax);
  EXPECT_TRUE(rulerMarks(0, 100, 0, 0, 1).empty());
  EXPECT_TRUE(rulerMarks(0, 100, 0, 5, NAN).empty());

  auto minor = rulerMinorMarks(100, 1);
  ASSERT_EQ(minor.size(), 9u);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(minor[k - 1].offset, 10 * k);
    EXPECT_EQ(minor[k - 1].length, k % 2 ? 4 : 8);
  }
  minor = rulerMinorMarks(5, 72 / 2.54);
  ASSERT_EQ(minor.size(), 4u);
  // Each offset is truncated from its own product: 4 * 28.346 = 113.39 gives 113, where adding 28
  // four times would give 112.
  const int32_t want[] = {28, 56, 85, 113};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(minor[k].offset, want[k]);
    EXPECT_EQ(minor[k].length, 8);
  }
}

TEST(Ruler, WindowsOfEveryPlacement) {
  struct Case {
    uint32_t placement;
    RulerBox h, v, c;
  };
  const int W = 400, H = 300;
  // Rulers on the right or bottom edge are one pixel thicker (31 and 27), while the lengths still
  // allow for 30 and 26. In placement 2 the vertical ruler covers rows 0 to 273 and the corner
  // starts at 273, so they share a row.
  const Case cases[] = {
      {1, {30, 0, W - 30, 26}, {0, 26, 30, H - 26}, {0, 0, 30, 26}},
      {2, {30, H - 27, W - 30, 27}, {0, 0, 30, H - 26}, {0, H - 27, 30, 27}},
      {4, {0, 0, W - 30, 27}, {W - 31, 26, 31, H - 26}, {W - 31, 0, 31, 27}},
      {8, {0, H - 27, W - 30, 27}, {W - 31, 0, 31, H - 26}, {W - 31, H - 27, 31, 27}},
  };
  auto same = [](const RulerBox& a, const RulerBox& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  for (const Case& c : cases) {
    RulerLayout l;
    ASSERT_EQ(rulerLayoutCompute(c.placement, W, H, &l), 1);
    EXPECT_TRUE(same(l.horizontal, c.h)) << c.placement;
    EXPECT_TRUE(same(l.vertical, c.v)) << c.placement;
    EXPECT_TRUE(same(l.corner, c.c)) << c.placement;
  }
  RulerLayout l;
  // 3 combines the values 1 and 2 and matches no single placement.
  EXPECT_EQ(rulerLayoutCompute(3, W, H, &l), 0);
  EXPECT_EQ(rulerLayoutCompute(1, W, H, nullptr), 0);
}
