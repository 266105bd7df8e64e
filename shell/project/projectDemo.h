// A project built in code with a few layers (graded raster objects under different blend modes and
// opacities), opened in a project window: the debug command of test builds, until projects can be
// made with the New Project dialog or read from files.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;

Project* projectDemoCreate(int32_t width, int32_t height, uint32_t colorMode);
// Creates the demo project and opens its window; the window, or null.
HWND projectDemoOpen();
// The debug command of test builds, as a command handler of the frame.
LRESULT cmdOpenDemoProject(HWND frame, WPARAM wParam, LPARAM lParam);
