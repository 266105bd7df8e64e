// Slider and scroll bar driven by mouse messages; positions and parent reports read back.
#include <gtest/gtest.h>

#include "controlsTestSupport.h"
#include "wg/slider.h"

namespace {

// Creation answers 1 rather than a handle, so the window is looked up by class among the children
// of the recorder's window. FindWindowExA gives back the first match, so this suits a parent
// holding one slider.
HWND makeSlider(Recorder& rec, int width)
{
    EXPECT_EQ(wgSliderCreate(rec.window, "s", 10, 10, width, 30, 77), 1);
    return FindWindowExA(rec.window, nullptr, wgSliderClassName, nullptr);
}

struct Scroll {
    int code;
    short position;
};

// Keeps the reports of one message from one control, in the order they arrived. The low word of
// wParam is the scroll code and the high word the position; the cast to short restores the sign,
// so 0xFF9C reads as -100.
std::vector<Scroll> scrolls(Recorder& rec, UINT message, HWND control)
{
    std::vector<Scroll> out;
    for (const Report& r : rec.take())
        if (r.message == message && (HWND)r.lParam == control)
            out.push_back({LOWORD(r.wParam), (short)HIWORD(r.wParam)});
    return out;
}

} // namespace

TEST(Slider, CreationDefaultsAndSize)
{
    Recorder rec;
    HWND s = makeSlider(rec, 200);
    ASSERT_NE(s, nullptr);
    WGSliderRecord r;
    ASSERT_EQ(wgSliderGetRecord(s, &r), 1);
    EXPECT_EQ(r.minimum, -100);
    EXPECT_EQ(r.maximum, 100);
    EXPECT_EQ(r.position, 0);
    EXPECT_EQ(r.page, 40);
    EXPECT_EQ(r.orientation, 0u);
    RECT wr = rectInParent(s);
    EXPECT_EQ(wr.left, 10);
    EXPECT_EQ(wr.top, 10);
    // The 200 by 30 asked for becomes 199 by 10. The pixel numbers in the drag tests rest on this
    // width.
    EXPECT_EQ(wr.right - wr.left, 199);
    EXPECT_EQ(wr.bottom - wr.top, 10);
    EXPECT_EQ(GetDlgCtrlID(s), 77);
    EXPECT_TRUE(IsWindowVisible(s));
}

TEST(Slider, SettersClampAndOrder)
{
    Recorder rec;
    HWND s = makeSlider(rec, 200);
    WGSliderRecord r;
    // Bounds given in reverse order are swapped, not refused.
    ASSERT_EQ(wgSliderSetRange(s, 50, 10, 1), 1);
    wgSliderGetRecord(s, &r);
    EXPECT_EQ(r.minimum, 10);
    EXPECT_EQ(r.maximum, 50);
    wgSliderSetRange(s, 0, 255, 0);
    int32_t p = -7;
    wgSliderSetPos(s, 500, 1);
    wgSliderGetPos(s, &p);
    EXPECT_EQ(p, 255);
    wgSliderSetPos(s, -1, 0);
    wgSliderGetPos(s, &p);
    EXPECT_EQ(p, 0);
    // A null output pointer is accepted: the answer tells whether the window has a record, not
    // whether a value was stored.
    EXPECT_EQ(wgSliderGetPos(s, nullptr), 1);
    // Foreign windows have no record.
    EXPECT_EQ(wgSliderSetPos(rec.window, 1, 0), 0);
    EXPECT_EQ(wgSliderGetPos(nullptr, &p), 0);
    EXPECT_EQ(wgScrollBarSetPage(rec.window, 1, 0), 0);
}

TEST(Slider, DragReportsTrackingThenOneEnd)
{
    Recorder rec;
    HWND s = makeSlider(rec, 200); // client 199 wide: track from 5 to 194
    wgSliderSetRange(s, 0, 100, 0);
    // Takes out whatever the set-up reported, so that the count at the end covers the drag alone.
    rec.take();
    sendMouse(s, WM_LBUTTONDOWN, MK_LBUTTON, 100, 5);
    int32_t p = -1;
    wgSliderGetPos(s, &p);
    EXPECT_EQ(p, 0) << "the press alone does not move the marker";
    EXPECT_EQ(GetCapture(), s);
    struct Step {
        int x, position;
    } steps[] = {{100, 50}, {194, 100}, {250, 100}, {5, 0}, {-40, 0}, {52, 24}};
    // The position is (x - 5) * 100 / 189 cut to a whole number: x 100 gives 9500 / 189 = 50, and
    // x 52 gives 4700 / 189 = 24 where rounding would give 25. Beyond either end of the track the
    // position holds at 0 or 100.
    for (const Step& st : steps) {
        sendMouse(s, WM_MOUSEMOVE, MK_LBUTTON, st.x, 5);
        wgSliderGetPos(s, &p);
        EXPECT_EQ(p, st.position) << st.x;
    }
    sendMouse(s, WM_MOUSEMOVE, 0, 150, 5); // no button: no change
    sendMouse(s, WM_LBUTTONUP, 0, 150, 5);
    EXPECT_NE(GetCapture(), s);
    std::vector<Scroll> got = scrolls(rec, WM_HSCROLL, s);
    ASSERT_EQ(got.size(), 7u);
    for (size_t i = 0; i < 6; i++) {
        EXPECT_EQ(got[i].code, SB_THUMBTRACK);
        EXPECT_EQ(got[i].position, steps[i].position);
    }
    // The release adds one closing report that repeats the last tracked position. Its own x of 150
    // is not turned into a position, which would have been 76.
    EXPECT_EQ(got[6].code, SB_ENDSCROLL);
    EXPECT_EQ(got[6].position, 24);
}

