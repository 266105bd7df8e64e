// Shelf grid: scroll range and selection rule as tables, event order, hit test under scrolling and
// callbacks that change the shelf while it handles them.
#include <gtest/gtest.h>

#include <functional>

#include "controlsTestSupport.h"
#include "wg/shelf.h"
#include "wg/slider.h"

namespace {

// Copy of the callback's fields by value, so a test can inspect an event after the callback has
// returned and its item has gone.
struct Event {
    uint32_t event;
    uint32_t userData;
    int32_t index;
    RECT rect;
};

// The callback is a plain function without access to the fixture, so its log, its answers and its
// hook live at namespace scope. SetUp resets all of them, or one test's state would leak into the
// next.
std::vector<Event> events;
uint32_t answerDown = 1, answerUp = 1;
std::function<void(WGShelfEvent*)> onEvent;

// Stands in for a program's shelf callback: it logs the event, lets the current test react through
// onEvent, then gives the configured answer. Both double clicks and presses answer with
// answerDown.
uint32_t recordingProc(WGShelfEvent* e)
{
    // Logged before onEvent runs, so events raised by a nested shelf call land after the event
    // that caused them.
    events.push_back({e->event, e->userData, e->index, e->rect});
    if (onEvent)
        onEvent(e);
    // The event is read again here, after onEvent, so it must stay valid even when the hook has
    // deleted items or destroyed the shelf. The answers are also read late, so a hook can still
    // change them for the current event.
    if (e->event == WG_SHELF_LBUTTONDOWN || e->event == WG_SHELF_LBUTTONDBLCLK)
        return answerDown;
    if (e->event == WG_SHELF_LBUTTONUP)
        return answerUp;
    return 0;
}

// Returns the log, or just one kind of event, with 0xFFFFFFFF standing for no filter. The whole
// log is emptied either way: events that the filter skips are lost to later calls.
std::vector<Event> takeEvents(uint32_t only = 0xFFFFFFFF)
{
    std::vector<Event> out;
    for (const Event& e : events)
        if (only == 0xFFFFFFFF || e.event == only)
            out.push_back(e);
    events.clear();
    return out;
}

// Holds one shelf inside the recorder's window. Each test calls make itself, because the area
// height, columns and cell size differ from case to case.
struct ShelfFixture : ::testing::Test {
    Recorder rec{600, 500};
    HWND shelf = nullptr;
    // Item area height = shelf height - 2.
    void make(int areaHeight, int columns, int cellW, int cellH)
    {
        // The width is four 32-pixel columns plus 14 pixels for the frame and scroll bar: 128 + 14
        // = 142. The two extra pixels of height leave the item area exactly areaHeight high.
        RECT place = {10, 10, 10 + 4 * 32 + 14, 10 + areaHeight + 2};
        shelf = wgShelfCreate(rec.window, "shelf", &place, WS_VISIBLE, 0);
        // A gtest ASSERT needs a function returning void, which is why make stores the shelf in a
        // member instead of returning it.
        ASSERT_NE(shelf, nullptr);
        // Installed before any item is added, so the log also holds the first ITEM_ADDED events.
        wgShelfControl(shelf, WG_SHELF_SET_CALLBACK, (WPARAM)recordingProc, 0);
        wgShelfControl(shelf, WG_SHELF_SET_COLUMNS, columns, 0);
        wgShelfControl(shelf, WG_SHELF_SET_CELL, MAKEWPARAM(cellW, cellH), 0);
    }
    void SetUp() override
    {
        events.clear();
        answerDown = answerUp = 1;
        onEvent = nullptr;
    }
    void TearDown() override
    {
        // The hook goes first: destroying the shelf reports its remaining items through
        // recordingProc, and a leftover hook may refer to locals of a finished test. IsWindow
        // covers tests that have already destroyed the shelf themselves.
        onEvent = nullptr;
        if (shelf && IsWindow(shelf))
            DestroyWindow(shelf);
    }
    // Looks the window up through the live record, so it must not be called once the shelf is
    // destroyed.
    HWND area() { return wgShelfGetRecord(shelf)->itemArea; }
    HWND bar() { return wgShelfGetRecord(shelf)->scrollBar; }
    void click(int x, int y, WPARAM keys = 0)
    {
        sendMouse(area(), WM_LBUTTONDOWN, MK_LBUTTON | keys, x, y);
        sendMouse(area(), WM_LBUTTONUP, keys, x, y);
    }
    uint32_t count() { return wgShelfControl(shelf, WG_SHELF_COUNT, 0, 0); }
    // The command answers unsigned; the cast turns the "nothing selected" value back into -1.
    int32_t selected() { return (int32_t)wgShelfControl(shelf, WG_SHELF_GET_SELECTED, 0, 0); }
};

} // namespace

