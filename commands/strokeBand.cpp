/*
 * Computes the grey band along the edge of a selection mask for one tile. strokeBandCompute copies
 * the tile's part of the mask, with a margin, into two scratch images, shrinks one and grows the
 * other through the shared morphology template, and writes their difference into the band. The
 * mask is only read, and nothing is kept between calls.
 */
#include "commands/strokeBand.h"

#include <algorithm>

#include "image/blit.h"

namespace {

// Addresses a sample of channel 0 without a range check, so callers must keep x and y inside the
// image. The 64-bit products keep the offset from overflowing in large images.
uint8_t* at(Image* image, int32_t x, int32_t y) {
  ImageChannel& c = image->channels[0];
  return c.firstSample + int64_t(y) * imageChannelStride(image, 0) + int64_t(x) * c.pixelStep;
}

bool sameGrey(const Image* a, const Image* b) {
  return a && b && a->colorMode == colorModeGray && b->colorMode == colorModeGray && a->width == b->width &&
         a->height == b->height;
}

// One pass of the square window: along rows into work, then along columns back into source.
template <bool minimum>
int morphology(Image* source, Image* work, int32_t r) {
  if (!sameGrey(source, work) || r < 0) return 0;
  if (r == 0) return 1;
  const int32_t w = source->width, h = source->height;
  auto pick = [](uint8_t a, uint8_t b) { return minimum ? std::min(a, b) : std::max(a, b); };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t v = *at(source, x, y);
      // The window is cut at the image edge: with r = 3 and x = 1 it runs from 0 to 4.
      for (int32_t k = std::max(0, x - r), end = std::min(w - 1, x + r); k <= end; ++k) v = pick(v, *at(source, k, y));
      *at(work, x, y) = v;
    }
  // The extreme of a column of row extremes is that of the whole square, so r = 3 costs 14 reads a
  // sample, not 49.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t v = *at(work, x, y);
      for (int32_t k = std::max(0, y - r), end = std::min(h - 1, y + r); k <= end; ++k) v = pick(v, *at(work, x, k));
      *at(source, x, y) = v;
    }
  return 1;
}

}  // namespace

int maskErodeSeparable(Image* source, Image* work, int32_t r) { return morphology<true>(source, work, r); }
int maskDilateSeparable(Image* source, Image* work, int32_t r) { return morphology<false>(source, work, r); }

int32_t strokeBandReach(int32_t width, int32_t location) {
  return location == strokeLocationCenter ? width / 2 + 1 : width;
}

int strokeBandCompute(const Image* mask, int32_t x, int32_t y, int32_t width, int32_t location, Image* band) {
  if (!mask || !band || mask->colorMode != colorModeGray || band->colorMode != colorModeGray || width < 1 ||
      width > 16)
    return 0;
  if (location != strokeLocationInside && location != strokeLocationCenter && location != strokeLocationOutside)
    return 0;
  // The halves for Center add up to the width even when it is odd: width 5 erodes by 2 and dilates
  // by 3.
  const int32_t erodeR = location == strokeLocationInside ? width : location == strokeLocationCenter ? width / 2 : 0;
  const int32_t dilateR = location == strokeLocationOutside ? width : location == strokeLocationCenter ? width - width / 2 : 0;
  // The margin holds everything the windows reach for the band's own samples.
  const int32_t margin = width, w = band->width + 2 * margin, h = band->height + 2 * margin;
  Image* eroded = imageCreate(w, h, colorModeGray);
  Image* dilated = imageCreate(w, h, colorModeGray);
  Image* work = imageCreate(w, h, colorModeGray);
  int done = eroded && dilated && work;
  if (done) {
    // Cleared first because the clipped copy leaves samples beyond the mask unwritten.
    imageBlit(eroded, eroded, 0, 0, w, h, 0, 0, blitClear);
    // The copy is clipped to the mask: what lies beyond it stays 0.
    imageBlit(const_cast<Image*>(mask), eroded, 0, 0, w, h, x - margin, y - margin, blitCopy);
    imageBlit(eroded, dilated, 0, 0, w, h, 0, 0, blitCopy);
    done = maskErodeSeparable(eroded, work, erodeR) && maskDilateSeparable(dilated, work, dilateR);
  }
  // Erosion can't raise a sample and dilation can't lower it, so the difference stays within 0 to
  // 255: 200 less 50 gives 150.
  if (done)
    for (int32_t yy = 0; yy < band->height; ++yy)
      for (int32_t xx = 0; xx < band->width; ++xx)
        *at(band, xx, yy) = uint8_t(*at(dilated, xx + margin, yy + margin) - *at(eroded, xx + margin, yy + margin));
  imageFree(eroded);
  imageFree(dilated);
  imageFree(work);
  return done;
}
