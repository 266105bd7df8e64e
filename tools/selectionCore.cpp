// The selection tools' portable share: keys to combination, the marquee's drag rectangle and the
// Magic Wand's fill map, flood fill and combine.
#include "tools/selectionCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/blend.h"

// Turns modifier keys into a combination mode, works out the marquee's drag corners and carries a
// Magic Wand press from seed point to selection mask. A press goes through magicWandMapOpen,
// magicWandFill, magicWandCombine and magicWandMapClose, which share one WandFillMap holding the
// object views, the bit tiles and the bounds of the set bits. Points given to the map functions
// count from the fill rectangle's corner; the map's x and y are added to reach the canvas. The
// bounds must keep up with the bits, because the combine looks for bits only inside them.
int32_t selectionCombineFromKeys(int shift, int alt) {
  if (shift && alt) return selectionCombineIntersect;
  if (shift) return selectionCombineAdd;
  if (alt) return selectionCombineSubtract;
  return selectionCombineReplace;
}

// Replace and any unknown mode end in Normal. The wand does not use these ids but combines bitwise
// in combineSample, so a new mode needs a case in both places.
int32_t selectionCombineBlendId(int32_t mode) {
  switch (mode) {
    case selectionCombineAdd: return blendScreen;
    case selectionCombineSubtract: return blendSubstract;
    case selectionCombineIntersect: return blendMultiply;
    default: return blendNormal;
  }
}

int marqueeDragCorners(int32_t style, int32_t width, int32_t height, int32_t sx, int32_t sy, int32_t cx, int32_t cy,
                       int32_t* corners) {
  if (!corners) return 0;
  // Both options are divisors in the ratio style, so 0 or a negative value is raised to 1 first.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  corners[0] = sx;
  corners[1] = sy;
  corners[2] = cx;
  corners[3] = cy;
  if (style == marqueeStyleRatio) {
    float rx = float(cx - sx) / float(width), ry = float(cy - sy) / float(height);
    const float wholeX = std::fabs(std::trunc(rx)), wholeY = std::fabs(std::trunc(ry));
    // The axis that holds fewer whole units keeps the pointer's position, and the other is cut to
    // that number of units with its direction kept. With 3 x 2 and a drag of (10, 9), rx is 3.33
    // and ry is 4.5, so ry becomes 3 and the rectangle measures 10 by 6.
    if (wholeY > wholeX) ry = ry > 0 ? wholeX : -wholeX;
    else rx = rx > 0 ? wholeY : -wholeY;
    corners[2] = int32_t(std::trunc(double(sx) + double(width) * double(rx)));
    corners[3] = int32_t(std::trunc(double(sy) + double(height) * double(ry)));
  } else if (style == marqueeStyleFixed) {
    // The start point plays no part in this style: the rectangle hangs from the pointer and moves
    // with it. The sums are made in 64 bits so that the signed addition cannot overflow.
    corners[0] = cx;
    corners[1] = cy;
    corners[2] = int32_t(int64_t(cx) + width);
    corners[3] = int32_t(int64_t(cy) + height);
  }
  return 1;
}

int magicWandMapInit(WandFillMap* map, const Image* pixels, const Image* mask, int32_t x, int32_t y, int32_t width,
                     int32_t height) {
  if (!map) return 0;
  // Zeroing before the argument checks leaves tiles null after a refusal, which is what the other
  // map functions test for.
  std::memset(map, 0, sizeof *map);
  // The images may be larger than the fill rectangle but not smaller, since the fill later reads
  // them at any map point without testing their size.
  if (!pixels || width <= 0 || height <= 0 || pixels->width < width || pixels->height < height) return 0;
  if (mask && (mask->width < width || mask->height < height)) return 0;
  map->x = x;
  map->y = y;
  map->width = width;
  map->height = height;
  map->pixels = pixels;
  map->mask = mask;
  // Rounds up to whole tiles: a width of 128 gives 1 tile, 129 gives 2.
  map->tilesAcross = (width - 1) / wandTileSize + 1;
  map->tilesDown = (height - 1) / wandTileSize + 1;
  // Inverted bounds mean an empty map. The first set point replaces all four, as any x is below
  // width and above -1.
  map->x0 = width;
  map->y0 = height;
  map->x1 = -1;
  map->y1 = -1;
  map->tiles = static_cast<uint8_t**>(std::calloc(size_t(map->tilesAcross) * size_t(map->tilesDown), sizeof(uint8_t*)));
  return map->tiles ? 1 : 0;
}

