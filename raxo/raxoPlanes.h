// The portable core of RAXO.DLL: picture size limits and the placing of rows into the caller's planes.
#pragma once
#include <cstdint>

#include "raxo/raxoApi.h"

// The largest picture read: pixels, and bytes of the engine image that receives it.
const int64_t raxoMaxPixels = int64_t(1) << 28;
const int64_t raxoMaxBytes = 0x7FFFFFFF - 4096;

// Planes of a colour mode: 1 for 1, 2 and 4; 3 for 8 and 64; 4 for 16; 0 for any other.
uint32_t raxoModeChannels(uint32_t colorMode);
// 1 when a picture of this size and mode can be read: both sides positive, the pixel count and the
// bytes of an image of that mode (rows rounded to 4 bytes) within the limits, in 64 bits.
int raxoPictureSizeOk(int64_t width, int64_t height, uint32_t colorMode);

struct RaxoPlaneTarget {
  uint8_t* plane[4];
  int64_t step[4];
  int64_t stride[4];
  uint32_t width;    // columns written: the smaller of the buffer's and the picture's width
  uint32_t height;
  uint32_t channels;
  uint32_t pictureWidth;
};

// Builds the target from the caller's description and the picture's own size and mode; 0 when a
// plane the mode needs is missing or the description is unusable.
int raxoPlaneTargetSet(RaxoPlaneTarget* target, const RaxoBufferInfo* buffer, uint8_t* const planes[4],
                       int32_t width, int32_t height, uint32_t colorMode);
// Row row of the picture (pictureWidth samples of channels bytes each) into the planes; 0 out of range.
int raxoPlanePutRow(const RaxoPlaneTarget* target, uint32_t row, const uint8_t* samples);
// The other way, for savers; columns past the target's width read as 0.
int raxoPlaneGetRow(const RaxoPlaneTarget* target, uint32_t row, uint8_t* samples);
// Sets every sample of rows from first to the end to value.
int raxoPlaneFillFrom(const RaxoPlaneTarget* target, uint32_t first, uint8_t value);
