// Rectangles, points, blend composites, matte removal, content bounds, quarter turns and the
// affine and perspective resamplers.
#include "image/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "image/blend.h"
#include "math/mathSuite.h"

// Provides the rectangle and point arithmetic that the image operations further down build on,
// then composites, mattes, rotates and resamples images with it. The composites clip source and
// destination rectangles together, make a view for each side and run one kernel over paired
// samples. Quarter turns and the two resamplers walk the destination instead and ask a mapping
// which source position feeds each pixel, so rotation or scaling opens no gaps between written
// pixels. The affine resampler also uses the transformed bounds to find the centre it works about.
int rectSet(Rect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!rect) return 0;
  rect->left = left;
  rect->top = top;
  rect->right = right;
  rect->bottom = bottom;
  return 1;
}

int rectCopy(Rect* destination, const Rect* source) {
  if (!destination || !source) return 0;
  *destination = *source;
  return 1;
}

// Subtracts in 64 bits, since the distance between two 32-bit values can need 33. Distances beyond
// INT32_MAX are reported as INT32_MAX.
static int32_t absDifference(int32_t a, int32_t b) {
  const int64_t d = int64_t(a) - int64_t(b);
  return int32_t(std::min<int64_t>(d < 0 ? -d : d, INT32_MAX));
}

// The size is a distance, so a rectangle with left and right swapped has the same positive width:
// 30 to 10 gives 20.
int32_t rectWidth(const Rect* rect) { return rect ? absDifference(rect->right, rect->left) : 0; }
int32_t rectHeight(const Rect* rect) { return rect ? absDifference(rect->bottom, rect->top) : 0; }

// Only coinciding edges count as empty; an inverted rectangle does not. A null rectangle also
// answers 0, so 0 alone does not prove there is content.
int rectIsEmpty(const Rect* rect) {
  if (!rect) return 0;
  return rect->right == rect->left || rect->bottom == rect->top;
}

int rectEqual(const Rect* a, const Rect* b) {
  if (!a || !b) return 0;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

int rectSameSize(const Rect* a, const Rect* b) {
  if (!a || !b) return 0;
  return rectWidth(a) == rectWidth(b) && rectHeight(a) == rectHeight(b);
}

// The result is built in a local, so out may be a or b, and it is written only on success. A null
// out turns the call into a plain overlap test.
int rectIntersect(Rect* out, const Rect* a, const Rect* b) {
  if (!a || !b) return 0;
  const Rect r = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom)};
  // Rectangles that merely touch pass this test and yield a result of zero width or height, so a
  // caller that needs pixels must check the size as well.
  if (r.right < r.left || r.bottom < r.top) return 0;
  if (out) *out = r;
  return 1;
}

// Takes the outer edges as they are, so an empty rectangle still stretches the result to its
// position.
int rectUnion(Rect* out, const Rect* a, const Rect* b) {
  if (!out || !a || !b) return 0;
  const Rect r = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                  std::max(a->bottom, b->bottom)};
  *out = r;
  return 1;
}

// Coordinates wrap as the 32-bit integers they are stored in, rather than overflowing.
static int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

int rectOffset(Rect* rect, int32_t dx, int32_t dy) {
  if (!rect) return 0;
  rect->left = wrapAdd(rect->left, dx);
  rect->right = wrapAdd(rect->right, dx);
  rect->top = wrapAdd(rect->top, dy);
  rect->bottom = wrapAdd(rect->bottom, dy);
  return 1;
}

// Each side moves outwards by the full amount, so the width grows by 2 * dx; negative values
// shrink the rectangle and can invert it. Negating through unsigned keeps INT32_MIN from
// overflowing.
int rectInflate(Rect* rect, int32_t dx, int32_t dy) {
  if (!rect) return 0;
  rect->left = wrapAdd(rect->left, int32_t(0u - uint32_t(dx)));
  rect->right = wrapAdd(rect->right, dx);
  rect->top = wrapAdd(rect->top, int32_t(0u - uint32_t(dy)));
  rect->bottom = wrapAdd(rect->bottom, dy);
  return 1;
}

