// The Paint Can's and Magic Eraser's region fill without windows: the search against a reference
// flood fill on drawn fixtures, the softened edge, the colour fill, the erase and the tile backups.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "image/blend.h"
#include "image/object.h"
#include "tests/image/engineTestUtil.h"
#include "tools/regionFill.h"

using namespace engineTest;

namespace {

// Drawn fixtures are kept as text, one character per pixel. There must be at least one row and the
// rows must be equally long, because the width is taken from the first. A test turns an Art into
// an object, opens a fill map on it, searches from a seed, backs up the affected tiles and then
// applies a colour or erases; the marks are compared with a separate reference search and the
// pixels with values worked out by hand.
struct Art {
  std::vector<std::string> rows;
  int32_t w() const { return int32_t(rows[0].size()); }
  int32_t h() const { return int32_t(rows.size()); }
};

class RegionFill : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { blendTablesInit(); }
  // Maps and undo records go before the objects they were made from. A record taken from its map
  // is freed through undos, so taking it must hand over ownership, or it would be freed twice.
  void TearDown() override {
    for (FillMap* f : maps) fillMapFree(f);
    for (FillUndo* u : undos) fillUndoFree(u);
    for (Object* o : objects) objectFree(o);
  }

  // Starts as zero samples in every channel under a fully opaque mask. The image and mask are
  // handed to the object and are not freed separately here.
  Object* makeObject(int32_t w, int32_t h, int32_t mode, int32_t x = 0, int32_t y = 0) {
    Object* o = objectCreateImage();
    Image* image = imageCreate(w, h, mode);
    for (int k = 0; k < image->channelCount; ++k) fillValue(image, k, 0);
    Image* mask = imageCreate(w, h, colorModeGray);
    fillValue(mask, 0, 255);
    objectSetImage(o, image);
    objectSetMask(o, mask);
    objectSetPosition(o, x, y, 0);
    objects.push_back(o);
    return o;
  }

  // A grey object drawn from text: '#' 200, '.' 0, ' ' a transparent 200.
  Object* fromArt(const Art& art) {
    Object* o = makeObject(art.w(), art.h(), colorModeGray);
    for (int32_t y = 0; y < art.h(); ++y)
      for (int32_t x = 0; x < art.w(); ++x) {
        const char c = art.rows[size_t(y)][size_t(x)];
        sampleAt(objectGetImage(o), 0, x, y) = c == '.' ? 0 : 200;
        // A transparent pixel keeps the same value as '#', so the mask alone can keep it out of a
        // region. A search that looked at colour only would run straight through it.
        sampleAt(objectGetMask(o), 0, x, y) = c == ' ' ? 0 : 255;
      }
    return o;
  }

  // Passes the object's own position along with the canvas size, as the map covers just the part
  // of the object inside the canvas. maskTiles is 1 for the eraser test, whose undo must restore
  // the mask instead of the image.
  FillMap* open(Object* o, int32_t canvasW, int32_t canvasH, int maskTiles = 0) {
    int32_t x = 0, y = 0;
    objectGetPosition(o, &x, &y);
    FillMap* f = fillMapCreate(o, x, y, canvasW, canvasH, maskTiles);
    if (f) maps.push_back(f);
    return f;
  }

  FillUndo* take(FillMap* f) {
    FillUndo* u = fillMapTakeUndo(f);
    if (u) undos.push_back(u);
    return u;
  }

  std::vector<Object*> objects;
  std::vector<FillMap*> maps;
  std::vector<FillUndo*> undos;
};

// The reference: a breadth-first walk over 4-neighbours (or every point for a global search) of
// opaque points within the tolerance of the seed, channel by channel.
std::vector<uint8_t> referenceRegion(Object* o, int32_t sx, int32_t sy, int32_t tol, bool contiguous) {
  const Image* im = objectGetImage(o);
  const Image* mask = objectGetMask(o);
  const int32_t w = im->width, h = im->height;
  std::vector<uint8_t> out(size_t(w) * h, 0);
  auto matches = [&](int32_t x, int32_t y) {
    if (sampleAt(mask, 0, x, y) == 0) return false;
    for (int k = 0; k < im->channelCount; ++k) {
      // Widened to int so that a darker pixel gives a negative difference. The comparison is with
      // the seed and not with the neighbour, so a region cannot creep along a gradient.
      const int d = int(sampleAt(im, k, x, y)) - int(sampleAt(im, k, sx, sy));
      if (d > tol || d < -tol) return false;
    }
    return true;
  };
  // The seed itself fails when it is transparent or the tolerance is negative, since even a
  // difference of 0 exceeds -5. The region is then empty in both modes.
  if (!matches(sx, sy)) return out;
  if (!contiguous) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) out[size_t(y) * w + x] = matches(x, y);
    return out;
  }
  std::deque<std::pair<int32_t, int32_t>> queue = {{sx, sy}};
  out[size_t(sy) * w + sx] = 1;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    const int32_t next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (auto& n : next) {
      // The bounds are tested before the index is formed, because a negative coordinate would
      // become a huge size_t.
      if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h || out[size_t(n[1]) * w + n[0]]) continue;
      if (!matches(n[0], n[1])) continue;
      // Marked when queued and not when taken out, so a point reached from two sides enters the
      // queue once.
      out[size_t(n[1]) * w + n[0]] = 1;
      queue.push_back({n[0], n[1]});
    }
  }
  return out;
}

