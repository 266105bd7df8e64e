// Rectangles of one common size, each at its own place in its own image, clipped in the order
// given; each cut moves every rectangle by the same amount, so they stay in step. Internal to
// the engine's masked blits and fills.
#pragma once
#include <cstdint>

#include "image/image.h"

namespace enginePlaced {

struct Placed {
  int64_t x, y;
  int32_t imageWidth, imageHeight;
};

inline int clipPlaced(Placed* r, int count, int64_t* width, int64_t* height) {
  for (int i = 0; i < count; ++i) {
    if (r[i].x < 0) {
      const int64_t e = -r[i].x;
      for (int j = 0; j < count; ++j) r[j].x += e;
      *width -= e;
    }
    if (r[i].y < 0) {
      const int64_t e = -r[i].y;
      for (int j = 0; j < count; ++j) r[j].y += e;
      *height -= e;
    }
    if (r[i].x + *width > r[i].imageWidth) *width = r[i].imageWidth - r[i].x;
    if (r[i].y + *height > r[i].imageHeight) *height = r[i].imageHeight - r[i].y;
    if (*width <= 0 || *height <= 0) return 0;
  }
  return 1;
}

// A view on the stack: an Image header is self-contained, so a copy pointed elsewhere is a view.
inline int stackView(Image* view, const Image* image, const Placed& at, int64_t width, int64_t height) {
  *view = *image;
  return imageSetView(view, image, int32_t(at.x), int32_t(at.y), int32_t(width), int32_t(height));
}

// Masks are grey images; any other image given as a mask is refused.
inline bool maskIsGray(const Image* mask) { return mask && mask->colorMode == colorModeGray && mask->channelCount >= 1; }

inline Placed placed(const Image* image, int32_t x, int32_t y) {
  return Placed{x, y, image->width, image->height};
}

}  // namespace enginePlaced
