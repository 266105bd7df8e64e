// Menu state: the enabled and greyed states and some texts of the main menu's items, kept in step
// with the active project, and the canvas view's context menus.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct Project;
struct MainMenus;

// What the rules read of a project.
struct MenuStateFacts {
  int hasProject;
  int modified;
  int quickMask;
  uint32_t colorMode;
  uint32_t stepCount, undoCount, redoCount;
  char undoName[257];  // the last undoable step
  char redoName[257];  // the first redoable step
  int clipboardHasImage;
  uint32_t objectCount;
  uint32_t activeKind;   // 0 raster, 1 pixel filter, 2 type
  int activeHasLayerMask;
  int activeMaskInUse;   // object flag 4
};

// Where the rules read a project's undo history (steps counted from 0, oldest first).
struct MenuHistorySource {
  uint32_t (*stepCount)(Project* project);
  uint32_t (*undoCount)(Project* project);
  uint32_t (*redoCount)(Project* project);
  int (*stepName)(Project* project, uint32_t index, char* out, size_t size);
};
// Copied; null restores the least form (no project has any step).
void menuStateSetHistorySource(const MenuHistorySource* source);

// The facts of a project (null: no project); 1 when a project was read.
int menuStateFactsFromProject(Project* project, MenuStateFacts* facts);
// Applies the rules to the menus; 0 without menus or facts.
int menuStateApply(const MainMenus* menus, const MenuStateFacts* facts);
// Both, for the program's main menu, and re-renders the tear-offs showing the changed menus.
void menuStateRefresh(Project* project);
// The same under its program-wide name (the main frame, the project windows, tools, palettes).
void menuUpdateState(Project* project);
// How many refreshes ran (tests).
int menuStateRefreshCount();

// The context menu resource for a middle click with Ctrl and Alt held or not and the tool; 0 for none.
int contextMenuFor(int ctrl, int alt, int32_t tool);
// The canvas view's middle-button context menu; acts on WM_MBUTTONUP only; answers 1.
int contextMenuShow(HWND view, UINT message, WPARAM keyState, LPARAM lParam);
// The loaded context menu of a resource id (loaded on first use, kept); null when it cannot be.
HMENU contextMenuGet(int id);
