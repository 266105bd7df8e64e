// Colour fills, masked fills, the paint kernel, bitmap coverage and checkerboards. The masked fill
// and the paint kernel run the row kernels over interleaved pixels, the table lookups elsewhere.
#include "image/fill.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "image/blend.h"
#include "image/colorModel.h"
#include "image/kernels.h"
#include "image/placedClip.h"
#include "image/rowLayout.h"

// Converts a colour to the image's mode and writes it into samples, either directly or blended
// through tables addressed by colour and old sample. The fills that take a colour mode share one
// path: check the arguments, convert the colour, fetch tables where they blend, then walk each
// channel by its own step and row skip. The two masked fills first clip their rectangles and build
// views of equal size, then try the interleaved row kernels and fall back to the per-channel table
// walk when those decline. The bitmap merge and the checkerboards have walks of their own.
int fillColorToImageMode(const uint8_t* color, int32_t colorMode, int32_t imageMode, uint8_t* out) {
  if (!color || !out) return 0;
  // Any mode other than grey or RGB counts as 4 here, so the answer means something only after the
  // check below has let just the three known modes through.
  auto channels = [](int32_t mode) { return mode == colorModeGray ? 1 : mode == colorModeRgb ? 3 : 4; };
  const bool known = [](int32_t m) { return m == colorModeGray || m == colorModeRgb || m == colorModeCmyk; }(colorMode);
  const bool target = imageMode == colorModeGray || imageMode == colorModeRgb || imageMode == colorModeCmyk;
  if (!known || !target) return 0;
  // The result is built in a zeroed local, so channels the target mode lacks come out as 0, and
  // color and out may be the same buffer.
  uint8_t r[4] = {};
  if (colorMode == imageMode) {
    std::memcpy(r, color, size_t(channels(colorMode)));
  } else if (colorMode == colorModeGray) {
    // Grey 200 becomes 200, 200, 200 in RGB. In CMYK it goes into the fourth ink alone, as 255 -
    // 200 = 55, and the other three stay 0.
    if (imageMode == colorModeRgb) r[0] = r[1] = r[2] = color[0];
    else r[3] = uint8_t(255 - color[0]);
  } else if (colorMode == colorModeRgb) {
    // The grey is the plain mean, rounded down: 10, 20, 40 gives 70 / 3 = 23.
    if (imageMode == colorModeGray) r[0] = uint8_t((color[0] + color[1] + color[2]) / 3);
    else rgbToCmyk(color, r);
  } else {
    // For grey, the mean of the first three inks plus the fourth is taken from 255: inks 30, 60,
    // 90, 20 give 255 - (60 + 20) = 175. The ink sum can reach 510, hence the clamp.
    if (imageMode == colorModeRgb) cmykToRgb(color, r);
    else r[0] = uint8_t(std::clamp(255 - ((color[0] + color[1] + color[2]) / 3 + color[3]), 0, 255));
  }
  // Four bytes are written whatever the mode, so out needs room for four even when the target is
  // grey.
  std::memcpy(out, r, 4);
  return 1;
}

namespace {

// Replaces each sample of channel k by kernel(old sample). The pointer moves by pixelStep within a
// row, so planar and interleaved images take the same loop.
template <typename Kernel>
void walkChannel(const Image* image, int k, Kernel kernel) {
  const ImageChannel& c = image->channels[k];
  uint8_t* p = c.firstSample;
  for (int32_t y = 0; y < image->height; ++y) {
    for (int32_t x = 0; x < image->width; ++x, p += c.pixelStep) *p = kernel(*p);
    // The pointer already stands one step past the row's last pixel, so rowSkip is only the
    // remaining distance to the next row, not a whole stride.
    p += c.rowSkip;
  }
}

// Walks a channel of a view together with channel 0 of a mask view (and a base view) of its size.
template <typename Kernel>
void walkMasked(Image* view, int k, const Image* mask, const Image* base, Kernel kernel) {
  const ImageChannel& c = view->channels[k];
  const ImageChannel& m = mask->channels[0];
  // Without a base the kernel reads the view's own sample, which makes the walk an in-place blend;
  // with one, the view's old samples are never read.
  const ImageChannel* b = base ? &base->channels[k] : nullptr;
  uint8_t* p = c.firstSample;
  const uint8_t* q = m.firstSample;
  const uint8_t* s = b ? b->firstSample : nullptr;
  for (int32_t y = 0; y < view->height; ++y) {
    for (int32_t x = 0; x < view->width; ++x, p += c.pixelStep, q += m.pixelStep) {
      // The base pointer advances only in this branch, because the loop header moves just the view
      // and the mask. Mask and base must be at least as large as the view, whose size alone bounds
      // the loops.
      if (s) {
        *p = kernel(*s, *q);
        s += b->pixelStep;
      } else {
        *p = kernel(*p, *q);
      }
    }
    p += c.rowSkip;
    q += m.rowSkip;
    if (s) s += b->rowSkip;
  }
}

using namespace enginePlaced;

// Keeps both the opacity and 255 - opacity within 0..255, the range the Multiply lookups take: 300
// becomes 255 and -5 becomes 0.
uint8_t clampOpacity(int32_t opacity) { return uint8_t(std::clamp<int32_t>(opacity, 0, 255)); }

using namespace engineRows;

// The colour laid out as a row of count interleaved pixels.
void colorRow(uint8_t* out, const uint8_t* c, const RowLayout& layout, int n, int count) {
  // Channel k goes to the byte where the layout keeps it. With offsets 2, 1, 0 the colour r, g, b
  // is laid down as b, g, r for each pixel.
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < n; ++k) out[i * n + layout.offset[k]] = c[k];
}

