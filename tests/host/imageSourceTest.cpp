// Image sources: the setters and the slots that need no run behind them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "host/imageSource.h"
#include "image/blit.h"
#include "image/image.h"

TEST(ImageSource, BoundsSizeModeAndNameOfAnImage) {
  ImageSource* source = imageSourceCreate();
  ASSERT_NE(source, nullptr);
  Image* image = imageCreate(64, 32, colorModeGray);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(imageSourceSetImage(source, image), 1);
  EXPECT_EQ(imageSourceOffset(source, 10, 20), 1);
  int32_t l = 0, t = 0, r = 0, b = 0;
  // Bounds are the offset plus the image size, with right and bottom exclusive: 10 + 64 = 74 and
  // 20 + 32 = 52.
  EXPECT_EQ(imageSourceGetBounds(source, &l, &t, &r, &b), 1u);
  EXPECT_EQ(l, 10);
  EXPECT_EQ(t, 20);
  EXPECT_EQ(r, 74);
  EXPECT_EQ(b, 52);
  EXPECT_EQ(imageSourceGetBounds(source, nullptr, nullptr, nullptr, nullptr), 1u);
  int32_t w = 0, h = 0;
  EXPECT_EQ(imageSourceGetSize(source, &w, nullptr), 1u);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(imageSourceGetSize(source, nullptr, &h), 1u);
  EXPECT_EQ(h, 32);
  uint32_t mode = 0, kind = 9;
  EXPECT_EQ(imageSourceGetMode(source, &mode), 1u);
  EXPECT_EQ(mode, (uint32_t)colorModeGray);
  EXPECT_EQ(imageSourceGetType(source, &kind), 1u);
  EXPECT_EQ(kind, 0u);
  EXPECT_EQ(imageSourceGetType(source, nullptr), 1u);

  // The name is stored with at most 255 characters, and reading it cuts it again to the caller's
  // buffer: four bytes hold "nnn" and the terminator.
  std::string longName(300, 'n');
  EXPECT_EQ(imageSourceSetName(source, longName.c_str()), 1);
  char name[300];
  EXPECT_EQ(imageSourceGetName(source, name, sizeof name), 1u);
  EXPECT_EQ(std::string(name), std::string(255, 'n'));
  char shortName[4];
  EXPECT_EQ(imageSourceGetName(source, shortName, sizeof shortName), 1u);
  EXPECT_STREQ(shortName, "nnn");
  EXPECT_EQ(imageSourceGetName(source, nullptr, 4), 0u);
  EXPECT_EQ(imageSourceSetReadCallback(source, nullptr, nullptr, nullptr), 0);

  // The source does not own a readable image: freeing it leaves the image alone.
  EXPECT_EQ(imageSourceFree(source), 1u);
  EXPECT_EQ(image->width, 64);
  imageFree(image);
}

