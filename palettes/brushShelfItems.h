// The brush and pen shelves' items as values, and their bodies in shelf files (kind 1, version 1,
// 16 bytes little-endian: u32 shape flags, u32 diameter, u16 hardness, spacing, angle, aspect).
// Portable: the shelf windows hand in how an item is read from and added to their shelf.
#pragma once
#include <cstdint>

#include "host/files/shelfFile.h"

struct BrushShelfParams {
  uint32_t flags;
  uint32_t diameter;
  uint32_t hardness;
  uint32_t spacing;
  uint32_t angle;
  uint32_t aspect;
  uint32_t previewSize;
};

enum { brushShelfDefaultCount = 24, brushShelfItemLength = 16, brushShelfPreviewSize = 32 };

// Item i (0 to 23) of the default brush set (pen 0) or pen set (pen 1); the flags and the preview size
// are left as the record holds them.
int brushShelfDefaultParams(BrushShelfParams* params, uint32_t index, int pen);

// The 16-byte body of an item.
int brushShelfBodyWrite(const BrushShelfParams* params, uint8_t* body);
// 0 for an item to skip: not kind 1 version 1, shorter than 16 bytes, or a diameter outside 2 to 256.
int brushShelfBodyRead(const ShelfItemHeader* header, const void* data, BrushShelfParams* params);

// How the item callbacks reach a shelf: get fills params of item index (0 when there is none), append
// adds an item made from params (0 when it cannot be made).
struct BrushShelfIo {
  int (*get)(void* owner, uint32_t index, BrushShelfParams* params);
  int (*append)(void* owner, const BrushShelfParams* params);
  void* owner;
};

// The callbacks for shelfFileWrite and shelfFileRead; user is a BrushShelfIo. Both return 1, the
// reader also for items it skips.
int brushShelfItemWrite(ShelfItemHeader* header, const void** data, uint32_t index, void* user);
int brushShelfItemRead(const ShelfItemHeader* header, const void* data, uint32_t index, void* user);
