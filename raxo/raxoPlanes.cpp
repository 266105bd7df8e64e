/*
 * Maps rows of interleaved samples onto separately addressed planes and back, using a target that
 * raxoPlaneTargetSet builds once per picture. That call checks size and mode and turns the
 * caller's steps and skips into signed strides; the row functions then rely on the target without
 * checking its planes again.
 */
#include "raxo/raxoPlanes.h"

#include <cstring>

uint32_t raxoModeChannels(uint32_t colorMode) {
  switch (colorMode) {
    case 1: case 2: case 4: return 1;
    case 8: case 64: return 3;
    case 16: return 4;
    default: return 0;
  }
}

int raxoPictureSizeOk(int64_t width, int64_t height, uint32_t colorMode) {
  uint32_t channels = raxoModeChannels(colorMode);
  if (!channels || width <= 0 || height <= 0) return 0;
  // Each side is bounded before the product is formed, so it stays within 2^56 and cannot overflow
  // 64 bits.
  if (width > raxoMaxPixels || height > raxoMaxPixels || width * height > raxoMaxPixels) return 0;
  // A mode 8 row 5 pixels wide has 15 bytes and counts as 16.
  int64_t row = (width * channels + 3) & ~int64_t(3);
  return row * height <= raxoMaxBytes ? 1 : 0;
}

int raxoPlaneTargetSet(RaxoPlaneTarget* target, const RaxoBufferInfo* buffer, uint8_t* const planes[4],
                       int32_t width, int32_t height, uint32_t colorMode) {
  if (!target || !buffer || !planes) return 0;
  // Cleared before the checks, so a refused setup leaves height 0 and the row functions then
  // reject every row.
  std::memset(target, 0, sizeof *target);
  uint32_t channels = raxoModeChannels(colorMode);
  if (!raxoPictureSizeOk(width, height, colorMode)) return 0;
  if (buffer->width == 0) return 0;
  for (uint32_t k = 0; k < channels; ++k) {
    if (!planes[k]) return 0;
    target->plane[k] = planes[k];
    target->step[k] = int32_t(buffer->pixelStep[k]);
    // The skip is signed: width 100, step 3 and skip -600 give stride -300, which stores rows
    // bottom-up.
    target->stride[k] = int64_t(buffer->width) * target->step[k] + int32_t(buffer->rowSkip[k]);
  }
  target->width = buffer->width < uint32_t(width) ? buffer->width : uint32_t(width);
  target->height = uint32_t(height);
  target->channels = channels;
  target->pictureWidth = uint32_t(width);
  return 1;
}

int raxoPlanePutRow(const RaxoPlaneTarget* target, uint32_t row, const uint8_t* samples) {
  if (!target || !samples || row >= target->height) return 0;
  uint32_t channels = target->channels;
  for (uint32_t k = 0; k < channels; ++k) {
    uint8_t* d = target->plane[k] + int64_t(row) * target->stride[k];
    const uint8_t* s = samples + k;
    int64_t step = target->step[k];
    for (uint32_t x = 0; x < target->width; ++x, d += step, s += channels) *d = *s;
  }
  return 1;
}

int raxoPlaneGetRow(const RaxoPlaneTarget* target, uint32_t row, uint8_t* samples) {
  if (!target || !samples || row >= target->height) return 0;
  uint32_t channels = target->channels;
  // Clears the full picture width, since the loop below fills only the target's columns.
  std::memset(samples, 0, size_t(target->pictureWidth) * channels);
  for (uint32_t k = 0; k < channels; ++k) {
    const uint8_t* s = target->plane[k] + int64_t(row) * target->stride[k];
    uint8_t* d = samples + k;
    int64_t step = target->step[k];
    for (uint32_t x = 0; x < target->width; ++x, s += step, d += channels) *d = *s;
  }
  return 1;
}

// A first at or past the height writes nothing and still returns 1.
int raxoPlaneFillFrom(const RaxoPlaneTarget* target, uint32_t first, uint8_t value) {
  if (!target) return 0;
  for (uint32_t row = first; row < target->height; ++row)
    for (uint32_t k = 0; k < target->channels; ++k) {
      uint8_t* d = target->plane[k] + int64_t(row) * target->stride[k];
      for (uint32_t x = 0; x < target->width; ++x, d += target->step[k]) *d = value;
    }
  return 1;
}