TEST(ImageSource, OwnedRgbImageAndNullSources) {
  ImageSource* rgb = imageSourceCreateRgb(16, 8);
  ASSERT_NE(rgb, nullptr);
  uint32_t kind = 0, mode = 0;
  imageSourceGetType(rgb, &kind);
  EXPECT_EQ(kind, (uint32_t)imageSourceOwnsRgb);
  imageSourceGetMode(rgb, &mode);
  EXPECT_EQ(mode, (uint32_t)colorModeRgb);
  EXPECT_EQ(imageSourceFree(rgb), 1u);
  EXPECT_EQ(imageSourceFree(nullptr), 0u);
  EXPECT_EQ(imageSourceGetType(nullptr, &kind), 0u);
  EXPECT_EQ(imageSourceGetBounds(nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(imageSourceSetType(nullptr, 1), 0);
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(suite->header->version, 1u);
  EXPECT_EQ(suite->getSize, &imageSourceGetSize);
}

namespace {

// Makes a one-channel image filled with one value, which the caller must free. Rows are addressed
// through the channel stride, not through the width.
Image* greyImage(int32_t width, int32_t height, uint8_t value) {
  Image* image = imageCreate(width, height, colorModeGray);
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) image->channels[0].firstSample[y * imageChannelStride(image, 0) + x] = value;
  return image;
}

uint8_t sampleAt(const Image* image, int32_t x, int32_t y) {
  return image->channels[0].firstSample[y * imageChannelStride(image, 0) + x];
}

void setSample(Image* image, int32_t x, int32_t y, uint8_t value) {
  image->channels[0].firstSample[y * imageChannelStride(image, 0) + x] = value;
}

// A 16 by 8 grey picture (value = 10 x + y) with 4 by 4 backup tiles: a destination for writes and a
// readable source sharing its image and tiles, as a filter run sets them up.
struct TiledPair {
  Image* image;
  // Row by row, 16 / 4 = 4 columns by 8 / 4 = 2 rows give eight slots. A slot stays null until a
  // write first touches its tile and stores the earlier pixels there.
  Image* tiles[8];
  ImageSource* destination;
  ImageSource* readable;
  TiledPair() : tiles{} {
    image = imageCreate(16, 8, colorModeGray);
    for (int32_t y = 0; y < 8; y++)
      for (int32_t x = 0; x < 16; x++) setSample(image, x, y, (uint8_t)(10 * x + y));
    destination = imageSourceCreate();
    readable = imageSourceCreate();
    // Only the destination is made writable; the readable twin keeps the type it was created with.
    // Both get the same tile array, which is how the twin finds pixels saved by the destination's
    // writes.
    imageSourceSetType(destination, imageSourceWritable);
    for (ImageSource* s : {destination, readable}) {
      imageSourceSetImage(s, image);
      imageSourceSetTiles(s, tiles, 4, 4);
    }
  }
  // The sources borrow the image and tiles, so the pair frees those itself, including slots that
  // are still null. A copy of the pair would free the same pointers a second time, so it must not
  // be copied.
  ~TiledPair() {
    imageSourceFree(destination);
    imageSourceFree(readable);
    for (Image* t : tiles) imageFree(t);
    imageFree(image);
  }
};

}  // namespace

TEST(ImageSource, ReadWithoutSourceFillsWhite) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  Image* destination = greyImage(8, 8, 7);
  // A null source returns 0 but still fills the rectangle with 255. Three pixels from 2 reach up
  // to 4, so (5, 5) and (1, 2) keep their 7.
  EXPECT_EQ(suite->readRect(destination, 2, 2, 3, 3, nullptr, 0, 0), 0u);
  EXPECT_EQ(sampleAt(destination, 2, 2), 255);
  EXPECT_EQ(sampleAt(destination, 4, 4), 255);
  EXPECT_EQ(sampleAt(destination, 5, 5), 7);
  EXPECT_EQ(sampleAt(destination, 1, 2), 7);
  imageFree(destination);
}

