// imageBlit: clipped rectangle copy with colour-mode conversion, exchange, clear, set and invert;
// RGB-to-palette conversion with nearest colour or error diffusion; the masked conversions and the
// masked blend kernel.
#include "image/blit.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <type_traits>

#include "image/blend.h"
#include "image/diffusion.h"
#include "image/kernels.h"
#include "image/rowLayout.h"

namespace {

struct Channel {
  uint8_t* p;
  int32_t step, skip;
};

inline Channel channelOf(const Image* image, int k) {
  const ImageChannel& c = image->channels[k];
  return Channel{c.firstSample, c.pixelStep, c.rowSkip};
}

// A channel walked over rows of loopWidth pixels of an image at least that wide.
inline Channel channelFor(const Image* image, int k, int32_t loopWidth) {
  const ImageChannel& c = image->channels[k];
  return Channel{c.firstSample, c.pixelStep, (image->width - loopWidth) * c.pixelStep + c.rowSkip};
}

inline int minInt(int a, int b) { return a < b ? a : b; }
inline uint8_t clampByte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Entries of a palette that a byte index can reach.
inline int paletteCount(const Image* image) {
  int n = int(image->channels[0].paletteSize & 0x1FF);
  return image->channels[0].palette ? minInt(n, 256) : 0;
}

// An index past the palette's end has no colour: such a source is refused before anything is written.
bool indicesWithin(const Image* image, int count) {
  if (count >= 256) return true;
  Channel c = channelOf(image, 0);
  for (int32_t y = 0; y < image->height; ++y) {
    for (int32_t x = 0; x < image->width; ++x, c.p += c.step)
      if (*c.p >= count) return false;
    c.p += c.skip;
  }
  return true;
}

// The conversion loop of one mode pair: f turns the NS source samples of a pixel into the ND values
// an unmasked copy writes; the masked form weighs them against the samples already there.
// The same loop over interleaved pixels: one pointer per image, each channel at its offset.
template <int NS, int ND, bool masked, typename F>
bool convertRows(const Image* source, Image* destination, const Image* mask, F& f) {
  using namespace engineRows;
  RowLayout sl, dl, ml{};
  if (!rowLayoutOf(source, NS, &sl) || !rowLayoutOf(destination, ND, &dl) || (masked && !rowLayoutOf(mask, 1, &ml)))
    return false;
  const int32_t width = source->width, height = source->height;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* sp = sl.base + y * sl.stride;
    uint8_t* dp = dl.base + y * dl.stride;
    const uint8_t* mp = masked ? ml.base + y * ml.stride : nullptr;
    for (int32_t x = 0; x < width; ++x, sp += NS, dp += ND) {
      uint8_t sv[NS], dv[ND];
      for (int k = 0; k < NS; ++k) sv[k] = sp[sl.offset[k]];
      f(sv, dv);
      if (masked) {
        const int w = mp[x];
        for (int k = 0; k < ND; ++k) {
          uint8_t& out = dp[dl.offset[k]];
          out = uint8_t((dv[k] * w + (255 - w) * out) / 255);
        }
      } else {
        for (int k = 0; k < ND; ++k) dp[dl.offset[k]] = dv[k];
      }
    }
  }
  return true;
}

// An unmasked conversion between the engine's own layouts (RGB stored blue, green, red; CMYK in
// channel order) by one row kernel a row. false, nothing written, for any other layout.
template <int NS, int ND>
bool convertStoredRows(const Image* source, Image* destination, void (*row)(const uint8_t*, uint8_t*, size_t)) {
  using namespace engineRows;
  RowLayout sl, dl;
  if (!rowLayoutOf(source, NS, &sl) || !rowLayoutOf(destination, ND, &dl)) return false;
  auto stored = [](const RowLayout& l, int n) {
    for (int k = 0; k < n; ++k)
      if (l.offset[k] != (n == 3 ? 2 - k : k)) return false;
    return true;
  };
  if (!stored(sl, NS) || !stored(dl, ND)) return false;
  for (int32_t y = 0; y < source->height; ++y)
    row(sl.base + y * sl.stride, dl.base + y * dl.stride, size_t(source->width));
  return true;
}

