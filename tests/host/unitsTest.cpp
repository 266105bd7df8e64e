// Measurement units: the conversion table at two resolutions, names and menu ids.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/units.h"

namespace {
// Checks unit conversion against tables of expected values, then the refused cases, the small
// helpers and the name and menu tables. Outputs start at this value, which no case expects, so a
// call that should write and does not, or the reverse, is noticed.
const double untouched = -12345.0;
}

TEST(Units, ConversionTable) {
  struct Case {
    double value;
    uint32_t from, to;
    double resolution;
    uint32_t resolutionUnit;
    double expected;
  } cases[] = {
      {2.54, unitCentimeters, unitInches, 0, 0, 1.0},
      {2.54, unitCentimeters, unitInches, 300, 1, 1.0},
      {1, unitInches, unitCentimeters, 72, 0, 2.54},
      {1.5, unitPixels, unitPixels, 72, 0, 1.5},
      {1, unitInches, unitPixels, 72.2, 0, 72},
      {1, unitInches, unitPixels, 28.5, 1, 72},
      {1, unitCentimeters, unitPixels, 72, 0, 28},
      {1, unitCentimeters, unitPixels, 28.5, 1, 29},
      {1, unitPicas, unitPixels, 72, 0, 12},
      {12, unitPixels, unitPicas, 72, 0, 1},
      {10, unitPoints, unitPixels, 72.2, 0, 10},
      {10, unitPoints, unitInches, 72.2, 0, 10 / 72.2},
      {72, unitPixels, unitPoints, 72, 0, 72},
      {300, unitPixels, unitInches, 300, 0, 1},
      {300, unitPixels, unitCentimeters, 300, 0, 2.54},
      {118, unitPixels, unitCentimeters, 118, 1, 1},
      {1, unitInches, unitPoints, 72, 0, 72},
      {1, unitInches, unitPoints, 300, 0, 72},
      {2, unitPicas, unitPoints, 72, 0, 24},
      {100, unitPixels, unitInches, 0, 0, 0},
      {3, unitInches, unitPixels, 0, 0, 0},
      {-1.6, unitInches, unitPixels, 1, 0, -1},
      {-2.5, unitInches, unitPixels, 1, 0, -2},
  };
  for (const Case& c : cases) {
    double out = untouched;
    EXPECT_EQ(unitConvert(c.value, c.from, &out, c.to, c.resolution, c.resolutionUnit), 1);
    EXPECT_NEAR(out, c.expected, 1e-12) << c.value << " " << c.from << "->" << c.to << " at " << c.resolution;
  }
  double exact = 0;
  unitConvert(2.54, unitCentimeters, &exact, unitInches, 0, 0);
  EXPECT_EQ(exact, 1.0);
}

TEST(Units, RefusedConversionsWriteNothing) {
  struct Case {
    // Percent has no fixed length, codes 6 and 7 lie past the last unit, and 2 is no resolution
    // unit.
    uint32_t from, to, resolutionUnit;
  } cases[] = {{unitPercent, unitPixels, 0}, {unitPixels, unitPercent, 0}, {6, unitPixels, 0},
               {unitInches, 7, 0},           {unitInches, unitPixels, 2}};
  for (const Case& c : cases) {
    double out = untouched;
    EXPECT_EQ(unitConvert(1, c.from, &out, c.to, 72, c.resolutionUnit), 0);
    EXPECT_EQ(out, untouched);
  }
  EXPECT_EQ(unitConvert(1, unitInches, nullptr, unitPixels, 72, 0), 0);
  // Huge values stay inside the integer range instead of overflowing it.
  double out = 0;
  // The product would be 3e14 pixels, so the result stops at the largest 32-bit integer.
  unitConvert(1e12, unitInches, &out, unitPixels, 300, 0);
  EXPECT_EQ(out, 2147483647.0);
}

TEST(Units, SmallConversionsAndNames) {
  EXPECT_EQ(unitPointsToPixels(36, 144), 72);
  EXPECT_EQ(unitPixelsToPoints(72, 0), 0);
  EXPECT_EQ(unitWholePixels(2.49), 2);
  EXPECT_EQ(unitWholePixels(-0.4), 0);
  const char* names[] = {"centimeters", "inches", "percent", "picas", "pixels", "points"};
  for (uint32_t i = 0; i < 6; i++) {
    EXPECT_STREQ(unitNameTable[i].name, names[i]);
    EXPECT_EQ(unitNameTable[i].code, i);
  }
  // The null name marks the end, so the table can be walked without a count.
  EXPECT_EQ(unitNameTable[6].name, nullptr);
  // Menu ids follow an order of their own: pixels has code 4 but the first id.
  EXPECT_EQ(unitMenuId(unitPixels), 40401u);
  EXPECT_EQ(unitMenuId(unitPercent), 40402u);
  EXPECT_EQ(unitFromMenuId(40401), (int32_t)unitPixels);
  EXPECT_EQ(unitFromMenuId(40404), (int32_t)unitPoints);
  EXPECT_EQ(unitFromMenuId(40405), -1);
}
