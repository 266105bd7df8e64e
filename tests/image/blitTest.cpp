// imageBlit: clipping, every mode pair, exchange/clear/set/invert, RGB-to-palette methods,
// masked conversions and the masked blend kernel.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engineTestUtil.h"
#include "image/blend.h"
#include "image/blit.h"

using namespace engineTest;

namespace {

// Labels SCOPED_TRACE messages, so a failure inside a table loop names the mode pair it belongs
// to.
std::string modeName(int32_t mode) { return "mode " + std::to_string(mode); }

// Writes one value per channel. values needs at least channelCount entries because operator[] is
// unchecked, and each one is cut to its low 8 bits.
void setPixel(Image* image, int32_t x, int32_t y, const std::vector<int>& values) {
  for (int k = 0; k < image->channelCount; ++k) sampleAt(image, k, x, y) = uint8_t(values[k]);
}

void fillPixel(Image* image, const std::vector<int>& values) {
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) setPixel(image, x, y, values);
}

// Returns the samples as ints, so one assertion compares a whole pixel and a failure prints
// numbers instead of characters.
std::vector<int> pixel(const Image* image, int32_t x, int32_t y) {
  std::vector<int> v;
  for (int k = 0; k < image->channelCount; ++k) v.push_back(sampleAt(image, k, x, y));
  return v;
}

// Palettes live beside the images that point at them.
struct Palette {
  // Packed three-byte entries, so index i starts at byte 3 * i.
  std::vector<uint8_t> bytes;
  // Stores a raw pointer into bytes, without a copy. The Palette must outlive the use of the
  // image, and bytes must not grow after attaching, since a reallocation would leave the channel
  // pointing at freed memory. paletteSize counts entries, not bytes: 6 bytes give 2.
  void attach(Image* image) const {
    image->channels[0].palette = const_cast<uint8_t*>(bytes.data());
    image->channels[0].paletteSize = uint32_t(bytes.size() / 3);
  }
};

// The second entry has three different components, so swapped channels would show. Its truncated
// mean, (10 + 20 + 31) / 3 = 20, is the grey value expected in the tables below.
const Palette twoColors{{0, 0, 0, 10, 20, 31}};
const Palette blackWhite{{0, 0, 0, 255, 255, 255}};

}  // namespace

