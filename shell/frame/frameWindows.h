// The windows and menus the frame's parts work with: the screen window, the main frame, the MDI
// client and the main menu. Start-up's own by default; a test frame may set its own.
#pragma once
#include <windows.h>

struct MainMenus;

struct FrameWindows {
  HWND screen, frame, client;
  const MainMenus* menus;
};
// Copied; null returns to start-up's windows.
void frameWindowsSet(const FrameWindows* windows);
HWND frameScreen();
HWND frameMain();
HWND frameMdiClient();
const MainMenus* frameMenus();
// The module of the program's resources: the program instance, or the running module before start-up.
HINSTANCE frameInstance();
