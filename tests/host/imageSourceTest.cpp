// Image sources: the setters and the slots that need no run behind them.
#include <gtest/gtest.h>

#include <cstring>

#include "host/imageSource.h"
#include "image/image.h"

TEST(ImageSource, BoundsSizeModeAndNameOfAnImage) {
  ImageSource* source = imageSourceCreate();
  ASSERT_NE(source, nullptr);
  Image* image = imageCreate(64, 32, colorModeGray);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(imageSourceSetImage(source, image), 1);
  EXPECT_EQ(imageSourceOffset(source, 10, 20), 1);
  int32_t l = 0, t = 0, r = 0, b = 0;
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
  Image* tiles[8];
  ImageSource* destination;
  ImageSource* readable;
  TiledPair() : tiles{} {
    image = imageCreate(16, 8, colorModeGray);
    for (int32_t y = 0; y < 8; y++)
      for (int32_t x = 0; x < 16; x++) setSample(image, x, y, (uint8_t)(10 * x + y));
    destination = imageSourceCreate();
    readable = imageSourceCreate();
    imageSourceSetType(destination, imageSourceWritable);
    for (ImageSource* s : {destination, readable}) {
      imageSourceSetImage(s, image);
      imageSourceSetTiles(s, tiles, 4, 4);
    }
  }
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
  ASSERT_NE(pair.tiles[1], nullptr);
  EXPECT_EQ(pair.tiles[0], nullptr);
  EXPECT_EQ(sampleAt(pair.image, 5, 1), 51);  // mask 0 keeps the earlier pixel
  // The tile at (8, 0) is under mask 255: the new pixels land.
  EXPECT_EQ(suite->write(pair.destination, 8, 0, 4, 4, white, 0, 0), 1u);
  EXPECT_EQ(sampleAt(pair.image, 9, 1), 250);
  Image* dark = greyImage(2, 2, 3);
  // A second write into the same tile starts again from the backup, not from the first result.
  EXPECT_EQ(suite->write(pair.destination, 8, 0, 2, 2, dark, 0, 0), 1u);
  EXPECT_EQ(sampleAt(pair.image, 8, 0), 3);
  EXPECT_EQ(sampleAt(pair.image, 11, 3), 113);  // the whole tile went back to its backup first
  EXPECT_EQ(sampleAt(pair.tiles[2], 1, 1), 91);

  // Reading: the destination refuses, the readable twin sees the pixels from before the writes.
  Image* out = greyImage(16, 8, 0);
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
  GdiFlush();
  const uint32_t* pixels = static_cast<const uint32_t*>(bits);
  EXPECT_EQ(pixels[3 * 8 + 2] & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(pixels[4 * 8 + 5] & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(pixels[2 * 8 + 2] & 0xFFFFFF, 0u);
  EXPECT_EQ(pixels[3 * 8 + 6] & 0xFFFFFF, 0u);
  void* none[1] = {nullptr};
  EXPECT_EQ(suite->draw(preview, none, 0, 0), 0u);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  imageFree(red);
  suite->free(preview);
}
#endif
