/*
 * Runs modal message boxes without a user: an answer, or a function to call on the open box, is
 * queued in the seam before wgMessageBox is called, and the seam logs what was shown. The geometry
 * tests use such a function to copy the live box into a BoxShape and compare it with sizes worked
 * out from measure(), a text measurement written separately here. The other box tests look at
 * returned ids and the log. MessageBoxFixture clears the seam first and expects no answer left
 * over, and the closing test holds the library's own text functions against measure().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wg/messageBox.h"
#include "wg/testing/modalSeam.h"
#include "wg/wgBase.h"
#include "wgTestSupport.h"

namespace {

// Text size in the default font, measured here line by line (CR, LF or CR LF end a line).
SIZE measure(const std::string& text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, wgGetFont(WG_FONT_DEFAULT));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SIZE total = {0, 0};
    if (!text.empty()) {
        // Starts with one line and adds one per line end, so "trail\r" has two lines, the second
        // empty but still a full line high. An empty text skips this and measures 0 by 0.
        std::vector<std::string> lines(1);
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] == '\r' || text[i] == '\n') {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    i++;
                lines.emplace_back();
            } else {
                lines.back() += text[i];
            }
        }
        for (const std::string& line : lines) {
            SIZE s = {0, tm.tmHeight};
            if (!line.empty())
                GetTextExtentPoint32A(dc, line.c_str(), (int)line.size(), &s);
            total.cx = std::max(total.cx, s.cx);
            total.cy += s.cy;
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return total;
}

// Filled while the box is open and read after it has ended. Index i stands for the same button in
// buttons, labels and ids.
struct BoxShape {
    RECT client = {}, window = {};
    std::vector<RECT> buttons;
    std::vector<std::string> labels;
    std::vector<int> ids;
};

BOOL CALLBACK collectButton(HWND child, LPARAM data)
{
    BoxShape* s = (BoxShape*)data;
    RECT r;
    GetWindowRect(child, &r);
    // Turns screen coordinates into the parent's client coordinates; the count of 2 treats the
    // RECT as its two corner points.
    MapWindowPoints(nullptr, GetParent(child), (POINT*)&r, 2);
    char text[32] = {0};
    GetWindowTextA(child, text, sizeof(text));
    s->buttons.push_back(r);
    s->labels.push_back(text);
    s->ids.push_back(GetDlgCtrlID(child));
    return TRUE;
}

void inspectShape(HWND box, void* data)
{
    BoxShape* s = (BoxShape*)data;
    GetClientRect(box, &s->client);
    GetWindowRect(box, &s->window);
    // Takes in each child window without looking at its class, so the label count in the tests
    // also rules out children that are not buttons.
    EnumChildWindows(box, collectButton, (LPARAM)data);
}

struct MessageBoxFixture : ::testing::Test {
    void SetUp() override { wgSeamClear(); }
    void TearDown() override { EXPECT_EQ(wgSeamPending(), 0); }
};

TEST_F(MessageBoxFixture, GeometryFollowsTheTextAndTheButtons)
{
    struct Case {
        std::string text;
        uint32_t type;
        std::vector<std::string> labels;
    } cases[] = {
        {"", 0, {"OK"}},
        {"No active object!", 0, {"OK"}},
        {"one\rtwo\rthree\rfour\rfive", 0, {"OK"}},
        {std::string(80, 'W'), 1, {"OK", "Cancel"}},
        {"Save changes?", 3, {"Yes", "No", "Cancel"}},
        {"top\nbottom", 4, {"Yes", "No"}},   // a bare LF is a line end
        {"a\r\nb", 5, {"Retry", "Cancel"}},
        {"Disk", 2, {"Abort", "Retry", "Ignore"}},
        {"Busy", 6, {}},
        {"Two", 9, {"OK", "Cancel"}},        // only the low three bits count
    };
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    for (const Case& c : cases) {
        BoxShape shape;
        // A box without buttons ends on IDCANCEL but not on IDOK; the others take IDOK as their
        // first button.
        wgSeamAnswerWith(c.labels.empty() ? IDCANCEL : IDOK, inspectShape, &shape);
        wgMessageBox(nullptr, c.text.c_str(), "Ardentia", c.type);
        SIZE t = measure(c.text);
        int n = (int)c.labels.size();
        int w = std::max<int>(144, t.cx + 16);
        if (n == 2)
            w = std::max(w, 152);
        if (n == 3)
            w = std::max(w, 224);
        // The text height counts a second time once it passes 50: a 16-pixel line gives 50 + 16 +
        // 32 = 98, a 100-pixel text 100 + 100 + 32 = 232.
        int h = std::max<int>(50, t.cy) + t.cy + 32;
        EXPECT_EQ(shape.client.right, w) << c.text;
        EXPECT_EQ(shape.client.bottom, h) << c.text;
        EXPECT_EQ(shape.window.left, (screenW - w) / 2);
        EXPECT_EQ(shape.window.top, (screenH - h) / 2);
        ASSERT_EQ(shape.labels.size(), c.labels.size()) << c.text;
        // Left to right, right-aligned in steps of 72.
        std::vector<std::pair<int, std::string>> byX;
        for (size_t i = 0; i < shape.buttons.size(); i++) {
            byX.push_back({shape.buttons[i].left, shape.labels[i]});
            EXPECT_EQ(shape.buttons[i].top, h - 26);
            EXPECT_EQ(shape.buttons[i].right - shape.buttons[i].left, 64);
        }
        // EnumChildWindows goes by stacking order, not by place, so the buttons are sorted by
        // their left edge before the comparison.
        std::sort(byX.begin(), byX.end());
        for (int i = 0; i < n; i++) {
            // Three buttons in a box 224 wide start at 8, 80 and 152: 64 of button and 8 of gap
            // each.
            EXPECT_EQ(byX[i].first, w - (n - i) * 72) << c.text << " button " << i;
            EXPECT_EQ(byX[i].second, c.labels[i]);
        }
    }
}

TEST_F(MessageBoxFixture, FixedSizesOfThePart)
{
    BoxShape empty;
    wgSeamAnswerWith(IDOK, inspectShape, &empty);
    EXPECT_EQ(wgMessageBox(nullptr, "", "Ardentia", 0), 1);
    // With no text the font drops out, which leaves plain numbers: height 50 + 0 + 32 = 82 and a
    // button top of 82 - 26 = 56.
    EXPECT_EQ(empty.client.right, 144);
    EXPECT_EQ(empty.client.bottom, 82);
    ASSERT_EQ(empty.buttons.size(), 1u);
    EXPECT_EQ(empty.buttons[0].left, 72);
    EXPECT_EQ(empty.buttons[0].top, 56);
}

TEST_F(MessageBoxFixture, BoxTallerThanTheScreenKeepsItsTopOnIt)
{
    std::string text;
    for (int i = 0; i < 60; i++)
        text += "line\r";
    BoxShape shape;
    wgSeamAnswerWith(IDOK, inspectShape, &shape);
    EXPECT_EQ(wgMessageBox(nullptr, text.c_str(), "Ardentia", 0), 1);
    // The case needs a box that outgrows the screen, which 60 lines reach because their height
    // counts twice. Plain centring would then give a negative top, which is held at 0.
    ASSERT_GT(shape.client.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(shape.window.top, 0);
    EXPECT_EQ(shape.window.left, (GetSystemMetrics(SM_CXSCREEN) - 144) / 2);
}

TEST_F(MessageBoxFixture, EveryButtonReturnsItsId)
{
    struct Case {
        uint32_t type;
        std::vector<int> ids;
    } cases[] = {{0, {1}}, {1, {1, 2}}, {2, {3, 4, 5}}, {3, {6, 7, 2}}, {4, {6, 7}}, {5, {4, 2}}};
    for (const Case& c : cases)
        for (int id : c.ids) {
            wgSeamAnswer(id);
            EXPECT_EQ(wgMessageBox(nullptr, "Question", " Ardentia request ", c.type), id) << c.type;
        }
}

TEST_F(MessageBoxFixture, EnterEscapeAndForeignIds)
{
    struct Case {
        uint32_t type;
        int command;
        int result;
    } cases[] = {
        {0, IDOK, 1},     {3, IDOK, 6},     {4, IDOK, 6},      {2, IDOK, 3},   {5, IDOK, 4}, // Enter: first button
        {1, IDCANCEL, 2}, {3, IDCANCEL, 2}, {6, IDCANCEL, 2},  {7, IDCANCEL, 2},               // Escape
        {4, IDCANCEL, -1}, {0, IDCANCEL, -1}, {0, 6, -1},      {3, 1000, -1},  {6, IDOK, -1},   // ignored
    };
    for (const Case& c : cases) {
        // The log grows with each box shown, so it is emptied for every case to make the count 1.
        wgSeamClear();
        wgSeamAnswer(c.command);
        EXPECT_EQ(wgMessageBox(nullptr, "Keys", "Ardentia", c.type), c.result) << c.type << " " << c.command;
        ASSERT_EQ(wgSeamShownCount(), 1);
        // A command the box ignores leaves it open; the seam marks it as stuck and -1 comes back.
        EXPECT_EQ(wgSeamShownAt(0).stuck, c.result == -1 ? 1 : 0);
    }
}

void clickNo(HWND box, void*)
{
    SendMessageA(GetDlgItem(box, 7), BM_CLICK, 0, 0);
}

void pressEscape(HWND box, void*)
{
    // Posted, not sent, so that the key goes through the box's message loop instead of straight to
    // its window procedure.
    PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(MessageBoxFixture, RealClickAndEscapeKey)
{
    wgSeamAnswerWith(0, clickNo, nullptr);
    EXPECT_EQ(wgMessageBox(nullptr, "Save?", "Ardentia", 3), 7);
    wgSeamAnswerWith(0, pressEscape, nullptr);
    EXPECT_EQ(wgMessageBox(nullptr, "Again?", "Ardentia", 5), 2);
}

TEST_F(MessageBoxFixture, SeamLogsCaptionTextAndType)
{
    std::string caption(300, 'C');
    wgSeamAnswer(IDOK);
    wgMessageBox(nullptr, "Not enough memory!", caption.c_str(), 0x31);
    ASSERT_EQ(wgSeamShownCount(), 1);
    WGSeamShown s = wgSeamShownAt(0);
    EXPECT_EQ(s.messageBox, 1);
    EXPECT_STREQ(s.text, "Not enough memory!");
    EXPECT_EQ(s.type, 0x31u);
    EXPECT_EQ(std::string(s.title), std::string(255, 'C'));
    EXPECT_EQ(s.answered, 1);
    // Without an answer the box ends at once with -1.
    EXPECT_EQ(wgMessageBox(nullptr, "Unexpected", "Ardentia", 0), -1);
    EXPECT_EQ(wgSeamShownAt(1).answered, 0);
}

TEST(TextMeasure, LinesWidthsAndHeights)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, wgGetFont(WG_FONT_DEFAULT));
    for (const char* text : {"", "x", "a\rbb", "a\r\nbbb\rc", "top\nbottom", "a\r\rb", "trail\r"}) {
        // Starts at 1 so that a zero in left and top must have been written by the call.
        RECT r = {1, 1, 1, 1};
        ASSERT_EQ(wgTextGetRect(dc, text, &r), 1);
        SIZE expected = measure(text);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, expected.cx) << text;
        EXPECT_EQ(r.bottom, expected.cy) << text;
    }
    int w = 0, h = 0;
    ASSERT_EQ(wgTextMeasure(dc, "ab\ncd", 2, &w, &h), 1); // only the given length
    EXPECT_EQ(h, measure("ab").cy);
    EXPECT_EQ(wgTextMeasure(nullptr, "a", 1, &w, &h), 0);
    EXPECT_EQ(wgTextGetRect(dc, nullptr, nullptr), 0);
    DeleteDC(dc);
}

} // namespace
