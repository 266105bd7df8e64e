// The Project menu's file commands (new, open, save, save as, save all, close, the recent
// projects), the project file's reading and writing for a Project, and the New Project dialog.
#pragma once
#include <windows.h>

#include <cstdint>

#include "commands/recentList.h"

struct Project;

// Menu commands; the command id is the low word of wParam.
LRESULT cmdNewProject(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdOpenProject(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdSaveProject(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdSaveProjectAs(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdSaveAll(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdCloseProject(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdOpenRecent(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdOpenLast(HWND window, WPARAM wParam, LPARAM lParam);

// Project files (.kvr) for a Project.
int projectFileWrite(Project* project, const char* path);
// Reads the file into a new project and opens its window; null (with its message shown, owned by
// window) when the file is not a project file or cannot be read, and then nothing is created.
Project* projectFileRead(HWND window, const char* path);
int pathIsProjectFile(const char* path);

// Opens one path as a project file, or as a picture through projectOpenPicture; nonzero when a
// project was opened. Messages are owned by the owner window.
int projectOpenPath(HWND owner, const char* path);
// Pictures become projects through the picture loaders; the default answers "Unknown file type!".
int projectOpenPicture(HWND owner, const char* path, const char* baseName);
// Writes the project to the path; on success clears the modified flag. 1 on success.
int projectSaveToPath(Project* project, const char* path);

// The recent-projects list (kept in the user profile) and its History submenu.
RecentProjectList* recentListGet();
int recentProjectAdd(const char* path);
// The History submenu from the list; the menu is remembered for later rebuilds (null: the last).
// The main frame's start-up calls it in place of its own least form of recentMenuBuild.
int recentProjectsMenuBuild(HMENU menu);
int menuDeleteAll(HMENU menu);

// The New Project dialog's values, kept between showings.
struct NewProjectSettings {
  HMENU presetMenu, unitsMenu, resolutionUnitsMenu, colorModeMenu, contentsMenu;
  uint32_t presetEndId;
  uint32_t unitButton;
  float width, height, resolution;
  uint32_t widthUnit, heightUnit, resolutionUnit;
  uint32_t colorMode;
  char name[256];
  uint32_t contents;  // 49996 transparent, 49995 white, 49994 black
};
enum {
  newProjectContentsTransparent = 49996,
  newProjectContentsWhite = 49995,
  newProjectContentsBlack = 49994
};
NewProjectSettings* newProjectGetSettings();
// The project the settings describe, with its window; null (after "Not enough memory!") on failure.
Project* newProjectCreate(HWND window, const NewProjectSettings* settings);
// Pixels of one side: 0 when the value does not convert to at least one pixel.
int32_t newProjectPixels(float value, uint32_t unit, float resolution, uint32_t resolutionUnit);
LRESULT CALLBACK newProjectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
