// The Colour Picker: its mouse handler, the sampling and its option panel.
#include "tools/colorPicker.h"

#include <windowsx.h>

#include "image/win32/typeObject.h"
#include "menuLayout.h"
#include "palettes/currentColors.h"
#include "shell/project/project.h"
#include "shell/toolHandlers.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

// The side of the sampled square: 1, 3 or 5. It outlives the panel, so a panel made later starts
// with the current choice on its button.
int32_t sampleType = 1;
HWND panelWindow;  // the panel made last, while it exists
HMENU sampleMenu;  // menu 488, loaded once

enum { panelBandHeight = 32 };

HMENU samplePopup() {
  if (!sampleMenu) sampleMenu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(colorPickerSampleMenu));
  // A popup is tracked from a submenu, not from the loaded menu bar itself. If loading failed the
  // result is null, and the next call tries again.
  return sampleMenu ? GetSubMenu(sampleMenu, 0) : nullptr;
}

const char* sampleText(int32_t type) {
  return type == 5 ? "5 x 5 Average" : type == 3 ? "3 x 3 Average" : "Point";
}

int fromSamples(const uint32_t* samples, uint32_t mode, uint32_t (*set)(const uint8_t*, uint32_t)) {
  if (!samples) return 0;
  uint8_t bytes[4] = {};
  // How many samples the mode uses. For an unlisted mode the count is 0 and the function returns 1
  // without setting a colour.
  uint32_t count = mode == 2 ? 1 : mode == 8 ? 3 : mode == 16 ? 4 : 0;
  if (!count) return 1;
  // Only the low byte is kept, so 0x1FF becomes 0xFF; unused bytes stay 0.
  for (uint32_t k = 0; k < count; ++k) bytes[k] = uint8_t(samples[k] & 0xFF);
  set(bytes, mode);
  return 1;
}

int pick(Project* project, Object* object, const int32_t* point, int second) {
  if (!object || !point) return 0;
  uint32_t kind = 0;
  objectGetType(object, &kind);
  uint32_t samples[4] = {};
  const Image* image = objectGetImage(object);
  // The samples are read in the mode of the object's own image; an object without one falls back
  // to the project's mode.
  uint32_t mode = image ? uint32_t(image->colorMode) : projectGetColorMode(project);
  // Returns 1 with the colours unchanged, as do a type object that yields no colour and a failed
  // sampling. 0 is left for missing arguments and for a colour setter that gives 0.
  if (kind == objectKindPixelFilter) return 1;
  if (kind == objectKindType) {
    // A type object supplies its own colour, so neither the point nor the sample size matters.
    if (!typeObjectGetColor(object, samples)) return 1;
  } else {
    if (!project) return 0;
    if (!projectSampleAverage(project, point[0], point[1], sampleType, sampleType, samples)) return 1;
  }
  return second ? colorSetSecondFromSamples(samples, mode) : colorSetFirstFromSamples(samples, mode);
}

void panelPaint(HWND panel) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(panel, &ps);
  RECT r;
  GetClientRect(panel, &r);
  FillRect(dc, &r, wgGetSysColorBrush(COLOR_3DFACE));
  RECT band = {r.left, r.top, r.right, r.top + panelBandHeight};
  wgBevelDrawRect(dc, &band, WG_BEVEL_DOUBLE);
  // Starts one pixel up, so the two bevels share a row: the first covers rows 0 to 31, the second
  // begins at 31.
  band.top = band.bottom - 1;
  band.bottom = r.bottom;
  wgBevelDrawRect(dc, &band, WG_BEVEL_DOUBLE);
  EndPaint(panel, &ps);
}

}  // namespace

int32_t colorPickerGetSampleType() { return sampleType; }

