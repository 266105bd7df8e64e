// The Color Tuner palette: the two current colours as boxes, one of them edited with the RGB or the
// H S L sliders, a strip showing the spectrum or the gradient from the first to the second colour
// to pick from, and X (swap) and R (reset).
#pragma once
#include <windows.h>

#include <cstdint>

struct Image;

enum {
  colorTunerSwapId = 2050,
  colorTunerResetId = 2051,
  colorTunerPanelButtonId = 1432,
  colorTunerStripButtonId = 1433,
  colorTunerRgbRed = 1490,
  colorTunerRgbGreen = 1491,
  colorTunerRgbBlue = 1492,
  colorTunerRedSlider = 1484,
  colorTunerGreenSlider = 1485,
  colorTunerBlueSlider = 1486,
  colorTunerHslHue = 1498,
  colorTunerHslSaturation = 1499,
  colorTunerHslBrightness = 1500,
  colorTunerHueSlider = 1501,
  colorTunerSaturationSlider = 1502,
  colorTunerBrightnessSlider = 1503,
  colorTunerPanelRgb = 128,
  colorTunerPanelHsl = 131,
  colorTunerStripSpectrum = 2048,
  colorTunerStripGradient = 2049
};

// The open tuner's dialog and its panels; null while it is closed.
HWND colorTunerGetWindow();
HWND colorTunerGetRgbPanel();
HWND colorTunerGetHslPanel();
// 1 while the second colour is the edited one.
int colorTunerEditsSecond();
// The strip's shown image (spectrum or gradient).
const Image* colorTunerGetStrip();

int colorTunerRefresh(HWND tuner);
int colorTunerRgbPanelLoad(HWND panel);
int colorTunerHslPanelLoad(HWND panel);

INT_PTR CALLBACK colorTunerRgbPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK colorTunerHslPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
