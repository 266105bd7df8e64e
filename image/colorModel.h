// Single-colour conversions between RGB bytes and HSB, CMYK ink amounts and CIE L*a*b*.
#pragma once
#include <cstdint>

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
// Lab bytes: L * 255 / 100, a + 128, b + 128. 0 (nothing written) before labTablesInit has succeeded.
int labFromRgbTable(const uint8_t* rgb, uint8_t* lab);
