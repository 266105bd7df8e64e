/*
 * Computes the view's layout from a snapshot of image size, client size, zoom and scroll, without
 * touching a window. The zoomed size and the margins come first; point conversion, zoom anchoring
 * and paint spans build on them, so they agree on where the picture lies. Scroll is measured in
 * zoomed pixels, and a margin is the free space of both sides together, half of it before the
 * picture. Painting treats a zoom denominator of 1 as enlargement and another as reduction.
 * Separate helpers format the caption, cascade new windows and place the rulers.
 */
#include "shell/project/viewGeometry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/units.h"

namespace {
// Converting a double that is NaN or out of range to an int is undefined in C++. NaN, which is
// unequal to itself, gives 0, and values too large or too small stop at the ends of the range.
int32_t truncInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return int32_t(-2147483647 - 1);
  return int32_t(v);
}
double zoomRatio(const ViewGeometry* g) {
  // A zoom that is not positive counts as 1:1, so callers can divide by the result.
  return g->zoomNum > 0 && g->zoomDen > 0 ? double(g->zoomNum) / double(g->zoomDen) : 1.0;
}
double zoomedWidthF(const ViewGeometry* g) { return double(g->width) * zoomRatio(g); }
double zoomedHeightF(const ViewGeometry* g) { return double(g->height) * zoomRatio(g); }

// Appends to a bounded buffer; the text is cut where the buffer ends.
struct Text {
  char* buffer;
  size_t size, length;
  // One byte is kept for the terminator: with size 4, adding "abcdef" leaves "abc". The size must
  // be at least 1, which viewTitleFormat checks before it builds a Text.
  void add(const char* s) {
    if (!s) return;
    while (*s && length + 1 < size) buffer[length++] = *s++;
    buffer[length] = 0;
  }
};
}  // namespace

void viewGeometryZoomedSize(const ViewGeometry* g, int32_t* zoomedWidth, int32_t* zoomedHeight) {
  if (!g) return;
  if (zoomedWidth) *zoomedWidth = truncInt(zoomedWidthF(g));
  if (zoomedHeight) *zoomedHeight = truncInt(zoomedHeightF(g));
}

void viewGeometryMargins(const ViewGeometry* g, int32_t* marginX, int32_t* marginY) {
  if (!g) return;
  int32_t w, h;
  viewGeometryZoomedSize(g, &w, &h);
  // A picture as large as the client area or larger has no margin, never a negative one.
  if (marginX) *marginX = g->clientWidth > w ? g->clientWidth - w : 0;
  if (marginY) *marginY = g->clientHeight > h ? g->clientHeight - h : 0;
}

int viewGeometryPointToImage(const ViewGeometry* g, int32_t x, int32_t y, int32_t* imageX, int32_t* imageY,
                             int32_t* remainderX, int32_t* remainderY) {
  if (!g) return 0;
  int32_t w, h, mx, my;
  viewGeometryZoomedSize(g, &w, &h);
  viewGeometryMargins(g, &mx, &my);
  double inverse = 1.0 / zoomRatio(g);
  // Removes the half margin, adds the scroll and undoes the zoom: with margin 200, scroll 0 and
  // zoom 2:1, x 150 gives (150 - 100) * 0.5 = 25.
  int32_t ix = truncInt((double(x) - mx / 2 + g->scrollX) * inverse);
  int32_t iy = truncInt((double(y) - my / 2 + g->scrollY) * inverse);
  // Written even when the point is off the picture, so the result may be negative or beyond the
  // image; the return value tells the two apart.
  if (imageX) *imageX = ix;
  if (imageY) *imageY = iy;
  int on = x >= mx / 2 && x <= w + mx / 2 && y >= my / 2 && y <= h + my / 2;
  int32_t rx = 0, ry = 0;
  if (on) {
    // Position inside the enlarged pixel: at 8:1 without margin or scroll, x 21 lies in image
    // pixel 2 with remainder 21 - 16 = 5.
    rx = truncInt(double(x) - mx / 2 + g->scrollX - double(ix) * g->zoomNum);
    ry = truncInt(double(y) - my / 2 + g->scrollY - double(iy) * g->zoomNum);
  }
  if (remainderX) *remainderX = rx;
  if (remainderY) *remainderY = ry;
  return on;
}

