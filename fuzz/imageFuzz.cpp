// libFuzzer target: the clipping blits, masked blits, composites, fills, stretching, blur and the
// resamplers, called with rectangles, sizes, modes and matrices taken from the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/fill.h"
#include "image/geometry.h"
#include "image/image.h"
#include "image/masked.h"
#include "image/stretch.h"
#include "math/mathSuite.h"

namespace {

// Reads the input a byte at a time; zeros once it runs out.
struct Input {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // Folds a 16-bit number made of two input bytes into lo to hi, both included: 258 in range(1,
  // 40) leaves 258 % 40 = 18 and gives 19. hi must not be below lo, and an exhausted input yields
  // lo.
  int32_t range(int32_t lo, int32_t hi) { return lo + int32_t((uint32_t(byte()) << 8 | byte()) % uint32_t(hi - lo + 1)); }
  int32_t coordinate() {
    // Mostly near the images, sometimes far outside or at the extremes.
    const uint8_t kind = byte();
    // Kinds 0 to 7 give the extremes, odd ones near INT32_MAX and even ones near INT32_MIN. The
    // offset points inwards, so the sum cannot overflow.
    if (kind < 8) return kind & 1 ? INT32_MAX - range(0, 100) : INT32_MIN + range(0, 100);
    return range(-80, 80);
  }
  int32_t mode() {
    static const int32_t modes[] = {colorModeBitmap, colorModeGray, colorModePalette, colorModeRgb, colorModeCmyk, colorModeLab};
    return modes[byte() % 6];
  }
  // After the three special kinds, a signed byte over 16 gives -8 to 7.9375. Even kinds shrink
  // that a hundredfold, so a byte of 32 becomes 2 or 0.02.
  double number() {
    const uint8_t kind = byte();
    if (kind == 0) return 0;
    if (kind == 1) return NAN;
    if (kind == 2) return INFINITY;
    return (double(int8_t(byte())) / 16.0) * (kind & 1 ? 1 : 0.01);
  }
};

// Frees its image at the end of the scope, so the target can return early. It must not be copied,
// or two owners would free one image.
struct Owned {
  Image* image = nullptr;
  ~Owned() { imageFree(image); }
};

uint8_t palette[256 * 3];

Image* make(Input& in, int32_t mode) {
  Image* image = imageCreate(in.range(1, 40), in.range(1, 40), mode);
  if (!image) return nullptr;
  if (mode == colorModePalette) {
    image->channels[0].palette = palette;
    image->channels[0].paletteSize = uint32_t(in.range(0, 511));
  }
  // The seed wraps at 256 and runs on through rows and channels. As 37 is odd, 256 successive
  // samples are all different.
  uint8_t seed = in.byte();
  for (int k = 0; k < image->channelCount; ++k) {
    ImageChannel& c = image->channels[k];
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) c.firstSample[y * imageChannelStride(image, k) + x * c.pixelStep] = seed += 37;
  }
  return image;
}

// Sometimes a view of a sub-rectangle, so that the row skips are not the image's own.
Image* maybeView(Input& in, Image* image, Owned& holder) {
  // The caller does not own the result: a new view belongs to holder, and an even byte or a failed
  // view gives back the whole image.
  if (!image || !(in.byte() & 1)) return image;
  // Starting inside the image leaves at least one column and row for the size: with width 10 and x
  // 7, the view is 1 to 3 wide.
  const int32_t x = in.range(0, image->width - 1), y = in.range(0, image->height - 1);
  holder.image = imageViewCreate(image, x, y, in.range(1, image->width - x), in.range(1, image->height - y));
  return holder.image ? holder.image : image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  blendTablesInit();
  mathSuite = mathSuiteGetTable();
  for (int i = 0; i < 256 * 3; ++i) palette[i] = uint8_t(i * 7);
  return 0;
}