template <int NS, int ND, bool masked, typename F>
void convertLoop(const Image* source, Image* destination, const Image* mask, F f) {
  if (convertRows<NS, ND, masked>(source, destination, mask, f)) return;
  Channel s[NS], d[ND], m{};
  const int32_t width = source->width, height = source->height;
  for (int k = 0; k < NS; ++k) s[k] = channelOf(source, k);
  for (int k = 0; k < ND; ++k) d[k] = channelFor(destination, k, width);
  if (masked) m = channelFor(mask, 0, width);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t sv[NS], dv[ND];
      for (int k = 0; k < NS; ++k) sv[k] = *s[k].p;
      f(sv, dv);
      if (masked) {
        int w = *m.p;
        for (int k = 0; k < ND; ++k) *d[k].p = uint8_t((dv[k] * w + (255 - w) * *d[k].p) / 255);
        m.p += m.step;
      } else {
        for (int k = 0; k < ND; ++k) *d[k].p = dv[k];
      }
      for (int k = 0; k < NS; ++k) s[k].p += s[k].step;
      for (int k = 0; k < ND; ++k) d[k].p += d[k].step;
    }
    for (int k = 0; k < NS; ++k) s[k].p += s[k].skip;
    for (int k = 0; k < ND; ++k) d[k].p += d[k].skip;
    if (masked) m.p += m.skip;
  }
}

template <int N, bool masked>
void copyLoop(const Image* source, Image* destination, const Image* mask) {
  convertLoop<N, N, masked>(source, destination, mask, [](const uint8_t* s, uint8_t* d) {
    for (int k = 0; k < N; ++k) d[k] = s[k];
  });
}

// The RGB rows of the source copied into the working rows (red, green, blue, 0 per pixel; image
// row y in slot y % rows) as the diffusion reaches them.
struct WorkRows {
  Channel r, g, b;
  ptrdiff_t rStride, gStride, bStride;
  uint8_t* work;
  int32_t width;
  int rows;
};

void workRowLoad(void* context, int32_t y) {
  const WorkRows& s = *static_cast<const WorkRows*>(context);
  uint8_t* w = s.work + size_t(y % s.rows) * size_t(s.width) * 4;
  const uint8_t* rp = s.r.p + y * s.rStride;
  const uint8_t* gp = s.g.p + y * s.gStride;
  const uint8_t* bp = s.b.p + y * s.bStride;
  int32_t x = 0;
  constexpr bool littleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  if (littleEndian && s.r.step == 3 && s.g.step == 3 && s.b.step == 3 && gp == bp + 1 && rp == bp + 2) {
    // Blue, green, red in memory, as images are laid out: a word read, its bytes reversed and
    // shifted gives red, green, blue and 0. The last pixel is copied alone, so no byte past the
    // row is read.
    for (; x + 1 < s.width; ++x, w += 4, bp += 3) {
      uint32_t v;
      std::memcpy(&v, bp, 4);
      v = __builtin_bswap32(v) >> 8;
      std::memcpy(w, &v, 4);
    }
    rp = bp + 2;
    gp = bp + 1;
  }
  for (; x < s.width; ++x, w += 4, rp += s.r.step, gp += s.g.step, bp += s.b.step) {
    w[0] = *rp;
    w[1] = *gp;
    w[2] = *bp;
    w[3] = 0;
  }
}

using engineDiffusion::mapCell;