TEST(ImageSource, MaskedWritesBlendAgainstTheBackedUpTile) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  TiledPair pair;
  // Mask: left half of the canvas 0, right half 255; the source lies at the canvas origin.
  Image* mask = greyImage(16, 8, 0);
  for (int32_t y = 0; y < 8; y++)
    for (int32_t x = 8; x < 16; x++) setSample(mask, x, y, 255);
  imageSourceSetMask(pair.destination, mask);
  Image* white = greyImage(4, 4, 250);
  // Two pixels inside the tile at (4, 0)... (7, 3): covered by mask 0 (x < 8).
  EXPECT_EQ(suite->write(pair.destination, 5, 1, 2, 2, white, 0, 0), 1u);
  // Column 1 of the first row is slot 1. The backup is made even though the mask lets nothing
  // through.
  ASSERT_NE(pair.tiles[1], nullptr);
  EXPECT_EQ(pair.tiles[0], nullptr);
  EXPECT_EQ(sampleAt(pair.image, 5, 1), 51);  // mask 0 keeps the earlier pixel
  // The tile at (8, 0) is under mask 255: the new pixels land.
  EXPECT_EQ(suite->write(pair.destination, 8, 0, 4, 4, white, 0, 0), 1u);
  EXPECT_EQ(sampleAt(pair.image, 9, 1), 250);
  Image* dark = greyImage(2, 2, 3);
  // A second write into the same tile starts again from the backup, not from the first result.
  EXPECT_EQ(suite->write(pair.destination, 8, 0, 2, 2, dark, 0, 0), 1u);
  // The 2 by 2 write covers x 8 to 9 and y 0 to 1. Those pixels are restored from the backup and
  // then blended, so repeated writes under a partial mask do not build up.
  EXPECT_EQ(sampleAt(pair.image, 8, 0), 3);
  EXPECT_EQ(sampleAt(pair.image, 11, 3), 250);  // only the written part went back to its backup
  EXPECT_EQ(sampleAt(pair.tiles[2], 1, 1), 91);

  // Reading: the destination refuses, the readable twin sees the pixels from before the writes.
  Image* out = greyImage(16, 8, 0);
  // The writable source returns 0 for reads even though it shares the image. The twin takes saved
  // tiles from their backups and the others from the image, so out shows 80 where the image now
  // holds 3.
  EXPECT_EQ(suite->readRect(out, 0, 0, 16, 8, pair.destination, 0, 0), 0u);
  EXPECT_EQ(suite->readRect(out, 0, 0, 16, 8, pair.readable, 0, 0), 1u);
  EXPECT_EQ(sampleAt(out, 8, 0), 80);
  EXPECT_EQ(sampleAt(out, 9, 1), 91);
  EXPECT_EQ(sampleAt(out, 15, 7), 157);
  uint8_t sample = 0;
  EXPECT_EQ(suite->getPixel(pair.readable, 8, 0, &sample, 1), 1u);
  EXPECT_EQ(sample, 80);
  EXPECT_EQ(suite->getPixel(pair.destination, 8, 0, &sample, 1), 0u);

  // With flag bit 0 writes ignore the mask.
  imageSourceAddFlags(pair.destination, 1);
  EXPECT_EQ(suite->write(pair.destination, 0, 0, 2, 2, dark, 0, 0), 1u);
  EXPECT_EQ(sampleAt(pair.image, 0, 0), 3);
  imageFree(mask);
  imageFree(white);
  imageFree(dark);
  imageFree(out);
}

TEST(ImageSource, PixelsInCanvasCoordinatesAndStretchedReads) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  TiledPair pair;
  imageSourceOffset(pair.readable, 100, 50);
  uint8_t sample = 0;
  // With a last argument of 0 the point is in canvas coordinates and the offset is taken off: (103
  // - 100, 52 - 50) is (3, 2), whose value is 10 * 3 + 2 = 32. With 1 the point is already in
  // image coordinates.
  EXPECT_EQ(suite->getPixel(pair.readable, 103, 52, &sample, 0), 1u);
  EXPECT_EQ(sample, 32);
  EXPECT_EQ(suite->getPixel(pair.readable, 3, 2, &sample, 1), 1u);
  EXPECT_EQ(sample, 32);
  EXPECT_EQ(suite->getPixel(pair.readable, 3, 2, nullptr, 1), 0u);

  // Half size, tile by tile: every destination pixel comes from the source (no gaps).
  Image* half = greyImage(8, 4, 255);
  EXPECT_EQ(suite->readStretched(half, 0, 0, 8, 4, pair.readable, 0, 0, 16, 8), 1u);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 8; x++) {
      // The fill of 255 cannot occur in the source, whose greatest value is 157, so it marks a
      // gap. The tens give the source column and the units the source row; at half size both
      // should be twice the destination's, give or take one.
      uint8_t v = sampleAt(half, x, y);
      EXPECT_NE(v, 255) << x << "," << y;
      EXPECT_NEAR(v / 10, 2 * x, 1) << x << "," << y;
      EXPECT_NEAR(v % 10, 2 * y, 1) << x << "," << y;
    }
  EXPECT_EQ(suite->readStretched(half, 0, 0, 8, 4, pair.destination, 0, 0, 16, 8), 0u);
  imageFree(half);

  // Drawing needs a source of kind 3.
  void* target[1] = {nullptr};
  EXPECT_EQ(suite->draw(pair.readable, target, 0, 0), 0u);
}