// Leaves the bounds and views as they are and nulls tiles, so a second call does nothing. Tiles
// that were not made are null, which free accepts.
void magicWandMapFree(WandFillMap* map) {
  if (!map || !map->tiles) return;
  const size_t n = size_t(map->tilesAcross) * size_t(map->tilesDown);
  for (size_t i = 0; i < n; ++i) std::free(map->tiles[i]);
  std::free(map->tiles);
  map->tiles = nullptr;
}

int magicWandMapOpen(WandFillMap* map, const Image* objectPixels, const Image* objectMask, int32_t objectX,
                     int32_t objectY, int32_t canvasWidth, int32_t canvasHeight) {
  if (!map) return 0;
  std::memset(map, 0, sizeof *map);
  if (!objectPixels) return 0;
  // The clip is done in 64 bits so that position plus size cannot overflow. An object 100 wide at
  // x = -10 on a canvas 50 wide gives left 0 and right 50, so the views start at column 10 of the
  // object and are 50 wide.
  const int64_t left = std::max<int64_t>(objectX, 0), top = std::max<int64_t>(objectY, 0);
  const int64_t right = std::min<int64_t>(int64_t(objectX) + objectPixels->width, canvasWidth);
  const int64_t bottom = std::min<int64_t>(int64_t(objectY) + objectPixels->height, canvasHeight);
  if (right <= left || bottom <= top) return 0;
  const int32_t w = int32_t(right - left), h = int32_t(bottom - top);
  Image* pixels = imageViewCreate(objectPixels, int32_t(left - objectX), int32_t(top - objectY), w, h);
  Image* mask = nullptr;
  // A transparency mask smaller than the object is treated as no mask. One that is large enough
  // but whose view cannot be made is a failure, or transparent points would be selected.
  if (objectMask && objectMask->width >= objectPixels->width && objectMask->height >= objectPixels->height)
    mask = imageViewCreate(objectMask, int32_t(left - objectX), int32_t(top - objectY), w, h);
  if (!pixels ||
      (objectMask && objectMask->width >= objectPixels->width && objectMask->height >= objectPixels->height && !mask)) {
    if (pixels) imageFree(pixels);
    if (mask) imageFree(mask);
    return 0;
  }
  const int ok = magicWandMapInit(map, pixels, mask, int32_t(left), int32_t(top), w, h);
  // The views belong to the map from here on, also when its tiles could not be made.
  map->pixels = pixels;
  map->mask = mask;
  return ok;
}

// Also works on a map whose opening failed, because views and tiles are then either null or still
// owned by the map.
void magicWandMapClose(WandFillMap* map) {
  if (!map) return;
  magicWandMapFree(map);
  if (map->pixels) imageFree(const_cast<Image*>(map->pixels));
  if (map->mask) imageFree(const_cast<Image*>(map->mask));
  map->pixels = map->mask = nullptr;
}

// Writes one value per channel, up to wandMaxChannels, so seed needs room for that many.
int magicWandSampleSeed(const WandFillMap* map, int32_t x, int32_t y, int32_t* seed) {
  if (!map || !map->pixels || !seed || x < 0 || y < 0 || x >= map->width || y >= map->height) return 0;
  const Image* im = map->pixels;
  const int n = im->channelCount < wandMaxChannels ? im->channelCount : wandMaxChannels;
  for (int c = 0; c < n; ++c)
    seed[c] =
        im->channels[c].firstSample[int64_t(y) * imageChannelStride(im, c) + int64_t(x) * im->channels[c].pixelStep];
  return 1;
}

