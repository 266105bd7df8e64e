/*
 * Runs real dialogs and windows of the toolkit and checks their placement, dragging, cursors,
 * colours, resizing and closing. A test first queues answers with the modal seam and then opens a
 * dialog; while that is up, an inspect function receives its handle, sends it messages and stores
 * measurements through a data pointer. The test compares these after the dialog call has returned.
 * testDialogProc is the shared callback: it notes what it receives in the global seen and closes
 * with 100 plus the button id, or with 55 on WM_CLOSE. Answers must be queued before the dialog
 * opens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wg/button.h"
#include "wg/dialogMath.h"
#include "wg/testing/modalSeam.h"
#include "wg/wgBase.h"
#include "wg/window.h"
#include "wgTestSupport.h"

namespace {

// What the dialog callback saw.
struct Seen {
    // Every message in order of arrival, so a test can clear the list and then look for one that a
    // later step must cause.
    std::vector<UINT> messages;
    LPARAM initParam = 0;
    int presses = 0;
    // What the callback returns for WM_SETCURSOR. Nonzero means that it has set cursorToSet itself
    // and the toolkit must leave the cursor alone.
    int cursorAnswer = 0;
    HCURSOR cursorToSet = nullptr;
    int paints = 0;
};
// Global because the callback has no parameter for test data. The fixture resets it before each
// test, but several dialogs within one test add to the same record.
Seen seen;

// Plays the application's part for dialogs and for windows of WGWindowClass. Returning 0 leaves a
// message to the toolkit, which is how the colour and cursor tests get to see its defaults.
LRESULT CALLBACK testDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
    case WM_CREATE:
        // Both creation messages carry the caller's own parameter directly in lParam. For
        // WM_CREATE this differs from plain Windows, where lParam points to a CREATESTRUCT.
        seen.initParam = lParam;
        return 0;
    case WM_COMMAND:
        // IDOK is 1 and IDCANCEL is 2, so the dialog calls return 101 and 102. The offset
        // separates a result that came through this callback from a bare button id.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            wgWindowClose(window, 100 + LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        wgWindowClose(window, 55);
        return 1;
    case WM_LBUTTONDOWN:
        seen.presses++;
        return 0;
    case WM_SETCURSOR:
        if (seen.cursorAnswer)
            SetCursor(seen.cursorToSet);
        return seen.cursorAnswer;
    case WM_PAINT:
        seen.paints++;
        return 0;
    default:
        return 0;
    }
}

// Gives a child's rectangle in the dialog's client coordinates, or an empty one if there is no
// such child.
RECT childRect(HWND dialog, int id)
{
    RECT r = {};
    HWND child = GetDlgItem(dialog, id);
    if (child) {
        GetWindowRect(child, &r);
        // A RECT is laid out as two points, so a count of 2 converts both corners in one call.
        MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    }
    return r;
}

std::string childText(HWND dialog, int id)
{
    char text[64] = {0};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

struct DialogFixture : ::testing::Test {
    void SetUp() override
    {
        seen = Seen();
        // Drops answers and records left by an earlier test, which would otherwise be used up by
        // the first dialog of this one.
        wgSeamClear();
    }
    // An answer still pending means that a dialog the test expected was not shown, or ended before
    // using it.
    void TearDown() override { EXPECT_EQ(wgSeamPending(), 0); }
};

struct Placement {
    RECT client, window, ok, cancel;
    std::string okText, cancelText;
};

// Takes all measurements while the dialog exists, because its handle is of no use once wgDialogBox
// has returned.
void inspectPlacement(HWND dialog, void* data)
{
    Placement* p = (Placement*)data;
    GetClientRect(dialog, &p->client);
    GetWindowRect(dialog, &p->window);
    p->ok = childRect(dialog, IDOK);
    p->cancel = childRect(dialog, IDCANCEL);
    p->okText = childText(dialog, IDOK);
    p->cancelText = childText(dialog, IDCANCEL);
}

TEST_F(DialogFixture, StandardDialogButtonsAndCentring)
{
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int width, height, expectedWidth, ok, cancel;
    } cases[] = {{150, 120, 176, 32, 104}, {176, 100, 176, 32, 104}, {300, 200, 300, 156, 228}};
    for (const Case& c : cases) {
        Placement p;
        wgSeamAnswerWith(IDOK, inspectPlacement, &p);
        // The position (5, 7) has no effect because the dialog is centred on the screen. A width
        // of 150 is first raised to 176, and the centring uses the raised width.
        INT_PTR result = wgDialogBox(nullptr, "Size", 5, 7, c.width, c.height, testDialogProc, 1234);
        EXPECT_EQ(result, 101);
        EXPECT_EQ(seen.initParam, 1234);
        EXPECT_EQ(p.client.right, c.expectedWidth) << c.width;
        EXPECT_EQ(p.client.bottom, c.height);
        // Client width and window width are interchangeable here because the dialog has no system
        // border.
        EXPECT_EQ(p.window.left, (screenW - c.expectedWidth) / 2);
        EXPECT_EQ(p.window.top, (screenH - c.height) / 2);
        EXPECT_EQ(p.ok.left, c.ok);
        EXPECT_EQ(p.cancel.left, c.cancel);
        EXPECT_EQ(p.ok.top, c.height - 26);
        EXPECT_EQ(p.ok.right - p.ok.left, 64);
        EXPECT_EQ(p.ok.bottom - p.ok.top, 20);
        EXPECT_LE(p.cancel.right, p.client.right);
        EXPECT_EQ(p.okText, "OK");
        EXPECT_EQ(p.cancelText, "Cancel");
    }
    wgSeamAnswer(IDCANCEL);
    EXPECT_EQ(wgDialogBox(nullptr, "Size", 0, 0, 200, 100, testDialogProc, 0), 102);
}

// The result becomes 1 only if neither button exists and the client area is still exactly 120 by
// 80, narrower than the 176 that a dialog with buttons would be widened to.
void inspectPlainHasNoButtons(HWND dialog, void* data)
{
    *(int*)data = (GetDlgItem(dialog, IDOK) == nullptr && GetDlgItem(dialog, IDCANCEL) == nullptr) ? 1 : 0;
    RECT r;
    GetClientRect(dialog, &r);
    if (r.right != 120 || r.bottom != 80)
        *(int*)data = 0;
}

TEST_F(DialogFixture, PlainDialogHasNoBarAndKeepsItsSize)
{
    int ok = 0;
    wgSeamAnswerWith(IDOK, inspectPlainHasNoButtons, &ok);
    EXPECT_EQ(wgPlainDialogBox(nullptr, "Plain", 0, 0, 120, 80, testDialogProc, 9), 101);
    EXPECT_EQ(ok, 1);
}

struct DragResult {
    POINT before, after;
    int captured, releasedCapture;
    int pressesSeen;
};

// Presses at a client point, moves 10 right and 5 down, and releases. The messages are sent rather
// than posted, so each has been handled before the next line reads the capture or the position.
void dragBy(HWND dialog, int x, int y, DragResult* d)
{
    RECT r;
    GetWindowRect(dialog, &r);
    d->before = {r.left, r.top};
    // Counted as a difference so that presses from earlier steps do not matter.
    int pressesBefore = seen.presses;
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    d->captured = GetCapture() == dialog;
    SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 10, y + 5));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x + 10, y + 5));
    d->releasedCapture = GetCapture() != dialog;
    GetWindowRect(dialog, &r);
    d->after = {r.left, r.top};
    d->pressesSeen = seen.presses - pressesBefore;
}

void inspectDragBody(HWND dialog, void* data)
{
    // The point lies below the strip and well above the button row, which starts at 150 - 26 = 124
    // in the standard dialog.
    dragBy(dialog, 60, 40, (DragResult*)data);
}

void inspectDragStrip(HWND dialog, void* data)
{
    dragBy(dialog, 60, 5, (DragResult*)data);
}

TEST_F(DialogFixture, StandardDialogDragsFromItsBody)
{
    DragResult d = {};
    wgSeamAnswerWith(IDOK, inspectDragBody, &d);
    EXPECT_EQ(wgDialogBox(nullptr, "Drag", 0, 0, 200, 150, testDialogProc, 0), 101);
    EXPECT_EQ(d.captured, 1);
    EXPECT_EQ(d.releasedCapture, 1);
    EXPECT_EQ(d.after.x - d.before.x, 10);
    EXPECT_EQ(d.after.y - d.before.y, 5);
    // The press that starts a drag is consumed by the dialog and does not reach the callback.
    EXPECT_EQ(d.pressesSeen, 0);
}

TEST_F(DialogFixture, PlainDialogDragsOnlyByItsStrip)
{
    DragResult body = {}, strip = {};
    // An answer of 0 inspects the dialog without ending it, so the IDOK queued next is what closes
    // this same dialog.
    wgSeamAnswerWith(0, inspectDragBody, &body);
    wgSeamAnswer(IDOK);
    EXPECT_EQ(wgPlainDialogBox(nullptr, "Drag", 0, 0, 200, 150, testDialogProc, 0), 101);
    EXPECT_EQ(body.pressesSeen, 1); // the press below the strip reached the callback
    EXPECT_EQ(body.after.x, body.before.x);
    wgSeamAnswerWith(IDOK, inspectDragStrip, &strip);
    EXPECT_EQ(wgPlainDialogBox(nullptr, "Drag", 0, 0, 200, 150, testDialogProc, 0), 101);
    EXPECT_EQ(strip.pressesSeen, 0);
    EXPECT_EQ(strip.after.x - strip.before.x, 10);
    EXPECT_EQ(strip.after.y - strip.before.y, 5);
}

struct CursorResult {
    HCURSOR withZero, withOne;
};

// Asks for the cursor twice, first with a callback that declines and then with one that sets the
// hand. The callback's answer is reset at the start because this runs once per dialog form.
void inspectCursor(HWND dialog, void* data)
{
    CursorResult* c = (CursorResult*)data;
    seen.cursorAnswer = 0;
    // Clears the cursor first, so that the one read back must have been set by the message and is
    // not left over.
    SetCursor(nullptr);
    SendMessageA(dialog, WM_SETCURSOR, (WPARAM)dialog, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    c->withZero = GetCursor();
    seen.cursorAnswer = 1;
    seen.cursorToSet = LoadCursorA(nullptr, (LPCSTR)IDC_HAND);
    SendMessageA(dialog, WM_SETCURSOR, (WPARAM)dialog, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    c->withOne = GetCursor();
}

TEST_F(DialogFixture, CursorSlotTwoUnlessTheCallbackSetsOne)
{
    HCURSOR cross = LoadCursorA(nullptr, (LPCSTR)IDC_CROSS);
    // Cursor slots are shared by the whole toolkit and the framed window test reads slot 2 as
    // well, so the old cursor is put back at the end.
    HCURSOR saved = wgGetCursor(2);
    wgSetCursor(2, cross, 0);
    for (int standard = 0; standard < 2; standard++) {
        CursorResult c = {};
        wgSeamAnswerWith(IDOK, inspectCursor, &c);
        if (standard)
            wgDialogBox(nullptr, "Cursor", 0, 0, 200, 100, testDialogProc, 0);
        else
            wgPlainDialogBox(nullptr, "Cursor", 0, 0, 200, 100, testDialogProc, 0);
        EXPECT_EQ(c.withZero, cross);
        // Loading a system cursor again returns the same shared handle, so handles can be compared
        // and need no destroying.
        EXPECT_EQ(c.withOne, LoadCursorA(nullptr, (LPCSTR)IDC_HAND));
    }
    wgSetCursor(2, saved, 0);
}

struct ColorResult {
    HBRUSH dialogBrush, staticBrush;
    COLORREF staticText;
    int staticMode;
};

// Sends the colour messages with a memory DC of its own, so nothing has to be painted on the
// screen.
void inspectColors(HWND dialog, void* data)
{
    ColorResult* c = (ColorResult*)data;
    HDC dc = CreateCompatibleDC(nullptr);
    // A new DC already has black text. Starting from another colour proves that the handler chose
    // black itself; the background mode needs no such step because it starts as OPAQUE.
    SetTextColor(dc, RGB(1, 2, 3));
    c->dialogBrush = (HBRUSH)SendMessageA(dialog, WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)dialog);
    c->staticBrush = (HBRUSH)SendMessageA(dialog, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)dialog);
    c->staticText = GetTextColor(dc);
    c->staticMode = GetBkMode(dc);
    DeleteDC(dc);
}

TEST_F(DialogFixture, LabelsAndBodyTakeTheSchemeColours)
{
    // Runs the same check on the standard, plain and framed forms. The callback returns 0 for the
    // colour messages, so the brushes come from the toolkit.
    for (int form = 0; form < 3; form++) {
        ColorResult c = {};
        wgSeamAnswerWith(form == 2 ? IDCANCEL : IDOK, inspectColors, &c);
        if (form == 0)
            wgDialogBox(nullptr, "Colours", 0, 0, 200, 100, testDialogProc, 0);
        else if (form == 1)
            wgPlainDialogBox(nullptr, "Colours", 0, 0, 200, 100, testDialogProc, 0);
        else
            wgFrameDialogBox(nullptr, "Colours", 0, 0, 200, 100, testDialogProc, 0);
        EXPECT_EQ(c.dialogBrush, wgGetSysColorBrush(COLOR_BTNFACE)) << form;
        EXPECT_EQ(c.staticBrush, wgGetSysColorBrush(COLOR_BTNFACE)) << form;
        EXPECT_EQ(c.staticText, RGB(0, 0, 0)) << form;
        EXPECT_EQ(c.staticMode, TRANSPARENT) << form;
    }
}

void inspectTitle(HWND dialog, void* data)
{
    *(int*)data = GetWindowTextLengthA(dialog);
}

TEST_F(DialogFixture, LongTitleIsCut)
{
    std::string title(300, 'T');
    int length = 0;
    wgSeamAnswerWith(IDOK, inspectTitle, &length);
    wgDialogBox(nullptr, title.c_str(), 0, 0, 200, 100, testDialogProc, 0);
    // The window title and the title recorded by the seam are both cut from 300 to 255 characters.
    EXPECT_EQ(length, 255);
    EXPECT_EQ(wgSeamShownAt(0).title, std::string(255, 'T'));
}

// --- framed window --------------------------------------------------------------------------

struct FrameResult {
    std::vector<RECT> rects;
    // What wgFrameSizingRect returns for the same drag, kept in step with rects: index i belongs
    // to edge i + 1.
    std::vector<RECT> expected;
    RECT minimumLeft = {}, minimumStart = {};
    int iconic = 0, zoomed = 0, restoredByDoubleClick = 0;
    std::vector<HCURSOR> cursors;
    int recordOk = 0;
};

void pressMoveRelease(HWND w, int x, int y, int dx, int dy)
{
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y + dy));
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y + dy));
}

// Walks one framed window through resizing, border cursors and caption buttons. The order matters:
// the window is put back to its start size before each drag and before the cursor points are used,
// and the close button comes last because it ends the dialog.
void inspectFrame(HWND dialog, void* data)
{
    FrameResult* f = (FrameResult*)data;
    WGWindowRecord* r = wgWindowGetRecord(dialog);
    // These values are checked before anything is switched on: a new framed dialog starts with
    // neither caption nor sizing border.
    f->recordOk = r && r->modal == 1 && r->minimumWidth == 136 && r->minimumHeight == 26 && !r->captionOn &&
                  !r->sizingBorderOn;
    wgWindowSetSizingBorder(dialog, 1, 1);
    RECT start;
    GetWindowRect(dialog, &start);
    const int w = start.right - start.left, h = start.bottom - start.top;
    struct Edge {
        uint32_t edge;
        int x, y, dx, dy;
    } edges[] = {{1, 1, 1, 20, 20},       {2, w / 2, 1, 20, -20},      {3, w - 2, 1, 20, 20},
                 {4, 1, h / 2, -20, 20},  {5, w - 2, h / 2, 20, 20},   {6, w - 2, h - 2, -20, -20},
                 {7, 1, h - 2, 20, 20},   {8, w / 2, h - 2, 20, 20}};
    for (const Edge& e : edges) {
        // Undoes the previous drag, so every edge starts from the same rectangle and the press
        // points stay inside their zones.
        MoveWindow(dialog, start.left, start.top, w, h, TRUE);
        pressMoveRelease(dialog, e.x, e.y, e.dx, e.dy);
        RECT now;
        GetWindowRect(dialog, &now);
        f->rects.push_back(now);
        // The window's behaviour is compared with the function that FrameSizing checks by fixed
        // numbers. The zero minimums select the default of 136 by 26.
        WGSizingState s = {e.edge, start.left, start.top, w, h, 0, 0};
        WGRect32 x = wgFrameSizingRect(&s, e.dx, e.dy);
        f->expected.push_back({x.left, x.top, x.right, x.bottom});
    }
    // Far past the minimum from the left edge.
    MoveWindow(dialog, start.left, start.top, w, h, TRUE);
    f->minimumStart = start;
    // Moving the left edge by the full width asks for a width of 0, which has to stop at 136.
    pressMoveRelease(dialog, 1, h / 2, w, 0);
    GetWindowRect(dialog, &f->minimumLeft);
    MoveWindow(dialog, start.left, start.top, w, h, TRUE);

    // Cursors of the border zones.
    int points[][2] = {{1, 1}, {w - 1, 1}, {1, h / 2}, {w / 2, h - 1}, {w / 2, h / 2}};
    for (auto& p : points) {
        POINT s = {p[0], p[1]};
        ClientToScreen(dialog, &s);
        // WM_SETCURSOR carries no coordinates, so the real pointer has to stand on the point being
        // tested.
        SetCursorPos(s.x, s.y);
        SendMessageA(dialog, WM_SETCURSOR, (WPARAM)dialog, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        f->cursors.push_back(GetCursor());
    }

    // Caption buttons: the inner rectangle is inset by 4, the caption is its top 18 pixels.
    wgWindowSetCaption(dialog, 1, 1);
    RECT client;
    GetClientRect(dialog, &client);
    // Measured from the inner right edge. For a 300 wide window that is 296, which puts the
    // minimize press at 256, the maximize press at 271 and the close press at 291.
    const int right = client.right - 4, y = 4 + 8;
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right - 40, y));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(right - 40, y));
    f->iconic = IsIconic(dialog);
    // Brings back the normal size, for which the saved right edge was measured.
    ShowWindow(dialog, SW_RESTORE);
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right - 25, y));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(right - 25, y));
    f->zoomed = IsZoomed(dialog);
    SendMessageA(dialog, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 8)); // maximized: caption from the top
    f->restoredByDoubleClick = !IsZoomed(dialog);
    // The close button sends WM_CLOSE, which the callback answers by closing with 55.
    GetClientRect(dialog, &client);
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 4 - 5, y));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 4 - 5, y));
}

TEST_F(DialogFixture, FramedWindowResizesCursorsAndCaptionButtons)
{
    FrameResult f;
    // Answer 0 leaves the closing to the close button pressed in inspectFrame. The result 55 shows
    // that WM_CLOSE went through the callback.
    wgSeamAnswerWith(0, inspectFrame, &f);
    EXPECT_EQ(wgFrameDialogBox(nullptr, "Frame", 0, 0, 300, 200, testDialogProc, 77), 55);
    EXPECT_EQ(seen.initParam, 77);
    EXPECT_EQ(f.recordOk, 1);
    // Guards the indexing below; the same is done for the cursors.
    ASSERT_EQ(f.rects.size(), 8u);
    for (size_t i = 0; i < f.rects.size(); i++) {
        EXPECT_EQ(f.rects[i].left, f.expected[i].left) << "edge " << i + 1;
        EXPECT_EQ(f.rects[i].top, f.expected[i].top) << "edge " << i + 1;
        EXPECT_EQ(f.rects[i].right, f.expected[i].right) << "edge " << i + 1;
        EXPECT_EQ(f.rects[i].bottom, f.expected[i].bottom) << "edge " << i + 1;
    }
    // Index 3 is the left edge.
    EXPECT_EQ(f.rects[3].left, f.expected[3].left);
    EXPECT_NE(f.rects[0].left, f.rects[1].left); // the top-left corner moved the left edge
    // Resized from the left below the minimum: 136 wide, the right edge where it was.
    EXPECT_EQ(f.minimumLeft.right - f.minimumLeft.left, 136);
    EXPECT_EQ(f.minimumLeft.right, f.minimumStart.right);
    ASSERT_EQ(f.cursors.size(), 5u);
    EXPECT_EQ(f.cursors[0], wgGetCursor(11));
    EXPECT_EQ(f.cursors[1], wgGetCursor(10));
    EXPECT_EQ(f.cursors[2], wgGetCursor(12));
    EXPECT_EQ(f.cursors[3], wgGetCursor(13));
    EXPECT_EQ(f.cursors[4], wgGetCursor(2));
    EXPECT_EQ(f.iconic, 1);
    EXPECT_EQ(f.zoomed, 1);
    EXPECT_EQ(f.restoredByDoubleClick, 1);
}

TEST_F(DialogFixture, WindowClassWindowsOwnTheirRecord)
{
    // Created directly and not as a dialog, so no answer is queued and the record says it is not
    // modal.
    HWND w = wgWindowCreate(nullptr, "Framed", 0, 0, 240, 160, WS_POPUP | WS_VISIBLE, testDialogProc, 31);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(wgIsClass(w, "WGWindowClass"));
    EXPECT_EQ(seen.initParam, 31);
    WGWindowRecord* r = wgWindowGetRecord(w);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->modal, 0u);
    EXPECT_EQ(r->minimumWidth, 136);
    EXPECT_EQ(wgWindowSetCaption(w, 1, 1), 1);
    EXPECT_EQ(r->captionOn, 1u);
    RECT c;
    GetClientRect(w, &c);
    // The caption is drawn inside the client area, so switching it on does not make the client
    // narrower.
    EXPECT_EQ(c.right, 240);
    // Forgets the creation messages, so the WM_DESTROY found below belongs to the close.
    seen.messages.clear();
    // The window is already destroyed when this returns. The record goes with it, so r must not be
    // used from here on.
    EXPECT_EQ(wgWindowClose(w, 9), 1);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_NE(std::find(seen.messages.begin(), seen.messages.end(), (UINT)WM_DESTROY), seen.messages.end());
    EXPECT_EQ(wgWindowGetRecord(w), nullptr);
}

// The window functions must recognise windows that are not their own: they return 0 or null and
// leave the foreign window as it was.
TEST_F(DialogFixture, ForeignWindowsHaveNoRecord)
{
    TestParent parent;
    EXPECT_EQ(wgWindowGetRecord(parent.window), nullptr);
    EXPECT_EQ(wgWindowGetRecord(nullptr), nullptr);
    EXPECT_EQ(wgWindowClose(parent.window, 1), 0);
    EXPECT_TRUE(IsWindow(parent.window));
    EXPECT_EQ(wgWindowSetCaption(parent.window, 1, 0), 0);
    EXPECT_EQ(wgWindowSetSizingBorder(nullptr, 1, 0), 0);
}

TEST_F(DialogFixture, UnansweredDialogEndsAtOnce)
{
    // With no answer queued the seam ends the dialog with -1 instead of waiting for a user. It is
    // still recorded, with answered at 0.
    EXPECT_EQ(wgDialogBox(nullptr, "Nobody", 0, 0, 200, 100, testDialogProc, 0), -1);
    ASSERT_EQ(wgSeamShownCount(), 1);
    EXPECT_EQ(wgSeamShownAt(0).answered, 0);
    EXPECT_STREQ(wgSeamShownAt(0).title, "Nobody");
}

TEST(ToolkitInit, OneFailedClassFailsInitButOthersRegister)
{
    // Under a second instance, so that the running test's classes (and the shared brushes they hold)
    // stay as they are.
    HINSTANCE real = GetModuleHandleA(nullptr);
    // Window classes are registered per instance, so the handle of another loaded module serves as
    // a separate namespace. GetModuleHandle adds no reference, so nothing has to be released.
    HINSTANCE other = GetModuleHandleA("gdi32.dll");
    ASSERT_NE(other, nullptr);
    WNDCLASSA dummy = {};
    dummy.lpfnWndProc = DefWindowProcA;
    dummy.hInstance = other;
    dummy.lpszClassName = "WGCheckBoxClass";
    // Takes one class name in advance, which makes the toolkit's own registration of that name
    // fail.
    ASSERT_NE(RegisterClassA(&dummy), 0);
    EXPECT_EQ(wgInit(other), 0);
    // The instance is switched even though the start-up reports failure, which is why the test
    // must switch it back at the end.
    EXPECT_EQ(wgGetInstance(), other);
    WNDCLASSA info;
    for (const char* name : {"WGWindowClass", "WGEditClass", "WGMultiLineEditClass"})
        EXPECT_TRUE(GetClassInfoA(other, name, &info)) << name;
    ASSERT_TRUE(GetClassInfoA(other, "WGCheckBoxClass", &info));
    // The class registered first keeps its procedure; the failed attempt does not replace it.
    EXPECT_EQ(info.lpfnWndProc, (WNDPROC)DefWindowProcA);
    // Back to the test's instance: every class is there already, so this start-up fails as well.
    EXPECT_EQ(wgInit(real), 0);
    EXPECT_EQ(wgGetInstance(), real);
    EXPECT_EQ(wgGetSysColor(COLOR_BTNFACE), RGB(148, 150, 148));
}

} // namespace