// T(colour, bottom) over a row: by the mode's kernel, the colour itself for Normal, or looked up.
const uint8_t* blendColorRow(const EngineKernels* kernels, int op, const BlendTable* table, const uint8_t* color,
                             const uint8_t* bottom, uint8_t* out, size_t n) {
  // The caller must use the returned pointer, not out: for this op nothing is copied and out stays
  // unwritten.
  if (op == blendRowOpCount) return color;
  if (op >= 0) {
    kernels->blendRow[op](color, bottom, out, n);
  } else {
    // A negative op means no kernel matches the table, so each byte is looked up, the colour
    // choosing the row of 256 and the bottom sample the entry in it.
    for (size_t i = 0; i < n; ++i) out[i] = table[(color[i] << 8) | bottom[i]];
  }
  return out;
}

// The masked fill and the paint kernel over interleaved rows with the Multiply formula:
// t = M(opacity, m); destination = M(t, T[c * 256 + b]) + M(255 - t, b), b the base sample (the
// destination's own for the masked fill). False when the layouts do not allow it (nothing written).
bool fillRows(Image* destination, const Image* base, const Image* mask, const uint8_t* c, const BlendTable* table,
              int opacity) {
  if (!blendArithmeticMultiply()) return false;
  const int n = destination->channelCount;
  RowLayout d, b, m;
  // Bytes are blended by position without regard to their channel, so destination and base must
  // store the channels in the same order. The limit of 4 channels also matches the size of the
  // buffers below.
  if (n < 1 || n > 4 || !rowLayoutOf(destination, n, &d) || !rowLayoutOf(base, n, &b) || !sameOffsets(d, b, n) ||
      !rowLayoutOf(mask, 1, &m))
    return false;
  const EngineKernels* kernels = engineKernels();
  const int op = blendTableArithmeticOp(table);
  uint8_t colors[rowPiece * 4], weights[rowPiece], spread[rowPiece * 4 + 1], blended[rowPiece * 4];
  // One piece of the colour row is prepared once and reused for all pieces, since each piece
  // starts at a pixel boundary.
  colorRow(colors, c, d, n, rowPiece);
  for (int32_t y = 0; y < destination->height; ++y) {
    uint8_t* dRow = d.base + y * d.stride;
    const uint8_t* bRow = b.base + y * b.stride;
    const uint8_t* mRow = m.base + y * m.stride;
    for (int32_t x = 0; x < destination->width; x += rowPiece) {
      // The last piece of a row may be shorter: a width of rowPiece + 10 gives one full piece and
      // one of 10 pixels.
      const int count = std::min<int32_t>(rowPiece, destination->width - x);
      const size_t bytes = size_t(count) * size_t(n);
      const uint8_t* t = mRow + x;
      // At full opacity the mask row itself serves as the weights, so the multiplication is
      // skipped.
      if (opacity != 255) {
        kernels->mulConst(weights, opacity, t, size_t(count));
        t = weights;
      }
      // The mask has one byte per pixel but the blend wants one weight per sample, so each weight
      // is repeated n times: 10, 200 with n = 3 becomes 10, 10, 10, 200, 200, 200.
      if (n > 1) {
        kernels->spread(spread, t, count, n);
        t = spread;
      }
      const uint8_t* bp = bRow + size_t(x) * size_t(n);
      const uint8_t* top = blendColorRow(kernels, op, table, colors, bp, blended, bytes);
      // In the masked fill bp and the output are the same bytes. The blended colour was computed
      // from them just before, so this write has to come last.
      kernels->lerpVar(dRow + size_t(x) * size_t(n), bp, top, t, bytes);
    }
  }
  return true;
}

}  // namespace

