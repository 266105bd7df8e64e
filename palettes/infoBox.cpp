/*
 * Turns mouse notifications into readouts: infoBoxProc receives them, update queries the active
 * project, and setRow and infoBoxSetFloat rewrite the labels. The three buttons open menus that
 * change info.unit and info.modes, which the next update picks up. All of this shares one static
 * struct: WM_INITDIALOG fills in its window handles and WM_DESTROY clears them, while the unit,
 * the modes and the loaded menus stay for the next opening.
 */
#include "palettes/infoBox.h"

#include <cstdio>

#include "host/colorConvert.h"
#include "image/geometry.h"
#include "image/image.h"
#include "palettes/paletteDialog.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/units.h"
#include "tools/colorPicker.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

struct {
  HWND dialog;
  HWND palette;
  uint32_t unit = unitPixels;
  uint32_t modes[2] = {infoBoxActualColor, infoBoxHsl};
  HMENU unitsMenu;
  HMENU readoutMenu;
} info;

// Columns are 44 apart and a value starts 14 after its name: the first name takes 8 to 20, its
// value 22 to 44, and the next name starts at 52.
const int rowX[4] = {8, 52, 96, 140};
const int valueX[4] = {22, 66, 110, 154};

void label(HWND dialog, const char* text, int x, int y, int width, int height, int id) {
  wgStaticCreate(dialog, text, x, y, width, height, id);
}

void createControls(HWND dialog) {
  wgButtonCreate(dialog, "", 180, 4, 20, 20, infoBoxUnitsButtonId);
  label(dialog, "X:", 8, 8, 12, 12, -1);
  label(dialog, "", 24, 8, 64, 12, infoBoxXId);
  label(dialog, "Y:", 8, 28, 12, 12, -1);
  label(dialog, "", 24, 28, 64, 12, infoBoxYId);
  label(dialog, "W:", 96, 8, 12, 12, -1);
  label(dialog, "", 112, 8, 64, 12, infoBoxWidthId);
  label(dialog, "H:", 96, 28, 12, 12, -1);
  label(dialog, "", 112, 28, 64, 12, infoBoxHeightId);
  const char* const names[2][4] = {{"R:", "G:", "B:", ""}, {"H:", "S", "L", ""}};
  // Shown until the first update replaces them. The fourth position starts empty but must exist,
  // because CMYK needs four.
  const char* const values[2][4] = {{"255", "255", "255", ""}, {"360", "100", "100", ""}};
  const int rowY[2] = {50, 73};
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 4; ++i) {
      // setPosition finds the labels by the same formula, so the two must change together: the
      // second row's third value is 0x9010 + 4 + 2 = 0x9016.
      label(dialog, names[row][i], rowX[i], rowY[row], 12, 20, infoBoxFirstNamesId + row * 4 + i);
      label(dialog, values[row][i], valueX[i], rowY[row], 22, 20, infoBoxFirstValuesId + row * 4 + i);
    }
  wgButtonCreate(dialog, "", 180, 49, 20, 20, infoBoxFirstModeButtonId);
  wgButtonCreate(dialog, "", 180, 72, 20, 20, infoBoxSecondModeButtonId);
}

