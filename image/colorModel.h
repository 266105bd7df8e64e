// Single-colour conversions between RGB bytes and HSB, CMYK ink amounts and CIE L*a*b*.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>

struct HsbColor {
  uint16_t hue;         // 0 to 359 degrees
  uint16_t saturation;  // 0 to 100
  uint16_t brightness;  // 0 to 100
};

// RGB bytes are red, green, blue; CMYK bytes cyan, magenta, yellow, black ink (0 none, 255 full).
int rgbBytesToHsb(const uint8_t* rgb, HsbColor* hsb);
// A hue of 360 or more wraps; saturation and brightness above 100 count as 100.
int hsbToRgbBytes(const HsbColor* hsb, uint8_t* rgb);
int rgbToCmyk(const uint8_t* rgb, uint8_t* cmyk);
int cmykToRgb(const uint8_t* cmyk, uint8_t* rgb);

// Builds the CIE Lab table through the 'Math' suite (mathSuite must be set). Called once at start-up,
// before any other thread runs; 1 when built by this call, 0 when already built or the suite fails.
int labTablesInit();
int labTablesReady();

// The table labFromRgbTable reads, written by labTablesInit only. The look-up is inline: it is a
// handful of loads, fewer than a call costs in the 32-bit program.
enum { labTableSteps = 33 };
struct LabTable {
  // The entries: step (i, j, k) of red, green and blue (each v * 33 >> 8 of its byte) at byte
  // ((i * 33 + j) * 33 + k) * 3, as L, a, b bytes.
  uint8_t entries[labTableSteps * labTableSteps * labTableSteps * 3];
  // Byte v of channel c -> the byte offset of its step along that channel's axis, so that an entry's
  // address is the sum of three loads.
  uint32_t offset[3][256];
};
extern LabTable labTable;
extern std::atomic<bool> labTableReady;

// Lab bytes: L * 255 / 100, a + 128, b + 128. 0 (nothing written) before labTablesInit has succeeded.
inline int labFromRgbTable(const uint8_t* rgb, uint8_t* lab) {
  if (!rgb || !lab || !labTableReady.load(std::memory_order_acquire)) return 0;
  const uint8_t* e = labTable.entries + (labTable.offset[0][rgb[0]] + labTable.offset[1][rgb[1]] +
                                         labTable.offset[2][rgb[2]]);
  // Two moves instead of three: the first two bytes as one.
  std::memcpy(lab, e, 2);
  lab[2] = e[2];
  return 1;
}
