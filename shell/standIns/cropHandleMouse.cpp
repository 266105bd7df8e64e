// Until the crop tool is built: its right button already zooms out one step at the click, which the
// magnifier's right button relies on.
#include <windowsx.h>

#include "shell/project/project.h"
#include "shell/toolHandlers.h"

LRESULT cropHandleMouse(HWND view, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_RBUTTONDOWN) return 0;
  Project* p = projectGetFromView(view);
  if (!p) return 0;
  int32_t n = int32_t(p->zoomNum), d = int32_t(p->zoomDen);
  if (d == 1 && n >= 2)
    --n;
  else if (d < 16) {
    n = 1;
    ++d;
  }
  else
    return 0;
  viewSetZoom(float(n), float(d), 1, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  return 0;
}
