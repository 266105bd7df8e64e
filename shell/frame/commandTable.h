// The main frame's command dispatch: one table of the fixed command ids (40001 to 40644) with the
// handler each one runs and whether the menus are refreshed after it, and the dynamic ranges of the
// plug-in menus and the recent projects.
#pragma once
#include <windows.h>

#include <cstdint>

#include "shell/commandHandlers.h"
#include "shell/frame/screenLayout.h"

enum { commandFirstId = 40001, commandLastId = 40644 };

struct CommandEntry {
  uint16_t id;
  CommandHandler handler;
  uint8_t refresh;   // 1: menuUpdateState for the active project after the handler
  const char* name;  // the handler's name, for logs and tests
};

extern const CommandEntry commandTable[];
extern const int commandTableCount;

// The entry of a fixed id; null for an id without an action or outside 40001 to 40644.
const CommandEntry* commandTableFind(int id);

// The handler of a dynamic id (filters, import, export, recent projects), with its name; null when
// the id is in none of the ranges.
CommandHandler commandDynamicFind(int id, const char** name);

// Runs a WM_COMMAND of the main frame: 1 when a fixed entry ran (the frame answers 0), 0 when the
// message goes on to DefFrameProc (dynamic ids after their handler, ids without an action).
int commandDispatch(HWND frame, WPARAM wParam, LPARAM lParam);

// Test seam: called in place of every handler the dispatch would run (null: the handlers run).
typedef LRESULT (*CommandRecorder)(const char* name, CommandHandler handler, HWND frame, WPARAM wParam,
                                   LPARAM lParam);
void commandSetRecorder(CommandRecorder recorder);

// The MDI client over the frame's client area, one pixel wider (after every fixed command).
void frameMdiRelayout(HWND frame);

// The program-wide keyboard flag that Tab inverts.
int commandGetTabFlag();
