// Interleaved pixels seen as rows of bytes: the row kernels of image/kernels.h work on such rows.
// Internal to the engine.
#pragma once
#include <cstdint>
#include <cstring>

#include "image/image.h"

namespace engineRows {

// n channels interleaved in steps of n bytes: channel k at byte offset[k] of each pixel.
struct RowLayout {
  uint8_t* base;
  int64_t stride;
  int offset[imageMaxChannels];
};

inline bool rowLayoutOf(const Image* image, int n, RowLayout* out) {
  if (!image || image->channelCount < n || n < 1 || n > imageMaxChannels) return false;
  uint8_t* base = image->channels[0].firstSample;
  for (int k = 1; k < n; ++k)
    if (image->channels[k].firstSample < base) base = image->channels[k].firstSample;
  unsigned seen = 0;
  for (int k = 0; k < n; ++k) {
    const ImageChannel& c = image->channels[k];
    const int64_t offset = c.firstSample - base;
    if (c.pixelStep != n || c.rowSkip != image->channels[0].rowSkip || offset >= n || (seen & (1u << offset)))
      return false;
    seen |= 1u << offset;
    out->offset[k] = int(offset);
  }
  out->base = base;
  out->stride = imageChannelStride(image, 0);
  return true;
}

inline bool sameOffsets(const RowLayout& a, const RowLayout& b, int n) {
  for (int k = 0; k < n; ++k)
    if (a.offset[k] != b.offset[k]) return false;
  return true;
}

// Each of count values repeated n times. out has room for one byte more than count * n: the
// three-byte spread writes four bytes a pixel, each store overlapping the next pixel's first byte.
inline void expandRow(uint8_t* out, const uint8_t* in, int count, int n) {
  switch (n) {
    case 3:
      for (int i = 0; i < count; ++i) {
        const uint32_t v = uint32_t(in[i]) * 0x00010101u;
        std::memcpy(out + 3 * i, &v, 4);
      }
      break;
    case 4:
      for (int i = 0; i < count; ++i) {
        const uint32_t v = uint32_t(in[i]) * 0x01010101u;
        std::memcpy(out + 4 * i, &v, 4);
      }
      break;
    default:
      for (int i = 0; i < count; ++i)
        for (int k = 0; k < n; ++k) out[n * i + k] = in[i];
  }
}

// Pixels per piece of a row that the kernels take at a time, so that the working rows stay in the
// first-level cache.
enum { rowPiece = 256 };

}  // namespace engineRows
