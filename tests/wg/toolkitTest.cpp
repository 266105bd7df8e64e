/*
 * Pins down the toolkit's shared look: scheme colours with their brushes and pens, cursor slots,
 * fonts and metrics, then the small window helpers. Lookups are compared by handle where the same
 * object must come back, and through GetObjectA where the object's contents matter. Indexes
 * outside the tables are tried as well, since callers get a stock object, null or a plain number
 * instead of an error. The cursor slots are state shared by the whole process, so what a test
 * stores there is still present for later tests.
 */
#include <gtest/gtest.h>

#include "wg/wgBase.h"
#include "wgTestSupport.h"

namespace {

TEST(Scheme, FixedColoursAndBrushes)
{
    struct Entry {
        int index;
        COLORREF color;
    } entries[] = {
        {5, RGB(132, 134, 132)},  {8, RGB(0, 0, 0)},        {13, RGB(173, 174, 156)}, {14, RGB(255, 255, 255)},
        {15, RGB(148, 150, 148)}, {16, RGB(99, 101, 99)},   {17, RGB(99, 101, 99)},   {20, RGB(206, 203, 206)},
        {21, RGB(50, 50, 50)},    {22, RGB(192, 192, 192)},
    };
    HGDIOBJ hollow = GetStockObject(NULL_BRUSH);
    // Indexes 16 and 17 share a colour, yet further down they must have separate brushes.
    for (const Entry& e : entries) {
        EXPECT_EQ(wgGetSysColor(e.index), e.color) << e.index;
        HBRUSH b = wgGetSysColorBrush(e.index);
        ASSERT_NE(b, hollow) << e.index;
        LOGBRUSH lb;
        ASSERT_EQ(GetObjectA(b, sizeof(lb), &lb), (int)sizeof(lb));
        EXPECT_EQ(lb.lbStyle, (UINT)BS_SOLID);
        EXPECT_EQ(lb.lbColor, e.color) << e.index;
    }
    // An unknown index gives colour 0, the same as the real black at index 8. The hollow brush is
    // what tells the two apart.
    for (int index : {-1, 0, 4, 18, 23, 1000}) {
        EXPECT_EQ(wgGetSysColor(index), 0u) << index;
        EXPECT_EQ(wgGetSysColorBrush(index), hollow) << index;
    }
    EXPECT_NE(wgGetSysColorBrush(16), wgGetSysColorBrush(17));
    HBRUSH before = wgGetSysColorBrush(15);
    // The brushes exist by now, so this further call must hand back the existing checked brush and
    // leave the others in place. A new set would make handles already given out stale.
    EXPECT_EQ(wgSchemeCreateBrushes(), wgGetCheckedBrush());
    EXPECT_EQ(wgGetSysColorBrush(15), before);
    LOGBRUSH lb;
    ASSERT_EQ(GetObjectA(wgGetCheckedBrush(), sizeof(lb), &lb), (int)sizeof(lb));
    // A COLORREF holds blue, green and red from high byte to low, so this is RGB(200, 200, 128).
    EXPECT_EQ(lb.lbColor, (COLORREF)0x80C8C8);
}

TEST(Toolkit, PensOfTheScheme)
{
    for (int index : {16, 20, 21}) {
        LOGPEN lp;
        HPEN pen = wgGetPen(index);
        ASSERT_EQ(GetObjectA(pen, sizeof(lp), &lp), (int)sizeof(lp));
        EXPECT_EQ(lp.lopnStyle, (UINT)PS_SOLID);
        EXPECT_EQ(lp.lopnColor, wgGetSysColor(index));
    }
    // An index without a pen gives the stock null pen, which can be selected into a DC and draws
    // nothing.
    EXPECT_EQ(wgGetPen(4), GetStockObject(NULL_PEN));
}

TEST(Toolkit, CursorSlots)
{
    HCURSOR arrow = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    struct Slot {
        int slot;
        LPCSTR id;
    } slots[] = {{0, IDC_ARROW},      {1, IDC_ARROW},      {2, IDC_ARROW},     {6, IDC_WAIT},
                 {10, IDC_SIZENESW},  {11, IDC_SIZENWSE},  {12, IDC_SIZEWE},   {13, IDC_SIZENS}};
    // LoadCursorA returns a shared handle for a system cursor, so loading it again gives a value
    // that can be compared directly.
    for (const Slot& s : slots)
        EXPECT_EQ(wgGetCursor(s.slot), LoadCursorA(nullptr, s.id)) << s.slot;
    EXPECT_EQ(wgGetCursor(14), nullptr);
    EXPECT_EQ(wgGetCursor(-1), nullptr);

    HCURSOR cross = LoadCursorA(nullptr, (LPCSTR)IDC_CROSS);
    // Slot 20 does not exist, yet the call answers 1 and shows the cursor because the last
    // argument is 1. The loop below proves that the cross was stored in no slot.
    EXPECT_EQ(wgSetCursor(20, cross, 1), 1);
    EXPECT_EQ(GetCursor(), cross);
    for (int i = 0; i < WG_CURSOR_SLOTS; i++)
        EXPECT_NE(wgGetCursor(i), cross);
    // With 0 as the last argument the cursor is just stored. The next call puts the arrow in slot
    // 3 with 1, which also makes it current.
    EXPECT_EQ(wgSetCursor(3, cross, 0), 1);
    EXPECT_EQ(wgGetCursor(3), cross);
    wgSetCursor(3, arrow, 1);
    EXPECT_EQ(GetCursor(), arrow);
}

TEST(Toolkit, FontsAreArialOfTheirSizes)
{
    struct F {
        int font, height, width, italic;
    } fonts[] = {{WG_FONT_DEFAULT, 14, 0, 0},
                 {WG_FONT_MENU, 14, 6, 1},
                 {WG_FONT_SHELF, 13, 5, 1},
                 {WG_FONT_PALETTE, 15, 6, 1},
                 {WG_FONT_CAPTION, 15, 6, 1}};
    // A positive lfHeight is a cell height, and a width of 0 lets GDI choose one to suit the
    // height.
    for (const F& f : fonts) {
        LOGFONTA lf;
        ASSERT_EQ(GetObjectA(wgGetFont(f.font), sizeof(lf), &lf), (int)sizeof(lf));
        EXPECT_EQ(lf.lfHeight, f.height);
        EXPECT_EQ(lf.lfWidth, f.width);
        EXPECT_EQ(lf.lfItalic != 0, f.italic != 0);
        EXPECT_EQ(lf.lfWeight, 400);
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
    EXPECT_EQ(wgGetFont(WG_FONT_COUNT), nullptr);
    // Metric 2 is the default font's handle passed as a number, which is why metrics are
    // pointer-sized. The metrics table below leaves it out.
    EXPECT_EQ((HFONT)wgGetMetric(2), wgGetFont(WG_FONT_DEFAULT));
}

TEST(Toolkit, Metrics)
{
    struct M {
        int index;
        INT_PTR value;
    } metrics[] = {{1, 36}, {3, 18}, {4, 15}, {5, 15}, {6, 20}, {7, 64}, {8, 4}, {9, 4}, {10, 18}, {11, 11}, {0, 0}, {-3, -3}};
    for (const M& m : metrics)
        EXPECT_EQ(wgGetMetric(m.index), m.value) << m.index;
}

TEST(Toolkit, IsClassIsExactAndCaseSensitive)
{
    TestParent parent;
    EXPECT_EQ(wgIsClass(parent.window, "TestParentClass"), 1);
    // Windows itself ignores case in class names, so this result comes from a comparison of the
    // toolkit's own. A mere prefix fails as well.
    EXPECT_EQ(wgIsClass(parent.window, "testparentclass"), 0);
    EXPECT_EQ(wgIsClass(parent.window, "TestParent"), 0);
    EXPECT_EQ(wgIsClass(nullptr, "TestParentClass"), 0);
    EXPECT_EQ(wgIsClass(parent.window, nullptr), 0);
}

TEST(Toolkit, SetFontReachesGrandchildren)
{
    TestParent parent;
    HWND child = CreateWindowExA(0, "STATIC", "a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent.window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND grandchild = CreateWindowExA(0, "STATIC", "b", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, child, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
    HFONT font = wgGetFont(WG_FONT_CAPTION);
    // With 0 as the second argument the font goes to the named window alone; with 1, as below, it
    // goes down through children of children.
    EXPECT_EQ(wgWindowSetFont(child, 0, font, 0), 1);
    EXPECT_EQ((HFONT)SendMessageA(child, WM_GETFONT, 0, 0), font);
    EXPECT_NE((HFONT)SendMessageA(grandchild, WM_GETFONT, 0, 0), font);
    HFONT other = wgGetFont(WG_FONT_MENU);
    EXPECT_EQ(wgWindowSetFont(parent.window, 1, other, 1), 1);
    EXPECT_EQ((HFONT)SendMessageA(child, WM_GETFONT, 0, 0), other);
    EXPECT_EQ((HFONT)SendMessageA(grandchild, WM_GETFONT, 0, 0), other);
}

TEST(Toolkit, WindowMoveKeepsSize)
{
    TestParent parent;
    HWND child = CreateWindowExA(0, "STATIC", "a", WS_CHILD | WS_VISIBLE, 5, 6, 50, 20, parent.window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(wgWindowMoveTo(child, 30, 40), 1);
    RECT r;
    GetWindowRect(child, &r);
    // Window rectangles are in screen coordinates. Mapping the RECT as two points brings both
    // corners into the parent's client area, where the move was given.
    MapWindowPoints(nullptr, parent.window, (POINT*)&r, 2);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_EQ(wgWindowMoveTo(nullptr, 0, 0), 0);
}

} // namespace