int rectCenterOnOrigin(Rect* rect) {
  if (!rect) return 0;
  // Moves left to minus half the width: 10 to 30 has width 20, so dx is -10 - 10 = -20 and the
  // result runs from -10 to 10. For an odd width the halving rounds down, leaving the extra unit
  // on the right.
  const int32_t dx = int32_t(0u - uint32_t(rect->left) - uint32_t(rectWidth(rect) / 2));
  const int32_t dy = int32_t(0u - uint32_t(rect->top) - uint32_t(rectHeight(rect) / 2));
  return rectOffset(rect, dx, dy);
}

// Applies a row-major 3 x 3 matrix with the perspective divide. The point is changed only on
// success, so a caller may ignore the result and keep the old coordinates.
int pointTransform(Point* point, const double* matrix) {
  if (!point || !matrix) return 0;
  const double x = point->x, y = point->y;
  const double w = matrix[6] * x + matrix[7] * y + matrix[8];
  if (w == 0) return 0;
  const double tx = (matrix[0] * x + matrix[1] * y + matrix[2]) / w;
  const double ty = (matrix[3] * x + matrix[4] * y + matrix[5]) / w;
  // Non-negative values round to nearest with halves going up, negative ones drop their fraction:
  // 2.5 becomes 3 and -2.7 becomes -2.
  auto round = [](double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v); };
  const double rx = round(tx), ry = round(ty);
  // A point sent to infinity (w = 0) or beyond the integers stays where it was.
  if (!(std::fabs(rx) <= 2147483647.0) || !(std::fabs(ry) <= 2147483647.0)) return 0;
  point->x = int32_t(rx);
  point->y = int32_t(ry);
  return 1;
}

// Gives only the size of the transformed rectangle: it is centred first, so the matrix acts about
// its middle, and the bounds are then moved to start at 0, 0.
int rectTransformBounds(Rect* out, const Rect* rect, const double* matrix) {
  if (!out || !rect || !matrix) return 0;
  Rect r = *rect;
  rectCenterOnOrigin(&r);
  Point corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (Point& p : corners) pointTransform(&p, matrix);
  Rect b;
  pointsBounds(&b, corners, 4);
  rectOffset(&b, int32_t(0u - uint32_t(b.left)), int32_t(0u - uint32_t(b.top)));
  *out = b;
  return 1;
}

// Left and top are inside, right and bottom outside, so adjoining rectangles never both claim a
// point.
int pointInRect(const Point* point, const Rect* rect) {
  if (!point || !rect) return 0;
  return rect->left <= point->x && point->x < rect->right && rect->top <= point->y && point->y < rect->bottom;
}

// Right and bottom are the largest coordinates themselves, not one past them, so a single point
// gives a rectangle of zero size. Seeding from the first point is why a count of 0 is refused.
int pointsBounds(Rect* out, const Point* points, uint32_t count) {
  if (!out || !points || count == 0) return 0;
  Rect r = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (uint32_t i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x);
    r.bottom = std::max(r.bottom, points[i].y);
  }
  *out = r;
  return 1;
}

int pointsOffset(Point* points, uint32_t count, int32_t dx, int32_t dy) {
  if (!points) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    points[i].x = wrapAdd(points[i].x, dx);
    points[i].y = wrapAdd(points[i].y, dy);
  }
  return 1;
}

