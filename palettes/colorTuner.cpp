/*
 * Runs a dialog that edits one of two current colours through an RGB or an HSL panel, or picks
 * colours from a strip by mouse. Its state sits in one static struct, so it serves a single
 * dialog, and the refresh and load functions refuse other windows. A slider move recomputes the
 * ramps, stores the colour through editedSet and refreshes the dialog. colorTunerRefreshColors
 * instead brings the stored colours back into the panels, unless a panel is the one writing.
 * Opening must set the dialog handle and make the images before the panels are loaded.
 */
#include "palettes/colorTuner.h"

#include <algorithm>
#include <vector>

#include "image/colorModel.h"
#include "image/image.h"
#include "palettes/colorRamps.h"
#include "palettes/colorSwatch.h"
#include "palettes/currentColors.h"
#include "palettes/paletteDialog.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/slider.h"
#include "wg/toolkit.h"

namespace {

// The strip leaves room for its one-pixel bevel: 202 + 2 fills the 204-pixel width that
// WM_INITDIALOG gives the dialog, and rows 155 to 182 fit in its height of 184.
enum { rampWidth = 130, rampHeight = 10, stripX = 1, stripY = 156, stripWidth = 202, stripHeight = 26 };
enum { panelX = 8, panelY = 30, panelWidth = 192, panelHeight = 72 };

struct {
  HWND dialog, palette, rgbPanel, hslPanel, shown;
  int second;        // the second colour is the edited one
  int skipGradient;  // the next refresh leaves the gradient
  int gradient;      // the strip shows the F/B gradient
  int writing;       // a panel is writing the edited colour
  int loading;       // a panel is being filled from the colour
  HMENU panelMenu, stripMenu;
  // Owned here: rampsCreate makes them and rampsFree releases them. The first six are placed in
  // panel coordinates, fb and spectrum in dialog coordinates.
  Image *red, *green, *blue, *hue, *saturation, *brightness, *fb, *spectrum;
  // The colours at the left and right ends of each ramp, kept between calls because a moved slider
  // changes only some of them. Brightness has no start colour here, as it runs from black.
  uint8_t redFrom[3], redTo[3], greenFrom[3], greenTo[3], blueFrom[3], blueTo[3];
  uint8_t saturationFrom[3], saturationTo[3], brightnessTo[3];
} tuner;

// Each row is 23 pixels below the one before. In the first, the ramp covers rows 1 to 10 and the
// slider starts at 13, clear of the ramp's bevel.
const int rampY[3] = {1, 24, 47};
const int sliderY[3] = {13, 36, 59};
const int fieldY[3] = {0, 23, 46};
const int fieldWidth = 30;

void editedGet(uint8_t* rgb) {
  if (tuner.second)
    colorGetSecond(rgb, 8);
  else
    colorGetFirst(rgb, 8);
}

// The panels write the edited colour; their own fields already show it.
void editedSet(const uint8_t* rgb) {
  // While this is set, colorTunerRefreshColors does not reload the panels, so a refresh caused by
  // the store cannot overwrite the fields being edited.
  tuner.writing = 1;
  if (tuner.second)
    colorSetSecond(rgb, 8);
  else
    colorSetFirst(rgb, 8);
  tuner.writing = 0;
}

Image* rampMake(int width, int height, int x, int y) {
  Image* image = imageCreate(width, height, colorModeRgb);
  if (image) imageSetPosition(image, x, y);
  return image;
}

// Fills only the images whose content is known at the start. The red, green and blue ramps wait
// for colorTunerRgbPanelLoad, and the gradient for the first colorTunerRefresh with skipGradient
// clear.
void rampsCreate() {
  tuner.red = rampMake(rampWidth, rampHeight, 15, rampY[0]);
  tuner.green = rampMake(rampWidth, rampHeight, 15, rampY[1]);
  tuner.blue = rampMake(rampWidth, rampHeight, 15, rampY[2]);
  tuner.hue = rampMake(rampWidth, rampHeight, 15, rampY[0]);
  tuner.saturation = rampMake(rampWidth, rampHeight, 15, rampY[1]);
  tuner.brightness = rampMake(rampWidth, rampHeight, 15, rampY[2]);
  tuner.fb = rampMake(stripWidth, stripHeight, stripX, stripY);
  tuner.spectrum = rampMake(stripWidth, stripHeight, stripX, stripY);
  colorHueRampFill(tuner.hue, 0);
  colorSpectrumFill(tuner.spectrum, 0);
  const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0}, red[3] = {255, 0, 0};
  std::copy(white, white + 3, tuner.saturationFrom);
  std::copy(red, red + 3, tuner.saturationTo);
  std::copy(red, red + 3, tuner.brightnessTo);
  colorRampFill(tuner.saturation, white, red, 0);
  colorRampFill(tuner.brightness, black, red, 0);
}

