// Merge Linked and Merge Visible show their command's name and change nothing.
#include "shell/commandStandIns.h"
#include "shell/project.h"
#include "wg/messageBox.h"

LRESULT cmdMergeLinked(HWND frame, WPARAM, LPARAM) {
  if (!projectGetActive()) return 0;
  wgMessageBox(frame, "Merge Linked", "Ardentia", MB_OK);
  return 1;
}

LRESULT cmdMergeVisible(HWND frame, WPARAM, LPARAM) {
  if (!projectGetActive()) return 0;
  wgMessageBox(frame, "Merge Visible", "Ardentia", MB_OK);
  return 1;
}
