/*
 * Creates the real buttons and check box in a test parent, paints them into a canvas of known size
 * and checks single pixels or the bounds of one colour. The push, popup, drop and caption painters
 * are called directly with a hand-made DRAWITEMSTRUCT. The check box is driven by window messages
 * and real mouse input instead, and the commands its parent receives are counted. A canvas that is
 * painted twice must be cleared in between, or pixels left from the last paint could satisfy the
 * next check.
 */
#include <gtest/gtest.h>

#include "wg/button.h"
#include "wg/wgBase.h"
#include "wgTestSupport.h"

namespace {

const COLORREF highlight = RGB(206, 203, 206);
const COLORREF dark = RGB(50, 50, 50);
const COLORREF light = RGB(192, 192, 192);
const COLORREF face = RGB(148, 150, 148);
const COLORREF black = RGB(0, 0, 0);
const COLORREF white = RGB(255, 255, 255);
const COLORREF grey = RGB(99, 101, 99);
const COLORREF checked = RGB(200, 200, 128);

// The edges start inverted so that the first match sets all four. When nothing matches, count is 0
// and the edges keep their start values, so check count before trusting them.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// The search area excludes r and b, but the returned right and bottom are the last matching
// pixels: a search up to x 62 can return 61 at most. Only exact colour matches count, so blended
// edge pixels of a glyph are left out.
Box boundsOf(const DibCanvas& c, COLORREF color, int l, int t, int r, int b)
{
    Box box;
    for (int y = t; y < b; y++)
        for (int x = l; x < r; x++)
            if (c.pixel(x, y) == color) {
                box.count++;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

struct ButtonFixture : ::testing::Test {
    TestParent parent;
    HWND button = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(wgButtonCreate(parent.window, "Label", 10, 10, 64, 20, 5), 1);
        button = GetDlgItem(parent.window, 5);
        ASSERT_NE(button, nullptr);
    }
    // Stands in for the structure a parent gets with WM_DRAWITEM; fields not set here stay zero.
    // The rectangle's right and bottom are exclusive, so the last pixel of the item is (63, 19).
    DRAWITEMSTRUCT item(HDC dc, UINT state) const
    {
        DRAWITEMSTRUCT d = {};
        d.CtlType = ODT_BUTTON;
        d.CtlID = 5;
        d.itemState = state;
        d.hwndItem = button;
        d.hDC = dc;
        SetRect(&d.rcItem, 0, 0, 64, 20);
        return d;
    }
};

TEST_F(ButtonFixture, CreatedOwnerDrawnWithDefaultFont)
{
    // The mask keeps the high style word and the four type bits: WS_CHILD and WS_VISIBLE give
    // 0x50000000, BS_OWNERDRAW gives 0xB. Bits 4 to 15 are not checked.
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & 0xFFFF000F, 0x5000000Bu);
    EXPECT_EQ((HFONT)SendMessageA(button, WM_GETFONT, 0, 0), wgGetFont(WG_FONT_DEFAULT));
    EXPECT_EQ(GetDlgCtrlID(button), 5);
    EXPECT_EQ(wgPushButtonDraw(nullptr), 0);
}

TEST_F(ButtonFixture, PushButtonRaisedPushedAndDisabled)
{
    DibCanvas canvas(64, 20);
    DRAWITEMSTRUCT raised = item(canvas.dc, 0);
    ASSERT_EQ(wgPushButtonDraw(&raised), 1);
    // Sunken outer bevel, raised face inside it.
    EXPECT_EQ(canvas.pixel(0, 0), dark);
    EXPECT_EQ(canvas.pixel(63, 19), highlight);
    EXPECT_EQ(canvas.pixel(1, 1), highlight);
    EXPECT_EQ(canvas.pixel(62, 18), dark);
    EXPECT_EQ(canvas.pixel(61, 10), grey); // inner shadow of the raised face
    // Starting at 2 and ending before 62 and 18 leaves out the two bevel rings on each side.
    Box label = boundsOf(canvas, black, 2, 2, 62, 18);
    EXPECT_GT(label.count, 10);
    // Centred on the face (allowing for the font's own bearings).
    EXPECT_NEAR((label.left + label.right) / 2.0, 32, 3);
    EXPECT_NEAR((label.top + label.bottom) / 2.0, 10, 3);

    // RGB(1, 2, 3) is none of the colours tested for, so a pixel the painter misses cannot pass as
    // painted.
    canvas.clear(RGB(1, 2, 3));
    DRAWITEMSTRUCT pushed = item(canvas.dc, ODS_SELECTED);
    ASSERT_EQ(wgPushButtonDraw(&pushed), 1);
    // Pushing swaps the two inner bevel colours checked above, while the face stays light.
    EXPECT_EQ(canvas.pixel(1, 1), dark);
    EXPECT_EQ(canvas.pixel(62, 18), highlight);
    EXPECT_EQ(canvas.pixel(5, 10), light);
    Box pushedLabel = boundsOf(canvas, black, 2, 2, 62, 18);
    // The pushed label is not offset.
    EXPECT_EQ(pushedLabel.left, label.left);
    EXPECT_EQ(pushedLabel.top, label.top);
    EXPECT_EQ(pushedLabel.count, label.count);

    canvas.clear(RGB(1, 2, 3));
    DRAWITEMSTRUCT disabled = item(canvas.dc, ODS_DISABLED);
    ASSERT_EQ(wgPushButtonDraw(&disabled), 1);
    // A disabled label has no black at all; it is made of a white and a grey copy.
    EXPECT_EQ(boundsOf(canvas, black, 2, 2, 62, 18).count, 0);
    Box whiteHalf = boundsOf(canvas, white, 2, 2, 62, 18);
    // This area is one pixel smaller at the right and bottom than the white one, because the
    // raised face has a grey inner shadow at x 61 that would be counted as label.
    Box greyHalf = boundsOf(canvas, grey, 2, 2, 61, 17);
    EXPECT_GT(whiteHalf.count, 5);
    EXPECT_GT(greyHalf.count, 5);
    // The grey copy starts in the same column as the enabled black label, so it is not shifted
    // sideways.
    EXPECT_EQ(greyHalf.left, label.left);
}

TEST_F(ButtonFixture, PopupButtonShowsTheParentsItemText)
{
    DibCanvas first(64, 20), second(64, 20);
    DRAWITEMSTRUCT a = item(first.dc, 0);
    ASSERT_EQ(wgPopupButtonDraw(&a), 1);
    // Changing the item text between two paints shows that the painter reads it at draw time: the
    // longer word must leave more black pixels. Both counts stop before x 38, clear of the marker
    // that starts at 63 - 24 = 39.
    SetDlgItemTextA(parent.window, 5, "Multiply");
    DRAWITEMSTRUCT b = item(second.dc, 0);
    ASSERT_EQ(wgPopupButtonDraw(&b), 1);
    // SetTextColor is not touched by the popup painter: the memory DC draws black.
    Box la = boundsOf(first, black, 2, 2, 38, 18), lb = boundsOf(second, black, 2, 2, 38, 18);
    EXPECT_GT(la.count, 0);
    EXPECT_GT(lb.count, la.count);
    // The marker: a raised 15 by 6 face at face right - 24, centred vertically.
    EXPECT_EQ(first.pixel(63 - 24, 7), highlight);
    // The marker's last pixel: 39 + 14 = 53 across and 7 + 5 = 12 down.
    EXPECT_EQ(first.pixel(63 - 24 + 14, 12), dark);
    EXPECT_EQ(first.pixel(63 - 24 + 5, 9), light);
    DibCanvas pushed(64, 20);
    DRAWITEMSTRUCT p = item(pushed.dc, ODS_SELECTED);
    ASSERT_EQ(wgPopupButtonDraw(&p), 1);
    EXPECT_EQ(pushed.pixel(63 - 23, 8), highlight); // marker one pixel right and down
}

TEST_F(ButtonFixture, DropAndCaptionButtons)
{
    DibCanvas canvas(64, 20);
    DRAWITEMSTRUCT d = item(canvas.dc, 0);
    ASSERT_EQ(wgDropButtonDraw(&d), 1);
    // The arrow's top edge at face right - 10, face top + (18 - 16) / 2 + 4.
    EXPECT_EQ(canvas.pixel(62 - 10, 1 + 1 + 4), highlight);
    canvas.clear(RGB(1, 2, 3));
    // The caption painters get a 16 by 16 item in the corner of the same larger canvas; the rest
    // of the structure is reused.
    SetRect(&d.rcItem, 0, 0, 16, 16);
    ASSERT_EQ(wgCloseButtonDraw(&d), 1);
    EXPECT_EQ(canvas.pixel(4, 4), dark); // the cross from (2 + 2, 2 + 2)
    canvas.clear(RGB(1, 2, 3));
    ASSERT_EQ(wgMinimizeButtonDraw(&d), 1);
    EXPECT_EQ(canvas.pixel(6, 14), dark); // the bar at y 2 + 12
}

struct CheckBoxFixture : ::testing::Test {
    TestParent parent;
    HWND box = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(wgCheckBoxCreate(parent.window, "Option", 10, 40, 120, 21, 7), 1);
        box = GetDlgItem(parent.window, 7);
        ASSERT_NE(box, nullptr);
        // Drops commands recorded before this point, so each test counts from zero.
        testCommandsClear();
    }
    // Sent messages go straight to the window procedure, so the result can be read on return. They
    // also bypass the system's check for disabled windows, which is why the disabled test uses
    // real input.
    void click(int x, int y)
    {
        SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
};

TEST_F(CheckBoxFixture, ClicksToggleAndNotifyOnce)
{
    EXPECT_TRUE(wgIsClass(box, "WGCheckBoxClass"));
    EXPECT_EQ(wgCheckBoxGetCheck(box), 0u);
    click(5, 5);
    EXPECT_EQ(wgCheckBoxGetCheck(box), 1u);
    ASSERT_EQ(testCommandCount(), 1);
    EXPECT_EQ(testCommand(0).wParam, (WPARAM)7);
    // The command has a zero high word and no window handle, so the parent can tell the box only
    // by its id.
    EXPECT_EQ(testCommand(0).lParam, 0);
    // This point is far right of the 15 pixel box: a click on the label toggles too.
    click(100, 10);
    EXPECT_EQ(wgCheckBoxGetCheck(box), 0u);
    EXPECT_EQ(testCommandCount(), 2);
    // A release outside the box is ignored.
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(200, 10));
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(-1, 10));
    EXPECT_EQ(wgCheckBoxGetCheck(box), 0u);
    EXPECT_EQ(testCommandCount(), 2);
}

