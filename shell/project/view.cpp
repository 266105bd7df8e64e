// The canvas view's geometry, zoom, scrolling and caption, and its painting from the display strips.
#include <windows.h>

#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/prefs/rulers.h"
#include "shell/toolHandlers.h"
#include "shell/project/viewGeometry.h"
#include "tools/dragTools.h"

namespace {
// Copies the project's size, zoom and scroll together with the view's current client size. It is a
// snapshot: a change made to it reaches the project only when the caller writes it back, as
// viewSetScroll does. Without a view the client size is 0 by 0.
ViewGeometry geometryOf(const Project* p, HWND view) {
  ViewGeometry g = {};
  g.width = p->width;
  g.height = p->height;
  g.zoomNum = p->zoomNum;
  g.zoomDen = p->zoomDen;
  g.scrollX = p->scrollX;
  g.scrollY = p->scrollY;
  RECT r = {0, 0, 0, 0};
  if (view) GetClientRect(view, &r);
  g.clientWidth = r.right - r.left;
  g.clientHeight = r.bottom - r.top;
  return g;
}

// The mask clears the top byte, which a plain RGB COLORREF must have as zero.
COLORREF canvasBackground() { return COLORREF(displayPrefGet(0x10040) & 0xFFFFFF); }

void fillRect(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HBRUSH brush) {
  // Callers pass computed sizes that can come out zero or negative when there is nothing to cover.
  if (w <= 0 || h <= 0) return;
  RECT r = {x, y, x + w, y + h};
  FillRect(dc, &r, brush);
}

// Steps 4 and 5: the visible part of the display, strip by strip.
void paintStrips(Project* p, HDC dc, const ViewGeometry& g) {
  ViewPaintSpan hs, vs;
  if (!viewGeometryPaintSpans(&g, &hs, &vs)) return;
  DisplayStrip* first = p->displayStrips;
  if (!first) return;
  // Used below to turn a strip index into an image row, so all strips before the first visible one
  // must have this height.
  const int32_t h0 = first->height;
  DisplayStrip* s = first;
  int32_t index = 0;
  // Skips strips whose last row lies above the first visible row. With strips of 64 rows and
  // vs.src 150, index ends at 2 and row becomes 150 - 128 = 22.
  while (s && s->y0 + s->height - 1 < vs.src) {
    s = s->next;
    ++index;
  }
  if (!s) return;
  int32_t row = vs.src - index * h0;
  int32_t remaining = vs.srcLength;
  int32_t dstY = vs.dst;
  // In this mode a reducing StretchBlt drops surplus rows and columns and does not combine their
  // colours.
  SetStretchBltMode(dc, COLORONCOLOR);
  while (s && remaining > 0) {
    int32_t rows = s->height - row;
    if (rows > remaining) rows = remaining;
    if (rows <= 0) break;
    int32_t dstRows = viewGeometryDestinationRows(&g, rows);
    // The source row is relative to the strip, since each strip has its own device context; the
    // horizontal span is the same for all of them.
    StretchBlt(dc, hs.dst, dstY, hs.dstLength, dstRows, s->dc, hs.src, row, hs.srcLength, rows, SRCCOPY);
    dstY += dstRows;
    remaining -= rows;
    s = s->next;
    // Only the first visible strip can begin partway down; the following ones are read from their
    // top.
    row = 0;
  }
}
}  // namespace

int viewPointToImage(HWND view, int32_t x, int32_t y, int32_t* imageX, int32_t* imageY, int32_t* remainderX,
                     int32_t* remainderY) {
  Project* p = projectGetFromView(view);
  if (!p) return 0;
  ViewGeometry g = geometryOf(p, view);
  return viewGeometryPointToImage(&g, x, y, imageX, imageY, remainderX, remainderY);
}

int viewPointFromImage(HWND view, int32_t* viewX, int32_t* viewY, int32_t imageX, int32_t imageY) {
  Project* p = projectGetFromView(view);
  if (!p) return 0;
  ViewGeometry g = geometryOf(p, view);
  return viewGeometryPointFromImage(&g, viewX, viewY, imageX, imageY);
}

void viewSetScroll(HWND view, float scrollX, float scrollY) {
  Project* p = projectGetFromView(view);
  if (!p) return;
  ViewGeometry g = geometryOf(p, view);
  float maxX, maxY;
  // Limits the requested scroll to what the zoomed picture and client area allow. The corrected
  // values and the limits go back to the project together, so they always belong to the same
  // geometry.
  viewGeometrySetScroll(&g, scrollX, scrollY, &maxX, &maxY);
  p->scrollX = g.scrollX;
  p->scrollY = g.scrollY;
  p->scrollMaxX = maxX;
  p->scrollMaxY = maxY;
}

// Works on the active project window. x and y are client coordinates of the view and count only
// when anchored is nonzero; otherwise the centre of the view is kept.
void viewSetZoom(float numerator, float denominator, int anchored, int32_t x, int32_t y) {
  HWND window = projectTableGetActiveWindow();
  Project* p = projectFromWindow(window);
  if (!p || !p->view) return;
  ViewGeometry g = geometryOf(p, p->view);
  float sx, sy;
  // Has to run while the geometry still holds the old zoom, since the point is first translated to
  // the image through it. A refusal leaves zoom and scroll as they were.
  if (!viewGeometryZoomAnchor(&g, numerator, denominator, anchored, x, y, &sx, &sy)) return;
  p->zoomNum = numerator;
  p->zoomDen = denominator;
  p->scrollX = sx;
  p->scrollY = sy;
  // Called after the new zoom is stored, because the scroll limits are worked out from it; it also
  // applies the upper limit that the anchor calculation leaves open.
  viewSetScroll(p->view, sx, sy);
  SendMessageA(window, WM_ACTIVATE, 1, 0);
  projectWindowSetTitle(window);
}

