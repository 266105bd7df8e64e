// Until the tools' cursors are built: the precise cross while Caps Lock is on, else the arrow.
#include "shell/toolHandlers.h"

void toolSetCursor(int32_t) {
  SetCursor(LoadCursor(nullptr, (GetKeyState(VK_CAPITAL) & 1) ? IDC_CROSS : IDC_ARROW));
}