// Clips one rectangle against two images at once, moving both origins together so that each
// remaining pixel keeps its partner. The six values are written back only on success.
int rectClipPair(int32_t* dx, int32_t* dy, int32_t* width, int32_t* height, int32_t* sx, int32_t* sy,
                 int32_t destinationWidth, int32_t destinationHeight, int32_t sourceWidth, int32_t sourceHeight) {
  if (!dx || !dy || !width || !height || !sx || !sy) return 0;
  // 64-bit, so that no rectangle from outside can overflow on the way.
  int64_t x = *dx, y = *dy, w = *width, h = *height, u = *sx, v = *sy;
  if (w <= 0 || h <= 0) return 0;
  // With dx = -5, width 20 and sx = 0, the copy starts at destination 0 and source 5 with width
  // 15. A destination 10 wide then cuts it to 10, and a source 12 wide to 7.
  if (x < 0) { u -= x; w += x; x = 0; }
  if (y < 0) { v -= y; h += y; y = 0; }
  if (x + w > destinationWidth) w = destinationWidth - x;
  if (y + h > destinationHeight) h = destinationHeight - y;
  // Raising x here takes the same amount off w, so x + w stays put and the destination limits
  // checked above still hold.
  if (u < 0) { x -= u; w += u; u = 0; }
  if (v < 0) { y -= v; h += v; v = 0; }
  if (u + w > sourceWidth) w = sourceWidth - u;
  if (v + h > sourceHeight) h = sourceHeight - v;
  if (w <= 0 || h <= 0) return 0;
  *dx = int32_t(x);
  *dy = int32_t(y);
  *width = int32_t(w);
  *height = int32_t(h);
  *sx = int32_t(u);
  *sy = int32_t(v);
  return 1;
}

// Refuses a rectangle that is not wholly inside the image instead of clipping it. The caller owns
// the returned header and releases it with imageFree. Comparing x with width differences avoids
// overflow in x + width.
Image* imageViewCreate(const Image* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!image || x < 0 || y < 0 || width <= 0 || height <= 0 || x > image->width - width ||
      y > image->height - height)
    return nullptr;
  Image* view = imageCloneHeader(image);
  if (!view) return nullptr;
  if (!imageSetView(view, image, x, y, width, height)) {
    imageFree(view);
    return nullptr;
  }
  return view;
}

namespace {

// Two views of the clipped rectangles, freed together.
struct ViewPair {
  // Both start as null, so the destructor can run even when make stopped before creating either
  // view.
  Image* source = nullptr;
  Image* destination = nullptr;
  ~ViewPair() {
    imageFree(source);
    imageFree(destination);
  }
  int make(const Image* s, const Image* d, int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t sx, int32_t sy) {
    if (!rectClipPair(&dx, &dy, &w, &h, &sx, &sy, d->width, d->height, s->width, s->height)) return 0;
    source = imageViewCreate(s, sx, sy, w, h);
    destination = imageViewCreate(d, dx, dy, w, h);
    // If only one view could be made this reports failure, and the destructor still releases the
    // other.
    return source && destination;
  }
};

// Walks channel by channel with separate steps and skips for each side, so the two images may
// differ in layout. The size comes from the destination, so the source must be at least as large;
// channels beyond the smaller count are left alone.
template <typename Kernel>
void walkPair(const Image* source, Image* destination, Kernel kernel) {
  const int channels = std::min(source->channelCount, destination->channelCount);
  for (int k = 0; k < channels; ++k) {
    const ImageChannel& sc = source->channels[k];
    const ImageChannel& dc = destination->channels[k];
    const uint8_t* s = sc.firstSample;
    uint8_t* d = dc.firstSample;
    for (int32_t y = 0; y < destination->height; ++y) {
      for (int32_t x = 0; x < destination->width; ++x, s += sc.pixelStep, d += dc.pixelStep) *d = kernel(*s, *d);
      s += sc.rowSkip;
      d += dc.rowSkip;
    }
  }
}

// Multiplied in 64 bits so that a large width times a large height cannot wrap to 0 and pass for
// an empty rectangle.
int64_t area(int32_t width, int32_t height) { return int64_t(width) * int64_t(height); }

}  // namespace

int imageCompositeBlend(const Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width,
                        int32_t height, int32_t sx, int32_t sy, int32_t blendId) {
  if (!source || !destination || !imageSameMode(source, destination) || area(width, height) == 0) return 0;
  const BlendTable* t = blendModeGetTable(blendId);
  if (!t) return 0;
  ViewPair views;
  if (!views.make(source, destination, dx, dy, width, height, sx, sy)) return 1;  // nothing inside
  // The source sample picks a row of 256 entries and the destination sample the entry within it: 2
  // over 5 reads entry 517.
  walkPair(views.source, views.destination, [t](uint8_t s, uint8_t d) { return t[(s << 8) | d]; });
  return 1;
}

