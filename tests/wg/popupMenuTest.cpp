// Popup menus: layout, navigation and results driven by messages, with the owner's reports as a trace.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controlsTestSupport.h"
#include "wg/popupMenu.h"
#include "wg/wgBase.h"

namespace {

const UINT idAlpha = 101, idBeta = 102, idGamma = 103, idLast = 104, idSub1 = 201, idSub2 = 202;
const int rowAlpha = 0, rowBeta = 1, rowGamma = 3, rowMore = 4, rowLast = 5;

struct TestMenu {
    HMENU menu, sub;
    TestMenu()
    {
        sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, idSub1, "Sub one");
        AppendMenuA(sub, MF_STRING, idSub2, "Sub two");
        menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, idAlpha, "Alpha\tCtrl+A");
        AppendMenuA(menu, MF_STRING | MF_GRAYED, idBeta, "Beta");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING | MF_CHECKED, idGamma, "Gamma");
        AppendMenuA(menu, MF_POPUP, (UINT_PTR)sub, "More");
        AppendMenuA(menu, MF_STRING, idLast, "Last");
    }
    ~TestMenu() { DestroyMenu(menu); }
};

// Client y of the middle of a row.
int rowY(int row)
{
    return 1 + 18 * row + 9;
}

void pointerAway()
{
    SetCursorPos(1270, 1015);
}

// Moves the pointer over a row, as a user would, and releases the button there.
void hoverRow(HWND popup, int row)
{
    POINT p = clientToScreen(popup, 20, rowY(row));
    SetCursorPos(p.x, p.y);
    sendMouse(popup, WM_MOUSEMOVE, 0, 20, rowY(row));
}

void releaseOnRow(HWND popup, int row)
{
    hoverRow(popup, row);
    sendMouse(popup, WM_LBUTTONUP, 0, 20, rowY(row));
}

// Runs the action from inside the modal loop of the popup about to open.
std::function<void()> modalAction;
void CALLBACK modalTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (modalAction)
        modalAction();
}

uint32_t runModal(HMENU menu, HWND owner, std::function<void()> action)
{
    modalAction = action;
    SetTimer(nullptr, 0, 50, modalTimer);
    uint32_t result = wgTrackPopupMenu(menu, WG_POPUP_MODAL, 300, 200, 0, owner, nullptr);
    modalAction = nullptr;
    return result;
}

std::vector<Report> menuReports(Recorder& rec, UINT message)
{
    std::vector<Report> out;
    for (const Report& r : rec.take())
        if (r.message == message)
            out.push_back(r);
    return out;
}

int countClosings(const std::vector<Report>& v)
{
    int n = 0;
    for (const Report& r : v)
        if (r.wParam == 0x8000FFFF && !r.sent)
            n++;
    return n;
}

} // namespace

TEST(PopupMenu, TearOffMarker)
{
    EXPECT_EQ(wgIsTearOffItem("<WGTOM>Project"), 1);
    EXPECT_EQ(wgIsTearOffItem("<WGTOM>"), 1);
    EXPECT_EQ(wgIsTearOffItem("<WGTO"), 0);
    EXPECT_EQ(wgIsTearOffItem("x<WGTOM>"), 0);
    EXPECT_EQ(wgIsTearOffItem(nullptr), 0);
}

TEST(PopupMenu, EmptyOrNullMenuOpensNothing)
{
    Recorder rec;
    HMENU empty = CreatePopupMenu();
    EXPECT_EQ(wgTrackPopupMenu(empty, 0, 10, 10, 0, rec.window, nullptr), 0u);
    EXPECT_EQ(wgTrackPopupMenu(empty, WG_POPUP_MODAL, 10, 10, 0, rec.window, nullptr), 0u);
    EXPECT_EQ(wgTrackPopupMenu(nullptr, 0, 10, 10, 0, rec.window, nullptr), 0u);
    EXPECT_EQ(wgPopupMenuGetLast(), nullptr);
    DestroyMenu(empty);
}