// Nulling each pointer matters as much as freeing: rampDraw and rampInvalidate skip a null image,
// so a late paint draws no ramp.
void rampsFree() {
  for (Image** image : {&tuner.red, &tuner.green, &tuner.blue, &tuner.hue, &tuner.saturation, &tuner.brightness,
                        &tuner.fb, &tuner.spectrum}) {
    imageFree(*image);
    *image = nullptr;
  }
}

// A sunken bevel one pixel outside the image, the image at its position.
void rampDraw(HDC dc, const Image* image) {
  if (!image) return;
  int32_t x = 0, y = 0;
  imageGetPosition(image, &x, &y);
  wgBevelDraw(dc, x - 1, y - 1, image->width + 2, image->height + 2, WG_BEVEL_SUNKEN);
  // DIB rows must start on a 4-byte boundary: a 130-pixel ramp needs 390 bytes and gets 392, the
  // 202-pixel strip needs 606 and gets 608.
  int32_t stride = (image->width * 3 + 3) & ~3;
  std::vector<uint8_t> bits(size_t(stride) * image->height, 0);
  for (int32_t row = 0; row < image->height; ++row)
    for (int32_t column = 0; column < image->width; ++column) {
      uint8_t rgb[3] = {0, 0, 0};
      imageGetPixelRgb(image, column, row, rgb);
      uint8_t* p = &bits[size_t(row) * stride + size_t(column) * 3];
      // A 24-bit DIB holds blue, green, red, the reverse of the order imageGetPixelRgb gives.
      p[0] = rgb[2];
      p[1] = rgb[1];
      p[2] = rgb[0];
    }
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image->width;
  // A negative height marks the rows as top-down, matching the order in which the loop filled
  // them; a positive one would turn the image upside down.
  info.bmiHeader.biHeight = -image->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, x, y, image->width, image->height, 0, 0, 0, image->height, bits.data(), &info, DIB_RGB_COLORS);
}

void rampInvalidate(HWND window, const Image* image) {
  if (!window || !image) return;
  int32_t x = 0, y = 0;
  imageGetPosition(image, &x, &y);
  // Two pixels wider on each side than the image, so that the bevel rampDraw puts outside it is
  // repainted too.
  RECT r = {x - 2, y - 2, x + image->width + 2, y + image->height + 2};
  InvalidateRect(window, &r, FALSE);
}

void rgbRampsUpdate() {
  colorRampFill(tuner.red, tuner.redFrom, tuner.redTo, 0);
  colorRampFill(tuner.green, tuner.greenFrom, tuner.greenTo, 0);
  colorRampFill(tuner.blue, tuner.blueFrom, tuner.blueTo, 0);
  for (Image* image : {tuner.red, tuner.green, tuner.blue}) rampInvalidate(tuner.rgbPanel, image);
}

// The two other ramps take value as component k of both their ends.
void rgbRampsSet(int k, uint8_t value) {
  // For the colour 200, 100, 50 the red ramp ends up running from 0, 100, 50 to 255, 100, 50, and
  // the green one from 200, 0, 50 to 200, 255, 50. One call sets a single component, so all three
  // must have been passed once before the ramps are right.
  uint8_t* ends[3][2] = {{tuner.redFrom, tuner.redTo}, {tuner.greenFrom, tuner.greenTo}, {tuner.blueFrom, tuner.blueTo}};
  for (int ramp = 0; ramp < 3; ++ramp) {
    if (ramp == k) continue;
    ends[ramp][0][k] = value;
    ends[ramp][1][k] = value;
  }
  ends[k][0][k] = 0;
  ends[k][1][k] = 255;
}