void paint(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  RECT client;
  GetClientRect(dialog, &client);
  const RECT panels[3] = {{4, 4, 178, 48}, {4, 49, 178, 71}, {4, 72, 178, 94}};
  HBRUSH shadow = wgGetSysColorBrush(COLOR_BTNSHADOW);
  for (const RECT& r : panels) {
    wgBevelDraw(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
    // One pixel in on each side, so that the fill does not cover the bevel just drawn.
    RECT inside = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FillRect(dc, &inside, shadow);
  }
  int saved = SaveDC(dc);
  // The panels are cut out of the clip region so that the background fill does not paint over
  // them; RestoreDC brings the full region back.
  for (const RECT& r : panels) ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  FillRect(dc, &client, wgGetSysColorBrush(COLOR_BTNFACE));
  wgBevelDraw(dc, 0, 0, client.right, client.bottom, 2);
  RestoreDC(dc, saved);
  EndPaint(dialog, &ps);
}

void setText(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }

// Row r's position i: its name and its value ("" for both leaves the position empty).
void setPosition(HWND dialog, int row, int i, const char* name, const char* value) {
  setText(dialog, infoBoxFirstNamesId + row * 4 + i, name);
  setText(dialog, infoBoxFirstValuesId + row * 4 + i, value);
}

void setRow(HWND dialog, int row, const char* const* names, const uint32_t* components, int count) {
  // Writes all four positions whatever the count, so that going from CMYK to RGB clears the
  // fourth. Names and components are read only below count, which is why emptyRow can pass null
  // for both.
  for (int i = 0; i < 4; ++i) {
    char value[16] = "";
    if (i < count) snprintf(value, sizeof value, "%d", int32_t(components[i]));
    setPosition(dialog, row, i, i < count ? names[i] : "", value);
  }
}

void emptyRow(HWND dialog, int row) { setRow(dialog, row, nullptr, nullptr, 0); }

void showRow(HWND dialog, int row, const uint32_t* sample, uint32_t sourceMode) {
  static const char* const grey[] = {"G"};
  static const char* const rgb[] = {"R", "G", "B"};
  static const char* const cmyk[] = {"C", "M", "Y", "K"};
  static const char* const black[] = {"K"};
  static const char* const hsl[] = {"H", "S", "L"};
  static const char* const ink[] = {"%"};
  const uint32_t mode = info.modes[row];
  if (mode == infoBoxActualColor) {
    if (sourceMode == colorModeGray) setRow(dialog, row, grey, sample, 1);
    else if (sourceMode == colorModeRgb) setRow(dialog, row, rgb, sample, 3);
    else if (sourceMode == colorModeCmyk) setRow(dialog, row, cmyk, sample, 4);
    return;
  }
  // Total ink takes the last branch together with CMYK, since it is summed from the CMYK
  // components.
  uint32_t target = mode == infoBoxGrayscale ? colorModeGray
                    : mode == infoBoxRgb     ? colorModeRgb
                    : mode == infoBoxHsl     ? colorModeHsb
                                             : colorModeCmyk;
  ColorRecord record = {sourceMode, target, 0, 0, {sample[0], sample[1], sample[2], sample[3]}, {0, 0, 0, 0}};
  // A conversion that fails shows nothing rather than the last colour's components.
  if (!colorConvert(&record)) {
    emptyRow(dialog, row);
    return;
  }
  switch (mode) {
    case infoBoxGrayscale: setRow(dialog, row, black, record.result, 1); break;
    case infoBoxRgb: setRow(dialog, row, rgb, record.result, 3); break;
    case infoBoxHsl: setRow(dialog, row, hsl, record.result, 3); break;
    case infoBoxTotalInk: {
      // A component of 255 counts as 100 percent, so 255, 255, 0, 0 gives 510 * 100 / 255 = 200,
      // and four full inks give 400.
      const uint32_t total = (record.result[0] + record.result[1] + record.result[2] + record.result[3]) * 100 / 255;
      setRow(dialog, row, ink, &total, 1);
      break;
    }
    default: setRow(dialog, row, cmyk, record.result, 4); break;
  }
}

void update(HWND dialog) {
  Project* p = projectGetActive();
  // Without an active project the labels keep their last text.
  if (!p) return;
  POINT cursor;
  GetCursorPos(&cursor);
  const int32_t point[2] = {cursor.x, cursor.y};
  float x = 0, y = 0;
  uint32_t inside = 0;
  projectPointToUnits(p, point, 1, 1, info.unit, &x, &y, &inside);
  if (inside) {
    infoBoxSetFloat(dialog, infoBoxXId, x);
    infoBoxSetFloat(dialog, infoBoxYId, y);
  } else {
    setText(dialog, infoBoxXId, "");
    setText(dialog, infoBoxYId, "");
  }
  // Starts empty, so a query that writes nothing counts as no selection.
  Rect bounds = {0, 0, 0, 0};
  projectGetSelectionBounds(p, &bounds);
  const int32_t w = rectWidth(&bounds), h = rectHeight(&bounds);
  // Zero when either side is zero. The product is taken in 64 bits because 65536 x 65536 would
  // wrap to 0 in 32 and look empty.
  if (int64_t(w) * h != 0) {
    float sw = 0, sh = 0;
    projectPixelsToUnits(p, float(w), float(h), unitPixels, &sw, &sh, info.unit);
    infoBoxSetFloat(dialog, infoBoxWidthId, sw);
    infoBoxSetFloat(dialog, infoBoxHeightId, sh);
  } else {
    setText(dialog, infoBoxWidthId, "");
    setText(dialog, infoBoxHeightId, "");
  }
  float px = 0, py = 0;
  // The point is converted a second time because sampling needs pixels whatever unit is displayed.
  projectPointToUnits(p, point, 1, 0, unitPixels, &px, &py, nullptr);
  const int32_t size = colorPickerGetSampleType();
  uint32_t sample[4] = {0, 0, 0, 0};
  // Both rows are emptied when there is no sample, so that the colour of an earlier position does
  // not linger.
  if (!projectSampleAverage(p, int32_t(px), int32_t(py), size, size, sample)) {
    emptyRow(dialog, 0);
    emptyRow(dialog, 1);
    return;
  }
  const uint32_t mode = projectGetColorMode(p);
  showRow(dialog, 0, sample, mode);
  showRow(dialog, 1, sample, mode);
}

void menuUnder(HWND dialog, int buttonId, HMENU menu, uint32_t flags, uint32_t* chosen) {
  if (!menu) return;
  RECT r;
  GetWindowRect(GetDlgItem(dialog, buttonId), &r);
  // A loaded menu is a bar, so its first submenu is the one that can pop up, here from the
  // button's lower left corner.
  uint32_t id = wgTrackPopupMenu(GetSubMenu(menu, 0), flags, r.left, r.bottom, 0, dialog, nullptr);
  if (chosen) *chosen = id;
}

// Keeps info.modes to the six modes showRow knows. An id of 0, which is what chosen starts with,
// is refused and leaves the row as it was.
bool isReadoutMode(uint32_t id) {
  switch (id) {
    case infoBoxActualColor:
    case infoBoxGrayscale:
    case infoBoxRgb:
    case infoBoxHsl:
    case infoBoxCmyk:
    case infoBoxTotalInk: return true;
  }
  return false;
}

void command(HWND dialog, uint32_t id) {
  switch (id) {
    case infoBoxUnitsButtonId:
      // Not modal: the unit arrives as a command of its own.
      menuUnder(dialog, infoBoxUnitsButtonId, info.unitsMenu, 0, nullptr);
      return;
    case infoBoxFirstModeButtonId:
    case infoBoxSecondModeButtonId: {
      uint32_t chosen = 0;
      // Both rows share one menu, so the id alone could not tell which row was meant.
      // TPM_RETURNCMD hands it back here, where the button is still known.
      menuUnder(dialog, int(id), info.readoutMenu, TPM_RETURNCMD | WG_POPUP_MODAL, &chosen);
      if (isReadoutMode(chosen)) info.modes[id == infoBoxFirstModeButtonId ? 0 : 1] = chosen;
      return;
    }
  }
  // An id that is none of the buttons is tried as a unit; a negative result means it is not one,
  // and the unit stays.
  const int32_t unit = unitFromMenuId(id);
  if (unit >= 0) info.unit = uint32_t(unit);
}

}  // namespace