int imageCompositeBlendOpacity(const Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width,
                               int32_t height, int32_t sx, int32_t sy, int32_t blendId, int32_t opacity) {
  if (!source || !destination || !imageSameMode(source, destination) || area(width, height) == 0) return 0;
  const BlendTable* t = blendModeGetTable(blendId);
  if (!t) return 0;
  const int o = std::clamp<int32_t>(opacity, 0, 255);
  ViewPair views;
  if (!views.make(source, destination, dx, dy, width, height, sx, sy)) return 1;
  // The weights sum to 255 while the shift divides by 256, so results round down: opacity 128 with
  // table value 200 over 100 gives (25600 + 12700) >> 8 = 149.
  walkPair(views.source, views.destination,
           [t, o](uint8_t s, uint8_t d) { return uint8_t((o * t[(d << 8) | s] + (255 - o) * d) >> 8); });
  return 1;
}

// Recovers a colour from one already mixed with a known background, by stretching its distance
// from the background by 256 / alpha. The three images must agree in size, and background needs
// one entry per source channel.
int imageMatte(Image* destination, const Image* source, const Image* alpha, const uint32_t* background) {
  if (!destination || !source || !alpha || !background) return 0;
  if (destination->width != source->width || destination->height != source->height ||
      alpha->width != source->width || alpha->height != source->height ||
      destination->channelCount < source->channelCount || alpha->channelCount < 1)
    return 0;
  const ImageChannel& ac = alpha->channels[0];
  for (int k = 0; k < source->channelCount; ++k) {
    const ImageChannel& sc = source->channels[k];
    const ImageChannel& dc = destination->channels[k];
    const int32_t bg = int32_t(background[k]);
    const uint8_t* s = sc.firstSample;
    const uint8_t* a = ac.firstSample;
    uint8_t* d = dc.firstSample;
    for (int32_t y = 0; y < source->height; ++y) {
      for (int32_t x = 0; x < source->width; ++x, s += sc.pixelStep, a += ac.pixelStep, d += dc.pixelStep) {
        // Zero alpha holds no colour to recover and would divide by zero below, so the sample
        // becomes 0.
        if (*a == 0) {
          *d = 0;
          continue;
        }
        // Sample 100 on background 50 at alpha 128 gives 50 * 256 / 128 = 100, and adding the
        // background back gives 150. Low alpha can push the result far out of a byte's range,
        // hence the clamp.
        const int64_t t = ((int64_t(*s) - bg) * 256) / *a;
        *d = uint8_t(std::clamp<int64_t>(t + bg, 0, 255));
      }
      s += sc.rowSkip;
      a += ac.rowSkip;
      d += dc.rowSkip;
    }
  }
  return 1;
}

