// Small child windows built from an item-less dialog template: a plain panel for any dialog
// procedure, a bitmap view that shows an Image, and a colour swatch that shows one flat colour.
// Both views hand every message to an optional callback after their own handling; WM_PAINT reaches
// it with the address of the PAINTSTRUCT as lParam so that it can draw over the content.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "wg/window.h"

struct Image;

struct WGBitmapViewRecord {
  Image* image;           // not owned; may be null
  WGWindowProc callback;  // may be null
  int32_t x, y, width, height;
  int32_t id;
};

struct WGSwatchRecord {
  COLORREF color;
  int32_t x, y, width, height;
  int32_t id;
  WGWindowProc callback;  // may be null
};

// A modeless child dialog with the caller's procedure and parameter, placed at (x, y, width, height)
// with the control id; null on failure.
HWND wgPanelCreate(HWND parent, int x, int y, int width, int height, int id, DLGPROC procedure, LPARAM parameter);

// The view does not own the image: an owner that frees the image first gives the view another one
// (or destroys the view).
HWND wgBitmapViewCreate(HWND parent, int x, int y, int width, int height, int id, Image* image, WGWindowProc callback);
// Stores the image; repaint nonzero repaints at once. 0 for a null window or image, or a window
// that is not a bitmap view (the old image stays).
int wgBitmapViewSetImage(HWND window, Image* image, int repaint);
Image* wgBitmapViewGetImage(HWND window);

HWND wgSwatchCreate(HWND parent, int x, int y, int width, int height, int id, COLORREF color, WGWindowProc callback);
int wgSwatchSetColor(HWND window, COLORREF color, int repaint);
int wgSwatchGetColor(HWND window, COLORREF* color, int repaint);
