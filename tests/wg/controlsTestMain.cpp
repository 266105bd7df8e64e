/*
 * Prepares the process for the control tests and provides their shared helpers. The environment
 * registers the control classes and a recorder class whose window procedure stores command, scroll
 * and menu messages in one list. A message hook remembers the last message taken from the queue,
 * so each report can say whether it was sent or posted. The list is shared by all recorder windows
 * and cleared when one is created or destroyed, so recorders should not overlap.
 */
#include <gtest/gtest.h>

#include "controlsTestSupport.h"
#include "wg/dock.h"
#include "wg/popupMenu.h"
#include "wg/shelf.h"
#include "wg/slider.h"
#include "wg/toolkit.h"

namespace {

std::vector<Report> reports;

// Posted messages are seen by this hook as they leave the queue; anything else reaching the
// recorder was sent.
MSG lastPosted;
// True until a report has claimed lastPosted, so that a later sent message with the same values is
// not taken for the posted one.
bool lastPostedPending = false;

LRESULT CALLBACK getMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    // A peek without removal leaves the message queued and would note it twice, so only removals
    // count.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        lastPosted = *(MSG*)lParam;
        lastPostedPending = true;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Returns 0 for a message that came through the queue and 1 for a sent one. It compares window,
// message and wParam, but not lParam.
int wasSent(HWND window, UINT message, WPARAM wParam)
{
    if (lastPostedPending && lastPosted.hwnd == window && lastPosted.message == message &&
        lastPosted.wParam == wParam) {
        lastPostedPending = false;
        return 0;
    }
    return 1;
}

LRESULT CALLBACK recorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MENUSELECT:
        reports.push_back({message, wParam, lParam, wasSent(window, message, wParam)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Skips classes that are already registered, since registering a name twice fails. A failed ASSERT
// leaves only this helper, so SetUp goes on with the next class.
void ensureRegistered(const char* name, int (*registerProc)(HINSTANCE))
{
    WNDCLASSA wc;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!GetClassInfoA(instance, name, &wc)) {
        ASSERT_EQ(registerProc(instance), 1) << name;
    }
}

struct ControlsEnvironment : ::testing::Environment {
    void SetUp() override
    {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        // Hooks this thread only, so the controls and their tests must run on it.
        SetWindowsHookExA(WH_GETMESSAGE, getMessageHook, nullptr, GetCurrentThreadId());
        wgInit(instance);
        ensureRegistered(wgSliderClassName, wgSliderRegister);
        ensureRegistered(wgScrollBarClassName, wgScrollBarRegister);
        ensureRegistered(wgDockClassName, wgDockRegister);
        ensureRegistered(wgDockAreaClassName, wgDockAreaRegister);
        ensureRegistered(wgShelfClassName, wgShelfRegister);
        ensureRegistered(wgShelfAreaClassName, wgShelfAreaRegister);
        ensureRegistered(wgPopupMenuClassName, wgPopupMenuRegister);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = recorderProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = "ControlsRecorderClass";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

} // namespace

void pumpAll()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

Recorder::Recorder(int width, int height)
{
    // Shown without activation: deactivating a top-level window is slow under a bare X server.
    window = CreateWindowExA(0, "ControlsRecorderClass", "recorder", WS_POPUP | WS_CLIPCHILDREN, 40, 40, width,
                             height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    pumpAll();
    // Pumping first and clearing afterwards keeps messages from the window's creation out of the
    // first take.
    reports.clear();
}

Recorder::~Recorder()
{
    ShowWindow(window, SW_HIDE);
    DestroyWindow(window);
    pumpAll();
    reports.clear();
}

// Delivers posted messages before handing over the list. The swap leaves it empty, so the next
// call returns only newer reports.
std::vector<Report> Recorder::take()
{
    pumpAll();
    std::vector<Report> r;
    r.swap(reports);
    return r;
}

// The casts keep negative coordinates as signed words: -1 becomes 0xFFFF, which a control reading
// a short sees as -1 again.
void sendMouse(HWND window, UINT message, WPARAM keys, int x, int y)
{
    SendMessageA(window, message, keys, MAKELPARAM((WORD)(short)x, (WORD)(short)y));
}

POINT clientToScreen(HWND window, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    return p;
}

RECT rectInParent(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    HWND parent = GetAncestor(window, GA_PARENT);
    // Both corners are mapped from screen to parent coordinates; a top-level window keeps its
    // screen rectangle.
    if (parent && parent != GetDesktopWindow())
        MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
    return r;
}
