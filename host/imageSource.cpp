/*
 * Lets plug-ins read and write an image through the ImageSource record and a table of functions.
 * When a tile array is attached, a write first copies the old pixels of each tile it touches into
 * a backup, and reads prefer a backup where one exists, so they see the image as it was before the
 * writes. Masked writes blend against the same backups. The setters fill the record with borrowed
 * pointers, and callbacks set there answer in place of the source's own image.
 */
#include "host/imageSource.h"

#include <cstdint>
#include <cstdlib>

#include "host/hostLog.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/lookup.h"
#include "image/masked.h"
#include "image/stretch.h"

namespace {

const SuiteHeader imageSourceSuiteHeader = {imageSourceSuiteVersion, 0};

// One set shared by all sources and held by pointer, so the tables must stay alive until replaced.
// Three nulls turn the correction off.
const uint8_t* displayTables[3] = {nullptr, nullptr, nullptr};

// Start and end are pixel positions on tile edges, not tile numbers, and the end is exclusive.
// perRow counts the tiles across the whole image, a partial last one included, whatever rectangle
// is walked.
struct TileWalk {
  int32_t tileWidth, tileHeight;
  int32_t startX, startY, endX, endY;
  int32_t perRow;
};

// A rectangle as half-open bounds in 64 bits, so hostile sizes and corners cannot wrap.
struct Span {
  int64_t left, top, right, bottom;
};

// With step 64, 65 becomes 128 and 64 stays 64. The sum is made in 64 bits so that it cannot wrap.
int32_t roundUp(int32_t value, int32_t step) { return (int32_t)(((int64_t)value + step - 1) / step * step); }

Span spanOf(int64_t x, int64_t y, int64_t width, int64_t height) { return {x, y, x + width, y + height}; }

// Rectangles that do not meet give a result whose left is past its right, or top past bottom; ask
// spanEmpty before using its width or height.
Span spanIntersect(const Span& a, const Span& b) {
  Span s = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  return s;
}

bool spanEmpty(const Span& s) { return s.left >= s.right || s.top >= s.bottom; }

bool fitsInt32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// The tiles over a rectangle of the source's image (image coordinates; the origin does not enter).
int tileWalkBegin(const ImageSource* source, int32_t x, int32_t y, int32_t width, int32_t height, TileWalk* walk) {
  // 0 means that there is no tile grid and the caller must take its untiled path. A grid with
  // nothing to visit still gives 1, with loops that do not run.
  if (!source->tiles || !source->image || source->tileWidth <= 0 || source->tileHeight <= 0) return 0;
  const int32_t w = source->image->width, h = source->image->height;
  walk->tileWidth = source->tileWidth;
  walk->tileHeight = source->tileHeight;
  walk->startX = (x > 0 ? x : 0) / walk->tileWidth * walk->tileWidth;
  walk->startY = (y > 0 ? y : 0) / walk->tileHeight * walk->tileHeight;
  int64_t right = (int64_t)x + width, bottom = (int64_t)y + height;
  // For x = 70 and width 100 on a 100-wide image with 64-wide tiles, the start is 64, the right
  // edge is cut from 170 to 100, and the end becomes 128: one tile, the partial one.
  walk->endX = right <= 0 ? 0 : roundUp((int32_t)(right < w ? right : w), walk->tileWidth);
  walk->endY = bottom <= 0 ? 0 : roundUp((int32_t)(bottom < h ? bottom : h), walk->tileHeight);
  walk->perRow = (w + walk->tileWidth - 1) / walk->tileWidth;
  return 1;
}

// tx and ty are the pixel corner of a tile. Tiles are numbered row by row: with 64-pixel tiles and
// perRow 4, corner (128, 64) is 1 * 4 + 2 = 6. Reads and writes must agree on this order to find
// each other's backups.
int32_t tileIndex(const TileWalk& walk, int32_t tx, int32_t ty) {
  return ty / walk.tileHeight * walk.perRow + tx / walk.tileWidth;
}

// The part of tile (tx, ty) that lies in the request and in the image; empty when none.
Span tilePart(const TileWalk& walk, const Image* image, const Span& request, int32_t tx, int32_t ty) {
  Span part = spanIntersect(spanOf(tx, ty, walk.tileWidth, walk.tileHeight), request);
  return spanIntersect(part, spanOf(0, 0, image->width, image->height));
}

// Tries three ways in turn: the tile backups, then the read callback, then a plain copy from the
// image. A source with a tile grid therefore does not reach its callback.
uint32_t PLUGIN_CALL readRect(Image* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                              ImageSource* source, int32_t sourceX, int32_t sourceY) {
  if (!destination) return 0;
  if (!source) {
    if (width > 0 && height > 0) imageBlit(destination, destination, x, y, width, height, x, y, 3);
    return 0;
  }
  if (source->kind != imageSourceReadable || width < 0 || height < 0) return 0;
  TileWalk walk;
  if (tileWalkBegin(source, sourceX, sourceY, width, height, &walk)) {
    const Span request = spanOf(sourceX, sourceY, width, height);
    for (int32_t ty = walk.startY; ty < walk.endY; ty += walk.tileHeight)
      for (int32_t tx = walk.startX; tx < walk.endX; tx += walk.tileWidth) {
        Span part = tilePart(walk, source->image, request, tx, ty);
        if (spanEmpty(part)) continue;
        // Only the requested part of each tile: whole tiles would write outside the destination rectangle.
        int64_t dx = x + (part.left - sourceX), dy = y + (part.top - sourceY);
        if (!fitsInt32(dx) || !fitsInt32(dy)) continue;
        // A tile without a backup has not been changed through the grid, so the image itself still
        // has the old pixels. A backup starts at its tile's corner: column 70 of the image is
        // column 6 of the backup for the tile at 64.
        Image* backup = source->tiles[tileIndex(walk, tx, ty)];
        imageBlit(backup ? backup : source->image, destination, (int32_t)dx, (int32_t)dy,
                  (int32_t)(part.right - part.left), (int32_t)(part.bottom - part.top),
                  (int32_t)(backup ? part.left - tx : part.left), (int32_t)(backup ? part.top - ty : part.top), 0);
      }
    return 1;
  }
  // Unset user values are filled in with the source's image and the destination, so a callback can
  // work on those directly.
  if (source->read) {
    source->read(source->readUser1 ? source->readUser1 : source->image,
                 source->readUser2 ? source->readUser2 : destination, x, y, width, height, sourceX, sourceY, 0);
    return 1;
  }
  if (!source->image) return 0;
  imageBlit(source->image, destination, x, y, width, height, sourceX, sourceY, 0);
  return 1;
}

// The read callback is not used here, so a source without an image fails even when it has one.
// Sizes must be positive because the scaling below divides by the source size.
uint32_t PLUGIN_CALL readStretched(Image* destination, int32_t x, int32_t y, int32_t width, int32_t height,
                                   ImageSource* source, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                                   int32_t sourceHeight) {
  if (!destination || !source || source->kind != imageSourceReadable || !source->image) return 0;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return 0;
  TileWalk walk;
  if (!tileWalkBegin(source, sourceX, sourceY, sourceWidth, sourceHeight, &walk)) {
    imageStretch(source->image, destination, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, 0);
    return 1;
  }
  const Span request = spanOf(sourceX, sourceY, sourceWidth, sourceHeight);
  // Each tile's part goes to the box between the scaled positions of its edges: neighbouring boxes
  // meet without gaps and none reaches past the destination rectangle.
  auto scaleX = [&](int64_t sx) { return x + (sx - sourceX) * width / sourceWidth; };
  auto scaleY = [&](int64_t sy) { return y + (sy - sourceY) * height / sourceHeight; };
  for (int32_t ty = walk.startY; ty < walk.endY; ty += walk.tileHeight)
    for (int32_t tx = walk.startX; tx < walk.endX; tx += walk.tileWidth) {
      Span part = tilePart(walk, source->image, request, tx, ty);
      if (spanEmpty(part)) continue;
      // Fitting 100 columns into 33 puts the tile edge at 64 on 64 * 33 / 100 = 21, so the boxes
      // are 0 to 21 and 21 to 33. Both neighbours compute the shared edge from the same number,
      // and rounding cannot part them.
      int64_t boxLeft = scaleX(part.left), boxRight = scaleX(part.right);
      int64_t boxTop = scaleY(part.top), boxBottom = scaleY(part.bottom);
      // Strong shrinking can leave a tile no pixels: with 100 columns drawn into 1, the edges 0,
      // 64 and 100 land on 0, 0 and 1, and only the second tile is drawn.
      if (boxLeft >= boxRight || boxTop >= boxBottom) continue;
      if (!fitsInt32(boxLeft) || !fitsInt32(boxTop) || !fitsInt32(boxRight - boxLeft) ||
          !fitsInt32(boxBottom - boxTop))
        continue;
      Image* backup = source->tiles[tileIndex(walk, tx, ty)];
      imageStretch(backup ? backup : source->image, destination, (int32_t)boxLeft, (int32_t)boxTop,
                   (int32_t)(boxRight - boxLeft), (int32_t)(boxBottom - boxTop),
                   (int32_t)(backup ? part.left - tx : part.left), (int32_t)(backup ? part.top - ty : part.top),
                   (int32_t)(part.right - part.left), (int32_t)(part.bottom - part.top), 0);
    }
  return 1;
}

// The display correction after a preview write, over the written pixels only: pixels written
// earlier were corrected then.
void correctWritten(Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!displayTables[0] && !displayTables[1] && !displayTables[2]) return;
  // The view must lie inside the image, while the rectangle asked for may reach past it.
  Span part = spanIntersect(spanOf(x, y, width, height), spanOf(0, 0, image->width, image->height));
  if (spanEmpty(part)) return;
  Image view = *image;
  if (!imageSetView(&view, image, (int32_t)part.left, (int32_t)part.top, (int32_t)(part.right - part.left),
                    (int32_t)(part.bottom - part.top)))
    return;
  imageApplyChannelTables(&view, displayTables[0], displayTables[1], displayTables[2]);
}

