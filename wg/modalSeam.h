// The point where modal toolkit dialogs (wgDialogBox, wgPlainDialogBox, wgFrameDialogBox and so
// wgMessageBox) let a test answer them. The hook is null in the program: only the test library in
// wg/testing/ installs one, so a user's dialogs always wait for the user.
#pragma once

#include <windows.h>

enum WGModalEvent {
  WG_MODAL_OPENED = 1,  // the dialog has initialised and is about to run its modal loop
  WG_MODAL_POKE = 2     // the dialog received the hook's private message (wParam of that message)
};

typedef void (*WGModalHook)(HWND dialog, int event, WPARAM data);

// Installs or removes the hook; message is the private message the hook posts to dialogs.
void wgModalSetHook(WGModalHook hook, UINT message);

// Called by the dialog procedures.
void wgModalOpened(HWND dialog);
// 1 when the message is the hook's private message (then handled); 0 otherwise.
int wgModalHandle(HWND dialog, UINT message, WPARAM wParam);
