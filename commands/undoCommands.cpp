// Edit > Undo, Redo, Levels... and Flush > Undo / Redo History on the active project. None of them
// touches a history while a plug-in run, a stroke or a filter holds the project.
#include <cstdio>

#include "commands/editCommands.h"
#include "shell/commandHandlers.h"
#include "shell/frame/menuState.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "tools/transformFrame.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/window.h"

namespace {

enum { idWarning = 1363, idLevels = 1365 };

// A positive whole number, nothing else: 0, negatives and text give 0.
uint32_t levelsFromField(HWND field) {
  char text[32] = "";
  wgEditGetText(field, text, sizeof text);
  uint32_t value = 0;
  int digits = 0;
  for (const char* c = text; *c; ++c) {
    if (*c == ' ' && !digits) continue;
    if (*c < '0' || *c > '9') return 0;
    if (value > 100000000u) return 0;
    value = value * 10 + uint32_t(*c - '0');
    ++digits;
  }
  return value;
}

LRESULT CALLBACK undoLevelsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Project* project = reinterpret_cast<Project*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      project = reinterpret_cast<Project*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(project));
      wgStaticCreate(dialog, "Warning: some undo/redo data may be lost !", 10, 28, 256, 20, idWarning);
      wgStaticCreate(dialog, "Levels", 10, 56, 46, 20, -1);
      wgEditCreate(dialog, "", 64, 56, 32, 20, idLevels);
      unsigned levels = 0;
      historyGetLevels(project, &levels);
      char text[16];
      snprintf(text, sizeof text, "%u", levels);
      wgEditSetText(GetDlgItem(dialog, idLevels), text);
      EnableWindow(GetDlgItem(dialog, 1), levels > 0 ? TRUE : FALSE);
      return 1;
    }
    case WM_COMMAND:
      if (!project) break;
      switch (LOWORD(wParam)) {
        case idLevels:
          EnableWindow(GetDlgItem(dialog, 1), levelsFromField(GetDlgItem(dialog, idLevels)) ? TRUE : FALSE);
          return 0;
        case 1: {
          uint32_t levels = levelsFromField(GetDlgItem(dialog, idLevels));
          if (!levels) return 0;
          historySetLevels(project, levels);
          wgWindowClose(dialog, 1);
          return 0;
        }
        case 2: wgWindowClose(dialog, 0); return 0;
      }
      return 0;
  }
  return 0;
}

}  // namespace

int projectFlushHistory(Project* project) {
  if (!project || historyIsLocked(project)) return 0;
  unsigned count = 0;
  historyGetCount(project, &count);
  if (!count) return 0;
  char text[160];
  snprintf(text, sizeof text, "The projects contains %u level(s) of undo/redo data.\n Would you like to discard them ?",
           count);
  if (wgMessageBox(projectGetWindow(project), text, "Ardentia", MB_YESNO) != IDYES) return 0;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  historyClear(project);
  SetCursor(previous);
  return 1;
}

// While a transform or crop frame shows, its owner holds the object's buffers and the state it
// restores on cancel: a step swapped under it would be undone again by the cancel, or the apply
// would add a step over an object the history has taken out. The keys then do nothing, as the
// History palette, disabled meanwhile, does.
LRESULT cmdUndo(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project || transformFrameGetMode(project)) return 1;
  historyUndo(project);
  return 1;
}

LRESULT cmdRedo(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project || transformFrameGetMode(project)) return 1;
  historyRedo(project);
  return 1;
}

LRESULT cmdUndoLevels(HWND window, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project || historyIsLocked(project)) return 1;
  wgDialogBox(window, "Undo/Redo Levels...", 0, 0, 300, 132, undoLevelsDialogProc, LPARAM(project));
  menuUpdateState(project);
  return 1;
}

LRESULT cmdFlushHistory(HWND, WPARAM, LPARAM) {
  projectFlushHistory(projectGetActive());
  menuUpdateState(projectGetActive());
  return 1;
}