// Serves two kinds of source. One that owns its RGB image is a preview: pixels are copied in and
// then corrected for display. A writable one with tiles is handled in two passes, backups first
// and pixels second.
uint32_t PLUGIN_CALL writeRect(ImageSource* source, int32_t x, int32_t y, int32_t width, int32_t height, Image* from,
                               int32_t fromX, int32_t fromY) {
  if (!source || !from || !source->image || width <= 0 || height <= 0) return 0;
  if (source->kind == imageSourceOwnsRgb) {
    // The pixels written are those of the rectangle that also lie in `from`.
    Span written = spanIntersect(spanOf(x, y, width, height),
                                 spanOf((int64_t)x - fromX, (int64_t)y - fromY, from->width, from->height));
    if (!imageBlit(from, source->image, x, y, width, height, fromX, fromY, 0)) return 0;
    // Writing 100 columns at x = 10 from column 20 of a 50-wide image puts that image's edges at
    // -10 and 40, so only columns 10 to 40 are corrected.
    if (!spanEmpty(written) && fitsInt32(written.left) && fitsInt32(written.top))
      correctWritten(source->image, (int32_t)written.left, (int32_t)written.top,
                     (int32_t)(written.right - written.left), (int32_t)(written.bottom - written.top));
    return 1;
  }
  if (source->kind != imageSourceWritable) return 0;
  TileWalk walk;
  // Without a grid there is no copy of the old pixels to blend with, so the mask plays no part in
  // this path.
  if (!tileWalkBegin(source, x, y, width, height, &walk)) {
    imageBlit(from, source->image, x, y, width, height, fromX, fromY, 0);
    return 1;
  }
  Image* image = source->image;
  const Span request = spanOf(x, y, width, height);
  // Every backup first: a write that cannot back up a tile changes no pixel (backups made so far stay).
  for (int32_t ty = walk.startY; ty < walk.endY; ty += walk.tileHeight)
    for (int32_t tx = walk.startX; tx < walk.endX; tx += walk.tileWidth) {
      if (spanEmpty(tilePart(walk, image, request, tx, ty))) continue;
      // A reference, so the new backup lands in the caller's tile array. imageSourceFree does not
      // release it; that is left to the owner of the array.
      Image*& backup = source->tiles[tileIndex(walk, tx, ty)];
      // An existing backup holds the pixels from before the first write. Making it again would
      // store pixels already changed.
      if (backup) continue;
      // Full tile size even at the image's edge, so that a position less the tile's corner works
      // for every backup.
      backup = imageCreate(walk.tileWidth, walk.tileHeight, image->colorMode);
      if (!backup) return 0;
      if (image->colorMode == colorModePalette) {
        // The palette is shared by pointer, not copied, so it must live as long as the backup is
        // used.
        backup->channels[0].palette = image->channels[0].palette;
        backup->channels[0].paletteSize = image->channels[0].paletteSize;
      }
      imageBlit(image, backup, 0, 0, walk.tileWidth, walk.tileHeight, tx, ty, 0);
    }
  for (int32_t ty = walk.startY; ty < walk.endY; ty += walk.tileHeight)
    for (int32_t tx = walk.startX; tx < walk.endX; tx += walk.tileWidth) {
      // Only the written part of the tile: a band writer's earlier bands in the same tile stay.
      Span part = tilePart(walk, image, request, tx, ty);
      if (spanEmpty(part)) continue;
      Image* backup = source->tiles[tileIndex(walk, tx, ty)];
      const int32_t px = (int32_t)part.left, py = (int32_t)part.top;
      const int32_t pw = (int32_t)(part.right - part.left), ph = (int32_t)(part.bottom - part.top);
      // The same offset into the rectangle on both sides: for x = 10 and fromX = 0, a part
      // starting at 64 reads from column 54.
      const int64_t sx = fromX + (part.left - x), sy = fromY + (part.top - y);
      if (!fitsInt32(sx) || !fitsInt32(sy)) continue;
      // Bit 0 of the flags switches the mask off without removing it from the source.
      if (!source->mask || (source->flags & 1)) {
        imageBlit(from, image, px, py, pw, ph, (int32_t)sx, (int32_t)sy, 0);
      } else {
        // The mask is addressed with the origin added: with originX 100, image column 5 uses mask
        // column 105.
        int64_t maskX = (int64_t)source->originX + px, maskY = (int64_t)source->originY + py;
        if (!fitsInt32(maskX) || !fitsInt32(maskY)) continue;
        // Blend against the pixels from before the run, never against an earlier write.
        imageBlit(backup, image, px, py, pw, ph, px - tx, py - ty, 0);
        imageBlitMasked(from, image, px, py, pw, ph, (int32_t)sx, (int32_t)sy, source->mask, (int32_t)maskX,
                        (int32_t)maskY, 0);
      }
    }
  return 1;
}

