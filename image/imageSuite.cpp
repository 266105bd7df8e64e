// The image suite for plug-ins: a constant table of thin wrappers over the engine. A plug-in is
// outside input, so each wrapper checks its pointers and the image headers it is handed before the
// engine sees them; the program itself calls the engine directly, never through this table.
#include "image/imageSuite.h"

#include <cstddef>

#include "image/blit.h"
#include "image/fill.h"
#include "image/geometry.h"
#include "image/image.h"
#include "image/stretch.h"

namespace {

// Turns each table slot into one engine call and reports the outcome as an int32_t or a pointer.
// Slots that work on samples pass their image headers through imageOk, which takes the expected
// channel count from modeChannels. Rectangle slots copy the caller's ImageSuiteRect into a local
// Rect with rectIn, let the engine work on that copy, and write back through rectOut only once the
// engine has reported success. An argument refused here gives 0 or a null pointer. Nothing here
// changes at run time: the table and its version record are constants.
int modeChannels(int32_t mode) {
  switch (mode) {
    case colorModeBitmap:
    case colorModeGray:
    case colorModePalette: return 1;
    case colorModeRgb:
    case colorModeLab: return 3;
    case colorModeCmyk: return 4;
    default: return 0;
  }
}

// A header the engine can walk: a known mode with its channel count, a size that is not negative,
// and sample pointers and steps for every channel that holds samples.
bool imageOk(const Image* image) {
  if (!image) return false;
  int channels = modeChannels(image->colorMode);
  // The count must match exactly: an RGB header that claims 4 channels is refused, since 3 is
  // expected. An unknown mode has to be caught by the test for 0, or it would match a header with
  // no channels.
  if (channels == 0 || image->channelCount != channels) return false;
  if (image->width < 0 || image->height < 0) return false;
  // An image without samples passes with null sample pointers. This must follow the test for
  // negative sizes, or width 0 with height -5 would be accepted.
  if (image->width == 0 || image->height == 0) return true;
  for (int k = 0; k < channels; ++k) {
    const ImageChannel& c = image->channels[k];
    if (!c.firstSample || c.pixelStep < 1 || c.rowSkip < 0) return false;
  }
  return true;
}

// Leaves the target unset when the pointer is null, so callers must test the answer before they
// read their local Rect. The edges are copied as they are: a right edge left of the left edge
// passes through to the engine.
bool rectIn(const ImageSuiteRect* from, Rect* to) {
  if (!from) return false;
  *to = Rect{from->left, from->top, from->right, from->bottom};
  return true;
}

// Does not test its target, so each caller has to rule out a null pointer first, either directly
// or through rectIn on the same pointer.
void rectOut(const Rect& from, ImageSuiteRect* to) {
  to->left = from.left;
  to->top = from.top;
  to->right = from.right;
  to->bottom = from.bottom;
}

Image* IMAGE_SUITE_CALL suiteImageCreate(int32_t width, int32_t height, int32_t colorMode) {
  return imageCreate(width, height, colorMode);
}

// Tests only for null, not with imageOk, so a header that the other slots would refuse can still
// be handed back for release.
int32_t IMAGE_SUITE_CALL suiteImageFree(Image* image) {
  if (!image) return 0;
  return imageFree(image);
}

Image* IMAGE_SUITE_CALL suiteImageCloneHeader(const Image* image) {
  if (!imageOk(image)) return nullptr;
  return imageCloneHeader(image);
}

// Only the two headers are checked here; the offsets, the size and the operation go to imageBlit
// as given. A result of 0 can therefore mean a refused header or a 0 from the engine itself.
int32_t IMAGE_SUITE_CALL suiteImageBlit(Image* source, Image* destination, int32_t dx, int32_t dy, int32_t width,
                                        int32_t height, int32_t sx, int32_t sy, uint32_t operation) {
  if (!imageOk(source) || !imageOk(destination)) return 0;
  return imageBlit(source, destination, dx, dy, width, height, sx, sy, operation);
}

Image* IMAGE_SUITE_CALL suiteImageDuplicate(const Image* image) {
  if (!imageOk(image)) return nullptr;
  return imageDuplicate(image);
}

int32_t IMAGE_SUITE_CALL suiteImageStretch(const Image* source, Image* destination, int32_t dx, int32_t dy,
                                           int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                                           int32_t sh, uint32_t flags) {
  if (!imageOk(source) || !imageOk(destination)) return 0;
  return imageStretch(source, destination, dx, dy, dw, dh, sx, sy, sw, sh, flags);
}

int32_t IMAGE_SUITE_CALL suiteImageFlipHorizontal(const Image* source, Image* destination) {
  if (!imageOk(source) || !imageOk(destination)) return 0;
  return imageFlipHorizontal(source, destination);
}

int32_t IMAGE_SUITE_CALL suiteImageFlipVertical(const Image* source, Image* destination) {
  if (!imageOk(source) || !imageOk(destination)) return 0;
  return imageFlipVertical(source, destination);
}

int32_t IMAGE_SUITE_CALL suiteImageRotate180(const Image* source, Image* destination) {
  if (!imageOk(source) || !imageOk(destination)) return 0;
  return imageRotate180(source, destination);
}

// The view is tested only for null, because it is what the call fills in: running imageOk on it
// would refuse a header that has not been set up yet.
int32_t IMAGE_SUITE_CALL suiteImageSetView(Image* view, const Image* source, int32_t x, int32_t y, int32_t width,
                                           int32_t height) {
  if (!view || !imageOk(source)) return 0;
  return imageSetView(view, source, x, y, width, height);
}

// Needs no samples, so a null test is enough here, and an image with an unknown mode still gets
// through.
int32_t IMAGE_SUITE_CALL suiteImageSetPosition(Image* image, int32_t x, int32_t y) {
  if (!image) return 0;
  return imageSetPosition(image, x, y);
}

int32_t IMAGE_SUITE_CALL suiteImageGetPosition(const Image* image, int32_t* x, int32_t* y) {
  if (!image) return 0;
  return imageGetPosition(image, x, y);
}

int32_t IMAGE_SUITE_CALL suiteImageGetSize(const Image* image, int32_t* width, int32_t* height) {
  if (!image) return 0;
  return imageGetSize(image, width, height);
}

// The colour has a mode of its own, separate from the image's, and the two are not compared here.
// Only the pointer is checked, so the caller must supply as many bytes as that mode calls for.
int32_t IMAGE_SUITE_CALL suiteImageFillColor(Image* image, const uint8_t* color, int32_t colorMode) {
  if (!imageOk(image) || !color) return 0;
  return imageFillColor(image, color, colorMode);
}

int32_t IMAGE_SUITE_CALL suiteRectSet(ImageSuiteRect* rect, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom) {
  if (!rect) return 0;
  Rect r;
  // The engine fills a local, so the caller's rectangle keeps its old edges when rectSet answers
  // 0.
  if (!rectSet(&r, left, top, right, bottom)) return 0;
  rectOut(r, rect);
  return 1;
}

// A null rectangle answers 0, which the caller cannot tell from a width of 0.
int32_t IMAGE_SUITE_CALL suiteRectWidth(const ImageSuiteRect* rect) {
  Rect r;
  return rectIn(rect, &r) ? rectWidth(&r) : 0;
}

int32_t IMAGE_SUITE_CALL suiteRectHeight(const ImageSuiteRect* rect) {
  Rect r;
  return rectIn(rect, &r) ? rectHeight(&r) : 0;
}

// Both inputs are copied before anything is written, so the result may be the same rectangle as
// either input. It stays untouched when the answer is 0.
int32_t IMAGE_SUITE_CALL suiteRectIntersect(ImageSuiteRect* result, const ImageSuiteRect* a,
                                            const ImageSuiteRect* b) {
  Rect ra, rb, out;
  if (!rectIn(a, &ra) || !rectIn(b, &rb)) return 0;
  if (!rectIntersect(&out, &ra, &rb)) return 0;
  // The result is optional: with a null pointer the call only tells whether rectIntersect
  // succeeded.
  if (result) rectOut(out, result);
  return 1;
}

int32_t IMAGE_SUITE_CALL suiteRectUnion(ImageSuiteRect* result, const ImageSuiteRect* a, const ImageSuiteRect* b) {
  Rect ra, rb, out;
  // Unlike in suiteRectIntersect, the result is required here.
  if (!result || !rectIn(a, &ra) || !rectIn(b, &rb)) return 0;
  if (!rectUnion(&out, &ra, &rb)) return 0;
  rectOut(out, result);
  return 1;
}

int32_t IMAGE_SUITE_CALL suiteRectCopy(ImageSuiteRect* destination, const ImageSuiteRect* source) {
  Rect s, d;
  if (!destination || !rectIn(source, &s)) return 0;
  if (!rectCopy(&d, &s)) return 0;
  rectOut(d, destination);
  return 1;
}

// A null rectangle answers 0, the same as one that is not empty.
int32_t IMAGE_SUITE_CALL suiteRectIsEmpty(const ImageSuiteRect* rect) {
  Rect r;
  return rectIn(rect, &r) ? rectIsEmpty(&r) : 0;
}

int32_t IMAGE_SUITE_CALL suiteRectCenterOnOrigin(ImageSuiteRect* rect) {
  Rect r;
  // The short circuit matters: after a null pointer r holds no values, and the engine must not be
  // given it.
  if (!rectIn(rect, &r) || !rectCenterOnOrigin(&r)) return 0;
  rectOut(r, rect);
  return 1;
}

int32_t IMAGE_SUITE_CALL suiteRectOffset(ImageSuiteRect* rect, int32_t dx, int32_t dy) {
  Rect r;
  if (!rectIn(rect, &r) || !rectOffset(&r, dx, dy)) return 0;
  rectOut(r, rect);
  return 1;
}

int32_t IMAGE_SUITE_CALL suiteRectEqual(const ImageSuiteRect* a, const ImageSuiteRect* b) {
  Rect ra, rb;
  // The conditional applies to both copies together, so two null pointers answer 0 and do not
  // count as equal.
  return rectIn(a, &ra) && rectIn(b, &rb) ? rectEqual(&ra, &rb) : 0;
}

int32_t IMAGE_SUITE_CALL suiteRectSameSize(const ImageSuiteRect* a, const ImageSuiteRect* b) {
  Rect ra, rb;
  return rectIn(a, &ra) && rectIn(b, &rb) ? rectSameSize(&ra, &rb) : 0;
}

int32_t IMAGE_SUITE_CALL suiteRectInflate(ImageSuiteRect* rect, int32_t dx, int32_t dy) {
  Rect r;
  if (!rectIn(rect, &r) || !rectInflate(&r, dx, dy)) return 0;
  rectOut(r, rect);
  return 1;
}

int32_t IMAGE_SUITE_CALL suiteImageContentBounds(const Image* image, ImageSuiteRect* result, int32_t channel,
                                                 int32_t value) {
  if (!imageOk(image) || !result) return 0;
  Rect r;
  // The signed slot argument is reinterpreted as unsigned: -1 reaches the engine as 0xFFFFFFFF.
  if (!imageContentBounds(image, &r, channel, uint32_t(value))) return 0;
  rectOut(r, result);
  return 1;
}

// The count is in points, not in integers: a count of 3 reads 6 values. No points have no bounds,
// so 0 is refused.
int32_t IMAGE_SUITE_CALL suitePointsBounds(ImageSuiteRect* result, const int32_t* points, int32_t count) {
  if (!result || !points || count < 1) return 0;
  Rect r;
  // The cast relies on Point being exactly two int32_t, x then y, without padding. A change to
  // Point would break this slot and suitePointsOffset.
  if (!pointsBounds(&r, reinterpret_cast<const Point*>(points), uint32_t(count))) return 0;
  rectOut(r, result);
  return 1;
}

int32_t IMAGE_SUITE_CALL suitePointInRect(const int32_t* point, const ImageSuiteRect* rect) {
  Rect r;
  if (!point || !rectIn(rect, &r)) return 0;
  Point p = {point[0], point[1]};
  return pointInRect(&p, &r);
}

int32_t IMAGE_SUITE_CALL suitePointsOffset(int32_t* points, int32_t count, int32_t dx, int32_t dy) {
  // A count of 0 is passed on here, unlike in suitePointsBounds. A negative one must stop here,
  // since -1 would become 4294967295 in the conversion below.
  if (!points || count < 0) return 0;
  return pointsOffset(reinterpret_cast<Point*>(points), uint32_t(count), dx, dy);
}

int32_t IMAGE_SUITE_CALL suiteImageCompositeBlend(const Image* source, Image* destination, int32_t dx, int32_t dy,
                                                  int32_t width, int32_t height, int32_t sx, int32_t sy,
                                                  int32_t blendId) {
  if (!imageOk(source) || !imageOk(destination)) return 0;
  return imageCompositeBlend(source, destination, dx, dy, width, height, sx, sy, blendId);
}

// Answers 0 also after it has done its work, as plug-ins have always been told.
int32_t IMAGE_SUITE_CALL suiteImageMatte(Image* destination, const Image* source, const Image* alpha,
                                         const uint32_t* background) {
  // The destination comes first in this slot, unlike in the other slots that take two images. All
  // three headers and the background must pass before anything is drawn.
  if (!imageOk(destination) || !imageOk(source) || !imageOk(alpha) || !background) return 0;
  imageMatte(destination, source, alpha, background);
  return 0;
}

int32_t IMAGE_SUITE_CALL suiteImageRotate90Cw(const Image* source, Image* destination) {
  if (!imageOk(source) || !imageOk(destination)) return 0;
  return imageRotate90Cw(source, destination);
}

int32_t IMAGE_SUITE_CALL suiteImageRotate90Ccw(const Image* source, Image* destination) {
  if (!imageOk(source) || !imageOk(destination)) return 0;
  return imageRotate90Ccw(source, destination);
}

// A separate object because the table's first field holds its address; both live as long as the
// program.
const ImageSuiteVersion suiteVersion = {imageSuiteVersionNumber, 0};

// Filled by position, so the order must follow the slots of ImageSuite. Swapping two entries with
// the same signature, such as the two flips, would compile and quietly call the wrong one.
const ImageSuite suiteTable = {
    &suiteVersion,
    suiteImageCreate,
    suiteImageFree,
    suiteImageCloneHeader,
    suiteImageBlit,
    suiteImageDuplicate,
    suiteImageStretch,
    suiteImageFlipHorizontal,
    suiteImageFlipVertical,
    suiteImageRotate180,
    suiteImageSetView,
    suiteImageSetPosition,
    suiteImageGetPosition,
    suiteImageGetSize,
    suiteImageFillColor,
    suiteRectSet,
    suiteRectWidth,
    suiteRectHeight,
    suiteRectIntersect,
    suiteRectUnion,
    suiteRectCopy,
    suiteRectIsEmpty,
    suiteRectCenterOnOrigin,
    suiteRectOffset,
    suiteRectEqual,
    suiteRectSameSize,
    suiteRectInflate,
    suiteImageContentBounds,
    suitePointsBounds,
    suitePointInRect,
    suitePointsOffset,
    suiteImageCompositeBlend,
    suiteImageMatte,
    suiteImageRotate90Cw,
    suiteImageRotate90Ccw,
};

}  // namespace

// The caller gets a pointer to the table itself, not a copy, and has nothing to release.
extern "C" const ImageSuite* imageSuiteGetTable(void) { return &suiteTable; }
