/*
 * Fills RGB images with gradients computed pixel by pixel. Each public function rejects an
 * unsuitable image first, then hands rampWalk a lambda that gives the colour for a row and column;
 * only rampWalk touches the image memory.
 */
#include "palettes/colorRamps.h"

#include "image/colorModel.h"
#include "image/image.h"

namespace {

bool rampTarget(const Image* image) {
  return image && image->colorMode == colorModeRgb && image->channelCount >= 3 && image->width > 0 &&
         image->height > 0;
}

// Calls rgbAt(row, column, rgb) for every pixel and writes its three samples through the channels.
template <typename RgbAt>
void rampWalk(Image* image, RgbAt rgbAt) {
  // One moving pointer per channel lets planar and interleaved images share the loop. rowSkip is
  // added after the row's last pixelStep, so it counts from just past one row to the start of the
  // next.
  uint8_t* samples[3];
  for (int k = 0; k < 3; ++k) samples[k] = image->channels[k].firstSample;
  uint8_t rgb[3];
  for (int32_t r = 0; r < image->height; ++r) {
    for (int32_t c = 0; c < image->width; ++c) {
      rgbAt(r, c, rgb);
      for (int k = 0; k < 3; ++k) {
        *samples[k] = rgb[k];
        samples[k] += image->channels[k].pixelStep;
      }
    }
    for (int k = 0; k < 3; ++k) samples[k] += image->channels[k].rowSkip;
  }
}

void hueRgb(uint32_t hue, uint32_t saturation, uint32_t brightness, uint8_t* rgb) {
  HsbColor hsb = {uint16_t(hue), uint16_t(saturation), uint16_t(brightness)};
  hsbToRgbBytes(&hsb, rgb);
}

// The fraction is cut off: at width 256, column 128 gives hue 180 and column 255 gives 358.
uint32_t columnHue(int32_t c, int32_t width) { return uint32_t(float(c) / float(width) * 360.0f); }

}  // namespace

uint32_t colorRampFill(Image* image, const uint8_t* from, const uint8_t* to, uint32_t vertical) {
  if (!rampTarget(image) || !from || !to) return 0;
  const float height = float(image->height), width = float(image->width);
  rampWalk(image, [&](int32_t r, int32_t c, uint8_t* rgb) {
    float t = vertical ? float(r) / height : float(c) / width;
    // The difference is taken as int so that a falling channel works: 200 to 100 at t 0.5 gives
    // 150.
    for (int k = 0; k < 3; ++k) rgb[k] = uint8_t(int(float(from[k]) + float(int(to[k]) - int(from[k])) * t));
  });
  return 1;
}

uint32_t colorSpectrumFill(Image* image, uint32_t) {
  if (!rampTarget(image)) return 0;
  const float height = float(image->height);
  rampWalk(image, [&](int32_t r, int32_t c, uint8_t* rgb) {
    float t = float(r) / height;
    uint32_t saturation = 100, brightness = 100;
    // At t 0.25 saturation is 50 with full brightness; at t 0.75 brightness is 50 with full
    // saturation. The halves meet at 100 and 100.
    if (t < 0.5f)
      saturation = uint32_t(t / 0.5f * 100.0f);
    else
      brightness = uint32_t((1.0f - t) / 0.5f * 100.0f);
    hueRgb(columnHue(c, image->width), saturation, brightness, rgb);
  });
  return 1;
}

uint32_t colorHueRampFill(Image* image, uint32_t) {
  if (!rampTarget(image)) return 0;
  rampWalk(image, [&](int32_t, int32_t c, uint8_t* rgb) { hueRgb(columnHue(c, image->width), 100, 100, rgb); });
  return 1;
}
