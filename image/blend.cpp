// Blend tables, blend-mode ids and names, the layer kernels and the Quick Mask tint.
#include "image/blend.h"

#include <cstring>

#include "image/kernels.h"
#include "image/rowLayout.h"
#include "kvrbmt/blendFormulas.h"

namespace {

// The engine's own copy of every table: the thirteen library tables in fetch order, then Normal.
// Written only by blendTablesInit (and once before main), read-only afterwards, so the display
// thread and the user-interface thread read them without locks.
enum { normalSlot = blendLibraryTableCount, slotCount = blendLibraryTableCount + 1 };
uint8_t engineTables[slotCount][blendTableBytes];
uint8_t inversionTable[256];

// Library slots in fetch order: MULTIPLY LIGHTER DARKER SCREEN HARDLIGHT SOFTLIGHT OVERLAY DODGE BURN
// EXCLUSION DIFFERENCE ADD SUBSTRACT.
enum { slotMultiply = 0, slotSubstract = 12 };

// The row kernel that computes each library slot's formula, or -1 where only the table does.
const int slotRowOp[blendLibraryTableCount] = {
    blendRowMultiply, blendRowLighter, blendRowDarker, blendRowScreen, -1, -1, -1, -1, -1,
    blendRowExclusion, blendRowDifference, blendRowAdd, blendRowSubstract};

// Per slot, after each build: the row op when the loaded table equals its formula, else -1 (the
// table is then the definition and the kernels look it up). multiplyIsFormula likewise for M.
int slotArithmetic[slotCount];
bool multiplyIsFormula = false;

struct BlendModeEntry {
  int32_t id;
  const char* name;
  int slot;
};

const BlendModeEntry blendModes[] = {
    {blendNormal, "Normal", normalSlot},   {blendScreen, "Screen", 3},          {blendAdd, "Add", 11},
    {blendSubstract, "Substract", 12},     {blendDifference, "Difference", 10}, {blendMultiply, "Multiply", 0},
    {blendLighter, "Lighter", 1},          {blendDarker, "Darker", 2},          {blendOverlay, "Overlay", 6},
    {blendSoftLight, "Soft Light", 5},     {blendHardLight, "Hard Light", 4},   {blendExclusion, "Exclusion", 9},
    {blendDodge, "Dodge", 7},              {blendBurn, "Burn", 8},
};

const BlendModeEntry& blendModeEntry(int32_t id) {
  for (const BlendModeEntry& e : blendModes)
    if (e.id == id) return e;
  return blendModes[0];
}

// Fills every table: library tables are copied when the library is loaded and knows them, and built
// from the same formulas otherwise, so no caller ever meets a missing table.
void blendTablesBuild(bool libraryLoaded) {
  for (int i = 0; i < blendLibraryTableCount; ++i) {
    const BlendTable* table = libraryLoaded ? blendLibraryGetTable(blendLibraryTableNames[i]) : nullptr;
    if (table)
      std::memcpy(engineTables[i], table, blendTableBytes);
    else
      blendFormulaFill(blendLibraryTableNames[i], engineTables[i]);
  }
  // The kernels rely on M(a, 255) = M(255, a) = a and M(a, 0) = M(0, a) = 0.
  const uint8_t* m = engineTables[slotMultiply];
  for (int a = 0; a < 256; ++a)
    if (m[a * 256 + 255] != a || m[255 * 256 + a] != a || m[a * 256] != 0 || m[a] != 0) {
      blendFormulaFill(blendLibraryTableNames[slotMultiply], engineTables[slotMultiply]);
      break;
    }
  for (int top = 0; top < 256; ++top) std::memset(engineTables[normalSlot] + top * 256, top, 256);
  for (int i = 0; i < 256; ++i) inversionTable[i] = uint8_t(255 - i);
  // Subtract is always bottom - top, clamped at 0, whatever the library holds.
  uint8_t* sub = engineTables[slotSubstract];
  for (int top = 0; top < 256; ++top)
    for (int bottom = 0; bottom < 256; ++bottom) sub[top * 256 + bottom] = uint8_t(bottom > top ? bottom - top : 0);
  // Arithmetic only where the tables are exactly their formulas.
  static uint8_t formula[blendTableBytes];
  for (int i = 0; i < blendLibraryTableCount; ++i) {
    slotArithmetic[i] = -1;
    if (slotRowOp[i] >= 0 && blendFormulaFill(blendLibraryTableNames[i], formula) &&
        std::memcmp(formula, engineTables[i], blendTableBytes) == 0)
      slotArithmetic[i] = slotRowOp[i];
  }
  slotArithmetic[normalSlot] = blendRowOpCount;
  multiplyIsFormula = slotArithmetic[slotMultiply] == blendRowMultiply;
}

// Tables are usable even before start-up reaches blendTablesInit (for instance in tools and tests).
struct BlendTablesStartup {
  BlendTablesStartup() { blendTablesBuild(false); }
} blendTablesStartup;

inline int clampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// One channel walked by pointer, pixel step and row skip.
struct Walker {
  uint8_t* p;
  int32_t step, skip;
  // Rows of loopWidth pixels of an image at least that wide.
  void init(const Image* image, int k, int32_t loopWidth) {
    p = image->channels[k].firstSample;
    step = image->channels[k].pixelStep;
    skip = (image->width - loopWidth) * step + image->channels[k].rowSkip;
  }
  void next() { p += step; }
  void endRow() { p += skip; }
};

bool coversAtLeast(const Image* image, const Image* destination, int channels) {
  return image && image->width >= destination->width && image->height >= destination->height &&
         image->channelCount >= channels;
}

// The loop of the layer kernels. With fullRanges every range weight is 255, and since
// M(x, 255) = x the object weight is the opacity for every pixel.
template <int N, bool withLayerMask, bool fullRanges>
void layerLoop(Image* destination, const Image* mask, const Image* layerMask, const Image* source, int opacity,
               const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges, const BlendTable* table) {
  const uint8_t* M = engineTables[slotMultiply];
  const int32_t width = destination->width;
  Walker d[N], s[N], m, l{};
  for (int k = 0; k < N; ++k) {
    d[k].init(destination, k, width);
    s[k].init(source, k, width);
  }
  m.init(mask, 0, width);
  if (withLayerMask) l.init(layerMask, 0, width);
  const uint8_t* o0 = objectRanges[0];
  const uint8_t* u0 = underlyingRanges[0];

  for (int32_t y = 0; y < destination->height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      int a = *m.p;
      if (withLayerMask) a = M[(a << 8) | *l.p];
      // With no mask weight the destination is kept exactly, so the work is skipped.
      if (a != 0) {
        int sv[N], dv[N];
        for (int k = 0; k < N; ++k) {
          sv[k] = *s[k].p;
          dv[k] = *d[k].p;
        }
        int w = opacity;
        if (!fullRanges) {
          int sc, dc;
          if (N == 1) {
            sc = sv[0];
            dc = dv[0];
          } else {
            sc = (sv[0] + sv[1] + sv[2]) / 3;
            dc = (dv[0] + dv[1] + dv[2]) / 3;
          }
          w = M[(w << 8) | o0[sc]];
          w = M[(w << 8) | u0[dc]];
          if (N > 1)
            for (int k = 0; k < N; ++k) {
              w = M[(w << 8) | objectRanges[k + 1][sv[k]]];
              w = M[(w << 8) | underlyingRanges[k + 1][dv[k]]];
            }
        }
        const uint8_t* keepRow = M + ((255 - w) << 8);
        const uint8_t* takeRow = M + (w << 8);
        if (a == 255) {
          // M(255, v) = v and M(0, v) = 0: the mix is the result.
          for (int k = 0; k < N; ++k) *d[k].p = uint8_t(keepRow[dv[k]] + takeRow[table[(sv[k] << 8) | dv[k]]]);
        } else {
          const uint8_t* maskRow = M + (a << 8);
          const uint8_t* restRow = M + ((255 - a) << 8);
          for (int k = 0; k < N; ++k) {
            int mix = keepRow[dv[k]] + takeRow[table[(sv[k] << 8) | dv[k]]];
            *d[k].p = uint8_t(maskRow[mix] + restRow[dv[k]]);
          }
        }
      }
      for (int k = 0; k < N; ++k) {
        d[k].next();
        s[k].next();
      }
      m.next();
      if (withLayerMask) l.next();
    }
    for (int k = 0; k < N; ++k) {
      d[k].endRow();
      s[k].endRow();
    }
    m.endRow();
    if (withLayerMask) l.endRow();
  }
}

