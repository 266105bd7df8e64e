// Palette windows and dock columns: geometry, notify codes as traces, descriptor read back.
#include <gtest/gtest.h>

#include "controlsTestSupport.h"
#include "wg/dock.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"

namespace {

// One trace for columns and palettes alike. Both number their codes from 0, so 0 and 1 mean an
// opened column or an expanded palette depending on which was driven. It is at file scope because
// the callback gets nothing but the WGNotify.
std::vector<uint32_t> notifyTrace;
// Handed back for every notification; the WM_SETCURSOR checks expect to see it as the message's
// result.
uint32_t notifyAnswer = 1;
// Serves only as a switch: the palette that gets undocked is the notification's source.
HWND undockOnCode5 = nullptr;
HWND dockOnCode11 = nullptr;

// Stands in for the owner of the columns and palettes. The code goes into the trace before any
// docking or undocking, so codes those calls raise come after it.
uint32_t recordNotify(WGNotify* n)
{
    notifyTrace.push_back(n->code);
    if (n->code == WG_PALETTE_UNDOCK_CHOSEN && undockOnCode5)
        wgPaletteUndock(n->source);
    if (n->code == WG_PALETTE_DRAG_END && dockOnCode11)
        wgPaletteDock(n->source, dockOnCode11);
    return notifyAnswer;
}

std::vector<uint32_t> takeTrace()
{
    std::vector<uint32_t> t;
    t.swap(notifyTrace);
    return t;
}

// dockOrOwner holds the owner window while a palette floats and the column while it is docked;
// undockOwner keeps the owner for the way back. The size must be set, because wgPaletteCreate
// refuses a descriptor whose size is too small.
WGPaletteDescriptor floatingDescriptor(HWND owner, int x, int y, int width)
{
    WGPaletteDescriptor d = {};
    d.size = WG_PALETTE_DESCRIPTOR_SIZE;
    d.x = x;
    d.y = y;
    d.width = width;
    d.dockOrOwner = owner;
    d.undockOwner = owner;
    strcpy(d.title, "Tool Options");
    return d;
}

WGPaletteDescriptor dockedDescriptor(HWND dock, HWND owner, int width)
{
    WGPaletteDescriptor d = floatingDescriptor(owner, 0, 0, width);
    d.docked = 1;
    d.dockOrOwner = dock;
    return d;
}

// The palette writes its position and state back into d, so the descriptor must live as long as
// the window. Notifications are hooked up before the size and the expansion, so tests that read
// exact codes call takeTrace() afterwards to drop those.
HWND makePalette(WGPaletteDescriptor* d, int height)
{
    HWND p = wgPaletteCreate(d);
    EXPECT_NE(p, nullptr);
    wgPaletteSetNotify(p, recordNotify);
    wgPaletteSetSize(p, d->width ? d->width : 200, height, 0);
    wgPaletteSetExpanded(p, 1, 0);
    return p;
}

int closeCount = 0;
LRESULT CALLBACK contentsProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Counted and swallowed: DefWindowProcA would destroy the window on WM_CLOSE.
    if (m == WM_CLOSE) {
        closeCount++;
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

// The trace and the switches are globals that outlive a test, so SetUp puts them back before each
// one.
struct DockFixture : ::testing::Test {
    Recorder rec{800, 900};
    void SetUp() override
    {
        takeTrace();
        notifyAnswer = 1;
        undockOnCode5 = nullptr;
        dockOnCode11 = nullptr;
    }
    void TearDown() override { dockOnCode11 = nullptr; }
};

} // namespace

TEST(PaletteDescriptor, LayoutIsTheStoredRecord)
{
    EXPECT_EQ(sizeof(WGPaletteDescriptor), 312u);
    EXPECT_EQ(offsetof(WGPaletteDescriptor, docked), 28u);
    EXPECT_EQ(offsetof(WGPaletteDescriptor, expanded), 40u);
    EXPECT_EQ(offsetof(WGPaletteDescriptor, title), 48u);
    // The four bytes from 308 to 312 hold a window handle, so the layout fits 32-bit builds.
    EXPECT_EQ(offsetof(WGPaletteDescriptor, undockOwner), 308u);
}

TEST_F(DockFixture, CreateOpenCloseGeometryAndNotifyCodes)
{
    HWND dock = wgDockCreate(rec.window, "Palettes", 212, 600);
    ASSERT_NE(dock, nullptr);
    wgDockSetNotify(dock, recordNotify);
    RECT r = rectInParent(dock);
    EXPECT_EQ(r.left, 0);
    // Closed, the column is only its bar at the bottom of the 600: 600 - 37 = 563.
    EXPECT_EQ(r.top, 563);
    EXPECT_EQ(r.right, 212);
    EXPECT_EQ(r.bottom, 600);
    EXPECT_EQ(wgDockIsOpen(dock), 0);
    HWND area = wgDockGetArea(dock);
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(IsWindowVisible(area));

    ASSERT_EQ(wgDockSetOpen(dock, 1, 1), 1);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{0, 1}));
    r = rectInParent(dock);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.bottom, 600);
    EXPECT_EQ(r.right - r.left, 212);
    // The area loses 2 on each side and 40 in height: 212 - 4 = 208 and 600 - 40 = 560. The
    // 340-high columns in later tests get 300 the same way.
    RECT a = rectInParent(area);
    EXPECT_EQ(a.left, 2);
    EXPECT_EQ(a.top, 2);
    EXPECT_EQ(a.right - a.left, 208);
    EXPECT_EQ(a.bottom - a.top, 560);
    EXPECT_TRUE(IsWindowVisible(area));

    // Opening an open column does nothing; closing a closed one notifies again.
    wgDockSetOpen(dock, 1, 1);
    EXPECT_TRUE(takeTrace().empty());
    EXPECT_EQ(rectInParent(dock).top, -1);
    wgDockSetOpen(dock, 0, 1);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(rectInParent(dock).top, 563);
    wgDockSetOpen(dock, 0, 1);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{2, 3}));

    // A click on the bar toggles; the cursor is left to the owner.
    sendMouse(dock, WM_LBUTTONUP, 0, 50, 20);
    EXPECT_EQ(wgDockIsOpen(dock), 1);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{0, 1}));
    notifyAnswer = 7;
    // The column asks its owner through code 4 and returns the answer, 7 here, as the result of
    // WM_SETCURSOR.
    EXPECT_EQ(SendMessageA(dock, WM_SETCURSOR, (WPARAM)dock, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 7);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{4}));
    SendMessageA(dock, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(dock));
    // Accessors refuse foreign windows.
    EXPECT_EQ(wgDockIsOpen(rec.window), 0);
    EXPECT_EQ(wgDockNotify(rec.window, 1), 0u);
    EXPECT_EQ(wgDockSetSize(nullptr, 1, 1, 0), 0);
}

