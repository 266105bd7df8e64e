/*
 * Works out positions and sizes for dialogs, sizing frames and message boxes as plain arithmetic,
 * and splits text into lines. Both button layouts count from the right edge with 8 pixel gaps and
 * centre the buttons in a bar 32 high at the bottom. wgFrameEdgeAt and wgFrameSizingRect share one
 * edge numbering: 1 to 3 run along the top from left to right, 4 and 5 are left and right, 6 is
 * bottom right, 7 bottom left, 8 bottom.
 */
#include "wg/dialogMath.h"

namespace {
const int32_t buttonWidth = 64, buttonHeight = 20, bar = 32;
const int32_t frameMinWidth = 136, frameMinHeight = 26;

int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }
}  // namespace

WGDialogLayout wgDialogLayout(int32_t width, int32_t height) {
  WGDialogLayout l;
  // The width is settled first because both x positions derive from it. At the minimum of 176, OK
  // lands at 32 and Cancel at 104.
  l.width = maxOf(width, 2 * buttonWidth + 48);
  l.cancelX = l.width - (buttonWidth + 8);
  l.okX = l.width - (2 * buttonWidth + 16);
  l.buttonY = height - bar + (bar - buttonHeight) / 2;
  return l;
}

// dx and dy are total offsets from the start rectangle, not steps since the last call. A null
// state gives an empty rectangle.
WGRect32 wgFrameSizingRect(const WGSizingState* s, int32_t dx, int32_t dy) {
  WGRect32 r = {0, 0, 0, 0};
  if (!s) return r;
  const int32_t minW = maxOf(frameMinWidth, s->minimumWidth);
  const int32_t minH = maxOf(frameMinHeight, s->minimumHeight);
  int32_t x = s->startLeft, y = s->startTop, w = s->startWidth, h = s->startHeight;
  const uint32_t e = s->edge;
  const bool left = e == 1 || e == 4 || e == 7;
  const bool right = e == 3 || e == 5 || e == 6;
  const bool top = e == 1 || e == 2 || e == 3;
  const bool bottom = e == 6 || e == 7 || e == 8;
  if (left) {
    w = s->startWidth - dx;
    x = s->startLeft + dx;
  } else if (right) {
    w = s->startWidth + dx;
  }
  if (top) {
    h = s->startHeight - dy;
    y = s->startTop + dy;
  } else if (bottom) {
    h = s->startHeight + dy;
  }
  // Only a dragged axis is clamped. Dragging the left edge of a frame at 100, 200 wide, by 100
  // leaves 100, so the width becomes 136 and x 164.
  if ((left || right) && w <= minW) {
    w = minW;
    if (left)  // the right edge stays put
      x = s->startLeft + s->startWidth - minW;
  }
  if ((top || bottom) && h <= minH) {
    h = minH;
    if (top) y = s->startTop + s->startHeight - minH;
  }
  r.left = x;
  r.top = y;
  r.right = x + w;
  r.bottom = y + h;
  return r;
}

// A hit needs a point within 3 pixels of a border, but corners reach 4 along it: (3, 1) is top
// left, while (3, 3) is inside.
uint32_t wgFrameEdgeAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t zone = 3, band = 4;
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  if (x >= zone && y >= zone && x < width - zone && y < height - zone) return 0;
  const bool l = x < band, r = x >= width - band, t = y < band, b = y >= height - band;
  if (t && l) return 1;
  if (t && r) return 3;
  if (b && l) return 7;
  if (b && r) return 6;
  if (l) return 4;
  if (r) return 5;
  if (t) return 2;
  if (b) return 8;
  return 0;
}

// Lines reach the callback as pointer and length, not null-terminated. A trailing break yields a
// last empty line, so "a\n" counts 2 and empty text counts 1.
int32_t wgTextSplitLines(const char* text, int32_t length, WGLineProc line, void* data) {
  if (!text || length < 0) length = 0;
  int32_t lines = 0, start = 0, i = 0;
  while (i < length) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (line) line(text + start, i - start, data);
      lines++;
      i += (c == '\r' && i + 1 < length && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      i++;
    }
  }
  if (line) line(text ? text + start : "", length - start, data);
  return lines + 1;
}

// Fills only as many entries as it returns; types 6 and 7 return 0 and leave b untouched.
int32_t wgMessageBoxButtons(uint32_t type, WGMessageBoxButton b[3]) {
  static const WGMessageBoxButton ok = {"OK", 1}, cancel = {"Cancel", 2}, abort = {"Abort", 3}, retry = {"Retry", 4},
                                  ignore = {"Ignore", 5}, yes = {"Yes", 6}, no = {"No", 7};
  switch (type & 7) {
    case 0: b[0] = ok; return 1;
    case 1:
      b[0] = ok;
      b[1] = cancel;
      return 2;
    case 2:
      b[0] = abort;
      b[1] = retry;
      b[2] = ignore;
      return 3;
    case 3:
      b[0] = yes;
      b[1] = no;
      b[2] = cancel;
      return 3;
    case 4:
      b[0] = yes;
      b[1] = no;
      return 2;
    case 5:
      b[0] = retry;
      b[1] = cancel;
      return 2;
    default: return 0;
  }
}

WGMessageBoxLayout wgMessageBoxLayout(uint32_t type, int32_t tw, int32_t th) {
  WGMessageBoxLayout l = {};
  WGMessageBoxButton b[3];
  l.buttonCount = wgMessageBoxButtons(type, b);
  l.width = maxOf(2 * buttonWidth + 16, tw + 16);
  l.height = maxOf(50, th) + th + bar;
  if (l.buttonCount == 2) l.width = maxOf(l.width, 2 * buttonWidth + 24);
  else if (l.buttonCount == 3) l.width = maxOf(l.width, 3 * (buttonWidth + 8) + 8);
  l.buttonY = l.height - bar + (bar - buttonHeight) / 2;
  // The last button ends 8 pixels from the right edge. Three buttons at the minimum width of 224
  // start at 8, 80 and 152.
  for (int32_t i = 0; i < l.buttonCount; i++) l.buttonX[i] = l.width - (l.buttonCount - i) * (buttonWidth + 8);
  return l;
}
