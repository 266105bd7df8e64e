/*
 * Holds the single hook that modal dialogs report to; while none is set, openings go unreported
 * and no message is treated as its own.
 */
#include "wg/modalSeam.h"

namespace {
WGModalHook modalHook;
UINT modalMessage;
}  // namespace

void wgModalSetHook(WGModalHook hook, UINT message) {
  modalHook = hook;
  modalMessage = hook ? message : 0;
}

void wgModalOpened(HWND dialog) {
  if (modalHook) modalHook(dialog, WG_MODAL_OPENED, 0);
}

int wgModalHandle(HWND dialog, UINT message, WPARAM wParam) {
  if (!modalHook || !modalMessage || message != modalMessage) return 0;
  modalHook(dialog, WG_MODAL_POKE, wParam);
  return 1;
}
