// Object > Open: picture files read through RAXO.DLL into new objects of the active project, and
// pictures opened as projects of their own.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;

LRESULT cmdOpenObject(HWND window, WPARAM wParam, LPARAM lParam);
// Reads the picture into a new object on top of the project's stack, in the project's colour mode
// and named after the file, with the step "Open Object" when asked. 1 when the object was added;
// 0 after the message on the project window, and then nothing was added.
int objectOpenFile(Project* project, const char* path, int withHistory);
// The colour mode of the project a picture of this mode opens as: palette and RGB give RGB, CMYK and
// CIE Lab give CMYK, the rest greyscale.
uint32_t projectModeForPicture(uint32_t mode);