int infoBoxSetFloat(HWND dialog, int controlId, float value) {
  HWND control = GetDlgItem(dialog, controlId);
  if (!control) return 0;
  // Wide enough for any finite float: the largest has 39 digits before the point, which with sign,
  // point, two decimals and terminator makes 44.
  char text[48];
  snprintf(text, sizeof text, "%.2f", double(value));
  SetWindowTextA(control, text);
  return 1;
}

uint32_t infoBoxGetUnit() { return info.unit; }
uint32_t infoBoxGetMode(int row) { return info.modes[row ? 1 : 0]; }

INT_PTR CALLBACK infoBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message number is known only at run time, so it cannot be a case below. Zero is ruled out
  // first, as it would match WM_NULL.
  if (message != 0 && message == messagePaletteNotify()) {
    // Only the record of a broadcast in progress is read: no other sender can hand over an address.
    const PaletteNotify* n = paletteNotifyCurrent();
    // The range holds three messages: mouse move, left button down and left button up.
    if (info.dialog == dialog && n && reinterpret_cast<WPARAM>(n) == wParam && n->message >= WM_MOUSEMOVE &&
        n->message <= WM_LBUTTONUP)
      update(dialog);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG: {
      HWND window = nullptr;
      if (!paletteDialogCreate(dialog, lParam, &window)) return FALSE;
      info.dialog = dialog;
      info.palette = window;
      paletteDialogAdopt(window, dialog);
      createControls(dialog);
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      HINSTANCE instance = GetModuleHandleA(nullptr);
      if (!info.unitsMenu) info.unitsMenu = LoadMenuA(instance, MAKEINTRESOURCEA(infoBoxUnitsMenu));
      if (!info.readoutMenu) info.readoutMenu = LoadMenuA(instance, MAKEINTRESOURCEA(infoBoxReadoutMenu));
      if (HWND* handle = paletteGetHandle(paletteInfoBox)) *handle = dialog;
      SetWindowPos(dialog, nullptr, 2, 20, 204, 99, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(dialog, SW_SHOW);
      paletteDialogShow(window, lParam, "Info Box", 208, 120);
      return TRUE;
    }
    case WM_COMMAND:
      if (info.dialog != dialog) return FALSE;
      // A nonzero lParam means a control sent this, and then only clicks count. Menu commands come
      // with lParam 0 and pass.
      if (lParam && HIWORD(wParam) != BN_CLICKED) return FALSE;
      command(dialog, LOWORD(wParam));
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d && d->CtlID >= infoBoxUnitsButtonId && d->CtlID <= infoBoxSecondModeButtonId) {
        wgDropButtonDraw(d);
        return TRUE;
      }
      return FALSE;
    }
    case WM_ERASEBKGND:
      // Claims the erase as done because paint covers the whole client area; erasing first would
      // only flicker.
      return TRUE;
    case WM_PAINT:
      paint(dialog);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(200, 200, 128));
      // Windows fills the label's background with this brush, the same colour paint gives the
      // panels, so old digits vanish when the text changes.
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_BTNSHADOW));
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
      // The check keeps the destruction of another dialog from clearing the handles of the current
      // one.
      if (info.dialog == dialog) {
        info.dialog = nullptr;
        info.palette = nullptr;
      }
      paletteDialogForget(dialog, paletteInfoBox);
      return FALSE;
    }
  }
  return FALSE;
}