TEST_F(DockFixture, DockedPalettesStackAndScroll)
{
    HWND dock = wgDockCreate(rec.window, "Palettes", 212, 340); // child area 300 high
    wgDockSetOpen(dock, 1, 1);
    WGPaletteDescriptor d[3] = {dockedDescriptor(dock, rec.window, 200), dockedDescriptor(dock, rec.window, 200),
                                dockedDescriptor(dock, rec.window, 200)};
    int heights[3] = {100, 150, 200};
    HWND p[3];
    for (int i = 0; i < 3; i++) {
        p[i] = makePalette(&d[i], heights[i]);
        EXPECT_EQ(wgPaletteIsDocked(p[i]), 1);
        EXPECT_EQ(GetParent(p[i]), wgDockGetArea(dock));
        EXPECT_TRUE(GetWindowLongA(p[i], GWL_STYLE) & WS_CHILD);
    }
    int32_t cw = 0, ch = 0;
    ASSERT_EQ(wgDockGetContentSize(dock, &cw, &ch), 1);
    EXPECT_EQ(cw, 200);
    // 100 + 150 + 200 = 450 in an area 300 high, so the column can travel 150 at most.
    EXPECT_EQ(ch, 450);
    struct Step {
        int dy;
        int tops[3];
    } steps[] = {
        {0, {0, 100, 250}},
        {-150, {-150, -50, 100}},
        {-1000, {-150, -50, 100}}, // no further than the content's end
        {1000, {0, 100, 250}},     // nor above its start
    };
    // Each step starts where the one before ended: -150 reaches the limit, so -1000 changes
    // nothing, and 1000 comes back to 0.
    for (const Step& s : steps) {
        wgDockScroll(dock, 0, s.dy, 1);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(rectInParent(p[i]).top, s.tops[i]) << s.dy << " " << i;
    }
    // Dragging a docked palette's caption scrolls the column and never moves the palette alone.
    takeTrace();
    sendMouse(p[1], WM_LBUTTONDOWN, MK_LBUTTON, 60, 5);
    // The pointer goes 50 up, from 5 to -45, and the whole stack follows: scrollOffset becomes 50
    // while the first top goes from 0 to -50 and the second from 100 to 50.
    sendMouse(p[1], WM_MOUSEMOVE, MK_LBUTTON, 60, -45);
    sendMouse(p[1], WM_LBUTTONUP, 0, 60, -45);
    EXPECT_EQ(wgDockGetRecord(dock)->scrollOffset, 50);
    EXPECT_EQ(rectInParent(p[0]).top, -50);
    EXPECT_EQ(rectInParent(p[1]).top, 50);
    for (uint32_t c : takeTrace())
        EXPECT_EQ(c, (uint32_t)WG_PALETTE_SETCURSOR);
    // Closing the column hides the docked palettes; opening shows them again.
    wgDockSetOpen(dock, 0, 1);
    EXPECT_FALSE(IsWindowVisible(p[0]));
    wgDockSetOpen(dock, 1, 1);
    EXPECT_TRUE(IsWindowVisible(p[0]));
    // A collapsed docked palette makes room in the stack.
    wgDockScroll(dock, 0, 1000, 1);
    // The scroll before this is far more than the column can travel, so the stack is back at 0 and
    // the tops below can be read as plain sums.
    wgPaletteSetExpanded(p[0], 0, 1);
    EXPECT_EQ(rectInParent(p[0]).bottom - rectInParent(p[0]).top, 19);
    EXPECT_EQ(rectInParent(p[1]).top, 19);
    // A docked palette closed through its close box leaves the stack closed up behind it.
    sendMouse(p[0], WM_LBUTTONDOWN, MK_LBUTTON, 200 - 10, 8);
    sendMouse(p[0], WM_LBUTTONUP, 0, 200 - 10, 8);
    EXPECT_FALSE(IsWindow(p[0]));
    // Size 0 marks the descriptor as used up: wgPaletteCreate refuses it until it is filled again.
    EXPECT_EQ(d[0].size, 0u);
    EXPECT_EQ(d[0].closed, 1u);
    EXPECT_EQ(rectInParent(p[1]).top, 0);
    EXPECT_EQ(rectInParent(p[2]).top, 150);
}

