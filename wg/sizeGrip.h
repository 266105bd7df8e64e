// The size grip of a palette's contents dialog: the 8 x 8 pixels at its bottom right, dragged to
// make the palette taller (the width stays), and the refit of the palette window around the dialog.
#pragma once

#include <windows.h>

// State of one grip; zero-initialised, owns nothing.
struct WGSizeGrip {
  int resizing;  // 1 while the grip is dragged
  POINT offset;  // from the pointer to the dialog's bottom right corner while dragging
};

typedef void (*WGSizeGripResize)(HWND dialog, int height);

// Handles the grip's cursor and mouse messages (WM_SETCURSOR, WM_LBUTTONDOWN, WM_MOUSEMOVE,
// WM_LBUTTONUP, WM_CAPTURECHANGED) for a dialog procedure: 1 when the message is one of them, with
// the procedure's result in *result; 0 for any other message. resize gets the height asked for.
int wgSizeGripMessage(WGSizeGrip* grip, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                      WGSizeGripResize resize, INT_PTR* result);

// Gives the palette window the outer size for a contents dialog of width x height, then lays out
// its dock again (docked) or shows it expanded (floating). A null palette does nothing.
void wgSizeGripFitPalette(HWND palette, int width, int height);
