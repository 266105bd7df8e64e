// Shelf files (.shl): a fixed header, an item count and items of kind 1 (brush or pen) or 2 (colour).
#pragma once
#include <cstdint>

enum { shelfItemBrush = 1, shelfItemColor = 2 };
enum { shelfErrorSignature = 1, shelfErrorItem = 2, shelfErrorCreate = 4 };

struct ShelfFileHeader {
  char signature[14];  // "TAVREN::SHELF" with its NUL
  uint8_t unused[2];
  uint32_t reserved[4];
  uint32_t version;
};

struct ShelfItemHeader {
  uint32_t kind;
  uint32_t version;
  uint32_t length;
};

// Writing: fills the item header and points *data at the item's bytes (still owned by the caller).
typedef int (*ShelfWriteProc)(ShelfItemHeader* header, const void** data, uint32_t index, void* user);
// Reading: data is valid only during the call.
typedef int (*ShelfReadProc)(const ShelfItemHeader* header, const void* data, uint32_t index, void* user);

int shelfFileWrite(const char* path, ShelfWriteProc callback, void* user, int* error, uint32_t count);
int shelfFileRead(const char* path, ShelfReadProc callback, void* user, int* error);
