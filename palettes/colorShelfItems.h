// The colour shelf's swatches and their bodies in shelf files (kind 2, version 1, 76 bytes
// little-endian: u32 colour mode 8, u16 red, green, blue each as byte x 256, u16 reserved, a 64-byte
// NUL-terminated name). Portable: the shelf window hands in how a swatch is read and added.
#pragma once
#include <cstdint>

#include "host/files/shelfFile.h"

enum {
  colorSwatchNameSize = 80,
  colorShelfDefaultCount = 128,
  colorShelfItemLength = 76,
  colorShelfFileNameSize = 64
};

struct ColorSwatch {
  uint8_t red, green, blue;
  char name[colorSwatchNameSize];
};

// Hue 0 to 359, saturation and brightness 0 to 100; named "H:%u° S:%u%% L:%u%%".
ColorSwatch* colorSwatchFromHsv(uint32_t hue, uint32_t saturation, uint32_t brightness);
// rgb is red, green, blue; the name is cut to 79 characters; without one it is "R:%u° G:%u%% B:%u%%".
ColorSwatch* colorSwatchCreate(const uint8_t* rgb, const char* name);
void colorSwatchFree(ColorSwatch* swatch);
// The hue, saturation and brightness of default swatch i (0 to 127).
int colorShelfDefaultHsv(uint32_t index, uint32_t* hue, uint32_t* saturation, uint32_t* brightness);

// The 76-byte body of a swatch; the name is cut to 63 characters to keep its NUL in the field.
int colorSwatchBodyWrite(const ColorSwatch* swatch, uint8_t* body);
// A new swatch, or none for an item to skip: not kind 2 version 1, shorter than 76 bytes or a mode other
// than 8. The name ends at its NUL or after the field's 64 bytes.
ColorSwatch* colorSwatchBodyRead(const ShelfItemHeader* header, const void* data);

// How the item callbacks reach the shelf: get gives swatch index (none when there is none), append takes
// a swatch (0 when it was not taken: the reader then frees it).
struct ColorShelfIo {
  const ColorSwatch* (*get)(void* owner, uint32_t index);
  int (*append)(void* owner, ColorSwatch* swatch);
  void* owner;
};

// The callbacks for shelfFileWrite and shelfFileRead; user is a ColorShelfIo. Both return 1.
int colorShelfItemWrite(ShelfItemHeader* header, const void** data, uint32_t index, void* user);
int colorShelfItemRead(const ShelfItemHeader* header, const void* data, uint32_t index, void* user);