// Each case fills a 3 x 2 source with one value, blits it into the middle of a larger random
// destination and checks every destination pixel, both inside and outside the rectangle.
TEST(ImageBlit, ConvertsEveryPairIntoAViewLeavingTheRestUntouched) {
  // One source pixel and the destination pixel it must become. For RGB {10, 20, 30} to CMYK, K is
  // 255 - 30 = 225 and the inks are the distances from the maximum: 20, 10, 0. Back from {100, 0,
  // 0, 200}, the first channel is 255 - 200 - 100, which is clamped to 0, and the others are 55.
  // Bitmap and grey values go to a palette image unchanged, as indexes.
  struct Case {
    int32_t from, to;
    std::vector<int> in, out;
  } cases[] = {
      {colorModeBitmap, colorModeBitmap, {1}, {1}},
      {colorModeBitmap, colorModeGray, {1}, {1}},
      {colorModeBitmap, colorModePalette, {1}, {1}},
      {colorModeBitmap, colorModeRgb, {1}, {1, 1, 1}},
      {colorModeGray, colorModeGray, {77}, {77}},
      {colorModeGray, colorModePalette, {77}, {77}},
      {colorModeGray, colorModeRgb, {77}, {77, 77, 77}},
      {colorModeGray, colorModeCmyk, {77}, {0, 0, 0, 178}},
      {colorModePalette, colorModeGray, {1}, {20}},
      {colorModePalette, colorModePalette, {1}, {1}},
      {colorModePalette, colorModeRgb, {1}, {10, 20, 31}},
      {colorModeRgb, colorModeGray, {10, 20, 31}, {20}},
      {colorModeRgb, colorModePalette, {10, 20, 31}, {1}},
      {colorModeRgb, colorModePalette, {3, 3, 3}, {0}},
      {colorModeRgb, colorModeRgb, {10, 20, 31}, {10, 20, 31}},
      {colorModeRgb, colorModeCmyk, {10, 20, 30}, {20, 10, 0, 225}},
      {colorModeRgb, colorModeCmyk, {255, 255, 255}, {0, 0, 0, 0}},
      {colorModeRgb, colorModeCmyk, {0, 0, 0}, {0, 0, 0, 255}},
      {colorModeCmyk, colorModeGray, {100, 0, 0, 200}, {22}},
      {colorModeCmyk, colorModeGray, {255, 255, 255, 255}, {0}},
      {colorModeCmyk, colorModeRgb, {100, 0, 0, 200}, {0, 55, 55}},
      {colorModeCmyk, colorModeRgb, {0, 0, 0, 0}, {255, 255, 255}},
      {colorModeCmyk, colorModeCmyk, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {colorModeLab, colorModeRgb, {10, 20, 30}, {10, 30, 20}},
      {colorModeLab, colorModeLab, {10, 20, 30}, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(modeName(c.from) + " to " + modeName(c.to));
    // The method bits must not change any of these results. That holds for RGB to palette too,
    // because 6 pixels are few enough for the exact search.
    for (uint32_t method : {0u, 0x10000u, 0x20000u, 0x30000u}) {
      ImagePtr source = makeImage(3, 2, c.from);
      ImagePtr destination = makeImage(9, 6, c.to);
      if (c.from == colorModePalette) twoColors.attach(source.get());
      if (c.to == colorModePalette) twoColors.attach(destination.get());
      fillPixel(source.get(), c.in);
      // The seed is fixed for repeatable runs. Random destination content makes a stray write
      // outside the rectangle likely to show.
      std::mt19937 rng(1);
      fillRandom(destination.get(), rng);
      ImagePtr before(imageDuplicate(destination.get()));
      ASSERT_EQ(imageBlit(source.get(), destination.get(), 4, 3, 3, 2, 0, 0, blitCopy | method), 1);
      for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 9; ++x) {
          // Half-open bounds: columns 4 to 6 and rows 3 to 4, from position (4, 3) and size 3 x 2.
          bool inside = x >= 4 && x < 7 && y >= 3 && y < 5;
          ASSERT_EQ(pixel(destination.get(), x, y), inside ? c.out : pixel(before.get(), x, y)) << x << "," << y;
        }
    }
  }
}

// A refused call returns 0 and must leave the destination as it was. This differs from a valid
// call that is clipped to nothing, which returns 1.
TEST(ImageBlit, UnsupportedPairsAndBadArgumentsChangeNothing) {
  const std::vector<std::pair<int32_t, int32_t>> unsupported = {
      {1, 16}, {1, 64}, {2, 1}, {2, 64}, {4, 1}, {4, 16}, {4, 64}, {8, 1}, {8, 64},
      {16, 1}, {16, 4}, {16, 64}, {64, 1}, {64, 2}, {64, 4}, {64, 16}};
  // These 16 pairs and the 20 supported ones listed in ClippingEdgeCases together make up the 36
  // combinations of the six mode numbers. A newly supported pair has to move from this list to the
  // other.
  for (auto [from, to] : unsupported) {
    ImagePtr source = makeImage(4, 4, from);
    ImagePtr destination = makeImage(4, 4, to);
    // Attached whatever the mode, so a palette source is refused for its pair and not for lacking
    // a palette.
    twoColors.attach(source.get());
    std::mt19937 rng(2);
    fillRandom(source.get(), rng);
    ImagePtr before(imageDuplicate(destination.get()));
    EXPECT_EQ(imageBlit(source.get(), destination.get(), 0, 0, 4, 4, 0, 0, blitCopy), 0)
        << modeName(from) << " to " << modeName(to);
    // The destination still has its initial content while the source is random, so a partial
    // conversion would be visible here.
    EXPECT_TRUE(samePixels(destination.get(), before.get()));
    // Wholly outside is still refused for an unsupported pair.
    EXPECT_EQ(imageBlit(source.get(), destination.get(), 50, 50, 4, 4, 0, 0, blitCopy), 0);
  }
  ImagePtr a = makeImage(4, 4, colorModeGray);
  ImagePtr b = makeImage(4, 4, colorModeGray);
  // Only a holds 9. b stays at zero through the refused calls, which is what the check on its
  // first sample relies on.
  fillValue(a.get(), 0, 9);
  EXPECT_EQ(imageBlit(nullptr, b.get(), 0, 0, 4, 4, 0, 0, blitCopy), 0);
  EXPECT_EQ(imageBlit(a.get(), nullptr, 0, 0, 4, 4, 0, 0, blitCopy), 0);
  // A zero or negative size is an error in itself, even though it covers no pixels.
  EXPECT_EQ(imageBlit(a.get(), b.get(), 0, 0, 0, 4, 0, 0, blitCopy), 0);
  EXPECT_EQ(imageBlit(a.get(), b.get(), 0, 0, 4, 0, 0, 0, blitCopy), 0);
  EXPECT_EQ(imageBlit(a.get(), b.get(), 0, 0, -4, 4, 0, 0, blitCopy), 0);
  // The operation is the low byte, and 5, 6 and 255 name none. 0x30005 shows that valid method
  // bits do not rescue an unknown operation.
  for (uint32_t op : {5u, 6u, 255u, 0x30005u}) EXPECT_EQ(imageBlit(a.get(), b.get(), 0, 0, 4, 4, 0, 0, op), 0);
  EXPECT_EQ(sampleAt(b.get(), 0, 0, 0), 0);
  // Bits 8 to 15 and 24 to 31 are ignored.
  EXPECT_EQ(imageBlit(a.get(), b.get(), 0, 0, 4, 4, 0, 0, 0xFF00FF00u), 1);
  // The low byte of 0xFF00FF00 is 0, which selects copy, so the 9 has reached the last pixel.
  EXPECT_EQ(sampleAt(b.get(), 0, 3, 3), 9);
}

// These conversions lose nothing, so the comparison is exact. Grey v becomes three equal samples
// whose mean is v again, or K = 255 - v, which inverts back to v. RGB to CMYK keeps the maximum in
// K and the distances from it in the inks.
TEST(ImageBlit, RoundTripsThatAreExact) {
  std::mt19937 rng(3);
  struct Trip {
    int32_t a, b;
  } trips[] = {{colorModeGray, colorModeRgb}, {colorModeGray, colorModeCmyk}, {colorModeRgb, colorModeCmyk},
               {colorModeRgb, colorModeRgb},  {colorModeLab, colorModeLab},   {colorModeCmyk, colorModeCmyk},
               {colorModeGray, colorModePalette}};
  for (const Trip& t : trips) {
    SCOPED_TRACE(modeName(t.a) + " and back through " + modeName(t.b));
    ImagePtr original = makeImage(37, 11, t.a);
    fillRandom(original.get(), rng);
    ImagePtr middle = makeImage(37, 11, t.b);
    ImagePtr back = makeImage(37, 11, t.a);
    ASSERT_EQ(imageBlit(original.get(), middle.get(), 0, 0, 37, 11, 0, 0, blitCopy), 1);
    // Attached only now because grey to palette just copies the value as an index and needs no
    // palette. The way back has to look the indexes up.
    if (t.b == colorModePalette) {
      // Palette to grey goes through a grey ramp.
      static Palette ramp;
      for (int i = 0; i < 256; ++i) ramp.bytes.insert(ramp.bytes.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
      // middle keeps pointing at these bytes after the block ends, so ramp has to live longer than
      // the block. It is static for that.
      ramp.attach(middle.get());
    }
    ASSERT_EQ(imageBlit(middle.get(), back.get(), 0, 0, 37, 11, 0, 0, blitCopy), 1);
    EXPECT_TRUE(samePixels(original.get(), back.get()));
  }
  // A palette of distinct colours: palette to RGB and back by nearest colour gives the indexes again.
  Palette distinct;
  // The first component, i * 6, already differs for all 40 entries, so an exact search finds
  // distance 0 at one index only. Entry 10, for example, is {60, 205, 100}.
  for (int i = 0; i < 40; ++i) distinct.bytes.insert(distinct.bytes.end(), {uint8_t(i * 6), uint8_t(255 - i * 5), uint8_t(i * i % 256)});
  // 20 x 20 is 400 pixels and 70 x 70 is 4900, on either side of the 4096-pixel limit for the
  // exact search.
  for (int32_t size : {20, 70}) {  // exact search and inverse map
    ImagePtr indexed = makeImage(size, size, colorModePalette);
    distinct.attach(indexed.get());
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size; ++x) sampleAt(indexed.get(), 0, x, y) = uint8_t((x + 3 * y) % 40);
    ImagePtr rgb = makeImage(size, size, colorModeRgb);
    ImagePtr back = makeImage(size, size, colorModePalette);
    distinct.attach(back.get());
    ASSERT_EQ(imageBlit(indexed.get(), rgb.get(), 0, 0, size, size, 0, 0, blitCopy), 1);
    ASSERT_EQ(imageBlit(rgb.get(), back.get(), 0, 0, size, size, 0, 0, blitCopy), 1);
    // Above the limit only the return values are checked, because the map works on cells 16 values
    // wide. Entries 0 {0, 255, 0} and 1 {6, 250, 1} share the cell with corner (0, 240, 0), so
    // both cannot come back as themselves.
    if (size <= 64) {
      EXPECT_TRUE(samePixels(indexed.get(), back.get()));
    }
  }
}

TEST(ImageBlit, ClippingEdgeCases) {
  ImagePtr source = makeImage(20, 10, colorModeGray);
  // Gives each source pixel its own value from 1 to 200. A copied pixel can then be traced to its
  // origin, and 0 in a destination means it was not written.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) sampleAt(source.get(), 0, x, y) = uint8_t(1 + x + 20 * y);
  {  // destination x = -5 reads 5 columns further right and writes from column 0
    ImagePtr d = makeImage(10, 10, colorModeGray);
    // Of the 8 columns, 5 fall left of the destination. The remaining 3 read source columns 7 to 9
    // and land in columns 0 to 2, so column 3 stays 0.
    ASSERT_EQ(imageBlit(source.get(), d.get(), -5, 0, 8, 1, 2, 0, blitCopy), 1);
    EXPECT_EQ(sampleAt(d.get(), 0, 0, 0), sampleAt(source.get(), 0, 7, 0));
    EXPECT_EQ(sampleAt(d.get(), 0, 2, 0), sampleAt(source.get(), 0, 9, 0));
    EXPECT_EQ(sampleAt(d.get(), 0, 3, 0), 0);
  }
  {  // wholly outside: nothing written, still 1
    ImagePtr d = makeImage(10, 10, colorModeGray);
    // Three of these rectangles just touch an edge without overlapping it: x = 10 starts past the
    // last column, y = 10 past the last row, and x = -5 with width 5 ends before column 0. An
    // off-by-one in the clipping would write a row or column.
    for (auto r : std::vector<std::array<int32_t, 4>>{{10, 0, 5, 5}, {0, 10, 5, 5}, {-5, 0, 5, 5}, {0, -7, 5, 5}}) {
      EXPECT_EQ(imageBlit(source.get(), d.get(), r[0], r[1], r[2], r[3], 0, 0, blitCopy), 1);
    }
    // The same on the source side: column 20 is one past the end, and -5 with size 5 stops just
    // short of pixel (0, 0).
    EXPECT_EQ(imageBlit(source.get(), d.get(), 0, 0, 5, 5, 20, 0, blitCopy), 1);
    EXPECT_EQ(imageBlit(source.get(), d.get(), 0, 0, 5, 5, -5, -5, blitCopy), 1);
    ImagePtr zero = makeImage(10, 10, colorModeGray);
    EXPECT_TRUE(samePixels(d.get(), zero.get()));
  }
  // Random rectangles against a plain per-pixel reference.
  std::mt19937 rng(4);
  // The offsets reach beyond both images on every side, so clipping by source and by destination
  // gets mixed. Length starts at 1 because a zero size is refused with 0 instead of being clipped.
  std::uniform_int_distribution<int32_t> pos(-25, 25), len(1, 30);
  for (int i = 0; i < 400; ++i) {
    ImagePtr d = makeImage(12, 9, colorModeGray);
    int32_t dx = pos(rng), dy = pos(rng), w = len(rng), h = len(rng), sx = pos(rng), sy = pos(rng);
    ASSERT_EQ(imageBlit(source.get(), d.get(), dx, dy, w, h, sx, sy, blitCopy), 1);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        // Source pixel that would land on (x, y) without clipping. With dx = -5 and sx = 2,
        // destination column 0 reads column 0 + 5 + 2 = 7.
        int32_t u = x - dx + sx, v = y - dy + sy;
        // A pixel is written only if it lies in the requested rectangle and its source pixel
        // exists. The loops already limit x and y to the destination.
        bool copied = x >= dx && x < dx + w && y >= dy && y < dy + h && u >= 0 && u < 20 && v >= 0 && v < 10;
        // The rectangle is printed on failure so that the case can be replayed by itself. Seeded
        // sequences can differ between standard libraries, since uniform_int_distribution does not
        // have a prescribed algorithm.
        ASSERT_EQ(sampleAt(d.get(), 0, x, y), copied ? sampleAt(source.get(), 0, u, v) : 0)
            << dx << " " << dy << " " << w << " " << h << " " << sx << " " << sy << " at " << x << "," << y;
      }
  }
  // Random rectangles for every supported pair: only the clipped rectangle of the destination changes.
  const std::vector<std::pair<int32_t, int32_t>> pairs = {
      {1, 1}, {1, 2}, {1, 4}, {1, 8}, {2, 2}, {2, 4}, {2, 8}, {2, 16}, {4, 2}, {4, 4}, {4, 8},
      {8, 2}, {8, 4}, {8, 8}, {8, 16}, {16, 2}, {16, 8}, {16, 16}, {64, 8}, {64, 64}};
  for (auto [from, to] : pairs)
    for (int i = 0; i < 25; ++i) {
      ImagePtr s = makeImage(1 + len(rng) % 9, 1 + len(rng) % 7, from);
      ImagePtr d = makeImage(1 + len(rng) % 9, 1 + len(rng) % 7, to);
      // Both images get a palette whatever their mode, because pairs that look colours up or
      // search for them are refused without one.
      twoColors.attach(s.get());
      twoColors.attach(d.get());
      fillRandom(s.get(), rng);
      fillRandom(d.get(), rng);
      // Indices within the two-colour palette (one past its end is refused).
      if (from == colorModePalette)
        for (int32_t y = 0; y < s->height; ++y)
          for (int32_t x = 0; x < s->width; ++x) sampleAt(s.get(), 0, x, y) &= 1;
      ImagePtr before(imageDuplicate(d.get()));
      // Scaled down to offsets of -8 to 8 and sizes of 1 to 16, so that rectangles often overlap
      // images of at most 9 x 7.
      int32_t dx = pos(rng) / 3, dy = pos(rng) / 3, w = len(rng) / 2 + 1, h = len(rng) / 2 + 1;
      int32_t sx = pos(rng) / 3, sy = pos(rng) / 3;
      // Cycles through the four method values in bits 16 and 17, so each pair meets every method
      // several times.
      ASSERT_EQ(imageBlit(s.get(), d.get(), dx, dy, w, h, sx, sy, blitCopy | (uint32_t(i % 4) << 16)), 1);
      for (int32_t y = 0; y < d->height; ++y)
        for (int32_t x = 0; x < d->width; ++x) {
          int32_t u = x - dx + sx, v = y - dy + sy;
          bool copied = x >= dx && x < dx + w && y >= dy && y < dy + h && u >= 0 && u < s->width && v >= 0 &&
                        v < s->height;
          // Only pixels that must stay are compared. What a copied pixel becomes depends on the
          // pair and is covered by the conversion table test.
          if (!copied) {
            ASSERT_EQ(pixel(d.get(), x, y), pixel(before.get(), x, y)) << modeName(from) << " to " << modeName(to);
          }
        }
    }
  // Extreme coordinates do not overflow.
  ImagePtr d = makeImage(12, 9, colorModeGray);
  // Position plus width exceeds the int32_t range here, so a right edge computed in 32 bits would
  // wrap and could look as if it were inside.
  EXPECT_EQ(imageBlit(source.get(), d.get(), 0x7FFFFFF0, 0, 0x7FFFFFFF, 5, 0, 0, blitCopy), 1);
  // The rectangle ends exactly at column 0, so nothing is visible. Moving the source start right
  // by the clipped amount would give 0x7FFFFFFF + 0x7FFFFFFF, which also does not fit in 32 bits.
  EXPECT_EQ(imageBlit(source.get(), d.get(), -0x7FFFFFFF, 0, 0x7FFFFFFF, 5, 0x7FFFFFFF, 0, blitCopy), 1);
}

