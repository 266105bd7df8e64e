/*
 * Builds small BMP, PNG, GIF and TIFF files in memory so that tests know each sample a reader
 * should return. The picture functions take samples top row first, pack them into the row layout
 * of the format, and append headers and data to a Bytes through the little-endian or big-endian
 * put functions. Compressed formats use their simplest legal form, such as stored blocks or runs
 * of one pixel, so no real compressor is needed. Sizes and palette indexes are not checked: the
 * caller must pass enough samples and a depth the format knows.
 */
#include "tests/raxo/pictureWriters.h"

#include <cstring>

// Bits above the low 16 are dropped: 0x1234 becomes 34 12.
void put16le(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32le(Bytes& b, uint32_t v) {
  put16le(b, v & 0xFFFF);
  put16le(b, v >> 16);
}
void put32be(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// The i >> 3 term shifts the sequence every eight bytes, so rows or pixels read from the wrong
// place are likely to differ. With seed 1, byte 0 is 11 and byte 8 is 296 + 11 + 5 = 312, cut to
// 56.
Bytes pattern(size_t count, int seed) {
  Bytes b(count);
  for (size_t i = 0; i < count; ++i) b[i] = uint8_t((i * 37 + seed * 11 + (i >> 3) * 5) & 0xFF);
  return b;
}

namespace {

void bmpHeaders(Bytes& out, int width, int height, int bits, uint32_t compression, const std::vector<Rgb>& palette,
                uint32_t imageBytes, bool topDown) {
  uint32_t paletteBytes = bits <= 8 ? uint32_t(palette.size()) * 4 : 0;
  // Pixel data follows the 14-byte file header, the 40-byte information header and the palette: 54
  // for 24 bits, 70 with four colours.
  uint32_t offset = 14 + 40 + paletteBytes;
  out.push_back('B');
  out.push_back('M');
  put32le(out, offset + imageBytes);
  put32le(out, 0);
  put32le(out, offset);
  put32le(out, 40);
  put32le(out, uint32_t(width));
  // A negative height tells the reader that the first stored row is the top one.
  put32le(out, uint32_t(topDown ? -height : height));
  put16le(out, 1);
  put16le(out, uint32_t(bits));
  put32le(out, compression);
  put32le(out, imageBytes);
  put32le(out, 2835);
  put32le(out, 2835);
  put32le(out, bits <= 8 ? uint32_t(palette.size()) : 0);
  put32le(out, 0);
  if (bits <= 8)
    for (const Rgb& c : palette) {
      // BMP palette entries are stored blue first, with a fourth reserved byte.
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
      out.push_back(0);
    }
}

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // The mask 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The length counts only the data, while the CRC covers the four type letters as well.
void pngChunk(Bytes& out, const char* type, const Bytes& data) {
  put32be(out, uint32_t(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32be(out, crc32(body.data(), body.size()));
}

}  // namespace

Bytes bmpBytes(int width, int height, int bits, const std::vector<Rgb>& palette, const Bytes& samples,
               bool topDown) {
  // Rows are padded to four bytes: 5 pixels of 24 bits need 15 bytes and take 16, 9 pixels of 1
  // bit take 4.
  uint32_t stride = (uint32_t(width) * bits + 31) / 32 * 4;
  Bytes pixels(size_t(stride) * height, 0);
  int channels = bits <= 8 ? 1 : 3;
  for (int y = 0; y < height; ++y) {
    // Samples come top row first, so for a bottom-up file row 0 goes to the end of the pixel
    // block.
    uint8_t* row = pixels.data() + size_t(topDown ? y : height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint8_t* s = samples.data() + (size_t(y) * width + x) * channels;
      // The leftmost pixel takes the highest bits of its byte, here and in the 4-bit case.
      if (bits == 1) row[x >> 3] |= uint8_t((s[0] & 1) << (7 - (x & 7)));
      else if (bits == 4) row[x >> 1] |= uint8_t((s[0] & 15) << (x & 1 ? 0 : 4));
      else if (bits == 8) row[x] = s[0];
      else {
        int step = bits / 8;
        row[x * step] = s[2];
        row[x * step + 1] = s[1];
        row[x * step + 2] = s[0];
        if (step == 4) row[x * step + 3] = 0;
      }
    }
  }
  Bytes out;
  bmpHeaders(out, width, height, bits, 0, palette, uint32_t(pixels.size()), topDown);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Each pixel is a run of length one, so a row of 13 takes 26 bytes and a two-byte marker. Rows go
// bottom first, as run-length BMPs require.
Bytes bmpRle8Bytes(int width, int height, const std::vector<Rgb>& palette, const Bytes& indexes) {
  Bytes data;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      data.push_back(1);
      data.push_back(indexes[size_t(y) * width + x]);
    }
    data.push_back(0);
    data.push_back(y == 0 ? 1 : 0);  // end of line, end of picture
  }
  Bytes out;
  bmpHeaders(out, width, height, 8, 1, palette, uint32_t(data.size()), false);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes pngBytes(int width, int height, int colorType, int depth, const std::vector<Rgb>& palette,
               const Bytes& samples) {
  // Indexed by PNG colour type; 1 and 5 are not colour types and have no channels.
  static const int channelsByType[7] = {1, 0, 3, 1, 2, 0, 4};
  int channels = channelsByType[colorType];
  size_t rowBytes = (size_t(width) * channels * depth + 7) / 8;
  Bytes raw;
  size_t at = 0;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    Bytes row(rowBytes, 0);
    if (depth < 8) {
      for (int x = 0; x < width; ++x) {
        // Packs from the high bits down: at depth 1 pixel 2 shifts by 5, at depth 4 pixel 1 shifts
        // by 0.
        int shift = 8 - depth - (x * depth) % 8;
        row[size_t(x) * depth / 8] |= uint8_t(samples[at++] << shift);
      }
    } else {
      std::memcpy(row.data(), samples.data() + at, rowBytes);
      at += rowBytes;
    }
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // zlib stream of stored blocks.
  Bytes z = {0x78, 0x01};
  // A stored block holds at most 65535 bytes. The i == 0 test still gives empty data its one final
  // block.
  for (size_t i = 0; i < raw.size() || i == 0;) {
    size_t n = raw.size() - i < 65535 ? raw.size() - i : 65535;
    z.push_back(i + n == raw.size() ? 1 : 0);
    put16le(z, uint32_t(n));
    put16le(z, uint32_t(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + long(i), raw.begin() + long(i + n));
    i += n;
    if (n == 0) break;
  }
  // Adler-32 of the unpacked bytes, which ends a zlib stream high byte first.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  put32be(z, (b << 16) | a);
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  put32be(ihdr, uint32_t(width));
  put32be(ihdr, uint32_t(height));
  ihdr.push_back(uint8_t(depth));
  ihdr.push_back(uint8_t(colorType));
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  pngChunk(out, "IHDR", ihdr);
  if (colorType == 3) {
    Bytes plte;
    for (const Rgb& c : palette) {
      plte.push_back(c.r);
      plte.push_back(c.g);
      plte.push_back(c.b);
    }
    pngChunk(out, "PLTE", plte);
  }
  pngChunk(out, "IDAT", z);
  pngChunk(out, "IEND", Bytes());
  return out;
}

Bytes gifBytes(int width, int height, const std::vector<Rgb>& palette, const Bytes& indexes) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  put16le(out, uint32_t(width));
  put16le(out, uint32_t(height));
  out.push_back(0xF7);  // global table of 256 entries
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 256; ++i) {
    Rgb c = i < int(palette.size()) ? palette[size_t(i)] : Rgb{0, 0, 0};
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  out.push_back(0x2C);
  put16le(out, 0);
  put16le(out, 0);
  put16le(out, uint32_t(width));
  put16le(out, uint32_t(height));
  out.push_back(0);
  out.push_back(8);  // minimum code size
  // Every code 9 bits: a clear code before the table could grow past 9 bits.
  Bytes codes;
  uint32_t bits = 0, count = 0;
  // Codes are packed from the low bit up; up to 7 bits wait in bits for the next code.
  auto emit = [&](uint32_t code) {
    bits |= code << count;
    count += 9;
    while (count >= 8) {
      codes.push_back(uint8_t(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  int sinceClear = 0;
  emit(256);
  for (uint8_t v : indexes) {
    // Readers add a table entry for each code after the first, so 200 literals reach about entry
    // 457, below the 512 where codes would widen to 10 bits.
    if (sinceClear == 200) {
      emit(256);
      sinceClear = 0;
    }
    emit(v);
    ++sinceClear;
  }
  emit(257);
  if (count) codes.push_back(uint8_t(bits));
  // GIF data travels in sub-blocks of at most 255 bytes, each led by its length and closed by an
  // empty one.
  for (size_t i = 0; i < codes.size(); i += 255) {
    size_t n = codes.size() - i < 255 ? codes.size() - i : 255;
    out.push_back(uint8_t(n));
    out.insert(out.end(), codes.begin() + long(i), codes.begin() + long(i + n));
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

Bytes tiffBytes(int width, int height, int photometric, int samplesPerPixel, int bits,
                const std::vector<Rgb>& palette, const Bytes& samples) {
  Bytes data;
  if (bits == 4) {
    size_t rowBytes = (size_t(width) + 1) / 2;
    for (int y = 0; y < height; ++y) {
      Bytes row(rowBytes, 0);
      for (int x = 0; x < width; ++x) row[size_t(x) / 2] |= uint8_t((samples[size_t(y) * width + x] & 15) << (x & 1 ? 0 : 4));
      data.insert(data.end(), row.begin(), row.end());
    }
  } else {
    data = samples;
  }
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  std::vector<Entry> entries;
  // The file is laid out as header, strip, bit depths, colour map, directory, and the offsets are
  // worked out before anything is written. A 9 by 5 picture of 4 bits has 25 data bytes, so the
  // depths move from 33 to the even offset 34, the colours start at 36 and the directory at 132.
  uint32_t dataOffset = 8;
  uint32_t bitsOffset = dataOffset + uint32_t(data.size());
  bitsOffset += bitsOffset & 1;
  uint32_t colourOffset = bitsOffset + 2 * uint32_t(samplesPerPixel);
  uint32_t colourCount = photometric == 3 ? 3u << bits : 0;
  uint32_t ifdOffset = colourOffset + 2 * colourCount;
  // TIFF wants directory entries in ascending tag order, so a new one must be added in its place.
  entries.push_back({256, 3, 1, uint32_t(width)});
  entries.push_back({257, 3, 1, uint32_t(height)});
  entries.push_back({258, 3, uint32_t(samplesPerPixel), samplesPerPixel == 1 ? uint32_t(bits) : bitsOffset});
  entries.push_back({259, 3, 1, 1});
  entries.push_back({262, 3, 1, uint32_t(photometric)});
  entries.push_back({273, 4, 1, dataOffset});
  entries.push_back({277, 3, 1, uint32_t(samplesPerPixel)});
  entries.push_back({278, 3, 1, uint32_t(height)});
  entries.push_back({279, 4, 1, uint32_t(data.size())});
  entries.push_back({284, 3, 1, 1});
  if (photometric == 3) entries.push_back({320, 3, colourCount, colourOffset});
  Bytes out = {'I', 'I', 42, 0};
  put32le(out, ifdOffset);
  out.insert(out.end(), data.begin(), data.end());
  while (out.size() < bitsOffset) out.push_back(0);
  for (int i = 0; i < samplesPerPixel; ++i) put16le(out, uint32_t(bits));
  if (photometric == 3) {
    uint32_t n = 1u << bits;
    // The colour map holds all reds, then all greens, then all blues. Multiplying by 257 spreads 8
    // bits over 16, so 255 becomes 65535.
    for (int channel = 0; channel < 3; ++channel)
      for (uint32_t i = 0; i < n; ++i) {
        Rgb c = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
        uint8_t v = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
        put16le(out, uint32_t(v) * 257);
      }
  }
  put16le(out, uint32_t(entries.size()));
  for (const Entry& e : entries) {
    put16le(out, e.tag);
    put16le(out, e.type);
    put32le(out, e.count);
    // A single short sits in the first two bytes of the four-byte value field; the rest is zero.
    if (e.type == 3 && e.count == 1) {
      put16le(out, e.value);
      put16le(out, 0);
    } else {
      put32le(out, e.value);
    }
  }
  put32le(out, 0);
  return out;
}
