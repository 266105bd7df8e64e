/*
 * Stores two colours as 8-bit RGB and converts at the border: colorSet turns the caller's bytes
 * into RGB through colorConvert and notifies the tuner, colorGet converts the other way. Swap and
 * reset use the same public calls, so they notify too.
 */
#include "palettes/currentColors.h"

#include "host/colorConvert.h"

namespace {

struct {
  uint8_t first[3] = {255, 255, 255};
  uint8_t second[3] = {0, 0, 0};
} currentColors;

bool colorModeKnown(uint32_t mode) { return mode == 2 || mode == 8 || mode == 16 || mode == 32; }

uint32_t colorSet(uint8_t* rgb, const uint8_t* bytes, uint32_t mode) {
  if (!bytes || !colorModeKnown(mode)) return 0;
  ColorRecord record = {};
  record.sourceMode = mode;
  record.targetMode = 8;
  switch (mode) {
    case 2:
      record.source[0] = bytes[0];
      break;
    case 8:
      for (int i = 0; i < 3; ++i) record.source[i] = bytes[i];
      break;
    case 16:
      for (int i = 0; i < 4; ++i) record.source[i] = bytes[i];
      break;
    case 32:
      // Hue does not fit in one byte: 300 arrives as 44 and 1, and 44 + 256 gives 300 again.
      record.source[0] = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
      record.source[1] = bytes[2];
      record.source[2] = bytes[3];
      break;
  }
  // The colour is written only after a successful conversion, so a failure keeps the old one and
  // sends no notice.
  if (!colorConvert(&record)) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = uint8_t(record.result[i] & 0xFF);
  colorTunerRefreshColors();
  return 1;
}

uint32_t colorGet(const uint8_t* rgb, uint8_t* bytes, uint32_t mode) {
  if (!bytes) return 0;
  ColorRecord record = {};
  record.sourceMode = 8;
  record.targetMode = mode;
  for (int i = 0; i < 3; ++i) record.source[i] = rgb[i];
  // The buffer stays untouched here although the result is 1, so the caller cannot tell from the
  // result that nothing was written.
  if (!colorModeKnown(mode) || !colorConvert(&record)) return 1;
  const uint32_t* r = record.result;
  switch (mode) {
    case 2:
      bytes[0] = uint8_t(r[0]);
      break;
    case 8:
      for (int i = 0; i < 3; ++i) bytes[i] = uint8_t(r[i]);
      break;
    case 16:
      for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(r[i]);
      break;
    case 32:
      bytes[0] = uint8_t(r[0] & 0xFF);
      bytes[1] = uint8_t(r[0] >> 8 & 0xFF);
      bytes[2] = uint8_t(r[1]);
      bytes[3] = uint8_t(r[2]);
      break;
  }
  return 1;
}

}  // namespace

uint32_t colorSetFirst(const uint8_t* bytes, uint32_t mode) { return colorSet(currentColors.first, bytes, mode); }
uint32_t colorSetSecond(const uint8_t* bytes, uint32_t mode) { return colorSet(currentColors.second, bytes, mode); }
uint32_t colorGetFirst(uint8_t* bytes, uint32_t mode) { return colorGet(currentColors.first, bytes, mode); }
uint32_t colorGetSecond(uint8_t* bytes, uint32_t mode) { return colorGet(currentColors.second, bytes, mode); }

int colorSwap() {
  uint8_t first[3] = {}, second[3] = {};
  // Both colours are copied out before either is set, or the old first would be lost. The tuner is
  // told after each set, the first time while both colours are equal.
  colorGetFirst(first, 8);
  colorGetSecond(second, 8);
  colorSetFirst(second, 8);
  colorSetSecond(first, 8);
  return 1;
}

int colorReset() {
  const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  colorSetFirst(white, 8);
  colorSetSecond(black, 8);
  return 1;
}