// The hue ramp is left out because it does not depend on the colour; rampsCreate fills it once.
void hslRampsUpdate() {
  const uint8_t black[3] = {0, 0, 0};
  colorRampFill(tuner.saturation, tuner.saturationFrom, tuner.saturationTo, 0);
  colorRampFill(tuner.brightness, black, tuner.brightnessTo, 0);
  rampInvalidate(tuner.hslPanel, tuner.saturation);
  rampInvalidate(tuner.hslPanel, tuner.brightness);
}

// Gives 0 if wgEditGetInt stores nothing. The value is not limited to the field's range, so
// callers clamp it before use.
int32_t fieldInt(HWND panel, int id) {
  int32_t value = 0;
  wgEditGetInt(GetDlgItem(panel, id), &value, 0);
  return value;
}

void refreshAndLoad() {
  colorTunerRefresh(tuner.dialog);
  colorTunerRgbPanelLoad(tuner.rgbPanel);
  colorTunerHslPanelLoad(tuner.hslPanel);
}

// RGB panel: component k took value (already limited); the ramps follow and the edited colour is the
// three fields.
void rgbChanged(HWND panel, int k, int32_t value) {
  rgbRampsSet(k, uint8_t(value));
  rgbRampsUpdate();
  // During colorTunerRgbPanelLoad some fields may still hold the previous colour. Storing the
  // three fields then would replace the edited colour with a mixture of old and new.
  if (tuner.loading) return;
  const int fields[3] = {colorTunerRgbRed, colorTunerRgbGreen, colorTunerRgbBlue};
  uint8_t rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = uint8_t(std::clamp<int32_t>(fieldInt(panel, fields[i]), 0, 255));
  editedSet(rgb);
  // skipGradient is clear here, so this call also refills the gradient, which
  // colorTunerRefreshColors leaves alone.
  colorTunerRefresh(tuner.dialog);
}

// moved is 0 for hue, 1 for saturation and 2 for brightness. A ramp's ends depend on the two other
// components, so moving saturation leaves the saturation ramp as it is, and moving brightness
// leaves the brightness ramp; moving hue changes both.
void hslRampsFor(int moved, const HsbColor& hsb) {
  if (moved == 0 || moved == 2) {
    // The unsaturated end is the grey of the same brightness, scaled from 0 to 100 up to 0 to 255:
    // 50 gives 127 and 100 gives 255.
    uint8_t grey = uint8_t(hsb.brightness * 255 / 100);
    tuner.saturationFrom[0] = tuner.saturationFrom[1] = tuner.saturationFrom[2] = grey;
    HsbColor full = {hsb.hue, 100, hsb.brightness};
    hsbToRgbBytes(&full, tuner.saturationTo);
  }
  if (moved == 0 || moved == 1) {
    HsbColor bright = {hsb.hue, hsb.saturation, 100};
    hsbToRgbBytes(&bright, tuner.brightnessTo);
  }
}

// Inside this function tuner is the parent window and hides the static struct of that name. The
// template lists no controls, so the panel adds its own in WM_INITDIALOG, and without WS_VISIBLE
// it stays hidden until showPanel.
HWND panelCreate(HWND tuner, DLGPROC proc) {
  // Static storage starts as zeros, and the zero words after the template mean no menu, the
  // default dialog class and no title.
  static WORD words[32];
  DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(words);
  t->style = WS_CHILD | DS_CONTROL;
  t->cdit = 0;
  t->cx = 100;
  t->cy = 40;
  return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t, tuner, proc, 0);
}

