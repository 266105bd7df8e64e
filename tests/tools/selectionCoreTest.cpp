// The selection tools' portable share: the combination from the keys, the marquee's drag corners by
// style, and the Magic Wand's fill and soft-edged combine on small patterns and large winding ones.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "image/image.h"
#include "tools/selectionCore.h"

namespace {

// Owns one image for the length of a test: the constructor creates it and the destructor frees it.
// The helpers take it by reference, since a copy would hold the same pointer and free it again.
struct Grey {
  Image* image;
  explicit Grey(int32_t w, int32_t h, int32_t mode = colorModeGray) : image(imageCreate(w, h, mode)) {}
  ~Grey() { imageFree(image); }
  // The sample's address is built from the row stride and the channel's pixelStep, so the same
  // accessor works for grey and for RGB images. No bounds are checked here.
  uint8_t& at(int32_t x, int32_t y, int c = 0) {
    return image->channels[c]
        .firstSample[int64_t(y) * imageChannelStride(image, c) + int64_t(x) * image->channels[c].pixelStep];
  }
  void fill(uint8_t v) {
    for (int c = 0; c < image->channelCount; ++c)
      for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x) at(x, y, c) = v;
  }
};

// One press on an object at (ox, oy) of a canvas: the mask after it.
struct Press {
  int32_t seedX, seedY, tolerance, mode;
};

// Runs a whole press in the order the wand needs: open the map, fill it from the seed, combine it
// into the selection. The selection's own size serves as the canvas size.
int wandPress(Grey& pixels, Grey* objectMask, int32_t ox, int32_t oy, Grey& selection, const Press& press) {
  WandFillMap map;
  int ok = magicWandMapOpen(&map, pixels.image, objectMask ? objectMask->image : nullptr, ox, oy,
                            selection.image->width, selection.image->height);
  // The press is given in canvas coordinates and the fill wants the map's own, hence the
  // subtraction of the map's corner.
  if (ok) ok = magicWandFill(&map, press.seedX - map.x, press.seedY - map.y, press.tolerance);
  if (ok) ok = magicWandCombine(&map, selection.image, press.mode);
  // The map is closed after a failed step too, including a failed open.
  magicWandMapClose(&map);
  return ok;
}

TEST(SelectionKeys, CombinationByKeys) {
  EXPECT_EQ(selectionCombineReplace, selectionCombineFromKeys(0, 0));
  EXPECT_EQ(selectionCombineAdd, selectionCombineFromKeys(1, 0));
  EXPECT_EQ(selectionCombineSubtract, selectionCombineFromKeys(0, 1));
  EXPECT_EQ(selectionCombineIntersect, selectionCombineFromKeys(1, 1));
}

// Checks the signed size that a drag gives in each style. At 10:10 a drag of 57 x 25 gives 20 x
// 25, so the two sides need not come out equal, and no ratio row reaches beyond the drag itself. A
// ratio of 0:0 is accepted and gives 3 x 3 for a drag of 5 x 3.
TEST(MarqueeCorners, StylesTable) {
  struct Case {
    int32_t style, w, h, dx, dy, width, height;
  } cases[] = {
      {marqueeStyleRatio, 10, 10, 57, 25, 20, 25}, {marqueeStyleRatio, 10, 10, 25, 57, 25, 20},
      {marqueeStyleRatio, 10, 10, 57, 23, 20, 22}, {marqueeStyleRatio, 10, 10, -57, -25, -20, -25},
      {marqueeStyleNormal, 10, 10, 7, -3, 7, -3},  {marqueeStyleRatio, 0, 0, 5, 3, 3, 3},
  };
  for (const Case& c : cases) {
    int32_t k[4];
    // The anchor at 100, 100 leaves room for the negative drags: -57 puts the far corner at 80,
    // still on the positive side.
    ASSERT_TRUE(marqueeDragCorners(c.style, c.w, c.h, 100, 100, 100 + c.dx, 100 + c.dy, k));
    EXPECT_EQ(100, k[0]);
    EXPECT_EQ(100, k[1]);
    EXPECT_EQ(c.width, k[2] - k[0]) << c.dx << "," << c.dy;
    EXPECT_EQ(c.height, k[3] - k[1]) << c.dx << "," << c.dy;
  }
  int32_t k[4];
  // In the fixed style the box hangs from the end of the drag, not its start: 300 + 128 = 428 and
  // 200 + 128 = 328, while the 5, 5 plays no part.
  marqueeDragCorners(marqueeStyleFixed, 128, 128, 5, 5, 300, 200, k);
  EXPECT_EQ(300, k[0]);
  EXPECT_EQ(200, k[1]);
  EXPECT_EQ(428, k[2]);
  EXPECT_EQ(328, k[3]);
}

