/*
 * Shows and changes how a project's selection mask is displayed: opacity, colour and inversion.
 * The dialog procedure keeps its window and the project it shows in one shared record. Opening the
 * palette and activation notices fill the controls from the project; the slider and the check
 * boxes write back to it and render the whole image again. The remembered pointer can go stale, so
 * those writers fetch it through paletteProject, which checks it against the open projects. The
 * colour box works on the active project instead.
 */
#include "palettes/selectionMask.h"

#include <cstdio>

#include "host/hostBlock.h"
#include "palettes/colorSwatch.h"
#include "palettes/paletteDialog.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/scheme.h"
#include "wg/slider.h"
#include "wg/toolkit.h"

namespace {

// The defaults handed out by the quickMask functions. The colour also fills the box while no
// project is active, and the other two set the controls at opening.
const uint8_t defaultColor[3] = {0, 0, 255};
const uint8_t defaultOpacity = 128;
const uint8_t defaultInverted = 0;

struct {
  HWND dialog;
  HWND palette;
  // Borrowed, and possibly already freed: read it through paletteProject.
  Project* project;
} mask;

// The palette keeps a project only while it is open: a project closed without a notice (Close All)
// must not leave the slider writing into a freed record.
bool projectIsOpen(const Project* project) {
  // Compares addresses only and does not look into the given project, so even a pointer to a freed
  // one can be passed.
  for (Project* p = projectGetFirst(); p; p = projectGetNext(p))
    if (p == project) return true;
  return false;
}

// Gives an open project or null, and forgets a stale pointer on the way.
Project* paletteProject() {
  if (mask.project && !projectIsOpen(mask.project)) mask.project = nullptr;
  return mask.project;
}

// Keeps the two boxes opposite: 0 checks "Show masked", any other value "Show unmasked".
void setChecks(HWND dialog, uint8_t inverted) {
  wgCheckBoxSetCheck(GetDlgItem(dialog, selectionMaskShowMaskedId), inverted ? 0 : 1);
  wgCheckBoxSetCheck(GetDlgItem(dialog, selectionMaskShowUnmaskedId), inverted ? 1 : 0);
}

void enableChecks(HWND dialog, BOOL enable) {
  EnableWindow(GetDlgItem(dialog, selectionMaskShowMaskedId), enable);
  EnableWindow(GetDlgItem(dialog, selectionMaskShowUnmaskedId), enable);
}

void repaintColorBox(HWND dialog) {
  // The same 20 by 20 square that paint draws and the WM_LBUTTONUP case tests.
  RECT box = {8, 8, 28, 28};
  InvalidateRect(dialog, &box, FALSE);
}

void renderWhole(Project* p) { displayRenderRect(p, 0, 0, projectGetWidth(p), projectGetHeight(p)); }

// The palette shows the project's settings.
void adopt(HWND dialog, Project* p) {
  mask.project = p;
  // Without a project the controls keep what they showed last.
  if (!p) return;
  wgSliderSetPos(GetDlgItem(dialog, selectionMaskSliderId), p->maskOpacity, 1);
  enableChecks(dialog, TRUE);
  setChecks(dialog, p->maskInverted);
  repaintColorBox(dialog);
}

void layout(HWND dialog) {
  struct Place {
    int id, x, y, width, height;
  } const places[] = {{selectionMaskOpacityLabelId, 36, 4, 100, 17},
                      {selectionMaskValueId, 164, 4, 32, 17},
                      {selectionMaskSliderId, 36, 24, 160, 12},
                      {selectionMaskShowMaskedId, 8, 44, 100, 15},
                      {selectionMaskShowUnmaskedId, 8, 60, 100, 15}};
  for (const Place& p : places)
    if (HWND w = GetDlgItem(dialog, p.id)) SetWindowPos(w, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void paint(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  RECT r;
  GetClientRect(dialog, &r);
  FillRect(dc, &r, wgGetSysColorBrush(COLOR_3DFACE));
  wgBevelDraw(dc, 0, 0, r.right + 1, 40, 2);
  wgBevelDraw(dc, 36, 21, 160, 2, 1);
  // The default colour stays when there is no active project to ask.
  uint8_t color[3] = {defaultColor[0], defaultColor[1], defaultColor[2]};
  if (Project* active = projectGetActive()) projectGetMaskColor(active, color);
  colorSwatchDraw(dc, color, 8, 8, 20, 20, 1, 1);
  wgBevelDraw(dc, 0, 39, r.right + 1, 40, 2);
  EndPaint(dialog, &ps);
}

// The number follows the slider even without a project; only the writing and rendering need one.
void sliderMoved(HWND dialog) {
  int32_t position = 0;
  wgSliderGetPos(GetDlgItem(dialog, selectionMaskSliderId), &position);
  char text[16];
  snprintf(text, sizeof text, "%u", unsigned(position));
  SetDlgItemTextA(dialog, selectionMaskValueId, text);
  // With no usable project on record the active one is taken, and the second paletteProject call
  // checks that one as well.
  if (!paletteProject()) mask.project = projectGetActive();
  Project* p = paletteProject();
  if (!p) return;
  // Limited to 0 to 255 before the narrowing, which would turn 300 into 44.
  p->maskOpacity = uint8_t(position < 0 ? 0 : position > 255 ? 255 : position);
  p->maskInverted = wgCheckBoxGetCheck(GetDlgItem(dialog, selectionMaskShowMaskedId)) ? 0 : 1;
  renderWhole(p);
}

// Sets both boxes from the choice, so clicking the one already checked leaves it checked.
void showChosen(HWND dialog, uint8_t inverted) {
  Project* p = paletteProject();
  if (!p) return;
  p->maskInverted = inverted;
  renderWhole(p);
  setChecks(dialog, inverted);
}

void pickColor(HWND dialog) {
  Project* p = projectGetActive();
  if (!p) return;
  ColorRecord record = {8, 8, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}};
  uint8_t color[3] = {0, 0, 0};
  projectGetMaskColor(p, color);
  // The picker gets the current colour as its source and puts the new one into result; when it
  // returns 0 the project keeps its colour.
  for (int i = 0; i < 3; ++i) record.source[i] = color[i];
  void* caller[2] = {nullptr, frameScreen()};
  const char* options[1] = {"Pick new QuickMask color"};
  if (!colorSuiteGet()->colorPick(caller, &record, options)) return;
  // The picked colour's owner may have closed while the picker was up.
  if (!projectIsOpen(p)) return;
  const uint8_t picked[3] = {uint8_t(record.result[0]), uint8_t(record.result[1]), uint8_t(record.result[2])};
  projectSetMaskColor(p, picked);
  repaintColorBox(dialog);
  // The image needs a redraw only while the project is in quick mask mode; the colour box is
  // repainted either way.
  if (projectTestFlags(p, projectFlagQuickMask)) projectRedraw(p);
}

void notice(HWND dialog, WPARAM wParam) {
  // Only the record of a broadcast in progress is read: no other sender can hand over an address.
  const PaletteNotify* n = paletteNotifyCurrent();
  // A notice whose wParam is not the current record is ignored, as is a record without a window.
  if (!n || reinterpret_cast<WPARAM>(n) != wParam || !n->window) return;
  switch (n->message) {
    case WM_CREATE:
    case WM_ACTIVATE:
    case WM_MDICREATE:
    case WM_MDIACTIVATE: {
      Project* p = projectGetFromView(n->window);
      // A window that belongs to no project clears the record but leaves the controls as they are.
      mask.project = p;
      if (p) adopt(dialog, p);
      break;
    }
    case WM_CLOSE:
      // The boxes stay disabled until adopt enables them for a project.
      enableChecks(dialog, FALSE);
      mask.project = nullptr;
      break;
  }
}

}  // namespace

int quickMaskGetColor(uint8_t* rgb) {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = defaultColor[i];
  return 1;
}

// Writes two bytes, the opacity 128 and then the inverted flag 0, so the buffer must hold both.
int quickMaskGetOpacity(uint8_t* opacityAndInverted) {
  if (!opacityAndInverted) return 0;
  opacityAndInverted[0] = defaultOpacity;
  opacityAndInverted[1] = defaultInverted;
  return 1;
}

Project* selectionMaskGetProject() { return paletteProject(); }

INT_PTR CALLBACK selectionMaskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == messagePaletteNotify()) {
    if (mask.dialog == dialog) notice(dialog, wParam);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG: {
      HWND window = nullptr;
      // The dialog has been destroyed by then. Nothing was recorded for it yet, so its WM_DESTROY
      // leaves the shared record alone.
      if (!paletteDialogCreate(dialog, lParam, &window)) return FALSE;
      mask.dialog = dialog;
      mask.palette = window;
      mask.project = nullptr;
      paletteDialogAdopt(window, dialog);
      wgStaticCreate(dialog, "Opacity", 36, 4, 100, 17, selectionMaskOpacityLabelId);
      wgStaticCreate(dialog, "", 164, 4, 32, 17, selectionMaskValueId);
      wgSliderCreate(dialog, "", 36, 24, 160, 12, selectionMaskSliderId);
      wgCheckBoxCreate(dialog, "Show masked", 8, 44, 100, 15, selectionMaskShowMaskedId);
      wgCheckBoxCreate(dialog, "Show unmasked", 8, 60, 100, 15, selectionMaskShowUnmaskedId);
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      HWND slider = GetDlgItem(dialog, selectionMaskSliderId);
      wgSliderSetRange(slider, 0, 255, 0);
      // These are starting values; adopt replaces them below when a project is active.
      wgSliderSetPos(slider, defaultOpacity, 0);
      setChecks(dialog, defaultInverted);
      if (!projectGetFirst()) enableChecks(dialog, FALSE);
      // A palette opened while projects are open shows the active one.
      if (Project* active = projectGetActive()) adopt(dialog, active);
      if (HWND* handle = paletteGetHandle(paletteSelectionMask)) *handle = dialog;
      // 204 by 78 at (2, 20) leaves 2 pixels at the sides and bottom of the 208 by 100 palette
      // window and 20 at the top.
      SetWindowPos(dialog, nullptr, 2, 20, 204, 78, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(dialog, SW_SHOW);
      paletteDialogShow(window, lParam, "Selection Mask", 208, 100);
      return TRUE;
    }
    case WM_SIZE:
      if (mask.dialog == dialog) layout(dialog);
      return TRUE;
    // The scroll code is not looked at, so the image is rendered anew for each scroll message of
    // the slider, during a drag as well.
    case WM_HSCROLL:
      if (mask.dialog == dialog && reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, selectionMaskSliderId))
        sliderMoved(dialog);
      return TRUE;
    case WM_COMMAND:
      if (mask.dialog != dialog) return FALSE;
      switch (LOWORD(wParam)) {
        case selectionMaskShowMaskedId: showChosen(dialog, 0); return TRUE;
        case selectionMaskShowUnmaskedId: showChosen(dialog, 1); return TRUE;
      }
      return FALSE;
    case WM_LBUTTONUP: {
      // The coordinates are signed 16-bit values; without the cast a position of -5 would read as
      // 65531.
      int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
      if (mask.dialog == dialog && x >= 8 && x < 28 && y >= 8 && y < 28) pickColor(dialog);
      return TRUE;
    }
    case WM_ERASEBKGND:
      // Nothing is erased here, since paint fills the whole client area.
      return TRUE;
    case WM_PAINT:
      paint(dialog);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_3DFACE));
    }
    case WM_ACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      messageLoopSetDialog(dialog);
      return FALSE;
    case WM_CLOSE:
      // The palette window closes the palette; its destruction takes the dialog with it.
      return TRUE;
    case WM_DESTROY: {
      // Clears the record only for the dialog it belongs to, so one that failed to open does not
      // disturb it.
      if (mask.dialog == dialog) {
        mask.dialog = nullptr;
        mask.palette = nullptr;
        mask.project = nullptr;
      }
      paletteDialogForget(dialog, paletteSelectionMask);
      return FALSE;
    }
  }
  return FALSE;
}
