/*
 * Checks the toolkit's child windows from outside: the colour swatch, the bitmap view, the panel,
 * the edit fields and the label. The two views call viewCallback, which notes what it saw in the
 * global viewSeen, so a test using it resets that first and then compares paint counts and sampled
 * pixels. The edit tests share a fixture that builds a parent and one field, and read back text,
 * colours and the commands recorded by the parent. An edit field is two windows, a wrapper that
 * callers address and an inner Edit control that holds the text, and many of the checks concern
 * which of the two does what.
 */
#include <gtest/gtest.h>

#include <string>

#include "image/image.h"
#include "wg/bitmapView.h"
#include "wg/edit.h"
#include "wg/wgBase.h"
#include "wgTestSupport.h"

namespace {

// What viewCallback observed, except for cursorAnswer, which the test sets to choose the
// callback's reply. The samples start as CLR_INVALID so that a paint that did not happen cannot
// pass for black.
struct ViewSeen {
    int paints = 0;
    COLORREF sampled = CLR_INVALID;
    COLORREF sampled2 = CLR_INVALID;
    int cursorAnswer = 0;
    int destroyed = 0;
};
ViewSeen viewSeen;

// For WM_PAINT the view passes its PAINTSTRUCT in lParam, which plain Windows does not do. The
// pixels are read from that DC during the call, so they show the view's own drawing only if it
// comes before the callback.
LRESULT CALLBACK viewCallback(HWND, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        const PAINTSTRUCT* ps = (const PAINTSTRUCT*)lParam;
        viewSeen.paints++;
        viewSeen.sampled = GetPixel(ps->hdc, 2, 1);
        viewSeen.sampled2 = GetPixel(ps->hdc, 0, 0);
        return 0;
    }
    case WM_SETCURSOR:
        if (viewSeen.cursorAnswer)
            SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_HAND));
        return viewSeen.cursorAnswer;
    case WM_DESTROY:
        viewSeen.destroyed++;
        return 0;
    default:
        return 0;
    }
}

// UpdateWindow sends WM_PAINT straight to the window procedure, so the paint is over on return and
// no message loop is needed.
void repaint(HWND w)
{
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
}

TEST(Views, SwatchPaintsItsColourAndTheCallbackSeesIt)
{
    viewSeen = ViewSeen();
    TestParent parent;
    HWND swatch = wgSwatchCreate(parent.window, 10, 20, 30, 16, 44, RGB(10, 200, 30), viewCallback);
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(GetDlgCtrlID(swatch), 44);
    RECT r;
    GetWindowRect(swatch, &r);
    MapWindowPoints(nullptr, parent.window, (POINT*)&r, 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 16);
    repaint(swatch);
    // Tested as at least one because showing the window may already have caused a paint.
    EXPECT_GE(viewSeen.paints, 1);
    EXPECT_EQ(viewSeen.sampled, RGB(10, 200, 30));
    COLORREF c = 0;
    EXPECT_EQ(wgSwatchGetColor(swatch, &c, 0), 1);
    EXPECT_EQ(c, RGB(10, 200, 30));
    // Without repaint the new colour shows only at the next paint.
    int paints = viewSeen.paints;
    EXPECT_EQ(wgSwatchSetColor(swatch, RGB(1, 2, 250), 0), 1);
    // Lets any pending paint run; an unchanged count then proves that the setter did not even
    // invalidate the window.
    pumpMessages();
    EXPECT_EQ(viewSeen.paints, paints);
    EXPECT_EQ(wgSwatchSetColor(swatch, RGB(1, 2, 250), 1), 1);
    // No messages are pumped here, so the paint must have happened inside the setter, and once.
    EXPECT_EQ(viewSeen.paints, paints + 1);
    EXPECT_EQ(viewSeen.sampled, RGB(1, 2, 250));
    EXPECT_EQ(wgSwatchSetColor(parent.window, 0, 0), 0);
    EXPECT_EQ(wgSwatchGetColor(nullptr, &c, 0), 0);

    // The callback's cursor stands when it answers 1; slot 2 otherwise.
    viewSeen.cursorAnswer = 1;
    // Sent directly, with the hit-test code and mouse message packed as Windows packs them, so the
    // result does not depend on where the real pointer is.
    SendMessageA(swatch, WM_SETCURSOR, (WPARAM)swatch, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, (LPCSTR)IDC_HAND));
    viewSeen.cursorAnswer = 0;
    SendMessageA(swatch, WM_SETCURSOR, (WPARAM)swatch, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), wgGetCursor(2));
    DestroyWindow(swatch);
    EXPECT_EQ(viewSeen.destroyed, 1);
}

