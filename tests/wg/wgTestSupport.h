// Shared helpers of the toolkit tests under Wine: a 24-bit DIB-section device context to paint into,
// and the test's toolkit start-up.
#pragma once

#include <windows.h>
#include <stdint.h>

// A top-down 24-bit DIB selected into a memory DC, filled with one colour at creation.
struct DibCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint8_t* bits = nullptr;
    int width = 0, height = 0, stride = 0;

    DibCanvas(int w, int h, COLORREF fill = RGB(1, 2, 3));
    ~DibCanvas();
    COLORREF pixel(int x, int y) const; // RGB() value; CLR_INVALID outside
    void clear(COLORREF color);
    // Number of pixels of the colour in the rectangle.
    int count(COLORREF color, int left, int top, int right, int bottom) const;
};

// A plain top-level window for controls under test; it records WM_COMMAND messages.
struct TestParent {
    HWND window = nullptr;
    TestParent(int width = 400, int height = 300);
    ~TestParent();
};

// WM_COMMAND messages received by every TestParent, in order (wParam, lParam).
struct CommandRecord {
    WPARAM wParam;
    LPARAM lParam;
};
int testCommandCount();
CommandRecord testCommand(int i);
void testCommandsClear();

// Dispatches every queued message of the thread.
void pumpMessages();