TEST(Slider, NegativePositionsSurviveTheHighWordAndEmptyRangeHoldsStill)
{
    Recorder rec;
    HWND s = makeSlider(rec, 200);
    rec.take();
    sendMouse(s, WM_LBUTTONDOWN, MK_LBUTTON, 0, 5);
    sendMouse(s, WM_MOUSEMOVE, MK_LBUTTON, 0, 5);
    sendMouse(s, WM_LBUTTONUP, 0, 0, 5);
    std::vector<Scroll> got = scrolls(rec, WM_HSCROLL, s);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].position, -100);

    // With both bounds at 5 there is no span to scale by, so neither the setter's 9 nor the drag
    // may move the position away from 5.
    wgSliderSetRange(s, 5, 5, 1);
    wgSliderSetPos(s, 9, 1);
    sendMouse(s, WM_LBUTTONDOWN, MK_LBUTTON, 60, 5);
    sendMouse(s, WM_MOUSEMOVE, MK_LBUTTON, 60, 5);
    sendMouse(s, WM_LBUTTONUP, 0, 60, 5);
    int32_t p = 0;
    wgSliderGetPos(s, &p);
    EXPECT_EQ(p, 5);
    // Paints any invalid part before the test ends, so the drawing code meets the empty range too.
    UpdateWindow(s);
}

TEST(ScrollBar, CreationIsVerticalTenPixelsWide)
{
    Recorder rec;
    HWND b = CreateWindowExA(0, wgScrollBarClassName, "", WS_CHILD, 100, 20, 13, 201, rec.window, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(b, nullptr);
    WGSliderRecord r;
    ASSERT_EQ(wgSliderGetRecord(b, &r), 1);
    EXPECT_EQ(r.orientation, (uint32_t)WG_SLIDER_VERTICAL);
    RECT wr = rectInParent(b);
    EXPECT_EQ(wr.left, 100);
    EXPECT_EQ(wr.top, 20);
    // The 13 by 201 passed to CreateWindowExA becomes 10 by 200, and the window is shown although
    // WS_VISIBLE was not given.
    EXPECT_EQ(wr.right - wr.left, 10);
    EXPECT_EQ(wr.bottom - wr.top, 200);
    EXPECT_TRUE(IsWindowVisible(b));
    // The page never exceeds the range.
    wgSliderSetRange(b, 0, 50, 0);
    wgScrollBarSetPage(b, 80, 1);
    wgSliderGetRecord(b, &r);
    EXPECT_EQ(r.page, 50);
}

TEST(ScrollBar, ThumbDragStopsAtMaximumLessPage)
{
    Recorder rec;
    HWND b = CreateWindowExA(0, wgScrollBarClassName, "", WS_CHILD, 100, 20, 13, 201, rec.window, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    // Inner track 198 pixels (1..199); range 0..396 with page 198 gives a 99-pixel thumb.
    wgSliderSetRange(b, 0, 396, 0);
    wgScrollBarSetPage(b, 198, 1);
    rec.take();
    sendMouse(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 150); // on the track below the thumb: nothing
    EXPECT_NE(GetCapture(), b);
    sendMouse(b, WM_MOUSEMOVE, MK_LBUTTON, 5, 160);
    sendMouse(b, WM_LBUTTONUP, 0, 5, 160);
    // A press that misses the thumb starts no drag, so the move and release after it report
    // nothing either.
    EXPECT_TRUE(rec.take().empty());

    sendMouse(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 10); // grab offset -10
    EXPECT_EQ(GetCapture(), b);
    struct Step {
        int y, position;
    } steps[] = {{60, 98}, {110, 198}, {900, 198}, {-50, 0}, {10, 0}};
    int32_t p = -1;
    // The thumb's top is y - 10, counted from the track's start at 1, and a pixel is worth 396 /
    // 198 = 2. So y 60 gives 49 * 2 = 98 and y 110 gives 99 * 2 = 198, which is also the limit,
    // 396 less the page of 198. For y 10 the result is below zero and is raised to 0.
    for (const Step& st : steps) {
        sendMouse(b, WM_MOUSEMOVE, MK_LBUTTON, 5, st.y);
        wgSliderGetPos(b, &p);
        EXPECT_EQ(p, st.position) << st.y;
    }
    sendMouse(b, WM_LBUTTONUP, 0, 5, 10);
    EXPECT_NE(GetCapture(), b);
    std::vector<Scroll> got = scrolls(rec, WM_VSCROLL, b);
    // Five moves and one end; the two moves held at a limit are reported like the others.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].code, SB_THUMBTRACK);
    EXPECT_EQ(got[1].position, 198);
    EXPECT_EQ(got[5].code, SB_ENDSCROLL);
}

TEST(ScrollBar, DestroyedWithItsParentAndEmptyRange)
{
    // Held by pointer so that the parent can be destroyed in the middle of the test and the
    // child's handle examined afterwards.
    Recorder* rec = new Recorder;
    HWND b = CreateWindowExA(0, wgScrollBarClassName, "", WS_CHILD, 0, 0, 13, 100, rec->window, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    wgSliderSetRange(b, 3, 3, 1);
    wgScrollBarSetPage(b, 0, 1);
    sendMouse(b, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    sendMouse(b, WM_MOUSEMOVE, MK_LBUTTON, 5, 50);
    sendMouse(b, WM_LBUTTONUP, 0, 5, 50);
    int32_t p = 0;
    wgSliderGetPos(b, &p);
    EXPECT_EQ(p, 3);
    delete rec; // no WM_CLOSE reaches the scroll bar
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(wgSliderGetPos(b, &p), 0);
}