TEST(PopupMenu, LayoutFromMeasuredTextAndPlacement)
{
    Recorder rec;
    TestMenu m;
    pointerAway();
    // Expected width from the menu font actually installed.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, wgGetFont(WG_FONT_MENU));
    int label = 0;
    for (const char* t : {"Alpha", "Beta", "Gamma", "More", "Last"}) {
        SIZE s;
        GetTextExtentPoint32A(dc, t, (int)strlen(t), &s);
        label = s.cx > label ? s.cx : label;
    }
    SIZE shortcut;
    GetTextExtentPoint32A(dc, "Ctrl+A", 6, &shortcut);
    SelectObject(dc, old);
    DeleteDC(dc);
    int width = label * 8 / 7 + shortcut.cx + 16 + 16, height = 6 * 18 + 2;

    struct Case {
        uint32_t flags;
        int x, y, left, top;
    } cases[] = {
        {0, 300, 200, 299, 199},
        {WG_POPUP_UPWARD, 300, 500, 299, 499 - height},
        {0, 1275, 200, 1280 - width, 199},   // kept on the screen at the right
        {0, -40, -40, 0, 0},                 // and at the top left
        {0, 300, 1020, 299, 1024 - height},  // and at the bottom
    };
    for (const Case& c : cases) {
        ASSERT_EQ(wgTrackPopupMenu(m.menu, c.flags, c.x, c.y, 0, rec.window, nullptr), 1u);
        HWND popup = wgPopupMenuGetLast();
        ASSERT_NE(popup, nullptr);
        RECT wr;
        GetWindowRect(popup, &wr);
        EXPECT_EQ(wr.left, c.left) << c.x;
        EXPECT_EQ(wr.top, c.top) << c.y;
        EXPECT_EQ(wr.right - wr.left, width);
        EXPECT_EQ(wr.bottom - wr.top, height);
        WGPopupMenuRecord* r = wgPopupMenuGetRecord(popup);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->itemCount, 6);
        EXPECT_EQ(r->shortcutWidth, shortcut.cx + 16);
        EXPECT_EQ(GetCapture(), popup);
        SendMessageA(popup, WM_KEYUP, VK_ESCAPE, 0);
        EXPECT_FALSE(IsWindow(popup));
    }
    EXPECT_EQ(countClosings(menuReports(rec, WM_MENUSELECT)), 5);
}

TEST(PopupMenu, ModalChoiceAndTheMenuSelectTrace)
{
    Recorder rec;
    TestMenu m;
    pointerAway();
    struct Case {
        int row;
        uint32_t id;
    } cases[] = {{rowAlpha, idAlpha}, {rowGamma, idGamma}, {rowLast, idLast}};
    for (const Case& c : cases) {
        uint32_t got = runModal(m.menu, rec.window, [&] { releaseOnRow(wgPopupMenuGetLast(), c.row); });
        EXPECT_EQ(got, c.id);
        std::vector<Report> v = menuReports(rec, WM_MENUSELECT);
        // Sent on the move with the id alone, posted at the repaint with the high bit, then the closing.
        bool sentId = false, postedId = false;
        for (const Report& r : v) {
            if (r.sent && r.wParam == c.id)
                sentId = true;
            if (!r.sent && r.wParam == (c.id | 0x80000000u))
                postedId = true;
            EXPECT_EQ(r.lParam, 0);
        }
        EXPECT_TRUE(sentId);
        EXPECT_TRUE(postedId);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.back().wParam, 0x8000FFFFu);
        EXPECT_EQ(countClosings(v), 1);
        // A modal popup returns its choice and posts no command.
        EXPECT_TRUE(menuReports(rec, WM_COMMAND).empty());
    }
}