void panelControls(HWND panel, const char* const labels[3], const int sliders[3], const int fields[3],
                   const int32_t maxima[3], const int labelIds[3]) {
  for (int i = 0; i < 3; ++i) {
    wgStaticCreate(panel, labels[i], 1, rampY[i], 10, 12, labelIds[i]);
    wgSliderCreate(panel, labels[i], 10, sliderY[i], 140, 10, sliders[i]);
    wgSliderSetRange(GetDlgItem(panel, sliders[i]), 0, maxima[i], 0);
    // Wide enough to show three digits whole.
    wgEditCreate(panel, "0", 153, fieldY[i], fieldWidth, 16, fields[i]);
  }
  wgWindowSetFont(panel, 1, wgGetFont(WG_FONT_DEFAULT), 0);
  // Replaces the size from the template, which is in dialog units, with one in pixels, the unit
  // the ramp positions use.
  SetWindowPos(panel, nullptr, panelX, panelY, panelWidth, panelHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void panelPaint(HWND panel, const Image* const ramps[3]) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(panel, &ps);
  RECT r;
  GetClientRect(panel, &r);
  // The whole background is painted here because panelCommon takes WM_ERASEBKGND without erasing.
  FillRect(dc, &r, wgGetSysColorBrush(COLOR_3DFACE));
  for (int i = 0; i < 3; ++i) rampDraw(dc, ramps[i]);
  EndPaint(panel, &ps);
}

// Handles what both panels share, after their own cases. For WM_CTLCOLORSTATIC the returned brush
// paints the label's background, so it must match the panel's face colour, and the transparent
// mode keeps the text from laying its own box over it.
INT_PTR panelCommon(HWND, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_3DFACE));
    }
  }
  return FALSE;
}

// Hides the previous panel first, as both occupy the same rectangle. On the first call after
// opening, shown is null and there is nothing to hide.
void showPanel(HWND panel, const char* label) {
  if (tuner.shown && tuner.shown != panel) ShowWindow(tuner.shown, SW_HIDE);
  tuner.shown = panel;
  if (panel) ShowWindow(panel, SW_SHOW);
  SetDlgItemTextA(tuner.dialog, colorTunerPanelButtonId, label);
  InvalidateRect(GetDlgItem(tuner.dialog, colorTunerPanelButtonId), nullptr, FALSE);
}

void showStrip(int gradient) {
  tuner.gradient = gradient;
  SetDlgItemTextA(tuner.dialog, colorTunerStripButtonId, gradient ? "F/B Gradient" : "RGB Spectrum");
  InvalidateRect(GetDlgItem(tuner.dialog, colorTunerStripButtonId), nullptr, FALSE);
  // Both strip images have the same place and size, so invalidating the newly chosen one covers
  // all of the old one. The gradient needs no refill, since colorTunerRefresh keeps it current
  // even while the spectrum is shown.
  rampInvalidate(tuner.dialog, gradient ? tuner.fb : tuner.spectrum);
}

// The right and bottom edges are excluded: x runs from 1 to 202 and y from 156 to 181, so each
// point accepted maps to a pixel of the strip image.
bool inStrip(POINT p) { return p.x >= stripX && p.x < stripX + stripWidth && p.y >= stripY && p.y < stripY + stripHeight; }

void pickAt(POINT p, int second) {
  uint8_t rgb[3] = {0, 0, 0};
  // The strip's origin is taken off first, so a click at 1, 156 reads pixel 0, 0. If the read
  // fails, neither colour changes.
  if (!imageGetPixelRgb(colorTunerGetStrip(), p.x - stripX, p.y - stripY, rgb)) return;
  // The gradient is left as it is while picking from it.
  if (second)
    colorSetSecond(rgb, 8);
  else
    colorSetFirst(rgb, 8);
}

void tunerPaint(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  RECT c;
  GetClientRect(dialog, &c);
  // The face colour goes everywhere except the strip, so the strip is not blanked before rampDraw
  // covers it, which would flicker while dragging. Both regions belong to this function and are
  // deleted once filled.
  HRGN all = CreateRectRgn(0, 0, c.right, c.bottom);
  HRGN strip = CreateRectRgn(stripX, stripY, stripX + stripWidth, stripY + stripHeight);
  CombineRgn(all, all, strip, RGN_DIFF);
  FillRgn(dc, all, wgGetSysColorBrush(COLOR_3DFACE));
  DeleteObject(all);
  DeleteObject(strip);
  // In a client area 184 high, the upper bevel is 126 high; the lower one starts at 125 and runs
  // 30 rows to 155, where the strip's own bevel begins.
  wgBevelDraw(dc, 0, 0, c.right + 1, c.bottom - 58, WG_BEVEL_DOUBLE);
  wgBevelDraw(dc, 0, c.bottom - 59, c.right + 1, 30, WG_BEVEL_DOUBLE);
  uint8_t first[3], second[3];
  colorGetFirst(first, 8);
  colorGetSecond(second, 8);
  // The sunken box marks the colour being edited. Both boxes are 16 pixels wide and must stay in
  // step with the click ranges in WM_LBUTTONUP and the rectangle in colorTunerRefresh.
  colorSwatchDraw(dc, first, 6, 6, 16, 16, 1, !tuner.second);
  colorSwatchDraw(dc, second, 26, 6, 16, 16, 1, tuner.second);
  rampDraw(dc, colorTunerGetStrip());
  EndPaint(dialog, &ps);
}