TEST_F(ShelfFixture, CreationLayout)
{
    make(200, 4, 32, 32);
    // The record is live, not a snapshot: the user words set at the end of this test are read
    // through this same pointer.
    WGShelfRecord* r = wgShelfGetRecord(shelf);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pressAccepted, 1u);
    RECT a = rectInParent(area());
    EXPECT_EQ(a.left, 1);
    EXPECT_EQ(a.top, 1);
    EXPECT_EQ(a.right - a.left, 128);
    EXPECT_EQ(a.bottom - a.top, 200);
    RECT b = rectInParent(bar());
    // The bar starts 12 pixels from the right edge, at 130. The item area ends at 1 + 128 = 129,
    // which leaves one pixel between them.
    EXPECT_EQ(b.left, 142 - 12);
    EXPECT_EQ(b.top, 0);
    // make passes WS_VISIBLE alone as the style, so the shelf has to add WS_CHILD itself.
    EXPECT_TRUE(GetWindowLongA(shelf, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(GetWindowLongA(shelf, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // Commands outside the table and foreign windows answer 0.
    EXPECT_EQ(wgShelfControl(shelf, 14, 0, 0), 0u);
    EXPECT_EQ(wgShelfControl(shelf, WG_SHELF_NOTHING, 0, 0), 0u);
    EXPECT_EQ(wgShelfControl(nullptr, WG_SHELF_COUNT, 0, 0), 0u);
    EXPECT_EQ(wgShelfControl(rec.window, WG_SHELF_COUNT, 0, 0), 0u);
    EXPECT_EQ(wgShelfNotify(rec.window, 2, nullptr), 0u);
    EXPECT_EQ(wgShelfGetSelected(shelf), -1);
    EXPECT_EQ(wgShelfControl(shelf, WG_SHELF_SET_WORDS, 5, 6), 1u);
    EXPECT_EQ(r->userWord1, 5u);
    EXPECT_EQ(r->userWord2, 6u);
}

TEST_F(ShelfFixture, ScrollRangeTable)
{
    // The maximum is the height of all rows, with a partly filled last row adding a full cell; the
    // page is the smaller of that and the area height. With 30 items in 3 columns of height 20, 30
    // x 20 / 3 = 200 and the page stays at 100. With 7 items and 0 columns, 7 x 10 = 70 and the
    // page is 50.
    struct Case {
        int n, columns, cellH, areaH, maximum, page;
    } cases[] = {
        {5, 4, 32, 200, 72, 72},   // 5 x 32 / 4 + 32
        {4, 4, 32, 200, 32, 32},
        {0, 4, 32, 200, 200, 200}, // empty: 0 to the area height
        {30, 3, 20, 100, 200, 100},
        {7, 0, 10, 50, 70, 50},    // zero columns count as one
    };
    for (const Case& c : cases) {
        make(c.areaH, c.columns, 32, c.cellH);
        for (int i = 0; i < c.n; i++)
            wgShelfControl(shelf, WG_SHELF_APPEND, 0, i);
        WGSliderRecord s;
        ASSERT_EQ(wgSliderGetRecord(bar(), &s), 1);
        EXPECT_EQ(s.minimum, 0);
        EXPECT_EQ(s.maximum, c.maximum) << c.n << " " << c.columns;
        EXPECT_EQ(s.page, c.page);
        EXPECT_EQ(s.position, 0);
        // make overwrites the handle, so each case has to destroy its own shelf before the next
        // one is built.
        DestroyWindow(shelf);
    }
    make(100, 1, 32, 0); // zero-sized cells count as one pixel
    wgShelfControl(shelf, WG_SHELF_APPEND, 0, 1);
    WGSliderRecord s;
    wgSliderGetRecord(bar(), &s);
    EXPECT_EQ(s.maximum, 1);
    // Forces a paint now, so the drawing path also runs with a zero cell height.
    UpdateWindow(area());
}

TEST_F(ShelfFixture, EventOrderOfInsertDeleteClear)
{
    make(200, 4, 32, 32);
    wgShelfControl(shelf, WG_SHELF_APPEND, 0, 10);
    wgShelfControl(shelf, WG_SHELF_APPEND, 0, 20);
    wgShelfControl(shelf, WG_SHELF_APPEND, 0, 30);
    wgShelfControl(shelf, WG_SHELF_INSERT, 1, 15);
    wgShelfControl(shelf, WG_SHELF_INSERT, 99, 40); // past the end: appended
    std::vector<Event> added = takeEvents();
    ASSERT_EQ(added.size(), 5u);
    // Events come in the order of the calls, while the data below is in index order: 15 went in at
    // index 1, between 10 and 20, although it was added fourth.
    uint32_t order[] = {10, 20, 30, 15, 40};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(added[i].event, (uint32_t)WG_SHELF_ITEM_ADDED);
        EXPECT_EQ(added[i].userData, order[i]);
    }
    uint32_t data[] = {10, 15, 20, 30, 40};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(wgShelfControl(shelf, WG_SHELF_GET_DATA, i, 0), data[i]);
    // An index past the end answers 0, which a caller can't tell from an item whose data is 0.
    EXPECT_EQ(wgShelfControl(shelf, WG_SHELF_GET_DATA, 5, 0), 0u);
    // Index 4 with four columns wraps to the start of the second row.
    EXPECT_EQ(wgShelfGetItem(shelf, 4)->column, 0);
    EXPECT_EQ(wgShelfGetItem(shelf, 4)->row, 1);

    // Deleting item 0 selects the new item 0; deleting inside selects the one before.
    wgShelfControl(shelf, WG_SHELF_DELETE, 0, 0);
    std::vector<Event> removed = takeEvents(WG_SHELF_ITEM_REMOVED);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].userData, 10u);
    EXPECT_EQ(selected(), 0);
    // The shelf now holds 15, 20, 30, 40, so index 2 is 30 and the selection moves to index 1,
    // which is 20.
    wgShelfControl(shelf, WG_SHELF_DELETE, 2, 0); // 30
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(wgShelfControl(shelf, WG_SHELF_GET_DATA, 1, 0), 20u);
    wgShelfControl(shelf, WG_SHELF_DELETE, 7, 0); // nothing there
    EXPECT_EQ(count(), 3u);
    takeEvents();

    // Removing all items reports each one, in index order.
    wgShelfControl(shelf, WG_SHELF_CLEAR, 0, 0);
    removed = takeEvents(WG_SHELF_ITEM_REMOVED);
    ASSERT_EQ(removed.size(), 3u);
    EXPECT_EQ(removed[0].userData, 15u);
    EXPECT_EQ(removed[1].userData, 20u);
    EXPECT_EQ(removed[2].userData, 40u);
    EXPECT_EQ(count(), 0u);

    // Deleting the only item selects nothing.
    wgShelfControl(shelf, WG_SHELF_APPEND, 0, 50);
    wgShelfControl(shelf, WG_SHELF_DELETE, 0, 0);
    EXPECT_EQ(selected(), -1);
    takeEvents();
    // Destroying the shelf removes its items through the callback too.
    wgShelfControl(shelf, WG_SHELF_APPEND, 0, 60);
    wgShelfControl(shelf, WG_SHELF_APPEND, 0, 61);
    takeEvents();
    DestroyWindow(shelf);
    removed = takeEvents(WG_SHELF_ITEM_REMOVED);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].userData, 60u);
}