TEST_F(DockFixture, ShortContentNeverScrolls)
{
    HWND dock = wgDockCreate(rec.window, "Palettes", 212, 340);
    wgDockSetOpen(dock, 1, 1);
    WGPaletteDescriptor d[2] = {dockedDescriptor(dock, rec.window, 200), dockedDescriptor(dock, rec.window, 200)};
    HWND a = makePalette(&d[0], 100), b = makePalette(&d[1], 100);
    // The content is 200 high in an area of 300, so both directions are held at 0.
    for (int dy : {-80, 80, -500}) {
        wgDockScroll(dock, 0, dy, 1);
        EXPECT_EQ(rectInParent(a).top, 0);
        EXPECT_EQ(rectInParent(b).top, 100);
    }
}

TEST_F(DockFixture, FloatingPaletteSizesAndExpandCodes)
{
    WGPaletteDescriptor d = floatingDescriptor(rec.window, 700, 100, 150);
    HWND p = wgPaletteCreate(&d);
    ASSERT_NE(p, nullptr);
    wgPaletteSetNotify(p, recordNotify);
    RECT r;
    GetWindowRect(p, &r);
    EXPECT_EQ(r.left, 700);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 150);
    // A new palette shows only its caption, 18 high; after an expansion and a collapse it is 19.
    EXPECT_EQ(r.bottom - r.top, 18);
    char title[64];
    GetWindowTextA(p, title, sizeof title);
    EXPECT_STREQ(title, "Tool Options");
    EXPECT_EQ(wgPaletteIsDocked(p), 0);
    EXPECT_EQ(GetParent(p), rec.window);

    // The size is taken while the palette is collapsed and shows once it expands.
    wgPaletteSetSize(p, 150, 200, 1);
    wgPaletteSetExpanded(p, 1, 1);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(d.expanded, 1u);
    GetWindowRect(p, &r);
    EXPECT_EQ(r.bottom - r.top, 200);
    wgPaletteSetExpanded(p, 0, 1);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(d.expanded, 0u);
    GetWindowRect(p, &r);
    EXPECT_EQ(r.bottom - r.top, 19);
    EXPECT_EQ(r.left, 700);
    // The expand button at the caption's left toggles on its release.
    sendMouse(p, WM_LBUTTONDOWN, MK_LBUTTON, 8, 8);
    sendMouse(p, WM_LBUTTONUP, 0, 8, 8);
    EXPECT_EQ(wgPaletteIsExpanded(p), 1);
    GetWindowRect(p, &r);
    EXPECT_EQ(r.bottom - r.top, 200);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{0, 1}));

    WGPaletteDescriptor state = {};
    ASSERT_EQ(wgPaletteGetState(p, &state), 1);
    EXPECT_EQ(state.x, 700);
    EXPECT_EQ(state.y, 100);
    EXPECT_EQ(state.expanded, 1u);
    EXPECT_EQ(state.docked, 0u);
    EXPECT_EQ(wgPaletteSetState(p, &state), 1);
    EXPECT_EQ(wgPaletteSetState(p, nullptr), 0);
    notifyAnswer = 5;
    EXPECT_EQ(SendMessageA(p, WM_SETCURSOR, (WPARAM)p, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 5);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{12}));
    DestroyWindow(p);
}

