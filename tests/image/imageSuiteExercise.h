// Calls every slot of an image suite once with good arguments and once with bad ones, checking the
// answers and the pixels. Uses only the table and the Image layout, so a plug-in compiled apart from
// the program runs it exactly as the native tests do. Returns the number of failed checks and writes
// one line per failure into the report.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "image/image.h"
#include "image/imageSuite.h"

namespace imageSuiteExercise {

// Runs an image suite's function table from the first slot to the last and counts the answers or
// pixels that differ from what is expected. The run function makes small images through the table
// itself, fills them with a known pattern, calls each slot and passes every result to check, which
// keeps the count and adds a line of text on failure. The order matters: later steps reuse images
// and rectangles that earlier ones left behind, and the remaining images are freed together at the
// end.
struct Report {
  // Buffer owned by the caller; it may be null, in which case failures are counted but not
  // described.
  char* text;
  size_t size;
  // Characters written so far, without the terminating zero. It stays below size, so text + used
  // is always a valid place to write.
  size_t used;
  int failures;
  int checks;
};

// The failure is counted before the buffer is looked at, so the count stays right when there is no
// buffer or it is already full.
inline void check(Report& r, bool ok, int slot, const char* what) {
  ++r.checks;
  if (ok) return;
  ++r.failures;
  if (!r.text || r.size == 0) return;
  int n = std::snprintf(r.text + r.used, r.size - r.used, "slot %d: %s\n", slot, what);
  // snprintf returns the length it wanted, not what fitted. With size 100 and 90 used, a 30
  // character line is cut and used becomes 99, the place of the terminator. Later lines then have
  // room for the terminator only and leave used as it is.
  if (n > 0) r.used += size_t(n) < r.size - r.used ? size_t(n) : r.size - r.used - 1;
}

// Finds the sample through the channel's own stride and pixel step, so it works on views as well
// as whole images. Returning a reference lets the same helper read and write; coordinates are not
// checked.
inline uint8_t& at(Image* image, int k, int32_t x, int32_t y) {
  ImageChannel& c = image->channels[k];
  return c.firstSample[y * imageChannelStride(image, k) + x * c.pixelStep];
}

// On the 4 x 3 grey image this gives values from 1 to 24, all different and none zero, so a sample
// taken from the wrong place or never written is recognised. Pixel (2, 2) holds 1 + 2 + 20 = 23.
inline void pattern(Image* image) {
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) at(image, k, x, y) = uint8_t(1 + x + 10 * y + 100 * k);
}