// Finds the smallest rectangle around the samples that differ from value. A value above 255 equals
// no sample, so then each pixel counts as content.
int imageContentBounds(const Image* image, Rect* out, int32_t channel, uint32_t value) {
  if (!image || !out || channel < 0 || channel >= image->channelCount) return 0;
  const ImageChannel& c = image->channels[channel];
  // Starts inverted, so the first differing pixel sets all four edges.
  int32_t left = image->width, top = image->height, right = 0, bottom = 0;
  const uint8_t* p = c.firstSample;
  for (int32_t y = 0; y < image->height; ++y) {
    for (int32_t x = 0; x < image->width; ++x, p += c.pixelStep) {
      if (*p == value) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
    p += c.rowSkip;
  }
  // Turns the last column and row found into exclusive edges: a lone pixel at 3, 4 gives the
  // rectangle 3, 4, 4, 5.
  ++right;
  ++bottom;
  // If no pixel differed, left is still the width and top the height, so the test fails and out
  // stays untouched.
  if (left >= right || top >= bottom) return 0;
  rectSet(out, left, top, right, bottom);
  return 1;
}

namespace {

// destination (x, y) = source (map (x, y)) for every channel, the destination's size walked.
template <typename Map>
int rotateQuarter(const Image* source, Image* destination, Map map) {
  if (!source || !destination) return 0;
  // A quarter turn swaps the sides, so a 30 x 20 source needs a 20 x 30 destination. This check is
  // also what keeps the mapped positions inside the source.
  if (destination->width != source->height || destination->height != source->width ||
      destination->channelCount != source->channelCount)
    return 0;
  for (int k = 0; k < destination->channelCount; ++k) {
    const ImageChannel& sc = source->channels[k];
    const ImageChannel& dc = destination->channels[k];
    const int32_t sourceStride = imageChannelStride(source, k);
    uint8_t* d = dc.firstSample;
    for (int32_t y = 0; y < destination->height; ++y) {
      for (int32_t x = 0; x < destination->width; ++x, d += dc.pixelStep) {
        int32_t u, v;
        // The map yields source column u and row v, which are turned into an address from the
        // first sample, because the source is read across its rows instead of along them.
        map(x, y, &u, &v);
        *d = sc.firstSample[int64_t(v) * sourceStride + int64_t(u) * sc.pixelStep];
      }
      d += dc.rowSkip;
    }
  }
  return 1;
}

}  // namespace

// The source's bottom left corner ends up top left: with height 3, destination 0, 0 reads column 0
// of row 2. Source is checked here because its height is needed before the shared walk.
int imageRotate90Cw(const Image* source, Image* destination) {
  if (!source) return 0;
  const int32_t h = source->height;
  return rotateQuarter(source, destination, [h](int32_t x, int32_t y, int32_t* u, int32_t* v) {
    *u = y;
    *v = h - 1 - x;
  });
}

// The source's top right corner ends up top left: with width 4, destination 0, 0 reads column 3 of
// row 0.
int imageRotate90Ccw(const Image* source, Image* destination) {
  if (!source) return 0;
  const int32_t w = source->width;
  return rotateQuarter(source, destination, [w](int32_t x, int32_t y, int32_t* u, int32_t* v) {
    *u = w - 1 - y;
    *v = x;
  });
}

namespace {

// The bilinear sample shared by both resamplers: neighbours outside the source read as 0.
struct Sampler {
  const Image* source;
  int channels;

  // The coordinates are 64-bit and checked before any address is formed, so callers can ask for
  // neighbours past the edges.
  int read(int k, int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= source->width || y >= source->height) return 0;
    const ImageChannel& c = source->channels[k];
    return c.firstSample[y * imageChannelStride(source, k) + x * c.pixelStep];
  }

  // Writes the sample at (sx, sy) into every channel of the destination pixel.
  void sample(double sx, double sy, const Image* destination, int64_t offsets[imageMaxChannels]) const {
    // Far outside (or not a number): every neighbour is outside.
    const bool far = !(std::fabs(sx) < 1e9 && std::fabs(sy) < 1e9);
    // The conversion to an integer happens only for coordinates below 1e9 in size; beyond the
    // integer range, or for NaN, it would be undefined.
    const int64_t ix = far ? -2 : int64_t(sx), iy = far ? -2 : int64_t(sy);
    const double fx = far ? 0 : sx - double(ix), fy = far ? 0 : sy - double(iy);
    for (int k = 0; k < channels; ++k) {
      uint8_t* d = destination->channels[k].firstSample + offsets[k];
      if (far) {
        *d = 0;
        continue;
      }
      const int p00 = read(k, ix, iy), p10 = read(k, ix + 1, iy);
      const int p01 = read(k, ix, iy + 1), p11 = read(k, ix + 1, iy + 1);
      // The two horizontal blends drop their fractions before the vertical one. With 10 and 21
      // above, 20 and 20 below and both fractions 0.5, top is 15, bottom 20, and 17.5 is stored as
      // 17.
      const double top = std::trunc(p00 + (p10 - p00) * fx);
      const double bottom = std::trunc(p01 + (p11 - p01) * fx);
      const double value = top + (bottom - top) * fy;
      *d = value >= 255 ? 255 : value <= 0 ? 0 : uint8_t(value);
    }
  }
};

// Asks position for a source place per destination pixel and samples there. It handles only the
// channels both images have.
template <typename Position>
void resample(const Image* source, Image* destination, Position position) {
  Sampler sampler = {source, std::min(source->channelCount, destination->channelCount)};
  // Byte offsets are kept per channel because step and stride may differ between channels; they
  // restart from the stride at each row, so no rowSkip is needed.
  int64_t offsets[imageMaxChannels] = {};
  for (int32_t y = 0; y < destination->height; ++y) {
    for (int k = 0; k < sampler.channels; ++k) offsets[k] = int64_t(y) * imageChannelStride(destination, k);
    for (int32_t x = 0; x < destination->width; ++x) {
      double sx, sy;
      position(x, y, &sx, &sy);
      sampler.sample(sx, sy, destination, offsets);
      for (int k = 0; k < sampler.channels; ++k) offsets[k] += destination->channels[k].pixelStep;
    }
  }
}

}  // namespace