TEST(ImageBlit, ExchangeClearSetInvertOnAViewOfALargerImage) {
  std::mt19937 rng(5);
  // These modes have one, three and four channels, so an operation that handles only the first
  // channel would fail.
  for (int32_t mode : {colorModeGray, colorModeRgb, colorModeCmyk}) {
    SCOPED_TRACE(modeName(mode));
    ImagePtr big = makeImage(11, 7, mode);
    ImagePtr other = makeImage(6, 5, mode);
    fillRandom(big.get(), rng);
    fillRandom(other.get(), rng);
    ImagePtr bigBefore(imageDuplicate(big.get()));
    ImagePtr otherBefore(imageDuplicate(other.get()));
    // Area of the 4 x 3 rectangle at (3, 2), shared by the exchange and by the three fill
    // operations below.
    auto inside = [](int32_t x, int32_t y) { return x >= 3 && x < 7 && y >= 2 && y < 5; };

    // Destination (3, 2) pairs with source (1, 1), so big's pixel (x, y) comes from other's (x -
    // 2, y - 1), and the loop over other checks the opposite shift.
    ASSERT_EQ(imageBlit(other.get(), big.get(), 3, 2, 4, 3, 1, 1, blitExchange), 1);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 11; ++x)
        ASSERT_EQ(pixel(big.get(), x, y), inside(x, y) ? pixel(otherBefore.get(), x - 2, y - 1) : pixel(bigBefore.get(), x, y));
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 6; ++x) {
        bool swapped = x >= 1 && x < 5 && y >= 1 && y < 4;
        ASSERT_EQ(pixel(other.get(), x, y), swapped ? pixel(bigBefore.get(), x + 2, y + 1) : pixel(otherBefore.get(), x, y));
      }
    // A second identical exchange must undo the first in both images, which also brings other back
    // to its snapshot for the operations below.
    ASSERT_EQ(imageBlit(other.get(), big.get(), 3, 2, 4, 3, 1, 1, blitExchange), 1);
    EXPECT_TRUE(samePixels(big.get(), bigBefore.get()));
    EXPECT_TRUE(samePixels(other.get(), otherBefore.get()));

    // expected maps an old sample to its new value. The lambdas capture nothing, so they convert
    // to plain function pointers.
    struct Op {
      uint32_t code;
      int (*expected)(int);
    } ops[] = {{blitClear, [](int) { return 0; }}, {blitSetFull, [](int) { return 255; }},
               {blitInvert, [](int v) { return 255 - v; }}};
    for (const Op& op : ops) {
      ImagePtr target(imageDuplicate(bigBefore.get()));
      // The source only has to be valid here; its pixels do not enter the result and must stay
      // unchanged. The 4 x 3 area at its origin lies fully within its 6 x 5, so the whole
      // rectangle is expected to change.
      ASSERT_EQ(imageBlit(other.get(), target.get(), 3, 2, 4, 3, 0, 0, op.code), 1);
      for (int k = 0; k < big->channelCount; ++k)
        for (int32_t y = 0; y < 7; ++y)
          for (int32_t x = 0; x < 11; ++x) {
            int old = sampleAt(bigBefore.get(), k, x, y);
            ASSERT_EQ(sampleAt(target.get(), k, x, y), inside(x, y) ? op.expected(old) : old);
          }
      EXPECT_TRUE(samePixels(other.get(), otherBefore.get()));
    }
  }
  // Every operation through an explicit view: clipped to the view, nothing outside it touched.
  for (uint32_t op : {blitCopy, blitExchange, blitClear, blitSetFull, blitInvert}) {
    SCOPED_TRACE(op);
    ImagePtr big = makeImage(12, 9, colorModeRgb);
    ImagePtr source = makeImage(12, 9, colorModeRgb);
    fillRandom(big.get(), rng);
    fillRandom(source.get(), rng);
    ImagePtr before(imageDuplicate(big.get()));
    ImagePtr view = makeView(big.get(), 4, 2, 5, 4);
    ASSERT_TRUE(view);
    // The request extends past the view on every side. View pixel (0, 0) takes source (2, 1), and
    // only the 5 x 4 view may change although the memory around it belongs to the same image.
    EXPECT_EQ(imageBlit(source.get(), view.get(), -2, -1, 12, 9, 0, 0, op), 1);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        bool inside = x >= 4 && x < 9 && y >= 2 && y < 6;
        if (!inside) {
          ASSERT_EQ(pixel(big.get(), x, y), pixel(before.get(), x, y)) << x << "," << y;
        }
      }
    if (op == blitCopy) {
      // View pixel (0, 0) is pixel (4, 2) of big.
      EXPECT_EQ(pixel(big.get(), 4, 2), pixel(source.get(), 2, 1));
    }
    if (op == blitSetFull) {
      // Last pixel of the view, (4 + 5 - 1, 2 + 4 - 1) in big, so the fill has to reach the far
      // corner.
      EXPECT_EQ(pixel(big.get(), 8, 5), (std::vector<int>{255, 255, 255}));
    }
  }

  // Operation 3 on a whole 10 x 10 image, with the image as its own source.
  ImagePtr image = makeImage(10, 10, colorModeRgb);
  ASSERT_EQ(imageBlit(image.get(), image.get(), 0, 0, 10, 10, 0, 0, blitSetFull), 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(sampleAt(image.get(), k, 9, 9), 255);
  // Exchange of different layouts is refused.
  ImagePtr gray = makeImage(10, 10, colorModeGray);
  // Grey to RGB is a supported copy, but an exchange would also have to write RGB back into grey.
  // image is full of 255 by now, so a swap that had begun would show in gray.
  EXPECT_EQ(imageBlit(gray.get(), image.get(), 0, 0, 10, 10, 0, 0, blitExchange), 0);
  EXPECT_EQ(sampleAt(gray.get(), 0, 0, 0), 0);
  EXPECT_EQ(imageClear(nullptr), 0);
  EXPECT_EQ(imageSetFull(nullptr), 0);
  EXPECT_EQ(imageInvert(nullptr), 0);
}

