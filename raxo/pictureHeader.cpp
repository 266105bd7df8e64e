/*
 * Recognises a picture file by its first bytes and reads size, compression and, where stated,
 * channels and frames without decoding a pixel. pictureHeaderRead clears the result, wraps the
 * caller's read callback in a Reader and passes both to the walker of the requested format. The
 * walkers fetch bytes only through Reader::get, which holds every range against the file size, and
 * accept a header only when its sizes pass sizeOk. They do not test the signature again, so
 * pictureFormatSniff comes first to choose the format. After a result of 0 the output may be half
 * filled and is not to be used.
 */
#include "raxo/pictureHeader.h"

#include <cstring>

#include "raxo/raxoApi.h"
#include "raxo/raxoPlanes.h"

namespace {

struct Reader {
  PictureReadAt read;
  void* source;
  uint64_t size;
  // Comparing count with size - offset avoids a sum that could wrap: with size 10, offset 8 and
  // count 4, 4 > 2 fails. A short read by the callback fails too.
  bool get(uint64_t offset, void* buffer, size_t count) const {
    if (offset > size || count > size - offset) return false;
    return read(source, offset, buffer, count) == count;
  }
};

// Bytes are combined one by one, so neither alignment nor the machine's byte order matters: 34 12
// gives 0x1234.
uint32_t le16(const uint8_t* p) { return p[0] | (uint32_t(p[1]) << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }
uint32_t be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t be32(const uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }

// The size check for a stated size, in the widest mode (four planes) a loader makes of it.
bool sizeOk(int64_t width, int64_t height) { return raxoPictureSizeOk(width, height, 16) != 0; }

int readBmp(const Reader& r, PictureHeader* out) {
  uint8_t h[30];
  if (!r.get(0, h, sizeof h)) return 0;
  uint32_t headerSize = le32(h + 14);
  // The 12-byte header has unsigned 16-bit sides, the longer ones signed 32-bit sides; the
  // accepted lengths match those in pictureFormatSniff.
  if (headerSize == 12) {
    out->width = le16(h + 18);
    out->height = le16(h + 20);
    out->compression = raxoCompressionNone;
  } else if (headerSize >= 40 && headerSize <= 1024) {
    uint8_t v[40];
    if (!r.get(14, v, sizeof v)) return 0;
    int32_t width = int32_t(le32(v + 4)), height = int32_t(le32(v + 8));
    uint32_t bits = le16(v + 14), colours = le32(v + 32);
    // A palette longer than the depth can index is a lie a decoder would read.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    // Depth 4 allows up to 16 colours. The bits <= 8 test also keeps the shift from reaching 32,
    // which would be undefined.
    if (colours > 256 || (bits <= 8 && colours > (1u << bits))) return 0;
    out->width = width;
    // Negative heights are top-down pictures.
    out->height = height < 0 ? -int64_t(height) : height;
    switch (le32(v + 16)) {
      case 1: case 2: out->compression = raxoCompressionRle; break;
      case 4: out->compression = raxoCompressionJpeg; break;
      case 5: out->compression = raxoCompressionHuffman; break;
      default: out->compression = raxoCompressionNone; break;
    }
  } else {
    return 0;
  }
  return sizeOk(out->width, out->height);
}

int readPng(const Reader& r, PictureHeader* out) {
  // 33 bytes are the signature (8), then length, type, 13 data bytes and checksum of the first
  // chunk; the checksum is not compared.
  uint8_t h[33];
  if (!r.get(0, h, sizeof h)) return 0;
  if (be32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0) return 0;
  out->width = be32(h + 16);
  out->height = be32(h + 20);
  // Indexed by PNG colour type, so type 6 (RGBA) gives 4. Undefined types give 0, meaning unknown,
  // and do not refuse the file.
  static const uint8_t channelsByType[7] = {1, 0, 3, 1, 2, 0, 4};
  out->channels = h[25] < 7 ? channelsByType[h[25]] : 0;
  out->compression = raxoCompressionHuffman;
  return sizeOk(out->width, out->height);
}

int readGif(const Reader& r, PictureHeader* out) {
  uint8_t h[13];
  if (!r.get(0, h, sizeof h)) return 0;
  out->width = le16(h + 6);
  out->height = le16(h + 8);
  out->compression = raxoCompressionLzw;
  // Replaces the 1 set by pictureHeaderRead, because here the frames are counted and 0 means none
  // was found yet.
  out->frames = 0;
  if (!sizeOk(out->width, out->height)) return 0;
  uint64_t at = 13;
  // The low three bits n stand for 2^(n+1) colours of 3 bytes: 0x81 gives 3 << 2 = 12 bytes, four
  // colours.
  if (h[10] & 0x80) at += 3u << ((h[10] & 7) + 1);
  // Every frame is decoded at once: their sizes together must pass.
  int64_t pixels = 0;
  for (;;) {
    uint8_t kind;
    if (!r.get(at, &kind, 1)) return out->frames ? 1 : 0;  // a missing trailer is tolerated
    at += 1;
    if (kind == 0x3B) break;
    if (kind == 0x21) {
      // After the label an extension is only length-prefixed blocks, so the loop below skips it
      // without knowing its kind.
      at += 1;  // label
    } else if (kind == 0x2C) {
      uint8_t d[9];
      if (!r.get(at, d, sizeof d)) return 0;
      int64_t width = le16(d + 4), height = le16(d + 6);
      if (!sizeOk(width, height)) return 0;
      pixels += width * height;
      // Checked per frame, so a long animation is refused as soon as the total passes the limit.
      if (pixels > raxoMaxPixels) return 0;
      // Each side takes the larger value: a 10 x 60000 screen with a 60000 x 10 first frame
      // becomes 60000 x 60000.
      if (out->frames == 0 && (width != out->width || height != out->height)) {
        // The first frame's own size is the picture's when it is larger than the screen.
        if (width > out->width) out->width = width;
        if (height > out->height) out->height = height;
        // Each side can pass alone while the screen's width with the frame's height does not.
        if (!sizeOk(out->width, out->height)) return 0;
      }
      ++out->frames;
      at += 9;
      if (d[8] & 0x80) at += 3u << ((d[8] & 7) + 1);
      at += 1;  // LZW code size
    } else {
      return out->frames ? 1 : 0;
    }
    // Sub-blocks up to the empty one.
    for (;;) {
      uint8_t length;
      if (!r.get(at, &length, 1)) return out->frames ? 1 : 0;
      // The position grows by at least 1 each time, so damaged lengths still run into the file end
      // and finish the loop.
      at += 1 + uint64_t(length);
      if (length == 0) break;
    }
  }
  return out->frames ? 1 : 0;
}

int readJpeg(const Reader& r, PictureHeader* out) {
  uint64_t at = 2;
  // The cap bounds the work on a file of endless fill bytes, each of which costs one round.
  for (int markers = 0; markers < 100000; ++markers) {
    uint8_t m[2];
    if (!r.get(at, m, 2)) return 0;
    if (m[0] != 0xFF) return 0;
    if (m[1] == 0xFF) {  // fill byte
      // Advances one byte only, since the second 0xFF may start the real marker: FF FF C0 is read
      // next as FF C0.
      at += 1;
      continue;
    }
    at += 2;
    uint8_t code = m[1];
    // These markers stand alone; reading a length after them would lose the segment chain.
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;
    if (code == 0xD9 || code == 0xDA) return 0;  // no frame header before the data
    uint8_t l[2];
    if (!r.get(at, l, 2)) return 0;
    uint32_t length = be16(l);
    // The length counts its own two bytes, so a smaller value cannot be right.
    if (length < 2) return 0;
    // C4, C8 and CC lie in the range but carry tables or are reserved, not frame headers.
    bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    if (frame) {
      uint8_t f[6];
      // f starts after the length: precision, height, width, component count. Its 6 bytes and the
      // 2 of the length make the minimum of 8.
      if (length < 8 || !r.get(at + 2, f, sizeof f)) return 0;
      out->height = be16(f + 1);
      out->width = be16(f + 3);
      out->channels = f[5];
      out->compression = code >= 0xC9 ? raxoCompressionArithmetic : raxoCompressionJpeg;
      return sizeOk(out->width, out->height);
    }
    at += length;
  }
  return 0;
}

int readTiff(const Reader& r, PictureHeader* out) {
  uint8_t h[8];
  if (!r.get(0, h, sizeof h)) return 0;
  bool little = h[0] == 'I';
  auto u16 = [little](const uint8_t* p) { return little ? le16(p) : be16(p); };
  auto u32 = [little](const uint8_t* p) { return little ? le32(p) : be32(p); };
  uint64_t directory = u32(h + 4);
  uint8_t c[2];
  if (!r.get(directory, c, 2)) return 0;
  uint32_t count = u16(c);
  if (count == 0 || count > 4096) return 0;
  // A missing width or height tag leaves -1, which no unsigned entry value can produce.
  int64_t width = -1, height = -1, tileWidth = 0, tileHeight = 0;
  // TIFF's default when the compression tag is absent.
  uint32_t compression = 1;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t e[12];
    // Entries of 12 bytes follow the 2-byte count; 12ull keeps the offset in 64 bits.
    if (!r.get(directory + 2 + 12ull * i, e, sizeof e)) return 0;
    uint32_t tag = u16(e), type = u16(e + 2);
    // SHORT values sit in the first two bytes of the value field, LONG in all four.
    uint32_t value = type == 3 ? u16(e + 8) : u32(e + 8);
    if (type != 3 && type != 4) continue;
    switch (tag) {
      case 256: width = value; break;
      case 257: height = value; break;
      case 259: compression = value; break;
      case 277: out->channels = value; break;
      case 322: tileWidth = value; break;
      case 323: tileHeight = value; break;
      default: break;
    }
  }
  out->width = width;
  out->height = height;
  switch (compression) {
    case 1: out->compression = raxoCompressionNone; break;
    case 2: case 3: case 4: out->compression = raxoCompressionCcitt; break;
    case 5: out->compression = raxoCompressionLzw; break;
    case 6: case 7: out->compression = raxoCompressionJpeg; break;
    case 8: case 32946: out->compression = raxoCompressionHuffman; break;
    case 32773: out->compression = raxoCompressionRle; break;
    default: out->compression = raxoCompressionLossy; break;
  }
  // One tile tag alone is enough to have both sides checked, the absent one as 0.
  if ((tileWidth || tileHeight) && !sizeOk(tileWidth, tileHeight)) return 0;
  return sizeOk(width, height);
}

}  // namespace

