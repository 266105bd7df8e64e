// The status bar along the bottom of the screen window: the menu hint, the active project's mode,
// size and zoom, the Quick Mask switches, the list of open projects, the navigator and zoom drags,
// and the minimise and close buttons.
#pragma once
#include <windows.h>

#include "shell/frame/statusBarText.h"

HWND statusBarCreate();
int statusBarShow();
int statusBarIsShown();
void statusBarDestroy();
HWND statusBarGetWindow();
void statusBarSetText(const char* text);
int statusBarGetHeight();
// Refreshes the bar for the active project.
void statusBarRefresh();
// The same under its program-wide name.
void statusBarUpdate();
// The text of a control of the bar (tests and the configuration); 0 without bar or control.
int statusBarGetText(int id, char* out, int size);
// The projects popup menu as last built (tests).
HMENU statusBarGetProjectsMenu();
// The hint of a command id for WM_MENUSELECT: the hint string, or "Ready" for none.
const char* statusBarHintFor(int id);