// ---- RGB to palette ----

namespace {

// Error diffusion written out on a whole-image buffer of ints, straight from the weight tables.
std::vector<uint8_t> referenceDither(const Image* rgb, const Palette& palette, int method) {
  struct S {
    int dx, dy, w, d;
  };
  // Each share sends w / d of a pixel's error to the neighbour at (dx, dy). The fractions of each
  // table sum to 1, as in 7 + 3 + 1 + 5 = 16 sixteenths for method 2. No share points left in the
  // same row or upwards, so errors reach only pixels still to be visited.
  std::vector<S> shares;
  if (method == 2) shares = {{1, 0, 7, 16}, {-1, 1, 3, 16}, {1, 1, 1, 16}, {0, 1, 5, 16}};
  if (method == 1) shares = {{1, 0, 1, 4}, {2, 0, 1, 8}, {-2, 1, 1, 16}, {-1, 1, 1, 8}, {0, 1, 1, 4}, {1, 1, 1, 8}, {2, 1, 1, 16}};
  if (method == 3)
    shares = {{1, 0, 8, 42}, {2, 0, 4, 42}, {-2, 1, 1, 21}, {-1, 1, 4, 42}, {0, 1, 8, 42}, {1, 1, 4, 42},
              {2, 1, 1, 21}, {-2, 2, 1, 42}, {-1, 2, 1, 21}, {0, 2, 4, 42}, {1, 2, 1, 21}, {2, 2, 1, 42}};
  int w = rgb->width, h = rgb->height, n = int(palette.bytes.size() / 3);
  // Holds the samples together with the error received so far. Each entry stays within 0 to 255
  // because every addition is clamped.
  std::vector<int> v(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) v[(size_t(y) * w + x) * 3 + c] = sampleAt(rgb, c, x, y);
  uint8_t map[4096];
  // One entry per cell of 16 x 16 x 16 colours, holding the palette index nearest to the cell's
  // low corner. The first channel's high four bits are bits 0 to 3 of the cell number, the
  // second's bits 4 to 7 and the third's bits 8 to 11.
  for (int i = 0; i < 4096; ++i)
    map[i] = uint8_t(paletteNearestIndex((i & 15) * 16, i & 0xF0, ((i >> 8) & 15) * 16, nullptr, nullptr, nullptr,
                                         palette.bytes.data(), n));
  std::vector<uint8_t> out(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int* p = &v[(size_t(y) * w + x) * 3];
      // Builds the cell number in the layout of map. It relies on samples within 0 to 255; a
      // negative or larger one would index outside the table.
      int index = map[(p[0] >> 4) | (p[1] & 0xF0) | ((p[2] >> 4) << 8)];
      out[size_t(y) * w + x] = uint8_t(index);
      int e[3];
      // The error is measured from the full sample, not from the cell corner used for the choice,
      // so the rounding to cells is passed on as well.
      for (int c = 0; c < 3; ++c) e[c] = p[c] - palette.bytes[3 * index + c];
      for (const S& s : shares) {
        int nx = x + s.dx, ny = y + s.dy;
        // Shares that leave the image at the left, right or bottom are dropped and not spread over
        // the remaining neighbours. ny needs no lower check, as no dy is negative.
        if (nx < 0 || nx >= w || ny >= h) continue;
        int* q = &v[(size_t(ny) * w + nx) * 3];
        // Multiplies before dividing, and the division truncates towards zero: an error of 100 at
        // 3/16 gives 300 / 16 = 18, and -100 gives -18. Clamping after each share means the order
        // in which shares arrive can change the result.
        for (int c = 0; c < 3; ++c) q[c] = std::min(255, std::max(0, q[c] + e[c] * s.w / s.d));
      }
    }
  return out;
}

// Row by row without padding, the same layout as referenceDither returns, so the two vectors
// compare directly, also for a view.
std::vector<uint8_t> indexes(const Image* image) {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) out.push_back(sampleAt(image, 0, x, y));
  return out;
}

}  // namespace

