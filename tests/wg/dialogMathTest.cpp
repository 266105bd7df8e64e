/*
 * Checks arithmetic and text helpers that need no window: dialog and message box layout, frame
 * resizing, line splitting, and number formatting and parsing. Each test walks a local table of
 * inputs and expected results, and several then make calls with null or unusual arguments. The
 * tests share no state and can run in any order. The value streamed after many of the checks tells
 * which table row failed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "wg/dialogMath.h"
#include "wg/editFormat.h"

namespace {

// The buttons hang from the right edge: OK starts 144 pixels and Cancel 72 pixels before it, both
// 26 above the bottom. For 300 by 200 that gives 156, 228 and 174. With Cancel 64 wide, 8 pixels
// remain to its right.
TEST(DialogLayout, ButtonsForSeveralWidths)
{
    struct Case {
        int width, height, widened, ok, cancel, y;
    } cases[] = {
        {150, 100, 176, 32, 104, 74}, // narrower than the bar: widened so Cancel stays inside
        {176, 100, 176, 32, 104, 74},
        {300, 200, 300, 156, 228, 174},
        {0, 32, 176, 32, 104, 6},
    };
    for (const Case& c : cases) {
        WGDialogLayout l = wgDialogLayout(c.width, c.height);
        EXPECT_EQ(l.width, c.widened) << c.width;
        EXPECT_EQ(l.okX, c.ok) << c.width;
        EXPECT_EQ(l.cancelX, c.cancel) << c.width;
        EXPECT_EQ(l.buttonY, c.y) << c.width;
        EXPECT_LE(l.cancelX + 64, l.width);
    }
}

TEST(FrameSizing, EveryEdgeAndTheMinimum)
{
    // Start rectangle (100, 50) 300 by 200.
    struct Case {
        // Edges 1 to 3 run along the top from left to right, 4 and 5 are left and right, 6 and 7
        // the lower right and lower left corners, and 8 the bottom. Edge 0 means no drag and
        // returns the start rectangle unchanged.
        uint32_t edge;
        // A straight edge ignores the movement across it: edge 4 with (-20, 10) changes the left
        // side to 80 and leaves the top at 50.
        int dx, dy;
        int left, top, right, bottom;
    } cases[] = {
        {1, 20, 10, 120, 60, 400, 250},   {2, 20, 10, 100, 60, 400, 250},   {3, 20, 10, 100, 60, 420, 250},
        {4, -20, 10, 80, 50, 400, 250},   {5, -20, 10, 100, 50, 380, 250},  {6, 20, 10, 100, 50, 420, 260},
        {7, 20, 10, 120, 50, 400, 260},   {8, 20, -10, 100, 50, 400, 240},
        // Below the minimum from the left or top: 136 by 26, and the right or bottom edge stays.
        {4, 250, 0, 264, 50, 400, 250},   {2, 0, 190, 100, 224, 400, 250},
        {5, -250, 0, 100, 50, 236, 250},  {8, 0, -190, 100, 50, 400, 76},
        {0, 20, 20, 100, 50, 400, 250},
    };
    for (const Case& c : cases) {
        WGSizingState s = {c.edge, 100, 50, 300, 200, 0, 0};
        WGRect32 r = wgFrameSizingRect(&s, c.dx, c.dy);
        EXPECT_EQ(r.left, c.left) << "edge " << c.edge;
        EXPECT_EQ(r.top, c.top) << "edge " << c.edge;
        EXPECT_EQ(r.right, c.right) << "edge " << c.edge;
        EXPECT_EQ(r.bottom, c.bottom) << "edge " << c.edge;
    }
    // The last two fields are the window's own minimum, where 0 falls back to 136 by 26. Here the
    // drag asks for 300 - 100 = 200, which passes the built-in minimum but is held at 250.
    WGSizingState big = {5, 0, 0, 300, 200, 250, 0}; // a larger own minimum wins
    EXPECT_EQ(wgFrameSizingRect(&big, -100, 0).right, 250);
}

TEST(FrameSizing, EdgeZones)
{
    // The window is 200 by 100. Away from the corners a zone is three pixels deep, so x = 2 hits
    // the left edge and x = 3 does not. Corners reach further along the side: (3, 2) still counts
    // as the top left one. Points outside give 0.
    struct Case {
        int x, y;
        uint32_t edge;
    } cases[] = {{0, 0, 1},    {2, 50, 4},    {199, 0, 3},  {0, 99, 7},  {199, 99, 6}, {100, 0, 2},
                 {100, 99, 8}, {198, 50, 5},  {3, 50, 0},   {100, 50, 0}, {3, 2, 1},   {-1, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(wgFrameEdgeAt(c.x, c.y, 200, 100), c.edge) << c.x << "," << c.y;
}

// Receives one line at a time from wgTextSplitLines. The length has to be used because the line is
// a piece of the whole text and has no terminator of its own.
void collect(const char* start, int32_t length, void* data)
{
    ((std::vector<std::string>*)data)->push_back(std::string(start, length));
}

TEST(TextLines, CrLfAndCrLf)
{
    // CR LF is one break, but LF CR is two and leaves an empty line between them. A break at the
    // end opens one more empty line, so "b\r" yields "b" and "".
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"a\rb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}}, // a bare LF ends a line as DrawText does
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb\r", {"a", "", "b", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        int32_t n = wgTextSplitLines(c.text, (int32_t)strlen(c.text), collect, &lines);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(n, (int32_t)c.lines.size());
    }
    // Null text counts as one empty line whatever length is passed, and the callback may be null
    // too.
    EXPECT_EQ(wgTextSplitLines(nullptr, 5, nullptr, nullptr), 1);
}

TEST(MessageBoxLayout, SizesAndButtons)
{
    // The width is the largest of 144, the text plus 16, and 72 per button plus 8. The buttons are
    // right-aligned in steps of 72: text of 400 with three buttons gives 416 and a first button at
    // 416 - 216 = 200.
    struct Case {
        uint32_t type;
        int tw, th;
        int width, height, count;
        int x[3];
    } cases[] = {
        {0, 0, 0, 144, 82, 1, {72}},
        {0, 40, 14, 144, 96, 1, {72}},
        {0, 600, 14, 616, 96, 1, {544}},
        {0, 50, 70, 144, 172, 1, {72}},
        {1, 50, 14, 152, 96, 2, {8, 80}},
        {9, 50, 14, 152, 96, 2, {8, 80}}, // only the low three bits count
        {2, 50, 14, 224, 96, 3, {8, 80, 152}},
        {3, 400, 14, 416, 96, 3, {200, 272, 344}},
        {4, 50, 14, 152, 96, 2, {8, 80}},
        {5, 50, 14, 152, 96, 2, {8, 80}},
        {6, 50, 14, 144, 96, 0, {}},
        {7, 50, 14, 144, 96, 0, {}},
    };
    for (const Case& c : cases) {
        WGMessageBoxLayout l = wgMessageBoxLayout(c.type, c.tw, c.th);
        EXPECT_EQ(l.width, c.width) << c.type;
        EXPECT_EQ(l.height, c.height) << c.type;
        // Stops the test on a wrong count, since the loop below uses it to index the three-element
        // arrays.
        ASSERT_EQ(l.buttonCount, c.count) << c.type;
        EXPECT_EQ(l.buttonY, c.height - 26);
        for (int i = 0; i < c.count; i++)
            EXPECT_EQ(l.buttonX[i], c.x[i]) << c.type << " button " << i;
    }
    // The ids are the standard Windows results, such as IDYES 6, IDNO 7 and IDCANCEL 2, so callers
    // can compare them with the usual constants.
    WGMessageBoxButton b[3];
    ASSERT_EQ(wgMessageBoxButtons(3, b), 3);
    EXPECT_STREQ(b[0].label, "Yes");
    EXPECT_EQ(b[0].id, 6);
    EXPECT_STREQ(b[1].label, "No");
    EXPECT_EQ(b[1].id, 7);
    EXPECT_STREQ(b[2].label, "Cancel");
    EXPECT_EQ(b[2].id, 2);
    ASSERT_EQ(wgMessageBoxButtons(2, b), 3);
    EXPECT_EQ(b[0].id, 3);
    EXPECT_EQ(b[1].id, 4);
    EXPECT_EQ(b[2].id, 5);
}

TEST(EditFormat, FormatTable)
{
    // A whole number inside the int range prints without decimals, and everything else gets
    // exactly three. The unsigned flag does not strip the sign of -0.25.
    struct Case {
        double value;
        int isUnsigned;
        const char* text;
    } cases[] = {
        {3.0, 0, "3"},        {2.5, 0, "2.500"},     {-0.25, 1, "-0.250"},  {-7.0, 0, "-7"},
        {0.0, 1, "0"},        {1e10, 0, "10000000000.000"}, // whole but past the int range
        {2147483647.0, 0, "2147483647"},               {-2147483648.0, 0, "-2147483648"},
        {0.1, 0, "0.100"},
    };
    char text[64];
    for (const Case& c : cases) {
        ASSERT_TRUE(wgFormatFloat(text, sizeof(text), c.value, c.isUnsigned));
        EXPECT_STREQ(text, c.text) << c.value;
    }
    ASSERT_TRUE(wgFormatInt(text, sizeof(text), -1, 1));
    EXPECT_STREQ(text, "4294967295");
    ASSERT_TRUE(wgFormatInt(text, sizeof(text), -1, 0));
    EXPECT_STREQ(text, "-1");
    EXPECT_FALSE(wgFormatInt(nullptr, 10, 1, 0));
    // One byte has room for the terminator but not for a digit, so the call fails.
    EXPECT_FALSE(wgFormatInt(text, 1, 1, 0));
}

TEST(EditFormat, ParseIntTable)
{
    struct Case {
        const char* text;
        int isUnsigned;
        int ok;
        int32_t value;
    } cases[] = {
        {"12abc", 0, 1, 12},        {"abc", 0, 0, 0},           {"  ", 0, 0, 0},
        {"", 0, 0, 0},              {"  -42", 0, 1, -42},        {"+7", 0, 1, 7},
        {"99999999999999999999", 0, 1, INT32_MAX}, // clamped, never overflowing
        {"-99999999999999999999", 0, 1, INT32_MIN},
        {"4294967295", 1, 1, -1},   {"99999999999", 1, 1, -1},   {"-5", 1, 1, -5},
        {"3.9", 0, 1, 3},           {"- 5", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The odd start value shows that a failed parse still writes 0 to the target, unlike
        // wgParseFloat, which leaves it alone.
        int32_t v = 12345;
        // Unsigned results come back as the same 32 bits in a signed variable: 4294967295 reads as
        // -1, and larger input is clamped to that same value.
        EXPECT_EQ(wgParseInt(c.text, &v, c.isUnsigned), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(wgParseInt("5", nullptr, 0), 1);
}

TEST(EditFormat, ParseFloatTable)
{
    // A negative number that is not allowed still succeeds and is stored as 0. Input that is not
    // finite, or does not fit a float, fails.
    struct Case {
        const char* text;
        int allowNegative;
        int ok;
        float value; // 99 when the target must stay untouched
    } cases[] = {
        {"-1.5", 0, 1, 0.0f},  {"-1.5", 1, 1, -1.5f}, {"", 0, 0, 99.0f},    {"abc", 0, 0, 99.0f},
        {"nan", 1, 0, 99.0f},  {"inf", 1, 0, 99.0f},  {"-inf", 1, 0, 99.0f}, {"1e999", 1, 0, 99.0f},
        {"1e39", 1, 0, 99.0f}, // beyond a float
        {"2.25xyz", 0, 1, 2.25f}, {" 7", 0, 1, 7.0f},
    };
    for (const Case& c : cases) {
        float v = 99.0f;
        EXPECT_EQ(wgParseFloat(c.text, &v, c.allowNegative), c.ok) << c.text;
        // Exact comparison works because values such as -1.5 and 2.25 have exact float forms.
        EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(wgParseFloat("3", nullptr, 0), 1);
    EXPECT_EQ(wgParseFloat(nullptr, nullptr, 0), 0);
}

} // namespace