TEST_F(DockFixture, LeftDragMovesAndRightDragOnlyReports)
{
    WGPaletteDescriptor d = floatingDescriptor(rec.window, 700, 100, 150);
    HWND p = makePalette(&d, 120);
    takeTrace();
    // The grab point (60, 5) stays under the pointer. The first move adds (20, 20) and gives (720,
    // 120); the second comes in the moved window's coordinates and adds (70 - 60, 10 - 5) = (10,
    // 5), which ends at (730, 125).
    sendMouse(p, WM_LBUTTONDOWN, MK_LBUTTON, 60, 5);
    sendMouse(p, WM_MOUSEMOVE, MK_LBUTTON, 80, 25);
    sendMouse(p, WM_MOUSEMOVE, MK_LBUTTON, 70, 10); // the window moved by (20, 20) meanwhile
    sendMouse(p, WM_LBUTTONUP, 0, 70, 10);
    // 6 comes once at the start, 7 for each move and 8 at the release.
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{6, 7, 7, 8}));
    RECT r;
    GetWindowRect(p, &r);
    EXPECT_EQ(r.left, 730);
    EXPECT_EQ(r.top, 125);
    EXPECT_EQ(d.x, 730);
    EXPECT_EQ(d.y, 125);
    EXPECT_EQ(r.bottom - r.top, 120);

    // No press is sent: moves with the right button held are enough to begin the drag, and the
    // palette holds the capture until the release. Three moves give one 9 and two 10s, the release
    // gives 11, and 12 is the cursor question.
    sendMouse(p, WM_MOUSEMOVE, MK_RBUTTON, 60, 5);
    sendMouse(p, WM_MOUSEMOVE, MK_RBUTTON, 100, 50);
    sendMouse(p, WM_MOUSEMOVE, MK_RBUTTON, 140, 90);
    EXPECT_EQ(GetCapture(), p);
    sendMouse(p, WM_RBUTTONUP, 0, 140, 90);
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{9, 10, 10, 11, 12}));
    RECT after;
    GetWindowRect(p, &after);
    EXPECT_TRUE(EqualRect(&r, &after));
    EXPECT_NE(GetCapture(), p);
    // Presses outside the drag zone start nothing.
    sendMouse(p, WM_LBUTTONDOWN, MK_LBUTTON, 60, 50);
    sendMouse(p, WM_MOUSEMOVE, MK_LBUTTON, 90, 80);
    sendMouse(p, WM_LBUTTONUP, 0, 90, 80);
    EXPECT_TRUE(takeTrace().empty());
    DestroyWindow(p);
}