TEST(PopupMenu, ModalDismissals)
{
    Recorder rec;
    TestMenu m;
    pointerAway();
    // Escape closes with 0.
    EXPECT_EQ(runModal(m.menu, rec.window, [] { SendMessageA(wgPopupMenuGetLast(), WM_KEYUP, VK_ESCAPE, 0); }), 0u);
    // A release outside the popup dismisses it with 65535.
    EXPECT_EQ(runModal(m.menu, rec.window, [] { sendMouse(wgPopupMenuGetLast(), WM_LBUTTONUP, 0, -30, 40); }),
              (uint32_t)WG_POPUP_DISMISSED);
    // A release on the grayed row, on the separator or on the bottom frame keeps it open.
    uint32_t got = runModal(m.menu, rec.window, [] {
        HWND popup = wgPopupMenuGetLast();
        releaseOnRow(popup, rowBeta);
        releaseOnRow(popup, 2);
        sendMouse(popup, WM_LBUTTONUP, 0, 20, 6 * 18 + 1);
        EXPECT_TRUE(IsWindow(popup));
        EXPECT_EQ(wgPopupMenuGetLast(), popup);
        releaseOnRow(popup, rowLast);
    });
    EXPECT_EQ(got, idLast);
    // A choice in a submenu is posted as a command and the modal call answers 0.
    rec.take();
    got = runModal(m.menu, rec.window, [] {
        HWND popup = wgPopupMenuGetLast();
        releaseOnRow(popup, rowMore);
        HWND sub = wgPopupMenuGetLast();
        ASSERT_NE(sub, popup);
        EXPECT_EQ(wgPopupMenuGetRecord(sub)->parent, popup);
        EXPECT_EQ(GetCapture(), sub);
        releaseOnRow(sub, 1);
    });
    EXPECT_EQ(got, 0u);
    std::vector<Report> all = rec.take();
    int commands = 0, closings = 0;
    for (const Report& r : all) {
        if (r.message == WM_COMMAND) {
            commands++;
            EXPECT_EQ(r.wParam, idSub2);
            EXPECT_EQ(r.lParam, 0);
        }
        if (r.message == WM_MENUSELECT && r.wParam == 0x8000FFFF)
            closings++;
    }
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(closings, 2);
}

TEST(PopupMenu, ModelessChoicePostsCommand)
{
    Recorder rec;
    TestMenu m;
    pointerAway();
    ASSERT_EQ(wgTrackPopupMenu(m.menu, 0, 300, 200, 0, rec.window, nullptr), 1u);
    HWND popup = wgPopupMenuGetLast();
    // The row highlighted at the lower edge of a row is the row chosen there.
    hoverRow(popup, rowLast);
    sendMouse(popup, WM_MOUSEMOVE, 0, 20, 18 * rowLast + 18);
    POINT p = clientToScreen(popup, 20, 18 * rowLast + 18);
    SetCursorPos(p.x, p.y);
    sendMouse(popup, WM_MOUSEMOVE, 0, 20, 18 * rowLast + 18);
    EXPECT_EQ(wgPopupMenuGetRecord(popup)->hoveredId, idLast);
    sendMouse(popup, WM_LBUTTONUP, 0, 20, 18 * rowLast + 18);
    EXPECT_FALSE(IsWindow(popup));
    std::vector<Report> v = rec.take();
    ASSERT_GE(v.size(), 2u);
    int commands = 0;
    for (const Report& r : v)
        if (r.message == WM_COMMAND) {
            commands++;
            EXPECT_EQ(r.wParam, idLast);
            EXPECT_EQ(r.sent, 0);
        }
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(v.back().message, (UINT)WM_MENUSELECT);
    EXPECT_EQ(v.back().wParam, 0x8000FFFFu);
}

TEST(PopupMenu, ModelessCascadeClosesOnPressOutside)
{
    Recorder rec;
    TestMenu m;
    pointerAway();
    ASSERT_EQ(wgTrackPopupMenu(m.menu, 0, 300, 200, 0, rec.window, nullptr), 1u);
    HWND popup = wgPopupMenuGetLast();
    releaseOnRow(popup, rowMore);
    HWND sub = wgPopupMenuGetLast();
    ASSERT_NE(sub, popup);
    // The submenu opens at the parent's right edge, level with its row.
    RECT pr, sr;
    GetWindowRect(popup, &pr);
    GetWindowRect(sub, &sr);
    EXPECT_EQ(sr.left, pr.right - 2);
    EXPECT_EQ(sr.top, pr.top + rowMore * 18);
    EXPECT_EQ(wgPopupMenuGetRecord(popup)->submenuOpen, 1u);
    rec.take();
    // A release outside a modeless popup keeps it open.
    sendMouse(sub, WM_LBUTTONUP, 0, -200, 300);
    EXPECT_TRUE(IsWindow(sub));
    // A press outside the whole cascade closes every popup, each posting its closing.
    POINT away = {100, 600};
    SetCursorPos(away.x, away.y);
    POINT c = away;
    ScreenToClient(sub, &c);
    sendMouse(sub, WM_LBUTTONDOWN, MK_LBUTTON, c.x, c.y);
    pumpAll();
    EXPECT_FALSE(IsWindow(sub));
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(wgPopupMenuGetLast(), nullptr);
    std::vector<Report> v = menuReports(rec, WM_MENUSELECT);
    EXPECT_EQ(countClosings(v), 2);
    EXPECT_TRUE(menuReports(rec, WM_COMMAND).empty());
}