using namespace engineRows;

// T(top, bottom) over a row: by its formula's kernel, as the top itself for Normal, or looked up.
inline const uint8_t* blendTopRow(const EngineKernels* kernels, int op, const BlendTable* table, const uint8_t* top,
                                  const uint8_t* bottom, uint8_t* out, size_t n) {
  if (op == blendRowOpCount) return top;
  if (op >= 0) {
    kernels->blendRow[op](top, bottom, out, n);
  } else {
    for (size_t i = 0; i < n; ++i) out[i] = table[(top[i] << 8) | bottom[i]];
  }
  return out;
}

// The layer loop over interleaved rows with full ranges and the Multiply formula: for every
// sample, m = M(w, T[s * 256 + d]) + M(255 - w, d) and d = M(a, m) + M(255 - a, d), which is the
// table loop's result for every a (M(0, v) = 0 and M(255, v) = v). False when the layout or the
// tables do not allow it; nothing is written then.
template <int N, bool withLayerMask>
bool layerRows(Image* destination, const Image* mask, const Image* layerMask, const Image* source, int opacity,
               const BlendTable* table) {
  if (!multiplyIsFormula) return false;
  RowLayout d, s, m, l{};
  if (!rowLayoutOf(destination, N, &d) || !rowLayoutOf(source, N, &s) || !sameOffsets(d, s, N) ||
      !rowLayoutOf(mask, 1, &m) || (withLayerMask && !rowLayoutOf(layerMask, 1, &l)))
    return false;
  const int op = blendTableArithmeticOp(table);
  const EngineKernels* kernels = engineKernels();
  uint8_t weights[rowPiece], spread[rowPiece * N + 1], blended[rowPiece * N];
  const int32_t width = destination->width;
  for (int32_t y = 0; y < destination->height; ++y) {
    uint8_t* dRow = d.base + y * d.stride;
    const uint8_t* sRow = s.base + y * s.stride;
    const uint8_t* mRow = m.base + y * m.stride;
    const uint8_t* lRow = withLayerMask ? l.base + y * l.stride : nullptr;
    for (int32_t x = 0; x < width; x += rowPiece) {
      const int count = width - x < rowPiece ? width - x : rowPiece;
      const size_t bytes = size_t(count) * N;
      const uint8_t* a = mRow + x;
      if (withLayerMask) {
        kernels->mulRow(weights, a, lRow + x, size_t(count));
        a = weights;
      }
      if (N > 1) {
        kernels->spread(spread, a, count, N);
        a = spread;
      }
      uint8_t* dp = dRow + size_t(x) * N;
      const uint8_t* t = blendTopRow(kernels, op, table, sRow + size_t(x) * N, dp, blended, bytes);
      // At full opacity the mix is the blended value itself (M(255, v) = v, M(0, v) = 0).
      if (opacity == 255)
        kernels->lerpVar(dp, dp, t, a, bytes);
      else
        kernels->layerMix(dp, t, a, opacity, bytes);
    }
  }
  return true;
}

