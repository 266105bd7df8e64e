/*
 * Turns the bottom right corner of a dialog into a drag handle. A press there stores the pointer's
 * distance to the corner and captures the mouse; while captured, each move adds that distance back
 * to the pointer and hands the sum to the caller's callback as a height. Release or loss of
 * capture ends the drag.
 */
#include "wg/sizeGrip.h"

#include <windowsx.h>

#include "wg/palette.h"

namespace {

bool inGrip(HWND dialog, POINT client) {
  RECT r;
  GetClientRect(dialog, &r);
  return client.x >= r.right - 8 && client.y >= r.bottom - 8 && client.x < r.right && client.y < r.bottom;
}

}  // namespace

int wgSizeGripMessage(WGSizeGrip* grip, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                      WGSizeGripResize resize, INT_PTR* result) {
  *result = TRUE;
  switch (message) {
    case WM_SETCURSOR: {
      POINT pt;
      GetCursorPos(&pt);
      ScreenToClient(dialog, &pt);
      if (reinterpret_cast<HWND>(wParam) == dialog && (grip->resizing || inGrip(dialog, pt))) {
        SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
        // A dialog procedure passes this result through DWLP_MSGRESULT; TRUE stops the default
        // handling from setting another cursor.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
      } else {
        *result = FALSE;
      }
      return 1;
    }
    case WM_LBUTTONDOWN: {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (inGrip(dialog, pt)) {
        RECT r;
        GetClientRect(dialog, &r);
        grip->resizing = 1;
        grip->offset.x = r.right - pt.x;
        grip->offset.y = r.bottom - pt.y;
        SetCapture(dialog);
      }
      return 1;
    }
    case WM_MOUSEMOVE:
      // In a dialog 200 high, a press at y 195 stores offset 5, so a move to y 230 asks for height
      // 235.
      if (grip->resizing && (wParam & MK_LBUTTON) && resize) resize(dialog, GET_Y_LPARAM(lParam) + grip->offset.y);
      return 1;
    case WM_LBUTTONUP:
      if (grip->resizing) {
        grip->resizing = 0;
        ReleaseCapture();
      }
      return 1;
    case WM_CAPTURECHANGED:
      grip->resizing = 0;
      return 1;
  }
  return 0;
}

void wgSizeGripFitPalette(HWND palette, int width, int height) {
  if (!palette) return;
  wgPaletteSetSize(palette, width + 4, height + 22, 1);
  if (wgPaletteIsDocked(palette)) {
    HWND dock = GetParent(palette);
    if (dock) SendMessageA(dock, WM_SIZE, 0, 0);
  } else {
    wgPaletteSetExpanded(palette, 1, 1);
  }
}
