// The status bar under Wine: its fields' texts and switches.
#include "tests/shell/frame/frameFixture.h"

using namespace frameTest;

// One sequence on the shared frame: each step starts from the state the step before left. The
// first texts expect no open project, which the fixture's TearDown provides by closing them after
// each test.
TEST_F(Frame, StatusBarTexts) {
  ASSERT_NE(statusBarCreate(), nullptr);
  statusBarShow();
  char text[128];
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Ready");
  statusBarRefresh();
  statusBarGetText(statusBarProjects, text, sizeof text);
  EXPECT_STREQ(text, "Empty");
  statusBarGetText(statusBarProjectField, text, sizeof text);
  EXPECT_STREQ(text, "");
  statusBarGetText(statusBarZoom, text, sizeof text);
  EXPECT_STREQ(text, "Zoom");
  EXPECT_EQ(GetMenuItemCount(statusBarGetProjectsMenu()), 0);

  // The hint of the item under the pointer, and "Ready" when none.
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(commandNewProject, 0), 0);
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Creates a new project");
  // The low word is the command and the high word, 0x8000, is MF_MOUSESELECT, so the hint must be
  // found with menu flags present.
  SendMessageA(frame, WM_MENUSELECT, 0x80000000u | commandColorModeGrayscale, 0);
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Connvert to grayscale");
  // Flags of 0xFFFF with a null menu handle are how Windows reports a closed menu, so the hint
  // falls back whatever the id.
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(40005, 0xFFFF), 0);
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Ready");
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(commandZoom16To1, 0), 0);  // no hint of its own
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Ready");

  Project* a = projectCreate("First", 640, 480, 8);
  ASSERT_NE(projectOpenWindow(a), nullptr);
  Project* b = projectCreate("Second", 20, 10, 16);
  ASSERT_NE(projectOpenWindow(b), nullptr);
  pump();
  // Second was opened last, so First is activated explicitly; the fields below describe the active
  // project.
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)projectGetWindow(a), 0);
  pump();
  // Zoom is a fraction, here 1/2, shown as 50 %. The fields are written directly, so the bar shows
  // them only after a refresh.
  a->zoomNum = 1;
  a->zoomDen = 2;
  a->gridShown = 1;
  statusBarRefresh();
  statusBarGetText(statusBarProjectField, text, sizeof text);
  EXPECT_STREQ(text, "RGB 640 x 480 G ");
  statusBarGetText(statusBarZoom, text, sizeof text);
  EXPECT_STREQ(text, "@ 50 %");
  // 1/16 is 6.25 percent, and the text keeps only the whole number.
  a->zoomDen = 16;
  statusBarRefresh();
  statusBarGetText(statusBarZoom, text, sizeof text);
  EXPECT_STREQ(text, "@ 6 %");
  HMENU list = statusBarGetProjectsMenu();
  ASSERT_EQ(GetMenuItemCount(list), 2);
  EXPECT_EQ(GetMenuItemID(list, 0), 129u);
  EXPECT_EQ(GetMenuItemID(list, 1), 130u);
  // The check mark follows the active project, not the one opened last.
  EXPECT_TRUE(GetMenuState(list, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(list, 1, MF_BYPOSITION) & MF_CHECKED);
  statusBarGetText(statusBarProjects, text, sizeof text);
  EXPECT_STREQ(text, a->title);

  // "P" with "Mask" unchecked checks "Mask" and turns Quick Mask on; unchecking "Mask" turns it off
  // and unchecks "P".
  HWND bar = statusBarGetWindow();
  HWND maskBox = GetDlgItem(bar, statusBarQuickMask), viewBox = GetDlgItem(bar, statusBarMaskView);
  // Both flags start cleared, so the flags found set afterwards come from the command alone.
  a->flags &= ~(uint32_t)(projectFlagQuickMask | projectFlagMaskView);
  statusBarRefresh();
  // The box is set before its command is sent, which is the state a real click would leave for the
  // handler.
  wgCheckBoxSetCheck(viewBox, 1);
  SendMessageA(bar, WM_COMMAND, statusBarMaskView, 0);
  EXPECT_TRUE(a->flags & projectFlagQuickMask);
  EXPECT_TRUE(a->flags & projectFlagMaskView);
  EXPECT_EQ(wgCheckBoxGetCheck(maskBox), 1u);
  wgCheckBoxSetCheck(maskBox, 0);
  SendMessageA(bar, WM_COMMAND, statusBarQuickMask, 0);
  EXPECT_FALSE(a->flags & projectFlagQuickMask);
  EXPECT_EQ(wgCheckBoxGetCheck(viewBox), 0u);
  // Lets display passes still running end before the navigator takes the capture.
  waitRenders();

  // The navigator pops up from its button and lets the pointer go when it loses the capture.
  RECT screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND navButton = GetDlgItem(bar, statusBarNavigator);
  ASSERT_NE(navButton, nullptr);
  // BM_SETSTATE presses the button without moving the mouse. The popup is then found as the
  // capture holder, and it must differ from the button itself.
  SendMessageA(navButton, BM_SETSTATE, TRUE, 0);
  HWND navigator = GetCapture();
  ASSERT_NE(navigator, nullptr);
  EXPECT_NE(navigator, navButton);
  RECT clip;
  RECT nr;
  GetWindowRect(navigator, &nr);
  EXPECT_EQ(nr.left, 0);
  EXPECT_EQ(nr.bottom, screenRect.bottom);
  // Losing the capture is what closes the navigator; the pump handles whatever that posts before
  // the window is checked.
  ReleaseCapture();
  pump();
  EXPECT_FALSE(IsWindow(navigator));
  GetClipCursor(&clip);
  // With no confinement the clip rectangle spans the screen, so a size equal to the screen's shows
  // the pointer was released.
  EXPECT_EQ(clip.right - clip.left, screenRect.right);
  EXPECT_EQ(clip.bottom - clip.top, screenRect.bottom);
  SendMessageA(navButton, BM_SETSTATE, FALSE, 0);
}
