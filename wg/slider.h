// Slider (WGSliderClass) and scroll bar (WGScrollBarClass): thin range controls drawn by the toolkit.
// Both report to their parent with WM_HSCROLL / WM_VSCROLL: SB_THUMBTRACK (5) while dragging and
// SB_ENDSCROLL (8) at the release, the position in the high word of wParam (so only its low 16 bits
// arrive there; parents that need more call wgSliderGetPos), lParam = the control.
#pragma once

#include <windows.h>
#include <stdint.h>

struct WGSliderRecord {
  int32_t minimum;       // -100 at creation
  int32_t maximum;       // 100
  int32_t position;      // 0
  int32_t page;          // 40
  uint32_t orientation;  // bit 0: vertical
};

enum { WG_SLIDER_VERTICAL = 1 };

// Creates a visible slider child with the default font; 1, or 0 when the window cannot be made.
int wgSliderCreate(HWND parent, const char* text, int x, int y, int width, int height, int id);

// The setters and getters serve sliders and scroll bars; 0 for any other window.
int wgSliderSetRange(HWND window, int32_t a, int32_t b, int repaint);
int wgSliderSetPos(HWND window, int32_t position, int repaint);
int wgSliderGetPos(HWND window, int32_t* position);
int wgScrollBarSetPage(HWND window, int32_t page, int repaint);
int wgSliderSetOrientation(HWND window, uint32_t bits, int resize);

// Reads the whole record (tests and owners that need the range); 0 for a foreign window.
int wgSliderGetRecord(HWND window, WGSliderRecord* out);

int wgSliderRegister(HINSTANCE instance);
int wgScrollBarRegister(HINSTANCE instance);

extern const char wgSliderClassName[];     // "WGSliderClass"
extern const char wgScrollBarClassName[];  // "WGScrollBarClass"
