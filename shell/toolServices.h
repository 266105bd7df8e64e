// What start-up and the frame use of the tools until the tool box and the tools are built:
// the current tool, the tool box window and the transform frame's cursors.
#pragma once
#include <windows.h>
#include <cstdint>

int32_t toolGetCurrent();
// A family number (1 to 19) selects the family's remembered tool, a full id that very tool.
int toolSelect(int32_t tool);
int toolBoxRegisterClasses(HINSTANCE instance);
HWND toolBoxCreate(int x, int y, int width);
HWND toolBoxGetWindow();
int toolBoxGetHeight();
int transformFrameLoadCursors();
// The transform frame's cursors in load order (409, 415, 412, 411, 413, 410, 414, arrow).
HCURSOR transformFrameGetCursor(int index);