// Returns the pixel from before the writes where its tile has a backup. With imageCoordinates 0
// the position includes the origin, which is taken off first: x = 105 with originX 100 is column
// 5. Positions outside the image give 0 and leave samples alone.
uint32_t PLUGIN_CALL getPixel(ImageSource* source, int32_t x, int32_t y, uint8_t* samples,
                              uint32_t imageCoordinates) {
  if (!source || !samples || source->kind != imageSourceReadable || !source->image) return 0;
  int64_t px = x, py = y;
  if (!imageCoordinates) {
    px -= source->originX;
    py -= source->originY;
  }
  const Image* from = source->image;
  if (px < 0 || py < 0 || px >= from->width || py >= from->height) return 0;
  x = (int32_t)px;
  y = (int32_t)py;
  TileWalk walk;
  // A walk over one pixel, used only to learn whether there is a grid and how its tiles are
  // numbered.
  if (tileWalkBegin(source, x, y, 1, 1, &walk)) {
    int32_t tx = x / walk.tileWidth * walk.tileWidth, ty = y / walk.tileHeight * walk.tileHeight;
    Image* backup = source->tiles[tileIndex(walk, tx, ty)];
    if (backup) {
      from = backup;
      x -= tx;
      y -= ty;
    }
  }
  uint32_t values[imageMaxChannels] = {0, 0, 0, 0};
  int result = imageGetPixel(from, x, y, values);
  // The caller's buffer needs one byte per channel, up to imageMaxChannels; only the low eight
  // bits of each value are kept.
  for (int32_t c = 0; c < from->channelCount && c < imageMaxChannels; c++) samples[c] = (uint8_t)values[c];
  return result ? 1 : 0;
}

