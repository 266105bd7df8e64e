// Owner-drawn push buttons and their painters, and the toolkit check box (WGCheckBoxClass).
// A dialog that owns owner-drawn buttons answers WM_DRAWITEM with one of the painters.
#pragma once

#include <windows.h>
#include <stdint.h>

struct WGCheckBoxRecord {
  HWND window;
  uint32_t checked;   // 0 or 1
  uint32_t pushLook;  // nonzero: drawn as a push button that is down while checked
};

// A visible owner-drawn "BUTTON" child with the default font; 1, or 0 when it cannot be made.
// The handle is not returned: reach the button with GetDlgItem.
int wgButtonCreate(HWND parent, const char* text, int x, int y, int width, int height, int id);

// Painters for WM_DRAWITEM; 0 for a null pointer.
int wgPushButtonDraw(const DRAWITEMSTRUCT* item);
// Shows the parent's current dialog-item text for the control id, with a raised marker at the right.
int wgPopupButtonDraw(const DRAWITEMSTRUCT* item);
// A button with a drop-down arrow at the right.
int wgDropButtonDraw(const DRAWITEMSTRUCT* item);
// Push buttons with the close cross or the minimize bar.
int wgCloseButtonDraw(const DRAWITEMSTRUCT* item);
int wgMinimizeButtonDraw(const DRAWITEMSTRUCT* item);

// A visible check box child with the default font. Each toggle by the mouse sends the parent
// WM_COMMAND with wParam = the control id and lParam = 0.
int wgCheckBoxCreate(HWND parent, const char* text, int x, int y, int width, int height, int id);
// The checked value; 0 for a null or foreign window.
uint32_t wgCheckBoxGetCheck(HWND window);
// Stores the value and repaints at once; sends no WM_COMMAND.
int wgCheckBoxSetCheck(HWND window, uint32_t checked);
// Stores the push-look word; repaints at once when asked.
int wgCheckBoxSetFlag(HWND window, uint32_t value, int repaint);
int wgCheckBoxRegister(HINSTANCE instance);

extern const char wgCheckBoxClassName[];  // "WGCheckBoxClass"