// Neither menu is attached to a window, so the system does not destroy them with the dialog;
// forget has to.
void menusMake() {
  tuner.panelMenu = CreatePopupMenu();
  AppendMenuA(tuner.panelMenu, MF_STRING | MF_GRAYED, 133, "Grayscale");
  AppendMenuA(tuner.panelMenu, MF_STRING, colorTunerPanelRgb, "RGB");
  AppendMenuA(tuner.panelMenu, MF_STRING, colorTunerPanelHsl, "HSL");
  AppendMenuA(tuner.panelMenu, MF_STRING | MF_GRAYED, 130, "CMYK");
  tuner.stripMenu = CreatePopupMenu();
  AppendMenuA(tuner.stripMenu, MF_STRING, colorTunerStripSpectrum, "RGB Spectrum");
  AppendMenuA(tuner.stripMenu, MF_STRING, colorTunerStripGradient, "F/B Gradient");
}

void menuUnder(HWND dialog, int buttonId, HMENU menu) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, buttonId), &r);
  uint32_t chosen = wgTrackPopupMenu(menu, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
  // TPM_RETURNCMD makes the call return the choice instead of posting it, so it is sent on here.
  // With lParam 0 it passes the button check in WM_COMMAND. The results 0 and 65535 send nothing.
  if (chosen && chosen != 65535) SendMessageA(dialog, WM_COMMAND, chosen, 0);
}

// Does nothing for a dialog that does not own the state. Clearing the handles makes
// colorTunerRefreshColors return early, and makes the load and refresh functions refuse their
// windows until the next opening.
void forget(HWND dialog) {
  if (tuner.dialog != dialog) return;
  rampsFree();
  if (tuner.panelMenu) DestroyMenu(tuner.panelMenu);
  if (tuner.stripMenu) DestroyMenu(tuner.stripMenu);
  tuner.panelMenu = tuner.stripMenu = nullptr;
  tuner.dialog = tuner.palette = tuner.rgbPanel = tuner.hslPanel = tuner.shown = nullptr;
}

}  // namespace

HWND colorTunerGetWindow() { return tuner.dialog; }
HWND colorTunerGetRgbPanel() { return tuner.rgbPanel; }
HWND colorTunerGetHslPanel() { return tuner.hslPanel; }
int colorTunerEditsSecond() { return tuner.second; }
// The image on show, used both for painting and for picking, so the colour picked is the one seen.
// Null while the tuner is closed.
const Image* colorTunerGetStrip() { return tuner.gradient ? tuner.fb : tuner.spectrum; }

int colorTunerRefreshColors() {
  // Closed, the tuner has nothing to show.
  if (!tuner.dialog) return 1;
  // Lasts for one refresh only: colorTunerRefresh clears it again after use.
  tuner.skipGradient = 1;
  colorTunerRefresh(tuner.dialog);
  // Reloading in the middle of a panel's own edit could lose values. Brightness moved to 0 gives
  // black, which carries no hue, so the hue field could not be filled back from it.
  if (!tuner.writing) {
    colorTunerRgbPanelLoad(tuner.rgbPanel);
    colorTunerHslPanelLoad(tuner.hslPanel);
  }
  return 1;
}

int colorTunerRefresh(HWND window) {
  if (!window || window != tuner.dialog) return 0;
  // Covers both colour boxes, at 6 to 22 and 26 to 42, together with their bevels.
  RECT boxes = {2, 2, 46, 26};
  InvalidateRect(window, &boxes, FALSE);
  if (!tuner.skipGradient) {
    uint8_t first[3], second[3];
    colorGetFirst(first, 8);
    colorGetSecond(second, 8);
    colorRampFill(tuner.fb, first, second, 0);
    rampInvalidate(window, tuner.fb);
  }
  tuner.skipGradient = 0;
  // Paints at once instead of waiting for the queue to empty, so the boxes follow a slider while
  // it is dragged.
  UpdateWindow(window);
  return 1;
}

