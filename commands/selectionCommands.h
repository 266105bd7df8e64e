// The Mask menu's commands on the whole selection, and the selection-rectangle step Feather and
// Deselect record.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/geometry.h"

struct Project;

// The program-wide feather radius, 20 until the Feather dialog sets it (then 1 to 255).
uint32_t featherGetRadius();
LRESULT CALLBACK featherDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Blurs the selection mask inside the selection bounds; 0 without a project or mask.
int selectionFeather(Project* project, uint32_t radius);
// Saves the mask inside rect (parts off the canvas as 0) and adds the step; 0 when the backup could
// not be made ("Not enough memory!" shown) and the caller must change nothing.
int historyAddSelectionRect(Project* project, const Rect* rect, const char* title);
LRESULT CALLBACK loadSelectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