// RGB source view to palette destination view of the same size. 0 when the destination has no
// palette or the working rows cannot be allocated (nothing is written then).
int rgbToPalette(const Image* source, Image* destination, uint32_t operation) {
  const uint8_t* palette = destination->channels[0].palette;
  const int n = paletteCount(destination);
  if (n <= 0) return 0;
  const int32_t width = source->width, height = source->height;
  Channel r = channelOf(source, 0), g = channelOf(source, 1), b = channelOf(source, 2);
  Channel d = channelOf(destination, 0);
  const ptrdiff_t rStride = imageChannelStride(source, 0), gStride = imageChannelStride(source, 1),
                  bStride = imageChannelStride(source, 2), dStride = imageChannelStride(destination, 0);

  if (int64_t(width) * height <= 4096) {
    // Small rectangles: an exact search per pixel, no diffusion.
    convertLoop<3, 1, false>(source, destination, nullptr, [&](const uint8_t* s, uint8_t* o) {
      o[0] = uint8_t(paletteNearestIndex(s[0], s[1], s[2], nullptr, nullptr, nullptr, palette, n));
    });
    return 1;
  }

  uint8_t map[4096];
  for (int i = 0; i < 4096; ++i)
    map[i] = uint8_t(paletteNearestIndex((i & 15) * 16, i & 0xF0, ((i >> 8) & 15) * 16, nullptr, nullptr, nullptr,
                                         palette, n));

  const int method = int((operation >> 16) & 0xFF);
  const int rows = method == 3 ? 3 : 2;
  if (method < 1 || method > 3) {
    convertLoop<3, 1, false>(source, destination, nullptr,
                             [&](const uint8_t* s, uint8_t* o) { o[0] = map[mapCell(s[0], s[1], s[2])]; });
    return 1;
  }

  // Working rows (red, green, blue per pixel); image row y lives in slot y % rows.
  // Working rows and a row of errors, in one block; the errors' padding stays 0.
  const size_t workBytes = size_t(rows) * size_t(width) * 4;
  uint8_t* work = static_cast<uint8_t*>(std::calloc(workBytes + (size_t(width) + 5) * 8, 1));
  if (!work) return 0;
  WorkRows workRows = {r, g, b, rStride, gStride, bStride, work, width, rows};
  for (int32_t y = 0; y < rows && y < height; ++y) workRowLoad(&workRows, y);
  // The palette with a byte to spare, so that a pixel's entry can be read as four bytes.
  uint8_t entries[256 * 3 + 1] = {};
  std::memcpy(entries, palette, size_t(n) * 3);
  DiffusionRows job = {work, map, entries, width, height, d.p, dStride, d.step, workRowLoad, &workRows,
                       reinterpret_cast<int16_t*>(work + workBytes)};
  engineKernels()->diffuse[method - 1](&job);
  std::free(work);
  return 1;
}

enum PairKind { pairNone, pairMasked, pairIgnoresMask };

PairKind pairKind(int32_t from, int32_t to) {
  switch (from) {
    case colorModeBitmap:
      return to == colorModeBitmap || to == colorModeGray || to == colorModePalette || to == colorModeRgb
                 ? pairMasked : pairNone;
    case colorModeGray:
      return to == colorModeGray || to == colorModePalette || to == colorModeRgb || to == colorModeCmyk
                 ? pairMasked : pairNone;
    case colorModePalette:
      return to == colorModePalette ? pairMasked
             : to == colorModeGray || to == colorModeRgb ? pairIgnoresMask : pairNone;
    case colorModeRgb:
      return to == colorModeGray || to == colorModeRgb || to == colorModeCmyk ? pairMasked
             : to == colorModePalette ? pairIgnoresMask : pairNone;
    case colorModeCmyk:
      return to == colorModeGray || to == colorModeRgb || to == colorModeCmyk ? pairMasked : pairNone;
    case colorModeLab:
      return to == colorModeLab ? pairMasked : to == colorModeRgb ? pairIgnoresMask : pairNone;
    default:
      return pairNone;
  }
}

