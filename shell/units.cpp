/*
 * Turns a length in one unit into another at a given resolution, and maps unit codes to menu
 * command ids and back. unitConvert passes equal units through and converts between inches and
 * centimeters directly; the other pairs go into pixels and out again. The step into pixels rounds
 * through unitWholePixels, so such a result can differ from the exact one. The step out of pixels
 * does not round.
 */
#include "shell/units.h"

#include <cmath>

const UnitName unitNameTable[] = {{"centimeters", unitCentimeters}, {"inches", unitInches},
                                  {"percent", unitPercent},         {"picas", unitPicas},
                                  {"pixels", unitPixels},           {"points", unitPoints},
                                  {nullptr, 0}};

namespace {

// Indexed by unit code, so the order must follow UnitCode: pixels is code 4 and takes 40401, out
// of numeric order.
const uint32_t menuIds[6] = {40399, 40400, 40402, 40403, 40401, 40404};

}  // namespace

uint32_t unitMenuId(uint32_t code) { return code < 6 ? menuIds[code] : 0; }

int32_t unitFromMenuId(uint32_t id) {
  for (int32_t code = 0; code < 6; code++)
    if (menuIds[code] == id) return code;
  return -1;
}

double unitWholePixels(double x) {
  // Halves go up, 2.5 to 3, but below zero the truncation pulls toward zero: -2.7 becomes -2.2 and
  // then -2. NaN fails the comparison below and gives 0.
  double shifted = x + 0.5;
  // Held inside the 32-bit range, where the truncation is defined.
  if (!(shifted > -2147483648.0)) return std::isnan(shifted) ? 0.0 : -2147483648.0;
  if (shifted >= 2147483647.0) return 2147483647.0;
  return (double)(int32_t)shifted;
}

double unitCmToPixels(double value, double resolutionPerCm) { return unitWholePixels(value * resolutionPerCm); }
double unitInchesToPixels(double value, double resolutionPerInch) {
  return unitWholePixels(value * resolutionPerInch);
}
double unitPointsToPixels(double value, double resolutionPerInch) {
  return unitWholePixels(value * resolutionPerInch / 72.0);
}
double unitPicasToPixels(double value, double resolutionPerInch) {
  return unitWholePixels(12.0 * value * resolutionPerInch / 72.0);
}
double unitPixelsToCm(double value, double resolutionPerCm) {
  // A zero resolution gives 0 instead of a division by zero; the other conversions out of pixels
  // do the same.
  return resolutionPerCm == 0.0 ? 0.0 : value / resolutionPerCm;
}
double unitPixelsToInches(double value, double resolutionPerInch) {
  return resolutionPerInch == 0.0 ? 0.0 : value / resolutionPerInch;
}
double unitPixelsToPoints(double value, double resolutionPerInch) {
  return resolutionPerInch == 0.0 ? 0.0 : value / resolutionPerInch * 72.0;
}
double unitPixelsToPicas(double value, double resolutionPerInch) {
  return resolutionPerInch == 0.0 ? 0.0 : value / resolutionPerInch * 72.0 / 12.0;
}
double unitCmToInches(double value) { return value / 2.54; }
double unitInchesToCm(double value) { return value * 2.54; }

int unitConvert(double value, uint32_t fromUnit, double* out, uint32_t toUnit, double resolution,
                uint32_t resolutionUnit) {
  if (!out) return 0;
  // Even percent to percent is refused, since this comes before the test for equal units; *out
  // keeps its old value.
  if (fromUnit == unitPercent || toUnit == unitPercent || fromUnit > 5 || toUnit > 5) return 0;
  if (fromUnit == toUnit) {
    *out = value;
    return 1;
  }
  // The resolution plays no part between these two units, so an unknown resolution unit is not
  // refused here.
  if (fromUnit == unitCentimeters && toUnit == unitInches) {
    *out = unitCmToInches(value);
    return 1;
  }
  if (fromUnit == unitInches && toUnit == unitCentimeters) {
    *out = unitInchesToCm(value);
    return 1;
  }
  double perInch, perCm;
  if (resolutionUnit == resolutionPerInch) {
    perInch = resolution;
    perCm = resolution / 2.54;
  } else if (resolutionUnit == resolutionPerCentimeter) {
    perCm = resolution;
    perInch = resolution * 2.54;
  } else {
    return 0;
  }
  double pixels;
  // 0.5 inches at 75 per inch is 37.5 pixels, rounded to 38, which gives 36.48 points and not 36.
  // A value already in pixels keeps its fraction.
  switch (fromUnit) {
    case unitCentimeters: pixels = unitCmToPixels(value, perCm); break;
    case unitInches: pixels = unitInchesToPixels(value, perInch); break;
    case unitPicas: pixels = unitPicasToPixels(value, perInch); break;
    case unitPoints: pixels = unitPointsToPixels(value, perInch); break;
    default: pixels = value; break;
  }
  switch (toUnit) {
    case unitCentimeters: *out = unitPixelsToCm(pixels, perCm); break;
    case unitInches: *out = unitPixelsToInches(pixels, perInch); break;
    case unitPicas: *out = unitPixelsToPicas(pixels, perInch); break;
    case unitPoints: *out = unitPixelsToPoints(pixels, perInch); break;
    default: *out = pixels; break;
  }
  return 1;
}