TEST_F(ShelfFixture, ColumnsChangeTakesEffectAtTheNextInsert)
{
    make(200, 4, 32, 32);
    for (int i = 0; i < 8; i++)
        wgShelfControl(shelf, WG_SHELF_APPEND, 0, i);
    wgShelfControl(shelf, WG_SHELF_SET_COLUMNS, 2, 1);
    // Still the four-column place: 5 % 4 = 1 and 5 / 4 = 1. After the insert the same index is
    // placed with two columns, at 5 % 2 = 1 and 5 / 2 = 2.
    EXPECT_EQ(wgShelfGetItem(shelf, 5)->column, 1);
    EXPECT_EQ(wgShelfGetItem(shelf, 5)->row, 1);
    wgShelfControl(shelf, WG_SHELF_INSERT, 0, 99);
    EXPECT_EQ(wgShelfGetItem(shelf, 5)->column, 1);
    EXPECT_EQ(wgShelfGetItem(shelf, 5)->row, 2);
    EXPECT_EQ(wgShelfGetItem(shelf, 8)->row, 4);
}

TEST_F(ShelfFixture, SelectionRuleTable)
{
    make(200, 4, 32, 32);
    for (int i = 0; i < 6; i++)
        wgShelfControl(shelf, WG_SHELF_APPEND, 0, 100 + i);
    // A click selects only when both the press and the release are answered with nonzero; a
    // refusal of either leaves nothing selected.
    struct Case {
        uint32_t down, up;
        int32_t expected;
    } cases[] = {{1, 1, 5}, {0, 1, -1}, {1, 0, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        // Without this, the selection made by the first case would still stand in the refused
        // ones, where -1 is expected.
        wgShelfClearSelection(shelf);
        answerDown = c.down;
        answerUp = c.up;
        click(32 + 5, 32 + 5); // column 1, row 1: index 5
        EXPECT_EQ(selected(), c.expected) << c.down << c.up;
    }
    answerDown = answerUp = 1;
    std::vector<Event> v = takeEvents();
    bool sawDown = false;
    for (const Event& e : v)
        if (e.event == WG_SHELF_LBUTTONDOWN) {
            sawDown = true;
            EXPECT_EQ(e.userData, 105u);
            EXPECT_EQ(e.index, 5);
        }
    EXPECT_TRUE(sawDown);
    // A release over empty space selects nothing and leaves the selection alone.
    wgShelfControl(shelf, WG_SHELF_SELECT, 2, 0);
    // x 101 is column 3 and y 37 is row 1, which gives index 7 on a shelf of six items. The
    // release is still reported, with user data 0.
    click(3 * 32 + 5, 32 + 5); // index 7 does not exist
    EXPECT_EQ(selected(), 2);
    std::vector<Event> up = takeEvents(WG_SHELF_LBUTTONUP);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].userData, 0u);
    // Command 12 selects exactly one item.
    wgShelfControl(shelf, WG_SHELF_SELECT, 4, 0);
    EXPECT_EQ(selected(), 4);
    // Sums the masked flags rather than counting items, so a total of 1 also relies on the
    // selected flag having the value 1.
    int n = 0;
    for (int i = 0; i < 6; i++)
        n += wgShelfGetItem(shelf, i)->flags & WG_SHELF_SELECTED;
    EXPECT_EQ(n, 1);
    // Selecting an index that doesn't exist drops the current selection instead of keeping it.
    wgShelfControl(shelf, WG_SHELF_SELECT, 40, 0);
    EXPECT_EQ(selected(), -1);
}

