/*
 * Carries a palette dialog through WM_INITDIALOG in three steps: make the palette window, put the
 * dialog into it, then size and show it; without a window the last two do nothing.
 */
#include "palettes/paletteDialog.h"

#include "wg/palette.h"

int paletteDialogCreate(HWND dialog, LPARAM lParam, HWND* window) {
  WGPaletteDescriptor* descriptor = reinterpret_cast<WGPaletteDescriptor*>(lParam);
  *window = descriptor ? wgPaletteCreate(descriptor) : nullptr;
  if (descriptor && !*window) {
    DestroyWindow(dialog);
    return 0;
  }
  return 1;
}

void paletteDialogAdopt(HWND window, HWND dialog) {
  if (!window) return;
  SetParent(dialog, window);
  wgPaletteSetUserData(window, dialog);
}

void paletteDialogShow(HWND window, LPARAM lParam, const char* title, int width, int height) {
  if (!window) return;
  WGPaletteDescriptor* descriptor = reinterpret_cast<WGPaletteDescriptor*>(lParam);
  if (title) wgPaletteSetTitle(window, title, 0);
  wgPaletteSetSize(window, width, height, 0);
  // A window exists only if there was a descriptor, so it is not null here.
  wgPaletteSetExpanded(window, descriptor->expanded ? 1 : 0, 1);
  ShowWindow(window, SW_SHOW);
}