void viewZoomToFit(Project* p) {
  if (!p || !p->view) return;
  ViewGeometry g = geometryOf(p, p->view);
  float num, den;
  if (viewGeometryFitZoom(&g, &num, &den)) viewSetZoom(num, den, 0, 0, 0);
}

void viewZoomActualPixels(Project* p) {
  if (!p) return;
  viewSetZoom(1, 1, 0, 0, 0);
}

void projectWindowSetTitle(HWND window) {
  Project* p = projectFromWindow(window);
  if (!p) return;
  // The extra room is for the mode, zoom and size after the title; viewTitleFormat cuts the text
  // at the buffer's end if it is longer.
  char caption[projectTitleSize + 256];
  viewTitleFormat(caption, sizeof caption, p->title, (p->flags & projectFlagQuickMask) != 0, p->colorMode, p->zoomNum,
                  p->zoomDen, displayPrefGet(0x60010), p->width, p->height, p->resolution);
  SetWindowTextA(window, caption);
}

void viewPaint(HWND view) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(view, &ps);
  Project* p = projectGetFromView(view);
  if (!p || !dc) {
    EndPaint(view, &ps);
    return;
  }
  ViewGeometry g = geometryOf(p, view);
  int32_t W, H, mx, my;
  viewGeometryZoomedSize(&g, &W, &H);
  viewGeometryMargins(&g, &mx, &my);
  // The strips are read while no tile is copied into them.
  projectRenderLock(p);
  paintStrips(p, dc, g);
  projectRenderUnlock(p);
  HBRUSH background = CreateSolidBrush(canvasBackground());
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const double ratio = double(p->zoomNum) / double(p->zoomDen);
  // mx is the free space of both sides together, so the picture starts at mx / 2. With a client
  // width of 800 and W 600, mx is 200: background fills 0 to 100 and from 700 on, and the black
  // border lines stand at 99 and 700, just outside the picture.
  if (mx != 0) {
    fillRect(dc, 0, 0, mx / 2, g.clientHeight, background);
    fillRect(dc, mx / 2 + W, 0, g.clientWidth - (mx / 2 + W) + 2, g.clientHeight, background);
    fillRect(dc, mx / 2 - 1, my / 2 - 1, 1, H + 2, black);
    fillRect(dc, int32_t(mx / 2 + p->width * ratio), my / 2 - 1, 1, H + 2, black);
  }
  if (my != 0) {
    fillRect(dc, 0, 0, g.clientWidth, my / 2, background);
    fillRect(dc, 0, my / 2 + H, g.clientWidth, g.clientHeight - (my / 2 + H) + 2, background);
    fillRect(dc, mx / 2 - 1, my / 2 - 1, W + 2, 1, black);
    fillRect(dc, mx / 2 - 1, int32_t(my / 2 + p->height * ratio), W + 2, 1, black);
  }
  // The background brush was created here and must be deleted; the black one is a stock object and
  // is not.
  DeleteObject(background);
  // Drops whatever was invalidated since BeginPaint, so it does not cause another WM_PAINT.
  ValidateRect(view, nullptr);
  gridDraw(view, dc);
  // A transform in progress draws its frame over the picture.
  if (p->transformFrame) transformFrameHandleMessage(p, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  // A Line or Gradient drag under way keeps its preview over the repainted picture.
  toolDrawFeedback(p, view, dc);
  EndPaint(view, &ps);
}

void viewPaintOrBackground(HWND view) {
  Project* p = projectGetFromView(view);
  // The strips are painted once the display is ready or while tiles are being painted; until then
  // the client area gets the plain background.
  if (p && (p->displayReady || p->tilePainting)) {
    viewPaint(view);
    return;
  }
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint are needed even when nothing is drawn: they validate the area, and
  // Windows would otherwise keep sending WM_PAINT.
  HDC dc = BeginPaint(view, &ps);
  if (dc) {
    RECT r;
    GetClientRect(view, &r);
    HBRUSH background = CreateSolidBrush(canvasBackground());
    FillRect(dc, &r, background);
    DeleteObject(background);
  }
  EndPaint(view, &ps);
}

LRESULT CALLBACK viewLeastWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Shared by all windows using this procedure. A WM_SIZE that arrives while another is being
  // handled is ignored and does not nest.
  static int sizing;
  switch (message) {
    case WM_PAINT:
      viewPaintOrBackground(window);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, so Windows does not fill the area before WM_PAINT covers
      // it, which would flicker.
      return 1;
    case WM_SIZE:
      if (!sizing) {
        sizing = 1;
        // The old scroll is applied again because a larger client area may leave less to scroll.
        if (Project* p = projectGetFromView(window)) viewSetScroll(window, p->scrollX, p->scrollY);
        sizing = 0;
      }
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
