// The marching ants: every 100 ms (timer 2 of the main frame) the active object's bounds are framed
// in the canvas view with a striped pattern brush whose origin moves one pixel right and down.
#include "image/object.h"
#include "shell/commandHandlers.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "tools/selection.h"

namespace {

HBRUSH antsBrush;
enum { antsTimer = 2, antsPeriod = 100 };

}  // namespace

int marchingAntsCreateBrush() {
  if (antsBrush) return 1;
  // 8 x 8, one bit a pixel, rows padded to 16 bits: stripes where (x + y) mod 8 is 2, 3 or 4.
  WORD rows[8] = {};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int d = (x + y) % 8;
      if (d >= 2 && d <= 4) rows[y] |= WORD(0x80 >> x);
    }
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
  if (!pattern) return 0;
  antsBrush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
  return antsBrush ? 1 : 0;
}

int marchingAntsStart() {
  marchingAntsCreateBrush();
  HWND frame = frameGetWindow();
  return frame && SetTimer(frame, antsTimer, antsPeriod, nullptr) ? 1 : 0;
}

int marchingAntsStop() {
  HWND frame = frameGetWindow();
  if (frame) KillTimer(frame, antsTimer);
  Project* p = projectGetActive();
  if (p && p->view) {
    InvalidateRect(p->view, nullptr, FALSE);
    UpdateWindow(p->view);
  }
  return 1;
}

int marchingAntsTick(Project* p) {
  if (!p) return 0;
  p->antsPhaseX = (p->antsPhaseX + 1) % 8;
  p->antsPhaseY = (p->antsPhaseY + 1) % 8;
  Object* object = projectGetActiveObject(p);
  if (!object || !p->view || !marchingAntsCreateBrush()) return 1;
  Rect r;
  if (!objectGetRect(object, &r)) return 1;
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  viewPointFromImage(p->view, &x0, &y0, r.left, r.top);
  viewPointFromImage(p->view, &x1, &y1, r.right, r.bottom);
  HDC dc = GetDC(p->view);
  if (!dc) return 1;
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBrushOrgEx(dc, p->antsPhaseX, p->antsPhaseY, nullptr);
  RECT frame = {x0, y0, x1, y1};
  FrameRect(dc, &frame, antsBrush);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  ReleaseDC(p->view, dc);
  return 1;
}