TEST(Views, BitmapViewShowsItsImage)
{
    viewSeen = ViewSeen();
    TestParent parent;
    Image* a = imageCreate(8, 4, colorModeGray);
    Image* b = imageCreate(8, 4, colorModeRgb);
    ASSERT_TRUE(a && b);
    // The sample at row 1, column 2 is the pixel the callback reads. Unequal coordinates would
    // show up rows and columns being exchanged. Gray has one sample a pixel, while the RGB image
    // below has three, hence 2 * 3.
    a->channels[0].firstSample[imageChannelStride(a, 0) * 1 + 2] = 77;
    b->channels[0].firstSample[imageChannelStride(b, 0) * 1 + 2 * 3] = 200; // red of (2, 1)
    HWND view = wgBitmapViewCreate(parent.window, 5, 5, 8, 4, 45, nullptr, viewCallback);
    ASSERT_NE(view, nullptr);
    repaint(view);
    EXPECT_GE(viewSeen.paints, 1); // no image, still the callback's paint
    EXPECT_EQ(wgBitmapViewSetImage(view, a, 1), 1);
    // One gray sample fills all three components. The other sampled pixel was not written and must
    // show as black.
    EXPECT_EQ(viewSeen.sampled, RGB(77, 77, 77));
    EXPECT_EQ(viewSeen.sampled2, RGB(0, 0, 0));
    // Null is refused and the present image stays, so this call cannot be used to detach an image
    // from a view.
    EXPECT_EQ(wgBitmapViewSetImage(view, nullptr, 1), 0);
    // The same pointer comes back, so the view refers to the caller's image. That is why the view
    // is destroyed below before the images are freed.
    EXPECT_EQ(wgBitmapViewGetImage(view), a);
    int paints = viewSeen.paints;
    // The new image is taken at once but appears at the next paint, as with the swatch's colour.
    EXPECT_EQ(wgBitmapViewSetImage(view, b, 0), 1);
    pumpMessages();
    EXPECT_EQ(viewSeen.paints, paints);
    repaint(view);
    EXPECT_EQ(viewSeen.sampled, RGB(200, 0, 0));
    EXPECT_EQ(wgBitmapViewSetImage(parent.window, a, 0), 0);
    DestroyWindow(view);
    imageFree(a);
    imageFree(b);
}

// The creation parameter arrives as lParam of WM_INITDIALOG, here the address of the test's flag.
// It is written while wgPanelCreate is still running, so a local variable is enough.
INT_PTR CALLBACK panelProc(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        *(int*)lParam = 1;
    return FALSE;
}

TEST(Views, PanelIsAPlacedChildDialog)
{
    TestParent parent;
    int initialised = 0;
    HWND panel = wgPanelCreate(parent.window, 3, 4, 50, 60, 46, panelProc, (LPARAM)&initialised);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(GetDlgCtrlID(panel), 46);
    EXPECT_EQ(GetParent(panel), parent.window);
    EXPECT_TRUE(GetWindowLongA(panel, GWL_STYLE) & WS_CHILD);
    RECT r;
    GetClientRect(panel, &r);
    // The client area equals the size asked for, so the numbers are pixels, not dialog units, and
    // no border is taken off.
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 60);
}

// --- edit fields ------------------------------------------------------------------------------

struct EditFixture : ::testing::Test {
    TestParent parent;
    HWND field = nullptr;
    // A failed assertion here makes gtest skip the test body, so the tests may use field
    // unchecked. Commands are cleared last, so that those sent during creation are not counted.
    void SetUp() override
    {
        ASSERT_EQ(wgEditCreate(parent.window, "caption", 10, 10, 80, 20, 12), 1);
        field = GetDlgItem(parent.window, 12);
        ASSERT_NE(field, nullptr);
        testCommandsClear();
    }
    // Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    std::string text()
    {
        char buffer[64];
        EXPECT_EQ(wgEditGetText(field, buffer, sizeof(buffer)), 1);
        return buffer;
    }
};

