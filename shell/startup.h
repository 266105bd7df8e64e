// Start-up, the message loop and shutdown of the program, and the program-wide handles they keep.
#pragma once
#include <windows.h>
#include <cstdint>

enum {
  cursorTableSize = 33,
  cursorSlotWait = 14,
  cursorSlotArrow = 15,
};
// The program's cursors by slot; the tools and the shell's windows set their cursors from it.
extern HCURSOR cursorTable[cursorTableSize];
// The cursor resource of each slot; 0 for the two system cursors.
extern const int cursorTableResources[cursorTableSize];

// The main menu (resource 101) and the submenus the program reaches by position.
struct MainMenus {
  HMENU menu;
  HMENU project, edit, view, palettes, canvas, colorMode, object, fx, mask, window, help;
  HMENU import, exportMenu, history;
};
const MainMenus* mainMenusGet();
// Takes the submenus of a loaded main menu by their positions; 0 when one is missing.
int mainMenusTake(HMENU menu, MainMenus* out);

// Registers the three palette messages (all three are tried); 1 when all were registered.
int messagesRegister();
UINT messagePaletteNotify();
UINT messageObjectsUpdate();
UINT messageHistoryUpdate();

// The window whose dialog messages the loop handles first (null for none).
void messageLoopSetDialog(HWND window, int unused = 0);
HWND messageLoopGetDialog();
// Runs the loop until WM_QUIT; its wParam.
int messageLoopRun();
// The same loop with the main frame, the MDI client and the accelerator table given.
int messageLoopRunFor(HWND frame, HWND client, HACCEL table);

// The whole life of the program: start-up, the loop and shutdown; the exit code.
int startupRun(HINSTANCE instance);

// The start-up steps that end the program when they fail. Each failure writes "start-up failed: "
// and the step's name as one line on standard output and shows a message box: the display checks'
// and the 'Math' scan's own, else "Unable to start: " and the step's name.
enum StartupStep {
  startupStepNone = 0,
  startupStepDisplay,
  startupStepMessages,
  startupStepBitmapLibrary,
  startupStepWindowClasses,
  startupStepImageLibrary,
  startupStepMath,
  startupStepScreenWindow,
  startupStepFrame,
  startupStepMenus,
  startupStepMdiClient,
  startupStepCount
};
const char* startupStepName(int step);
// For tests: that step fails as if its call had failed (startupStepNone for none). The 'Math' step
// is not among them: it fails when the server is missing.
void startupSetFailingStep(int step);

// Shows the messages of the display checks for that size and depth (size first); 1 when the
// display will do.
int displayReport(int width, int height, int bitsPerPixel);

// How start-up shows its own fatal messages (system message boxes by default).
typedef int (*StartupMessageBoxProc)(HWND owner, const char* text, const char* caption, UINT type);
StartupMessageBoxProc startupSetMessageBox(StartupMessageBoxProc proc);

HINSTANCE programGetInstance();
HWND screenGetWindow();
HWND frameGetWindow();
HWND mdiClientGetWindow();
HACCEL acceleratorsGet();
void* raxoSessionGet();
