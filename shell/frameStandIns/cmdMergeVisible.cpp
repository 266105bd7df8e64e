// Until Merge Visible is built: it shows its name and changes nothing.
#include "shell/commandStandIns.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

LRESULT cmdMergeVisible(HWND frame, WPARAM, LPARAM) {
  if (!projectGetActive()) return 0;
  wgMessageBox(frame, "Merge Visible", "Ardentia", MB_OK);
  return 1;
}