namespace {

// 300 by 200 grey (not multiples of 128) with the runs' 128-pixel tiles: 3 by 2 tiles.
uint8_t original(int32_t x, int32_t y) { return (uint8_t)(x * 7 + y * 3); }

struct RunPair {
  Image* image;
  // Three columns (128, 128 and 44 pixels wide) by two rows (128 and 72 high), stored row by row.
  // Ownership is as in TiledPair: the pair frees the image and tiles, the sources do not.
  Image* tiles[6];
  ImageSource* destination;
  ImageSource* readable;
  RunPair() : tiles{} {
    image = imageCreate(300, 200, colorModeGray);
    for (int32_t y = 0; y < 200; y++)
      for (int32_t x = 0; x < 300; x++) setSample(image, x, y, original(x, y));
    destination = imageSourceCreate();
    readable = imageSourceCreate();
    imageSourceSetType(destination, imageSourceWritable);
    for (ImageSource* s : {destination, readable}) {
      imageSourceSetImage(s, image);
      imageSourceSetTiles(s, tiles, 128, 128);
    }
  }
  ~RunPair() {
    imageSourceFree(destination);
    imageSourceFree(readable);
    for (Image* t : tiles) imageFree(t);
    imageFree(image);
  }
};

struct Rect {
  const char* what;
  int32_t x, y, width, height;
};

const Rect gridCases[] = {
    {"inside one tile", 10, 20, 30, 40},
    {"across four tiles", 100, 100, 60, 60},
    {"negative x", -50, 5, 80, 10},
    {"right edge", 250, 150, 80, 80},
    {"whole image", 0, 0, 300, 200},
    {"one pixel at a tile corner", 128, 128, 1, 1},
};

bool inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.x && y >= r.y && x < (int64_t)r.x + r.width && y < (int64_t)r.y + r.height;
}

}  // namespace

