/*
 * Lets the user choose the cell size and two colours of the transparency checkerboard and stores
 * them as preferences. The command unpacks the stored values into a TransparencySettings on its
 * own stack and passes its address to the dialog, where the size menu and the swatches edit that
 * copy and redraw the preview. The preferences are written, and the projects redrawn, only when
 * the dialog closes with 1, so Cancel has nothing to undo. The preview image lives from
 * WM_INITDIALOG to WM_DESTROY.
 */
#include "commands/transparencyPrefs.h"

#include "host/hostBlock.h"
#include "image/fill.h"
#include "image/image.h"
#include "shell/commandHandlers.h"
#include "shell/frame/frameWindows.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "wg/bitmapView.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/window.h"

namespace {

// Loaded when the dialog first opens and kept for later openings.
HMENU sizeMenu;

// Null until WM_INITDIALOG has stored the pointer; Windows sends some messages before that, so
// users of the result must test it.
TransparencySettings* settingsOf(HWND dialog) {
  return reinterpret_cast<TransparencySettings*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

COLORREF colorRefOf(const uint8_t* rgb) { return RGB(rgb[0], rgb[1], rgb[2]); }

void rgbOf(COLORREF c, uint8_t* rgb) {
  rgb[0] = GetRValue(c);
  rgb[1] = GetGValue(c);
  rgb[2] = GetBValue(c);
}

// Red goes in the lowest byte: {1, 2, 3} gives 0x030201. cmdTransparencyPrefs unpacks in the same
// order, and the two must stay in step.
uint32_t packed(const uint8_t* rgb) { return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16; }

// Any size other than 4 and 16 reads as Medium, including a stored value that the menu does not
// offer.
const char* sizeName(uint32_t size) { return size == 4 ? "Small" : size == 16 ? "Large" : "Medium"; }

// A stored size the checkerboard cannot draw (below 1) is previewed as the medium one; the display
// already uses 8 for it.
int32_t previewCell(uint32_t size) { return size >= 1 && size <= 0x7FFFFFFF ? int32_t(size) : 8; }

void refillPreview(HWND dialog, TransparencySettings* s) {
  // There is no preview when its image could not be created; the settings can still be edited.
  if (!s->preview) return;
  imageDrawCheckerboardRgb(s->preview, s->first, s->second, previewCell(s->size), 0, 0);
  wgBitmapViewSetImage(GetDlgItem(dialog, transparencyPreviewId), s->preview, 1);
}

void chooseSize(HWND dialog, TransparencySettings* s, uint32_t id) {
  const uint32_t size = id == transparencySmall ? 4 : id == transparencyLarge ? 16 : 8;
  s->size = size;
  SetDlgItemTextA(dialog, transparencySizeButtonId, sizeName(size));
  InvalidateRect(GetDlgItem(dialog, transparencySizeButtonId), nullptr, FALSE);
  refillPreview(dialog, s);
}

// Both swatches are read back after the picker closes, so the settings follow what the swatches
// show, whichever was clicked. If the picker is cancelled the swatch keeps its colour and the same
// preview is drawn again.
LRESULT CALLBACK swatchClicked(HWND swatch, UINT message, WPARAM, LPARAM) {
  if (message != WM_LBUTTONUP) return 0;
  HWND dialog = GetParent(swatch);
  TransparencySettings* s = settingsOf(dialog);
  if (!s) return 0;
  COLORREF color = 0;
  wgSwatchGetColor(swatch, &color, 0);
  ColorRecord record = {8, 8, 0, 0, {GetRValue(color), GetGValue(color), GetBValue(color), 0}, {0, 0, 0, 0}};
  void* caller[2] = {nullptr, swatch};
  const char* options[1] = {nullptr};
  if (colorSuiteGet()->colorPick(caller, &record, options))
    wgSwatchSetColor(swatch, RGB(record.result[0] & 0xFF, record.result[1] & 0xFF, record.result[2] & 0xFF), 1);
  COLORREF first = 0, second = 0;
  wgSwatchGetColor(GetDlgItem(dialog, transparencyFirstSwatchId), &first, 0);
  wgSwatchGetColor(GetDlgItem(dialog, transparencySecondSwatchId), &second, 0);
  rgbOf(first, s->first);
  rgbOf(second, s->second);
  refillPreview(dialog, s);
  return 0;
}

// Sunken bevels round the preview and the two swatches.
void paint(HDC dc) {
  // Each bevel lies one pixel outside its control: the view at (164, 28), 128 wide, gets a frame
  // at (163, 27), 130 wide. Moving a control in WM_INITDIALOG means moving its bevel here.
  wgBevelDraw(dc, 163, 27, 130, 130, 1);
  wgBevelDraw(dc, 47, 63, 34, 34, 1);
  wgBevelDraw(dc, 87, 63, 34, 34, 1);
}

}  // namespace

LRESULT CALLBACK transparencyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  TransparencySettings* s = settingsOf(dialog);
  switch (message) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<TransparencySettings*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(s));
      // Without settings the dialog opens with no controls.
      if (!s) return 1;
      if (!sizeMenu) sizeMenu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(transparencySizeMenu));
      s->preview = imageCreate(128, 128, colorModeRgb);
      if (s->preview) imageDrawCheckerboardRgb(s->preview, s->first, s->second, previewCell(s->size), 0, 0);
      wgStaticCreate(dialog, "Size", 8, 28, 40, 20, -1);
      wgButtonCreate(dialog, sizeName(s->size), 48, 28, 100, 20, transparencySizeButtonId);
      wgBitmapViewCreate(dialog, 164, 28, 128, 128, transparencyPreviewId, s->preview, nullptr);
      wgStaticCreate(dialog, "Colors", 8, 64, 32, 20, -1);
      wgSwatchCreate(dialog, 48, 64, 32, 32, transparencyFirstSwatchId, colorRefOf(s->first), swatchClicked);
      wgSwatchCreate(dialog, 88, 64, 32, 32, transparencySecondSwatchId, colorRefOf(s->second), swatchClicked);
      return 1;
    }
    case WM_PAINT: {
      // Here lParam carries a PAINTSTRUCT, so the procedure draws with that and makes no
      // BeginPaint call of its own.
      const PAINTSTRUCT* ps = reinterpret_cast<const PAINTSTRUCT*>(lParam);
      if (ps && ps->hdc) paint(ps->hdc);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(wgGetSysColorBrush(COLOR_3DFACE));
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == transparencySizeButtonId) return wgPopupButtonDraw(item);
      break;
    }
    case WM_DESTROY:
      if (s) {
        // The view goes first: it must not paint the freed preview.
        DestroyWindow(GetDlgItem(dialog, transparencyPreviewId));
        imageFree(s->preview);
        s->preview = nullptr;
      }
      break;
    case WM_COMMAND: {
      if (!s) break;
      const uint32_t id = LOWORD(wParam);
      switch (id) {
        case IDOK: wgWindowClose(dialog, 1); return 0;
        case IDCANCEL: wgWindowClose(dialog, 0); return 0;
        case transparencySizeButtonId: {
          if (!sizeMenu) return 0;
          RECT r;
          GetWindowRect(GetDlgItem(dialog, transparencySizeButtonId), &r);
          // TPM_RETURNCMD makes the menu return the chosen id instead of posting a command. A
          // dismissed menu gives 0, which the range test drops; that test needs the three size ids
          // to be consecutive.
          uint32_t chosen = wgTrackPopupMenu(GetSubMenu(sizeMenu, 0), TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
          if (chosen >= transparencySmall && chosen <= transparencyLarge) chooseSize(dialog, s, chosen);
          return 0;
        }
        // The size ids also work as plain commands sent to the dialog, with the same effect as the
        // menu.
        case transparencySmall:
        case transparencyMedium:
        case transparencyLarge: chooseSize(dialog, s, id); return 0;
      }
      break;
    }
  }
  return 0;
}

