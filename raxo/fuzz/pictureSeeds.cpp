// Writes the seed corpus of the picture-header fuzz target into a folder: small GIF (one frame, and
// two frames with extensions), JPEG (baseline with its tables, progressive behind an APP1 and fill
// bytes), TIFF (grey, RGB, palette, and a big-endian tiled header) and a BMP and a PNG.
#include <cstdio>
#include <string>

#include "tests/raxo/pictureWriters.h"

namespace {
int save(const std::string& path, const Bytes& b) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  size_t n = fwrite(b.data(), 1, b.size(), f);
  return fclose(f) == 0 && n == b.size();
}

void put16be(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

// An 8 x 8 mid-grey baseline JPEG a decoder reads whole: one-code Huffman tables, DC 0 then EOB.
Bytes jpegBaseline() {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
  b.insert(b.end(), 64, 1);
  b.insert(b.end(), {0xFF, 0xC0, 0x00, 0x0B, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
  for (uint8_t table : {uint8_t(0x00), uint8_t(0x10)}) {
    b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, table, 1});
    b.insert(b.end(), 15, 0);
    b.push_back(0);  // the one symbol: DC category 0, or AC end of block
  }
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, 63, 0});
  b.push_back(0x3F);  // the codes 0 and 0, padded with ones
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

Bytes jpegProgressive() {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x0A, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0xFF, 0xFF};
  b.insert(b.end(), {0xFF, 0xC2, 0x00, 0x11, 8});
  put16be(b, 20);
  put16be(b, 30);
  b.insert(b.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 0, 0, 0xFF, 0xD9});
  return b;
}

Bytes gifAnimated() {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  put16le(b, 6);
  put16le(b, 4);
  b.insert(b.end(), {0x81, 0, 0, 0, 0, 0, 255, 255, 255, 10, 20, 30, 40, 50, 60});
  b.insert(b.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
  for (int frame = 0; frame < 2; ++frame) {
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0});
    b.push_back(0x2C);
    put16le(b, uint32_t(frame));
    put16le(b, 0);
    put16le(b, 5);
    put16le(b, 4);
    b.push_back(frame ? 0x80 : 0);  // the second frame has a local table of two entries
    if (frame) b.insert(b.end(), {1, 2, 3, 4, 5, 6});
    b.insert(b.end(), {2, 2, 0x4C, 0x01, 0});
  }
  b.insert(b.end(), {0x21, 0xFE, 3, 'a', 'b', 'c', 0, 0x3B});
  return b;
}

// A big-endian TIFF header of a tiled picture: the directory's SHORT and LONG entries only.
Bytes tiffBigTiled() {
  Bytes b = {'M', 'M', 0, 42, 0, 0, 0, 8};
  const uint32_t entries[][3] = {{256, 4, 64}, {257, 3, 48}, {259, 3, 5}, {262, 3, 2}, {277, 3, 3},
                                 {322, 3, 16}, {323, 4, 16}, {324, 4, 0}};
  put16be(b, 8);
  for (const auto& e : entries) {
    put16be(b, e[0]);
    put16be(b, e[1]);
    put32be(b, 1);
    if (e[1] == 3) {
      put16be(b, e[2]);
      put16be(b, 0);
    } else {
      put32be(b, e[2]);
    }
  }
  put32be(b, 0);
  return b;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string folder = std::string(argv[1]) + "/";
  const std::vector<Rgb> palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  Bytes indexes, grey, rgb;
  for (int i = 0; i < 12; ++i) {
    indexes.push_back(uint8_t(i % 4));
    grey.push_back(uint8_t(i * 20));
    for (int c = 0; c < 3; ++c) rgb.push_back(uint8_t(i * 20 + c));
  }
  int ok = 1;
  ok &= save(folder + "frame.gif", gifBytes(4, 3, palette, indexes));
  ok &= save(folder + "animated.gif", gifAnimated());
  ok &= save(folder + "baseline.jpg", jpegBaseline());
  ok &= save(folder + "progressive.jpg", jpegProgressive());
  ok &= save(folder + "grey.tif", tiffBytes(4, 3, 1, 1, 8, palette, grey));
  ok &= save(folder + "rgb.tif", tiffBytes(4, 3, 2, 3, 8, palette, rgb));
  ok &= save(folder + "palette.tif", tiffBytes(4, 3, 3, 1, 8, palette, indexes));
  ok &= save(folder + "tiled.tif", tiffBigTiled());
  ok &= save(folder + "rgb.bmp", bmpBytes(4, 3, 24, palette, rgb, false));
  ok &= save(folder + "palette.png", pngBytes(4, 3, 3, 8, palette, indexes));
  return ok ? 0 : 1;
}
