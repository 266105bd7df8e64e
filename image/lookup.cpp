// Gamma tables and the in-place channel lookup.
#include "image/lookup.h"

#include <cmath>

// Fills gamma tables as exp(exponent * ln(i / n)) and runs three byte tables over an image's first
// three channels in place, keeping no state between calls.
int gammaTableBuild(float exponent, uint8_t* table, uint32_t entryCount, uint8_t maximum) {
  if (!table || entryCount == 0 || !std::isfinite(exponent) || !(exponent > 0)) return 0;
  table[0] = 0;
  for (uint32_t i = 1; i < entryCount; ++i) {
    // The logarithm is kept in single precision, as the stored exponents are.
    const float l = float(std::log(double(i) / double(entryCount)));
    // Exponent 1, 4 entries, maximum 255: i = 2 gives 0.5 * 255 = 127.5, stored as 127.
    const double v = std::exp(double(exponent * l)) * maximum;
    table[i] = uint8_t(v >= 255 ? 255 : v <= 0 ? 0 : v);
  }
  return 1;
}

int imageApplyChannelTables(Image* image, const uint8_t* table0, const uint8_t* table1, const uint8_t* table2) {
  if (!image || !table0 || !table1 || !table2 || image->channelCount < 3) return 0;
  const uint8_t* tables[3] = {table0, table1, table2};
  for (int k = 0; k < 3; ++k) {
    const ImageChannel& c = image->channels[k];
    const uint8_t* t = tables[k];
    uint8_t* p = c.firstSample;
    for (int32_t y = 0; y < image->height; ++y) {
      for (int32_t x = 0; x < image->width; ++x, p += c.pixelStep) *p = t[*p];
      // The inner loop has already stepped p past the row's last sample, so rowSkip covers just
      // the rest of the stride.
      p += c.rowSkip;
    }
  }
  return 1;
}

double reciprocalOrZero(float value) { return value == 0 ? 0.0 : 1.0 / double(value); }