// Converts a source view into a destination view of at least the same size (and, when masked, a
// grey mask of at least that size). 1 when done, 0 for an unsupported pair or a missing palette.
template <bool masked>
int convertViews(const Image* s, Image* d, const Image* m, uint32_t operation) {
  const int32_t from = s->colorMode, to = d->colorMode;
  switch (from) {
    case colorModeBitmap:
    case colorModeGray:
      if (to == colorModeRgb) {
        convertLoop<1, 3, masked>(s, d, m, [](const uint8_t* v, uint8_t* o) { o[0] = o[1] = o[2] = v[0]; });
        return 1;
      }
      if (to == colorModeCmyk && from == colorModeGray) {
        convertLoop<1, 4, masked>(s, d, m, [](const uint8_t* v, uint8_t* o) {
          o[0] = o[1] = o[2] = 0;
          o[3] = uint8_t(255 - v[0]);
        });
        return 1;
      }
      if (to == colorModeGray || to == colorModePalette || (to == colorModeBitmap && from == colorModeBitmap)) {
        copyLoop<1, masked>(s, d, m);
        return 1;
      }
      return 0;
    case colorModePalette: {
      if (to == colorModePalette) {
        copyLoop<1, masked>(s, d, m);
        return 1;
      }
      const uint8_t* palette = s->channels[0].palette;
      const int n = paletteCount(s);
      if (n <= 0 || !indicesWithin(s, n)) return 0;
      auto entry = [=](int index) { return palette + 3 * index; };
      if (to == colorModeGray) {
        convertLoop<1, 1, false>(s, d, m, [&](const uint8_t* v, uint8_t* o) {
          const uint8_t* e = entry(v[0]);
          o[0] = uint8_t((e[0] + e[1] + e[2]) / 3);
        });
        return 1;
      }
      if (to == colorModeRgb) {
        convertLoop<1, 3, false>(s, d, m, [&](const uint8_t* v, uint8_t* o) {
          const uint8_t* e = entry(v[0]);
          o[0] = e[0];
          o[1] = e[1];
          o[2] = e[2];
        });
        return 1;
      }
      return 0;
    }
    case colorModeRgb:
      switch (to) {
        case colorModeGray:
          convertLoop<3, 1, masked>(s, d, m,
                                    [](const uint8_t* v, uint8_t* o) { o[0] = uint8_t((v[0] + v[1] + v[2]) / 3); });
          return 1;
        case colorModePalette:
          return rgbToPalette(s, d, operation);
        case colorModeRgb:
          copyLoop<3, masked>(s, d, m);
          return 1;
        case colorModeCmyk:
          if (!masked && convertStoredRows<3, 4>(s, d, engineKernels()->bgrToCmyk)) return 1;
          convertLoop<3, 4, masked>(s, d, m, [](const uint8_t* v, uint8_t* o) {
            int c = 255 - v[0], mg = 255 - v[1], y = 255 - v[2];
            int k = minInt(c, minInt(mg, y));
            o[0] = uint8_t(c - k);
            o[1] = uint8_t(mg - k);
            o[2] = uint8_t(y - k);
            o[3] = uint8_t(k);
          });
          return 1;
        default:
          return 0;
      }
    case colorModeCmyk:
      switch (to) {
        case colorModeGray:
          convertLoop<4, 1, masked>(s, d, m, [](const uint8_t* v, uint8_t* o) {
            o[0] = uint8_t(255 - minInt(255, (v[0] + v[1] + v[2]) / 3 + v[3]));
          });
          return 1;
        case colorModeRgb:
          if (!masked && convertStoredRows<4, 3>(s, d, engineKernels()->cmykToBgr)) return 1;
          convertLoop<4, 3, masked>(s, d, m, [](const uint8_t* v, uint8_t* o) {
            o[0] = uint8_t(255 - minInt(255, v[0] + v[3]));
            o[1] = uint8_t(255 - minInt(255, v[1] + v[3]));
            o[2] = uint8_t(255 - minInt(255, v[2] + v[3]));
          });
          return 1;
        case colorModeCmyk:
          copyLoop<4, masked>(s, d, m);
          return 1;
        default:
          return 0;
      }
    case colorModeLab:
      if (to == colorModeLab) {
        copyLoop<3, masked>(s, d, m);
        return 1;
      }
      if (to == colorModeRgb) {
        // Channels 1 and 2 exchanged; no colour conversion.
        convertLoop<3, 3, false>(s, d, m, [](const uint8_t* v, uint8_t* o) {
          o[0] = v[0];
          o[1] = v[2];
          o[2] = v[1];
        });
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Applies f to every sample of every channel of an image.
template <typename F>
int imageForEachSample(Image* image, F f) {
  if (!image) return 0;
  for (int k = 0; k < image->channelCount; ++k) {
    Channel c = channelOf(image, k);
    for (int32_t y = 0; y < image->height; ++y) {
      for (int32_t x = 0; x < image->width; ++x, c.p += c.step) *c.p = f(*c.p);
      c.p += c.skip;
    }
  }
  return 1;
}

bool coversAtLeast(const Image* image, const Image* reference) {
  return image && image->width >= reference->width && image->height >= reference->height;
}

}  // namespace

int imageClear(Image* image) {
  return imageForEachSample(image, [](uint8_t) { return uint8_t(0); });
}

int imageSetFull(Image* image) {
  return imageForEachSample(image, [](uint8_t) { return uint8_t(255); });
}

int imageInvert(Image* image) {
  return imageForEachSample(image, [](uint8_t v) { return uint8_t(255 - v); });
}

int imageBlit(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width, int32_t height, int32_t sx,
              int32_t sy, uint32_t operation) {
  return imageBlitConvert(source, destination, dx, dy, width, height, sx, sy, operation);
}

int imageBlitConvert(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                     int32_t sx, int32_t sy, uint32_t operation) {
  if (!source || !destination || width <= 0 || height <= 0) return 0;
  const uint32_t code = operation & 0xFF;
  if (code > blitInvert) return 0;
  if (code == blitCopy && pairKind(source->colorMode, destination->colorMode) == pairNone) return 0;
  if (code == blitExchange && source->channelCount != destination->channelCount) return 0;

  // Clip against the destination, then the source; 64-bit ends so that no sum overflows.
  int64_t x0 = dx, y0 = dy, x1 = int64_t(dx) + width, y1 = int64_t(dy) + height;
  int64_t u0 = sx, v0 = sy, u1 = int64_t(sx) + width, v1 = int64_t(sy) + height;
  if (x0 < 0) { u0 -= x0; x0 = 0; }
  if (y0 < 0) { v0 -= y0; y0 = 0; }
  if (x1 > destination->width) { u1 -= x1 - destination->width; x1 = destination->width; }
  if (y1 > destination->height) { v1 -= y1 - destination->height; y1 = destination->height; }
  if (u0 < 0) { x0 -= u0; u0 = 0; }
  if (v0 < 0) { y0 -= v0; v0 = 0; }
  if (u1 > source->width) { x1 -= u1 - source->width; u1 = source->width; }
  if (v1 > source->height) { y1 -= v1 - source->height; v1 = source->height; }
  const int64_t w = u1 - u0, h = v1 - v0;
  // No overlap: nothing to do, and nothing failed.
  if (w <= 0 || h <= 0 || x1 - x0 != w || y1 - y0 != h) return 1;

  Image sv = *source, dv = *destination;
  if (!imageSetView(&sv, source, int32_t(u0), int32_t(v0), int32_t(w), int32_t(h)) ||
      !imageSetView(&dv, destination, int32_t(x0), int32_t(y0), int32_t(w), int32_t(h)))
    return 0;

  switch (code) {
    case blitCopy:
      return convertViews<false>(&sv, &dv, nullptr, operation);
    case blitExchange:
      for (int k = 0; k < sv.channelCount; ++k) {
        Channel s = channelOf(&sv, k), d = channelOf(&dv, k);
        for (int32_t y = 0; y < sv.height; ++y) {
          for (int32_t x = 0; x < sv.width; ++x, s.p += s.step, d.p += d.step) {
            uint8_t t = *s.p;
            *s.p = *d.p;
            *d.p = t;
          }
          s.p += s.skip;
          d.p += d.skip;
        }
      }
      return 1;
    case blitClear:
      return imageClear(&dv);
    case blitSetFull:
      return imageSetFull(&dv);
    default:
      return imageInvert(&dv);
  }
}

int imageConvertMasked(const Image* source, Image* destination, const Image* mask, uint32_t operation) {
  if (!source || !destination || !mask) return 0;
  if (!coversAtLeast(destination, source) || !coversAtLeast(mask, source)) return 0;
  switch (pairKind(source->colorMode, destination->colorMode)) {
    case pairMasked:
      return convertViews<true>(source, destination, mask, operation);
    case pairIgnoresMask:
      return convertViews<false>(source, destination, nullptr, operation);
    default:
      return 0;
  }
}

int imageBlendMasked(const Image* top, const Image* base, Image* output, const Image* mask1, const Image* mask2,
                     int32_t blendId) {
  if (!top || !base || !output || !mask1 || !mask2) return 0;
  if (!coversAtLeast(base, top) || !coversAtLeast(output, top) || !coversAtLeast(mask1, top) ||
      !coversAtLeast(mask2, top))
    return 0;
  if (base->channelCount < top->channelCount || output->channelCount < top->channelCount) return 0;
  const BlendTable* table = blendModeGetTable(blendId);
  for (int k = 0; k < top->channelCount; ++k) {
    const int32_t width = top->width;
    Channel a = channelOf(top, k), b = channelFor(base, k, width), d = channelFor(output, k, width);
    Channel m1 = channelFor(mask1, 0, width), m2 = channelFor(mask2, 0, width);
    for (int32_t y = 0; y < top->height; ++y) {
      for (int32_t x = 0; x < top->width; ++x) {
        int t = table[(*a.p << 8) | *b.p];
        int w = (*m1.p * *m2.p) >> 8;
        *d.p = uint8_t((t * w + (255 - w) * *b.p) >> 8);
        a.p += a.step;
        b.p += b.step;
        d.p += d.step;
        m1.p += m1.step;
        m2.p += m2.step;
      }
      a.p += a.skip;
      b.p += b.skip;
      d.p += d.skip;
      m1.p += m1.skip;
      m2.p += m2.skip;
    }
  }
  return 1;
}
