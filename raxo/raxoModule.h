// What an image-file module in plugins\image gives RAXO.DLL: a table of loaders and savers returned
// by its export raxoModuleQuery. Samples cross this line one row at a time, one byte per sample,
// interleaved in plane order (grey, bitmap 0/255 or palette index; red, green, blue; cyan, magenta,
// yellow, black).
#pragma once
#include <cstdint>

#include "raxo/raxoApi.h"

enum { raxoModuleVersion = 1, raxoModuleMaxEntries = 64 };

// Takes row number row (top first); 0 stops the read.
typedef uint32_t(RAXO_CALL* RaxoRowSink)(void* sink, uint32_t row, const uint8_t* samples);
// Fills row number row of the picture being saved; 0 stops the write.
typedef uint32_t(RAXO_CALL* RaxoRowSource)(void* source, uint32_t row, uint8_t* samples);

struct RaxoLoaderEntry {
  const char* name;
  const char* extensions;  // "tif;tiff"
  // 1 when the first bytes of a file (count of them, at most 64) are of this format.
  uint32_t(RAXO_CALL* recognise)(const uint8_t* head, uint32_t count);
  // Reads the header: fills width, height, colorMode, compression and the rest it knows of info,
  // and the palette of a palette picture; the module's state, or 0.
  void*(RAXO_CALL* open)(const char* path, RaxoPictureInfo* info, RaxoPalette* palette);
  // Delivers every row in order; 1 when all rows were delivered.
  uint32_t(RAXO_CALL* read)(void* picture, RaxoRowSink sink, void* data);
  void(RAXO_CALL* close)(void* picture);
};

struct RaxoSaverEntry {
  const char* name;
  const char* extensions;
  uint32_t colorModes;  // bits of the modes it writes (1, 2, 4, 8, 16)
  // Writes a picture of info's width, height and mode; rows come from the source.
  uint32_t(RAXO_CALL* save)(const char* path, const RaxoPictureInfo* info, const RaxoPalette* palette,
                            RaxoRowSource source, void* data);
};

struct RaxoModuleTable {
  uint32_t version;
  uint32_t loaderCount;
  const RaxoLoaderEntry* loaders;
  uint32_t saverCount;
  const RaxoSaverEntry* savers;
};

typedef const RaxoModuleTable*(RAXO_CALL* RaxoModuleQueryProc)(uint32_t version);