TEST(ImageSource, TiledWritesChangeOnlyTheRectangleAndBackUpOnlyItsTiles) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  for (const Rect& r : gridCases) {
    SCOPED_TRACE(r.what);
    RunPair pair;
    Image* from = greyImage(400, 300, 0);
    for (int32_t y = 0; y < 300; y++)
      for (int32_t x = 0; x < 400; x++) setSample(from, x, y, (uint8_t)(255 - original(x, y)));
    // `from` is read at (5, 7) for the rectangle's corner.
    EXPECT_EQ(suite->write(pair.destination, r.x, r.y, r.width, r.height, from, 5, 7), 1u);
    int wrong = 0;
    for (int32_t y = 0; y < 200; y++)
      for (int32_t x = 0; x < 300; x++) {
        // Clipping the rectangle must move the source point too. For the case at x = -50, image x
        // 0 takes its value from source x 0 + 50 + 5 = 55.
        uint8_t expected = inside(r, x, y) ? (uint8_t)(255 - original(x - r.x + 5, y - r.y + 7)) : original(x, y);
        // The counter goes up only on a mismatch and at most three are printed, so a broken tile
        // does not flood the output while the total stays exact.
        if (sampleAt(pair.image, x, y) != expected && wrong++ < 3) ADD_FAILURE() << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
    for (int32_t t = 0; t < 6; t++) {
      int32_t tx = t % 3 * 128, ty = t / 3 * 128;
      // Slot t covers 128 pixels each way from (tx, ty), and overlap is tested with exclusive
      // ends. The rectangle from 100 to 159 on both axes touches slots 0, 1, 3 and 4.
      bool touched = r.x < tx + 128 && tx < (int64_t)r.x + r.width && r.y < ty + 128 && ty < (int64_t)r.y + r.height;
      EXPECT_EQ(pair.tiles[t] != nullptr, touched) << "tile " << t;
    }

    // The readable twin reads the pixels from before the write, into the requested rectangle only.
    Image* out = greyImage(400, 300, 1);
    EXPECT_EQ(suite->readRect(out, 20, 30, r.width, r.height, pair.readable, r.x, r.y), 1u);
    wrong = 0;
    for (int32_t y = 0; y < 300; y++)
      for (int32_t x = 0; x < 400; x++) {
        // Out pixel (20, 30) matches image pixel (r.x, r.y). Parts of the rectangle that fall
        // outside the image are skipped, so they keep the 1 rather than turning white.
        int32_t ix = x - 20 + r.x, iy = y - 30 + r.y;
        bool read = x >= 20 && y >= 30 && x < 20 + r.width && y < 30 + r.height && ix >= 0 && iy >= 0 &&
                    ix < 300 && iy < 200;
        uint8_t expected = read ? original(ix, iy) : 1;
        if (sampleAt(out, x, y) != expected && wrong++ < 3) ADD_FAILURE() << "read " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
    uint8_t sample = 0;
    int32_t px = r.x > 0 ? r.x : 0, py = r.y;
    EXPECT_EQ(suite->getPixel(pair.readable, px, py, &sample, 1), 1u);
    EXPECT_EQ(sample, original(px, py));
    imageFree(out);
    imageFree(from);
  }
}

TEST(ImageSource, MaskedBandsInOneTileKeepEachOther) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  RunPair pair;
  // The mask lies in canvas coordinates, so the offset places the image at x 40 to 339 and y 10 to
  // 209, wholly within the 400 by 300 mask.
  imageSourceOffset(pair.destination, 40, 10);
  Image* mask = greyImage(400, 300, 255);
  imageSourceSetMask(pair.destination, mask);
  Image* band = greyImage(300, 16, 9);
  // Sixteen-row bands down the first row of tiles, as a filter writes its result.
  for (int32_t y = 0; y < 128; y += 16) EXPECT_EQ(suite->write(pair.destination, 0, y, 300, 16, band, 0, 0), 1u);
  int wrong = 0;
  for (int32_t y = 0; y < 200; y++)
    for (int32_t x = 0; x < 300; x++) {
      // Eight bands of 16 rows fill the 128 rows of the tiles. Were a whole tile put back from its
      // backup at each write, only the last band would survive, so just the written part may be
      // restored.
      uint8_t expected = y < 128 ? 9 : original(x, y);
      if (sampleAt(pair.image, x, y) != expected && wrong++ < 3) ADD_FAILURE() << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
  imageFree(band);
  imageFree(mask);
}

TEST(ImageSource, HostileRectanglesStayInsideTheImages) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  // The extreme corners test the sums: INT32_MIN + INT32_MAX is -1, so that rectangle ends left of
  // and above the image, while INT32_MAX + INT32_MAX does not fit in 32 bits.
  const Rect hostile[] = {
      {"negative width", 10, 10, -5, 10},
      {"negative height", 10, 10, 5, -10},
      {"largest size", 0, 0, INT32_MAX, INT32_MAX},
      {"most negative corner", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
      {"largest corner", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {"beyond the right edge", 300, 0, 10, 10},
      {"above the top", 0, -20, 10, 20},
  };
  for (const Rect& r : hostile) {
    SCOPED_TRACE(r.what);
    RunPair pair;
    Image* from = greyImage(16, 16, 0);
    suite->write(pair.destination, r.x, r.y, r.width, r.height, from, 0, 0);
    suite->write(pair.destination, r.x, r.y, r.width, r.height, from, INT32_MIN, INT32_MAX);
    Image* out = greyImage(16, 16, 1);
    suite->readRect(out, 0, 0, r.width, r.height, pair.readable, r.x, r.y);
    suite->readRect(out, INT32_MAX, INT32_MIN, r.width, r.height, pair.readable, r.x, r.y);
    suite->readStretched(out, 0, 0, 16, 16, pair.readable, r.x, r.y, r.width, r.height);
    suite->readStretched(out, r.x, r.y, r.width, r.height, pair.readable, 0, 0, 300, 200);
    uint8_t sample = 0;
    bool point = r.x >= 0 && r.y >= 0 && r.x < 300 && r.y < 200;
    EXPECT_EQ(suite->getPixel(pair.readable, r.x, r.y, &sample, 0), point ? 1u : 0u);
    bool changes = r.width > 0 && r.height > 0 && r.x == 0 && r.y == 0;
    EXPECT_EQ(sampleAt(pair.image, 0, 0), changes ? 0 : original(0, 0));
    // The source is only 16 by 16, so even the largest size must stop long before the far corner.
    EXPECT_EQ(sampleAt(pair.image, 299, 199), original(299, 199));
    if (r.width < 0 || r.height < 0) {
      EXPECT_EQ(suite->write(pair.destination, r.x, r.y, r.width, r.height, from, 0, 0), 0u);
      EXPECT_EQ(suite->readRect(out, 0, 0, r.width, r.height, pair.readable, r.x, r.y), 0u);
      EXPECT_EQ(sampleAt(out, 0, 0), 1);
    }
    imageFree(out);
    imageFree(from);
  }
}

TEST(ImageSource, StretchedReadFillsOnlyTheDestinationRectangle) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  RunPair pair;
  for (int32_t y = 0; y < 200; y++)
    for (int32_t x = 0; x < 300; x++) setSample(pair.image, x, y, 200);
  Image* out = greyImage(200, 120, 1);
  // A third of the size, tiles of 128 become boxes of about 42 pixels: no gaps, nothing past the box.
  EXPECT_EQ(suite->readStretched(out, 50, 20, 100, 67, pair.readable, 0, 0, 300, 200), 1u);
  int wrong = 0;
  for (int32_t y = 0; y < 120; y++)
    for (int32_t x = 0; x < 200; x++) {
      // 300 by 200 shrinks to 100 by 67, so the box spans x 50 to 149 and y 20 to 86. The check
      // below fails both for a 1 left inside the box and for another value outside it.
      bool in = x >= 50 && x < 150 && y >= 20 && y < 87;
      if ((sampleAt(out, x, y) == 1) == in && wrong++ < 3) ADD_FAILURE() << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
  imageFree(out);
}

TEST(ImageSource, AFailedBackupChangesNoPixel) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  RunPair pair;
  Image* from = greyImage(300, 200, 0);
  // This write gives tile 0 its backup, so the next one needs new backups only for tiles 1 and 2.
  EXPECT_EQ(suite->write(pair.destination, 0, 0, 10, 10, from, 0, 0), 1u);
  ASSERT_NE(pair.tiles[0], nullptr);
  // Across tiles 0, 1 and 2: tile 1's backup is made, tile 2's fails.
  imageFailAllocationsAfter(1);
  EXPECT_EQ(suite->write(pair.destination, 100, 0, 200, 10, from, 0, 0), 0u);
  imageFailAllocationsAfter(-1);
  EXPECT_NE(pair.tiles[1], nullptr);
  EXPECT_EQ(pair.tiles[2], nullptr);
  // Backups for all touched tiles must exist before the first pixel changes; otherwise tiles 0 and
  // 1 would already hold the new 0 when tile 2 fails.
  EXPECT_EQ(sampleAt(pair.image, 100, 0), original(100, 0));
  EXPECT_EQ(sampleAt(pair.image, 200, 5), original(200, 5));
  EXPECT_EQ(sampleAt(pair.image, 5, 5), 0);
  imageFree(from);
}

TEST(ImageSource, PreviewWritesCorrectOnlyThePixelsWritten) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  uint8_t plusTen[256];
  for (int i = 0; i < 256; i++) plusTen[i] = (uint8_t)(i < 245 ? i + 10 : 255);
  imageSourceSetDisplayTables(plusTen, plusTen, plusTen);
  ImageSource* preview = suite->createRgb(8, 4);
  ASSERT_NE(preview, nullptr);
  Image* grey = imageCreate(4, 4, colorModeRgb);
  imageClear(grey);
  EXPECT_EQ(suite->write(preview, 0, 0, 4, 4, grey, 0, 0), 1u);
  // A second write beside the first leaves the first's pixels corrected once.
  EXPECT_EQ(suite->write(preview, 4, 0, 4, 4, grey, 0, 0), 1u);
  uint8_t rgb[3] = {0, 0, 0};
  Image* image = preview->image;
  ASSERT_EQ(imageGetPixelRgb(image, 1, 1, rgb), 1);
  // The written 0 shows as 0 + 10. Had the second write corrected the whole image again, this
  // pixel would be 20.
  EXPECT_EQ(rgb[0], 10);
  ASSERT_EQ(imageGetPixelRgb(image, 6, 2, rgb), 1);
  EXPECT_EQ(rgb[1], 10);
  // The tables are set without naming a source, so they are cleared here to keep them from
  // affecting other tests.
  imageSourceSetDisplayTables(nullptr, nullptr, nullptr);
  suite->free(preview);
  imageFree(grey);
}