TEST(ImageBlitPalette, SmallRectanglesSearchExactlyLargeOnesUseTheMap) {
  // 110 is nearer to 200 than to 0, but its map cell (corner 96) is nearer to 0.
  const Palette palette{{0, 0, 0, 200, 200, 200}};
  // Up to 4096 pixels the method value is ignored, including a 4 that matches none of the methods
  // used elsewhere in these tests.
  for (uint32_t method : {0u, 0x10000u, 0x20000u, 0x30000u, 0x40000u}) {
    SCOPED_TRACE(method);
    // Both sizes are exactly 4096 pixels, so the limit counts pixels and is not a bound on the
    // sides. 110 is 90 away from 200 and 110 away from 0, hence index 1.
    for (auto [w, h, expected] : std::vector<std::array<int, 3>>{{64, 64, 1}, {1, 4096, 1}}) {
      ImagePtr rgb = makeImage(w, h, colorModeRgb);
      fillPixel(rgb.get(), {110, 110, 110});
      ImagePtr out = makeImage(w, h, colorModePalette);
      palette.attach(out.get());
      ASSERT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, w, h, 0, 0, blitCopy | method), 1);
      for (uint8_t i : indexes(out.get())) ASSERT_EQ(i, expected);
    }
  }
  ImagePtr rgb = makeImage(65, 64, colorModeRgb);
  fillPixel(rgb.get(), {110, 110, 110});
  ImagePtr out = makeImage(65, 64, colorModePalette);
  palette.attach(out.get());
  // 65 x 64 is 4160 pixels, just over the limit. The corner 96 is 96 away from 0 and 104 away from
  // 200, so the same colour now gives index 0.
  ASSERT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, 65, 64, 0, 0, blitCopy), 1);
  for (uint8_t i : indexes(out.get())) ASSERT_EQ(i, 0);
}