TEST_F(EditFixture, WrapsAnInnerEditInsideABevel)
{
    WGEditRecord* r = wgEditGetRecord(field);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->wrapper, field);
    EXPECT_EQ(r->notify, 1u);
    ASSERT_NE(r->inner, nullptr);
    // The wrapper carries the caller's id and the inner control has 0, so GetDlgItem on the parent
    // finds the wrapper.
    EXPECT_EQ(GetDlgCtrlID(r->inner), 0);
    // wgIsClass heeds case, so both spellings of the system class are accepted.
    EXPECT_TRUE(wgIsClass(r->inner, "Edit") || wgIsClass(r->inner, "EDIT"));
    RECT ir;
    GetWindowRect(r->inner, &ir);
    MapWindowPoints(nullptr, field, (POINT*)&ir, 2);
    // The bevel takes one pixel on each side: 80 by 20 leaves an inner rectangle from (1, 1) to
    // (79, 19).
    EXPECT_EQ(ir.left, 1);
    EXPECT_EQ(ir.top, 1);
    EXPECT_EQ(ir.right, 79);
    EXPECT_EQ(ir.bottom, 19);
    char caption[32];
    GetWindowTextA(field, caption, sizeof(caption));
    // The title passed at creation stays on the wrapper and does not become the content of the
    // field.
    EXPECT_STREQ(caption, "caption");
    EXPECT_EQ(text(), ""); // the field itself starts empty
    EXPECT_EQ((HFONT)SendMessageA(r->inner, WM_GETFONT, 0, 0), wgGetFont(WG_FONT_DEFAULT));
    ASSERT_EQ(wgMultiLineEditCreate(parent.window, "", 10, 40, 80, 40, 13), 1);
    WGEditRecord* m = wgEditGetRecord(GetDlgItem(parent.window, 13));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(GetWindowLongA(m->inner, GWL_STYLE) & ES_MULTILINE);
    EXPECT_FALSE(GetWindowLongA(r->inner, GWL_STYLE) & ES_MULTILINE);
}

TEST_F(EditFixture, NumbersInAndOut)
{
    struct Set {
        float value;
        int isUnsigned;
        const char* text;
    } sets[] = {{3.0f, 0, "3"}, {2.5f, 0, "2.500"}, {-0.25f, 1, "-0.250"}, {-4.0f, 0, "-4"}};
    // Whole values are written without a decimal point and others with three decimals. The
    // unsigned flag does not remove the sign of -0.25.
    for (const Set& s : sets) {
        EXPECT_NE(wgEditSetFloat(field, s.value, s.isUnsigned), 0);
        EXPECT_EQ(text(), s.text);
    }
    // The same 32 bits read as unsigned give 2^32 - 1 = 4294967295.
    EXPECT_NE(wgEditSetInt(field, -1, 1), 0);
    EXPECT_EQ(text(), "4294967295");
    EXPECT_NE(wgEditSetInt(field, -1, 0), 0);
    EXPECT_EQ(text(), "-1");

    struct Get {
        const char* text;
        int ok;
        int32_t value;
    } gets[] = {{"12abc", 1, 12}, {"abc", 0, 0}, {"   ", 0, 0}, {"", 0, 0}, {"-8", 1, -8}};
    // Leading digits are enough, so "12abc" gives 12. On failure the output is still written: the
    // 99 becomes 0.
    for (const Get& g : gets) {
        wgEditSetText(field, g.text);
        int32_t v = 99;
        EXPECT_EQ(wgEditGetInt(field, &v, 0), g.ok) << g.text;
        EXPECT_EQ(v, g.value) << g.text;
    }
    struct GetF {
        const char* text;
        int allowNegative, ok;
        float value;
    } floats[] = {{"-1.5", 0, 1, 0.0f}, {"-1.5", 1, 1, -1.5f}, {"", 0, 0, 99.0f}, {"nan", 1, 0, 99.0f},
                  {"0.125", 0, 1, 0.125f}};
    // Unlike the integer reader, a failure leaves the output at 99. A negative number that is not
    // allowed counts as success and gives 0. The values are exact in binary, so comparing with
    // EXPECT_EQ is sound.
    for (const GetF& g : floats) {
        wgEditSetText(field, g.text);
        float v = 99.0f;
        EXPECT_EQ(wgEditGetFloat(field, &v, g.allowNegative), g.ok) << g.text;
        EXPECT_EQ(v, g.value) << g.text;
    }
    EXPECT_EQ(wgEditSetInt(parent.window, 1, 0), 0);
    EXPECT_EQ(wgEditSetInt(nullptr, 1, 0), 0);
    int32_t v = 5;
    EXPECT_EQ(wgEditGetInt(parent.window, &v, 0), 0);
}

TEST_F(EditFixture, NotificationsAndTheQuietSetter)
{
    HWND inner = wgEditGetRecord(field)->inner;
    EXPECT_NE(wgEditSetInt(field, 5, 0), 0);
    // One change of text can send more than one notification, so the loop looks for EN_CHANGE
    // among them.
    ASSERT_GE(testCommandCount(), 1);
    bool sawChange = false;
    for (int i = 0; i < testCommandCount(); i++) {
        CommandRecord c = testCommand(i);
        // The inner control's own id is 0, so the wrapper has put in its id of 12. The handle in
        // lParam is still the inner control's.
        EXPECT_EQ(LOWORD(c.wParam), 12);
        EXPECT_EQ(c.lParam, (LPARAM)inner);
        if (HIWORD(c.wParam) == EN_CHANGE)
            sawChange = true;
    }
    EXPECT_TRUE(sawChange);
    testCommandsClear();
    EXPECT_NE(wgEditSetIntQuiet(field, 6, 0, 0), 0);
    EXPECT_EQ(text(), "6");
    EXPECT_EQ(testCommandCount(), 0);
    // The quiet setter must leave notify at 1, or later edits would go unreported; the ordinary
    // setter that follows confirms it.
    EXPECT_EQ(wgEditGetRecord(field)->notify, 1u);
    EXPECT_NE(wgEditSetInt(field, 7, 0), 0);
    EXPECT_GE(testCommandCount(), 1);
    // Commands from other children of the wrapper are dropped.
    testCommandsClear();
    SendMessageA(field, WM_COMMAND, MAKEWPARAM(3, EN_CHANGE), 0);
    EXPECT_EQ(testCommandCount(), 0);
}

