// Gamma tables and the per-channel lookup that the display applies to its tiles.
#pragma once
#include <cstdint>

#include "image/image.h"

// Entry 0 = 0, entry i = trunc(maximum * (i / n) ^ exponent). 0 without writing when the table
// is missing, n is 0, or the exponent is not a finite value above 0.
int gammaTableBuild(float exponent, uint8_t* table, uint32_t entryCount, uint8_t maximum);
// Every sample v of channel k becomes table k[v], k = 0, 1, 2; 0 for fewer than three channels.
int imageApplyChannelTables(Image* image, const uint8_t* table0, const uint8_t* table1, const uint8_t* table2);
// 1 / value, or 0 for 0.
double reciprocalOrZero(float value);