int viewGeometryPointFromImage(const ViewGeometry* g, int32_t* viewX, int32_t* viewY, int32_t imageX,
                               int32_t imageY) {
  if (!g) return 0;
  int32_t mx, my;
  viewGeometryMargins(g, &mx, &my);
  double ratio = zoomRatio(g);
  // The reverse of viewGeometryPointToImage: zoom first, then take off the scroll and add the half
  // margin.
  int32_t vx = truncInt(mx / 2 - double(g->scrollX) + imageX * ratio);
  int32_t vy = truncInt(my / 2 - double(g->scrollY) + imageY * ratio);
  if (viewX) *viewX = vx;
  if (viewY) *viewY = vy;
  // The return value is 1 when the point falls outside the client area, the opposite sense to
  // viewGeometryPointToImage. The coordinates are written in both cases.
  return vx < 0 || vy < 0 || vx > g->clientWidth || vy > g->clientHeight ? 1 : 0;
}

void viewGeometrySetScroll(ViewGeometry* g, float scrollX, float scrollY, float* maxX, float* maxY) {
  if (!g) return;
  g->scrollX = scrollX;
  g->scrollY = scrollY;
  float w = float(zoomedWidthF(g)), h = float(zoomedHeightF(g));
  // Negative when the zoomed picture is smaller than the client area; the scroll is then set to 0,
  // and the negative limit is still handed to the caller.
  float mX = w - float(g->clientWidth), mY = h - float(g->clientHeight);
  if (mX < 0) g->scrollX = 0;
  if (mY < 0) g->scrollY = 0;
  // Pulls the picture back when space would open at its far edge: width 1000, client 400 and
  // scroll 700 show just 300 pixels, so the scroll becomes 600. Testing for a scroll of 0 keeps a
  // picture smaller than the view from getting a negative one.
  if (w - g->scrollX < float(g->clientWidth) && g->scrollX != 0) g->scrollX = w - float(g->clientWidth);
  if (h - g->scrollY < float(g->clientHeight) && g->scrollY != 0) g->scrollY = h - float(g->clientHeight);
  if (maxX) *maxX = mX;
  if (maxY) *maxY = mY;
}

int viewGeometryZoomAnchor(const ViewGeometry* g, float num, float den, int anchored, int32_t x, int32_t y,
                           float* scrollX, float* scrollY) {
  if (!g || !(num > 0) || !(den > 0)) return 0;
  int32_t w, h, mx, my;
  viewGeometryZoomedSize(g, &w, &h);
  viewGeometryMargins(g, &mx, &my);
  if (!anchored) {
    x = g->clientWidth / 2;
    y = g->clientHeight / 2;
  }
  // A point on the margin has no image position to hold on to, so the zoom is refused.
  if (x < mx / 2 || x > w + mx / 2 || y < my / 2 || y > h + my / 2) return 0;
  double inverse = 1.0 / zoomRatio(g);
  // Kept as fractions of an image pixel, so the anchor does not jump to a pixel corner.
  double px = (double(x) - mx / 2 + g->scrollX) * inverse;
  double py = (double(y) - my / 2 + g->scrollY) * inverse;
  // Puts the chosen image point in the middle of the view. Going from 1:1 to 2:1 with client width
  // 400 and scroll 0, x 300 is image point 300, and the scroll becomes 600 - 200 = 400, which
  // shows it at 200.
  float sx = float(px * num / den - g->clientWidth / 2);
  float sy = float(py * num / den - g->clientHeight / 2);
  // Only the lower end is limited here; the upper one is left to viewGeometrySetScroll.
  if (sx < 0) sx = 0;
  if (sy < 0) sy = 0;
  if (scrollX) *scrollX = sx;
  if (scrollY) *scrollY = sy;
  return 1;
}

