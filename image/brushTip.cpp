// Brush tips: round or square coverage masks with a Gaussian, linear or cosine edge.
#include "image/brushTip.h"

#include <cmath>
#include <cstdlib>

// Turns each pixel's distance from the image centre, measured in a rotated and squashed frame,
// into coverage: full inside, fading across an edge band, zero beyond. Creating a tip allocates a
// square grey image, renders into it once and keeps it until the tip is freed. Rendering can also
// be called alone on an existing image.
int brushTipRender(Image* image, uint32_t flags, uint32_t size, uint16_t hardness, uint16_t spacing, double angle,
                   uint16_t aspect) {
  (void)spacing;
  if (!image) return 0;
  ImageChannel& ch = image->channels[0];
  if (image->channelCount < 1 || !ch.firstSample || image->width <= 0 || image->height <= 0) return 0;
  uint32_t profile = flags & brushTipProfileMask;
  // An unknown profile has no values to write; the image stays as it was.
  if (profile > brushTipCosine) return 1;
  bool square = (flags & brushTipShapeMask) == brushTipSquare;

  // Raising 0 to 1 keeps the division by q below finite. At 32768 q is about 0.5, so v doubles and
  // the tip is half as thick.
  double q = (aspect < 1 ? 1 : aspect) / 65535.0;
  double f = hardness / 65535.0;
  double a = angle * 6.283184 / 360.0;
  double s = std::sin(a), c = std::cos(a);
  int32_t w = image->width, h = image->height;
  int32_t cx = w / 2, cy = h / 2;
  double radius = double(uint32_t(cy) < size ? uint32_t(cy) : size);
  // Puts the square's corners, not its sides, at the half height: 10 becomes 7.07, so an
  // unsquashed tip fits at any angle.
  if (square) radius /= std::sqrt(2.0);
  // Even full hardness leaves a tenth of the radius as soft edge: radius 10 gives inner 9, band 1.
  double inner = radius * f * 0.9;
  double band = radius - inner;
  // Chosen so that the Gaussian falls to 255 * exp(-ln 255) = 1 at the rim.
  double k = band * band / std::log(255.0);

  uint8_t* row = ch.firstSample;
  int32_t stride = imageChannelStride(image, 0);
  for (int32_t y = 0; y < h; ++y, row += stride) {
    uint8_t* p = row;
    double dy = y - cy;
    for (int32_t x = 0; x < w; ++x, p += ch.pixelStep) {
      double dx = x - cx;
      double u = c * dx - s * dy;
      double v = (s * dx + c * dy) / q;
      double d = square ? std::fmax(std::fabs(std::trunc(u)), std::fabs(std::trunc(v))) : std::sqrt(u * u + v * v);
      int value;
      if (d > radius) {
        value = 0;
      } else if (band <= 0.0) {
        // A tip too small for an edge (radius 0): solid where it reaches.
        value = 255;
      } else if (d < inner) {
        value = 255;
      } else {
        double t = d - inner;
        double e;
        if (profile == brushTipGaussian) e = 255.0 * std::exp(-(t * t) / k);
        else if (profile == brushTipLinear) e = 255.0 * (1.0 - t / band);
        else e = 255.0 * (0.5 + 0.5 * std::cos(3.141592 * t / band));
        value = !(e > 0.0) ? 0 : e >= 255.0 ? 255 : int(e);
      }
      *p = uint8_t(value);
    }
  }
  return 1;
}

BrushTip* brushTipCreate(uint32_t flags, uint32_t size, uint16_t hardness, uint16_t spacing, double angle,
                         uint16_t aspect) {
  // The size must fit the signed width and height passed to imageCreate.
  if (size == 0 || size > 0x7FFFFFFF) return nullptr;
  BrushTip* tip = static_cast<BrushTip*>(std::calloc(1, sizeof(BrushTip)));
  if (!tip) return nullptr;
  tip->mask = imageCreate(int32_t(size), int32_t(size), colorModeGray);
  if (!tip->mask) {
    std::free(tip);
    return nullptr;
  }
  tip->flags = flags;
  tip->size = size;
  tip->hardness = hardness;
  tip->spacing = spacing;
  tip->aspect = aspect;
  brushTipRender(tip->mask, flags, size, hardness, spacing, angle, aspect);
  return tip;
}

void brushTipFree(BrushTip* tip) {
  if (!tip) return;
  imageFree(tip->mask);
  std::free(tip);
}
