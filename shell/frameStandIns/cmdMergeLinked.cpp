// Until Merge Linked is built: it shows its name and changes nothing.
#include "shell/commandStandIns.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

LRESULT cmdMergeLinked(HWND frame, WPARAM, LPARAM) {
  if (!projectGetActive()) return 0;
  wgMessageBox(frame, "Merge Linked", "Ardentia", MB_OK);
  return 1;
}
