/*
 * Builds the status bar's strings and control rectangles and turns a cursor height into a zoom
 * ratio, with no window calls. The functions share no state and write only to the caller's
 * buffers. Both text functions return the length stored, so a text that was cut counts as size -
 * 1.
 */
#include "shell/frame/statusBarText.h"

#include <cstdio>

const char* statusBarModeName(uint32_t mode) {
  switch (mode) {
    case 1: return "Monochrome";
    case 2: return "Grayscale";
    case 4: return "Palette";
    case 8: return "RGB";
    case 16: return "CMYK";
    case 64: return "Lab";
  }
  return "";
}

size_t statusBarProjectText(char* out, size_t size, uint32_t mode, int32_t width, int32_t height, int grid) {
  if (!out || !size) return 0;
  // The blank after the height stays without the grid: mode 8 at 640 x 480 gives "RGB 640 x 480 ".
  int n = std::snprintf(out, size, "%s %d x %d %s", statusBarModeName(mode), (int)width, (int)height,
                        grid ? "G " : "");
  if (n < 0) n = 0;
  return (size_t)n < size ? (size_t)n : size - 1;
}

size_t statusBarZoomText(char* out, size_t size, float num, float den) {
  if (!out || !size) return 0;
  // The cast drops the fraction: 1 / 3 shows 33.
  int percent = den != 0 ? (int)(num / den * 100.0f) : 0;
  int n = std::snprintf(out, size, "@ %d %%", percent);
  if (n < 0) n = 0;
  return (size_t)n < size ? (size_t)n : size - 1;
}

void statusBarLayoutCompute(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t P, int32_t L,
                            StatusBarPlace out[statusBarControlCount]) {
  top += 1;
  bottom -= 1;
  int32_t W = right - left, H = bottom - top;
  int32_t h = H - 8, y = top + 4;
  // Neighbours keep a gap of 4. With a 1024 x 30 bar at 0, 0, P 200 and L 80, h is 20: the hint
  // spans 160 to 662, the mask view starts at 666, the projects button at 740, the field at 824
  // and the close button at 1000.
  const StatusBarPlace places[statusBarControlCount] = {
      {statusBarNavigator, 4, y, 74, h},
      {statusBarZoom, 82, y, 74, h},
      {statusBarHint, 160, y, W - L - P - 242, h},
      {statusBarMaskView, W - L - P - 78, y, 20, h},
      {statusBarQuickMask, W - L - P - 54, y, 46, h},
      {statusBarProjects, W - L - P - 4, y, L, h},
      {statusBarProjectField, W - P, y, P - 12 - 2 * h, h},
      {statusBarMinimize, right - 2 * h - 8, y, h, h},
      {statusBarClose, right - h - 4, y, h, h},
  };
  for (int i = 0; i < statusBarControlCount; ++i) out[i] = places[i];
}

void statusBarZoomAt(int32_t y, int32_t screenHeight, float* num, float* den) {
  if (!num || !den) return;
  // Integer division: 1080 gives bands of 34, so y 0 is 16:1, y 510 is 1:1 and y 578 is 1:2. A
  // height under 31 gives band 0 and 16:1.
  float band = (float)(screenHeight / 31);
  float f = band > 0 ? y / band : 0;
  float n = 1, d = 1;
  if (f < 16) n = 16 - f;
  else d = f - 15;
  *num = n < 1 ? 1 : n;
  *den = d < 1 ? 1 : d;
}
