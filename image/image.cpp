// Image records, views, accessors, mirror copies and the nearest-palette-entry search.
#include "image/image.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Counts full images and view headers alike: imageAllocate raises it on success and imageFree
// lowers it, so each cloned header needs its own imageFree for the count to return to zero.
std::atomic<int64_t> liveImages{0};
std::atomic<int64_t> imagesLeft{-1};

// The test seam: counts down the allocations still allowed (-1: every one).
bool imageAllocationAllowed() {
  // A failed compare_exchange_weak reloads left, so the loop judges the current value again and
  // two threads cannot both use up the last allowance. Once the counter stands at 0 it stays
  // there, and requests keep failing until imageFailAllocationsAfter sets a new value.
  int64_t left = imagesLeft.load();
  while (left >= 0) {
    if (left == 0) return false;
    if (imagesLeft.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}

// The zero fill matters: imageCreate never sets the position, palette or paletteSize, so they
// start as zero, and so do all samples.
void* imageAllocate(size_t size) {
  if (!imageAllocationAllowed()) return nullptr;
  void* p = std::calloc(1, size);
  if (p) ++liveImages;
  return p;
}

// Sample memory starts behind the header, aligned for any scalar.
const size_t imageHeaderBytes = (sizeof(Image) + 15) & ~size_t(15);

// Images larger than this are refused, so that every byte offset fits a signed 32-bit value.
const int64_t imageMaxBytes = 0x7FFFFFFF - 64;

// Modes without an image form, such as colorModeHsb, give 0, which imageCreate takes as a refusal.
int modeChannelCount(int32_t mode) {
  switch (mode) {
    case colorModeBitmap:
    case colorModeGray:
    case colorModePalette: return 1;
    case colorModeRgb:
    case colorModeLab: return 3;
    case colorModeCmyk: return 4;
    default: return 0;
  }
}

const char* const rgbNames[3] = {"Red", "Green", "Blue"};
const char* const cmykNames[4] = {"Cyan", "Magenta", "Yellow", "Black"};

// Walks width x height samples of one channel of each image in lock step.
template <typename F>
void walkPair(const ImageChannel& s, const ImageChannel& d, int32_t width, int32_t height, F f) {
  // rowSkip leads from the position after the last sample of a row to the first sample of the
  // next. It fits only the width of its own image or view, so both channels must be walked over
  // their full width.
  const uint8_t* sp = s.firstSample;
  uint8_t* dp = d.firstSample;
  for (int32_t j = 0; j < height; ++j) {
    for (int32_t i = 0; i < width; ++i) {
      f(sp, dp);
      sp += s.pixelStep;
      dp += d.pixelStep;
    }
    sp += s.rowSkip;
    dp += d.rowSkip;
  }
}

// Shared body of the three mirror copies: destination (mx ? w-1-x : x, my ? h-1-y : y) = source (x, y).
int imageMirrorCopy(const Image* source, Image* destination, bool mirrorX, bool mirrorY) {
  // Samples are written while others are still to be read, so the two images must not share sample
  // memory: mirroring the row 1 2 3 onto itself would give 1 2 1.
  if (!source || !destination) return 0;
  // The destination is addressed with the source's size, so a different size would write outside it.
  if (source->width != destination->width || source->height != destination->height) return 0;
  // Only channels present in both images are copied; further destination channels keep their
  // samples.
  int channels = source->channelCount < destination->channelCount ? source->channelCount
                                                                   : destination->channelCount;
  int32_t w = source->width, h = source->height;
  for (int k = 0; k < channels; ++k) {
    const ImageChannel& s = source->channels[k];
    const ImageChannel& d = destination->channels[k];
    ptrdiff_t sStride = ptrdiff_t(w) * s.pixelStep + s.rowSkip;
    ptrdiff_t dStride = ptrdiff_t(w) * d.pixelStep + d.rowSkip;
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* sp = s.firstSample + y * sStride;
      int32_t ty = mirrorY ? h - 1 - y : y;
      uint8_t* dRow = d.firstSample + ty * dStride;
      if (mirrorX) {
        // Starts on the last pixel of the row and steps back while the source steps forward. Each
        // channel uses its own pixelStep, so the two images may differ in padding or interleaving.
        uint8_t* dp = dRow + ptrdiff_t(w - 1) * d.pixelStep;
        for (int32_t x = 0; x < w; ++x, sp += s.pixelStep, dp -= d.pixelStep) *dp = *sp;
      } else {
        uint8_t* dp = dRow;
        for (int32_t x = 0; x < w; ++x, sp += s.pixelStep, dp += d.pixelStep) *dp = *sp;
      }
    }
  }
  return 1;
}

}  // namespace

