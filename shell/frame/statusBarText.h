// The texts and the layout of the status bar, as plain arithmetic. Portable.
#pragma once
#include <cstddef>
#include <cstdint>

// The project field: the colour-mode name, a blank, "W x H", a blank and "G " when the grid shows.
size_t statusBarProjectText(char* out, size_t size, uint32_t colorMode, int32_t width, int32_t height, int gridShown);
// The zoom button: "@ %d %%" with the integer part of numerator / denominator x 100.
size_t statusBarZoomText(char* out, size_t size, float zoomNum, float zoomDen);
const char* statusBarModeName(uint32_t colorMode);

enum {
  statusBarNavigator = 2,
  statusBarZoom = 3,
  statusBarHint = 0,
  statusBarMaskView = 7,
  statusBarQuickMask = 6,
  statusBarProjects = 1323,
  statusBarProjectField = 1,
  statusBarMinimize = 4,
  statusBarClose = 5
};
// Control rectangles (x, y, width, height) of the bar with a client rectangle, the Palettes dock
// width P and the projects button's width L; the order of the ids above.
struct StatusBarPlace {
  int id;
  int32_t x, y, width, height;
};
enum { statusBarControlCount = 9 };
void statusBarLayoutCompute(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t palettesWidth,
                            int32_t projectsWidth, StatusBarPlace out[statusBarControlCount]);

// The zoom of the zoom drag at a cursor y on a screen of that height: 31 bands from 16:1 at the top
// to 1:16 at the bottom; each term is at least 1.
void statusBarZoomAt(int32_t y, int32_t screenHeight, float* num, float* den);
