// What the project window and the project record call of their neighbours.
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
// flag and answers 1.
int projectSaveToPath(Project* project, const char* path);
// Save As requester for the active project; the frame ignores the result.
LRESULT cmdSaveProjectAs(HWND frame, WPARAM wParam, LPARAM lParam);

// Quick Mask defaults of new projects and the Objects palette's thumbnail size.
int quickMaskGetColor(uint8_t* rgb);
int quickMaskGetOpacity(uint8_t* opacityAndInverted);
uint16_t objectListItemGetWidth();
uint16_t objectListItemGetHeight();
