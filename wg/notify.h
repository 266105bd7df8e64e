// The block that palette windows and dock columns hand to their owner's notify callback.
#pragma once

#include <windows.h>
#include <stdint.h>

struct WGNotify {
  uint32_t code;
  HWND source;      // the palette or the dock column
  int32_t cursorX;  // screen coordinates; filled by palettes only
  int32_t cursorY;
};

// Takes the address of the block. Its result is handed back by the toolkit: WM_SETCURSOR answers with
// it, and a palette relays out its dock column after "Undock" only when it is nonzero.
typedef uint32_t (*WGNotifyProc)(WGNotify* notify);