// The input is read in stages: images, views, coordinates, colour, blend and opacity, then the
// operation. Moving a read or renumbering a case changes what stored inputs do.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  // Destruction runs backwards, so the views in av and bv are freed before the images they were
  // made from.
  Owned a, b, m, n, av, bv;
  a.image = make(in, in.mode());
  // An odd byte gives b the mode of a, so equal modes come up far more often than two free choices
  // would give.
  b.image = make(in, in.byte() & 1 ? (a.image ? a.image->colorMode : colorModeGray) : in.mode());
  m.image = make(in, colorModeGray);
  n.image = make(in, colorModeGray);
  if (!a.image || !b.image || !m.image || !n.image) return 0;
  Image* s = maybeView(in, a.image, av);
  Image* d = maybeView(in, b.image, bv);
  const int32_t dx = in.coordinate(), dy = in.coordinate(), w = in.coordinate(), h = in.coordinate();
  const int32_t sx = in.coordinate(), sy = in.coordinate(), mx = in.coordinate(), my = in.coordinate();
  const uint8_t color[4] = {in.byte(), in.byte(), in.byte(), in.byte()};
  const int32_t blend = in.range(0, 20), opacity = in.range(-10, 300);
  // The remainder is 0 to 11, and 11 goes to default.
  switch (in.byte() % 12) {
    case 0:
      imageBlit(s, d, dx, dy, w, h, sx, sy, uint32_t(in.range(0, 6)) | (uint32_t(in.range(0, 3)) << 16));
      break;
    case 1:
      imageBlitMasked(s, d, dx, dy, w, h, sx, sy, in.byte() & 1 ? m.image : nullptr, mx, my,
                      uint32_t(in.range(0, 6)) | (uint32_t(in.range(0, 3)) << 16));
      break;
    case 2:
      imageCompositeBlend(s, d, dx, dy, w, h, sx, sy, blend);
      imageCompositeBlendOpacity(s, d, dx, dy, w, h, sx, sy, blend, opacity);
      break;
    case 3:
      imageCompositeMasked(s, m.image, d, dx, dy, w, h, sx, sy, n.image, mx, my, b.image, blend);
      break;
    case 4:
      imageStretch(s, d, dx, dy, w, h, sx, sy, in.coordinate(), in.coordinate(), uint32_t(in.byte()) << 8);
      break;
    case 5: {
      double matrix[9];
      for (double& v : matrix) v = in.number();
      // The free numbers seldom end in 0, 0, 1, so an odd byte forces that ending.
      if (in.byte() & 1) matrix[6] = matrix[7] = 0, matrix[8] = 1;
      imageTransformAffine(s, d, dx, dy, matrix);
      imageTransformPerspective(s, d, dx, dy, matrix);
      Rect r = {dx, dy, w, h}, out;
      rectTransformBounds(&out, &r, matrix);
      break;
    }
    case 6:
      imageFillColorMasked(d, color, in.mode(), blend, opacity, m.image, dx, dy, w, h, mx, my);
      imageFillColorTwoMasks(d, s, color, in.mode(), blend, opacity, m.image, dx, dy, w, h, mx, my);
      break;
    case 7: {
      Rect r = {dx, dy, sx, sy};
      imageGaussianBlur(d, in.range(-2, 300), &r);
      break;
    }
    case 8: {
      const int32_t cw = in.range(-2, 50), ch = in.range(-2, 50), pitch = in.range(0, 60);
      const int32_t column = in.range(-2, 10), row = in.range(-2, 10);
      // The bitmap is as large as the call will read.
      const int64_t rows = int64_t(std::max(row, 0) + std::max(ch, 0)) * 8, bytes = (int64_t(pitch) + 3) / 4 * 4;
      // Negative values count as zero. Column 3 with width 20 needs a pitch of at least 23; a
      // smaller one is dropped, as a row would not hold the columns read.
      if (pitch < std::max(column, 0) + std::max(cw, 0)) break;
      // Row 2 and height 10 give 96 rows, and a pitch of 13 rounds up to 16, so 1536 bytes. The
      // minimum of 1 keeps an empty bitmap from having a null pointer.
      std::vector<uint8_t> bits(size_t(std::max<int64_t>(rows * bytes, 1)), 0xA5);
      imageMergeBitmapCoverage(m.image, dx, dy, bits.data(), column, row, cw, ch, pitch, in.range(0, 6));
      break;
    }
    case 9:
      // color + 1 still leaves three bytes for the second colour. Negative coordinates turn into
      // very large unsigned ones.
      imageDrawCheckerboardRgb(d, color, color + 1, in.range(-1, 20), uint32_t(in.coordinate()), uint32_t(in.coordinate()));
      imageDrawCheckerboardGray(d, 1, 2, in.range(-1, 20), uint32_t(in.coordinate()), uint32_t(in.coordinate()));
      imageDrawCheckerboardCmyk(d, color, color, in.range(-1, 20), 0, 0);
      break;
    case 10: {
      imageRotate90Cw(s, d);
      imageRotate90Ccw(s, d);
      const uint32_t background[4] = {color[0], color[1], color[2], color[3]};
      imageMatte(d, s, m.image, background);
      Rect out;
      imageContentBounds(s, &out, in.range(-1, 4), in.byte());
      uint32_t pixel[4];
      imageGetPixel(s, dx, dy, pixel);
      break;
    }
    default:
      imageFillColorBlend(d, color, in.mode(), blend, opacity);
      imageFillColor(d, color, in.mode());
      break;
  }
  return 0;
}
