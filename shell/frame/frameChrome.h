// The screen window's chrome made at start-up after the main frame: the status bar, the Palettes
// dock at the right and the Commands dock at the left, the nine palettes and the tear-off menu
// windows, from the descriptors of the user's layout; then the layout and the menu state.
#pragma once
#include <windows.h>

// Before the profile is loaded: the profile makes and opens the docks through the frame and takes
// the palette and tear-off descriptors from it.
void frameChromeInstallHooks();
// 1 when the tear-off class could be registered (the rest is made as far as it goes).
int frameChromeCreate(HINSTANCE instance);
// Shutdown: the palette container and the status bar go.
void frameChromeDestroy();