TEST(ImageBlitPalette, DiffusionMatchesTheWeightsAndHalvesMidGrey) {
  // bits is the operation word for imageBlit, and code picks the matching weight table in
  // referenceDither. The two must stay in step.
  struct Method {
    const char* name;
    uint32_t bits;
    int code;
  } methods[] = {{"Burkes", blitBurkes, 1}, {"Floyd-Steinberg", blitFloydSteinberg, 2}, {"Stucki", blitStucki, 3}};
  std::mt19937 rng(6);
  for (const Method& m : methods) {
    SCOPED_TRACE(m.name);
    {  // flat mid-grey to black and white over 65 x 64 pixels
      ImagePtr rgb = makeImage(65, 64, colorModeRgb);
      fillPixel(rgb.get(), {128, 128, 128});
      ImagePtr out = makeImage(65, 64, colorModePalette);
      blackWhite.attach(out.get());
      // 4160 pixels, so the diffusion really runs. The method constant is passed alone, as copy is
      // operation 0.
      ASSERT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, 65, 64, 0, 0, m.bits), 1);
      std::vector<uint8_t> got = indexes(out.get());
      int on = 0;
      // Index 1 is white, so the sum counts the white pixels. Their share should be close to 128 /
      // 255, about one half.
      for (uint8_t i : got) on += i;
      EXPECT_NEAR(on / double(got.size()), 0.5, 0.03);
      EXPECT_EQ(got, referenceDither(rgb.get(), blackWhite, m.code));
      // The first row has no error from above: the grey alternates between white and black.
      for (int x = 0; x < 8; ++x) EXPECT_EQ(got[x], x % 2 == 0 ? 1 : 0) << x;
    }
    {  // from a view of a larger image into a view of a larger image
      ImagePtr rgbFull = makeImage(90, 70, colorModeRgb);
      fillRandom(rgbFull.get(), rng);
      ImagePtr outFull = makeImage(95, 72, colorModePalette);
      // 7 is not an index of the two-entry palette, so a write outside the view cannot pass for
      // untouched content.
      fillValue(outFull.get(), 0, 7);
      // Has to come before makeView, because nothing attaches a palette to the view itself and the
      // blit would be refused without one.
      blackWhite.attach(outFull.get());
      ImagePtr rgb = makeView(rgbFull.get(), 5, 3, 80, 60);
      ImagePtr out = makeView(outFull.get(), 11, 9, 80, 60);
      // 80 x 60 is 4800 pixels, still above the exact-search limit. The two views start at
      // different offsets in images of different widths, so mixing up their row steps would show.
      ASSERT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, 80, 60, 0, 0, m.bits), 1);
      ImagePtr plain(imageDuplicate(rgb.get()));
      EXPECT_EQ(indexes(out.get()), referenceDither(plain.get(), blackWhite, m.code));
      for (int32_t y = 0; y < 72; ++y)
        for (int32_t x = 0; x < 95; ++x)
          if (x < 11 || x >= 91 || y < 9 || y >= 69) {
            ASSERT_EQ(sampleAt(outFull.get(), 0, x, y), 7);
          }
    }
    // Random colours and a larger palette, odd sizes and thin images (neighbours off every edge).
    Palette palette;
    // The order of the rng calls is fixed, since a braced list is evaluated from left to right.
    for (int i = 0; i < 16; ++i)
      palette.bytes.insert(palette.bytes.end(), {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    // Every size is over 4096 pixels, so none falls back to the exact search. One-pixel-wide
    // images lose every sideways share, and one-pixel-high images lose every downward one.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{71, 63}, {1, 5000}, {5000, 1}, {2, 3000}, {3000, 2}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      ImagePtr rgb = makeImage(w, h, colorModeRgb);
      fillRandom(rgb.get(), rng);
      ImagePtr out = makeImage(w, h, colorModePalette);
      palette.attach(out.get());
      ASSERT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, w, h, 0, 0, m.bits), 1);
      EXPECT_EQ(indexes(out.get()), referenceDither(rgb.get(), palette, m.code));
    }
  }
}

TEST(ImageBlitPalette, FloydSteinbergSendsColumnOneErrorDownLeft) {
  // Column 0 of row 1 only hears from (0,0) down and (1,0) down-left: a 2-wide image shows it.
  ImagePtr rgb = makeImage(2, 2100, colorModeRgb);
  fillPixel(rgb.get(), {0, 0, 0});
  setPixel(rgb.get(), 1, 0, {100, 100, 100});  // black: error 100, 3/16 of it down-left = 18
  setPixel(rgb.get(), 0, 1, {120, 120, 120});  // 120 + 18 = 138 lies nearer white
  ImagePtr out = makeImage(2, 2100, colorModePalette);
  blackWhite.attach(out.get());
  // 2 x 2100 is 4200 pixels; the height is there only to get past the exact-search limit. Pixel
  // (0, 0) is exactly black and passes on no error, which leaves (1, 0) as the only source for (0,
  // 1).
  ASSERT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, 2, 2100, 0, 0, blitFloydSteinberg), 1);
  EXPECT_EQ(sampleAt(out.get(), 0, 0, 1), 1);
  EXPECT_EQ(indexes(out.get()), referenceDither(rgb.get(), blackWhite, 2));
  // Without that pixel's error, 120 stays black.
  setPixel(rgb.get(), 1, 0, {0, 0, 0});
  ASSERT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, 2, 2100, 0, 0, blitFloydSteinberg), 1);
  // 120 lies in the cell with corner 112, which is 112 from black and 143 from white. With the
  // extra 18 it was 138, whose corner 128 is nearer to white.
  EXPECT_EQ(sampleAt(out.get(), 0, 0, 1), 0);
}

