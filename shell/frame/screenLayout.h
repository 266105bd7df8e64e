// Where the screen window puts the main frame and the tool box row: between the two docks, above
// the tool box row and the status bar, or over the whole screen in full-screen mode. Portable.
#pragma once
#include <cstdint>

struct ScreenLayoutInput {
  int32_t clientLeft, clientTop, clientRight, clientBottom;  // the screen window's client area
  int32_t screenWidth, screenHeight;
  int fullScreen;
  int commandsOpen, palettesOpen;
  int32_t commandsWidth, palettesWidth;  // outer width + 1 of each dock
  int32_t barHeight;                     // closed dock bar and tool box row
  int32_t statusHeight;
};

struct ScreenLayout {
  int32_t frame[4];    // left, top, right, bottom
  int32_t toolBox[4];  // x, y, width, height
  int toolBoxMoved;    // 0 in full-screen mode, where the tool box stays where it was
};

void screenLayoutCompute(const ScreenLayoutInput* in, ScreenLayout* out);

// The frame's own zoom steps on integer parts of the zoom: 1:16 ... 1:1 ... 16:1, stopping at both ends.
void zoomStepIn(int* numerator, int* denominator);
void zoomStepOut(int* numerator, int* denominator);