// A field narrower than its text scrolls sideways: typing is never refused at the right edge, and a
// multi-line field keeps wrapping instead.
TEST_F(EditFixture, ANarrowFieldTakesEveryTypedCharacter)
{
    ASSERT_EQ(wgEditCreate(parent.window, "", 10, 90, 20, 20, 14), 1);
    HWND narrow = GetDlgItem(parent.window, 14);
    HWND inner = wgEditGetRecord(narrow)->inner;
    SetFocus(inner);
    const char typed[] = "-1234567.125";
    // Characters go in one at a time because the edge limit of a single-line Edit applies to typed
    // input, so setting the whole text would not test it. The cast through unsigned char keeps a
    // char from being sign-extended.
    for (const char* c = typed; *c; ++c)
        SendMessageA(inner, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
    char buffer[64] = "";
    EXPECT_EQ(wgEditGetText(narrow, buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, typed);
    EXPECT_TRUE(GetWindowLongA(inner, GWL_STYLE) & ES_AUTOHSCROLL);
    ASSERT_EQ(wgMultiLineEditCreate(parent.window, "", 10, 120, 80, 40, 15), 1);
    // A multi-line Edit with ES_AUTOHSCROLL stops wrapping, so the style must be absent here.
    EXPECT_FALSE(GetWindowLongA(wgEditGetRecord(GetDlgItem(parent.window, 15))->inner, GWL_STYLE) & ES_AUTOHSCROLL);
}

TEST_F(EditFixture, SchemeColours)
{
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        BOOL enabled;
        uint32_t flags;
        COLORREF text;
        int brush;
    } cases[] = {{TRUE, 0, RGB(200, 200, 128), COLOR_BTNSHADOW},
                 {FALSE, 0, RGB(0, 0, 0), COLOR_WINDOW},
                 {FALSE, 1, RGB(200, 200, 128), COLOR_BTNSHADOW}};
    HWND inner = wgEditGetRecord(field)->inner;
    // A disabled field changes to black text on the window brush unless flag 1 is set, which keeps
    // the enabled look.
    for (const Case& c : cases) {
        EnableWindow(field, c.enabled);
        EXPECT_EQ(wgEditSetFlag(field, c.flags), c.flags);
        // An Edit asks for its colours with WM_CTLCOLOREDIT when enabled and with
        // WM_CTLCOLORSTATIC when disabled or read-only, so the wrapper has to answer both alike.
        for (UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}) {
            // Text colour and background mode are set to other values before each message, so a
            // result left over from the previous round cannot pass.
            SetTextColor(dc, RGB(1, 1, 1));
            SetBkMode(dc, OPAQUE);
            LRESULT brush = SendMessageA(field, message, (WPARAM)dc, (LPARAM)inner);
            EXPECT_EQ((HBRUSH)brush, wgGetSysColorBrush(c.brush)) << c.enabled << c.flags;
            EXPECT_EQ(GetTextColor(dc), c.text);
            EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
        }
    }
    EnableWindow(field, TRUE);
    // A window without an edit record gives 0 even though flag 1 was passed, so 0 can mean either
    // no flags or no record.
    EXPECT_EQ(wgEditSetFlag(parent.window, 1), 0u);
    DeleteDC(dc);
}

TEST(Static, LabelWithDefaultFont)
{
    TestParent parent;
    ASSERT_EQ(wgStaticCreate(parent.window, "Width:", 5, 5, 60, 16, 30), 1);
    HWND label = GetDlgItem(parent.window, 30);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(wgIsClass(label, "Static") || wgIsClass(label, "STATIC"));
    // The label gets the toolkit's default font at creation; a plain Static control would use the
    // system font.
    EXPECT_EQ((HFONT)SendMessageA(label, WM_GETFONT, 0, 0), wgGetFont(WG_FONT_DEFAULT));
    char text[16];
    GetWindowTextA(label, text, sizeof(text));
    EXPECT_STREQ(text, "Width:");
}

} // namespace