int viewGeometryFitZoom(const ViewGeometry* g, float* num, float* den) {
  if (!g || g->width <= 0 || g->height <= 0 || g->clientWidth <= 0 || g->clientHeight <= 0) return 0;
  float rx = float(g->clientWidth) / float(g->width), ry = float(g->clientHeight) / float(g->height);
  // The smaller ratio makes both sides fit. One part of the result is always 1: a 1000 pixel image
  // in 500 pixels has ratio 0.5 and gives 1:2. The painting code relies on this form to tell
  // enlargement from reduction.
  float r = rx < ry ? rx : ry;
  float n = 1, d = 1;
  if (r >= 1) n = r;
  else d = 1 / r;
  if (num) *num = n;
  if (den) *den = d;
  return 1;
}

double floatRemainder(float x, float y) {
  if (y == 0) return 0;
  // Truncates toward zero, so the result takes the sign of x: 7 and 2 give 1, -7 and 2 give -1.
  return double(x) - std::trunc(double(x) / double(y)) * double(y);
}

namespace {
// One axis of step 2 and 3 of the painting.
void paintAxis(int32_t client, int32_t margin, int32_t zoomed, float scroll, float num, float den,
               ViewPaintSpan* span) {
  int32_t low = 0, high = client;
  if (margin != 0) {
    // Moves the client range into picture coordinates, where the picture starts at 0. With client
    // 800, margin 200 and zoomed size 600, the range -100 to 700 is cut to 0 to 600.
    low -= margin / 2;
    high -= margin / 2;
    if (low < 0) low = 0;
    if (high < 0) high = 0;
  }
  if (high > zoomed) high = zoomed;
  int32_t dst, dst2, src, src2;
  if (den == 1) {
    // When enlarging, the span is widened to whole source pixels, so a pixel cut by the view's
    // edge keeps its full size. With num 8, scroll 20 and high 101, src is 2 and dst is 16 - 20 =
    // -4.
    src = truncInt((low + double(scroll)) / num);
    src2 = truncInt((high + double(scroll)) / num);
    dst = truncInt(double(src) * num - scroll);
    dst2 = truncInt(double(src2) * num - scroll);
    // The last pixel is only partly visible, so one more is taken. In the same example src2 is 15
    // and ends at 100, short of 101; it becomes 16 and dst2 108.
    if (dst2 != high) {
      src2 += 1;
      dst2 = truncInt(double(src2) * num - scroll);
    }
  } else {
    dst = low;
    dst2 = high;
    // When reducing, the destination stays at the visible range and the source follows from it:
    // with den 4 and scroll 10, 0 to 100 reads image pixels 40 to 440. The numerator is taken to
    // be 1 here.
    src = truncInt((low + double(scroll)) * den);
    src2 = truncInt((high + double(scroll)) * den);
  }
  if (margin != 0) {
    // Back from picture to client coordinates.
    dst += margin / 2;
    dst2 += margin / 2;
  }
  span->dst = dst;
  span->dstLength = dst2 - dst;
  span->src = src;
  span->srcLength = src2 - src;
}
}  // namespace

int viewGeometryPaintSpans(const ViewGeometry* g, ViewPaintSpan* horizontal, ViewPaintSpan* vertical) {
  if (!g || !horizontal || !vertical || !(g->zoomNum > 0) || !(g->zoomDen > 0)) return 0;
  int32_t w, h, mx, my;
  viewGeometryZoomedSize(g, &w, &h);
  viewGeometryMargins(g, &mx, &my);
  paintAxis(g->clientWidth, mx, w, g->scrollX, g->zoomNum, g->zoomDen, horizontal);
  paintAxis(g->clientHeight, my, h, g->scrollY, g->zoomNum, g->zoomDen, vertical);
  return horizontal->dstLength > 0 && vertical->dstLength > 0 && horizontal->srcLength > 0 &&
                 vertical->srcLength > 0
             ? 1
             : 0;
}

