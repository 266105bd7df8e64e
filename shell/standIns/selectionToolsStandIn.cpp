// Until the selection tools are built: the view's calls arrive and select nothing.
#include "shell/toolHandlers.h"

int marqueeBegin(HWND) {
  // The 0 stands where a window message would go, since this call carries none; with no trace set
  // the report does nothing.
  toolHandlerTrace("marqueeBegin", 0);
  return 1;
}
int marqueeDrawFeedback(HWND) {
  toolHandlerTrace("marqueeDrawFeedback", 0);
  return 1;
}
int marqueeTrack(HWND, int32_t, int32_t, int) {
  toolHandlerTrace("marqueeTrack", 0);
  return 1;
}
int marqueeEnd(HWND) {
  toolHandlerTrace("marqueeEnd", 0);
  return 1;
}
int freeSelectionBegin(HWND, int32_t, int32_t) {
  toolHandlerTrace("freeSelectionBegin", 0);
  return 1;
}
int freeSelectionTrack(HWND, int32_t, int32_t) {
  toolHandlerTrace("freeSelectionTrack", 0);
  return 1;
}
int freeSelectionEnd(HWND, int32_t, int32_t) {
  toolHandlerTrace("freeSelectionEnd", 0);
  return 1;
}
int magicWandHandleMouse(HWND, int32_t, int32_t, int16_t) {
  toolHandlerTrace("magicWandHandleMouse", 0);
  return 1;
}
// Unlike its neighbours this leaves no trace entry, so a test cannot see the read.
int16_t magicWandGetTolerance() { return 32; }
// The project is not looked at, so a null one also answers 1.
int selectionMove(Project*, int32_t, int32_t) {
  toolHandlerTrace("selectionMove", 0);
  return 1;
}