TEST(ImageBlitPalette, RefusesAMissingPalette) {
  ImagePtr rgb = makeImage(8, 8, colorModeRgb);
  fillPixel(rgb.get(), {200, 10, 10});
  ImagePtr out = makeImage(8, 8, colorModePalette);
  fillValue(out.get(), 0, 7);
  // No palette has been attached to out, so there are no colours to search.
  EXPECT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, 8, 8, 0, 0, blitCopy), 0);
  uint8_t one[3] = {1, 2, 3};
  out->channels[0].palette = one;  // present but empty
  // A pointer with zero entries is refused as well, so pointer and count must both be present.
  EXPECT_EQ(imageBlit(rgb.get(), out.get(), 0, 0, 8, 8, 0, 0, blitCopy), 0);
  EXPECT_EQ(sampleAt(out.get(), 0, 3, 3), 7);
  ImagePtr gray = makeImage(8, 8, colorModeGray);
  out->channels[0].palette = nullptr;
  // The reverse case: a count without a pointer. It is tried with the palette image as source,
  // where the lookup would read through the null pointer.
  out->channels[0].paletteSize = 3;
  EXPECT_EQ(imageBlit(out.get(), gray.get(), 0, 0, 8, 8, 0, 0, blitCopy), 0);
  EXPECT_EQ(imageBlit(out.get(), rgb.get(), 0, 0, 8, 8, 0, 0, blitCopy), 0);
  // The red sample set at the start is intact, so the refused conversion wrote nothing.
  EXPECT_EQ(sampleAt(rgb.get(), 0, 3, 3), 200);
  // Palette to palette copies indexes and needs no palette.
  ImagePtr other = makeImage(8, 8, colorModePalette);
  EXPECT_EQ(imageBlit(out.get(), other.get(), 0, 0, 8, 8, 0, 0, blitCopy), 1);
  EXPECT_EQ(sampleAt(other.get(), 0, 3, 3), 7);
}

// ---- masked conversions ----

TEST(ImageConvertMasked, WeighsEveryMaskedPairAndIgnoresTheMaskWhereDue) {
  // unmasked is what the plain conversion gives. ignoresMask marks the pairs that write that value
  // whatever the mask says; the other pairs mix it with the old destination.
  struct Case {
    int32_t from, to;
    std::vector<int> in, unmasked;
    bool ignoresMask;
  } cases[] = {
      {colorModeBitmap, colorModeBitmap, {1}, {1}, false},
      {colorModeBitmap, colorModeGray, {255}, {255}, false},
      {colorModeBitmap, colorModePalette, {1}, {1}, false},
      {colorModeBitmap, colorModeRgb, {255}, {255, 255, 255}, false},
      {colorModeGray, colorModeGray, {200}, {200}, false},
      {colorModeGray, colorModePalette, {200}, {200}, false},
      {colorModeGray, colorModeRgb, {200}, {200, 200, 200}, false},
      {colorModeGray, colorModeCmyk, {55}, {0, 0, 0, 200}, false},
      {colorModePalette, colorModePalette, {1}, {1}, false},
      {colorModePalette, colorModeGray, {1}, {20}, true},
      {colorModePalette, colorModeRgb, {1}, {10, 20, 31}, true},
      {colorModeRgb, colorModeGray, {10, 20, 31}, {20}, false},
      {colorModeRgb, colorModeRgb, {10, 20, 31}, {10, 20, 31}, false},
      {colorModeRgb, colorModeCmyk, {10, 20, 30}, {20, 10, 0, 225}, false},
      {colorModeRgb, colorModePalette, {10, 20, 31}, {1}, true},
      {colorModeCmyk, colorModeGray, {100, 0, 0, 200}, {22}, false},
      {colorModeCmyk, colorModeRgb, {100, 0, 0, 200}, {0, 55, 55}, false},
      {colorModeCmyk, colorModeCmyk, {1, 2, 3, 4}, {1, 2, 3, 4}, false},
      {colorModeLab, colorModeLab, {10, 20, 30}, {10, 20, 30}, false},
      {colorModeLab, colorModeRgb, {10, 20, 30}, {10, 30, 20}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(modeName(c.from) + " to " + modeName(c.to));
    // The two ends and a middle weight: 0 must keep the old value, 255 must give the converted
    // one, and 128 exercises the rounding.
    for (int m : {0, 128, 255}) {
      ImagePtr source = makeImage(5, 3, c.from);
      ImagePtr destination = makeImage(5, 3, c.to);
      ImagePtr mask = makeImage(5, 3, colorModeGray);
      if (c.from == colorModePalette) twoColors.attach(source.get());
      if (c.to == colorModePalette) twoColors.attach(destination.get());
      fillPixel(source.get(), c.in);
      // Fills every channel with 90, so that expected can be computed from a known old value.
      std::vector<int> old(destination->channelCount, 90);
      fillPixel(destination.get(), old);
      fillValue(mask.get(), 0, uint8_t(m));
      ASSERT_EQ(imageConvertMasked(source.get(), destination.get(), mask.get(), blitCopy), 1);
      std::vector<int> expected;
      // Mixes per channel with truncating division. For grey 200 over 90 at mask 128 this is
      // (25600 + 11430) / 255 = 145. Where an index is weighed, the number itself is mixed and not
      // the colour behind it.
      for (size_t k = 0; k < c.unmasked.size(); ++k)
        expected.push_back(c.ignoresMask ? c.unmasked[k] : (c.unmasked[k] * m + (255 - m) * old[k]) / 255);
      EXPECT_EQ(pixel(destination.get(), 4, 2), expected) << "mask " << m;
    }
  }
  ImagePtr a = makeImage(5, 3, colorModeRgb);
  ImagePtr b = makeImage(5, 3, colorModeLab);
  ImagePtr mask = makeImage(5, 3, colorModeGray);
  ImagePtr small = makeImage(4, 3, colorModeGray);
  // An unsupported pair, a missing mask, a mask of another width and a null source are each
  // refused with 0.
  EXPECT_EQ(imageConvertMasked(a.get(), b.get(), mask.get(), blitCopy), 0);
  EXPECT_EQ(imageConvertMasked(a.get(), a.get(), nullptr, blitCopy), 0);
  EXPECT_EQ(imageConvertMasked(a.get(), a.get(), small.get(), blitCopy), 0);
  EXPECT_EQ(imageConvertMasked(nullptr, a.get(), mask.get(), blitCopy), 0);
}

// Source, destination and mask are equal-sized views at different offsets into images of different
// widths, so each needs its own row step. The whole destination image is checked, including the
// border around the view.
TEST(ImageConvertMasked, OnViewsOfLargerImages) {
  std::mt19937 rng(8);
  ImagePtr sourceFull = makeImage(10, 8, colorModeRgb);
  ImagePtr destinationFull = makeImage(13, 9, colorModeGray);
  ImagePtr maskFull = makeImage(7, 7, colorModeGray);
  for (Image* i : {sourceFull.get(), destinationFull.get(), maskFull.get()}) fillRandom(i, rng);
  ImagePtr before(imageDuplicate(destinationFull.get()));
  ImagePtr source = makeView(sourceFull.get(), 2, 1, 5, 4);
  ImagePtr destination = makeView(destinationFull.get(), 6, 3, 5, 4);
  ImagePtr mask = makeView(maskFull.get(), 1, 2, 5, 4);
  ASSERT_EQ(imageConvertMasked(source.get(), destination.get(), mask.get(), blitCopy), 1);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 13; ++x) {
      int old = sampleAt(before.get(), 0, x, y);
      int expected = old;
      if (x >= 6 && x < 11 && y >= 3 && y < 7) {
        int u = x - 6, v = y - 3;
        // Grey is the truncated mean of the three channels, computed before the mask is applied.
        // Weighing each channel first would round differently.
        int grey = (sampleAt(source.get(), 0, u, v) + sampleAt(source.get(), 1, u, v) + sampleAt(source.get(), 2, u, v)) / 3;
        int m = sampleAt(mask.get(), 0, u, v);
        expected = (grey * m + (255 - m) * old) / 255;
      }
      ASSERT_EQ(sampleAt(destinationFull.get(), 0, x, y), expected) << x << "," << y;
    }
}

