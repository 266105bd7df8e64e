// Nearest, bilinear and smoothstep stretching, with the source position of each destination
// column and row computed once in single precision.
#include "image/stretch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Source position of one destination column (or row): whole part, fraction, and whether it
// lies inside the source image.
struct Tap {
  int32_t whole;
  // Distance from whole to the next source sample, from 0 to just under 1; the two interpolating
  // filters use it as the weight of the next sample.
  float fraction;
  bool inside;
};

// Covers destination positions from up to but not including to, so the entry for position i sits
// at i - from. With scale 2, requestedStart 10 and sourceStart 5, position 13 gives offset 3 and f
// = 1.5 + 5 = 6.5: whole 6, fraction 0.5.
std::vector<Tap> taps(int32_t from, int32_t to, int32_t requestedStart, float scale, int32_t sourceStart,
                      int32_t sourceSize) {
  std::vector<Tap> out;
  out.reserve(size_t(to - from));
  for (int32_t i = from; i < to; ++i) {
    // Subtracted in 64 bits because a far negative requestedStart would overflow a 32-bit
    // difference.
    const float offset = float(int64_t(i) - requestedStart);
    const float f = offset / scale + float(sourceStart);
    Tap t = {0, 0.0f, false};
    // The test comes before the cast: f is never negative there, so truncation rounds down and the
    // fraction cannot be negative.
    if (f >= 0 && f < float(sourceSize)) {
      t.whole = int32_t(f);
      t.fraction = f - float(t.whole);
      t.inside = t.whole < sourceSize;
    }
    out.push_back(t);
  }
  return out;
}

// Maps 0 to 0 and 1 to 1 with no slope at either end; 0.25 becomes 0.1875 - 0.03125 = 0.15625.
float smoothstep(float t) { return 3 * t * t - 2 * t * t * t; }

}  // namespace

// The source rectangle sets only the scale and the origin. Neighbours are limited by the source
// image, not by that rectangle, so interpolation may read samples just outside it.
int imageStretch(const Image* source, Image* destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                 int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t flags) {
  if (!source || !destination || source->colorMode != destination->colorMode) return 0;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 0;
  const int32_t mode = source->colorMode;
  const bool indexed = mode == colorModeBitmap || mode == colorModePalette;
  if (!indexed && mode != colorModeGray && mode != colorModeRgb && mode != colorModeCmyk) return 1;

  // Only the part of the requested rectangle that lies inside the destination is written; each
  // pixel keeps the source position of its place in the requested rectangle.
  const int32_t x0 = int32_t(std::max<int64_t>(dx, 0)), y0 = int32_t(std::max<int64_t>(dy, 0));
  // The sums are 64-bit so that a rectangle reaching past the int32_t range is clipped instead of
  // wrapping.
  const int32_t x1 = int32_t(std::min<int64_t>(int64_t(dx) + dw, destination->width));
  const int32_t y1 = int32_t(std::min<int64_t>(int64_t(dy) + dh, destination->height));
  if (x0 >= x1 || y0 >= y1) return 1;
  const float scaleX = float(dw) / float(sw), scaleY = float(dh) / float(sh);
  const std::vector<Tap> columns = taps(x0, x1, dx, scaleX, sx, source->width);
  const std::vector<Tap> rows = taps(y0, y1, dy, scaleY, sy, source->height);

  // Palette indexes cannot be averaged into a meaningful index, so indexed modes ignore the flags.
  // Bilinear wins when both flags are set.
  const int filter = indexed ? 0 : (flags & stretchBilinear) ? 1 : (flags & stretchSmoothstep) ? 2 : 0;
  const int channels = indexed ? 1 : std::min(source->channelCount, destination->channelCount);
  for (int k = 0; k < channels; ++k) {
    const ImageChannel& sc = source->channels[k];
    const ImageChannel& dc = destination->channels[k];
    const int64_t sourceStride = imageChannelStride(source, k);
    const int64_t destinationStride = imageChannelStride(destination, k);
    for (int32_t y = y0; y < y1; ++y) {
      const Tap& row = rows[size_t(y - y0)];
      if (!row.inside) continue;
      const uint8_t* line = sc.firstSample + row.whole * sourceStride;
      const bool below = row.whole < source->height - 1;
      uint8_t* d = dc.firstSample + y * destinationStride + int64_t(x0) * dc.pixelStep;
      for (int32_t x = x0; x < x1; ++x, d += dc.pixelStep) {
        const Tap& column = columns[size_t(x - x0)];
        if (!column.inside) continue;
        const uint8_t* p = line + int64_t(column.whole) * sc.pixelStep;
        const int p00 = p[0];
        if (filter == 0) {
          *d = uint8_t(p00);
          continue;
        }
        // The last column has no right neighbour; p00 stands in for it, so no read goes past the
        // end of the row.
        const bool right = column.whole < source->width - 1;
        const int p10 = right ? p[sc.pixelStep] : p00;
        const int p01 = below ? p[sourceStride] : p00;
        const int p11 = right && below ? p[sourceStride + sc.pixelStep] : p00;
        if (filter == 1) {
          // The difference is truncated toward zero before it is added: 100 and 200 at fraction
          // 0.25 give 125, and 10 and 7 at 0.5 give 10 - 1 = 9.
          const int a = p00 + int((p10 - p00) * column.fraction);
          const int b = p01 + int((p11 - p01) * column.fraction);
          *d = uint8_t(a + int((b - a) * row.fraction));
        } else {
          // Here the sum is truncated, not the difference, so falling values can end one lower
          // than in the bilinear branch: 10 and 7 at 0.5 give int(8.5) = 8.
          const float hx = smoothstep(column.fraction), hy = smoothstep(row.fraction);
          const int a = int(p00 + (p10 - p00) * hx);
          const int b = int(p01 + (p11 - p01) * hx);
          *d = uint8_t(int(a + (b - a) * hy));
        }
      }
    }
  }
  return 1;
}
