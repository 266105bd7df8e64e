// Least forms of what the project window and the project record call of their neighbours until
// those are built: palette notification, menu state and status bar refresh, saving a project, and
// the Quick Mask and Objects palette defaults. Each one says what it stands for.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;

// Palette container: sends WM_PALETTE_NOTIFY to the palettes (none are open yet).
void paletteNotifyAll(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Menu state for the project that is now active (null for none).
void menuUpdateState(Project* project);
void statusBarUpdate();

// Project files: writes the project to a project file at the path; on success clears the modified
// flag and answers 1. Until the project file writer exists every save fails.
int projectSaveToPath(Project* project, const char* path);
// Save As requester for the active project; the frame ignores the result.
LRESULT cmdSaveProjectAs(HWND frame, WPARAM wParam, LPARAM lParam);
// Test seam: the save that projectSaveToPath and cmdSaveProjectAs perform (null: the least form).
typedef int (*ProjectSaveProc)(Project* project, const char* path);
void projectServicesSetSave(ProjectSaveProc proc);

// Quick Mask defaults of new projects and the Objects palette's thumbnail size.
int quickMaskGetColor(uint8_t* rgb);
int quickMaskGetOpacity(uint8_t* opacityAndInverted);
uint16_t objectListItemGetWidth();
uint16_t objectListItemGetHeight();

// What the stand-ins saw (tests): the project of the last menuUpdateState and its count.
Project* projectServicesLastMenuProject();
int projectServicesMenuUpdates();