// Uses the same row-by-row layout as referenceRegion, so the two vectors can be compared directly.
// This relies on fillMapIsMarked giving exactly 0 or 1.
std::vector<uint8_t> marked(const FillMap* f) {
  std::vector<uint8_t> out(size_t(f->map.width) * f->map.height, 0);
  for (int32_t y = 0; y < f->map.height; ++y)
    for (int32_t x = 0; x < f->map.width; ++x) out[size_t(y) * f->map.width + x] = uint8_t(fillMapIsMarked(f, x, y));
  return out;
}

// Adds the bytes up, which is a count only because they are 0 or 1.
size_t countOf(const std::vector<uint8_t>& v) {
  size_t n = 0;
  for (uint8_t b : v) n += b;
  return n;
}

// A one-pixel path winding inwards, its turns one pixel apart from the path beside them.
Art spiral(int32_t n) {
  Art a;
  a.rows.assign(size_t(n), std::string(size_t(n), '.'));
  int32_t x = 0, y = 0, dx = 1, dy = 0, left = 0, top = 0, right = n - 1, bottom = n - 1;
  for (int steps = 0; steps < n * n; ++steps) {
    a.rows[size_t(y)][size_t(x)] = '#';
    const int32_t nx = x + dx, ny = y + dy;
    if ((dx == 1 && nx > right) || (dx == -1 && nx < left) || (dy == 1 && ny > bottom) || (dy == -1 && ny < top)) {
      // turn clockwise and pull the bound behind in by two
      if (dx == 1) top += 2, dx = 0, dy = 1;
      else if (dy == 1) right -= 2, dx = -1, dy = 0;
      else if (dx == -1) bottom -= 2, dx = 0, dy = -1;
      else left += 2, dx = 1, dy = 0;
      // The pulled-in bounds have crossed, so no free cell is left inside. Otherwise the loop goes
      // round once more without moving and tries the new direction from the same point.
      if (left > right || top > bottom) break;
      continue;
    }
    x = nx;
    y = ny;
  }
  return a;
}

// A perfect maze of one-pixel corridors (random depth-first carving) of cells 2 apart.
Art maze(int32_t cells, uint32_t seed) {
  const int32_t n = cells * 2 + 1;
  Art a;
  a.rows.assign(size_t(n), std::string(size_t(n), '.'));
  std::mt19937 rng(seed);
  std::vector<uint8_t> seen(size_t(cells) * cells, 0);
  std::vector<std::pair<int32_t, int32_t>> stack = {{0, 0}};
  seen[0] = 1;
  a.rows[1][1] = '#';
  while (!stack.empty()) {
    // The pair is copied, so the push_back further down may move the stack's storage without harm.
    auto [cx, cy] = stack.back();
    std::vector<std::pair<int32_t, int32_t>> options;
    const int32_t d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& s : d) {
      const int32_t nx = cx + s[0], ny = cy + s[1];
      if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && !seen[size_t(ny) * cells + nx]) options.push_back({nx, ny});
    }
    if (options.empty()) {
      // A dead end: step back to the cell before and try its other neighbours. The carving ends
      // when the first cell has none left.
      stack.pop_back();
      continue;
    }
    auto [nx, ny] = options[rng() % options.size()];
    seen[size_t(ny) * cells + nx] = 1;
    // The pixel between two cells lies at the sum of their coordinates plus one: from (0, 0) to
    // (1, 0) it is (2, 1), between (1, 1) and (3, 1).
    a.rows[size_t(cy + ny + 1)][size_t(cx + nx + 1)] = '#';
    a.rows[size_t(ny * 2 + 1)][size_t(nx * 2 + 1)] = '#';
    stack.push_back({nx, ny});
  }
  return a;
}

