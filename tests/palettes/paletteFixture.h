// The palette tests' shared set-up under Wine: a screen window standing in for the program's frame,
// palette descriptors that open floating, the shelves' requester answer, and the popup menu helpers.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

#include "host/fileRequester.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"

namespace paletteTest {

inline void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// An 800 x 600 screen of the class given as both screen and frame, with the default descriptors; null
// when it could not be made.
inline HWND screenCreate(const char* className) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA c = {};
  c.lpfnWndProc = DefWindowProcA;
  c.hInstance = instance;
  c.lpszClassName = className;
  RegisterClassA(&c);
  HWND screen = CreateWindowExA(0, className, "Ardentia", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600,
                                nullptr, nullptr, instance, nullptr);
  if (!screen) return nullptr;
  FrameWindows windows = {screen, screen, nullptr, nullptr};
  frameWindowsSet(&windows);
  frameDescriptorsDefault();
  return screen;
}

inline void screenFree(HWND screen) {
  frameWindowsSet(nullptr);
  DestroyWindow(screen);
}

// The palette's descriptor floating, open and expanded, so that paletteToggle shows its own window.
inline WGPaletteDescriptor* descriptorFloating(int palette) {
  WGPaletteDescriptor* d = frameDescriptorGet(paletteDescriptorSlot(palette));
  if (d) {
    d->docked = 0;
    d->closed = 0;
    d->expanded = 1;
  }
  return d;
}

// The requester's seam: keeps the title asked with and answers requestedPath (Cancel when empty).
inline std::string requestedPath, requestedTitle;
inline int requesterAnswer(FileRequesterCall* call, void*) {
  requestedTitle = call->title ? call->title : "";
  if (requestedPath.empty()) return 0;
  strncpy(call->file, requestedPath.c_str(), call->fileSize - 1);
  return 1;
}

// Runs action from inside the modal loop of the popup menu that the next call opens.
inline void (*popupAction)();
inline void CALLBACK popupTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (popupAction) popupAction();
}
inline void whenPopupOpens(void (*action)()) {
  popupAction = action;
  SetTimer(nullptr, 0, 50, popupTimer);
}
// Pointer over row k of the open popup, then the button released there.
inline void chooseRow(int row) {
  HWND popup = wgPopupMenuGetLast();
  if (!popup) return;
  POINT p = {20, 1 + 18 * row + 9};
  ClientToScreen(popup, &p);
  SetCursorPos(p.x, p.y);
  SendMessageA(popup, WM_MOUSEMOVE, 0, MAKELPARAM(20, 1 + 18 * row + 9));
  SendMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(20, 1 + 18 * row + 9));
}

}  // namespace paletteTest
