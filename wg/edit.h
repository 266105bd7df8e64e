// Edit fields: WGEditClass (and WGMultiLineEditClass) wrap a system EDIT child one pixel inside a
// sunken bevel and colour it from the toolkit scheme. The wrapper forwards the inner control's
// notifications to its parent as WM_COMMAND with wParam = (code << 16) | the wrapper's id and
// lParam = the inner EDIT, and can drop them for one programmatic change (wgEditSetIntQuiet).
// Also the toolkit's static label.
#pragma once

#include <windows.h>
#include <stdint.h>

struct WGEditRecord {
  HWND wrapper;
  HWND inner;       // the system EDIT, control id 0
  uint32_t flags;   // bit 0: keep the enabled colours while disabled
  uint32_t notify;  // 1: forward the inner notifications; 0: drop them
};

enum { WG_EDIT_KEEP_COLORS = 1 };

// A visible WGEditClass child with the default font; the text becomes the wrapper's window text
// only (the field starts empty). 1, or 0 when the window cannot be made.
int wgEditCreate(HWND parent, const char* text, int x, int y, int width, int height, int id);
// The same with a multi-line inner field (WGMultiLineEditClass).
int wgMultiLineEditCreate(HWND parent, const char* text, int x, int y, int width, int height, int id);

// Every accessor answers 0 for a null window or one that is not an edit field.
int wgEditSetText(HWND field, const char* text);
// Reads at most size - 1 characters and always terminates the buffer.
int wgEditGetText(HWND field, char* buffer, int size);
// "%u" when isUnsigned is nonzero, else "%d"; the parent receives the notifications.
int wgEditSetInt(HWND field, int32_t value, int isUnsigned);
// The same with the notify word set to notify during the change (0: no notifications).
int wgEditSetIntQuiet(HWND field, int32_t value, int isUnsigned, uint32_t notify);
// 1 and the number; 0 and 0 when no number converts (empty or blank text included).
int wgEditGetInt(HWND field, int32_t* out, int isUnsigned);
// 0 for an empty text or one that is not a finite number (out untouched); 1 otherwise, storing
// the value, or 0 for a negative value unless negatives are allowed; 1 with a null out.
int wgEditGetFloat(HWND field, float* out, int allowNegative);
// A whole value as wgEditSetInt, any other with "%.3f".
int wgEditSetFloat(HWND field, float value, int isUnsigned);
// Stores the flags word and answers the value (0 for a foreign window).
uint32_t wgEditSetFlag(HWND field, uint32_t value);
WGEditRecord* wgEditGetRecord(HWND field);
int wgEditRegister(HINSTANCE instance);

// A visible system "STATIC" label (left-aligned) with the default font; 1 or 0.
int wgStaticCreate(HWND parent, const char* text, int x, int y, int width, int height, int id);

extern const char wgEditClassName[];           // "WGEditClass"
extern const char wgMultiLineEditClassName[];  // "WGMultiLineEditClass"