// The caller must supply at least channelCount components; they are taken in channel order, with
// no colour conversion.
int imageFillChannels(Image* image, const uint32_t* components) {
  if (!image || !components) return 0;
  for (int k = 0; k < image->channelCount; ++k) {
    const uint8_t v = uint8_t(components[k]);
    walkChannel(image, k, [v](uint8_t) { return v; });
  }
  return 1;
}

int imageFillColor(Image* image, const uint8_t* color, int32_t colorMode) {
  if (!image || !color) return 0;
  uint8_t c[4];
  if (!fillColorToImageMode(color, colorMode, image->colorMode, c)) return 0;
  // Widened to 32 bits only because the channel fill takes its components in that form.
  const uint32_t components[4] = {c[0], c[1], c[2], c[3]};
  return imageFillChannels(image, components);
}

int imageFillColorBlend(Image* image, const uint8_t* color, int32_t colorMode, int32_t blendId, int32_t opacity) {
  if (!image || !color) return 0;
  uint8_t c[4];
  if (!fillColorToImageMode(color, colorMode, image->colorMode, c)) return 0;
  const BlendTable* t = blendModeGetTable(blendId);
  const BlendTable* m = blendMultiplyTable();
  if (!t || !m) return 0;
  const int o = clampOpacity(opacity);
  for (int k = 0; k < image->channelCount; ++k) {
    // Fixing the colour leaves a row of 256 entries indexed by the old sample alone: c = 3 starts
    // at entry 768, so row[d] is T[768 + d].
    const BlendTable* row = t + (c[k] << 8);
    walkChannel(image, k, [=](uint8_t d) { return uint8_t(blendMul(m, o, row[d]) + blendMul(m, 255 - o, d)); });
  }
  return 1;
}

// Returns 1 both when pixels were filled and when clipping left nothing to fill; 0 is kept for bad
// arguments, missing tables or views that cannot be made.
int imageFillColorMasked(Image* image, const uint8_t* color, int32_t colorMode, int32_t blendId, int32_t opacity,
                         const Image* mask, int32_t x, int32_t y, int32_t width, int32_t height, int32_t maskX,
                         int32_t maskY) {
  if (!image || !color || !maskIsGray(mask) || width <= 0 || height <= 0) return 0;
  uint8_t c[4];
  if (!fillColorToImageMode(color, colorMode, image->colorMode, c)) return 0;
  const BlendTable* t = blendModeGetTable(blendId);
  const BlendTable* m = blendMultiplyTable();
  if (!t || !m) return 0;
  // Both placements are clipped as one, so cutting the left edge of the image rectangle moves the
  // start in the mask by the same amount.
  Placed r[2] = {placed(image, x, y), placed(mask, maskX, maskY)};
  int64_t w = width, h = height;
  if (!clipPlaced(r, 2, &w, &h)) return 1;  // nothing inside
  Image iv, mv;
  if (!stackView(&iv, image, r[0], w, h) || !stackView(&mv, mask, r[1], w, h)) return 0;
  const int o = clampOpacity(opacity);
  // Passing the image view as its own base makes the row path blend in place, just as the null
  // base does in the table walk below.
  if (fillRows(&iv, &iv, &mv, c, t, o)) return 1;
  for (int k = 0; k < iv.channelCount; ++k) {
    const BlendTable* row = t + (c[k] << 8);
    walkMasked(&iv, k, &mv, nullptr, [=](uint8_t d, uint8_t coverage) {
      // Opacity and coverage combine into one weight first; coverage 0 gives weight 0 and leaves
      // the sample to the second term.
      const int a = blendMul(m, o, coverage);
      return uint8_t(blendMul(m, a, row[d]) + blendMul(m, 255 - a, d));
    });
  }
  return 1;
}

