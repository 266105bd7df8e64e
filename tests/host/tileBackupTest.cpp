// Tile backup tables: a filter's writes through an image source, then the table as its undo record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/imageSource.h"
#include "host/tileBackup.h"
#include "image/blit.h"
#include "image/image.h"

namespace {

// Runs an inverting filter over an image through image sources that save tiles before they are
// changed, then uses the saved tiles for undo, redo and cancel. The sources and the backup table
// share one tile array: a write through the destination fills the slots of the tiles it touches,
// and the table later exchanges them with the image. Whole-image snapshots taken before and after
// each step are compared byte for byte.
std::vector<uint8_t> pixelsOf(const Image* image) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < image->height; y++)
    for (int32_t x = 0; x < image->width; x++) {
      uint8_t rgb[3] = {0, 0, 0};
      imageGetPixelRgb(image, x, y, rgb);
      bytes.insert(bytes.end(), rgb, rgb + 3);
    }
  return bytes;
}

// Gives neighbouring pixels and channels different values so that shifted or swapped tiles show
// up. Sums wrap at 256: x 299, y 199, c 2 gives 1495 + 2189 + 140 = 3824, stored as 240.
Image* patterned(int32_t width, int32_t height) {
  Image* image = imageCreate(width, height, colorModeRgb);
  for (int32_t c = 0; c < 3; c++)
    for (int32_t y = 0; y < height; y++)
      for (int32_t x = 0; x < width; x++)
        image->channels[c].firstSample[y * imageChannelStride(image, c) + x * image->channels[c].pixelStep] =
            (uint8_t)(x * 5 + y * 11 + c * 70);
  return image;
}

// An inverting filter as a server writes it: reads the readable source in bands of 50 rows and
// writes the inverted band into the destination.
void invertThroughSources(ImageSource* readable, ImageSource* destination, int32_t width, int32_t height) {
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  Image* band = imageCreate(width, 50, colorModeRgb);
  for (int32_t y = 0; y < height; y += 50) {
    suite->readRect(band, 0, 0, width, 50, readable, 0, y);
    imageBlit(band, band, 0, 0, width, 50, 0, 0, blitInvert);
    // Limits the last band to the rows that are left. A height of 200 gives four full bands, while
    // 120 would write 50, 50 and 20 rows.
    suite->write(destination, 0, y, width, height - y < 50 ? height - y : 50, band, 0, 0);
  }
  imageFree(band);
}

}  // namespace

TEST(TileBackup, TableSizesAndRefusals) {
  // The count is tiles across times tiles down, each rounded up: 300 x 200 at 128 gives 3 * 2 = 6,
  // and 129 x 1 gives 2. Empty or negative sizes, a zero tile size and a tile count beyond 32 bits
  // are expected as 0, which a null table also stands for.
  struct Case {
    int32_t width, height, tileSize;
    uint32_t count;
  } cases[] = {{300, 200, 128, 6}, {128, 128, 128, 1}, {129, 1, 128, 2}, {1, 1, 128, 1},
               {0, 10, 128, 0},    {10, -1, 128, 0},   {10, 10, 0, 0},   {INT32_MAX, INT32_MAX, 1, 0}};
  for (const Case& c : cases) {
    TileBackupTable* table = tileBackupTableCreate(c.width, c.height, c.tileSize);
    EXPECT_EQ(table ? table->count : 0u, c.count) << c.width << "x" << c.height;
    if (table) {
      EXPECT_EQ(tileBackupTableHeldCount(table), 0u);
    }
    tileBackupTableFree(table);
  }
  EXPECT_EQ(tileBackupTableFree(nullptr), 0);
}