TEST(PopupMenu, PressOnParentClosesOnlyTheSubmenu)
{
    Recorder rec;
    TestMenu m;
    pointerAway();
    ASSERT_EQ(wgTrackPopupMenu(m.menu, 0, 300, 200, 0, rec.window, nullptr), 1u);
    HWND popup = wgPopupMenuGetLast();
    releaseOnRow(popup, rowMore);
    HWND sub = wgPopupMenuGetLast();
    ASSERT_NE(sub, popup);
    rec.take();
    POINT p = clientToScreen(popup, 20, rowY(rowAlpha));
    SetCursorPos(p.x, p.y);
    POINT c = p;
    ScreenToClient(sub, &c);
    sendMouse(sub, WM_LBUTTONDOWN, MK_LBUTTON, c.x, c.y);
    pumpAll();
    EXPECT_FALSE(IsWindow(sub));
    ASSERT_TRUE(IsWindow(popup));
    WGPopupMenuRecord* r = wgPopupMenuGetRecord(popup);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pressed, 1u);
    EXPECT_EQ(r->submenuOpen, 0u);
    EXPECT_EQ(r->hoveredId, idAlpha); // the parent's row under the pointer highlights
    EXPECT_EQ(GetCapture(), popup);
    EXPECT_EQ(countClosings(menuReports(rec, WM_MENUSELECT)), 1);
    sendMouse(popup, WM_LBUTTONUP, 0, 20, rowY(rowAlpha));
    EXPECT_FALSE(IsWindow(popup));
    std::vector<Report> cmd = menuReports(rec, WM_COMMAND);
    ASSERT_EQ(cmd.size(), 1u);
    EXPECT_EQ(cmd[0].wParam, idAlpha);
}

TEST(PopupMenu, TearOffItemIsChosenButNeverHighlighted)
{
    Recorder rec;
    pointerAway();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 300, "<WGTOM>Project");
    AppendMenuA(menu, MF_STRING, 301, "New");
    ASSERT_EQ(wgTrackPopupMenu(menu, 0, 300, 200, 0, rec.window, nullptr), 1u);
    HWND popup = wgPopupMenuGetLast();
    hoverRow(popup, 0);
    EXPECT_EQ(wgPopupMenuGetRecord(popup)->hoveredId, 300u);
    // The row is drawn from the rendered image alone: the hovered tear-off bar shows no highlight.
    HDC wdc = GetDC(popup);
    COLORREF hovered = GetPixel(wdc, 30, 9);
    ReleaseDC(popup, wdc);
    EXPECT_NE(hovered, wgGetSysColor(COLOR_BTNSHADOW));
    releaseOnRow(popup, 0);
    EXPECT_FALSE(IsWindow(popup));
    std::vector<Report> cmd = menuReports(rec, WM_COMMAND);
    ASSERT_EQ(cmd.size(), 1u);
    EXPECT_EQ(cmd[0].wParam, 300u);
    DestroyMenu(menu);
}