// A comb: one open row on top and a tooth below every other column, so the first row's run leaves a
// pending seed for each tooth at once.
Art comb(int32_t teeth, int32_t length) {
  Art a;
  a.rows.assign(size_t(length + 1), std::string(size_t(teeth * 2), '.'));
  a.rows[0] = std::string(size_t(teeth * 2), '#');
  for (int32_t y = 1; y <= length; ++y)
    for (int32_t t = 0; t < teeth; ++t) a.rows[size_t(y)][size_t(t * 2)] = '#';
  return a;
}

TEST_F(RegionFill, FixturesAgainstTheReference) {
  const struct {
    const char* name;
    Art art;
    int32_t sx, sy;
  } table[] = {
      {"corner touch", {{"##...", "##...", "..###", "..###", "....."}}, 0, 0},
      {"corner touch from the other side", {{"##...", "##...", "..###", "..###", "....."}}, 4, 3},
      {"holes and islands", {{"#######", "#.#.#.#", "###.###", "#.....#", "#######"}}, 0, 0},
      {"transparent gap", {{"### ###", "### ###", "#######"}}, 0, 0},
      {"transparent seed", {{"## ##", "#####"}}, 2, 0},
      {"spiral", spiral(41), 0, 0},
      {"maze", maze(60, 7), 1, 1},
      {"comb of 1500 teeth", comb(1500, 3), 0, 0},
  };
  for (const auto& row : table)
    for (int contiguous = 0; contiguous <= 1; ++contiguous) {
      // A new object and map for each pass, so marks from the global search cannot carry over into
      // the contiguous one.
      Object* o = fromArt(row.art);
      FillMap* f = open(o, row.art.w(), row.art.h());
      ASSERT_TRUE(f) << row.name;
      ASSERT_EQ(1, fillMapSearch(f, row.sx, row.sy, 0, contiguous)) << row.name;
      const std::vector<uint8_t> want = referenceRegion(o, row.sx, row.sy, 0, contiguous != 0);
      EXPECT_EQ(want, marked(f)) << row.name << (contiguous ? " contiguous" : " global");
      EXPECT_EQ(countOf(want) != 0, fillMapAnyMarked(f) != 0) << row.name;
    }
}

TEST_F(RegionFill, CornerTouchingAreasJoinOnlyGlobally) {
  Object* o = fromArt({{"##...", "##...", "..###", "..###"}});
  FillMap* contiguous = open(o, 5, 4);
  FillMap* global = open(o, 5, 4);
  fillMapSearch(contiguous, 0, 0, 0, 1);
  fillMapSearch(global, 0, 0, 0, 0);
  // The 2 x 2 and 3 x 2 blocks meet only diagonally, between (1, 1) and (2, 2). Steps to the four
  // direct neighbours find 4 pixels; the global search finds 4 + 6 = 10.
  EXPECT_EQ(4u, countOf(marked(contiguous)));
  EXPECT_EQ(10u, countOf(marked(global)));
}

TEST_F(RegionFill, ToleranceBoundOnEveryChannel) {
  const int32_t tol = 10;
  for (int channel = 0; channel < 3; ++channel)
    for (int32_t delta : {tol, -tol, tol + 1, -(tol + 1)}) {
      Object* o = makeObject(2, 1, colorModeRgb);
      Image* im = objectGetImage(o);
      for (int k = 0; k < 3; ++k) sampleAt(im, k, 0, 0) = sampleAt(im, k, 1, 0) = 100;
      sampleAt(im, channel, 1, 0) = uint8_t(100 + delta);
      for (int contiguous = 0; contiguous <= 1; ++contiguous) {
        FillMap* f = open(o, 2, 1);
        fillMapSearch(f, 0, 0, tol, contiguous);
        EXPECT_EQ(delta <= tol && delta >= -tol ? 1 : 0, fillMapIsMarked(f, 1, 0))
            << "channel " << channel << " delta " << delta;
      }
    }
}

TEST_F(RegionFill, ExtremeTolerancesMatchNothingOrEverythingOpaque) {
  Object* o = fromArt({{"#.#", ". .", "#.#"}});
  // INT32_MAX overflows if it is added to a sample, and INT32_MIN if it is negated, so the search
  // has to limit the tolerance first. At 255 and above the 8 opaque pixels match, and the
  // transparent centre stays out.
  for (int32_t tol : {-5, 255, 1000, INT32_MAX, INT32_MIN}) {
    FillMap* f = open(o, 3, 3);
    fillMapSearch(f, 0, 0, tol, 0);
    EXPECT_EQ(tol < 0 ? 0u : 8u, countOf(marked(f))) << tol;
  }
}

