// The records RAXO.DLL shares with its callers: picture information, palette, destination buffer
// description, progress callbacks and the file handle. Callers read and write them at fixed byte
// offsets, so the 32-bit layout is fixed.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define RAXO_CALL __cdecl
#else
#define RAXO_CALL
#endif

enum {
  raxoPathMax = 520,
  raxoNameMax = 256,
  raxoPaletteEntries = 256
};

// Compression codes of RaxoPictureInfo.
enum RaxoCompression {
  raxoCompressionNone = 0,
  raxoCompressionRle = 1,
  raxoCompressionLzw = 2,
  raxoCompressionDct = 3,
  raxoCompressionHuffman = 4,
  raxoCompressionJpeg = 5,
  raxoCompressionCcitt = 6,
  raxoCompressionLossy = 7,
  raxoCompressionArithmetic = 8
};

struct RaxoPictureInfo {
  uint32_t structSize;
  uint32_t typeId;
  char formatName[raxoNameMax];
  char path[raxoPathMax];
  uint32_t frameCount;
  uint32_t paletteCount;   // entries the file's palette holds (palette pictures)
  uint32_t bitsPerSample;  // as stored in the file
  int32_t width;
  int32_t height;
  uint32_t colorMode;      // 1, 2, 4, 8, 16 or 64
  uint16_t channelCount;   // planes raxoRead fills
  uint16_t hasAlpha;       // the file holds transparency, which is not read
  uint16_t compression;    // RaxoCompression
  uint16_t reserved;
  float resolutionX;       // pixels per inch, 0 when the file gives none
  float resolutionY;
};

struct RaxoPalette {
  uint32_t structSize;
  uint32_t count;
  uint8_t red[raxoPaletteEntries];
  uint8_t green[raxoPaletteEntries];
  uint8_t blue[raxoPaletteEntries];
};

// The destination of raxoRead, one entry per plane.
struct RaxoBufferInfo {
  uint32_t reserved[4];
  uint32_t width;
  uint32_t reserved20;
  uint32_t pixelStep[4];
  uint8_t planeFlags[4];  // zero for every plane in use
  uint32_t reserved44;
  uint32_t rowSkip[4];
};

// Reading progress, stored by the caller at byte 12 of the file handle. begin and step return 0
// to stop the read.
struct RaxoProgress {
  uint32_t(RAXO_CALL* begin)(void* file, uint32_t rows);
  uint32_t(RAXO_CALL* step)(void* file, uint32_t row, uint32_t rows);
  void(RAXO_CALL* end)(void* file);
};

struct RaxoFile {
  uint32_t signature;
  uint32_t typeId;
  void* loader;
  const RaxoProgress* progress;  // the caller's
  void* picture;                 // the loader module's own state
  uint32_t bufferSet;
  uint32_t hasPalette;
  RaxoBufferInfo buffer;
  RaxoPictureInfo info;
  RaxoPalette palette;
};

#if defined(__i386__) || defined(_M_IX86)
static_assert(offsetof(RaxoPictureInfo, width) == 796, "RaxoPictureInfo width");
static_assert(offsetof(RaxoPictureInfo, height) == 800, "RaxoPictureInfo height");
static_assert(offsetof(RaxoPictureInfo, colorMode) == 804, "RaxoPictureInfo colour mode");
static_assert(offsetof(RaxoPictureInfo, compression) == 812, "RaxoPictureInfo compression");
static_assert(sizeof(RaxoPictureInfo) == 824, "RaxoPictureInfo size");
static_assert(offsetof(RaxoPalette, red) == 8 && offsetof(RaxoPalette, green) == 264 &&
                  offsetof(RaxoPalette, blue) == 520 && sizeof(RaxoPalette) == 776,
              "RaxoPalette layout");
static_assert(offsetof(RaxoBufferInfo, width) == 16 && offsetof(RaxoBufferInfo, pixelStep) == 24 &&
                  offsetof(RaxoBufferInfo, planeFlags) == 40 && offsetof(RaxoBufferInfo, rowSkip) == 48 &&
                  sizeof(RaxoBufferInfo) == 64,
              "RaxoBufferInfo layout");
static_assert(offsetof(RaxoFile, progress) == 12, "RaxoFile progress table");
static_assert(sizeof(RaxoProgress) == 12, "RaxoProgress layout");
#endif
