/*
 * Turns window measurements into rectangles and moves a zoom ratio by one step, working on the
 * caller's values without window calls or shared state.
 */
#include "shell/frame/screenLayout.h"

void screenLayoutCompute(const ScreenLayoutInput* in, ScreenLayout* out) {
  if (!in || !out) return;
  int32_t left = in->clientLeft, top = in->clientTop, right = in->clientRight, bottom = in->clientBottom;
  out->toolBoxMoved = 0;
  if (!in->fullScreen) {
    bottom -= in->statusHeight + in->barHeight;
    // Dock widths arrive one too large: 213 takes 212 pixels off the right edge.
    if (in->palettesOpen) right -= in->palettesWidth - 1;
    if (in->commandsOpen) left += in->commandsWidth - 1;
    // The tool box spans between the docks whether they are open or closed.
    int32_t x = in->commandsWidth - 1;
    out->toolBox[0] = x;
    out->toolBox[1] = in->screenHeight - in->barHeight - in->statusHeight;
    out->toolBox[2] = in->screenWidth - in->palettesWidth + 1 - x;
    out->toolBox[3] = in->barHeight;
    out->toolBoxMoved = 1;
  }
  out->frame[0] = left;
  out->frame[1] = top;
  out->frame[2] = right;
  out->frame[3] = bottom;
}

void zoomStepIn(int* n, int* d) {
  if (!n || !d) return;
  // One side of the ratio stays 1, so 1:2 steps to 1:1, then 2:1.
  if (*n == 1 && *d > 1) --*d;
  else if (*d == 1 && *n < 16) ++*n;
}

void zoomStepOut(int* n, int* d) {
  if (!n || !d) return;
  if (*d == 1 && *n > 1) --*n;
  else if (*n == 1 && *d < 16) ++*d;
}