TEST_F(CheckBoxFixture, SetCheckSendsNothing)
{
    EXPECT_EQ(wgCheckBoxSetCheck(box, 1), 1);
    EXPECT_EQ(wgCheckBoxGetCheck(box), 1u);
    EXPECT_EQ(testCommandCount(), 0);
    // A window of another class or a null handle gives 0, which for the getter looks the same as
    // unchecked.
    EXPECT_EQ(wgCheckBoxSetCheck(parent.window, 1), 0);
    EXPECT_EQ(wgCheckBoxGetCheck(parent.window), 0u);
    EXPECT_EQ(wgCheckBoxGetCheck(nullptr), 0u);
    EXPECT_EQ(wgCheckBoxSetFlag(nullptr, 1, 1), 0);
}

// Moves the real cursor and presses the real button, since the system withholds mouse input from a
// disabled window. The test therefore needs a desktop where nothing covers the parent or moves the
// mouse.
TEST_F(CheckBoxFixture, DisabledBoxTakesNoRealClicks)
{
    EnableWindow(box, FALSE);
    SetForegroundWindow(parent.window);
    pumpMessages();
    POINT p = {20, 10};
    ClientToScreen(box, &p);
    SetCursorPos(p.x, p.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    // The absence of a click cannot be waited for, so this always spends about 100 ms. The later
    // loop stops at the first command and gives up after about 200 ms.
    for (int i = 0; i < 10; i++) {
        pumpMessages();
        Sleep(10);
    }
    EXPECT_EQ(wgCheckBoxGetCheck(box), 0u);
    EXPECT_EQ(testCommandCount(), 0);
    // Enabled again, the same real click toggles it.
    EnableWindow(box, TRUE);
    // The cursor has not moved since the first click, so this one lands on the same point.
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    for (int i = 0; i < 20 && testCommandCount() == 0; i++) {
        pumpMessages();
        Sleep(10);
    }
    EXPECT_EQ(wgCheckBoxGetCheck(box), 1u);
    EXPECT_EQ(testCommandCount(), 1);
}

TEST_F(CheckBoxFixture, BoxAndPushLookPaint)
{
    DibCanvas canvas(120, 21);
    // The box: 15 by 15 at the left, (21 - 15) / 2 = 3 below the top; inside from (2, 5) to (12, 15).
    struct Case {
        // Inside the initialiser below, the name checked means the colour constant, not this
        // member.
        uint32_t checked;
        BOOL enabled;
        COLORREF inside;
        // Whether (3, 6), a pixel of the cross, must be dark; a disabled checked box draws it grey
        // instead.
        int crossDark;
    } cases[] = {{0, TRUE, light, 0}, {1, TRUE, checked, 1}, {0, FALSE, face, 0}, {1, FALSE, face, 0}};
    for (const Case& c : cases) {
        wgCheckBoxSetCheck(box, c.checked);
        EnableWindow(box, c.enabled);
        canvas.clear(RGB(1, 2, 3));
        // WM_PRINTCLIENT makes the control paint into the given DC, so the result does not depend
        // on what is visible on screen.
        SendMessageA(box, WM_PRINTCLIENT, (WPARAM)canvas.dc, PRF_CLIENT);
        EXPECT_EQ(canvas.pixel(11, 14), c.inside) << c.checked << c.enabled;
        EXPECT_EQ(canvas.pixel(0, 3), dark); // double bevel: sunken outer edge
        EXPECT_EQ(canvas.pixel(3, 6) == dark, c.crossDark != 0) << c.checked << c.enabled;
        if (c.checked && !c.enabled) {
            EXPECT_EQ(canvas.pixel(3, 6), grey);
        }
        // The label from x 19.
        int labelPixels = boundsOf(canvas, black, 19, 0, 120, 21).count;
        if (c.enabled)
            EXPECT_GT(labelPixels, 5);
        else
            EXPECT_EQ(labelPixels, 0);
    }
    // The last case left the box disabled, which would change the colours checked next.
    EnableWindow(box, TRUE);
    // Flag 1 switches to the push look: the bevel now starts at (0, 0) instead of 3 pixels down,
    // and the checked colour fills the face.
    ASSERT_EQ(wgCheckBoxSetFlag(box, 1, 1), 1);
    wgCheckBoxSetCheck(box, 1);
    canvas.clear(RGB(1, 2, 3));
    SendMessageA(box, WM_PRINTCLIENT, (WPARAM)canvas.dc, PRF_CLIENT);
    EXPECT_EQ(canvas.pixel(0, 0), dark);  // sunken outer bevel
    EXPECT_EQ(canvas.pixel(1, 1), dark);  // pushed face
    EXPECT_EQ(canvas.pixel(5, 10), checked);
    wgCheckBoxSetCheck(box, 0);
    canvas.clear(RGB(1, 2, 3));
    SendMessageA(box, WM_PRINTCLIENT, (WPARAM)canvas.dc, PRF_CLIENT);
    EXPECT_EQ(canvas.pixel(1, 1), highlight);
    EXPECT_EQ(canvas.pixel(5, 10), light);
}

} // namespace