inline bool rectIs(const ImageSuiteRect& r, int32_t l, int32_t t, int32_t rr, int32_t b) {
  return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

// The text buffer is optional. An unusable table or a failed first image ends the run early, since
// almost everything afterwards needs them; other failures are noted and the run goes on.
inline int run(const ImageSuite* s, char* text, size_t size) {
  Report r = {text, size, 0, 0, 0};
  // Terminated at once, so that a run without failures leaves an empty string instead of whatever
  // the buffer held.
  if (text && size) text[0] = 0;
  if (!s || !s->versionRecord) {
    // Slot -1 marks a problem with the table as a whole rather than with one of its functions.
    check(r, false, -1, "no suite or version record");
    return r.failures;
  }
  check(r, s->versionRecord->version == 2 && s->versionRecord->reserved == 0, -1, "version record {2, 0}");

  // 0, 1: create and free.
  Image* grey = s->imageCreate(4, 3, colorModeGray);
  check(r, grey && grey->width == 4 && grey->height == 3 && grey->colorMode == colorModeGray, 0, "create grey 4x3");
  check(r, s->imageCreate(4, 3, 5) == nullptr, 0, "create refuses mode 5");
  check(r, s->imageCreate(0, 3, colorModeGray) == nullptr, 0, "create refuses width 0");
  Image* spare = s->imageCreate(2, 2, colorModeRgb);
  // The image is freed inside the check. If creation failed, the && stops before the call and the
  // check simply fails.
  check(r, spare && s->imageFree(spare) == 1, 1, "free answers 1");
  check(r, s->imageFree(nullptr) == 0, 1, "free refuses null");
  if (!grey) return r.failures;
  pattern(grey);

  // A header that does not match its mode is refused everywhere it is read.
  Image forged = *grey;
  forged.colorMode = colorModeRgb;

  // 2, 9: a view through a cloned header, released without touching the samples.
  Image* view = s->imageCloneHeader(grey);
  check(r, view && view->channels[0].firstSample == grey->channels[0].firstSample, 2, "clone shares samples");
  check(r, s->imageCloneHeader(nullptr) == nullptr, 2, "clone refuses null");
  check(r, s->imageCloneHeader(&forged) == nullptr, 2, "clone refuses a forged header");
  if (view) {
    // The view starts at (1, 1), so its own pixel (1, 1) is grey's (2, 2). The call comes first in
    // the && chain because the pixel comparison needs the view to be set already.
    check(r, s->imageSetView(view, grey, 1, 1, 2, 2) == 1 && view->width == 2 && at(view, 0, 1, 1) == at(grey, 0, 2, 2),
          9, "view of (1, 1, 2, 2)");
    // Starting at x = 3, a width of 2 would reach column 5 of an image 4 wide.
    check(r, s->imageSetView(view, grey, 3, 2, 2, 2) == 0, 9, "view outside the source refused");
    check(r, s->imageSetView(nullptr, grey, 0, 0, 1, 1) == 0, 9, "view refuses null");
    s->imageFree(view);
    // grey is read again after its view has been freed: the sample must still be 23.
    check(r, at(grey, 0, 2, 2) == 1 + 2 + 20, 1, "freeing a view leaves the samples");
  }

  // 3: blit copy and exchange.
  Image* copy = s->imageCreate(4, 3, colorModeGray);
  if (copy) {
    // The arguments are destination x and y, width and height, then source x and y. Source (0, 1)
    // lands at (1, 0) and (1, 2) at (2, 1); pixel (0, 0) is outside the rectangle and must keep
    // the 0 it was created with.
    check(r, s->imageBlit(grey, copy, 1, 0, 2, 2, 0, 1, 0) == 1 && at(copy, 0, 1, 0) == at(grey, 0, 0, 1) &&
                 at(copy, 0, 2, 1) == at(grey, 0, 1, 2) && at(copy, 0, 0, 0) == 0,
          3, "blit copies a rectangle");
    check(r, s->imageBlit(grey, nullptr, 0, 0, 1, 1, 0, 0, 0) == 0, 3, "blit refuses null");
    check(r, s->imageBlit(&forged, copy, 0, 0, 1, 1, 0, 0, 0) == 0, 3, "blit refuses a forged header");
    s->imageFree(copy);
  }

  // 4: duplicate.
  Image* dup = s->imageDuplicate(grey);
  check(r, dup && dup != grey && dup->channels[0].firstSample != grey->channels[0].firstSample &&
               at(dup, 0, 3, 2) == at(grey, 0, 3, 2),
        4, "duplicate copies the samples");
  check(r, s->imageDuplicate(nullptr) == nullptr, 4, "duplicate refuses null");
  if (dup) s->imageFree(dup);

  // 5: stretch 2x2 to 4x4, nearest.
  Image* small = s->imageCreate(2, 2, colorModeGray);
  Image* big = s->imageCreate(4, 4, colorModeGray);
  Image* rgb = s->imageCreate(4, 4, colorModeRgb);
  if (small && big && rgb) {
    at(small, 0, 0, 0) = 0;
    at(small, 0, 1, 0) = 100;
    at(small, 0, 0, 1) = 100;
    at(small, 0, 1, 1) = 200;
    // Each source pixel should fill a 2 x 2 block, so (1, 1) is still 0, (2, 0) is 100 and (3, 3)
    // is 200. No value in between may appear.
    check(r, s->imageStretch(small, big, 0, 0, 4, 4, 0, 0, 2, 2, 0) == 1 && at(big, 0, 1, 1) == 0 &&
                 at(big, 0, 2, 0) == 100 && at(big, 0, 3, 3) == 200,
          5, "stretch doubles");
    check(r, s->imageStretch(small, rgb, 0, 0, 4, 4, 0, 0, 2, 2, 0) == 0, 5, "stretch refuses a mode mismatch");
    check(r, s->imageStretch(small, big, 0, 0, 4, 4, 0, 0, 0, 2, 0x100) == 0, 5, "stretch refuses width 0");
    check(r, s->imageStretch(nullptr, big, 0, 0, 4, 4, 0, 0, 2, 2, 0) == 0, 5, "stretch refuses null");
  }

  // 6, 7, 8: mirror copies.
  Image* mirror = s->imageCreate(4, 3, colorModeGray);
  if (mirror && big) {
    // Row 1 is read from its far end: x = 0 must hold what was at x = 3.
    check(r, s->imageFlipHorizontal(grey, mirror) == 1 && at(mirror, 0, 0, 1) == at(grey, 0, 3, 1), 6, "flip x");
    // big is 4 x 4 against 4 x 3, so only the height differs, and that alone must be enough for a
    // refusal.
    check(r, s->imageFlipHorizontal(grey, big) == 0, 6, "flip x refuses a size mismatch");
    check(r, s->imageFlipVertical(grey, mirror) == 1 && at(mirror, 0, 1, 0) == at(grey, 0, 1, 2), 7, "flip y");
    check(r, s->imageFlipVertical(nullptr, mirror) == 0, 7, "flip y refuses null");
    check(r, s->imageRotate180(grey, mirror) == 1 && at(mirror, 0, 0, 0) == at(grey, 0, 3, 2), 8, "half turn");
    check(r, s->imageRotate180(grey, big) == 0, 8, "half turn refuses a size mismatch");
  }

  // 10, 11, 12: position and size.
  int32_t x = 0, y = 0;
  check(r, s->imageSetPosition(grey, 7, -3) == 1, 10, "set position");
  check(r, s->imageSetPosition(nullptr, 7, -3) == 0, 10, "set position refuses null");
  check(r, s->imageGetPosition(grey, &x, &y) == 1 && x == 7 && y == -3, 11, "get position");
  // Either output may be left out; a null pointer for x does not stop y from being delivered.
  check(r, s->imageGetPosition(grey, nullptr, &y) == 1, 11, "get position with one out pointer");
  check(r, s->imageGetPosition(nullptr, &x, &y) == 0, 11, "get position refuses null");
  check(r, s->imageGetSize(grey, &x, &y) == 1 && x == 4 && y == 3, 12, "get size");
  check(r, s->imageGetSize(nullptr, &x, &y) == 0, 12, "get size refuses null");

  // 13: fill with a colour given in another mode.
  if (rgb) {
    const uint8_t color[3] = {10, 20, 30};
    // A different pixel is looked at in each channel, so filling only one pixel or mixing up the
    // channel order would be noticed.
    check(r, s->imageFillColor(rgb, color, colorModeRgb) == 1 && at(rgb, 0, 3, 3) == 10 && at(rgb, 1, 0, 0) == 20 &&
                 at(rgb, 2, 2, 1) == 30,
          13, "fill RGB");
    check(r, s->imageFillColor(rgb, nullptr, colorModeRgb) == 0, 13, "fill refuses a null colour");
  }

  // 14 to 25: rectangles.
  ImageSuiteRect a, b, out;
  check(r, s->rectSet(&a, 0, 0, 10, 10) == 1 && rectIs(a, 0, 0, 10, 10), 14, "set");
  check(r, s->rectSet(nullptr, 0, 0, 1, 1) == 0, 14, "set refuses null");
  s->rectSet(&b, 10, 0, 0, 5);
  check(r, s->rectWidth(&b) == 10, 15, "width of (10, 0, 0, 5)");
  check(r, s->rectWidth(nullptr) == 0, 15, "width of null");
  check(r, s->rectHeight(&b) == 5, 16, "height");
  check(r, s->rectHeight(nullptr) == 0, 16, "height of null");
  s->rectSet(&b, 10, 0, 20, 10);
  // The 9s are overwritten when the rectangles meet and must survive when they do not. Rectangles
  // that only touch count as meeting and give a zero width result.
  out = ImageSuiteRect{9, 9, 9, 9};
  check(r, s->rectIntersect(&out, &a, &b) == 1 && rectIs(out, 10, 0, 10, 10), 17, "touching intersection");
  check(r, s->rectIntersect(nullptr, &a, &b) == 1, 17, "intersection without a result");
  s->rectSet(&b, 11, 0, 20, 10);
  out = ImageSuiteRect{9, 9, 9, 9};
  check(r, s->rectIntersect(&out, &a, &b) == 0 && rectIs(out, 9, 9, 9, 9), 17, "no intersection");
  check(r, s->rectIntersect(&out, nullptr, &b) == 0, 17, "intersection refuses null");
  check(r, s->rectUnion(&out, &a, &b) == 1 && rectIs(out, 0, 0, 20, 10), 18, "union");
  check(r, s->rectUnion(nullptr, &a, &b) == 0, 18, "union refuses a null result");
  check(r, s->rectCopy(&out, &b) == 1 && rectIs(out, 11, 0, 20, 10), 19, "copy");
  check(r, s->rectCopy(&out, nullptr) == 0, 19, "copy refuses null");
  s->rectSet(&b, 5, 5, 5, 9);
  check(r, s->rectIsEmpty(&b) == 1 && s->rectIsEmpty(&a) == 0, 20, "empty");
  check(r, s->rectIsEmpty(nullptr) == 0, 20, "empty of null");
  s->rectSet(&b, 10, 10, 20, 30);
  // A 10 x 20 rectangle centred on the origin runs from -5 to 5 and from -10 to 10. The next check
  // offsets it by (5, 10), and the resulting (0, 0, 10, 20) is what the equality and size checks
  // use.
  check(r, s->rectCenterOnOrigin(&b) == 1 && rectIs(b, -5, -10, 5, 10), 21, "centre on origin");
  check(r, s->rectCenterOnOrigin(nullptr) == 0, 21, "centre refuses null");
  check(r, s->rectOffset(&b, 5, 10) == 1 && rectIs(b, 0, 0, 10, 20), 22, "offset");
  check(r, s->rectOffset(nullptr, 1, 1) == 0, 22, "offset refuses null");
  s->rectSet(&out, 0, 0, 10, 20);
  // The same size as b but one pixel to the right, so a comparison of sizes alone would wrongly
  // call them equal.
  ImageSuiteRect moved = {1, 0, 11, 20};
  check(r, s->rectEqual(&b, &out) == 1 && s->rectEqual(&a, &out) == 0 && s->rectEqual(&b, &moved) == 0, 23,
        "equal");
  check(r, s->rectEqual(&b, nullptr) == 0, 23, "equal refuses null");
  s->rectSet(&out, 5, 5, 15, 25);
  check(r, s->rectSameSize(&b, &out) == 1 && s->rectSameSize(&a, &out) == 0, 24, "same size");
  check(r, s->rectSameSize(nullptr, &out) == 0, 24, "same size refuses null");
  check(r, s->rectInflate(&out, 2, 3) == 1 && rectIs(out, 3, 2, 17, 28), 25, "inflate");
  check(r, s->rectInflate(nullptr, 2, 3) == 0, 25, "inflate refuses null");

  // 26: content bounds.
  Image* mask = s->imageCreate(8, 8, colorModeGray);
  if (mask) {
    check(r, s->imageContentBounds(mask, &out, 0, 0) == 0, 26, "uniform image has no content");
    // Until now the mask is all 0, the value treated as empty. This single 9 gives bounds whose
    // right and bottom edges lie one past it.
    at(mask, 0, 3, 4) = 9;
    check(r, s->imageContentBounds(mask, &out, 0, 0) == 1 && rectIs(out, 3, 4, 4, 5), 26, "one pixel");
    check(r, s->imageContentBounds(mask, &out, 5, 0) == 0, 26, "missing channel refused");
    check(r, s->imageContentBounds(mask, nullptr, 0, 0) == 0, 26, "null result refused");
  }

  // 27, 28, 29: points.
  int32_t points[6] = {5, -2, -1, 7, 3, 3};
  check(r, s->pointsBounds(&out, points, 3) == 1 && rectIs(out, -1, -2, 5, 7), 27, "bounds are inclusive");
  check(r, s->pointsBounds(&out, points, 0) == 0, 27, "no points refused");
  check(r, s->pointsBounds(&out, nullptr, 3) == 0, 27, "null points refused");
  s->rectSet(&a, 0, 0, 10, 10);
  // (0, 9) lies on the first column and last row and is inside; x = 10 equals the exclusive right
  // edge and is outside.
  const int32_t inside[2] = {0, 9}, edge[2] = {10, 5};
  check(r, s->pointInRect(inside, &a) == 1 && s->pointInRect(edge, &a) == 0, 28, "point in rectangle");
  check(r, s->pointInRect(nullptr, &a) == 0, 28, "point refuses null");
  check(r, s->pointsOffset(points, 3, 1, -1) == 1 && points[0] == 6 && points[1] == -3 && points[5] == 2, 29,
        "offset points");
  check(r, s->pointsOffset(nullptr, 3, 1, 1) == 0, 29, "offset refuses null");

  // 30: composite through the Normal table puts the source in place.
  if (mirror && big) {
    // mirror still holds the half turn of grey, so it is given the pattern again. Its pixel (0, 0)
    // is then 1 and has to stay so, being outside the composited rectangle.
    pattern(mirror);
    check(r, s->imageCompositeBlend(grey, mirror, 1, 1, 2, 2, 0, 0, 0) == 1 && at(mirror, 0, 1, 1) == at(grey, 0, 0, 0) &&
                 at(mirror, 0, 2, 2) == at(grey, 0, 1, 1) && at(mirror, 0, 0, 0) == 1,
          30, "normal composite");
    check(r, s->imageCompositeBlend(grey, rgb, 0, 0, 2, 2, 0, 0, 0) == 0, 30, "composite refuses a mode mismatch");
  }

  // 31: matte removal, answering 0 after its work.
  Image* src = s->imageCreate(2, 1, colorModeGray);
  Image* alpha = s->imageCreate(2, 1, colorModeGray);
  Image* dst = s->imageCreate(2, 1, colorModeGray);
  if (src && alpha && dst) {
    at(src, 0, 0, 0) = 200;
    at(alpha, 0, 0, 0) = 128;
    at(src, 0, 1, 0) = 50;
    at(alpha, 0, 1, 0) = 0;
    // With alpha 0 the matte has to write 0, and the 77 shows whether it really did or skipped the
    // pixel.
    at(dst, 0, 1, 0) = 77;
    const uint32_t background[1] = {255};
    // This slot answers 0 on success as well as on refusal, so only the pixels tell the two apart.
    // The first is (200 - 255) * 256 / 128 + 255 = 145.
    check(r, s->imageMatte(dst, src, alpha, background) == 0 && at(dst, 0, 0, 0) == 145 && at(dst, 0, 1, 0) == 0, 31,
          "matte");
    // Sets a marker over the 145. A refused call must leave it at 1.
    at(dst, 0, 0, 0) = 1;
    check(r, s->imageMatte(dst, src, alpha, nullptr) == 0 && at(dst, 0, 0, 0) == 1, 31, "matte refuses null");
  }

  // 32, 33: quarter turns into a 3x4 destination.
  Image* turned = s->imageCreate(3, 4, colorModeGray);
  if (turned) {
    // Clockwise, grey's bottom left pixel (0, 2) comes to the top left and its top right (3, 0) to
    // the bottom right.
    check(r, s->imageRotate90Cw(grey, turned) == 1 && at(turned, 0, 0, 0) == at(grey, 0, 0, 2) &&
                 at(turned, 0, 2, 3) == at(grey, 0, 3, 0),
          32, "quarter turn clockwise");
    // mirror has grey's own 4 x 3 size, where a quarter turn needs width and height exchanged.
    check(r, s->imageRotate90Cw(grey, mirror) == 0, 32, "clockwise refuses unexchanged sizes");
    check(r, s->imageRotate90Ccw(grey, turned) == 1 && at(turned, 0, 0, 0) == at(grey, 0, 3, 0) &&
                 at(turned, 0, 2, 3) == at(grey, 0, 0, 2),
          33, "quarter turn counter-clockwise");
    check(r, s->imageRotate90Ccw(nullptr, turned) == 0, 33, "counter-clockwise refuses null");
  }

  // The images still alive at this point; spare, view, copy and dup were freed where they were
  // used. An entry may be null when its creation failed, hence the test before each free.
  Image* all[] = {grey, small, big, rgb, mirror, mask, src, alpha, dst, turned};
  for (Image* image : all)
    if (image) s->imageFree(image);
  return r.failures;
}

}  // namespace imageSuiteExercise