TEST_F(ShelfFixture, ScrollingMovesCellsAndHitTest)
{
    make(100, 4, 32, 32);
    for (int i = 0; i < 40; i++) // ten rows of 32: range 0..320, page 100
        wgShelfControl(shelf, WG_SHELF_APPEND, 0, i);
    // The row is (y + scroll) / 32 and the column x / 32. For scroll 50 at (70, 20), row 70 / 32 =
    // 2 and column 2 give index 10. Scroll 220 is the end of the range, 320 - 100, where y 99
    // still falls in row 9: 319 / 32.
    struct Case {
        int scroll, x, y, index;
    } cases[] = {{0, 5, 5, 0}, {0, 40, 40, 5}, {50, 5, 5, 4}, {50, 70, 20, 10}, {200, 100, 90, 39}, {220, 5, 99, 36}};
    for (const Case& c : cases) {
        wgSliderSetPos(bar(), c.scroll, 1);
        POINT p = clientToScreen(area(), c.x, c.y);
        WGShelfItem* item = wgShelfHitTest(shelf, p.x, p.y);
        ASSERT_NE(item, nullptr) << c.scroll << " " << c.y;
        EXPECT_EQ(item->row * 4 + item->column, c.index);
        // Painting hands the cells with the scroll offset applied.
        takeEvents();
        InvalidateRect(area(), nullptr, FALSE);
        UpdateWindow(area());
        std::vector<Event> painted = takeEvents(WG_SHELF_PAINT);
        // Every item gets a paint event, even when scrolled out of view, and in index order, which
        // is what lets the log be indexed by item below. Item 10 at scroll 50 has its top at 64 -
        // 50 = 14.
        ASSERT_EQ(painted.size(), 40u);
        EXPECT_EQ(painted[c.index].rect.top, (c.index / 4) * 32 - c.scroll);
        EXPECT_EQ(painted[c.index].rect.left, (c.index % 4) * 32);
    }
    POINT outside = clientToScreen(area(), 5, 150);
    EXPECT_EQ(wgShelfHitTest(shelf, outside.x, outside.y), nullptr);
    // A shelf that shrinks below its scrolled part comes back to its content.
    for (int i = 0; i < 36; i++)
        wgShelfControl(shelf, WG_SHELF_DELETE, 0, 0);
    // Starts at -1 so that 0 can only come from the slider. Four items fill one row of 32 pixels,
    // less than the page of 100, so the old position 220 can't stand.
    int32_t s = -1;
    wgSliderGetPos(bar(), &s);
    EXPECT_EQ(s, 0);
}