bool rangeIsFull(const uint8_t* table) {
  for (int i = 0; i < 256; ++i)
    if (table[i] != 255) return false;
  return true;
}

// The six layer kernels: N channels, with or without a layer mask.
template <int N, bool withLayerMask>
int layerKernel(Image* destination, const Image* mask, const Image* layerMask, const Image* source, int opacity,
                const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges, const BlendTable* table) {
  if (!destination || !mask || !source || !objectRanges || !underlyingRanges || !table) return 0;
  if (destination->channelCount < N || !coversAtLeast(source, destination, N) || !coversAtLeast(mask, destination, 1))
    return 0;
  if (withLayerMask && !coversAtLeast(layerMask, destination, 1)) return 0;
  const int ranges = N == 1 ? 1 : N + 1;
  bool full = true;
  for (int r = 0; r < ranges; ++r) {
    if (!objectRanges[r] || !underlyingRanges[r]) return 0;
    full = full && rangeIsFull(objectRanges[r]) && rangeIsFull(underlyingRanges[r]);
  }
  opacity = clampByte(opacity);
  if (full && layerRows<N, withLayerMask>(destination, mask, layerMask, source, opacity, table)) return 1;
  if (full)
    layerLoop<N, withLayerMask, true>(destination, mask, layerMask, source, opacity, objectRanges, underlyingRanges,
                                      table);
  else
    layerLoop<N, withLayerMask, false>(destination, mask, layerMask, source, opacity, objectRanges,
                                       underlyingRanges, table);
  return 1;
}

}  // namespace

int blendTablesInitFrom(const char* libraryFileName) {
  int loaded = blendLibraryLoad(libraryFileName);
  blendTablesBuild(loaded != 0);
  return loaded ? 1 : 0;
}

