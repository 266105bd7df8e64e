// The undo/redo history of a project: its entries are the items of the project's "History Shelf" list
// widget (oldest first, the selected item is the current entry), and the History palette shows the list
// of the active project.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "shell/history/historyCore.h"
#include "wg/shelf.h"

struct Project;

// Every change that is to be undoable ends with one historyAdd. 0 when the step cannot be kept (the
// record has then been freed with action 2; the caller shows "Not enough memory!").
int historyAdd(Project* project, const HistoryStepDesc* desc);
// Nothing happens (answer 1) while the project is busy: a stroke or another operation holds it.
int historyUndo(Project* project);
// 1 while the project is held (busy 0x2) or a filter works on one of its objects (any busy bit).
int historyIsLocked(Project* project);
int historyRedo(Project* project);
int historyGoTo(Project* project, uint32_t index);
uint32_t historyApplyCurrent(Project* project, uint32_t action);
int historyGetCount(Project* project, unsigned* out);
int historyGetUndoCount(Project* project, unsigned* out);
int historyGetRedoCount(Project* project, unsigned* out);
// out holds at least historyNameSize characters.
int historyGetEntryName(Project* project, uint32_t index, char* out);
int historySetLevels(Project* project, unsigned levels);
int historyGetLevels(Project* project, unsigned* out);
int historyClear(Project* project);
int historyTrim(Project* project);
// The Edit menu's Undo and Redo item texts; 1 when the item is to be enabled.
int historyGetUndoTitle(Project* project, char* out, size_t size);
int historyGetRedoTitle(Project* project, char* out, size_t size);

// The counts and names in the form the menu state reads them (its history source).
uint32_t historyMenuStepCount(Project* project);
uint32_t historyMenuUndoCount(Project* project);
uint32_t historyMenuRedoCount(Project* project);
int historyMenuStepName(Project* project, uint32_t index, char* out, size_t size);

HistoryEntry* historyGetEntry(Project* project, uint32_t index);
uint16_t historyGetItemHeight();

// The item callback of every history list.
uint32_t historyItemProc(WGShelfEvent* event);

// The History palette (contents template 420): its dialog procedure, made by the palette container
// with the palette's WGPaletteDescriptor as the creation parameter.
INT_PTR CALLBACK historyPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND historyPaletteGetWindow();
// The list the palette shows (none when no list is shown).
HWND historyPaletteGetShownList();
void historyRefreshPalette();