int magicWandMapSet(WandFillMap* map, int32_t x, int32_t y) {
  if (!map || !map->tiles || x < 0 || y < 0 || x >= map->width || y >= map->height) return 0;
  // The tile index goes row by row. Point (130, 5) falls in tile 1, at byte 5 * 16 + 0 = 80 and
  // bit 2.
  uint8_t*& tile = map->tiles[(y / wandTileSize) * map->tilesAcross + x / wandTileSize];
  if (!tile) {
    tile = static_cast<uint8_t*>(std::calloc(1, wandTileBytes));
    if (!tile) return 0;
  }
  // Taking the bit from x rather than from x within the tile is the same, as the tile size is a
  // multiple of 8.
  tile[(y % wandTileSize) * (wandTileSize / 8) + (x % wandTileSize) / 8] |= uint8_t(1u << (x % 8));
  if (x < map->x0) map->x0 = x;
  if (y < map->y0) map->y0 = y;
  if (x > map->x1) map->x1 = x;
  if (y > map->y1) map->y1 = y;
  return 1;
}

// A point outside the map or in a tile that was not made reads as 0, so no tile is made by
// testing.
int magicWandMapTest(const WandFillMap* map, int32_t x, int32_t y) {
  if (!map || !map->tiles || x < 0 || y < 0 || x >= map->width || y >= map->height) return 0;
  const uint8_t* tile = map->tiles[(y / wandTileSize) * map->tilesAcross + x / wandTileSize];
  if (!tile) return 0;
  return (tile[(y % wandTileSize) * (wandTileSize / 8) + (x % wandTileSize) / 8] >> (x % 8)) & 1;
}

// A point already set does not match. The tolerance is inclusive and applies to each channel
// separately, so one channel out of range rejects the point.
int magicWandMatch(const WandFillMap* map, int32_t x, int32_t y, const int32_t* seed, int32_t tolerance) {
  if (!map || x < 0 || y < 0 || x >= map->width || y >= map->height) return 0;
  if (magicWandMapTest(map, x, y)) return 0;
  if (map->mask && map->mask->channels[0].firstSample[int64_t(y) * imageChannelStride(map->mask, 0) +
                                                      int64_t(x) * map->mask->channels[0].pixelStep] == 0)
    return 0;
  const Image* im = map->pixels;
  const int n = im->channelCount < wandMaxChannels ? im->channelCount : wandMaxChannels;
  for (int c = 0; c < n; ++c) {
    const int32_t v =
        im->channels[c].firstSample[int64_t(y) * imageChannelStride(im, c) + int64_t(x) * im->channels[c].pixelStep];
    if (v < seed[c] - tolerance || v > seed[c] + tolerance) return 0;
  }
  return 1;
}

namespace {

// The match test with the samples' addresses and the bounds worked out once per press.
struct Matcher {
  WandFillMap* map;
  int n;
  const uint8_t* base[wandMaxChannels];
  int64_t stride[wandMaxChannels], step[wandMaxChannels];
  int32_t low[wandMaxChannels], high[wandMaxChannels];
  const uint8_t* maskBase;
  int64_t maskStride, maskStep;

  // Does the same lookup as magicWandMapTest with shifts for the 128-point tiles, but without a
  // range check, so match tests the coordinates before calling it.
  bool bit(int32_t x, int32_t y) const {
    const uint32_t ux = uint32_t(x), uy = uint32_t(y);
    const uint8_t* tile = map->tiles[(uy >> 7) * uint32_t(map->tilesAcross) + (ux >> 7)];
    return tile && ((tile[((uy & 127) << 4) + ((ux & 127) >> 3)] >> (ux & 7)) & 1);
  }
  // Sets the bit of a point inside the map; false when its tile cannot be made.
  bool set(int32_t x, int32_t y) const {
    // Does not touch the map's bounds; magicWandFill widens them once per span instead.
    const uint32_t ux = uint32_t(x), uy = uint32_t(y);
    uint8_t*& tile = map->tiles[(uy >> 7) * uint32_t(map->tilesAcross) + (ux >> 7)];
    if (!tile) {
      tile = static_cast<uint8_t*>(std::calloc(1, wandTileBytes));
      if (!tile) return false;
    }
    tile[((uy & 127) << 4) + ((ux & 127) >> 3)] |= uint8_t(1u << (ux & 7));
    return true;
  }
  bool match(int32_t x, int32_t y) const {
    // Rejecting set points is what ends the fill, since each point can then be set just once.
    if (x < 0 || y < 0 || x >= map->width || y >= map->height || bit(x, y)) return false;
    if (maskBase && maskBase[y * maskStride + x * maskStep] == 0) return false;
    for (int c = 0; c < n; ++c) {
      const int32_t v = base[c][y * stride[c] + x * step[c]];
      if (v < low[c] || v > high[c]) return false;
    }
    return true;
  }
};

}  // namespace