// Differs from the masked fill in reading the old colour from base, so painting the same spot
// again starts from the same samples instead of from the last result.
int imageFillColorTwoMasks(Image* destination, const Image* base, const uint8_t* color, int32_t colorMode,
                           int32_t blendId, int32_t opacity, const Image* mask, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t baseX, int32_t baseY) {
  if (!destination || !base || !color || !maskIsGray(mask) || width <= 0 || height <= 0) return 0;
  uint8_t c[4];
  if (!fillColorToImageMode(color, colorMode, destination->colorMode, c)) return 0;
  const BlendTable* t = blendModeGetTable(blendId);
  const BlendTable* m = blendMultiplyTable();
  if (!t || !m) return 0;
  // The mask lies over the base, so it is clipped with it.
  Placed r[3] = {placed(destination, x, y), placed(base, baseX, baseY), placed(mask, baseX, baseY)};
  int64_t w = width, h = height;
  if (!clipPlaced(r, 3, &w, &h)) return 1;
  Image dv, bv, mv;
  if (!stackView(&dv, destination, r[0], w, h) || !stackView(&bv, base, r[1], w, h) ||
      !stackView(&mv, mask, r[2], w, h))
    return 0;
  const int o = clampOpacity(opacity);
  // Returning here matters: the row path has then written the whole rectangle, and the loop below
  // is only the alternative for layouts it declines.
  if (fillRows(&dv, &bv, &mv, c, t, o)) return 1;
  for (int k = 0; k < dv.channelCount; ++k) {
    const BlendTable* row = t + (c[k] << 8);
    walkMasked(&dv, k, &mv, &bv, [=](uint8_t b, uint8_t coverage) {
      const int a = blendMul(m, o, coverage);
      return uint8_t(blendMul(m, a, row[b]) + blendMul(m, 255 - a, b));
    });
  }
  return 1;
}

namespace {

// Entry b: twice the set bits of b. Built by the compiler, so no thread ever sees it half made.
constexpr std::array<uint8_t, 256> makeCoverageTable() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int n = 0;
    for (int v = b; v; v >>= 1) n += v & 1;
    t[size_t(b)] = uint8_t(2 * n);
  }
  return t;
}
constexpr std::array<uint8_t, 256> coverageTable = makeCoverageTable();

}  // namespace

// The bitmap's length is not passed, so bits must cover eight bit rows for each output row of the
// clipped rectangle. Unlike the masked fills, this returns 0 when the rectangle lies wholly
// outside the image.
int imageMergeBitmapCoverage(Image* image, int32_t x, int32_t y, const uint8_t* bits, int32_t byteColumn,
                             int32_t cellRow, int32_t width, int32_t height, int32_t bytesPerBitRow, int32_t mode) {
  if (!maskIsGray(image) || !bits || width <= 0 || height <= 0 || byteColumn < 0 || cellRow < 0 ||
      bytesPerBitRow < 0)
    return 0;
  const int blendId = mode == 1 ? blendMultiply : mode == 2 ? blendLighter : mode == 4 ? blendSubstract : blendNormal;
  const BlendTable* t = blendModeGetTable(blendId);
  if (!t) return 0;
  // Clip the rectangle to the image; the bitmap moves with it.
  int64_t x0 = x, y0 = y, w = width, h = height, column = byteColumn, row = cellRow;
  // With x = -3, width 10 and byteColumn 0, the merge starts at image column 0 with width 7 and
  // reads from byte column 3, so the visible part does not shift.
  if (x0 < 0) { column -= x0; w += x0; x0 = 0; }
  if (y0 < 0) { row -= y0; h += y0; y0 = 0; }
  w = std::min<int64_t>(w, image->width - x0);
  h = std::min<int64_t>(h, image->height - y0);
  if (w <= 0 || h <= 0) return 0;
  Image view = *image;
  if (!imageSetView(&view, image, int32_t(x0), int32_t(y0), int32_t(w), int32_t(h))) return 0;
  // Rounds up to a multiple of 4: 5 bytes per bit row are stored 8 apart.
  const int64_t pitch = (int64_t(bytesPerBitRow) + 3) / 4 * 4;
  const ImageChannel& c = view.channels[0];
  uint8_t* p = c.firstSample;
  for (int64_t r = 0; r < h; ++r) {
    // One output row consumes eight bit rows. At a pitch of 8, cell row 2 starts 2 * 8 * 8 = 128
    // bytes into the bitmap.
    const uint8_t* cell = bits + (row + r) * 8 * pitch + column;
    for (int64_t i = 0; i < w; ++i, p += c.pixelStep) {
      int sum = 0;
      for (int b = 0; b < 8; ++b) sum += coverageTable[cell[b * pitch + i]];
      // The table already holds twice the bit count, so doubling gives 4 per bit: 32 set bits give
      // 128, while a full cell gives 256 and needs the cap to fit a byte.
      const int value = std::min(255, 2 * sum);
      *p = blendId == blendNormal ? uint8_t(value) : t[(value << 8) | *p];
    }
    p += c.rowSkip;
  }
  return 1;
}

