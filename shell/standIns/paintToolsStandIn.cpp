// Until the stroke engine and the fill, line and gradient tools are built: the view's calls arrive
// and change nothing.
#include "shell/toolHandlers.h"

LRESULT paintToolHandleMouse(HWND, UINT message, WPARAM, LPARAM) {
  toolHandlerTrace("paintToolHandleMouse", message);
  return 0;
}
LRESULT paintCanHandleMouse(HWND, UINT message, WPARAM, LPARAM) {
  toolHandlerTrace("paintCanHandleMouse", message);
  return 0;
}
LRESULT magicEraserHandleMouse(HWND, UINT message, WPARAM, LPARAM) {
  toolHandlerTrace("magicEraserHandleMouse", message);
  return 0;
}
LRESULT lineHandleMouse(HWND, UINT message, WPARAM, LPARAM) {
  toolHandlerTrace("lineHandleMouse", message);
  return 0;
}
LRESULT gradientHandleMouse(HWND, UINT message, WPARAM, LPARAM) {
  toolHandlerTrace("gradientHandleMouse", message);
  return 0;
}
