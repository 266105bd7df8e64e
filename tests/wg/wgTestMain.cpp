/*
 * Runs the toolkit tests against real windows and memory bitmaps. A static initialiser registers
 * the environment, so gtest runs its SetUp before the first test, and the window class that
 * TestParent needs exists by then. Commands sent to such a parent land in one process-wide list,
 * which tests read back by index and empty themselves. Painting is checked through DibCanvas,
 * whose memory is both drawn on by GDI and read directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"
#include "wgTestSupport.h"

namespace {

std::vector<CommandRecord> commands;

LRESULT CALLBACK testParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        commands.push_back({wParam, lParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct ToolkitEnvironment : ::testing::Environment {
    void SetUp() override
    {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ASSERT_EQ(wgInit(instance), 1);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = testParentProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = "TestParentClass";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // No test may wait for a person: every modal dialog takes a queued answer or ends at once.
        wgSeamInstall();
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // namespace

// The negative height makes the DIB top-down, so row y starts at bits + y * stride with no
// flipping.
DibCanvas::DibCanvas(int w, int h, COLORREF fill) : width(w), height(h)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = (uint8_t*)p;
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets a stride
    // of 16.
    stride = (w * 3 + 3) & ~3;
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    clear(fill);
}

DibCanvas::~DibCanvas()
{
    // The bitmap has to leave the DC before deletion, since GDI does not delete a bitmap that is
    // still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

void DibCanvas::clear(COLORREF color)
{
    // GDI may batch drawing calls; flushing first keeps a pending one from landing over the bytes
    // written here.
    GdiFlush();
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // A 24-bit DIB stores blue, green, red, the reverse of the RGB() argument order.
            uint8_t* q = bits + y * stride + x * 3;
            q[0] = GetBValue(color);
            q[1] = GetGValue(color);
            q[2] = GetRValue(color);
        }
}

COLORREF DibCanvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    GdiFlush();
    const uint8_t* q = bits + y * stride + x * 3;
    return RGB(q[2], q[1], q[0]);
}

// Right and bottom are exclusive: left 2 and right 5 cover three columns. Parts outside the canvas
// read as CLR_INVALID and so match no real colour.
int DibCanvas::count(COLORREF color, int left, int top, int right, int bottom) const
{
    int n = 0;
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            if (pixel(x, y) == color)
                n++;
    return n;
}

TestParent::TestParent(int width, int height)
{
    window = CreateWindowExA(0, "TestParentClass", "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, width, height,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    pumpMessages();
}

TestParent::~TestParent()
{
    DestroyWindow(window);
    pumpMessages();
}

int testCommandCount()
{
    return (int)commands.size();
}

CommandRecord testCommand(int i)
{
    // An index outside the list throws std::out_of_range instead of reading stray memory.
    return commands.at(i);
}

void testCommandsClear()
{
    commands.clear();
}

void pumpMessages()
{
    MSG msg;
    // PeekMessageA returns at once when the queue is empty, so this never waits for input.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