// Entries are matched by position, so their order must follow the fields of ImageSourceSuite.
const ImageSourceSuite imageSourceSuite = {
    &imageSourceSuiteHeader, imageSourceGetType, readRect,  writeRect,           imageSourceGetBounds,
    imageSourceGetSize,      imageSourceGetMode, imageSourceCreateRgb, imageSourceDraw, readStretched,
    imageSourceFree,         imageSourceGetName, getPixel};

}  // namespace

// Zeroed memory is what the other functions rely on: no image, mask, tiles or callbacks, and an
// origin of 0.
ImageSource* imageSourceCreate() { return static_cast<ImageSource*>(std::calloc(1, sizeof(ImageSource))); }

int imageSourceSetType(ImageSource* source, uint32_t kind) {
  if (!source) return 0;
  source->kind = kind;
  return 1;
}

// The previous image is not freed. The new one stays the caller's unless the kind is
// imageSourceOwnsRgb, in which case imageSourceFree releases it.
int imageSourceSetImage(ImageSource* source, Image* image) {
  if (!source) return 0;
  source->image = image;
  return 1;
}

int imageSourceSetMask(ImageSource* source, Image* mask) {
  if (!source) return 0;
  source->mask = mask;
  return 1;
}

// Adds to the origin instead of setting it: two calls with dx = 5 move it by 10.
int imageSourceOffset(ImageSource* source, int32_t dx, int32_t dy) {
  if (!source) return 0;
  source->originX += dx;
  source->originY += dy;
  return 1;
}

