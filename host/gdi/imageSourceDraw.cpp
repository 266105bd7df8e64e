// Drawing the RGB image of a kind-3 image source into a device context.
#include <windows.h>

#include <cstring>

#include "host/imageSource.h"
#include "image/image.h"

extern "C" uint32_t PLUGIN_CALL imageSourceDraw(ImageSource* source, void* target, int32_t x, int32_t y) {
  if (!source || !target || source->kind != imageSourceOwnsRgb || !source->image) return 0;
  HDC dc = *static_cast<HDC*>(target);
  const Image* image = source->image;
  if (!dc || image->colorMode != colorModeRgb || image->width <= 0 || image->height <= 0) return 0;
  // Rows are blue, green, red and padded to four bytes: a top-down 24-bit DIB as they stand.
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image->width;
  info.bmiHeader.biHeight = -image->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const uint8_t* first = image->channels[2].firstSample;  // blue, the first byte of each pixel
  int lines = SetDIBitsToDevice(dc, x, y, image->width, image->height, 0, 0, 0, image->height, first, &info,
                                DIB_RGB_COLORS);
  return lines > 0 ? 1 : 0;
}