int magicWandFill(WandFillMap* map, int32_t seedX, int32_t seedY, int32_t tolerance) {
  if (!map || !map->tiles) return 0;
  int32_t seed[wandMaxChannels] = {};
  // A seed outside the map is not a failure: the map stays empty and the result is 1.
  if (!magicWandSampleSeed(map, seedX, seedY, seed)) return 1;
  Matcher m = {};
  m.map = map;
  const Image* im = map->pixels;
  m.n = im->channelCount < wandMaxChannels ? im->channelCount : wandMaxChannels;
  for (int c = 0; c < m.n; ++c) {
    m.base[c] = im->channels[c].firstSample;
    m.stride[c] = imageChannelStride(im, c);
    m.step[c] = im->channels[c].pixelStep;
    // The limits need no clamping to 0..255. A seed of 10 with tolerance 30 gives -20..40, and
    // samples down to 0 pass.
    m.low[c] = seed[c] - tolerance;
    m.high[c] = seed[c] + tolerance;
  }
  if (map->mask) {
    m.maskBase = map->mask->channels[0].firstSample;
    m.maskStride = imageChannelStride(map->mask, 0);
    m.maskStep = map->mask->channels[0].pixelStep;
  }
  // Span fill with a stack that grows as needed, so the whole region is found however it winds.
  std::vector<int32_t> pending;
  pending.push_back(seedX);
  pending.push_back(seedY);
  while (!pending.empty()) {
    // Points are pushed x first, so y comes off first.
    const int32_t y = pending.back();
    pending.pop_back();
    int32_t x = pending.back();
    pending.pop_back();
    // A queued point may have been filled by another span since it was pushed.
    if (!m.match(x, y)) continue;
    while (m.match(x - 1, y)) --x;
    const int32_t spanLeft = x;
    bool upRun = false, downRun = false;
    for (; m.match(x, y); ++x) {
      if (!m.set(x, y)) return 0;
      // One point is queued per run of matches in the neighbouring row, because the walk to the
      // left finds the rest of the run when the point is popped. If columns 3 to 5 and 8 match
      // above, 3 and 8 are queued.
      if (!m.match(x, y - 1)) upRun = false;
      else if (!upRun) {
        upRun = true;
        pending.push_back(x);
        pending.push_back(y - 1);
      }
      if (!m.match(x, y + 1)) downRun = false;
      else if (!downRun) {
        downRun = true;
        pending.push_back(x);
        pending.push_back(y + 1);
      }
    }
    // The loop stopped one column past the span, so its last set point is x - 1.
    if (spanLeft < map->x0) map->x0 = spanLeft;
    if (x - 1 > map->x1) map->x1 = x - 1;
    if (y < map->y0) map->y0 = y;
    if (y > map->y1) map->y1 = y;
  }
  return 1;
}

int magicWandFillBounds(const WandFillMap* map, Rect* out) {
  if (!map || !out || map->x1 < map->x0) return 0;
  // Right and bottom are exclusive, so they gain 1 for that and 1 for the growth. With x = 10 and
  // set columns 3 to 5, the result runs from 12 to 17. It is not clipped and can reach one pixel
  // beyond the canvas.
  out->left = map->x + map->x0 - 1;
  out->top = map->y + map->y0 - 1;
  out->right = map->x + map->x1 + 2;
  out->bottom = map->y + map->y1 + 2;
  return 1;
}