Image* imageCreate(int32_t width, int32_t height, int32_t colorMode) {
  int channels = modeChannelCount(colorMode);
  if (channels == 0 || width <= 0 || height <= 0) return nullptr;
  int step = channels == 1 ? 1 : channels;
  int64_t rowBytes = int64_t(width) * step;
  // Rows are padded to a multiple of 4 bytes: an RGB row of 5 pixels takes 15 bytes, so the stride
  // is 16 and the skip 1. CMYK rows have 4 bytes per pixel and need no padding.
  int64_t stride = colorMode == colorModeCmyk ? rowBytes : (rowBytes + 3) & ~int64_t(3);
  int64_t total = stride * height;
  if (rowBytes > imageMaxBytes || total > imageMaxBytes - int64_t(imageHeaderBytes)) return nullptr;
  void* block = imageAllocate(imageHeaderBytes + size_t(total));
  if (!block) return nullptr;
  Image* image = static_cast<Image*>(block);
  // Header and samples share one block, so freeing the image also ends the samples that its views
  // point to.
  uint8_t* samples = static_cast<uint8_t*>(block) + imageHeaderBytes;
  image->width = width;
  image->height = height;
  image->channelCount = channels;
  // Describes the value range, not the storage: a bitmap sample still takes a whole byte, as its
  // pixelStep is 1.
  image->bitsPerSample = colorMode == colorModeBitmap ? 1 : 8;
  image->colorMode = colorMode;
  int32_t skip = int32_t(stride - rowBytes);
  for (int k = 0; k < channels; ++k) {
    ImageChannel& c = image->channels[k];
    c.pixelStep = step;
    c.rowSkip = skip;
    switch (colorMode) {
      case colorModeRgb:
      case colorModeLab:
        // Blue, green, red in memory: channel k at byte 2 - k.
        c.name = rgbNames[k];
        c.firstSample = samples + (2 - k);
        break;
      case colorModeCmyk:
        c.name = cmykNames[k];
        c.firstSample = samples + k;
        break;
      case colorModePalette:
        c.name = "Palette";
        c.firstSample = samples;
        break;
      default:
        c.name = "Black";
        c.firstSample = samples;
        break;
    }
  }
  return image;
}

// Null counts as success and leaves the counter alone. For a view only the header is released; its
// samples stay with the image that owns them.
int imageFree(Image* image) {
  if (!image) return 1;
  std::free(image);
  --liveImages;
  return 1;
}

int64_t imageLiveAllocationCount() { return liveImages.load(); }

void imageFailAllocationsAfter(int64_t n) { imagesLeft.store(n < 0 ? -1 : n); }

// Copies sample by sample rather than as a block, since a view's rows may be far apart while the
// copy has its own compact rows. Only samples are carried over; position and palette fields keep
// the values imageCreate leaves.
Image* imageDuplicate(const Image* image) {
  if (!image) return nullptr;
  Image* copy = imageCreate(image->width, image->height, image->colorMode);
  if (!copy) return nullptr;
  int channels = image->channelCount < copy->channelCount ? image->channelCount : copy->channelCount;
  for (int k = 0; k < channels; ++k)
    walkPair(image->channels[k], copy->channels[k], image->width, image->height,
             [](const uint8_t* s, uint8_t* d) { *d = *s; });
  return copy;
}

// The new header points to the same samples, so writes through either are seen by both, and the
// image owning the samples must outlive it.
Image* imageCloneHeader(const Image* image) {
  if (!image) return nullptr;
  Image* view = static_cast<Image*>(imageAllocate(sizeof(Image)));
  if (!view) return nullptr;
  *view = *image;
  return view;
}

// Narrows an existing header of the same mode and channel count, such as one from
// imageCloneHeader, without copying samples. An empty rectangle is accepted, even at the right or
// bottom edge.
int imageSetView(Image* view, const Image* source, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!view || !source) return 0;
  if (view->colorMode != source->colorMode || view->channelCount != source->channelCount) return 0;
  // A rectangle outside the source would point the view at foreign memory.
  if (x < 0 || y < 0 || width < 0 || height < 0 || x > source->width - width ||
      y > source->height - height)
    return 0;
  for (int k = 0; k < source->channelCount; ++k) {
    const ImageChannel& s = source->channels[k];
    ImageChannel& v = view->channels[k];
    ptrdiff_t stride = ptrdiff_t(source->width) * s.pixelStep + s.rowSkip;
    v.palette = s.palette;
    v.name = s.name;
    v.paletteSize = s.paletteSize;
    v.firstSample = s.firstSample + y * stride + ptrdiff_t(x) * s.pixelStep;
    v.pixelStep = s.pixelStep;
    // Keeps the source's stride under a smaller width. With source width 10, step 3 and skip 2 the
    // stride is 32; a view 4 wide gets skip 6 * 3 + 2 = 20, and 4 * 3 + 20 is 32 again.
    v.rowSkip = (source->width - width) * s.pixelStep + s.rowSkip;
  }
  // Size is written only after the loop, which still needs source->width, so view and source may
  // be the same record. The position is relative to the source given here, not to the image that
  // owns the samples.
  view->x = x;
  view->y = y;
  view->width = width;
  view->height = height;
  return 1;
}