LRESULT cmdTransparencyPrefs(HWND, WPARAM, LPARAM) {
  TransparencySettings s = {};
  s.size = prefsGet(prefsKeyCheckerCellSize);
  uint32_t first = prefsGet(prefsKeyCheckerColor1), second = prefsGet(prefsKeyCheckerColor2);
  // Byte i of the stored value is component i: 0x030201 becomes {1, 2, 3}.
  for (int i = 0; i < 3; ++i) {
    s.first[i] = uint8_t(first >> (8 * i));
    s.second[i] = uint8_t(second >> (8 * i));
  }
  if (wgDialogBox(frameScreen(), "Transparency...", 0, 0, 316, 200, transparencyDialogProc, LPARAM(&s)) != 1)
    return 1;
  prefsSet(prefsKeyCheckerColor1, packed(s.first));
  prefsSet(prefsKeyCheckerColor2, packed(s.second));
  prefsSet(prefsKeyCheckerCellSize, s.size);
  // Every open project shows the checkerboard, so all of them are redrawn, not just the active
  // one.
  for (Project* p = projectGetFirst(); p; p = projectGetNext(p)) projectRedraw(p);
  return 1;
}

// Project > Preferences > General... (and Alt+Shift+P): the program has no general preferences.
LRESULT cmdGeneralPrefs(HWND, WPARAM, LPARAM) { return 0; }