TEST(PopupMenu, RenderedRowsHighlightCheckMarksAndBitmaps)
{
    Recorder rec;
    TestMenu m;
    pointerAway();
    // A check bitmap of all black pixels: drawn through itself as mask, it leaves a black square.
    int cx = GetSystemMetrics(SM_CXMENUCHECK), cy = GetSystemMetrics(SM_CYMENUCHECK);
    std::vector<uint8_t> zeros((size_t)((cx + 15) / 16 * 2 * cy), 0);
    HBITMAP mark = CreateBitmap(cx, cy, 1, 1, zeros.data());
    SetMenuItemBitmaps(m.menu, idLast, MF_BYCOMMAND, mark, mark);
    ASSERT_EQ(wgTrackPopupMenu(m.menu, 0, 300, 200, 0, rec.window, nullptr), 1u);
    HWND popup = wgPopupMenuGetLast();
    WGPopupMenuRecord* r = wgPopupMenuGetRecord(popup);
    ASSERT_NE(r, nullptr);
    HDC image = r->imageDc;
    COLORREF face = wgGetSysColor(COLOR_BTNFACE), dark = wgGetSysColor(COLOR_3DDKSHADOW);
    // The checked row without a bitmap of its own gets a tick in the left margin; unchecked rows none.
    int gammaMiddle = 18 * rowGamma + 9;
    int tick = 0;
    for (int y = gammaMiddle - 5; y <= gammaMiddle + 3; y++)
        for (int x = 1; x < 8; x++)
            tick += GetPixel(image, x, y) == dark;
    EXPECT_GT(tick, 4);
    for (int x = 1; x < 8; x++)
        EXPECT_EQ(GetPixel(image, x, 18 * rowAlpha + 9), face);
    // The row's check bitmap at the text origin.
    EXPECT_EQ(GetPixel(image, 8 + 1, 18 * rowLast + 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(image, 8 + cx - 1, 18 * rowLast + cy - 1), RGB(0, 0, 0));
    // The separator is a sunken line 8 pixels into its row.
    EXPECT_EQ(GetPixel(image, 20, 18 * 2 + 8), wgGetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(image, 20, 18 * 2 + 9), wgGetSysColor(COLOR_BTNHIGHLIGHT));
    // The hovered row is drawn sunken with the shadow inside, on the window only.
    hoverRow(popup, rowAlpha);
    HDC wdc = GetDC(popup);
    EXPECT_EQ(GetPixel(wdc, r->width - 4, 1 + 18 * rowAlpha + 9), wgGetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(wdc, r->width - 4, 1 + 18 * rowLast + 9), face);
    ReleaseDC(popup, wdc);
    EXPECT_EQ(GetPixel(image, r->width - 4, 1 + 18 * rowAlpha + 9), face);
    // A grayed row is never highlighted.
    hoverRow(popup, rowBeta);
    wdc = GetDC(popup);
    EXPECT_EQ(GetPixel(wdc, r->width - 4, 1 + 18 * rowBeta + 9), face);
    ReleaseDC(popup, wdc);
    SendMessageA(popup, WM_KEYUP, VK_ESCAPE, 0);
    DeleteObject(mark);
}

TEST(PopupMenu, ModelessTraceInOrder)
{
    Recorder rec;
    TestMenu m;
    pointerAway();
    ASSERT_EQ(wgTrackPopupMenu(m.menu, 0, 300, 200, 0, rec.window, nullptr), 1u);
    HWND popup = wgPopupMenuGetLast();
    rec.take();
    // Hover: the move's repaint posts the row with the high bit, then the move sends the id alone.
    hoverRow(popup, rowGamma);
    // Release: the repaint posts the row again, then the command and the closing are posted.
    sendMouse(popup, WM_LBUTTONUP, 0, 20, rowY(rowGamma));
    std::vector<Report> v = rec.take();
    struct Expected {
        UINT message;
        WPARAM wParam;
        int sent;
    } expected[] = {
        {WM_MENUSELECT, idGamma, 1},
        {WM_MENUSELECT, idGamma | 0x80000000u, 0},
        {WM_MENUSELECT, idGamma | 0x80000000u, 0},
        {WM_COMMAND, idGamma, 0},
        {WM_MENUSELECT, 0x8000FFFF, 0},
    };
    ASSERT_EQ(v.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < v.size(); i++) {
        EXPECT_EQ(v[i].message, expected[i].message) << i;
        EXPECT_EQ(v[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(v[i].sent, expected[i].sent) << i;
        EXPECT_EQ(v[i].lParam, 0) << i;
    }
}
