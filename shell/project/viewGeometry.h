// The arithmetic of a canvas view: image and view coordinates at a zoom of two floats and scroll
// offsets, the margins of an image smaller than the view, scrolling limits, zoom anchoring, the
// rectangles painted from the display, the caption text, the first zoom of a new window and the
// cascade of window positions. Portable: no window code.
#pragma once
#include <cstddef>
#include <cstdint>

// What the mapping needs of a project and its view (client width cw and height ch).
struct ViewGeometry {
  int32_t width, height;  // canvas
  float zoomNum, zoomDen;
  float scrollX, scrollY;
  int32_t clientWidth, clientHeight;
};

// Zoomed image size (truncated) and margins (mx, my; 0 when the image fills the view).
void viewGeometryZoomedSize(const ViewGeometry* g, int32_t* zoomedWidth, int32_t* zoomedHeight);
void viewGeometryMargins(const ViewGeometry* g, int32_t* marginX, int32_t* marginY);

// 1 when the view point lies on the image (both edges included); the image point is always written,
// the remainders (the position inside a magnified pixel) only meaningfully when on the image, else 0.
int viewGeometryPointToImage(const ViewGeometry* g, int32_t x, int32_t y, int32_t* imageX, int32_t* imageY,
                             int32_t* remainderX, int32_t* remainderY);
// 1 when the view point of the image point lies outside the client rectangle.
int viewGeometryPointFromImage(const ViewGeometry* g, int32_t* viewX, int32_t* viewY, int32_t imageX,
                               int32_t imageY);
// Stores and clamps the offsets; the maxima (negative for an image smaller than the view) are written.
void viewGeometrySetScroll(ViewGeometry* g, float scrollX, float scrollY, float* maxX, float* maxY);
// The new offsets of a zoom to num:den keeping the anchor's image point at the view's centre, before
// viewGeometrySetScroll clamps them. 0 (nothing written) when the anchor lies off the image.
int viewGeometryZoomAnchor(const ViewGeometry* g, float num, float den, int anchored, int32_t x, int32_t y,
                           float* scrollX, float* scrollY);
// The zoom that fits the image into the view: num:den, one of them 1. 0 for an empty canvas or view.
int viewGeometryFitZoom(const ViewGeometry* g, float* num, float* den);

double floatRemainder(float x, float y);

// One axis of the painting: destination (view) and source (display) start and length.
struct ViewPaintSpan {
  int32_t dst, dstLength;
  int32_t src, srcLength;
};
// The visible spans of both axes for the whole client rectangle. 0 when nothing of the image shows.
int viewGeometryPaintSpans(const ViewGeometry* g, ViewPaintSpan* horizontal, ViewPaintSpan* vertical);
// Destination rows for a run of source rows: rows x n at n:1, rows / n (plus 1 for a remainder) at 1:n.
int32_t viewGeometryDestinationRows(const ViewGeometry* g, int32_t rows);
// Source rows the destination advance of viewGeometryDestinationRows stands for.
int32_t viewGeometrySourceAdvance(const ViewGeometry* g, int32_t rows);

// The caption: title, then " (Quick Mask)", or " (<mode>, n:d) " and the size in the title unit.
// Always terminated; cut to the buffer. The number of characters written.
size_t viewTitleFormat(char* buffer, size_t size, const char* title, int quickMask, uint32_t colorMode,
                       float zoomNum, float zoomDen, uint32_t titleUnit, int32_t width, int32_t height,
                       float resolution);

// The reduction n (1 to 16, or 17 when nothing fits) at which a canvas fits the room left on the
// screen: the first n with room width > width / n and room height > height / n.
int32_t viewInitialReduction(int32_t roomWidth, int32_t roomHeight, int32_t width, int32_t height);

// Program-wide cascade of new project windows: starts at (-20, -20) so the first opens at (0, 0).
struct WindowCascade {
  int32_t nextX, nextY;
};
void windowCascadeReset(WindowCascade* cascade);
// The position of a new window of the given size inside a frame client of the given size.
void windowCascadeNext(WindowCascade* cascade, int32_t windowWidth, int32_t windowHeight, int32_t frameRight,
                       int32_t frameBottom, int32_t* x, int32_t* y);

// The view rectangle inside a project window's client rectangle (right and bottom exclusive) with
// the strip and the rulers; results are left, top, width and height.
void viewLayoutRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int stripOpen, int rulersShown,
                    uint32_t rulerPlacement, int32_t rulerWidth, int32_t rulerHeight, int32_t* outLeft,
                    int32_t* outTop, int32_t* outWidth, int32_t* outHeight);

// The rectangles (x, y, width, height) of the horizontal ruler, the vertical ruler and the corner in
// a project window client area of width by height; 0 for a placement other than 1, 2, 4 and 8.
int rulerLayoutRects(uint32_t placement, int32_t width, int32_t height, int32_t rulerWidth, int32_t rulerHeight,
                     int32_t rects[3][4]);