int pictureFormatSniff(const uint8_t* head, size_t count) {
  if (!head) return pictureFormatNone;
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (count >= 8 && std::memcmp(head, png, 8) == 0) return pictureFormatPng;
  if (count >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return pictureFormatJpeg;
  if (count >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0))
    return pictureFormatGif;
  if (count >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0))
    return pictureFormatTiff;
  // Two letters are a weak signature, so the header length must also be one that readBmp accepts.
  if (count >= 18 && head[0] == 'B' && head[1] == 'M') {
    uint32_t headerSize = le32(head + 14);
    if (headerSize == 12 || (headerSize >= 40 && headerSize <= 1024)) return pictureFormatBmp;
  }
  return pictureFormatNone;
}

int pictureHeaderRead(int32_t format, PictureReadAt read, void* source, uint64_t fileSize, PictureHeader* out) {
  if (!read || !out) return 0;
  std::memset(out, 0, sizeof *out);
  out->format = format;
  out->frames = 1;
  Reader r{read, source, fileSize};
  switch (format) {
    case pictureFormatBmp: return readBmp(r, out);
    case pictureFormatGif: return readGif(r, out);
    case pictureFormatJpeg: return readJpeg(r, out);
    case pictureFormatPng: return readPng(r, out);
    case pictureFormatTiff: return readTiff(r, out);
    default: return 0;
  }
}