namespace {

// Writes the checkerboard of n-channel colours into every channel; rows of the same cell parity
// are copied from the first one drawn when the channels interleave within one pixel step.
int drawCheckerboard(Image* image, int n, const uint8_t* a, const uint8_t* b, int32_t cellSize, uint32_t phaseX,
                     uint32_t phaseY) {
  if (cellSize < 1 || image->width <= 0 || image->height <= 0 || image->channelCount < n) return 0;
  const uint32_t size = uint32_t(cellSize);
  const int32_t step = image->channels[0].pixelStep;
  uint8_t* start = image->channels[0].firstSample;
  // Starting from the lowest channel address keeps the offsets below non-negative, whatever order
  // the channels are stored in.
  for (int k = 1; k < n; ++k) start = std::min(start, image->channels[k].firstSample);
  // Whole rows are copied only when the n channels fill the pixel step exactly, so that the copy
  // never writes bytes between them that belong to no channel (padding, or an alpha of another view).
  bool interleaved = step == n;
  unsigned seen = 0;
  for (int k = 0; k < n && interleaved; ++k) {
    const ImageChannel& c = image->channels[k];
    const ptrdiff_t offset = c.firstSample - start;
    // The offset is checked against step before the shift uses it, and seen rejects two channels
    // sharing one byte. With step equal to n, passing for all n channels means each byte of the
    // pixel has exactly one owner.
    interleaved = c.pixelStep == step && offset < step && !(seen & (1u << offset));
    if (interleaved) seen |= 1u << offset;
  }
  const int64_t stride = imageChannelStride(image, 0);
  const size_t rowBytes = size_t(image->width) * size_t(step);
  int64_t drawn[2] = {-1, -1};  // the first row drawn of each parity
  for (int32_t y = 0; y < image->height; ++y) {
    // Unsigned arithmetic makes a large phase wrap instead of overflowing. With size 8 and phaseY
    // 4, rows 0 to 3 are cell row 0, rows 4 to 11 are 1, and row 12 begins 2.
    const uint32_t q = (uint32_t(y) + phaseY) / size;
    const int parity = int(q & 1);
    // A pixel's colour depends on the cell row only through its parity, so a row in cell row 2
    // equals one in cell row 0 and can be copied.
    if (interleaved && drawn[parity] >= 0) {
      std::memcpy(start + y * stride, start + drawn[parity] * stride, rowBytes);
      continue;
    }
    for (int k = 0; k < n; ++k) {
      const ImageChannel& c = image->channels[k];
      uint8_t* p = c.firstSample + int64_t(y) * imageChannelStride(image, k);
      for (int32_t x = 0; x < image->width; ++x, p += c.pixelStep) {
        const uint32_t cellColumn = (uint32_t(x) + phaseX) / size;
        *p = ((cellColumn + q) & 1) ? b[k] : a[k];
      }
    }
    drawn[parity] = y;
  }
  return 1;
}

}  // namespace

int imageDrawCheckerboardRgb(Image* image, const uint8_t* colorA, const uint8_t* colorB, int32_t cellSize,
                             uint32_t phaseX, uint32_t phaseY) {
  if (!image || !colorA || !colorB || image->colorMode != colorModeRgb) return 0;
  return drawCheckerboard(image, 3, colorA, colorB, cellSize, phaseX, phaseY);
}

int imageDrawCheckerboardGray(Image* image, uint8_t valueA, uint8_t valueB, int32_t cellSize, uint32_t phaseX,
                              uint32_t phaseY) {
  // The mode check comes first, so the single value per colour matches the one channel that is
  // drawn.
  if (!image || image->colorMode != colorModeGray) return 0;
  return drawCheckerboard(image, 1, &valueA, &valueB, cellSize, phaseX, phaseY);
}

int imageDrawCheckerboardCmyk(Image* image, const uint8_t* colorA, const uint8_t* colorB, int32_t cellSize,
                              uint32_t phaseX, uint32_t phaseY) {
  if (!image || !colorA || !colorB || image->colorMode != colorModeCmyk) return 0;
  return drawCheckerboard(image, 4, colorA, colorB, cellSize, phaseX, phaseY);
}