TEST_F(RegionFill, ObjectPastTheCanvasIsSearchedAndFilledInsideOnly) {
  // Only object pixels 5 to 14 lie on the canvas in each direction, so the map is 10 x 10 and its
  // point (3, 3) is the object's (8, 8).
  Object* o = makeObject(20, 20, colorModeGray, -5, -5);
  FillMap* f = open(o, 10, 10);
  ASSERT_TRUE(f);
  EXPECT_EQ(10, f->map.width);
  EXPECT_EQ(10, f->map.height);
  ASSERT_EQ(1, fillMapSearch(f, 3, 3, 0, 1));
  EXPECT_EQ(100u, countOf(marked(f)));
  // The backup must come between the search and the fill: it needs the marks to choose the tiles,
  // and the fill overwrites the pixels it has to save.
  ASSERT_EQ(1, fillMapBackupTiles(f));
  const uint8_t white = 255;
  ASSERT_EQ(1, fillMapApplyColor(f, &white, colorModeGray, blendNormal, 255));
  const Image* im = objectGetImage(o);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
      if (!inside) {
        EXPECT_EQ(0, sampleAt(im, 0, x, y)) << x << "," << y;
      }
    }
  EXPECT_EQ(255, sampleAt(im, 0, 10, 10));
  // The canvas edge counts as unmarked: the region's last row is softened.
  EXPECT_EQ(223, sampleAt(im, 0, 10, 5));
  FillUndo* u = take(f);
  Rect r;
  // The rectangle is in the map's coordinates, 0 to 10, and not in the object's 5 to 15. Right and
  // bottom are exclusive.
  ASSERT_EQ(1, fillUndoChangedRect(u, &r));
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(0, r.top);
  EXPECT_EQ(10, r.right);
  EXPECT_EQ(10, r.bottom);
  fillUndoSwap(u);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(0, sampleAt(im, 0, x, y));
}

TEST_F(RegionFill, SoftEdgeAndTileBackupsAcrossTheTileEdge) {
  Object* o = makeObject(200, 12, colorModeRgb);
  Image* im = objectGetImage(o);
  // The value 50 is beyond the tolerance of 10 from the black seed, so the region ends at column
  // 127, exactly on the tile edge.
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 128; x < 200; ++x)
      for (int k = 0; k < 3; ++k) sampleAt(im, k, x, y) = 50;
  ImagePtr before(imageDuplicate(im));
  FillMap* f = open(o, 200, 12);
  ASSERT_EQ(1, fillMapSearch(f, 5, 5, 10, 1));
  ASSERT_EQ(1, fillMapBackupTiles(f));
  int tiles = 0;
  for (FillUndoTile* t = f->undo->first; t; t = t->next) ++tiles;
  EXPECT_EQ(2, tiles);  // the second tile holds no mark, only softened pixels
  const uint8_t white[3] = {255, 255, 255};
  ASSERT_EQ(1, fillMapApplyColor(f, white, colorModeRgb, blendNormal, 255));
  const BlendTable* m = blendMultiplyTable();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(255, sampleAt(im, k, 60, 5));
    EXPECT_EQ(223, sampleAt(im, k, 127, 5));
    // One pixel outside the region gets a cover of 31: that share of white plus the remaining 224
    // of the old 50. Column 129 is untouched, so the softening reaches one pixel out.
    EXPECT_EQ(blendMul(m, 31, 255) + blendMul(m, 224, 50), sampleAt(im, k, 128, 5));
    EXPECT_EQ(50, sampleAt(im, k, 129, 5));
  }
  ImagePtr filled(imageDuplicate(im));
  FillUndo* u = take(f);
  // A swap exchanges the saved tiles with the object's pixels, so one record serves both ways: the
  // first call undoes the fill and the second repeats it.
  ASSERT_EQ(1, fillUndoSwap(u));
  EXPECT_TRUE(samePixels(before.get(), im));
  ASSERT_EQ(1, fillUndoSwap(u));
  EXPECT_TRUE(samePixels(filled.get(), im));
  Rect r;
  ASSERT_EQ(1, fillUndoChangedRect(u, &r));
  EXPECT_EQ(0, r.left);
  // Column 128 is the last one changed, through softening alone, and the exclusive right edge
  // makes that 129.
  EXPECT_EQ(129, r.right);
  EXPECT_EQ(12, r.bottom);
}

