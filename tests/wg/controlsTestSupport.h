// Shared fixtures of the control tests: a parent window that records what the controls report.
#pragma once

#include <windows.h>

#include <vector>

struct Report {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int sent; // 1 when sent, 0 when posted
};

// A visible top-level window at (40, 40) whose procedure records WM_COMMAND, WM_HSCROLL, WM_VSCROLL
// and WM_MENUSELECT.
struct Recorder {
    HWND window = nullptr;
    Recorder(int width = 600, int height = 500);
    ~Recorder();
    std::vector<Report> take(); // pumps the queue first, then hands over and forgets the reports
};

void pumpAll();
// Mouse messages with client coordinates.
void sendMouse(HWND window, UINT message, WPARAM keys, int x, int y);
// The point (x, y) of a window's client area in screen coordinates.
POINT clientToScreen(HWND window, int x, int y);
// Window rectangle in its parent's client coordinates (screen coordinates for top-level windows).
RECT rectInParent(HWND window);