int colorTunerRgbPanelLoad(HWND panel) {
  if (!panel || !tuner.dialog || panel != tuner.rgbPanel) return 0;
  // Taken once: the fields are filled one by one from this copy.
  uint8_t rgb[3];
  editedGet(rgb);
  const int fields[3] = {colorTunerRgbRed, colorTunerRgbGreen, colorTunerRgbBlue};
  const int sliders[3] = {colorTunerRedSlider, colorTunerGreenSlider, colorTunerBlueSlider};
  // Stops rgbChanged from storing a colour while the fields are only partly filled. The ramps are
  // redrawn after the loop, once all three components have reached their ends.
  tuner.loading = 1;
  for (int k = 0; k < 3; ++k) {
    wgEditSetIntQuiet(GetDlgItem(panel, fields[k]), rgb[k], 0, 0);
    wgSliderSetPos(GetDlgItem(panel, sliders[k]), rgb[k], 1);
    rgbRampsSet(k, rgb[k]);
  }
  tuner.loading = 0;
  rgbRampsUpdate();
  return 1;
}

int colorTunerHslPanelLoad(HWND panel) {
  if (!panel || !tuner.dialog || panel != tuner.hslPanel) return 0;
  uint8_t rgb[3];
  editedGet(rgb);
  HsbColor hsb = {0, 0, 0};
  rgbBytesToHsb(rgb, &hsb);
  const int32_t values[3] = {hsb.hue, hsb.saturation, hsb.brightness};
  const int fields[3] = {colorTunerHslHue, colorTunerHslSaturation, colorTunerHslBrightness};
  const int sliders[3] = {colorTunerHueSlider, colorTunerSaturationSlider, colorTunerBrightnessSlider};
  for (int k = 0; k < 3; ++k) {
    wgEditSetIntQuiet(GetDlgItem(panel, fields[k]), values[k], 0, 0);
    wgSliderSetPos(GetDlgItem(panel, sliders[k]), values[k], 1);
  }
  // Passing 0, as if the hue had moved, recomputes the ends of both dependent ramps.
  hslRampsFor(0, hsb);
  hslRampsUpdate();
  return 1;
}

INT_PTR CALLBACK colorTunerRgbPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const int fields[3] = {colorTunerRgbRed, colorTunerRgbGreen, colorTunerRgbBlue};
  const int sliders[3] = {colorTunerRedSlider, colorTunerGreenSlider, colorTunerBlueSlider};
  switch (message) {
    case WM_INITDIALOG: {
      static const char* const labels[3] = {"R", "G", "B"};
      const int32_t maxima[3] = {255, 255, 255};
      const int labelIds[3] = {1487, 1488, 1489};
      panelControls(panel, labels, sliders, fields, maxima, labelIds);
      return TRUE;
    }
    case WM_HSCROLL: {
      // lParam is the handle of the slider that moved. Its id selects the row, and the field is
      // written before rgbChanged, which reads the colour back from the fields.
      int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      for (int k = 0; k < 3; ++k)
        if (id == sliders[k]) {
          int32_t position = 0;
          wgSliderGetPos(GetDlgItem(panel, id), &position);
          wgEditSetIntQuiet(GetDlgItem(panel, fields[k]), position, 0, 0);
          rgbChanged(panel, k, position);
        }
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      // Both bits of 0x300 must be set, so codes such as 0x100 or 0x200 are turned away; the HSL
      // panel accepts either bit.
      if ((code & 0x300) != 0x300) return FALSE;
      for (int k = 0; k < 3; ++k)
        if (id == fields[k]) {
          // A typed 300 puts the slider and the ramps at 255, while the text in the field is left
          // as typed.
          int32_t value = std::clamp<int32_t>(fieldInt(panel, id), 0, 255);
          wgSliderSetPos(GetDlgItem(panel, sliders[k]), value, 1);
          rgbChanged(panel, k, value);
        }
      return TRUE;
    }
    case WM_PAINT: {
      const Image* ramps[3] = {tuner.red, tuner.green, tuner.blue};
      panelPaint(panel, ramps);
      return TRUE;
    }
  }
  return panelCommon(panel, message, wParam);
}

