// Blend tables (256 x 256 bytes, indexed top * 256 + bottom) and the layer kernels.
#pragma once
#include <cstdint>
#include "image/image.h"

enum BlendModeId {
  blendNormal = 0, blendScreen = 1, blendAdd = 2, blendSubstract = 3, blendDifference = 4,
  blendMultiply = 5, blendLighter = 6, blendDarker = 7, blendOverlay = 8, blendSoftLight = 9,
  blendHardLight = 10, blendExclusion = 15, blendDodge = 16, blendBurn = 17
};

typedef uint8_t BlendTable;  // a BlendTable* addresses 65,536 bytes

// Loads KVRBMT.dll and builds every table the engine uses; 0 when the library cannot be loaded
// (the engine's tables are then built from the same formulas, so they are usable either way).
int blendTablesInit();
// The same with another library file name (tests name one that does not exist).
int blendTablesInitFrom(const char* libraryFileName);
// The blend-table library: loaded by file name (1 when loaded), then asked for tables by name.
int blendLibraryLoad(const char* libraryFileName);
const BlendTable* blendLibraryGetTable(const char* name);
const BlendTable* blendModeGetTable(int32_t id);
const char* blendModeGetName(int32_t id);
// The Multiply table: M(a, b), the scaled product of two 8-bit values.
const BlendTable* blendMultiplyTable();
inline uint8_t blendMul(const BlendTable* m, int a, int b) { return m[(a << 8) | b]; }
// 1 while the loaded Multiply table is floor(a * b / 255), so that the kernels may compute it.
int blendArithmeticMultiply();
// For one of the engine's tables: the row op of image/kernels.h that computes it exactly (the
// loaded table equals its formula), blendRowOpCount for Normal (the top value), -1 when only the
// table defines it (another library's table, Overlay and the other curved modes, a foreign pointer).
int blendTableArithmeticOp(const BlendTable* table);
// 256-byte table, entry i = 255 - i.
const uint8_t* blendInversionTable();

// Range tables: entry 0 for the composite value, entries 1..n for channels 0..n-1; 256 bytes each.
int layerKernelGray(Image* destination, const Image* mask, const Image* source, int opacity,
                    const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                    const BlendTable* table);
int layerKernelGrayMasked(Image* destination, const Image* mask, const Image* layerMask, const Image* source,
                          int opacity, const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                          const BlendTable* table);
int layerKernelRgb(Image* destination, const Image* mask, const Image* source, int opacity,
                   const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                   const BlendTable* table);
int layerKernelRgbMasked(Image* destination, const Image* mask, const Image* layerMask, const Image* source,
                         int opacity, const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                         const BlendTable* table);
int layerKernelCmyk(Image* destination, const Image* mask, const Image* source, int opacity,
                    const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                    const BlendTable* table);
int layerKernelCmykMasked(Image* destination, const Image* mask, const Image* layerMask, const Image* source,
                          int opacity, const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                          const BlendTable* table);
int imageTintThroughMask(Image* destination, int32_t x, int32_t y, const Image* mask, const uint8_t* color,
                         int opacity, int modeFlag);
