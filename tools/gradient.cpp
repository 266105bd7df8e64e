// The Gradient tool's ramps, geometry and fill.
#include "tools/gradient.h"

#include <algorithm>
#include <cmath>

#include "host/colorConvert.h"
#include "image/blend.h"
#include "tools/fillTools.h"

namespace {

// RGB (or HSV) components to the colour mode's components.
void convertTo(uint32_t sourceMode, const uint32_t* source, int32_t colorMode, uint32_t* out) {
  // Components pass through unchanged when both modes are equal or the conversion fails, so the
  // output is filled in either case.
  ColorRecord record = {};
  record.sourceMode = sourceMode;
  record.targetMode = uint32_t(colorMode);
  for (int i = 0; i < 4; ++i) record.source[i] = source[i];
  if (sourceMode == uint32_t(colorMode) || !colorConvert(&record)) {
    for (int i = 0; i < 4; ++i) out[i] = source[i];
    return;
  }
  for (int i = 0; i < 4; ++i) out[i] = record.result[i];
}

// Hue comes back as 0 to 359, saturation and value as 0 to 100, the ranges the spectrum ramp
// interpolates in.
void toHsv(const uint8_t* rgb, uint32_t* hsv) {
  const uint32_t source[4] = {rgb[0], rgb[1], rgb[2], 0};
  convertTo(8, source, 32, hsv);
}

// Rounds down where C++ division rounds towards zero: -7 / 2 gives -4, not -3. The falling alpha
// ramp depends on it.
int32_t floorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

// Writes through the option setters, so a preset replaces the stored colours, alphas and spectrum
// flags for good, not just for one ramp. A style outside 1 to 10 or a null colour still returns 1.
int gradientApplyStyle(int32_t style, const uint8_t* firstRgb, const uint8_t* secondRgb) {
  if (style < 1 || style > 10 || !firstRgb || !secondRgb) return 1;
  struct Preset {
    // When set, both ends take the first colour and only the alpha varies along the ramp.
    bool endIsFirst;
    uint8_t startAlpha, endAlpha;
    int32_t spectrum, clockwise, transparentEnds;
  };
  // Indexed by style - 1, so the order of the rows is the numbering of the styles. Style 2, for
  // example, fades the first colour from opaque to clear.
  static const Preset presets[8] = {
      {false, 255, 255, 0, 0, 0}, {true, 255, 0, 0, 0, 0},   {false, 255, 0, 0, 0, 0}, {true, 0, 255, 0, 0, 0},
      {false, 255, 255, 1, 1, 0}, {false, 255, 255, 1, 0, 0}, {false, 255, 255, 1, 1, 1}, {false, 255, 255, 1, 0, 1},
  };
  if (style <= 8) {
    const Preset& s = presets[style - 1];
    gradientSetStartColor(firstRgb, 8);
    gradientSetEndColor(s.endIsFirst ? firstRgb : secondRgb, 8);
    gradientSetStartAlpha(&s.startAlpha);
    gradientSetEndAlpha(&s.endAlpha);
    gradientSetSpectrum(s.spectrum, s.clockwise);
    gradientSetTransparentEnds(s.transparentEnds);
    return 1;
  }
  // The rainbows: hue 0 to 300 (or 359) at full saturation and brightness.
  const uint16_t endHue = style == 9 ? 300 : 359;
  // Mode 32 takes the hue as low byte, then high byte: 300 is stored as 44, 1.
  const uint8_t start[4] = {0, 0, 100, 100};
  const uint8_t end[4] = {uint8_t(endHue & 0xFF), uint8_t(endHue >> 8), 100, 100};
  const uint8_t opaque = 255;
  gradientSetStartColor(start, 32);
  gradientSetEndColor(end, 32);
  gradientSetStartAlpha(&opaque);
  gradientSetEndAlpha(&opaque);
  // Clockwise runs straight up from hue 0 to the end hue; the other direction would go down
  // through 360 and miss most of the colours.
  gradientSetSpectrum(1, 1);
  gradientSetTransparentEnds(style == 10 ? 1 : 0);
  return 1;
}

int gradientBuildRamp(int32_t colorMode, const uint8_t* firstRgb, const uint8_t* secondRgb, GradientRamp* ramp) {
  // The preset is applied before the ramp pointer is checked, so the options change even when the
  // build returns 0.
  gradientApplyStyle(gradientGetStyle(), firstRgb, secondRgb);
  return gradientBuildRampFromOptions(colorMode, ramp);
}

int gradientBuildRampFromOptions(int32_t colorMode, GradientRamp* ramp) {
  if (!ramp) return 0;
  uint8_t start[3], end[3];
  gradientGetStartColor(start);
  gradientGetEndColor(end);
  // The colours are half way at m / 256 of the ramp.
  const int32_t m = std::clamp<int32_t>(gradientGetMidpoint(), 33, 255);
  // Chosen so that (m / 256) to this power is 0.5: m = 128 gives 1, an even ramp, and m = 64 gives
  // 0.5, so entry 64 is already half way. At m = 256 the divisor would be log 1 = 0, hence the
  // upper limit.
  const double exponent = std::log(0.5) / std::log(m / 256.0);
  const int32_t spectrum = gradientGetSpectrum(), clockwise = gradientGetClockwise();
  uint32_t h0[4] = {}, h1[4] = {};
  if (spectrum) {
    toHsv(start, h0);
    toHsv(end, h1);
  }
  for (int i = 0; i < 256; ++i) {
    // Entry 0 is exactly the start colour, and the last entry is taken at 255 / 256 of the way.
    const double q = std::pow(i / 256.0, exponent);
    uint32_t components[4] = {};
    if (!spectrum) {
      for (int c = 0; c < 3; ++c)
        components[c] = uint8_t(int32_t(std::trunc(start[c] + (double(end[c]) - start[c]) * q)));
      convertTo(8, components, colorMode, ramp->color[i]);
    } else {
      const double a = h0[0], b = h1[0];
      int32_t hue;
      // Clockwise goes directly from one hue to the other. Otherwise the smaller hue is raised by
      // 360 so the path crosses 0: from 60 to 300 it runs 420 down to 300, with 360, that is red,
      // half way. Equal hues then give a full turn.
      if (clockwise) hue = int32_t(std::trunc(a + (b - a) * q));
      else if (a < b) hue = int32_t(std::trunc((a + 360) + (b - (a + 360)) * q));
      else hue = int32_t(std::trunc(a + ((b + 360) - a) * q));
      // Brings raised hues back into 0 to 359 before they are stored unsigned.
      hue %= 360;
      if (hue < 0) hue += 360;
      components[0] = uint32_t(hue);
      // The subtraction is done in double because a falling saturation would wrap around in
      // uint32_t.
      components[1] = uint32_t(std::trunc(double(h0[1]) + (double(h1[1]) - double(h0[1])) * q));
      components[2] = uint32_t(std::trunc(double(h0[2]) + (double(h1[2]) - double(h0[2])) * q));
      convertTo(32, components, colorMode, ramp->color[i]);
    }
    if (spectrum && gradientGetTransparentEnds()) {
      // The ends fade over a quarter of the ramp each and the start and end alphas are ignored:
      // entry 32 gives 127, 64 to 192 give 255, and 255 gives 0.
      ramp->alpha[i] = i < 64 ? uint32_t(i * 255 / 64) : i <= 192 ? 255u : uint32_t((255 - i) * 255 / 64);
    } else {
      const int32_t sa = gradientGetStartAlpha(), ea = gradientGetEndAlpha();
      // Rounding down lets a fade from 255 to 0 finish: entry 255 is 255 + floor(-65025 / 256) =
      // 0, where truncation would leave 1.
      ramp->alpha[i] = uint32_t(std::clamp<int32_t>(sa + floorDiv(i * (ea - sa), 256), 0, 255));
    }
  }
  return 1;
}

int gradientGeometryInit(GradientGeometry* g, int32_t radial, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         int32_t w, int32_t h, int32_t radialOffset) {
  if (!g) return 0;
  *g = GradientGeometry();
  g->radial = radial ? 1 : 0;
  g->x0 = x0;
  g->y0 = y0;
  // The angle points from the end back to the start, so du comes out negative. The signs cancel in
  // gradientIndexAt: a drag from x = 0 to 100 gives -50 / -100 = 0.5 at x = 50.
  const double dx = double(x0) - x1, dy = double(y0) - y1;
  const double theta = (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx);
  g->cosTheta = std::cos(theta);
  g->sinTheta = std::sin(theta);
  g->cx = w / 2;
  g->cy = h / 2;
  g->u0 = (x0 - g->cx) * g->cosTheta + (y0 - g->cy) * g->sinTheta;
  const double u1 = (x1 - g->cx) * g->cosTheta + (y1 - g->cy) * g->sinTheta;
  g->du = u1 - g->u0;
  g->radius = std::sqrt(dx * dx + dy * dy);
  // The limit of 99 percent keeps radius - offsetRadius, the divisor in gradientIndexAt, above 0
  // for any drag with a length.
  g->offsetRadius = std::clamp<int32_t>(radialOffset, 0, 99) * g->radius / 100;
  return 1;
}

int32_t gradientIndexAt(const GradientGeometry* g, int32_t x, int32_t y) {
  double t;
  if (g->radial) {
    const double dx = x - g->x0, dy = y - g->y0;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Pixels inside the offset radius give a negative t and take entry 0 after the clamp. A drag
    // without length gives the last entry everywhere.
    t = g->radius != 0 ? (d - g->offsetRadius) / (g->radius - g->offsetRadius) : 1.0;
  } else {
    const double u = (x - g->cx) * g->cosTheta + (y - g->cy) * g->sinTheta;
    // Without a length the angle is 0, so this becomes a hard edge: entry 0 left of the start
    // column, 255 from it onwards.
    t = g->du != 0 ? (u - g->u0) / g->du : (u >= g->u0 ? 1.0 : 0.0);
  }
  t = std::clamp(t, 0.0, 1.0);
  // Truncation means entry 255 is used only where t reaches 1; t = 0.5 gives 127.
  return int32_t(std::trunc(255 * t));
}

int gradientFill(Image* image, const GradientRamp* ramp, const GradientGeometry* g, int32_t blendId, int32_t x,
                 int32_t y, int32_t w, int32_t h, const Image* selection, int32_t maskX, int32_t maskY) {
  if (!image || !ramp || !g) return 0;
  const BlendTable* table = blendModeGetTable(blendId);
  if (!table) return 0;
  // Clipped to the image and, with a selection, to its mask.
  int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  // Added in 64 bits so that a large x + w cannot overflow before it is cut to the image.
  int32_t x1 = std::min<int64_t>(int64_t(x) + w, image->width), y1 = std::min<int64_t>(int64_t(y) + h, image->height);
  if (selection) {
    // This is the column where the mask index is 0: x = 10 with maskX = -3 starts at 13.
    x0 = std::max<int64_t>(x0, int64_t(x) - maskX);
    y0 = std::max<int64_t>(y0, int64_t(y) - maskY);
    x1 = std::min<int64_t>(x1, int64_t(x) - maskX + selection->width);
    y1 = std::min<int64_t>(y1, int64_t(y) - maskY + selection->height);
  }
  const int n = std::min<int>(image->channelCount, 4);
  for (int32_t py = y0; py < y1; ++py)
    for (int32_t px = x0; px < x1; ++px) {
      const int32_t k = gradientIndexAt(g, px, py);
      uint32_t a = ramp->alpha[k];
      if (selection) {
        const int32_t mx = px - x + maskX, my = py - y + maskY;
        // The mask scales the alpha with a shift: alpha 255 under mask 128 becomes 127, and under
        // mask 1 it becomes 0.
        a = (a * selection->channels[0].firstSample[int64_t(my) * imageChannelStride(selection, 0) +
                                                     int64_t(mx) * selection->channels[0].pixelStep]) >> 8;
      }
      // A mix with weight 0 would still darken the pixel, 100 * 255 >> 8 being 99, so it is
      // skipped.
      if (a == 0) continue;
      for (int c = 0; c < n; ++c) {
        uint8_t& v = image->channels[c].firstSample[int64_t(py) * imageChannelStride(image, c) +
                                                   int64_t(px) * image->channels[c].pixelStep];
        const uint32_t o = table[((ramp->color[k][c] & 0xFF) << 8) | v];
        v = uint8_t((o * a + (255 - a) * v) >> 8);
      }
    }
  return 1;
}