INT_PTR CALLBACK colorTunerHslPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const int fields[3] = {colorTunerHslHue, colorTunerHslSaturation, colorTunerHslBrightness};
  const int sliders[3] = {colorTunerHueSlider, colorTunerSaturationSlider, colorTunerBrightnessSlider};
  const int32_t maxima[3] = {359, 100, 100};
  switch (message) {
    case WM_INITDIALOG: {
      static const char* const labels[3] = {"H", "S", "L"};
      const int labelIds[3] = {1495, 1496, 1497};
      panelControls(panel, labels, sliders, fields, maxima, labelIds);
      return TRUE;
    }
    case WM_HSCROLL: {
      int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      for (int k = 0; k < 3; ++k)
        if (id == sliders[k]) {
          int32_t position = 0;
          wgSliderGetPos(GetDlgItem(panel, id), &position);
          wgEditSetIntQuiet(GetDlgItem(panel, fields[k]), position, 0, 0);
          // The moved component was just written to its field, so the three fields together give
          // the new colour. They are clamped because a field may hold a typed number beyond its
          // range.
          HsbColor hsb = {uint16_t(std::clamp<int32_t>(fieldInt(panel, fields[0]), 0, 359)),
                          uint16_t(std::clamp<int32_t>(fieldInt(panel, fields[1]), 0, 100)),
                          uint16_t(std::clamp<int32_t>(fieldInt(panel, fields[2]), 0, 100))};
          // The row number doubles as the moved component, since the rows are in the order hue,
          // saturation, brightness.
          hslRampsFor(k, hsb);
          hslRampsUpdate();
          uint8_t rgb[3];
          hsbToRgbBytes(&hsb, rgb);
          editedSet(rgb);
          colorTunerRefresh(tuner.dialog);
        }
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (!(code & 0x300)) return FALSE;
      // Typing moves only the slider: the colour follows when a slider moves.
      for (int k = 0; k < 3; ++k)
        if (id == fields[k])
          wgSliderSetPos(GetDlgItem(panel, sliders[k]), std::clamp<int32_t>(fieldInt(panel, id), 0, maxima[k]), 1);
      return TRUE;
    }
    case WM_PAINT: {
      const Image* ramps[3] = {tuner.hue, tuner.saturation, tuner.brightness};
      panelPaint(panel, ramps);
      return TRUE;
    }
  }
  return panelCommon(panel, message, wParam);
}

