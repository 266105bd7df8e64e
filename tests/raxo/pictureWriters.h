// Picture files written byte by byte for the loader tests: BMP, PNG (stored deflate blocks), GIF
// (9-bit LZW codes) and TIFF (one uncompressed strip). Samples are given top row first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

struct Rgb {
  uint8_t r, g, b;
};

// bits 1, 4, 8 (palette indexes, one per pixel in samples), 24 or 32 (r, g, b per pixel).
Bytes bmpBytes(int width, int height, int bits, const std::vector<Rgb>& palette, const Bytes& samples,
               bool topDown);
// 8-bit palette picture compressed as BI_RLE8 (each row one run per pixel pair of equal indexes).
Bytes bmpRle8Bytes(int width, int height, const std::vector<Rgb>& palette, const Bytes& indexes);
// colorType 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA; samples one value per channel
// (16-bit depths take two bytes, high first), values below 8 bits one per pixel.
Bytes pngBytes(int width, int height, int colorType, int depth, const std::vector<Rgb>& palette,
               const Bytes& samples);
// Palette of up to 256 colours; one index per pixel.
Bytes gifBytes(int width, int height, const std::vector<Rgb>& palette, const Bytes& indexes);
// photometric 0 white-is-zero, 1 black-is-zero, 2 RGB, 3 palette (bits 4 or 8), 5 CMYK;
// samples interleaved, one byte per sample (4-bit palette: one index per pixel).
Bytes tiffBytes(int width, int height, int photometric, int samplesPerPixel, int bits,
                const std::vector<Rgb>& palette, const Bytes& samples);

// count bytes of a fixed pattern, different for each seed.
Bytes pattern(size_t count, int seed);

void put16le(Bytes& b, uint32_t v);
void put32le(Bytes& b, uint32_t v);
void put32be(Bytes& b, uint32_t v);