// The matrix maps source to destination, so it is inverted to walk the destination. Only the first
// two rows of the inverse are used, without a divide by w.
int imageTransformAffine(const Image* source, Image* destination, int32_t offsetX, int32_t offsetY,
                         const double* matrix) {
  if (!source || !destination || !matrix || !imageSameMode(source, destination)) return 0;
  if (!mathSuite || !mathSuite->mathInvert) return 0;
  // Half sizes use integer division here and for halfWidth and halfHeight below, so both agree on
  // where the centre of an odd-sized image lies.
  const Rect sourceRect = {-(source->width / 2), -(source->height / 2), source->width / 2, source->height / 2};
  Rect bounds;
  rectTransformBounds(&bounds, &sourceRect, matrix);
  // The bounds start at 0, so half their size is the centre of the result. For a 100 x 50 source
  // and the identity, cx and halfWidth are both 50, and destination x reads source x.
  const double cx = double(rectWidth(&bounds) / 2) + offsetX;
  const double cy = double(rectHeight(&bounds) / 2) + offsetY;
  double inverse[9];
  // Inversion comes before the first write, so a matrix that cannot be inverted leaves the
  // destination unchanged.
  if (!mathSuite->mathInvert(inverse, matrix)) return 0;
  const double halfWidth = source->width / 2, halfHeight = source->height / 2;
  resample(source, destination, [&](int32_t x, int32_t y, double* sx, double* sy) {
    const double u = x - cx, v = y - cy;
    *sx = inverse[0] * u + inverse[1] * v + inverse[2] + halfWidth;
    *sy = inverse[3] * u + inverse[4] * v + inverse[5] + halfHeight;
  });
  return 1;
}

// The matrix leads from destination to source already and is not inverted. Its elements are read
// by columns, 0, 3, 6 for x, unlike the row order of the affine version.
int imageTransformPerspective(const Image* source, Image* destination, int32_t offsetX, int32_t offsetY,
                              const double* m) {
  if (!source || !destination || !m || !imageSameMode(source, destination)) return 0;
  // The divided result is a fraction of the source's size, so 0.5 with a width of 200 samples
  // column 100.
  const double width = source->width, height = source->height;
  resample(source, destination, [&](int32_t x, int32_t y, double* sx, double* sy) {
    const double X = double(x) + offsetX, Y = double(y) + offsetY;
    // The w of a destination pixel varies across the image, so the divide has to be done per
    // pixel.
    const double w = m[2] * X + m[5] * Y + m[8];
    // On the horizon the point has no place in the source: it reads as outside.
    if (w == 0) {
      *sx = *sy = HUGE_VAL;
      return;
    }
    *sx = width * ((m[0] * X + m[3] * Y + m[6]) / w);
    *sy = height * ((m[1] * X + m[4] * Y + m[7]) / w);
  });
  return 1;
}
