// What the docking palettes' dialogs share: their palette window's making, showing and letting go.
#pragma once
#include <windows.h>

// WM_INITDIALOG: the palette window from the descriptor in lParam (window null without one). 0 when
// the window could not be made: the dialog is destroyed then.
int paletteDialogCreate(HWND dialog, LPARAM lParam, HWND* window);
// The palette window (if any) takes the dialog in and knows it.
void paletteDialogAdopt(HWND window, HWND dialog);
// The palette window (if any) titled (title null keeps it), sized, expanded as the descriptor in
// lParam says and shown.
void paletteDialogShow(HWND window, LPARAM lParam, const char* title, int width, int height);
