// The Plug-In Manager dialog: its controls, and OK ends it with 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/pluginStartup.h"
#include "wg/toolkit.h"

namespace {

// Opens the modal dialog and inspects it from a timer that fires while the dialog runs its own
// message loop. The timer callback finds the window on the current thread, copies control
// rectangles and texts into one shared record, and posts OK. The test body reads that record only
// after the dialog call has returned.
struct Seen {
  int found;
  RECT label, button, list;
  char labelText[32], buttonText[32];
  char title[64];
};
Seen seen;

RECT childRect(HWND dialog, int id) {
  RECT r = {0, 0, 0, 0};
  HWND child = GetDlgItem(dialog, id);
  if (!child) return r;
  GetWindowRect(child, &r);
  // Converts both corners from screen to the dialog's client coordinates, so the expected
  // positions do not depend on where the window lies.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

BOOL CALLBACK findManager(HWND window, LPARAM out) {
  if (!GetDlgItem(window, 2050)) return TRUE;
  *reinterpret_cast<HWND*>(out) = window;
  return FALSE;
}

void CALLBACK closeManager(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findManager, reinterpret_cast<LPARAM>(&dialog));
  // An early tick finds nothing and leaves the timer running, so the next tick tries again.
  if (!dialog) return;
  KillTimer(nullptr, timer);
  seen.found = 1;
  seen.label = childRect(dialog, 2048);
  seen.button = childRect(dialog, 2049);
  seen.list = childRect(dialog, 2050);
  GetDlgItemTextA(dialog, 2048, seen.labelText, sizeof seen.labelText);
  GetDlgItemTextA(dialog, 2049, seen.buttonText, sizeof seen.buttonText);
  GetWindowTextA(dialog, seen.title, sizeof seen.title);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

}  // namespace

TEST(PluginManager, ShowsItsControlsAndClosesWithOk) {
  if (!GetEnvironmentVariableA("DISPLAY", nullptr, 0)) GTEST_SKIP() << "needs a display";
  ASSERT_EQ(wgInit(GetModuleHandleA(nullptr)), 1);
  SetTimer(nullptr, 0, 50, closeManager);
  LRESULT result = pluginManagerOpen(nullptr, 40144, 0);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(seen.found, 1);
  EXPECT_STREQ(seen.labelText, "Class");
  EXPECT_STREQ(seen.buttonText, "N/A");
  EXPECT_EQ(seen.label.left, 8);
  EXPECT_EQ(seen.label.top, 32);
  EXPECT_EQ(seen.label.right - seen.label.left, 48);
  EXPECT_EQ(seen.button.left, 64);
  EXPECT_EQ(seen.button.right - seen.button.left, 196);
  EXPECT_EQ(seen.list.left, 64);
  EXPECT_EQ(seen.list.top, 64);
}