#ifdef _WIN32
#include <windows.h>

TEST(ImageSource, OwnedRgbSourceDrawsIntoADeviceContext) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  ImageSource* preview = suite->createRgb(4, 2);
  ASSERT_NE(preview, nullptr);
  Image* red = imageCreate(4, 2, colorModeRgb);
  for (int32_t y = 0; y < 2; y++)
    for (int32_t x = 0; x < 4; x++) {
      uint8_t* p = red->channels[2].firstSample + y * imageChannelStride(red, 2) + 3 * x;
      p[0] = 0;    // blue
      p[1] = 0;    // green
      p[2] = 200;  // red
    }
  EXPECT_EQ(suite->write(preview, 0, 0, 4, 2, red, 0, 0), 1u);

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 8;
  // A negative height makes the bitmap top-down, so pixel (x, y) is at index y * 8 + x from the
  // start of the bits.
  info.bmiHeader.biHeight = -8;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  std::memset(bits, 0, 8 * 8 * 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  void* target[1] = {dc};
  EXPECT_EQ(suite->draw(preview, target, 2, 3), 1u);
  // GDI may batch drawing calls; the bits can be read directly only after the flush.
  GdiFlush();
  const uint32_t* pixels = static_cast<const uint32_t*>(bits);
  // 200 is 0xC8 and red is the third byte of a 32-bit pixel; the mask drops the unused top byte.
  // Drawn at (2, 3), the 4 by 2 source covers x 2 to 5 and y 3 to 4, so (2, 2) and (6, 3) stay
  // black.
  EXPECT_EQ(pixels[3 * 8 + 2] & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(pixels[4 * 8 + 5] & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(pixels[2 * 8 + 2] & 0xFFFFFF, 0u);
  EXPECT_EQ(pixels[3 * 8 + 6] & 0xFFFFFF, 0u);
  void* none[1] = {nullptr};
  EXPECT_EQ(suite->draw(preview, none, 0, 0), 0u);
  // The bitmap has to be selected out of the context before it can be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  imageFree(red);
  suite->free(preview);
}
#endif
