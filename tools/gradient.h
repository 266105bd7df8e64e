// The Gradient tool's portable share: the colour and alpha ramps built from the options (and the
// style presets), the ramp index of a pixel for a linear or radial drag, and the fill of an object's
// pixels through the blend mode and the ramp's alpha, optionally weighted by the selection mask.
#pragma once
#include <cstdint>

#include "image/image.h"

struct GradientRamp {
  uint32_t color[256][4];  // components in the target colour mode, in the image's channel order
  uint32_t alpha[256];
};

// Sets the start and end colours and alphas and the spectrum flags from style 1 to 10, with the
// current colours as RGB; another style changes nothing.
int gradientApplyStyle(int32_t style, const uint8_t* firstRgb, const uint8_t* secondRgb);
// The style preset (with the current colours), then both ramps for the colour mode.
int gradientBuildRamp(int32_t colorMode, const uint8_t* firstRgb, const uint8_t* secondRgb, GradientRamp* ramp);
// The ramps from the options as they are (no preset).
int gradientBuildRampFromOptions(int32_t colorMode, GradientRamp* ramp);

// The drag in object coordinates for an object of w x h.
struct GradientGeometry {
  int32_t radial;
  double cosTheta, sinTheta, cx, cy, u0, du;
  double x0, y0, radius, offsetRadius;
};
int gradientGeometryInit(GradientGeometry* g, int32_t radial, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         int32_t w, int32_t h, int32_t radialOffset);
// The ramp entry 0 to 255 of the pixel at (x, y) of the object.
int32_t gradientIndexAt(const GradientGeometry* g, int32_t x, int32_t y);

// Mixes the ramp into the rectangle (x, y, w, h) of the image (object coordinates): per channel
// o = T[ramp colour][v], v' = (o a + (255 - a) v) >> 8 with a the ramp's alpha, times (m >> 8) of the
// selection mask read from (maskX, maskY) when one is given. Where the weight is 0 the pixel stays.
int gradientFill(Image* image, const GradientRamp* ramp, const GradientGeometry* g, int32_t blendId, int32_t x,
                 int32_t y, int32_t w, int32_t h, const Image* selection, int32_t maskX, int32_t maskY);