TEST_F(DockFixture, ContextMenuDockAndUndockRoundTrip)
{
    HWND dock = wgDockCreate(rec.window, "Palettes", 212, 600);
    wgDockSetOpen(dock, 1, 1);
    WGPaletteDescriptor d = floatingDescriptor(rec.window, 600, 120, 150);
    HWND p = makePalette(&d, 100);
    takeTrace();
    // Fetched once and used again after docking, so docking must keep the same record and context
    // menu.
    WGPaletteRecord* r = wgPaletteGetRecord(p);
    ASSERT_NE(r, nullptr);

    SetCursorPos(1270, 1015);
    sendMouse(p, WM_RBUTTONUP, 0, 60, 5);
    HWND menu = wgPopupMenuGetLast();
    ASSERT_NE(menu, nullptr);
    // GetMenuState returns -1 for a command that is not in the menu, so this check also fails when
    // the item is missing.
    EXPECT_EQ(GetMenuState(r->contextMenu, WG_PALETTE_CMD_DOCK, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(GetMenuState(r->contextMenu, WG_PALETTE_CMD_UNDOCK, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // "Dock" is row 0 of the menu: its command reaches the palette, which asks the owner.
    sendMouse(menu, WM_LBUTTONUP, 0, 20, 10);
    pumpAll();
    EXPECT_FALSE(IsWindow(menu));
    // Choosing "Dock" only raises code 4. The palette goes on floating until the owner calls
    // wgPaletteDock, as the test does next.
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{4}));

    ASSERT_EQ(wgPaletteDock(p, dock), 1);
    EXPECT_EQ(wgPaletteIsDocked(p), 1);
    EXPECT_EQ(GetParent(p), wgDockGetArea(dock));
    // WS_CHILD and WS_POPUP exclude each other, so docking has to swap them together with the
    // parent.
    LONG style = GetWindowLongA(p, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_EQ(d.docked, 1u);
    EXPECT_EQ(d.dockOrOwner, dock);
    EXPECT_EQ(rectInParent(p).top, 0);
    EXPECT_TRUE(IsWindowVisible(p));

    sendMouse(p, WM_RBUTTONUP, 0, 60, 5);
    menu = wgPopupMenuGetLast();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(GetMenuState(r->contextMenu, WG_PALETTE_CMD_DOCK, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(r->contextMenu, WG_PALETTE_CMD_UNDOCK, MF_BYCOMMAND) & MF_GRAYED, 0u);
    undockOnCode5 = p;
    sendMouse(menu, WM_LBUTTONUP, 0, 20, 28); // "Undock"
    pumpAll();
    EXPECT_EQ(takeTrace(), (std::vector<uint32_t>{5}));
    EXPECT_EQ(wgPaletteIsDocked(p), 0);
    style = GetWindowLongA(p, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_TRUE(GetWindowLongA(p, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetParent(p), rec.window); // the owner of a popup
    // GA_PARENT looks past ownership to the real parent, which shows that the window has left the
    // column's area.
    EXPECT_EQ(GetAncestor(p, GA_PARENT), GetDesktopWindow());
    RECT wr;
    GetWindowRect(p, &wr);
    // Docking did not overwrite the floating position, so the palette is back where it began.
    EXPECT_EQ(wr.left, 600);
    EXPECT_EQ(wr.top, 120);
    EXPECT_EQ(d.docked, 0u);
    EXPECT_EQ(d.x, 600);
    EXPECT_EQ(d.y, 120);
    EXPECT_EQ(wgPaletteGetState(p, &d), 1);
    EXPECT_EQ(d.x, 600);
    DestroyWindow(p);
}

TEST_F(DockFixture, CloseButtonAndUnclosablePalettes)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = contentsProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PaletteContentsClass";
    RegisterClassA(&wc);
    WGPaletteDescriptor d = floatingDescriptor(rec.window, 700, 100, 150);
    HWND p = makePalette(&d, 100);
    HWND contents = CreateWindowExA(0, "PaletteContentsClass", "", WS_CHILD, 0, 18, 150, 80, p, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    // The contents window becomes the palette's user data; using the close box must send it
    // exactly one WM_CLOSE.
    wgPaletteSetUserData(p, contents);
    closeCount = 0;
    // A press on the close box that is released elsewhere closes nothing.
    sendMouse(p, WM_LBUTTONDOWN, MK_LBUTTON, 150 - 10, 8);
    sendMouse(p, WM_LBUTTONUP, 0, 60, 8);
    EXPECT_TRUE(IsWindow(p));
    EXPECT_EQ(closeCount, 0);
    sendMouse(p, WM_LBUTTONDOWN, MK_LBUTTON, 150 - 10, 8);
    sendMouse(p, WM_LBUTTONUP, 0, 150 - 10, 8);
    EXPECT_EQ(closeCount, 1);
    EXPECT_FALSE(IsWindow(p));
    EXPECT_EQ(d.size, 0u);
    EXPECT_EQ(d.closed, 1u);
    EXPECT_EQ(wgPaletteGetRecord(p), nullptr);

    WGPaletteDescriptor k = floatingDescriptor(rec.window, 700, 100, 150);
    HWND q = makePalette(&k, 100);
    // The flag stops WM_CLOSE and the close box, but not a direct DestroyWindow, which the test
    // uses to clean up.
    wgPaletteSetFlags(q, WG_PALETTE_NOCLOSE);
    SendMessageA(q, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(q));
    sendMouse(q, WM_LBUTTONDOWN, MK_LBUTTON, 150 - 10, 8);
    sendMouse(q, WM_LBUTTONUP, 0, 150 - 10, 8);
    EXPECT_TRUE(IsWindow(q));
    DestroyWindow(q);
    EXPECT_EQ(k.size, 312u); // an unclosable palette leaves its descriptor as it was
    EXPECT_EQ(k.closed, 0u);
}

TEST_F(DockFixture, DescriptorsFromOutsideAreChecked)
{
    WGPaletteDescriptor d = floatingDescriptor(rec.window, 700, 100, 150);
    d.size = 0;
    EXPECT_EQ(wgPaletteCreate(&d), nullptr);
    d.size = 311;
    EXPECT_EQ(wgPaletteCreate(&d), nullptr);
    EXPECT_EQ(wgPaletteCreate(nullptr), nullptr);
    d = floatingDescriptor(rec.window, 700, 100, 150);
    d.docked = 1;
    d.dockOrOwner = rec.window; // not a dock column
    EXPECT_EQ(wgPaletteCreate(&d), nullptr);
    d = floatingDescriptor(rec.window, 700, 100, 150);
    memset(d.title, 'x', sizeof d.title); // no terminator
    HWND p = wgPaletteCreate(&d);
    ASSERT_NE(p, nullptr);
    char title[300];
    // With the whole array filled, the title is cut to 255 characters instead of running on past
    // the field.
    EXPECT_EQ(GetWindowTextA(p, title, sizeof title), 255);
    DestroyWindow(p);
    EXPECT_EQ(wgPaletteIsDocked(rec.window), 0);
    EXPECT_EQ(wgPaletteNotify(rec.window, 1), 0u);
}

TEST_F(DockFixture, RightDragDockedByTheOwnerAtItsEnd)
{
    HWND dock = wgDockCreate(rec.window, "Palettes", 212, 600);
    wgDockSetOpen(dock, 1, 1);
    WGPaletteDescriptor d = floatingDescriptor(rec.window, 600, 120, 150);
    HWND p = makePalette(&d, 100);
    takeTrace();
    // Docks the palette from inside the notification that ends the drag, so its parent and style
    // change while the release is still being handled.
    dockOnCode11 = dock;
    sendMouse(p, WM_MOUSEMOVE, MK_RBUTTON, 60, 5);
    sendMouse(p, WM_MOUSEMOVE, MK_RBUTTON, -300, 200);
    sendMouse(p, WM_RBUTTONUP, 0, -300, 200);
    EXPECT_EQ(wgPaletteIsDocked(p), 1);
    EXPECT_EQ(GetParent(p), wgDockGetArea(dock));
    EXPECT_EQ(d.docked, 1u);
    std::vector<uint32_t> t = takeTrace();
    // Docking inside the callback may raise further codes, so only the first three are fixed.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], 9u);
    EXPECT_EQ(t[1], 10u);
    EXPECT_EQ(t[2], 11u);
    EXPECT_NE(GetCapture(), p);
    // Undocked again, it returns to where it floated before.
    wgPaletteUndock(p);
    RECT wr;
    GetWindowRect(p, &wr);
    // A right drag does not move the window, so the position remembered is the one from the
    // descriptor, not the drag's end at x -300.
    EXPECT_EQ(wr.left, 600);
    EXPECT_EQ(wr.top, 120);
    DestroyWindow(p);
}
