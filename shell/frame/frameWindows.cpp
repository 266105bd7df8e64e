/*
 * Decides which windows and menus the frame code works on: a copy given to frameWindowsSet
 * replaces start-up's four together, null members included, and otherwise every call asks start-up
 * afresh.
 */
#include "shell/frame/frameWindows.h"

#include "shell/startup.h"

namespace {
FrameWindows own;
bool set;
}  // namespace

void frameWindowsSet(const FrameWindows* w) {
  set = w != nullptr;
  own = w ? *w : FrameWindows{};
}
HWND frameScreen() { return set ? own.screen : screenGetWindow(); }
HWND frameMain() { return set ? own.frame : frameGetWindow(); }
HWND frameMdiClient() { return set ? own.client : mdiClientGetWindow(); }
const MainMenus* frameMenus() { return set ? own.menus : mainMenusGet(); }
HINSTANCE frameInstance() {
  HINSTANCE instance = programGetInstance();
  return instance ? instance : GetModuleHandleA(nullptr);
}
