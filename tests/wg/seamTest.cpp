#include <gtest/gtest.h>

#include <string>

#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/testing/modalSeam.h"
#include "wg/window.h"
#include "wgTestSupport.h"

namespace {

// A command dialog as the program writes them: a number field and a check box, read on OK,
// with a message box when the number is out of range (the dialog then stays open).
struct Settings {
    int32_t amount = 0;
    uint32_t keep = 0;
    int refusals = 0;
};

LRESULT CALLBACK settingsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Settings* s = (Settings*)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
        wgEditCreate(window, "", 20, 30, 60, 20, 10);
        wgEditSetInt(GetDlgItem(window, 10), ((Settings*)lParam)->amount, 0);
        wgCheckBoxCreate(window, "Keep", 20, 60, 80, 20, 11);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            int32_t amount = 0;
            wgEditGetInt(GetDlgItem(window, 10), &amount, 0);
            if (amount > 100) {
                s->refusals++;
                wgMessageBox(window, "Amount too big!", "Ardentia Error", 0);
                return 0;
            }
            s->amount = amount;
            s->keep = wgCheckBoxGetCheck(GetDlgItem(window, 11));
            wgWindowClose(window, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            wgWindowClose(window, IDCANCEL);
        }
        return 0;
    default:
        return 0;
    }
}

struct SeamFixture : ::testing::Test {
    void SetUp() override { wgSeamClear(); }
};

TEST_F(SeamFixture, FieldValuesReachTheDialog)
{
    Settings s;
    s.amount = 3;
    wgSeamAnswer(IDOK);
    wgSeamAnswerField(10, "42");
    wgSeamAnswerField(11, "1");
    EXPECT_EQ(wgDialogBox(nullptr, "Settings", 0, 0, 220, 140, settingsProc, (LPARAM)&s), IDOK);
    EXPECT_EQ(s.amount, 42);
    EXPECT_EQ(s.keep, 1u);
    EXPECT_EQ(wgSeamPending(), 0);
    // Cancel leaves the settings alone.
    wgSeamAnswer(IDCANCEL);
    wgSeamAnswerField(10, "7");
    EXPECT_EQ(wgDialogBox(nullptr, "Settings", 0, 0, 220, 140, settingsProc, (LPARAM)&s), IDCANCEL);
    EXPECT_EQ(s.amount, 42);
}

TEST_F(SeamFixture, NestedMessageBoxTakesTheNextAnswer)
{
    Settings s;
    wgSeamAnswer(IDOK);
    wgSeamAnswerField(10, "500");
    wgSeamAnswer(IDOK); // the "Amount too big!" box
    wgSeamAnswer(IDOK); // the dialog again, with a sound value
    wgSeamAnswerField(10, "50");
    EXPECT_EQ(wgDialogBox(nullptr, "Settings", 0, 0, 220, 140, settingsProc, (LPARAM)&s), IDOK);
    EXPECT_EQ(s.refusals, 1);
    EXPECT_EQ(s.amount, 50);
    ASSERT_EQ(wgSeamShownCount(), 2);
    EXPECT_STREQ(wgSeamShownAt(0).title, "Settings");
    EXPECT_EQ(wgSeamShownAt(0).messageBox, 0);
    EXPECT_STREQ(wgSeamShownAt(1).title, "Ardentia Error");
    EXPECT_STREQ(wgSeamShownAt(1).text, "Amount too big!");
    EXPECT_EQ(wgSeamPending(), 0);
}

TEST_F(SeamFixture, DialogLeftOpenEndsWhenAnswersRunOut)
{
    Settings s;
    wgSeamAnswer(IDOK);
    wgSeamAnswerField(10, "500");
    wgSeamAnswer(IDOK); // the message box; then nothing is left for the dialog
    EXPECT_EQ(wgDialogBox(nullptr, "Settings", 0, 0, 220, 140, settingsProc, (LPARAM)&s), -1);
    EXPECT_EQ(s.refusals, 1);
    ASSERT_EQ(wgSeamShownCount(), 2);
    EXPECT_EQ(wgSeamShownAt(0).stuck, 1);
}

} // namespace
