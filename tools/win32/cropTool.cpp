// The Crop tool: a drag draws a dotted band, its release turns it into a scale-mode transform frame,
// and applying the frame crops the project to the bounds of its corners. The right button zooms out.
#include <windowsx.h>

#include "commands/editCommands.h"
#include "image/geometry.h"
#include "shell/project/project.h"
#include "shell/toolHandlers.h"
#include "tools/canvasTools.h"
#include "tools/selection.h"
#include "tools/transformFrame.h"

namespace {

int32_t dragging;  // a press on the image, until the release
int32_t releasing;  // our own ReleaseCapture: not a lost capture

struct ImagePoint {
  int32_t x, y;
  int inside;
};

ImagePoint toImage(HWND view, LPARAM lParam) {
  ImagePoint ip = {0, 0, 0};
  int32_t rx, ry;
  ip.inside = viewPointToImage(view, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &ip.x, &ip.y, &rx, &ry);
  return ip;
}

void band(HWND view, HDC dc, const Project* p, int32_t x, int32_t y) {
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  viewPointFromImage(view, &ax, &ay, p->dragStart[0], p->dragStart[1]);
  viewPointFromImage(view, &bx, &by, x, y);
  rectOutlineDraw(dc, ax, ay, bx, by);
}

void confine(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
  ClientToScreen(view, &tl);
  ClientToScreen(view, &br);
  RECT clip = {tl.x, tl.y, br.x + 1, br.y + 1};
  ClipCursor(&clip);
}

void endDrag(HWND view) {
  dragging = 0;
  ClipCursor(nullptr);
  if (GetCapture() == view) {
    releasing = 1;
    ReleaseCapture();
    releasing = 0;
  }
}

}  // namespace

int cropFrameCallback(uint32_t code, FramePoint* corners, void*) {
  if (code != 1 || !corners) return 0;
  Project* p = projectGetActive();
  if (!p) return 0;
  Point points[4];
  for (int k = 0; k < 4; ++k) points[k] = Point{int32_t(corners[k].x), int32_t(corners[k].y)};
  Rect r = {0, 0, 0, 0};
  pointsBounds(&r, points, 4);
  projectCropToRect(p, &r);
  return 0;
}

LRESULT cropHandleMouse(HWND view, UINT message, WPARAM, LPARAM lParam) {
  Project* p = projectGetActive();
  if (!p) return 0;
  switch (message) {
    case WM_LBUTTONDOWN: {
      SetCapture(view);
      confine(view);
      ImagePoint ip = toImage(view, lParam);
      p->dragStart[0] = p->dragLast[0] = ip.x;
      p->dragStart[1] = p->dragLast[1] = ip.y;
      dragging = ip.inside;
      break;
    }
    case WM_MOUSEMOVE: {
      if (!dragging) break;
      ImagePoint ip = toImage(view, lParam);
      p->dragEnd[0] = ip.x;
      p->dragEnd[1] = ip.y;
      if (ip.x == p->dragLast[0] && ip.y == p->dragLast[1]) break;
      HDC dc = GetDC(view);
      if (!dc) break;
      HPEN pen = CreatePen(PS_DOT, 0, RGB(255, 255, 255));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      const int rop = SetROP2(dc, R2_XORPEN);
      band(view, dc, p, p->dragLast[0], p->dragLast[1]);
      band(view, dc, p, ip.x, ip.y);
      SetROP2(dc, rop);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      ReleaseDC(view, dc);
      p->dragLast[0] = ip.x;
      p->dragLast[1] = ip.y;
      break;
    }
    case WM_LBUTTONUP: {
      ImagePoint ip = toImage(view, lParam);
      p->dragEnd[0] = ip.x;
      p->dragEnd[1] = ip.y;
      const int32_t sx = p->dragStart[0], sy = p->dragStart[1];
      if (dragging && ip.x != sx && ip.y != sy) {
        InvalidateRect(view, nullptr, FALSE);
        UpdateWindow(view);
        transformFrameBegin(p, sx, sy, sx, ip.y, ip.x, ip.y, ip.x, sy, transformModeScale, cropFrameCallback, nullptr, 1);
      }
      endDrag(view);
      break;
    }
    case WM_CAPTURECHANGED:
      // Taken away mid-drag: the band goes, the pointer is free, no frame.
      if (dragging && !releasing && reinterpret_cast<HWND>(lParam) != view) {
        dragging = 0;
        ClipCursor(nullptr);
        InvalidateRect(view, nullptr, FALSE);
      }
      break;
    case WM_RBUTTONDOWN: {
      // One step out: 16:1 ... 2:1, 1:1, 1:2 ... 1:16; other ratios are set again as they are.
      int32_t n = int32_t(p->zoomNum), d = int32_t(p->zoomDen);
      if (d == 1 && n >= 2) --n;
      else if (n == 1 && d < 16) ++d;
      viewSetZoom(float(n), float(d), 1, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    }
  }
  return 0;
}
