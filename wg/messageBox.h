// The program's message box: a toolkit plain dialog sized to its text with a right-aligned row of
// owner-drawn buttons chosen by the box type. Types and results are those of the system message box:
// 0 OK; 1 OK, Cancel; 2 Abort, Retry, Ignore; 3 Yes, No, Cancel; 4 Yes, No; 5 Retry, Cancel; 6 and 7
// no button (only the low three bits of the type count). Results: 1 OK, 2 Cancel, 3 Abort, 4 Retry,
// 5 Ignore, 6 Yes, 7 No; -1 when the box could not be created.
// The box ends only with the id of one of its own buttons: Enter chooses the first button, Escape
// chooses Cancel where the box has one, and closes a box without buttons (result 2).
#pragma once

#include <windows.h>
#include <stdint.h>

// The text may hold several lines separated by CR, LF or CR LF; it is not copied and is not wrapped.
int wgMessageBox(HWND owner, const char* text, const char* caption, uint32_t type);

// Measures a text in the context's current font: lines end at CR, LF or CR LF; the width is that
// of the widest line, the height the sum of the lines' heights (an empty text measures 0 by 0).
int wgTextMeasure(HDC dc, const char* text, int length, int* width, int* height);
// wgTextMeasure of a NUL-terminated text as the rectangle {0, 0, width, height}.
int wgTextGetRect(HDC dc, const char* text, RECT* rect);

// The parameters of an open message box (for tests and tools that look at open dialogs); 0 when the
// window is not a message box.
int wgMessageBoxGetInfo(HWND box, uint32_t* type, const char** text);