int imageSameMode(const Image* a, const Image* b) {
  return a && b && a->colorMode == b->colorMode ? 1 : 0;
}

uint8_t* imageGetData(const Image* image) {
  if (!image) return nullptr;
  // RGB and CIE Lab interleave blue, green, red: their samples start at channel 2.
  if (image->colorMode == colorModeRgb || image->colorMode == colorModeLab)
    return image->channels[2].firstSample;
  return image->channels[0].firstSample;
}

int imageSetPosition(Image* image, int32_t x, int32_t y) {
  if (!image) return 0;
  image->x = x;
  image->y = y;
  return 1;
}

int imageGetPosition(const Image* image, int32_t* x, int32_t* y) {
  if (!image) return 0;
  if (x) *x = image->x;
  if (y) *y = image->y;
  return 1;
}

int imageGetSize(const Image* image, int32_t* width, int32_t* height) {
  if (!image) return 0;
  if (width) *width = image->width;
  if (height) *height = image->height;
  return 1;
}

// On a 0 return rgb is left untouched; that covers points outside the image as well as palette and
// Lab images, which have no conversion here.
int imageGetPixelRgb(const Image* image, int32_t x, int32_t y, uint8_t* rgb) {
  if (!image || !rgb) return 0;
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
  auto sample = [&](int k) {
    const ImageChannel& c = image->channels[k];
    return image->channels[k].firstSample[ptrdiff_t(y) * (ptrdiff_t(image->width) * c.pixelStep + c.rowSkip) +
                                          ptrdiff_t(x) * c.pixelStep];
  };
  switch (image->colorMode) {
    case colorModeBitmap: {
      uint8_t v = sample(0) ? 255 : 0;
      rgb[0] = rgb[1] = rgb[2] = v;
      return 1;
    }
    case colorModeGray:
      rgb[0] = rgb[1] = rgb[2] = sample(0);
      return 1;
    case colorModeRgb:
      rgb[0] = sample(0);
      rgb[1] = sample(1);
      rgb[2] = sample(2);
      return 1;
    case colorModeCmyk: {
      // Same formula as the CMYK-to-RGB blit: no ink reads as white paper.
      int k = sample(3);
      for (int c = 0; c < 3; ++c) {
        // Ink and black add up and saturate: 100 with black 50 gives 255 - 150 = 105, while 100
        // with black 200 exceeds 255 and gives 0.
        int v = sample(c) + k;
        rgb[c] = uint8_t(255 - (v > 255 ? 255 : v));
      }
      return 1;
    }
    default:
      return 0;
  }
}

int imageFlipHorizontal(const Image* source, Image* destination) {
  return imageMirrorCopy(source, destination, true, false);
}

int imageFlipVertical(const Image* source, Image* destination) {
  return imageMirrorCopy(source, destination, false, true);
}

int imageRotate180(const Image* source, Image* destination) {
  return imageMirrorCopy(source, destination, true, true);
}

// Linear search by weighted squared distance over three-byte entries. With no palette or no
// entries it returns 0, which is also a valid index, and leaves the outputs unset.
int paletteNearestIndex(int red, int green, int blue, uint8_t* redOut, uint8_t* greenOut, uint8_t* blueOut,
                        const uint8_t* palette, int count) {
  if (!palette || count <= 0) return 0;
  // Callers pass bytes; clamping keeps the squared distances inside 32 bits for any argument.
  auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  red = clamp(red);
  green = clamp(green);
  blue = clamp(blue);
  int32_t best = 2147483647;
  int bestIndex = 0;
  const uint8_t* p = palette;
  for (int i = 0; i < count; ++i, p += 3) {
    int32_t dr = red - p[0], dg = green - p[1], db = blue - p[2];
    // Green differences weigh most and blue least: from (10, 10, 10), entry (12, 10, 10) is 12
    // away but (10, 10, 12) only 8. The largest possible sum is 9 * 255 * 255 = 585225.
    int32_t distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    // The strict comparison lets the lowest index win among equal distances, such as duplicate
    // entries.
    if (distance < best) {
      best = distance;
      bestIndex = i;
    }
  }
  const uint8_t* e = palette + 3 * bestIndex;
  if (redOut) *redOut = e[0];
  if (greenOut) *greenOut = e[1];
  if (blueOut) *blueOut = e[2];
  return bestIndex;
}
