// Project > Preferences > Transparency...: the size and the two colours of the checkerboard that
// stands for transparent areas, with a live preview; OK stores them and redraws every project.
#pragma once
#include <windows.h>

#include <cstdint>

enum {
  transparencySizeButtonId = 2051,
  transparencyPreviewId = 2048,
  transparencyFirstSwatchId = 2049,
  transparencySecondSwatchId = 2050,
  transparencySizeMenu = 405,
  transparencySmall = 40446,
  transparencyMedium = 40447,
  transparencyLarge = 40448
};

struct Image;

struct TransparencySettings {
  uint32_t size;
  uint8_t first[3];
  uint8_t second[3];
  Image* preview;  // RGB 128 x 128 while the dialog is open
};

LRESULT cmdTransparencyPrefs(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK transparencyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