namespace {

// Soft values are combined bit by bit too: subtracting 159 from 255 leaves 96.
inline uint8_t combineSample(uint8_t m, uint8_t a, int32_t mode) {
  switch (mode) {
    case selectionCombineIntersect: return uint8_t(m & a);
    case selectionCombineAdd: return uint8_t(m | a);
    case selectionCombineSubtract: return uint8_t(m & uint8_t(~a));
    default: return a;
  }
}

// Map row y as 0 or 1 per point, with a 0 on either side; all 0 outside the map.
void bitRow(const WandFillMap* map, int32_t y, std::vector<uint8_t>& row) {
  // The row must hold the map's width plus 2. Map column x lands at index x + 1, so the smoothing
  // can read both neighbours of an edge column.
  std::fill(row.begin(), row.end(), uint8_t(0));
  if (y < 0 || y >= map->height || map->x1 < map->x0 || y < map->y0 || y > map->y1) return;
  const uint8_t* const* tiles = map->tiles + (y / wandTileSize) * map->tilesAcross;
  const int32_t rowByte = (y % wandTileSize) * (wandTileSize / 8);
  for (int32_t x = map->x0; x <= map->x1; ++x) {
    const uint8_t* tile = tiles[x / wandTileSize];
    // Setting the low bits of x jumps to the tile's last column, and the loop's step enters the
    // next tile: from 130 to 255, then 256.
    if (!tile) {
      x |= wandTileSize - 1;  // nothing set in this tile
      continue;
    }
    row[size_t(x) + 1] = uint8_t((tile[rowByte + (x % wandTileSize) / 8] >> (x % 8)) & 1);
  }
}

}  // namespace

// Mask samples outside the fill rectangle stay as they are in each mode, replace included.
int magicWandCombine(const WandFillMap* map, Image* selectionMask, int32_t mode) {
  if (!map || !selectionMask || selectionMask->channelCount < 1) return 0;
  // The fill rectangle on the mask.
  int32_t left = map->x, top = map->y, right = map->x + map->width, bottom = map->y + map->height;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > selectionMask->width) right = selectionMask->width;
  if (bottom > selectionMask->height) bottom = selectionMask->height;
  if (right <= left || bottom <= top) return 1;
  const ImageChannel& c = selectionMask->channels[0];
  const int32_t stride = imageChannelStride(selectionMask, 0);
  // Points more than one pixel away from every set bit get 0: add and subtract leave them, intersect
  // and replace clear them; only the fill's grown bounds need the smoothing.
  int32_t gx0 = map->x + map->x0 - 1, gy0 = map->y + map->y0 - 1;
  int32_t gx1 = map->x + map->x1 + 2, gy1 = map->y + map->y1 + 2;
  // Makes the near range empty when nothing is set, so replace and intersect clear the whole
  // rectangle and add and subtract change nothing.
  if (map->x1 < map->x0) gx0 = gx1 = gy0 = gy1 = left;
  std::vector<uint8_t> above(size_t(map->width) + 2), here(size_t(map->width) + 2), below(size_t(map->width) + 2);
  int32_t loaded = INT32_MIN;
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* row = c.firstSample + int64_t(y) * stride;
    const bool rowNear = y >= gy0 && y < gy1;
    if (rowNear) {
      const int32_t my = y - map->y;
      // Going down one row, two of the three bit rows are reused by swapping buffers and one is
      // read anew. The start value of loaded matches no row, so the first near row loads all
      // three.
      if (loaded == my - 1) {
        std::swap(above, here);
        std::swap(here, below);
        bitRow(map, my + 1, below);
      } else {
        bitRow(map, my - 1, above);
        bitRow(map, my, here);
        bitRow(map, my + 1, below);
      }
      loaded = my;
    }
    for (int32_t x = left; x < right; ++x) {
      uint8_t* s = row + int64_t(x) * c.pixelStep;
      if (!rowNear || x < gx0 || x >= gx1) {
        if (mode == selectionCombineIntersect || mode == selectionCombineReplace) *s = 0;
        continue;
      }
      const size_t i = size_t(x - map->x) + 1;
      // The centre weighs 4 and its four neighbours 1 each, 8 in total. A point inside the region
      // gives 255, a set point lacking one neighbour 223, and an unset point touching one set
      // point 31.
      const uint32_t a = (255u * (above[i] + here[i - 1] + 4u * here[i] + here[i + 1] + below[i])) >> 3;
      *s = combineSample(*s, uint8_t(a), mode);
    }
  }
  return 1;
}
