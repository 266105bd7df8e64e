// Geometry of the range controls, shelf, popup menus, dock columns and file-list paths (portable).
#include <gtest/gtest.h>

#include <string>

#include "wg/controlMath.h"
#include "wg/fileListPath.h"

// The track is the client width less 5 pixels at each end, 189 here. Pointer x 100 gives (100 - 5)
// * 100 / 189 = 50, and positions outside the track are clamped to the range.
TEST(SliderMath, MarkerAndPointerMapping)
{
    // Client area 0..199 (width 199): the track runs from 5 to 194.
    struct Case {
        int x, position;
    } cases[] = {{-20, 0}, {0, 0}, {4, 0}, {5, 0}, {100, 50}, {194, 100}, {195, 100}, {400, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(wgSliderPosFromX(0, 100, c.x, 0, 199), c.position) << c.x;
    EXPECT_EQ(wgSliderMarkerX(0, 100, 0, 0, 199), 5);
    EXPECT_EQ(wgSliderMarkerX(0, 100, 100, 0, 199), 194);
    // The range start is subtracted first: 0 is halfway from -100 to 100, so the marker stands at
    // 5 + 94 = 99.
    EXPECT_EQ(wgSliderMarkerX(-100, 100, 0, 0, 199), 5 + 189 / 2);
}

TEST(SliderMath, DegenerateRangesNeverDivideByZero)
{
    // An empty range puts the marker at the left inset and maps the pointer to the minimum; both
    // happen to be 5 here.
    EXPECT_EQ(wgSliderMarkerX(5, 5, 5, 0, 100), 5);
    EXPECT_EQ(wgSliderPosFromX(5, 5, 50, 0, 100), 5);
    // Two insets in 8 pixels leave a track of -2. The pointer then gives the maximum at 6 and the
    // minimum at 4, and the marker rests on the left inset.
    EXPECT_EQ(wgSliderPosFromX(0, 100, 6, 0, 8), 100); // narrower than the two insets
    EXPECT_EQ(wgSliderPosFromX(0, 100, 4, 0, 8), 0);
    EXPECT_EQ(wgSliderMarkerX(0, 100, 50, 0, 8), 5);
}

// The length is 198 * 198 / 396 = 99, leaving 99 free pixels for the 396 - 198 = 198 positions, so
// one pixel of drag is two positions. With the track starting at y 1, y 50 gives 49 * 2 = 98.
TEST(ScrollBarMath, ThumbAndDrag)
{
    // Track 198 pixels, range 0..396, page 198: the thumb is half the track.
    WGThumb t = wgScrollThumb(0, 396, 0, 198, 198);
    EXPECT_EQ(t.length, 99);
    EXPECT_EQ(t.top, 0);
    t = wgScrollThumb(0, 396, 198, 198, 198);
    EXPECT_EQ(t.top, 99);
    struct Case {
        int y, position;
    } cases[] = {{-30, 0}, {0, 0}, {1, 0}, {50, 98}, {100, 198}, {101, 198}, {500, 198}};
    for (const Case& c : cases)
        EXPECT_EQ(wgScrollPosFromY(0, 396, 198, c.y, 1, 199), c.position) << c.y;
}

// With no free track left there is nothing to divide by, so any drag must return the minimum.
TEST(ScrollBarMath, PageCoveringTheRangeFillsTheTrack)
{
    struct Case {
        int minimum, maximum, page;
    } cases[] = {{0, 100, 100}, {0, 100, 500}, {0, 0, 40}, {7, 7, 0}};
    for (const Case& c : cases) {
        WGThumb t = wgScrollThumb(c.minimum, c.maximum, c.minimum, c.page, 150);
        EXPECT_EQ(t.length, 150);
        EXPECT_EQ(t.top, 0);
        EXPECT_EQ(wgScrollPosFromY(c.minimum, c.maximum, c.page, 70, 1, 151), c.minimum);
    }
}

// The expected values follow n * height / columns, plus one more height when the last row is not
// full: 5 items give 40 + 32 = 72, and 9 give 22 + 10 = 32. Zero columns count as one.
TEST(ShelfMath, ScrollRange)
{
    struct Case {
        int n, columns, height, expected;
    } cases[] = {{5, 4, 32, 72}, {4, 4, 32, 32}, {0, 4, 32, 0}, {1, 1, 20, 20}, {3, 0, 10, 30}, {9, 4, 10, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(wgShelfScrollMax(c.n, c.columns, c.height), c.expected) << c.n << " " << c.columns;
}

TEST(PopupMenuMath, SizesRowsAndScreenClamp)
{
    // Five rows of 18 pixels plus a frame pixel at the top and bottom.
    EXPECT_EQ(wgPopupMenuHeight(5), 92);
    EXPECT_EQ(wgPopupMenuWidth(70, 40), 80 + 56 + 16);
    // Without a second column its extra 16 pixels go too.
    EXPECT_EQ(wgPopupMenuWidth(70, 0), 80 + 16);
    // Rows: y 1..18 is row 0, 19..36 row 1; the frame pixels and the bottom edge are no row.
    struct Case {
        int y, row;
    } cases[] = {{0, -1}, {1, 0}, {18, 0}, {19, 1}, {36, 1}, {90, 4}, {91, -1}, {92, -1}, {200, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(wgPopupMenuRowAt(c.y, 5), c.row) << c.y;
    int x = 1270, y = -5;
    wgPopupMenuClamp(&x, &y, 100, 92, 1280, 1024);
    // 1280 - 100 = 1180 is the last x at which the menu still fits.
    EXPECT_EQ(x, 1180);
    EXPECT_EQ(y, 0);
}

// The delta is subtracted, so a negative one scrolls further down: 0 + 150 = 150.
TEST(DockMath, ScrollOffsetClamp)
{
    // Content 450 in an area of 300: the offset stays within 0..150.
    EXPECT_EQ(wgDockScrollOffset(0, -150, 450, 300), 150);
    EXPECT_EQ(wgDockScrollOffset(150, -1000, 450, 300), 150);
    EXPECT_EQ(wgDockScrollOffset(150, 1000, 450, 300), 0);
    EXPECT_EQ(wgDockFirstY(150, 450, 300), -150);
    // Content that fits: the offset may go negative, the stack still starts at 0.
    EXPECT_EQ(wgDockScrollOffset(0, -50, 200, 300), -100);
    EXPECT_EQ(wgDockFirstY(-100, 200, 300), 0);
}

TEST(FileListPath, SplitAndNavigation)
{
    char drive[8], dir[520], fname[128], ext[520];
    ASSERT_EQ(wgPathSplit("C:\\A\\*.*", drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext),
              1);
    EXPECT_STREQ(drive, "C:");
    EXPECT_STREQ(dir, "\\A\\");
    EXPECT_STREQ(fname, "*");
    EXPECT_STREQ(ext, ".*");
    char out[260];
    ASSERT_EQ(wgPathChildPattern("C:\\A\\B", "*", out, sizeof out), 1);
    EXPECT_STREQ(out, "C:\\A\\B\\*");
    // Both the ".." and the folder before it are removed; at the drive root there is nothing more
    // to remove, so the root pattern comes back.
    ASSERT_EQ(wgPathParentPattern("C:\\A\\B\\..", "*", out, sizeof out), 1);
    EXPECT_STREQ(out, "C:\\A\\*");
    ASSERT_EQ(wgPathParentPattern("C:\\A\\..", "*", out, sizeof out), 1);
    EXPECT_STREQ(out, "C:\\*");
    ASSERT_EQ(wgPathParentPattern("C:\\..", "*", out, sizeof out), 1);
    EXPECT_STREQ(out, "C:\\*");
}

TEST(FileListPath, LongPartsAreRefusedNotCut)
{
    // Only the 300 character name exceeds its buffer, fname with 128; the other parts fit.
    std::string longName(300, 'n');
    std::string pattern = "C:\\d\\" + longName + ".txt";
    char drive[8], dir[520], fname[128], ext[520];
    EXPECT_EQ(wgPathSplit(pattern.c_str(), drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext),
              0);
    char out[260];
    std::string folder = "C:\\" + std::string(258, 'f');
    EXPECT_EQ(wgPathChildPattern(folder.c_str(), "*", out, sizeof out), 0);
    // The result "C:\f\*" needs 7 bytes with its terminator, but only 5 are offered.
    EXPECT_EQ(wgPathChildPattern("C:\\f", "*", out, 5), 0);
}