// The expected weights fit 128 for the point itself plus 32 for each selected direct neighbour,
// less 1 and not below 0. A lone pixel gives 127, a block's interior 128 + 4 * 32 - 1 = 255, its
// edge 223, its corner 191, and a point just outside an edge 31.
TEST(MagicWand, LonePixelAndSolidBlock) {
  Grey px(16, 16), sel(16, 16);
  px.fill(0);
  px.at(3, 3) = 200;
  ASSERT_TRUE(wandPress(px, nullptr, 0, 0, sel, {3, 3, 0, selectionCombineReplace}));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      // Distance counted in horizontal and vertical steps: the four direct neighbours have d = 1,
      // and a diagonal one has d = 2 and gets nothing.
      const int d = std::abs(x - 3) + std::abs(y - 3);
      EXPECT_EQ(d == 0 ? 127 : d == 1 ? 31 : 0, sel.at(x, y)) << x << "," << y;
    }
  // A 6 x 6 block: interior 255, a straight edge 223, a corner 191, outside its edge 31.
  for (int32_t y = 5; y < 11; ++y)
    for (int32_t x = 5; x < 11; ++x) px.at(x, y) = 200;
  ASSERT_TRUE(wandPress(px, nullptr, 0, 0, sel, {7, 7, 0, selectionCombineReplace}));
  EXPECT_EQ(255, sel.at(7, 7));
  EXPECT_EQ(223, sel.at(5, 7));
  EXPECT_EQ(191, sel.at(5, 5));
  EXPECT_EQ(31, sel.at(4, 7));
  EXPECT_EQ(0, sel.at(4, 4));
  EXPECT_EQ(0, sel.at(3, 3));  // replace cleared the earlier press
}

TEST(MagicWand, CornerContactIsNotConnected) {
  Grey px(8, 8), sel(8, 8);
  px.fill(0);
  px.at(2, 2) = px.at(3, 3) = 90;
  ASSERT_TRUE(wandPress(px, nullptr, 0, 0, sel, {2, 2, 0, selectionCombineReplace}));
  EXPECT_EQ(127, sel.at(2, 2));
  EXPECT_EQ(0, sel.at(3, 3));  // reached only by the smoothing of neither neighbour
}

// Looks at the map straight after the fill, before the smoothing of the combine. The seed at x = 3
// has the value 103, so tolerance 2 accepts 101 to 105, which is x = 1 to 5. Tolerance -1 rejects
// even the seed.
TEST(MagicWand, TolerancesTable) {
  Grey px(12, 1, colorModeRgb), sel(12, 1);
  // A ramp 100, 101, ... in every channel but a blue step at x = 6.
  for (int32_t x = 0; x < 12; ++x)
    for (int c = 0; c < 3; ++c) px.at(x, 0, c) = uint8_t(100 + x);
  // The drop in this one channel is 83 away from the seed's 103. Tolerance 255 spans it, so that
  // fill runs on through x = 6 to the end of the row.
  px.at(6, 0, 2) = 20;
  struct Case {
    int32_t tolerance;
    int32_t firstSet, lastSet;  // the run of full-weight points (-1: none)
  } cases[] = {{0, 3, 3}, {-1, -1, -1}, {2, 1, 5}, {255, 0, 11}};
  for (const Case& c : cases) {
    WandFillMap map;
    ASSERT_TRUE(magicWandMapOpen(&map, px.image, nullptr, 0, 0, 12, 1));
    ASSERT_TRUE(magicWandFill(&map, 3, 0, c.tolerance));
    for (int32_t x = 0; x < 12; ++x)
      EXPECT_EQ(c.firstSet >= 0 && x >= c.firstSet && x <= c.lastSet, magicWandMapTest(&map, x, 0) == 1)
          << c.tolerance << " at " << x;
    magicWandMapClose(&map);
  }
}