TEST(TileBackup, FilterInSelectionUndoRedoAndCancel) {
  const int32_t width = 300, height = 200;
  Image* image = patterned(width, height);
  const std::vector<uint8_t> before = pixelsOf(image);
  // Selection on the canvas: a rectangle (20, 30)-(150, 90); the object lies at (10, 10).
  Image* selection = imageCreate(400, 300, colorModeGray);
  imageClear(selection);
  for (int32_t y = 30; y < 90; y++)
    std::memset(selection->channels[0].firstSample + y * imageChannelStride(selection, 0) + 20, 255, 130);
  TileBackupTable* table = tileBackupTableCreate(width, height, 128);
  ASSERT_NE(table, nullptr);
  ImageSource* readable = imageSourceCreate();
  ImageSource* destination = imageSourceCreate();
  imageSourceSetType(destination, imageSourceWritable);
  for (ImageSource* s : {readable, destination}) {
    imageSourceSetImage(s, image);
    imageSourceSetTiles(s, table->tiles, 128, 128);
    imageSourceOffset(s, 10, 10);
  }
  // The mask is read in canvas coordinates. With the offset of 10, image pixel (10, 20) meets
  // canvas point (20, 30), the first selected one.
  imageSourceSetMask(destination, selection);
  invertThroughSources(readable, destination, width, height);

  // Only selected pixels changed, each inverted exactly; every tile was written, so all six are held.
  const std::vector<uint8_t> after = pixelsOf(image);
  int wrong = 0;
  for (int32_t y = 0; y < height; y++)
    for (int32_t x = 0; x < width; x++) {
      bool selected = x + 10 >= 20 && x + 10 < 150 && y + 10 >= 30 && y + 10 < 90;
      for (int c = 0; c < 3; c++) {
        size_t i = (size_t)(y * width + x) * 3 + c;
        uint8_t expected = selected ? (uint8_t)(255 - before[i]) : before[i];
        // Only the first three mismatches are printed; the counter still takes in the rest.
        if (after[i] != expected && wrong++ < 3) ADD_FAILURE() << x << "," << y << " channel " << c;
      }
    }
  EXPECT_EQ(wrong, 0);
  // The selected pixels, x 10 to 139 and y 20 to 79, lie in just two tiles. Six are held because a
  // tile is saved for the rectangle written, whatever the mask lets through.
  EXPECT_EQ(tileBackupTableHeldCount(table), 6u);

  // Undo and redo are the same exchange, exact both ways.
  EXPECT_EQ(tileBackupTableSwap(table, image), 1);
  EXPECT_EQ(pixelsOf(image), before);
  EXPECT_EQ(tileBackupTableSwap(table, image), 1);
  EXPECT_EQ(pixelsOf(image), after);
  // A cancelled run: the saved tiles go back.
  EXPECT_EQ(tileBackupTableSwap(table, image), 1);
  // This fourth exchange puts the filtered pixels back into the image and the originals into the
  // table, the state in which a run would be cancelled.
  EXPECT_EQ(tileBackupTableSwap(table, image), 1);
  EXPECT_EQ(tileBackupTableRestore(table, image), 1);
  EXPECT_EQ(pixelsOf(image), before);

  // A width of 301 still makes 3 by 2 tiles, so the refusal has to come from the image size and
  // not from the tile count.
  Image* other = imageCreate(width + 1, height, colorModeRgb);
  EXPECT_EQ(tileBackupTableSwap(table, other), 0);
  imageFree(other);
  imageSourceFree(readable);
  imageSourceFree(destination);
  tileBackupTableFree(table);
  imageFree(selection);
  imageFree(image);
}

TEST(TileBackup, OnlyTouchedTilesAreHeld) {
  Image* image = patterned(300, 200);
  const std::vector<uint8_t> before = pixelsOf(image);
  TileBackupTable* table = tileBackupTableCreate(300, 200, 128);
  ImageSource* destination = imageSourceCreate();
  imageSourceSetType(destination, imageSourceWritable);
  imageSourceSetImage(destination, image);
  imageSourceSetTiles(destination, table->tiles, 128, 128);
  Image* dot = imageCreate(3, 3, colorModeRgb);
  imageClear(dot);
  // Inside the bottom-right edge tile (256..299, 128..199) only.
  EXPECT_EQ(imageSourceSuiteGet()->write(destination, 260, 150, 3, 3, dot, 0, 0), 1u);
  EXPECT_EQ(tileBackupTableHeldCount(table), 1u);
  // Slot 5 is the last of six: 260 / 128 gives column 2 and 150 / 128 gives row 1, both counted
  // from 0.
  EXPECT_NE(table->tiles[5], nullptr);
  EXPECT_EQ(tileBackupTableSwap(table, image), 1);
  EXPECT_EQ(pixelsOf(image), before);
  imageFree(dot);
  imageSourceFree(destination);
  tileBackupTableFree(table);
  imageFree(image);
}
