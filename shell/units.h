// Measurement units: the codes shared by preferences, dialogs and presets, their names, and the
// conversions between them at a resolution.
#pragma once
#include <cstdint>

enum UnitCode : uint32_t {
  unitCentimeters = 0,
  unitInches = 1,
  unitPercent = 2,
  unitPicas = 3,
  unitPixels = 4,
  unitPoints = 5
};

// How a resolution is given.
enum ResolutionUnit : uint32_t { resolutionPerInch = 0, resolutionPerCentimeter = 1 };

struct UnitName {
  const char* name;
  uint32_t code;
};

// The six names in dialog order, ended by a null name.
extern const UnitName unitNameTable[];

// The "Units" menu (resource 397): command id of each unit code, and back (-1 for no unit).
uint32_t unitMenuId(uint32_t code);
int32_t unitFromMenuId(uint32_t id);

// x + 0.5 truncated toward zero to a 32-bit integer (held within its range).
double unitWholePixels(double x);

double unitCmToPixels(double value, double resolutionPerCm);
double unitInchesToPixels(double value, double resolutionPerInch);
double unitPointsToPixels(double value, double resolutionPerInch);
double unitPicasToPixels(double value, double resolutionPerInch);
double unitPixelsToCm(double value, double resolutionPerCm);
double unitPixelsToInches(double value, double resolutionPerInch);
double unitPixelsToPoints(double value, double resolutionPerInch);
double unitPixelsToPicas(double value, double resolutionPerInch);
double unitCmToInches(double value);
double unitInchesToCm(double value);

// Writes value converted from fromUnit to toUnit into *out. 0 when nothing is converted (percent or
// a code above 5, or an unknown resolution unit), else 1; a null out does nothing.
int unitConvert(double value, uint32_t fromUnit, double* out, uint32_t toUnit, double resolution,
                uint32_t resolutionUnit);