int blendTablesInit() { return blendTablesInitFrom("KVRBMT.dll"); }

const BlendTable* blendModeGetTable(int32_t id) { return engineTables[blendModeEntry(id).slot]; }

const char* blendModeGetName(int32_t id) { return blendModeEntry(id).name; }

const BlendTable* blendMultiplyTable() { return engineTables[slotMultiply]; }

int blendArithmeticMultiply() { return multiplyIsFormula ? 1 : 0; }

int blendTableArithmeticOp(const BlendTable* table) {
  for (int i = 0; i < slotCount; ++i)
    if (table == engineTables[i]) return slotArithmetic[i];
  return -1;
}

const uint8_t* blendInversionTable() { return inversionTable; }

int layerKernelGray(Image* destination, const Image* mask, const Image* source, int opacity,
                    const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                    const BlendTable* table) {
  return layerKernel<1, false>(destination, mask, nullptr, source, opacity, objectRanges, underlyingRanges, table);
}

int layerKernelGrayMasked(Image* destination, const Image* mask, const Image* layerMask, const Image* source,
                          int opacity, const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                          const BlendTable* table) {
  return layerKernel<1, true>(destination, mask, layerMask, source, opacity, objectRanges, underlyingRanges, table);
}

int layerKernelRgb(Image* destination, const Image* mask, const Image* source, int opacity,
                   const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                   const BlendTable* table) {
  return layerKernel<3, false>(destination, mask, nullptr, source, opacity, objectRanges, underlyingRanges, table);
}

int layerKernelRgbMasked(Image* destination, const Image* mask, const Image* layerMask, const Image* source,
                         int opacity, const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                         const BlendTable* table) {
  return layerKernel<3, true>(destination, mask, layerMask, source, opacity, objectRanges, underlyingRanges, table);
}

int layerKernelCmyk(Image* destination, const Image* mask, const Image* source, int opacity,
                    const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                    const BlendTable* table) {
  return layerKernel<4, false>(destination, mask, nullptr, source, opacity, objectRanges, underlyingRanges, table);
}

int layerKernelCmykMasked(Image* destination, const Image* mask, const Image* layerMask, const Image* source,
                          int opacity, const uint8_t* const* objectRanges, const uint8_t* const* underlyingRanges,
                          const BlendTable* table) {
  return layerKernel<4, true>(destination, mask, layerMask, source, opacity, objectRanges, underlyingRanges, table);
}

int imageTintThroughMask(Image* destination, int32_t x, int32_t y, const Image* mask, const uint8_t* color,
                         int opacity, int modeFlag) {
  if (!destination || !mask || !color || destination->channelCount < 3 || mask->channelCount < 1) return 0;
  // Destination pixel (i, j) lies over mask pixel (i + x, j + y).
  int64_t di = x < 0 ? -int64_t(x) : 0, dj = y < 0 ? -int64_t(y) : 0;
  int64_t mi = x > 0 ? x : 0, mj = y > 0 ? y : 0;
  int64_t endX = destination->width < int64_t(mask->width) - x ? destination->width : int64_t(mask->width) - x;
  int64_t endY = destination->height < int64_t(mask->height) - y ? destination->height : int64_t(mask->height) - y;
  int64_t w = endX - di, h = endY - dj;
  if (w <= 0 || h <= 0) return 1;
  Image dv = *destination, mv = *mask;
  if (!imageSetView(&dv, destination, int32_t(di), int32_t(dj), int32_t(w), int32_t(h)) ||
      !imageSetView(&mv, mask, int32_t(mi), int32_t(mj), int32_t(w), int32_t(h)))
    return 0;
  const uint8_t* M = engineTables[slotMultiply];
  opacity = clampByte(opacity);
  Walker d[3], m;
  for (int k = 0; k < 3; ++k) d[k].init(&dv, k, dv.width);
  m.init(&mv, 0, dv.width);
  for (int32_t j = 0; j < dv.height; ++j) {
    for (int32_t i = 0; i < dv.width; ++i) {
      int v = modeFlag ? *m.p : 255 - *m.p;
      int t = M[(v << 8) | opacity];
      for (int k = 0; k < 3; ++k) {
        *d[k].p = uint8_t(M[((255 - t) << 8) | *d[k].p] + M[(t << 8) | color[k]]);
        d[k].next();
      }
      m.next();
    }
    for (int k = 0; k < 3; ++k) d[k].endRow();
    m.endRow();
  }
  return 1;
}
