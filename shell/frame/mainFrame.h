// The screen window that covers the display and the main frame inside it, with the MDI client.
#pragma once
#include <windows.h>

#include <cstdint>

LRESULT CALLBACK screenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK frameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Lays the screen window's children out again (WM_SIZE to the screen window).
void screenRelayout();
int frameGetFullScreen();
// Hides the tool box and both docks in full-screen mode, shows them again when it ends.
void frameSetFullScreen(int on);

// The main frame's close: Close All; with no project left the configuration is saved, the
// tear-offs, palettes and tablet closed and the frame destroyed (1). 0 when a project stayed open.
int frameClose(HWND frame);
// How the close saves the user's configuration (name, options); null: the profile's configWrite.
typedef int (*FrameConfigSave)(const char* name, uint32_t options);
void frameSetConfigSave(FrameConfigSave save);