int32_t viewGeometryDestinationRows(const ViewGeometry* g, int32_t rows) {
  if (!g) return 0;
  if (g->zoomDen == 1) return truncInt(double(rows) * g->zoomNum);
  int32_t d = truncInt(double(rows) / g->zoomDen);
  // A leftover group of rows still gets a destination row: 10 rows at 1:4 make 2 full ones and a
  // third for the remaining 2.
  if (floatRemainder(float(rows), g->zoomDen) != 0) d += 1;
  return d;
}

int32_t viewGeometrySourceAdvance(const ViewGeometry* g, int32_t rows) {
  if (!g) return 0;
  if (g->zoomDen == 1 || floatRemainder(float(rows), g->zoomDen) == 0) return rows;
  // Gives the source rows that the rounded-up destination rows stand for, which can be more than
  // was passed in: 10 rows at 1:4 fill 3 destination rows, so the result is 12.
  return truncInt(double(viewGeometryDestinationRows(g, rows)) * g->zoomDen);
}

size_t viewTitleFormat(char* buffer, size_t size, const char* title, int quickMask, uint32_t colorMode,
                       float zoomNum, float zoomDen, uint32_t titleUnit, int32_t width, int32_t height,
                       float resolution) {
  if (!buffer || size == 0) return 0;
  Text t{buffer, size, 0};
  buffer[0] = 0;
  t.add(title);
  // In quick mask mode the caption ends here, without colour mode, zoom or size.
  if (quickMask) {
    t.add(" (Quick Mask)");
    return t.length;
  }
  t.add(" (");
  switch (colorMode) {
    case 1: t.add("Monochrome, "); break;
    case 2: t.add("Grayscale, "); break;
    case 4: t.add("Palette, "); break;
    case 8: t.add("RGB, "); break;
    case 16: t.add("CMYK, "); break;
    case 64: t.add("Lab, "); break;
  }
  char part[160];
  // Fractions are cut off, so a zoom of 2.5:1 is shown as 2:1.
  snprintf(part, sizeof part, "%d:%d) ", truncInt(zoomNum), truncInt(zoomDen));
  t.add(part);
  // Emptied because part still holds the zoom text, which a unit not handled below would otherwise
  // append a second time.
  part[0] = 0;
  double w = 0, h = 0;
  switch (titleUnit) {
    case unitCentimeters:
      unitConvert(width, unitPixels, &w, unitCentimeters, resolution, resolutionPerInch);
      unitConvert(height, unitPixels, &h, unitCentimeters, resolution, resolutionPerInch);
      // The resolution is per inch, so it is divided by 2.54 for centimetres: 300 becomes 118.11.
      snprintf(part, sizeof part, "%.2f x %.2f @%.2f dpc", w, h, double(resolution) / 2.54);
      break;
    case unitInches:
    case unitPicas:
    case unitPoints:
      unitConvert(width, unitPixels, &w, titleUnit, resolution, resolutionPerInch);
      unitConvert(height, unitPixels, &h, titleUnit, resolution, resolutionPerInch);
      snprintf(part, sizeof part, "%.2f x %.2f @%.2f dpi", w, h, double(resolution));
      break;
    case unitPixels:
      snprintf(part, sizeof part, "%d x %d", width, height);
      break;
  }
  t.add(part);
  return t.length;
}

// Finds the smallest divisor from 1 to 16 at which the image is strictly smaller than the room on
// both sides, or returns 17 when none is. For 3000 by 2000 in 800 by 600, 3 leaves 1000 by 666 and
// fails, and 4 leaves 750 by 500 and fits.
int32_t viewInitialReduction(int32_t roomWidth, int32_t roomHeight, int32_t width, int32_t height) {
  int32_t n = 1;
  for (; n < 17; ++n)
    if (roomWidth > width / n && roomHeight > height / n) break;
  return n;
}

