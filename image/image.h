// Image: the one pixel buffer of the program, with its channel descriptors and views.
#pragma once
#include <cstdint>

enum ColorMode {
  colorModeBitmap = 1,
  colorModeGray = 2,
  colorModePalette = 4,
  colorModeRgb = 8,
  colorModeCmyk = 16,
  colorModeHsb = 32,  // colour values only, never an Image
  colorModeLab = 64
};

// The Image and ImageChannel records, with their layout, are the plug-in ABI's (plug-ins walk them).
#include "host/pluginApi.h"

#if defined(__i386__) || defined(_M_IX86)
// Plug-ins compiled apart from the program walk these records: the 32-bit layout is fixed.
static_assert(sizeof(ImageChannel) == 24, "ImageChannel layout");
static_assert(sizeof(Image) == 28 + 4 * 24, "Image layout");
#endif

Image* imageCreate(int32_t width, int32_t height, int32_t colorMode);
int imageFree(Image* image);
Image* imageDuplicate(const Image* image);
Image* imageCloneHeader(const Image* image);
int imageSetView(Image* view, const Image* source, int32_t x, int32_t y, int32_t width, int32_t height);
int imageSameMode(const Image* a, const Image* b);
uint8_t* imageGetData(const Image* image);
int imageSetPosition(Image* image, int32_t x, int32_t y);
int imageGetPosition(const Image* image, int32_t* x, int32_t* y);
int imageGetSize(const Image* image, int32_t* width, int32_t* height);
int imageGetPixelRgb(const Image* image, int32_t x, int32_t y, uint8_t* rgb);
int imageFlipHorizontal(const Image* source, Image* destination);
int imageFlipVertical(const Image* source, Image* destination);
int imageRotate180(const Image* source, Image* destination);
// Images and view headers made and not yet freed: a leak check for tests.
int64_t imageLiveAllocationCount();
// Test seam: the next n images or view headers are made and the following ones fail (-1: never).
void imageFailAllocationsAfter(int64_t n);
int paletteNearestIndex(int red, int green, int blue, uint8_t* redOut, uint8_t* greenOut, uint8_t* blueOut,
                        const uint8_t* palette, int count);

// Row stride in bytes of one channel.
inline int32_t imageChannelStride(const Image* image, int channel) {
  return image->width * image->channels[channel].pixelStep + image->channels[channel].rowSkip;
}