// ---- masked blend kernel ----

TEST(ImageBlendMasked, MatchesTheShiftFormula) {
  // Comes before the first blend and before blendModeGetTable, since the expected values are read
  // from the same tables.
  blendTablesInit();
  std::mt19937 rng(9);
  for (int32_t mode : {colorModeGray, colorModeRgb, colorModeCmyk})
    for (int32_t id : {int32_t(blendNormal), int32_t(blendMultiply), int32_t(blendDifference), int32_t(12)}) {
      // out and the second mask are larger than the 7 x 5 top image. Only that area may be
      // blended, and the rest of out must keep its content.
      ImagePtr top = makeImage(7, 5, mode), base = makeImage(7, 5, mode), out = makeImage(9, 6, mode);
      ImagePtr m1 = makeImage(7, 5, colorModeGray), m2 = makeImage(8, 5, colorModeGray);
      for (Image* i : {top.get(), base.get(), out.get(), m1.get(), m2.get()}) fillRandom(i, rng);
      ImagePtr outBefore(imageDuplicate(out.get()));
      ASSERT_EQ(imageBlendMasked(top.get(), base.get(), out.get(), m1.get(), m2.get(), id), 1);
      const BlendTable* t = blendModeGetTable(id);
      for (int k = 0; k < top->channelCount; ++k)
        for (int32_t y = 0; y < 6; ++y)
          for (int32_t x = 0; x < 9; ++x) {
            int expected = sampleAt(outBefore.get(), k, x, y);
            if (x < 7 && y < 5) {
              int a = sampleAt(top.get(), k, x, y), b = sampleAt(base.get(), k, x, y);
              // The product of the two masks shifted down by 8, so two masks of 255 give 65025 >>
              // 8 = 254.
              int w = (sampleAt(m1.get(), 0, x, y) * sampleAt(m2.get(), 0, x, y)) >> 8;
              // The table is indexed by top * 256 + base, so swapping the two would matter for
              // modes that are not symmetric. The weights sum to 255 but the shift divides by 256:
              // even at w = 0, a base of 100 becomes 25500 >> 8 = 99. A rewrite that divides by
              // 255 would fail here.
              expected = (t[a * 256 + b] * w + (255 - w) * b) >> 8;
            }
            ASSERT_EQ(sampleAt(out.get(), k, x, y), expected) << mode << " " << id << " " << x << "," << y;
          }
    }
  ImagePtr a = makeImage(4, 4, colorModeGray), small = makeImage(3, 4, colorModeGray);
  // Both masks are required, and a base narrower than the top image is refused, although a larger
  // mask or output is accepted above.
  EXPECT_EQ(imageBlendMasked(a.get(), a.get(), a.get(), a.get(), nullptr, 0), 0);
  EXPECT_EQ(imageBlendMasked(a.get(), small.get(), a.get(), a.get(), a.get(), 0), 0);
  // Full masks never reach full weight in the shift form: white over black gives 253.
  ImagePtr white = makeImage(1, 1, colorModeGray), black = makeImage(1, 1, colorModeGray);
  ImagePtr full = makeImage(1, 1, colorModeGray), result = makeImage(1, 1, colorModeGray);
  fillValue(white.get(), 0, 255);
  fillValue(full.get(), 0, 255);
  // black keeps its initial zero, so only the white term contributes to the result.
  ASSERT_EQ(imageBlendMasked(white.get(), black.get(), result.get(), full.get(), full.get(), blendNormal), 1);
  EXPECT_EQ(sampleAt(result.get(), 0, 0, 0), (255 * 254) >> 8);
}
