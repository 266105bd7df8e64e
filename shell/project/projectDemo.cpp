/*
 * Builds a project with three overlapping raster layers and opens it in a project window.
 * projectDemoCreate asks demoLayer for each layer, and a layer that cannot be made is left out, so
 * the result may hold fewer than three. The caller owns the project until projectOpenWindow
 * succeeds; from then on the window's destruction frees it.
 */
#include "shell/project/projectDemo.h"

#include "image/object.h"
#include "shell/project/project.h"

namespace {
// Horizontal colour ramps, one phase per channel, and a mask that fades out towards the right.
Object* demoLayer(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, int phase, uint32_t blend,
                  uint32_t opacity, const char* name) {
  Image* pixels = imageCreate(w, h, mode);
  Image* mask = imageCreate(w, h, colorModeGray);
  Object* o = pixels && mask ? objectCreateImage() : nullptr;
  if (!o) {
    imageFree(pixels);
    imageFree(mask);
    return nullptr;
  }
  // Each row rises from 0 to 255 across the width, with width 1 guarded against division by zero.
  // Phase 1 shifts the first three channels by 60, 120 and 180; sums past 255 wrap.
  for (int32_t k = 0; k < pixels->channelCount; ++k) {
    const ImageChannel& c = pixels->channels[k];
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i)
        c.firstSample[ptrdiff_t(j) * imageChannelStride(pixels, k) + ptrdiff_t(i) * c.pixelStep] =
            uint8_t((i * 255 / (w > 1 ? w - 1 : 1) + phase * (k + 1) * 60 + j) & 0xFF);
  }
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) {
      int32_t dx = i - w / 2, dy = j - h / 2;
      // Each term truncates to 0 to 3, so edge centres stay opaque (3 + 0) and corners reach 6 and
      // become 0; a sum of 4 gives the 128 band.
      int64_t r2 = int64_t(dx) * dx * 4 / (int64_t(w) * w / 4 + 1) + int64_t(dy) * dy * 4 / (int64_t(h) * h / 4 + 1);
      mask->channels[0].firstSample[ptrdiff_t(j) * imageChannelStride(mask, 0) + i] = r2 < 4 ? 255 : r2 < 5 ? 128 : 0;
    }
  objectSetImage(o, pixels);
  objectSetMask(o, mask);
  objectSetPosition(o, x, y, 0);
  objectSetFlags(o, objectFlagVisible);
  objectSetBlendMode(o, blend);
  objectSetOpacity(o, opacity);
  objectSetName(o, name);
  return o;
}
}  // namespace

Project* projectDemoCreate(int32_t width, int32_t height, uint32_t colorMode) {
  Project* p = projectCreate("Layers", width, height, colorMode);
  if (!p || !p->objectList) return p;
  const int32_t m = int32_t(colorMode);
  Object* layers[] = {
      demoLayer(width / 10, height / 10, width * 6 / 10, height * 6 / 10, m, 0, 0, 255, "Ramp"),
      demoLayer(width * 3 / 10, height * 3 / 10, width * 6 / 10, height * 6 / 10, m, 1, 5, 220, "Multiply"),
      demoLayer(width / 5, height / 2, width * 7 / 10, height * 4 / 10, m, 2, 1, 180, "Screen"),
  };
  // The index advances only after a successful insert, so if the second layer fails the third
  // takes index 1.
  uint32_t index = 0;
  for (Object* o : layers)
    if (o && objectListInsert(p->objectList, o, index)) ++index;
    else if (o) objectFree(o);
  return p;
}

HWND projectDemoOpen() {
  Project* p = projectDemoCreate(480, 360, 8);
  if (!p) return nullptr;
  HWND window = projectOpenWindow(p);
  if (!window) projectDestroy(p);
  return window;
}

LRESULT cmdOpenDemoProject(HWND, WPARAM, LPARAM) { return projectDemoOpen() ? 1 : 0; }