// The array needs an entry for each tile of the image, partial ones included: a 100 x 50 image
// with 64-pixel tiles needs 2. Unused entries must be null, since anything else is taken as a
// backup. A null array or a tile size of 0 turns the grid off.
int imageSourceSetTiles(ImageSource* source, Image** tiles, int32_t tileWidth, int32_t tileHeight) {
  if (!source) return 0;
  source->tiles = tiles;
  source->tileWidth = tileWidth;
  source->tileHeight = tileHeight;
  return 1;
}

int imageSourceAddFlags(ImageSource* source, uint32_t bits) {
  if (!source) return 0;
  source->flags |= bits;
  return 1;
}

int imageSourceClearFlags(ImageSource* source, uint32_t bits) {
  if (!source) return 0;
  source->flags &= ~bits;
  return 1;
}

int imageSourceSetName(ImageSource* source, const char* text) {
  if (!source) return 0;
  return hostCopyText(source->name, sizeof source->name, text);
}

// A null callback is refused, so a callback once set can be replaced but not removed here.
int imageSourceSetReadCallback(ImageSource* source, ImageSourceReadProc callback, void* user1, void* user2) {
  if (!source || !callback) return 0;
  source->read = callback;
  source->readUser1 = user1;
  source->readUser2 = user2;
  return 1;
}

int imageSourceSetModeCallback(ImageSource* source, ImageSourceModeProc callback, void* user) {
  if (!source || !callback) return 0;
  source->mode = callback;
  source->modeUser = user;
  return 1;
}

int imageSourceSetSizeCallback(ImageSource* source, ImageSourceSizeProc callback, void* user) {
  if (!source || !callback) return 0;
  source->size = callback;
  source->sizeUser = user;
  return 1;
}

int imageSourceSetBoundsCallback(ImageSource* source, ImageSourceBoundsProc callback, void* user) {
  if (!source || !callback) return 0;
  source->bounds = callback;
  source->boundsUser = user;
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetType(ImageSource* source, uint32_t* kind) {
  if (!source) return 0;
  if (kind) *kind = source->kind;
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetBounds(ImageSource* source, int32_t* left, int32_t* top,
                                                     int32_t* right, int32_t* bottom) {
  if (!source) return 0;
  if (source->bounds) return source->bounds(source->boundsUser, left, top, right, bottom);
  // A source without an image still succeeds with an empty rectangle at its origin, whereas size
  // and mode return 0. Right and bottom are exclusive: originX 10 and width 100 give 10 and 110.
  int32_t width = source->image ? source->image->width : 0;
  int32_t height = source->image ? source->image->height : 0;
  if (left) *left = source->originX;
  if (top) *top = source->originY;
  if (right) *right = source->originX + width;
  if (bottom) *bottom = source->originY + height;
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetSize(ImageSource* source, int32_t* width, int32_t* height) {
  if (!source) return 0;
  if (source->size) return source->size(source->sizeUser, width, height);
  if (!source->image) return 0;
  if (width) *width = source->image->width;
  if (height) *height = source->image->height;
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetMode(ImageSource* source, uint32_t* mode) {
  if (!source) return 0;
  if (source->mode) return source->mode(source->modeUser, mode);
  if (!source->image) return 0;
  if (mode) *mode = (uint32_t)source->image->colorMode;
  return 1;
}

extern "C" ImageSource* PLUGIN_CALL imageSourceCreateRgb(int32_t width, int32_t height) {
  ImageSource* source = imageSourceCreate();
  if (!source) return nullptr;
  source->image = imageCreate(width, height, colorModeRgb);
  if (!source->image) {
    std::free(source);
    return nullptr;
  }
  // This kind makes the source own the image just created, so one imageSourceFree releases both.
  source->kind = imageSourceOwnsRgb;
  return source;
}

extern "C" uint32_t PLUGIN_CALL imageSourceFree(ImageSource* source) {
  if (!source) return 0;
  // The kind is looked at now, not when the source was made: changing it on an owning source
  // beforehand would leave its image allocated. Mask, tiles and callback data are not touched.
  if (source->kind == imageSourceOwnsRgb) imageFree(source->image);
  std::free(source);
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetName(ImageSource* source, char* buffer, uint32_t size) {
  if (!source || !buffer) return 0;
  // Writes at most 256 bytes, NUL included, even when the caller states a larger buffer.
  return hostCopyText(buffer, size < 256 ? size : 256, source->name);
}

const ImageSourceSuite* imageSourceSuiteGet() { return &imageSourceSuite; }

int imageSourceSetDisplayTables(const uint8_t* table0, const uint8_t* table1, const uint8_t* table2) {
  displayTables[0] = table0;
  displayTables[1] = table1;
  displayTables[2] = table2;
  return 1;
}
