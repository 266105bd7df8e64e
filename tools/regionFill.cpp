// The region fill of the Paint Can and the Magic Eraser.
#include "tools/regionFill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/fill.h"
#include "image/object.h"

namespace {

// A side of 130: the 128 points of a tile plus one border point at each end, so the softening can
// read all four neighbours of an edge point from the same buffer.
enum { tileBits = fillTileSize + 2 };

// Tiles lie row by row. The result is null for a position off the grid and also where the entry
// itself is null, and callers take both as a tile without marks.
const uint8_t* bitTile(const WandFillMap& m, int32_t column, int32_t row) {
  if (column < 0 || row < 0 || column >= m.tilesAcross || row >= m.tilesDown) return nullptr;
  return m.tiles[row * m.tilesAcross + column];
}

// One bit per point, the lowest bit leftmost, 16 bytes per row: point (10, 1) is bit 2 of byte 17.
inline int tileBit(const uint8_t* tile, int32_t x, int32_t y) {
  return (tile[y * (fillTileSize / 8) + x / 8] >> (x % 8)) & 1;
}

// The marks of the tile at (tx, ty) with a one-point border from its neighbours: 0 or 1 at
// (x + 1) + (y + 1) x tileBits.
void tileMarks(const WandFillMap& m, int32_t tx, int32_t ty, std::vector<uint8_t>& bits) {
  bits.assign(size_t(tileBits) * tileBits, 0);
  const uint8_t* tile = bitTile(m, tx / fillTileSize, ty / fillTileSize);
  if (tile)
    for (int32_t y = 0; y < fillTileSize; ++y)
      for (int32_t x = 0; x < fillTileSize; ++x) bits[size_t(y + 1) * tileBits + x + 1] = uint8_t(tileBit(tile, x, y));
  // Running from -1 to 128 takes in the corners too. The border goes through magicWandMapTest
  // because its points lie in other tiles or outside the rectangle, where they have to read as
  // unmarked.
  for (int32_t i = -1; i <= fillTileSize; ++i) {
    bits[size_t(i + 1)] = uint8_t(magicWandMapTest(&m, tx + i, ty - 1));
    bits[size_t(fillTileSize + 1) * tileBits + i + 1] = uint8_t(magicWandMapTest(&m, tx + i, ty + fillTileSize));
    bits[size_t(i + 1) * tileBits] = uint8_t(magicWandMapTest(&m, tx - 1, ty + i));
    bits[size_t(i + 1) * tileBits + fillTileSize + 1] = uint8_t(magicWandMapTest(&m, tx + fillTileSize, ty + i));
  }
}

// Whether a tile's softened region reaches into it: it holds a mark, or a neighbour holds one on
// the shared edge.
bool tileTouched(const WandFillMap& m, int32_t column, int32_t row) {
  // A tile that exists counts as touched without its bits being examined.
  if (bitTile(m, column, row)) return true;
  const uint8_t* left = bitTile(m, column - 1, row);
  const uint8_t* right = bitTile(m, column + 1, row);
  const uint8_t* above = bitTile(m, column, row - 1);
  const uint8_t* below = bitTile(m, column, row + 1);
  // Only the facing edges are scanned. Diagonal neighbours do not matter, since the softening
  // weighs just the points left, right, above and below.
  for (int32_t i = 0; i < fillTileSize; ++i) {
    if (left && tileBit(left, fillTileSize - 1, i)) return true;
    if (right && tileBit(right, 0, i)) return true;
    if (above && tileBit(above, i, fillTileSize - 1)) return true;
    if (below && tileBit(below, i, 0)) return true;
  }
  return false;
}

int32_t clampByte(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Every point of the rectangle that matches, marked.
int markGlobal(WandFillMap& m, const int32_t* seed, int32_t tolerance) {
  const Image* im = m.pixels;
  // The seed array holds wandMaxChannels values, so further channels of the image are not
  // compared.
  const int n = std::min<int>(im->channelCount, wandMaxChannels);
  const uint8_t* mask = m.mask ? m.mask->channels[0].firstSample : nullptr;
  const int64_t maskStride = m.mask ? imageChannelStride(m.mask, 0) : 0;
  const int64_t maskStep = m.mask ? m.mask->channels[0].pixelStep : 0;
  for (int32_t y = 0; y < m.height; ++y)
    for (int32_t x = 0; x < m.width; ++x) {
      // A mask value of 0 is fully transparent and rules the point out whatever its colour.
      if (mask && mask[y * maskStride + x * maskStep] == 0) continue;
      bool match = true;
      for (int c = 0; c < n && match; ++c) {
        const int32_t v = im->channels[c].firstSample[int64_t(y) * imageChannelStride(im, c) +
                                                       int64_t(x) * im->channels[c].pixelStep];
        // Both bounds are inclusive: seed 100 with tolerance 10 accepts 90 to 110. With tolerance
        // -1 the range is 101 to 99, which is empty.
        match = v >= seed[c] - tolerance && v <= seed[c] + tolerance;
      }
      // A failed mark ends the pass with 0, and the points marked so far stay in the map.
      if (match && !magicWandMapSet(&m, x, y)) return 0;
    }
  return 1;
}

// Backup and swap both choose their image here, so a tile always returns to the kind of image it
// was copied from.
Image* undoTarget(const FillUndo* u) { return u->maskTiles ? objectGetMask(u->object) : objectGetImage(u->object); }

void freeTiles(FillUndo* u) {
  for (FillUndoTile* t = u->first; t;) {
    FillUndoTile* next = t->next;
    imageFree(t->image);
    delete t;
    t = next;
  }
  // The list is left empty and reusable, which fillMapBackupTiles needs when it rebuilds it.
  u->first = nullptr;
}

}  // namespace

FillMap* fillMapCreate(Object* object, int32_t objectX, int32_t objectY, int32_t canvasWidth, int32_t canvasHeight,
                       int maskTiles) {
  Image* pixels = objectGetImage(object);
  Image* mask = objectGetMask(object);
  if (!pixels || (maskTiles && !mask)) return nullptr;
  FillMap* f = new (std::nothrow) FillMap();
  if (!f) return nullptr;
  f->objectX = objectX;
  f->objectY = objectY;
  f->undo = new (std::nothrow) FillUndo();
  // The record starts zeroed, so fillMapFree can also take one that was only partly set up.
  if (!f->undo || !magicWandMapOpen(&f->map, pixels, mask, objectX, objectY, canvasWidth, canvasHeight)) {
    fillMapFree(f);
    return nullptr;
  }
  FillUndo* u = f->undo;
  u->object = object;
  u->maskTiles = maskTiles ? 1 : 0;
  // The map's corner is on the canvas and the step wants it in the object: a map starting at 0 for
  // an object at -30 gives rectX 30.
  u->rectX = f->map.x - objectX;
  u->rectY = f->map.y - objectY;
  u->rectW = f->map.width;
  u->rectH = f->map.height;
  return f;
}

void fillMapFree(FillMap* f) {
  if (!f) return;
  magicWandMapClose(&f->map);
  // A step that was taken belongs to the caller and must outlive the map, so it is freed here only
  // if it was never handed over.
  if (!f->undoTaken) fillUndoFree(f->undo);
  imageFree(f->soft);
  delete f;
}

int fillMapSearch(FillMap* f, int32_t x, int32_t y, int32_t tolerance, int contiguous) {
  if (!f || !f->map.tiles) return 0;
  // Below 0 nothing matches and from 255 on everything does: the bounds stay in range.
  tolerance = std::clamp<int32_t>(tolerance, -1, 255);
  const int32_t mx = x - f->map.x, my = y - f->map.y;
  if (contiguous) return magicWandFill(&f->map, mx, my, tolerance);
  int32_t seed[wandMaxChannels] = {};
  // Without a seed there is nothing to match. That is a finished search with no marks, hence 1; 0
  // is kept for failure.
  if (!magicWandSampleSeed(&f->map, mx, my, seed)) return 1;
  if (f->map.mask && f->map.mask->channels[0].firstSample[int64_t(my) * imageChannelStride(f->map.mask, 0) +
                                                          int64_t(mx) * f->map.mask->channels[0].pixelStep] == 0)
    return 1;
  return markGlobal(f->map, seed, tolerance);
}

int fillMapIsMarked(const FillMap* f, int32_t x, int32_t y) { return f ? magicWandMapTest(&f->map, x, y) : 0; }

// The marked bounds are inclusive, so a single point has x1 equal to x0, and an empty map is told
// by x1 lying below x0.
int fillMapAnyMarked(const FillMap* f) { return f && f->map.x1 >= f->map.x0 ? 1 : 0; }

int fillMapSoftTile(const FillMap* f, int32_t tileX, int32_t tileY, int inverted, Image* out) {
  if (!f || !out || out->channelCount != 1 || out->width < fillTileSize || out->height < fillTileSize) return 0;
  std::vector<uint8_t> bits;
  tileMarks(f->map, tileX, tileY, bits);
  const ImageChannel& ch = out->channels[0];
  const int32_t stride = imageChannelStride(out, 0);
  // The part of the tile inside the rectangle: with a width of 300, the tile at 256 has 44
  // columns.
  const int32_t w = std::min<int32_t>(fillTileSize, f->map.width - tileX);
  const int32_t h = std::min<int32_t>(fillTileSize, f->map.height - tileY);
  for (int32_t y = 0; y < fillTileSize; ++y) {
    uint8_t* row = ch.firstSample + int64_t(y) * stride;
    for (int32_t x = 0; x < fillTileSize; ++x) {
      int32_t v = 0;
      if (x < w && y < h) {
        const uint8_t* b = &bits[size_t(y + 1) * tileBits + x + 1];
        int32_t u = b[-tileBits], l = b[-1], r = b[1], d = b[tileBits], c = b[0];
        if (inverted) u ^= 1, l ^= 1, r ^= 1, d ^= 1, c ^= 1;
        // The weights add up to 8, so the result stays within 0 to 255. A marked point amid marked
        // neighbours gives 255, with one of them unmarked 223, and an unmarked point beside a
        // single marked one 31.
        v = 255 * (u + l + r + d + 4 * c) / 8;
      } else if (inverted) {
        // Inverted, 255 means "leave alone", so points beyond the rectangle are never erased.
        v = 255;
      }
      row[int64_t(x) * ch.pixelStep] = uint8_t(v);
    }
  }
  return 1;
}

// Has to run after the search, whose marks choose the tiles, and before the fill, which overwrites
// the pixels being saved. The fills walk the list built here and need the soft tile made here.
int fillMapBackupTiles(FillMap* f) {
  if (!f || !f->undo) return 0;
  FillUndo* u = f->undo;
  freeTiles(u);
  Image* target = undoTarget(u);
  if (!target) return 0;
  if (!f->soft) f->soft = imageCreate(fillTileSize, fillTileSize, colorModeGray);
  if (!f->soft) return 0;
  // Pointing at the link to be filled next appends tiles in visiting order with no special case
  // for the first.
  FillUndoTile** tail = &u->first;
  for (int32_t column = 0; column < f->map.tilesAcross; ++column)
    for (int32_t row = 0; row < f->map.tilesDown; ++row) {
      if (!tileTouched(f->map, column, row)) continue;
      FillUndoTile* t = new (std::nothrow) FillUndoTile();
      Image* copy = t ? imageCreate(fillTileSize, fillTileSize, int32_t(target->colorMode)) : nullptr;
      // One failure drops every tile already copied, so a partial backup never remains.
      if (!copy) {
        delete t;
        freeTiles(u);
        return 0;
      }
      t->x = column * fillTileSize;
      t->y = row * fillTileSize;
      t->image = copy;
      // The copy is always a full tile, but at the right and bottom edges only the part inside the
      // rectangle is filled and later exchanged.
      const int32_t w = std::min<int32_t>(fillTileSize, u->rectW - t->x);
      const int32_t h = std::min<int32_t>(fillTileSize, u->rectH - t->y);
      imageBlit(target, copy, 0, 0, w, h, u->rectX + t->x, u->rectY + t->y, blitCopy);
      *tail = t;
      tail = &t->next;
    }
  return 1;
}

// Works on the pixels, so the backups protect it only if the map was created without maskTiles.
// With no tiles listed it does nothing and still returns 1.
int fillMapApplyColor(FillMap* f, const uint8_t* color, int32_t colorMode, int32_t blendId, int32_t opacity) {
  if (!f || !f->undo || !color) return 0;
  FillUndo* u = f->undo;
  Image* pixels = objectGetImage(u->object);
  Image* soft = f->soft;
  if (!pixels || !soft) return 0;
  opacity = clampByte(opacity);
  for (FillUndoTile* t = u->first; t; t = t->next) {
    // One soft tile serves the whole list, rewritten for each entry just before it is used.
    fillMapSoftTile(f, t->x, t->y, 0, soft);
    const int32_t w = std::min<int32_t>(fillTileSize, u->rectW - t->x);
    const int32_t h = std::min<int32_t>(fillTileSize, u->rectH - t->y);
    imageFillColorMasked(pixels, color, colorMode, blendId, opacity, soft, u->rectX + t->x, u->rectY + t->y, w, h, 0,
                         0);
  }
  return 1;
}

// Writes to the transparency mask, so the step can undo it only if the map was created with
// maskTiles.
int magicEraserApply(FillMap* f, int32_t opacity) {
  if (!f || !f->undo) return 0;
  FillUndo* u = f->undo;
  Image* mask = objectGetMask(u->object);
  Image* soft = f->soft;
  const BlendTable* multiply = blendMultiplyTable();
  if (!mask || !soft || !multiply) return 0;
  const int32_t op = clampByte(opacity);
  // Opacity 0 needs its own test: the shift by 8 divides by 256, not 255, so a sample of 200 would
  // still drop to 199.
  if (op != 0)
    for (FillUndoTile* t = u->first; t; t = t->next) {
      fillMapSoftTile(f, t->x, t->y, 1, soft);
      const int32_t w = std::min<int32_t>(fillTileSize, u->rectW - t->x);
      const int32_t h = std::min<int32_t>(fillTileSize, u->rectH - t->y);
      const int32_t x0 = u->rectX + t->x, y0 = u->rectY + t->y;
      const ImageChannel& mc = mask->channels[0];
      const int32_t mstride = imageChannelStride(mask, 0), sstride = imageChannelStride(soft, 0);
      for (int32_t y = 0; y < h; ++y) {
        if (y0 + y < 0 || y0 + y >= mask->height) continue;
        uint8_t* a = mc.firstSample + int64_t(y0 + y) * mstride;
        const uint8_t* s = soft->channels[0].firstSample + int64_t(y) * sstride;
        for (int32_t x = 0; x < w; ++x) {
          if (x0 + x < 0 || x0 + x >= mask->width) continue;
          const int32_t v = s[int64_t(x) * soft->channels[0].pixelStep];
          // The same rounding loss would darken points the region does not reach, so they are
          // skipped.
          if (v == 255) continue;
          uint8_t& sample = a[int64_t(x0 + x) * mc.pixelStep];
          // With opacity 128, a sample of 200 and a product of 0, this gives (127 x 200) >> 8 =
          // 99.
          sample = uint8_t((op * blendMul(multiply, sample, v) + (255 - op) * sample) >> 8);
        }
      }
    }
  return 1;
}

// Hands the step over once; a second call returns null. The map keeps its pointer for the fills,
// so the caller must not free the step until they are done.
FillUndo* fillMapTakeUndo(FillMap* f) {
  if (!f || !f->undo) return nullptr;
  if (f->undoTaken) return nullptr;
  FillUndo* u = f->undo;
  f->undoTaken = 1;
  u->changed = fillMapAnyMarked(f);
  if (u->changed) {
    // Softening reaches one point past the marks: marked columns 10 to 20 give 9 to 21, held
    // within the rectangle.
    u->left = u->rectX + std::max(f->map.x0 - 1, 0);
    u->top = u->rectY + std::max(f->map.y0 - 1, 0);
    u->right = u->rectX + std::min(f->map.x1 + 1, f->map.width - 1);
    u->bottom = u->rectY + std::min(f->map.y1 + 1, f->map.height - 1);
  }
  return u;
}

int fillUndoChangedRect(const FillUndo* u, Rect* changed) {
  if (!u || !changed || !u->changed) return 0;
  int32_t ox = 0, oy = 0;
  objectGetPosition(u->object, &ox, &oy);
  changed->left = ox + u->left;
  changed->top = oy + u->top;
  // The stored bounds are inclusive and the result is exclusive, hence the added 1.
  changed->right = ox + u->right + 1;
  changed->bottom = oy + u->bottom + 1;
  return 1;
}

int fillUndoSwap(FillUndo* u) {
  if (!u) return 0;
  Image* target = undoTarget(u);
  if (!target) return 0;
  for (FillUndoTile* t = u->first; t; t = t->next) {
    const int32_t w = std::min<int32_t>(fillTileSize, u->rectW - t->x);
    const int32_t h = std::min<int32_t>(fillTileSize, u->rectH - t->y);
    // Exchanging leaves the replaced content in the tile, so the first call undoes the fill and
    // the next one redoes it.
    imageBlit(t->image, target, u->rectX + t->x, u->rectY + t->y, w, h, 0, 0, blitExchange);
  }
  return 1;
}

// Frees the step and its tile images; the object is only referred to and stays.
int fillUndoFree(FillUndo* u) {
  if (!u) return 0;
  freeTiles(u);
  delete u;
  return 1;
}