int colorPickerChooseSample(uint32_t commandId) {
  int32_t type;
  switch (commandId) {
    case commandPickPoint: type = 1; break;
    case commandPick3x3Average: type = 3; break;
    case commandPick5x5Average: type = 5; break;
    // 0 tells the panel procedure that the command is not one of these, and the current choice
    // stays.
    default: return 0;
  }
  sampleType = type;
  // The choice can also come from the view's right-button menu, so the button is relabelled here
  // rather than in the panel procedure, and only while a panel exists.
  if (panelWindow) {
    HWND button = GetDlgItem(panelWindow, colorPickerSampleButtonId);
    if (button) {
      SetWindowTextA(button, sampleText(type));
      InvalidateRect(button, nullptr, FALSE);
    }
  }
  return 1;
}

int colorSetFirstFromSamples(const uint32_t* samples, uint32_t colorMode) {
  return fromSamples(samples, colorMode, colorSetFirst);
}

int colorSetSecondFromSamples(const uint32_t* samples, uint32_t colorMode) {
  return fromSamples(samples, colorMode, colorSetSecond);
}

int colorPickerToFirst(Project* project, Object* object, const int32_t* point) {
  return pick(project, object, point, 0);
}

int colorPickerToSecond(Project* project, Object* object, const int32_t* point) {
  return pick(project, object, point, 1);
}

LRESULT colorPickerHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  // A move counts only with the left button held, so dragging keeps sampling under the pointer.
  if (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON))) {
    Project* p = projectGetActive();
    if (!p) return 0;
    int32_t point[2] = {0, 0}, rx, ry;
    // Points off the image are sampled too: they read white.
    viewPointToImage(view, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &point[0], &point[1], &rx, &ry);
    Object* object = projectGetActiveObject(p);
    // Mouse messages carry no ALT flag in wParam, so the key state is asked for; a negative value
    // means the key is down.
    if (GetKeyState(VK_MENU) < 0) colorPickerToSecond(p, object, point);
    else colorPickerToFirst(p, object, point);
  } else if (message == WM_RBUTTONDOWN) {
    HMENU popup = samplePopup();
    POINT at;
    // The menu needs screen coordinates, while lParam holds client ones.
    GetCursorPos(&at);
    // The choice comes back to the view as WM_COMMAND, which takes it as the panel does.
    if (popup) wgTrackPopupMenu(popup, 0, at.x, at.y, 0, view, nullptr);
  }
  return 0;
}

INT_PTR CALLBACK colorPickerPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      wgStaticCreate(panel, "Sample type", 8, 6, 64, 20, -1);
      wgButtonCreate(panel, sampleText(sampleType), 80, 6, 116, 20, colorPickerSampleButtonId);
      wgWindowSetFont(panel, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      samplePopup();
      panelWindow = panel;
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // A non-zero lParam is the window of a control; a choice from the menu arrives with lParam 0
      // and is handled below.
      if (lParam && id == colorPickerSampleButtonId) {
        if (HIWORD(wParam) == BN_CLICKED) {
          HMENU popup = samplePopup();
          RECT r;
          // Screen coordinates, so the menu opens directly under the button, aligned with its left
          // side.
          GetWindowRect(reinterpret_cast<HWND>(lParam), &r);
          if (popup) wgTrackPopupMenu(popup, 0, r.left, r.bottom, 0, panel, nullptr);
        }
        return TRUE;
      }
      if (!lParam && colorPickerChooseSample(uint32_t(id))) return TRUE;
      return FALSE;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d && d->CtlID == colorPickerSampleButtonId) return wgPopupButtonDraw(d);
      return FALSE;
    }
    case WM_ERASEBKGND:
      // Claims the erasing as done, because panelPaint fills the whole client area; a separate
      // erase would only flicker.
      return TRUE;
    case WM_PAINT:
      panelPaint(panel);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
      // This message's result is the brush itself, returned directly from the dialog procedure. It
      // matches the panel's fill, so the label shows no box of its own.
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_3DFACE));
    }
    case WM_DESTROY:
      // A newer panel may have replaced this one before it is destroyed, and its handle must then
      // survive.
      if (panelWindow == panel) panelWindow = nullptr;
      return FALSE;
  }
  return FALSE;
}