TEST_F(RegionFill, ZeroOpacityChangesNothing) {
  Object* o = fromArt({{"###..", "###..", "....."}});
  ImagePtr before(imageDuplicate(objectGetImage(o)));
  ImagePtr maskBefore(imageDuplicate(objectGetMask(o)));
  FillMap* f = open(o, 5, 3);
  fillMapSearch(f, 0, 0, 0, 1);
  fillMapBackupTiles(f);
  const uint8_t white = 255;
  fillMapApplyColor(f, &white, colorModeGray, blendNormal, 0);
  // Runs on the same map as the colour fill, so both ways of applying it are checked against the
  // untouched image and mask.
  magicEraserApply(f, 0);
  EXPECT_TRUE(samePixels(before.get(), objectGetImage(o)));
  EXPECT_TRUE(samePixels(maskBefore.get(), objectGetMask(o)));
}

TEST_F(RegionFill, NothingMarkedOnATransparentSeed) {
  // A one-pixel canvas: the empty result must still read as empty.
  Object* o = fromArt({{" "}});
  FillMap* f = open(o, 1, 1);
  // The search returns 1 even though it marks nothing: the result tells whether it could run, and
  // fillMapAnyMarked tells whether it found something.
  ASSERT_EQ(1, fillMapSearch(f, 0, 0, 32, 1));
  EXPECT_EQ(0, fillMapAnyMarked(f));
  ASSERT_EQ(1, fillMapBackupTiles(f));
  // An empty region still gets an undo record, just one without tiles. It has no changed rectangle
  // to report, so the call below returns 0.
  EXPECT_EQ(nullptr, f->undo->first);
  FillUndo* u = take(f);
  Rect r;
  EXPECT_EQ(0, fillUndoChangedRect(u, &r));
}

TEST_F(RegionFill, MagicEraserLowersTheMaskOnly) {
  Object* o = makeObject(30, 10, colorModeRgb);
  Image* im = objectGetImage(o);
  // Only green differs between the halves, so the region from the seed at (20, 5) covers columns
  // 15 to 29.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 15; x < 30; ++x) sampleAt(im, 1, x, y) = 180;
  ImagePtr pixels(imageDuplicate(im));
  ImagePtr maskBefore(imageDuplicate(objectGetMask(o)));
  FillMap* f = open(o, 30, 10, 1);
  ASSERT_EQ(1, fillMapSearch(f, 20, 5, 0, 1));
  ASSERT_EQ(1, fillMapBackupTiles(f));
  ASSERT_EQ(1, magicEraserApply(f, 255));
  const Image* mask = objectGetMask(o);
  EXPECT_EQ(0, sampleAt(mask, 0, 20, 5));
  EXPECT_EQ(30, sampleAt(mask, 0, 15, 5));   // inverted 31, (255 x 31) >> 8
  EXPECT_EQ(222, sampleAt(mask, 0, 14, 5));  // inverted 223
  EXPECT_EQ(255, sampleAt(mask, 0, 13, 5));
  EXPECT_EQ(255, sampleAt(mask, 0, 0, 0));
  EXPECT_TRUE(samePixels(pixels.get(), im));
  FillUndo* u = take(f);
  ImagePtr erased(imageDuplicate(mask));
  fillUndoSwap(u);
  EXPECT_TRUE(samePixels(maskBefore.get(), mask));
  // The second swap also leaves the object erased, which the search below depends on.
  fillUndoSwap(u);
  EXPECT_TRUE(samePixels(erased.get(), mask));
  EXPECT_TRUE(samePixels(pixels.get(), im));
  // A second click finds the pixel transparent.
  FillMap* again = open(o, 30, 10, 1);
  // The pixel still has its green of 180, since erasing left the colours alone; the mask of 0 is
  // what makes this search come back empty.
  fillMapSearch(again, 20, 5, 0, 1);
  EXPECT_EQ(0, fillMapAnyMarked(again));
}

TEST_F(RegionFill, BackupFailureKeepsNoTile) {
  Object* o = makeObject(300, 20, colorModeGray);
  FillMap* f = open(o, 300, 20);
  ASSERT_EQ(1, fillMapSearch(f, 0, 0, 0, 1));
  // The object is 300 wide and so spans three tiles. The failure is meant to strike after the
  // first copy has succeeded, so the tile already saved must be dropped too.
  imageFailAllocationsAfter(1);
  EXPECT_EQ(0, fillMapBackupTiles(f));
  // Switches the failure off again. The setting is not part of the fixture, so it would otherwise
  // reach the tests that follow.
  imageFailAllocationsAfter(-1);
  EXPECT_EQ(nullptr, f->undo->first);
}

}  // namespace