// The object lies at 1, 1, so the press at 5, 5 hits the mask's zero at 4, 4 and the fill is
// empty. Replace and intersect then clear the object's part of the selection, add and subtract
// change nothing, and outside the object 170 stays in every mode.
TEST(MagicWand, TransparentSeedInEachMode) {
  Grey px(8, 8), om(8, 8), sel(10, 10);
  px.fill(50);
  om.fill(255);
  om.at(4, 4) = 0;
  const int32_t modes[] = {selectionCombineReplace, selectionCombineAdd, selectionCombineSubtract,
                           selectionCombineIntersect};
  for (int32_t mode : modes) {
    sel.fill(170);
    ASSERT_TRUE(wandPress(px, &om, 1, 1, sel, {5, 5, 10, mode}));
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const bool inObject = x >= 1 && x < 9 && y >= 1 && y < 9;
        const int expected = (mode == selectionCombineAdd || mode == selectionCombineSubtract || !inObject) ? 170 : 0;
        ASSERT_EQ(expected, sel.at(x, y)) << "mode " << mode << " at " << x << "," << y;
      }
  }
}

// The object covers canvas points 2 to 5 each way, and its odd pixel lies at canvas 3, 3 with
// weight 127. Saturating addition would give 255 at 4, 3 from 200 and 31; the bitwise result is
// 223.
TEST(MagicWand, AddIsBitwiseAndModesKeepOutsideTheObject) {
  Grey px(4, 4), sel(8, 8);
  px.fill(0);
  px.at(1, 1) = 9;
  sel.fill(200);
  ASSERT_TRUE(wandPress(px, nullptr, 2, 2, sel, {3, 3, 0, selectionCombineAdd}));
  EXPECT_EQ(200 | 127, sel.at(3, 3));
  EXPECT_EQ(223, sel.at(4, 3));  // 200 | 31
  EXPECT_EQ(200, sel.at(5, 5));
  for (int32_t mode : {selectionCombineIntersect, selectionCombineSubtract}) {
    sel.fill(200);
    ASSERT_TRUE(wandPress(px, nullptr, 2, 2, sel, {3, 3, 0, mode}));
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x)
        if (x < 2 || x >= 6 || y < 2 || y >= 6) {
          ASSERT_EQ(200, sel.at(x, y)) << mode;
        }
    // With 200 in the mask and a weight of 127, intersect leaves 72 and subtract 128: both work on
    // bits, not by taking a minimum or a difference.
    EXPECT_EQ(mode == selectionCombineIntersect ? (200 & 127) : (200 & ~127), sel.at(3, 3));
  }
}

// The reference: every point 4-connected to the seed through points within the tolerance.
std::vector<uint8_t> referenceRegion(Grey& px, int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t sx, int32_t sy,
                                     int32_t tolerance) {
  std::vector<uint8_t> in(size_t(w) * h, 0);
  const int seed = px.at(x0 + sx, y0 + sy);
  std::deque<std::pair<int32_t, int32_t>> q{{sx, sy}};
  // Rejects points already marked as well as those outside the area or the tolerance, so no point
  // enters the queue twice and the search ends.
  auto ok = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h || in[size_t(y) * w + x]) return false;
    const int v = px.at(x0 + x, y0 + y);
    return v >= seed - tolerance && v <= seed + tolerance;
  };
  if (!ok(sx, sy)) return in;
  // Points are marked when they are queued, not when they are taken out; otherwise two neighbours
  // could queue the same point.
  in[size_t(sy) * w + sx] = 1;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop_front();
    const int32_t n[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (auto& p : n)
      if (ok(p[0], p[1])) {
        in[size_t(p[1]) * w + p[0]] = 1;
        q.push_back({p[0], p[1]});
      }
  }
  return in;
}

