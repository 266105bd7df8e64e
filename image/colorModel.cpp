// Colour models: HSB and CMYK by formula, CIE Lab from a 33 x 33 x 33 table built once at start-up.
#include "image/colorModel.h"

#include <atomic>
#include <cmath>

#include "math/mathSuite.h"

int rgbBytesToHsb(const uint8_t* rgb, HsbColor* hsb) {
  if (!rgb || !hsb) return 0;
  float r = rgb[0] / 255.0f, g = rgb[1] / 255.0f, b = rgb[2] / 255.0f;
  float mx = r > g ? r : g;
  if (b > mx) mx = b;
  float mn = r < g ? r : g;
  if (b < mn) mn = b;
  float s = mx != 0.0f ? (mx - mn) / mx : 0.0f;
  float h = 0.0f;
  if (s != 0.0f) {
    float range = mx - mn;
    float rc = (mx - r) / range, gc = (mx - g) / range, bc = (mx - b) / range;
    // For equal maxima the later test decides.
    if (r == mx) h = bc - gc;
    if (g == mx) h = 2.0f + rc - bc;
    if (b == mx) h = 4.0f + gc - rc;
    h = 60.0f * h;
    if (h < 0.0f) h += 360.0f;
  }
  hsb->hue = uint16_t(int(h) % 360);
  hsb->saturation = uint16_t(int(s * 100.0f));
  hsb->brightness = uint16_t(int(mx * 100.0f));
  return 1;
}

static uint8_t unitToByte(float v) {
  float b = 255.0f * v;
  return !(b > 0.0f) ? 0 : b >= 255.0f ? 255 : uint8_t(int(b));
}

int hsbToRgbBytes(const HsbColor* hsb, uint8_t* rgb) {
  if (!hsb || !rgb) return 0;
  int saturation = hsb->saturation > 100 ? 100 : hsb->saturation;
  int brightness = hsb->brightness > 100 ? 100 : hsb->brightness;
  if (saturation == 0) {
    uint8_t grey = unitToByte(brightness / 100.0f);
    rgb[0] = rgb[1] = rgb[2] = grey;
    return 1;
  }
  float s = saturation / 100.0f, v = brightness / 100.0f;
  float h = (hsb->hue % 360) / 60.0f;
  float i = std::floor(h);
  float f = h - i;
  float p = (1.0f - s) * v, q = (1.0f - s * f) * v, t = (1.0f - (1.0f - f) * s) * v;
  float r, g, b;
  switch (int(i)) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
  }
  rgb[0] = unitToByte(r);
  rgb[1] = unitToByte(g);
  rgb[2] = unitToByte(b);
  return 1;
}

int rgbToCmyk(const uint8_t* rgb, uint8_t* cmyk) {
  if (!rgb || !cmyk) return 0;
  int c = 255 - rgb[0], m = 255 - rgb[1], y = 255 - rgb[2];
  int k = c < m ? c : m;
  if (y < k) k = y;
  cmyk[0] = uint8_t(c - k);
  cmyk[1] = uint8_t(m - k);
  cmyk[2] = uint8_t(y - k);
  cmyk[3] = uint8_t(k);
  return 1;
}

int cmykToRgb(const uint8_t* cmyk, uint8_t* rgb) {
  if (!cmyk || !rgb) return 0;
  for (int n = 0; n < 3; ++n) {
    int ink = cmyk[n] + cmyk[3];
    rgb[n] = uint8_t(255 - (ink > 255 ? 255 : ink));
  }
  return 1;
}

// CIE Lab: built once at start-up through the 'Math' suite, read-only afterwards.

namespace {

struct LabTables {
  double primaries[9];   // column j holds the chromaticity of primary j
  double toXyz[9];       // linear RGB (0 to 1) to XYZ
  double fromXyz[9];
  double white[3];       // the white point with Y = 1
};

LabTables labTables;

double labF(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }

uint8_t labByte(double v) { return v <= 0.0 ? 0 : v >= 255.0 ? 255 : uint8_t(int(v)); }

}  // namespace

LabTable labTable;
std::atomic<bool> labTableReady(false);

int labTablesInit() {
  if (labTableReady.load(std::memory_order_acquire)) return 0;
  const MathSuite* ms = mathSuite;
  if (!ms || !ms->mathSetVector || !ms->mathSetRow || !ms->mathInvert || !ms->mathTransformVector ||
      !ms->mathCopyVector)
    return 0;
  LabTables& t = labTables;
  const double xw = 0.3127, yw = 0.329, zw = 0.3583;
  double chromaticity[3];
  ms->mathSetVector(chromaticity, xw, yw, zw);

  // The suite's setter fills rows, one primary per row; the RGB-to-XYZ matrix needs each primary as a
  // column (component i of primary j at row i, column j), so the filled matrix is transposed. Built
  // from the rows, white would still map to white, but every other colour would come out wrong.
  double rows[9];
  ms->mathSetRow(rows, 0, 0.625, 0.34, 0.035);
  ms->mathSetRow(rows, 1, 0.28, 0.595, 0.125);
  ms->mathSetRow(rows, 2, 0.155, 0.07, 0.775);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.primaries[i * 3 + j] = rows[j * 3 + i];

  double inverse[9];
  if (!ms->mathInvert(inverse, t.primaries)) return 0;
  double whiteVector[3], scale[3];
  ms->mathSetVector(whiteVector, chromaticity[0] / chromaticity[1], 1.0, chromaticity[2] / chromaticity[1]);
  ms->mathTransformVector(inverse, scale, whiteVector);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.toXyz[i * 3 + j] = t.primaries[i * 3 + j] * scale[j];
  ms->mathCopyVector(t.white, whiteVector);
  if (!ms->mathInvert(t.fromXyz, t.toXyz)) return 0;

  for (int i = 0; i < labTableSteps; ++i)
    for (int j = 0; j < labTableSteps; ++j)
      for (int k = 0; k < labTableSteps; ++k) {
        double rgb[3] = {i / 32.0, j / 32.0, k / 32.0}, xyz[3];
        for (double& c : rgb) c = c > 1.0 ? 1.0 : c;
        ms->mathTransformVector(t.toXyz, xyz, rgb);
        double x = xyz[0] / t.white[0], y = xyz[1] / t.white[1], z = xyz[2] / t.white[2];
        double L = y > 0.008856 ? 116.0 * std::cbrt(y) - 16.0 : 903.3 * y;
        double a = 500.0 * (labF(x) - labF(y));
        double b = 200.0 * (labF(y) - labF(z));
        uint8_t* e = labTable.entries + ((i * labTableSteps + j) * labTableSteps + k) * 3;
        e[0] = labByte(L * 255.0 / 100.0);
        e[1] = labByte(a + 128.0);
        e[2] = labByte(b + 128.0);
      }
  for (int v = 0; v < 256; ++v) {
    const uint32_t step = uint32_t((v * 33) >> 8);
    labTable.offset[0][v] = step * labTableSteps * labTableSteps * 3;
    labTable.offset[1][v] = step * labTableSteps * 3;
    labTable.offset[2][v] = step * 3;
  }
  labTableReady.store(true, std::memory_order_release);
  return 1;
}

int labTablesReady() { return labTableReady.load(std::memory_order_acquire) ? 1 : 0; }
