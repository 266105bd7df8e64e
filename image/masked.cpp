// Masked blits and composites and the one-pixel read (the Gaussian blur is in gaussianBlur.cpp).
#include "image/masked.h"

#include "image/blit.h"
#include "image/placedClip.h"

namespace {

using namespace enginePlaced;

}  // namespace

int imageBlitMasked(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                    int32_t sx, int32_t sy, const Image* mask, int32_t maskX, int32_t maskY, uint32_t operation) {
  if (!mask) return imageBlit(source, destination, dx, dy, width, height, sx, sy, operation);
  if (!source || !destination || width <= 0 || height <= 0 || !maskIsGray(mask)) return 0;
  const uint32_t code = operation & 0xFF;
  if (code != blitCopy && code != blitClear && code != blitSetFull && code != blitInvert) return 0;
  // Destination, then source, then (so that it is never read beyond its edges) the mask; clear,
  // set and invert do not read the mask, so it does not shrink their rectangle.
  Placed r[3] = {placed(destination, dx, dy), placed(source, sx, sy), placed(mask, maskX, maskY)};
  int64_t w = width, h = height;
  if (!clipPlaced(r, code == blitCopy ? 3 : 2, &w, &h)) return 0;
  Image sv, dv, mv;
  if (!stackView(&dv, destination, r[0], w, h)) return 0;
  if (code != blitCopy) {
    if (code == blitClear) imageClear(&dv);
    else if (code == blitSetFull) imageSetFull(&dv);
    else imageInvert(&dv);
    return 0;
  }
  if (!stackView(&sv, source, r[1], w, h) || !stackView(&mv, mask, r[2], w, h)) return 0;
  return imageConvertMasked(&sv, &dv, &mv, operation) ? 1 : 0;
}

int imageCompositeMasked(const Image* source, const Image* sourceMask, Image* destination, int32_t dx, int32_t dy,
                         int32_t width, int32_t height, int32_t sx, int32_t sy, const Image* secondMask,
                         int32_t bx, int32_t by, const Image* base, int32_t blendId) {
  if (!source || !sourceMask || !destination || !secondMask || !base) return 0;
  if (width <= 0 || height <= 0 || !maskIsGray(sourceMask) || !maskIsGray(secondMask)) return 0;
  const int32_t mode = source->colorMode;
  if (mode != destination->colorMode || base->colorMode != mode ||
      (mode != colorModeGray && mode != colorModeRgb && mode != colorModeCmyk))
    return 1;
  // The second mask, the destination and the source in that order; then the source mask and the
  // base, which must not be read beyond their own edges either.
  Placed r[5] = {placed(secondMask, bx, by), placed(destination, dx, dy), placed(source, sx, sy),
                 placed(sourceMask, sx, sy), placed(base, bx, by)};
  int64_t w = width, h = height;
  if (!clipPlaced(r, 5, &w, &h)) return 1;  // nothing inside: nothing to draw
  Image bv, dv, sv, av, pv;
  if (!stackView(&bv, secondMask, r[0], w, h) || !stackView(&dv, destination, r[1], w, h) ||
      !stackView(&sv, source, r[2], w, h) || !stackView(&av, sourceMask, r[3], w, h) ||
      !stackView(&pv, base, r[4], w, h))
    return 0;
  imageBlendMasked(&sv, &pv, &dv, &av, &bv, blendId);
  return 1;
}

int imageGetPixel(const Image* image, int32_t x, int32_t y, uint32_t* out) {
  if (!image || !out || x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
  for (int k = 0; k < image->channelCount; ++k) {
    const ImageChannel& c = image->channels[k];
    out[k] = c.firstSample[int64_t(y) * imageChannelStride(image, k) + int64_t(x) * c.pixelStep];
  }
  return 1;
}