void windowCascadeReset(WindowCascade* cascade) {
  if (!cascade) return;
  // One step before the origin, so the first window that fits is placed at 0, 0.
  cascade->nextX = -20;
  cascade->nextY = -20;
}

void windowCascadeNext(WindowCascade* cascade, int32_t windowWidth, int32_t windowHeight, int32_t frameRight,
                       int32_t frameBottom, int32_t* x, int32_t* y) {
  if (!cascade) return;
  if (int64_t(cascade->nextX) + windowWidth > frameRight || int64_t(cascade->nextY) + windowHeight > frameBottom) {
    cascade->nextX = 0;
    cascade->nextY = 0;
  } else {
    cascade->nextX += 20;
    cascade->nextY += 20;
  }
  if (x) *x = cascade->nextX;
  if (y) *y = cascade->nextY;
}

void viewLayoutRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int stripOpen, int rulersShown,
                    uint32_t rulerPlacement, int32_t rulerWidth, int32_t rulerHeight, int32_t* outLeft,
                    int32_t* outTop, int32_t* outWidth, int32_t* outHeight) {
  // right and bottom are exclusive, while r and b are the last pixels inside, hence the + 1 in the
  // sizes below. With left 0, right 800, placement 1 and a ruler 20 wide, l is 20, r is 799 and
  // the width is 780.
  int32_t r = right - 1, b = bottom - 1, l = left, t = top;
  if (stripOpen) b -= 25;
  if (rulersShown) {
    // The placement names the corner where the rulers meet: 1 top left, 2 bottom left, 4 top
    // right, 8 bottom right. Another value takes nothing off.
    switch (rulerPlacement) {
      case 1: l += rulerWidth; t += rulerHeight; break;
      case 2: l += rulerWidth; b -= rulerHeight; break;
      case 4: r -= rulerWidth + 1; t += rulerHeight; break;
      case 8: r -= rulerWidth; b -= rulerHeight; break;
    }
  }
  if (outLeft) *outLeft = l;
  if (outTop) *outTop = t;
  if (outWidth) *outWidth = r - l + 1;
  if (outHeight) *outHeight = b - t + 1;
}

// Fills rects with the horizontal ruler, the vertical ruler and the corner between them, in that
// order, each as x, y, width, height. For placement 1 with W 800, H 600 and rulers of 20, they are
// {20, 0, 780, 20}, {0, 20, 20, 580} and {0, 0, 20, 20}.
int rulerLayoutRects(uint32_t placement, int32_t W, int32_t H, int32_t rw, int32_t rh, int32_t rects[3][4]) {
  if (!rects) return 0;
  int32_t t[3][4];
  switch (placement) {
    case 1: {
      int32_t v[3][4] = {{rw, 0, W - rw, rh}, {0, rh, rw, H - rh}, {0, 0, rw, rh}};
      memcpy(t, v, sizeof t);
      break;
    }
    case 2: {
      // The bottom ruler and corner start one pixel higher and are one pixel taller, so they still
      // end exactly at H.
      int32_t v[3][4] = {{rw, H - rh - 1, W - rw, rh + 1}, {0, 0, rw, H - rh}, {0, H - rh - 1, rw, rh + 1}};
      memcpy(t, v, sizeof t);
      break;
    }
    case 4: {
      int32_t v[3][4] = {{0, 0, W - rw, rh + 1}, {W - rw - 1, rh, rw + 1, H - rh}, {W - rw - 1, 0, rw + 1, rh + 1}};
      memcpy(t, v, sizeof t);
      break;
    }
    case 8: {
      int32_t v[3][4] = {
          {0, H - rh - 1, W - rw, rh + 1}, {W - rw - 1, 0, rw + 1, H - rh}, {W - rw - 1, H - rh - 1, rw + 1, rh + 1}};
      memcpy(t, v, sizeof t);
      break;
    }
    default:
      // An unknown placement returns before the copy, so the caller's rects keep their contents.
      return 0;
  }
  memcpy(rects, t, sizeof t);
  return 1;
}