TEST_F(ShelfFixture, CallbackRefillingDuringAClickStaysConsistent)
{
    make(200, 4, 32, 32);
    for (int i = 0; i < 8; i++)
        wgShelfControl(shelf, WG_SHELF_APPEND, 0, i);
    // Like the file list opening a folder: everything replaced inside the release.
    onEvent = [this](WGShelfEvent* e) {
        // The user data test makes the refill happen once: new items carry 100 and up, so the
        // second click, on item 101, selects normally. Clearing and appending call this hook
        // again, but with other events, which it ignores.
        if (e->event == WG_SHELF_LBUTTONUP && e->userData < 100) {
            wgShelfControl(shelf, WG_SHELF_CLEAR, 0, 0);
            for (int i = 0; i < 3; i++)
                wgShelfControl(shelf, WG_SHELF_APPEND, 0, 100 + i);
        }
    };
    click(5, 5);
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(selected(), -1); // the clicked item is gone
    EXPECT_EQ(wgShelfControl(shelf, WG_SHELF_GET_DATA, 0, 0), 100u);
    // The refilled shelf still selects normally.
    click(37, 5);
    EXPECT_EQ(selected(), 1);
    // A callback that deletes items while they are painted.
    bool deleted = false;
    // Deletes item 0 while item 1 is being painted, so the items shift under the running paint.
    // The flag limits this to one deletion, since a later repaint would raise the same event
    // again.
    onEvent = [this, &deleted](WGShelfEvent* e) {
        if (e->event == WG_SHELF_PAINT && e->index == 1 && !deleted) {
            deleted = true;
            wgShelfControl(shelf, WG_SHELF_DELETE, 0, 0);
        }
    };
    InvalidateRect(area(), nullptr, FALSE);
    UpdateWindow(area());
    // Removed before the next paint, which then draws what the deletion left without changing the
    // shelf. The hook also holds a reference to a local of this test.
    onEvent = nullptr;
    UpdateWindow(area());
    EXPECT_EQ(count(), 2u);
    // A callback that destroys the shelf inside a press.
    onEvent = [this](WGShelfEvent* e) {
        if (e->event == WG_SHELF_LBUTTONDOWN)
            DestroyWindow(shelf);
    };
    // Fetched before the press, because the shelf's record is gone afterwards. No release follows,
    // as the item area is destroyed together with its parent.
    HWND a = area();
    sendMouse(a, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    EXPECT_FALSE(IsWindow(shelf));
}

TEST_F(ShelfFixture, HundredsOfItems)
{
    make(200, 4, 32, 32);
    for (int i = 0; i < 500; i++)
        wgShelfControl(shelf, WG_SHELF_APPEND, 0, i);
    EXPECT_EQ(count(), 500u);
    WGSliderRecord s;
    wgSliderGetRecord(bar(), &s);
    EXPECT_EQ(s.maximum, 125 * 32);
    // Dragging the scroll bar's thumb scrolls the cells.
    sendMouse(bar(), WM_LBUTTONDOWN, MK_LBUTTON, 5, 2);
    sendMouse(bar(), WM_MOUSEMOVE, MK_LBUTTON, 5, 102);
    sendMouse(bar(), WM_LBUTTONUP, 0, 5, 102);
    // The distance scrolled depends on the slider's own thumb geometry, so the expected row is
    // worked out from the reported position instead of a fixed number.
    int32_t pos = 0;
    wgSliderGetPos(bar(), &pos);
    EXPECT_GT(pos, 0);
    POINT p = clientToScreen(area(), 5, 5);
    WGShelfItem* item = wgShelfHitTest(shelf, p.x, p.y);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->row, (5 + pos) / 32);
}

