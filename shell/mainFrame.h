// The screen window that covers the display and the main frame inside it, with the MDI client.
#pragma once
#include <windows.h>

LRESULT CALLBACK screenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK frameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Lays the screen window's children out again (WM_SIZE to the screen window).
void screenRelayout();
int frameGetFullScreen();
void frameSetFullScreen(int on);
