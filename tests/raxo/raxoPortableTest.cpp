// The portable core of RAXO.DLL: size limits, rows into planes, and the first look at picture
// headers, with whole, truncated and lying files.
#include <gtest/gtest.h>

#include <cstring>

#include "raxo/pictureHeader.h"
#include "raxo/raxoPlanes.h"
#include "tests/raxo/pictureWriters.h"

namespace {

// Holds only a pointer to the bytes, so the vector must outlive every read made through it.
struct Memory {
  const Bytes* bytes;
};

// Stands in for a file reader. A read across the end is shortened and one at or past the end
// returns 0, so truncated input shows up as a short count. With 10 bytes, offset 8 and count 4, it
// copies 2 and returns 2.
size_t memoryReadAt(void* source, uint64_t offset, void* buffer, size_t count) {
  const Bytes& b = *static_cast<Memory*>(source)->bytes;
  if (offset >= b.size()) return 0;
  // Compares count with what remains rather than adding it to offset, so a huge count cannot wrap
  // the sum.
  size_t n = b.size() - size_t(offset) < count ? b.size() - size_t(offset) : count;
  std::memcpy(buffer, b.data() + offset, n);
  return n;
}

// Runs the two steps in the order a caller needs: the sniffed format selects how the header is
// read. An unrecognised format is passed on too, so the header reader must cope with it.
int headerOf(const Bytes& bytes, PictureHeader* header) {
  Memory m{&bytes};
  int format = pictureFormatSniff(bytes.data(), bytes.size());
  return pictureHeaderRead(format, memoryReadAt, &m, bytes.size(), header);
}

// Builds just enough JPEG to carry a frame header; there is no image data. Sizes are stored high
// byte first in 16 bits, so 65535 is the largest side it can express.
Bytes jpegBytes(uint8_t frameMarker, uint32_t width, uint32_t height, bool withApp) {
  Bytes b = {0xFF, 0xD8};
  if (withApp) {
    // The segment length 0x0010 counts its own two bytes, which leaves 14 bytes of payload.
    b.insert(b.end(), {0xFF, 0xE1, 0x00, 0x10});
    b.insert(b.end(), 14, 'x');
    b.insert(b.end(), {0xFF, 0xFF});  // fill byte before the next marker
  }
  // Length 0x11 is 17: two length bytes, one of precision, four of size, one component count and
  // three components of three bytes.
  b.insert(b.end(), {0xFF, frameMarker, 0x00, 0x11, 8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
                     uint8_t(width), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
  return b;
}

const std::vector<Rgb> fourColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

}  // namespace

// The pixel limit sits at exactly 2^28: 16384 by 16384 passes and one more row fails. In 32 bits,
// 65536 by 65536 would wrap to 0 and the width 0x100000001 would shrink to 1, so both would look
// small.
TEST(RaxoSize, LimitsInSixtyFourBits) {
  struct Case {
    int64_t width, height;
    uint32_t mode;
    int ok;
  } cases[] = {
      {1, 1, 8, 1},          {0, 5, 2, 0},          {5, 0, 2, 0},          {-1, 5, 2, 0},
      {1 << 28, 1, 16, 1},   {(1 << 28) + 1, 1, 2, 0}, {16384, 16384, 8, 1}, {16384, 16385, 8, 0},
      {65536, 65536, 2, 0},  {0x7FFFFFFF, 0x7FFFFFFF, 2, 0}, {0x100000001ll, 1, 2, 0},
      {3, 3, 3, 0},          {3, 3, 32, 0},         {3, 3, 64, 1},         {3, 3, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(raxoPictureSizeOk(c.width, c.height, c.mode), c.ok) << c.width << "x" << c.height << " " << c.mode;
  EXPECT_EQ(raxoModeChannels(16), 4u);
  EXPECT_EQ(raxoModeChannels(64), 3u);
  EXPECT_EQ(raxoModeChannels(4), 1u);
  EXPECT_EQ(raxoModeChannels(0), 0u);
}

TEST(RaxoPlanes, RowsLandAtStepsAndSkips) {
  // Planes of a 3 by 2 RGB picture in one block: step 4, 5 bytes skipped after each row.
  uint8_t block[2 * (3 * 4 + 5) + 8];
  // None of the sample values is 0xEE, so a surviving 0xEE proves that a byte was not written.
  std::memset(block, 0xEE, sizeof block);
  RaxoBufferInfo buffer{};
  buffer.width = 3;
  for (int k = 0; k < 3; ++k) buffer.pixelStep[k] = 4, buffer.rowSkip[k] = 5;
  // The planes start in reverse order, so the first channel lands at offset 2 of each pixel and a
  // source pixel 1, 2, 3 is stored as 3, 2, 1.
  uint8_t* planes[4] = {block + 2, block + 1, block + 0, nullptr};
  RaxoPlaneTarget target;
  ASSERT_EQ(raxoPlaneTargetSet(&target, &buffer, planes, 3, 2, 8), 1);
  const uint8_t row0[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, row1[9] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
  EXPECT_EQ(raxoPlanePutRow(&target, 0, row0), 1);
  EXPECT_EQ(raxoPlanePutRow(&target, 1, row1), 1);
  // The picture has rows 0 and 1 only, so row 2 must be refused.
  EXPECT_EQ(raxoPlanePutRow(&target, 2, row1), 0);
  const uint8_t expected[] = {3, 2, 1, 0xEE, 6, 5, 4, 0xEE, 9, 8, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                              13, 12, 11, 0xEE, 16, 15, 14, 0xEE, 19, 18, 17, 0xEE};
  EXPECT_EQ(0, std::memcmp(block, expected, sizeof expected));
  uint8_t back[9];
  EXPECT_EQ(raxoPlaneGetRow(&target, 1, back), 1);
  EXPECT_EQ(0, std::memcmp(back, row1, 9));
  EXPECT_EQ(raxoPlaneFillFrom(&target, 1, 0), 1);
  // Row 1 starts at 3 * 4 + 5 = 17. Its last pixel is at 25, with the first channel at 27. Offset
  // 20 is the unused fourth byte of its first pixel, which the fill must leave alone.
  EXPECT_EQ(block[17], 0);
  EXPECT_EQ(block[27], 0);
  EXPECT_EQ(block[20], 0xEE);

  // A narrower destination takes only its own columns; a missing plane or width is refused.
  buffer.width = 2;
  ASSERT_EQ(raxoPlaneTargetSet(&target, &buffer, planes, 3, 2, 8), 1);
  EXPECT_EQ(target.width, 2u);
  planes[2] = nullptr;
  EXPECT_EQ(raxoPlaneTargetSet(&target, &buffer, planes, 3, 2, 8), 0);
  // Mode 2 does not need the third plane, so the same null pointer that stops mode 8 is accepted
  // here.
  EXPECT_EQ(raxoPlaneTargetSet(&target, &buffer, planes, 3, 2, 2), 1);
  buffer.width = 0;
  EXPECT_EQ(raxoPlaneTargetSet(&target, &buffer, planes, 3, 2, 2), 0);
  buffer.width = 3;
  // The picture size is checked before the narrow destination can excuse it: 70000 squared is far
  // above 2^28 although only 3 columns would be stored.
  EXPECT_EQ(raxoPlaneTargetSet(&target, &buffer, planes, 70000, 70000, 2), 0);
}

TEST(PictureHeader, FormatsSizesAndCompression) {
  Bytes grey(7 * 3, 9), rgb(5 * 3 * 3, 7), index(13 * 3, 2);
  struct Case {
    const char* name;
    Bytes bytes;
    int format;
    int64_t width, height;
    uint32_t compression;
  } cases[] = {
      {"bmp", bmpBytes(5, 3, 24, {}, rgb, false), pictureFormatBmp, 5, 3, 0},
      {"bmp top-down", bmpBytes(5, 3, 24, {}, rgb, true), pictureFormatBmp, 5, 3, 0},
      {"bmp rle8", bmpRle8Bytes(13, 3, fourColours, index), pictureFormatBmp, 13, 3, 1},
      {"png", pngBytes(7, 3, 0, 8, {}, grey), pictureFormatPng, 7, 3, 4},
      {"gif", gifBytes(13, 3, fourColours, index), pictureFormatGif, 13, 3, 2},
      {"tiff", tiffBytes(7, 3, 1, 1, 8, {}, grey), pictureFormatTiff, 7, 3, 0},
      {"jpeg", jpegBytes(0xC0, 640, 480, true), pictureFormatJpeg, 640, 480, 5},
      {"jpeg arithmetic", jpegBytes(0xC9, 16, 8, false), pictureFormatJpeg, 16, 8, 8},
  };
  for (const Case& c : cases) {
    PictureHeader header;
    ASSERT_EQ(headerOf(c.bytes, &header), 1) << c.name;
    EXPECT_EQ(header.format, c.format) << c.name;
    EXPECT_EQ(header.width, c.width) << c.name;
    EXPECT_EQ(header.height, c.height) << c.name;
    EXPECT_EQ(header.compression, c.compression) << c.name;
    // Every shorter file is refused or read without reading past its end.
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      // An exact copy matters because the sniffer gets the raw pointer and length, while later
      // reads are clamped by memoryReadAt. A cut file may still succeed once its header is
      // complete, but then the width must be the true one.
      Bytes cut(c.bytes.begin(), c.bytes.begin() + long(n));
      PictureHeader h;
      int ok = headerOf(cut, &h);
      if (ok) {
        EXPECT_EQ(h.width, c.width) << c.name << " cut at " << n;
      }
    }
  }
  EXPECT_EQ(pictureFormatSniff(nullptr, 10), pictureFormatNone);
  const uint8_t text[] = "just some text in a file";
  EXPECT_EQ(pictureFormatSniff(text, sizeof text), pictureFormatNone);
}

TEST(PictureHeader, LyingSizesAreRefused) {
  Bytes grey(4, 0);
  Bytes png = pngBytes(2, 2, 0, 8, {}, grey);
  png[16] = 0x00, png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0;  // width 100000
  png[20] = 0x00, png[21] = 0x01, png[22] = 0x86, png[23] = 0xA0;  // height 100000
  Bytes bmp = bmpBytes(2, 2, 8, fourColours, grey, false);
  bmp[18] = 0xFF, bmp[19] = 0xFF, bmp[20] = 0xFF, bmp[21] = 0x7F;  // width 0x7FFFFFFF
  Bytes bmpNegativeWidth = bmpBytes(2, 2, 8, fourColours, grey, false);
  // The width becomes 0xFF000002, which is negative as a signed 32-bit number.
  bmpNegativeWidth[21] = 0xFF;
  Bytes bmpColours = bmpBytes(2, 2, 8, fourColours, grey, false);
  bmpColours[46] = 0x40, bmpColours[47] = 0x42, bmpColours[48] = 0x0F;  // a million palette entries
  Bytes bmpDepth = bmpBytes(2, 2, 8, fourColours, grey, false);
  bmpDepth[28] = 7;
  Bytes gif = gifBytes(2, 2, fourColours, grey);
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // screen 65535 by 65535
  Bytes gifFrame = gifBytes(2, 2, fourColours, grey);
  // The frame descriptor follows 13 bytes of signature and screen fields and a 256-entry palette
  // of three bytes each.
  size_t descriptor = 13 + 768;
  // 20000 squared is 400 million pixels, above the limit of 2^28, although the screen is still 2
  // by 2.
  gifFrame[descriptor + 5] = 0x20, gifFrame[descriptor + 6] = 0x4E;  // frame 20000 wide
  gifFrame[descriptor + 7] = 0x20, gifFrame[descriptor + 8] = 0x4E;  // and high
  // A wide screen and a tall first frame: each passes alone, the picture of both sides does not.
  Bytes gifCrossed = gifBytes(2, 2, fourColours, grey);
  gifCrossed[6] = 0x30, gifCrossed[7] = 0x75;  // screen 30000 wide
  gifCrossed[descriptor + 7] = 0x30, gifCrossed[descriptor + 8] = 0x75;  // frame 30000 high
  Bytes tiff = tiffBytes(2, 2, 1, 1, 8, {}, grey);
  // The first directory entry (width) as a LONG of 2^31.
  size_t ifd = tiff[4] | (tiff[5] << 8);
  // A directory starts with a two-byte entry count. Each 12-byte entry then has its type at offset
  // 2 and its value at offset 8; type 4 widens the value to 32 bits.
  tiff[ifd + 2 + 2] = 4;
  tiff[ifd + 2 + 8] = 0, tiff[ifd + 2 + 9] = 0, tiff[ifd + 2 + 10] = 0, tiff[ifd + 2 + 11] = 0x80;
  Bytes tiffCount = tiffBytes(2, 2, 1, 1, 8, {}, grey);
  // 65535 entries of 12 bytes would run far past the end of this small file. The offset found
  // above still holds because both files are built from the same arguments.
  tiffCount[ifd] = 0xFF, tiffCount[ifd + 1] = 0xFF;
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"png 100000 square", png},
      {"bmp 2^31-1 wide", bmp},
      {"bmp negative width", bmpNegativeWidth},
      {"bmp palette count", bmpColours},
      {"bmp depth 7", bmpDepth},
      {"gif screen", gif},
      {"gif frame", gifFrame},
      {"gif wide screen, tall frame", gifCrossed},
      {"jpeg 65535 square", jpegBytes(0xC0, 65535, 65535, false)},
      {"jpeg height 0", jpegBytes(0xC2, 100, 0, false)},
      {"tiff 2^31 wide", tiff},
      {"tiff entry count", tiffCount},
  };
  for (const Case& c : cases) {
    PictureHeader header;
    EXPECT_EQ(headerOf(c.bytes, &header), 0) << c.name;
  }
}

TEST(PictureHeader, DamagedHeadersAreReadInBounds) {
  std::vector<Bytes> wholes = {
      bmpBytes(9, 5, 8, fourColours, Bytes(45, 1), false), pngBytes(9, 5, 2, 8, {}, Bytes(135, 3)),
      gifBytes(9, 5, fourColours, Bytes(45, 2)), tiffBytes(9, 5, 2, 3, 8, {}, Bytes(135, 4)),
      jpegBytes(0xC0, 9, 5, true)};
  // A fixed seed makes each run damage the same bytes, so a failure can be repeated.
  uint32_t seed = 99;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    // The low bits of this kind of generator repeat after short periods, so they are dropped
    // before the remainders are taken.
    return seed >> 8;
  };
  for (const Bytes& whole : wholes)
    for (int round = 0; round < 2000; ++round) {
      Bytes b = whole;
      for (int i = 0, n = 1 + int(next() % 6); i < n; ++i) b[next() % b.size()] = uint8_t(next());
      // Removes from nothing up to one byte less than half, so more than half the file always
      // stays: 100 bytes shrink to 51 at the least.
      b.resize(b.size() - next() % (b.size() / 2));
      PictureHeader header;
      // Damage may leave a header readable, so success is allowed. What must hold is that any
      // accepted size also passes the limits in a four-channel mode.
      if (headerOf(b, &header)) {
        EXPECT_EQ(raxoPictureSizeOk(header.width, header.height, 16), 1);
      }
    }
}