// Fills with tolerance 10 and compares the map point by point with the reference. It returns void
// because the ASSERT macros leave a function with a plain return.
void expectRegion(Grey& px, int32_t ox, int32_t oy, int32_t canvasW, int32_t canvasH, int32_t seedX, int32_t seedY) {
  WandFillMap map;
  ASSERT_TRUE(magicWandMapOpen(&map, px.image, nullptr, ox, oy, canvasW, canvasH));
  ASSERT_TRUE(magicWandFill(&map, seedX - map.x, seedY - map.y, 10));
  // The reference reads the object's pixels directly, so the map's corner is turned from canvas
  // into object coordinates by taking off ox, oy.
  const std::vector<uint8_t> ref =
      referenceRegion(px, map.x - ox, map.y - oy, map.width, map.height, seedX - map.x, seedY - map.y, 10);
  size_t count = 0, mismatches = 0;
  for (int32_t y = 0; y < map.height; ++y)
    for (int32_t x = 0; x < map.width; ++x) {
      count += ref[size_t(y) * map.width + x];
      mismatches += ref[size_t(y) * map.width + x] != magicWandMapTest(&map, x, y);
    }
  // Guards against two empty or tiny regions agreeing: the pattern must really have been filled.
  EXPECT_GT(count, size_t(10000));
  EXPECT_EQ(size_t(0), mismatches);
  magicWandMapClose(&map);
}

TEST(MagicWand, CombAgainstReference) {
  // Teeth one pixel wide hanging from a bar: thousands of spans wait at once.
  Grey px(1024, 1024);
  px.fill(0);
  for (int32_t y = 0; y < 1024; ++y)
    for (int32_t x = 0; x < 1024; ++x)
      if (y < 2 || x % 2 == 0) px.at(x, y) = 200;
  // The press at 10, 100 is pixel 40, 60 of the object, on an even column and so on a tooth. The
  // fill has to climb to the bar to reach the other teeth.
  expectRegion(px, -30, 40, 900, 1000, 10, 100);
}

TEST(MagicWand, SpiralAgainstReference) {
  Grey px(1024, 1024);
  px.fill(0);
  // Concentric square walls two pixels thick, each with a gap on alternate sides: the region winds
  // from ring to ring through the whole picture.
  px.fill(255);
  for (int32_t r = 0; 4 * r + 4 < 512; ++r) {
    // The ring's first and last coordinate, mirrored about the centre: ring 0 runs from 2 to 1021,
    // ring 1 from 6 to 1017. That leaves corridors two pixels wide between the walls.
    const int32_t o = 4 * r + 2, e = 1023 - o;
    for (int32_t t = 0; t < 2; ++t)
      for (int32_t i = o; i <= e; ++i) {
        px.at(i, o + t) = px.at(i, e - t) = 0;
        px.at(o + t, i) = px.at(e - t, i) = 0;
      }
    // Even rings open at the top and odd ones at the bottom, so the way from one gap to the next
    // leads half round a corridor.
    const int32_t gapY = r % 2 ? e - 1 : o;
    for (int32_t t = 0; t < 2; ++t)
      for (int32_t i = 510; i < 514; ++i) px.at(i, gapY + t) = 255;
  }
  // The seed is pixel 20, 16 of the object, in the corridor between ring 3, whose top wall is rows
  // 14 and 15, and ring 4, which starts at row 18.
  expectRegion(px, 20, -16, 1000, 1000, 40, 0);
}

TEST(MagicWand, ObjectOffTheCanvasOrMissingPixels) {
  // Counted before px exists, so the one allocation more at the end is its image and the two
  // failed opens have left none behind.
  const int64_t before = imageLiveAllocationCount();
  Grey px(8, 8);
  WandFillMap map;
  EXPECT_FALSE(magicWandMapOpen(&map, px.image, nullptr, 100, 0, 50, 50));
  magicWandMapClose(&map);
  EXPECT_FALSE(magicWandMapOpen(&map, nullptr, nullptr, 0, 0, 50, 50));
  magicWandMapClose(&map);
  EXPECT_EQ(before + 1, imageLiveAllocationCount());
}

}  // namespace