TEST_F(ShelfFixture, DoubleClickAndCursorEvents)
{
    make(200, 4, 32, 32);
    for (int i = 0; i < 3; i++)
        wgShelfControl(shelf, WG_SHELF_APPEND, 0, 200 + i);
    // A double click's answer is the press answer for the following release.
    answerDown = 0;
    sendMouse(area(), WM_LBUTTONDBLCLK, MK_LBUTTON, 40, 5);
    EXPECT_EQ(wgShelfGetRecord(shelf)->pressAccepted, 0u);
    sendMouse(area(), WM_LBUTTONUP, 0, 40, 5);
    EXPECT_EQ(selected(), -1);
    answerDown = 1;
    sendMouse(area(), WM_LBUTTONDBLCLK, MK_LBUTTON, 40, 5);
    sendMouse(area(), WM_LBUTTONUP, 0, 40, 5);
    EXPECT_EQ(selected(), 1);
    std::vector<Event> dbl = takeEvents(WG_SHELF_LBUTTONDBLCLK);
    ASSERT_EQ(dbl.size(), 2u);
    EXPECT_EQ(dbl[0].userData, 201u);
    // The item area asks the callback for the cursor over the item under the pointer.
    POINT p = clientToScreen(area(), 70, 5);
    // WM_SETCURSOR carries no coordinates, so the real pointer has to be over the item; x 70 is
    // column 2, the item with data 202.
    SetCursorPos(p.x, p.y);
    // answerUp merely serves as a marker here, showing that the hook saw item 202; recordingProc
    // still answers 0 to the cursor event.
    onEvent = [](WGShelfEvent* e) {
        if (e->event == WG_SHELF_SETCURSOR)
            answerUp = e->userData == 202 ? 9 : 0;
    };
    SendMessageA(area(), WM_SETCURSOR, (WPARAM)area(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(answerUp, 9u);
    std::vector<Event> cur = takeEvents(WG_SHELF_SETCURSOR);
    ASSERT_EQ(cur.size(), 1u);
    EXPECT_EQ(cur[0].index, 2);
    // Right button and moves reach the callback with the item under the point.
    sendMouse(area(), WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
    sendMouse(area(), WM_RBUTTONUP, 0, 5, 5);
    sendMouse(area(), WM_MOUSEMOVE, 0, 100, 100);
    std::vector<Event> rest = takeEvents();
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].event, (uint32_t)WG_SHELF_RBUTTONDOWN);
    EXPECT_EQ(rest[0].userData, 200u);
    EXPECT_EQ(rest[1].event, (uint32_t)WG_SHELF_RBUTTONUP);
    EXPECT_EQ(rest[2].event, (uint32_t)WG_SHELF_MOUSEMOVE);
    // The point (100, 100) is column 3, row 3, beyond the three items, so the move is reported
    // without an item.
    EXPECT_EQ(rest[2].userData, 0u);
}
