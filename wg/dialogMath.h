// Layout arithmetic of the toolkit's dialogs, message boxes and framed windows, and the splitting of
// texts into lines. Plain integer code with no window system, shared by the toolkit and its tests.
#pragma once

#include <stdint.h>

// Standard dialog: "OK" and "Cancel" (64 by 20) at the right of the 32-pixel bar. A dialog narrower
// than 176 pixels is widened to 176 so that "Cancel" stays inside it.
struct WGDialogLayout {
  int32_t width;  // the dialog's width after widening
  int32_t okX, cancelX, buttonY;
};
WGDialogLayout wgDialogLayout(int32_t width, int32_t height);

// Framed-window resize: the rectangle for a drag of an edge (1 top-left, 2 top, 3 top-right, 4 left,
// 5 right, 6 bottom-right, 7 bottom-left, 8 bottom) by (dx, dy) from the start rectangle. A width or
// height at or below the minimum becomes the minimum, and then the opposite edge stays where it was.
struct WGSizingState {
  uint32_t edge;
  int32_t startLeft, startTop, startWidth, startHeight;
  int32_t minimumWidth, minimumHeight;  // the effective minimums are at least 136 by 26
};
struct WGRect32 {
  int32_t left, top, right, bottom;
};
WGRect32 wgFrameSizingRect(const WGSizingState* state, int32_t dx, int32_t dy);

// The sizing edge under a point of a client area of the given size (4-pixel bands; corners first);
// 0 when the point is not within 3 pixels of a side.
uint32_t wgFrameEdgeAt(int32_t x, int32_t y, int32_t width, int32_t height);

// Lines of a text: a line ends at CR, at LF, or at CR LF (one line end). Calls line(start, length)
// for each line, the empty ones included (a text ending in a line end has an empty last line).
// Answers the number of lines; an empty text is one empty line.
typedef void (*WGLineProc)(const char* start, int32_t length, void* data);
int32_t wgTextSplitLines(const char* text, int32_t length, WGLineProc line, void* data);

// Message box: buttons of the box type (its low three bits) from left to right.
struct WGMessageBoxButton {
  const char* label;
  int32_t id;
};
// Number of buttons (0 to 3); buttons receives them from left to right.
int32_t wgMessageBoxButtons(uint32_t type, WGMessageBoxButton buttons[3]);

struct WGMessageBoxLayout {
  int32_t width, height;
  int32_t buttonCount;
  int32_t buttonX[3];  // left to right
  int32_t buttonY;
};
// From the measured text size (tw, th).
WGMessageBoxLayout wgMessageBoxLayout(uint32_t type, int32_t textWidth, int32_t textHeight);