INT_PTR CALLBACK colorTunerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The test against 0 keeps WM_NULL from matching, should messagePaletteNotify give 0.
  if (message != 0 && message == messagePaletteNotify()) return TRUE;
  // Messages can arrive before WM_INITDIALOG has set the state; the mouse and command cases leave
  // those alone.
  bool ours = tuner.dialog == dialog;
  switch (message) {
    case WM_INITDIALOG: {
      HWND window = nullptr;
      if (!paletteDialogCreate(dialog, lParam, &window)) return FALSE;
      // Must be set before the loads and the refresh below, which refuse a window that is not the
      // current dialog.
      tuner.dialog = dialog;
      tuner.palette = window;
      tuner.second = 0;
      tuner.gradient = 0;
      tuner.skipGradient = 0;
      paletteDialogAdopt(window, dialog);
      wgButtonCreate(dialog, "X", 46, 4, 20, 20, colorTunerSwapId);
      wgButtonCreate(dialog, "R", 70, 4, 20, 20, colorTunerResetId);
      wgButtonCreate(dialog, "RGB", 94, 4, 100, 20, colorTunerPanelButtonId);
      wgButtonCreate(dialog, "RGB Spectrum", 8, 130, 164, 20, colorTunerStripButtonId);
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      rampsCreate();
      menusMake();
      // The panel's WM_INITDIALOG runs inside this call, before its handle is stored. The panel
      // therefore only makes its controls there, and the values are loaded afterwards.
      tuner.rgbPanel = panelCreate(dialog, colorTunerRgbPanelProc);
      tuner.hslPanel = panelCreate(dialog, colorTunerHslPanelProc);
      colorTunerRgbPanelLoad(tuner.rgbPanel);
      colorTunerHslPanelLoad(tuner.hslPanel);
      colorTunerRefresh(dialog);
      if (HWND* handle = paletteGetHandle(paletteColorTuner)) *handle = dialog;
      ShowWindow(dialog, SW_SHOW);
      showPanel(tuner.rgbPanel, "RGB");
      SetWindowPos(dialog, nullptr, 2, 20, 204, 184, SWP_NOZORDER | SWP_NOACTIVATE);
      paletteDialogShow(window, lParam, "Color Tuner", 208, 205);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!ours) return FALSE;
      // Menu choices come with lParam 0 and pass. From a control, only a click counts, not other
      // notifications.
      if (lParam && HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case colorTunerPanelButtonId: menuUnder(dialog, colorTunerPanelButtonId, tuner.panelMenu); break;
        case colorTunerStripButtonId: menuUnder(dialog, colorTunerStripButtonId, tuner.stripMenu); break;
        case colorTunerPanelRgb: showPanel(tuner.rgbPanel, "RGB"); break;
        case colorTunerPanelHsl: showPanel(tuner.hslPanel, "HSL"); break;
        case colorTunerStripSpectrum: showStrip(0); break;
        case colorTunerStripGradient: showStrip(1); break;
        case colorTunerSwapId: colorSwap(); break;
        case colorTunerResetId: colorReset(); break;
      }
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // The casts keep the sign, so a point left of or above the dialog stays negative and does
      // not turn into a large coordinate.
      POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      if (!ours || !inStrip(p)) return FALSE;
      // The left button also makes the first colour the edited one. The right button sets the
      // second colour without changing which one is edited.
      if (message == WM_LBUTTONDOWN) tuner.second = 0;
      pickAt(p, message == WM_RBUTTONDOWN);
      return TRUE;
    }
    case WM_MOUSEMOVE: {
      // Dragging goes on picking as long as a button is held and the pointer is within the strip;
      // with both held, the left one wins.
      POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      if (!ours || !inStrip(p)) return FALSE;
      if (wParam & MK_LBUTTON)
        pickAt(p, 0);
      else if (wParam & MK_RBUTTON)
        pickAt(p, 1);
      return TRUE;
    }
    case WM_LBUTTONUP: {
      if (!ours) return FALSE;
      int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
      if (y >= 6 && y <= 22 && x >= 6 && x <= 22) tuner.second = 0;
      if (y >= 6 && y <= 22 && x >= 26 && x <= 42) tuner.second = 1;
      // Choosing a box changes neither colour, so the gradient need not be refilled. The panels
      // are loaded on every release, which also brings them up to date after picking from the
      // strip.
      tuner.skipGradient = 1;
      refreshAndLoad();
      return TRUE;
    }
    case WM_SETCURSOR: {
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(dialog, &p);
      if (!inStrip(p) || !cursorTable[1]) return FALSE;
      SetCursor(cursorTable[1]);
      // A dialog procedure hands back its real result this way. TRUE stops further cursor
      // handling, which could replace the cursor just set.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_ERASEBKGND:
      // tunerPaint fills the background itself, leaving out the strip; erasing here would blank
      // the strip as well.
      return TRUE;
    case WM_PAINT:
      tunerPaint(dialog);
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!d) return FALSE;
      if (d->CtlID == colorTunerSwapId || d->CtlID == colorTunerResetId) return wgPushButtonDraw(d);
      if (d->CtlID == colorTunerPanelButtonId || d->CtlID == colorTunerStripButtonId) return wgPopupButtonDraw(d);
      return FALSE;
    }
    case WM_ACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      messageLoopSetDialog(dialog);
      // FALSE lets the default handling of these messages go on.
      return FALSE;
    case WM_CLOSE:
      // Taken without action, so the default dialog handling of a close does not run.
      return TRUE;
    case WM_DESTROY: {
      // Releases the images and menus while the handle still matches; the child panels are
      // destroyed by the system along with the dialog.
      forget(dialog);
      paletteDialogForget(dialog, paletteColorTuner);
      return FALSE;
    }
  }
  return FALSE;
}
