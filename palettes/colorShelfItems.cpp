/*
 * Builds heap-allocated swatches from RGB or HSV values and converts them to and from the
 * fixed-size item bodies of shelf files. Writing goes from the owner's get callback through
 * colorSwatchBodyWrite into one shared buffer. Reading goes through colorSwatchBodyRead, which
 * checks the item and makes a new swatch for the append callback to take. Both callbacks return 1
 * even for an item they skip or leave blank.
 */
#include "palettes/colorShelfItems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/colorModel.h"

namespace {

void putU16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

uint32_t getU16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }

ColorSwatch* swatchAlloc(const uint8_t* rgb) {
  ColorSwatch* swatch = static_cast<ColorSwatch*>(calloc(1, sizeof(ColorSwatch)));
  if (!swatch) return nullptr;
  swatch->red = rgb[0];
  swatch->green = rgb[1];
  swatch->blue = rgb[2];
  return swatch;
}

}  // namespace

ColorSwatch* colorSwatchFromHsv(uint32_t hue, uint32_t saturation, uint32_t brightness) {
  HsbColor hsb = {uint16_t(hue), uint16_t(saturation), uint16_t(brightness)};
  uint8_t rgb[3] = {0, 0, 0};
  hsbToRgbBytes(&hsb, rgb);
  ColorSwatch* swatch = swatchAlloc(rgb);
  if (!swatch) return nullptr;
  snprintf(swatch->name, sizeof swatch->name, "H:%u\xB0 S:%u%% L:%u%%", unsigned(hue), unsigned(saturation),
           unsigned(brightness));
  return swatch;
}

ColorSwatch* colorSwatchCreate(const uint8_t* rgb, const char* name) {
  if (!rgb) return nullptr;
  ColorSwatch* swatch = swatchAlloc(rgb);
  if (!swatch) return nullptr;
  if (name)
    snprintf(swatch->name, sizeof swatch->name, "%s", name);
  else
    snprintf(swatch->name, sizeof swatch->name, "R:%u\xB0 G:%u%% B:%u%%", unsigned(rgb[0]), unsigned(rgb[1]),
             unsigned(rgb[2]));
  return swatch;
}

void colorSwatchFree(ColorSwatch* swatch) { free(swatch); }

// The hue repeats every 16 swatches and brightness falls with the index. Index 0 gives hue 0 and
// brightness 90, index 17 gives hue 22 (360 / 16 cut down) and brightness 111 * 80 / 128 + 10 =
// 79, and index 127 ends at brightness 10.
int colorShelfDefaultHsv(uint32_t index, uint32_t* hue, uint32_t* saturation, uint32_t* brightness) {
  if (index >= colorShelfDefaultCount || !hue || !saturation || !brightness) return 0;
  *hue = (index % 16) * 360 / 16;
  *saturation = 50;
  *brightness = (128 - index) * 80 / 128 + 10;
  return 1;
}

int colorSwatchBodyWrite(const ColorSwatch* swatch, uint8_t* body) {
  if (!body) return 0;
  // Clearing first leaves the reserved bytes and the name's tail zero. For a null swatch the mode
  // byte stays 0 too, so colorSwatchBodyRead later skips that item.
  memset(body, 0, colorShelfItemLength);
  if (!swatch) return 0;
  body[0] = 8;
  putU16(body + 4, uint32_t(swatch->red) << 8);
  putU16(body + 6, uint32_t(swatch->green) << 8);
  putU16(body + 8, uint32_t(swatch->blue) << 8);
  size_t length = strnlen(swatch->name, colorSwatchNameSize);
  if (length > colorShelfFileNameSize - 1) length = colorShelfFileNameSize - 1;
  memcpy(body + 12, swatch->name, length);
  return 1;
}

ColorSwatch* colorSwatchBodyRead(const ShelfItemHeader* header, const void* data) {
  if (!header || !data) return nullptr;
  if (header->kind != shelfItemColor || header->version != 1 || header->length < colorShelfItemLength)
    return nullptr;
  const uint8_t* body = static_cast<const uint8_t*>(data);
  if (body[0] != 8 || body[1] || body[2] || body[3]) return nullptr;
  // The field need not hold its NUL: at most its 64 bytes are the name.
  char name[colorShelfFileNameSize + 1];
  memcpy(name, body + 12, colorShelfFileNameSize);
  name[colorShelfFileNameSize] = 0;
  // The high byte undoes the shift in colorSwatchBodyWrite: 200 is stored as 51200 and comes back
  // as 200.
  uint8_t rgb[3] = {uint8_t(getU16(body + 4) >> 8), uint8_t(getU16(body + 6) >> 8), uint8_t(getU16(body + 8) >> 8)};
  return colorSwatchCreate(rgb, name);
}

int colorShelfItemWrite(ShelfItemHeader* header, const void** data, uint32_t index, void* user) {
  // The caller gets a pointer to this one buffer, so the data lasts only until the next call
  // overwrites it.
  static uint8_t body[colorShelfItemLength];
  if (!header || !data) return 1;
  header->kind = shelfItemColor;
  header->version = 1;
  header->length = colorShelfItemLength;
  ColorShelfIo* io = static_cast<ColorShelfIo*>(user);
  colorSwatchBodyWrite(io && io->get ? io->get(io->owner, index) : nullptr, body);
  *data = body;
  return 1;
}

int colorShelfItemRead(const ShelfItemHeader* header, const void* data, uint32_t, void* user) {
  ColorShelfIo* io = static_cast<ColorShelfIo*>(user);
  if (!io || !io->append) return 1;
  ColorSwatch* swatch = colorSwatchBodyRead(header, data);
  if (swatch && !io->append(io->owner, swatch)) colorSwatchFree(swatch);
  return 1;
}
