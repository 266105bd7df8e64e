// Geometry of the range controls, the shelf grid, the popup menus and the dock columns.
// Plain integer arithmetic with no window system, shared by the controls and their tests.
// Every division is guarded: an empty range, a zero-sized track or zero columns never divides by zero.
#pragma once

#include <stdint.h>

// Slider: x of the marker's apex for a position, within a client area [left, left + width).
inline int32_t wgSliderMarkerX(int32_t minimum, int32_t maximum, int32_t position, int32_t left, int32_t width) {
  int32_t range = maximum - minimum;
  if (range <= 0 || width <= 10) return left + 5;
  return (int32_t)((int64_t)(position - minimum) * (width - 10) / range) + left + 5;
}

// Slider: position for a pointer x over the client area [left, right).
inline int32_t wgSliderPosFromX(int32_t minimum, int32_t maximum, int32_t x, int32_t left, int32_t right) {
  if (x < left + 5) return minimum;
  if (x > right - 5) return maximum;
  int32_t span = right - left - 10;
  if (span <= 0 || maximum <= minimum) return minimum;
  return (int32_t)((int64_t)(x - (left + 5)) * (maximum - minimum) / span) + minimum;
}

// Scroll bar thumb on a track of length track (the inner height): its length and its top measured
// from the start of the track (add the inner top for drawing).
struct WGThumb {
  int32_t length;
  int32_t top;
};

inline WGThumb wgScrollThumb(int32_t minimum, int32_t maximum, int32_t position, int32_t page, int32_t track) {
  WGThumb t;
  int32_t range = maximum - minimum;
  if (track < 0) track = 0;
  if (range <= 0 || page >= range) {
    t.length = track;
    t.top = 0;
    return t;
  }
  if (page < 0) page = 0;
  t.length = (int32_t)((int64_t)page * track / range);
  int32_t free = track - t.length;
  t.top = (int32_t)((int64_t)(position - minimum) * free / (range - page));
  if (t.top < 0) t.top = 0;
  if (t.top > free) t.top = free;
  return t;
}

// Scroll bar: position for a thumb top y (already corrected by the grab offset), with the track
// from innerTop to innerBottom.
inline int32_t wgScrollPosFromY(int32_t minimum, int32_t maximum, int32_t page, int32_t y, int32_t innerTop,
                                int32_t innerBottom) {
  int32_t range = maximum - minimum;
  int32_t track = innerBottom - innerTop;
  WGThumb t = wgScrollThumb(minimum, maximum, minimum, page, track);
  int32_t top = maximum - page;
  if (top < minimum) top = minimum;
  if (y < innerTop) return minimum;
  if (y > innerBottom - t.length) return top;
  int32_t free = track - t.length;
  if (free <= 0 || range - page <= 0) return minimum;
  return (int32_t)((int64_t)(y - innerTop) * (range - page) / free) + minimum;
}

// Shelf: the largest scroll value for n items in c columns of cells h high.
inline int32_t wgShelfScrollMax(int32_t n, int32_t columns, int32_t cellHeight) {
  if (columns < 1) columns = 1;
  if (n <= 0) return 0;
  int32_t m = n * cellHeight / columns;
  if (n % columns != 0) m += cellHeight;
  return m;
}

// Popup menu: rows are 18 pixels high, with a one-pixel frame above the first row.
enum { WG_MENU_ROW_HEIGHT = 18 };

inline int32_t wgPopupMenuWidth(int32_t labelWidth, int32_t shortcutWidth) {
  if (shortcutWidth != 0) shortcutWidth += 16;
  return labelWidth * 8 / 7 + shortcutWidth + 16;
}

inline int32_t wgPopupMenuHeight(int32_t itemCount) { return itemCount * WG_MENU_ROW_HEIGHT + 2; }

// The row under client y, -1 for none. The same mapping serves highlight and choice.
inline int32_t wgPopupMenuRowAt(int32_t y, int32_t itemCount) {
  if (y < 1) return -1;
  int32_t row = (y - 1) / WG_MENU_ROW_HEIGHT;
  return row < itemCount ? row : -1;
}

// Keeps a popup of the given size on a screen of the given size.
inline void wgPopupMenuClamp(int32_t* x, int32_t* y, int32_t width, int32_t height, int32_t screenWidth,
                             int32_t screenHeight) {
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
  if (*x + width > screenWidth) *x = screenWidth - width;
  if (*y + height > screenHeight) *y = screenHeight - height;
}

// Dock column: the new scroll offset after a vertical drag of dy.
inline int32_t wgDockScrollOffset(int32_t offset, int32_t dy, int32_t contentHeight, int32_t areaHeight) {
  offset -= dy;
  if (offset < 0) offset = 0;
  if (offset > contentHeight - areaHeight) offset = contentHeight - areaHeight;
  return offset;
}

// Dock column: y of the first palette.
inline int32_t wgDockFirstY(int32_t offset, int32_t contentHeight, int32_t areaHeight) {
  return contentHeight > areaHeight ? -offset : 0;
}
