// Until this palette is built: an empty palette window with its title and template.
#include "shell/frame/paletteContainer.h"

INT_PTR CALLBACK colorShelfProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return paletteLeastProc(dialog, message, wParam, lParam);
}
