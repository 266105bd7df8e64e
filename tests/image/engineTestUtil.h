// Small helpers shared by the engine's tests: owned images, sample access, filling.
#pragma once
#include <cstdint>
#include <memory>
#include <random>

#include "image/image.h"

namespace engineTest {

struct ImageDeleter {
  void operator()(Image* image) const { imageFree(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

inline ImagePtr makeImage(int32_t w, int32_t h, int32_t mode) { return ImagePtr(imageCreate(w, h, mode)); }

inline uint8_t& sampleAt(Image* image, int k, int32_t x, int32_t y) {
  ImageChannel& c = image->channels[k];
  return c.firstSample[y * imageChannelStride(image, k) + x * c.pixelStep];
}

inline uint8_t sampleAt(const Image* image, int k, int32_t x, int32_t y) {
  return sampleAt(const_cast<Image*>(image), k, x, y);
}

// A header-only view of the rectangle, owned like an image.
inline ImagePtr makeView(Image* image, int32_t x, int32_t y, int32_t w, int32_t h) {
  ImagePtr view(imageCloneHeader(image));
  if (view && !imageSetView(view.get(), image, x, y, w, h)) view.reset();
  return view;
}

inline void fillRandom(Image* image, std::mt19937& rng) {
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) sampleAt(image, k, x, y) = uint8_t(rng() & 255);
}

inline void fillValue(Image* image, int k, uint8_t value) {
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) sampleAt(image, k, x, y) = value;
}

// Every sample of every channel, row padding excluded, compared between two images of the same size.
inline bool samePixels(const Image* a, const Image* b) {
  if (a->width != b->width || a->height != b->height || a->channelCount != b->channelCount) return false;
  for (int k = 0; k < a->channelCount; ++k)
    for (int32_t y = 0; y < a->height; ++y)
      for (int32_t x = 0; x < a->width; ++x)
        if (sampleAt(a, k, x, y) != sampleAt(b, k, x, y)) return false;
  return true;
}

}  // namespace engineTest
