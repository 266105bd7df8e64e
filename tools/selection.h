// The selection tools (Windows side): the selection's undo record, Select All, Invert, Move
// Selection, the marquee and free-selection drags, the Magic Wand and the marching ants.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/image.h"
#include "shell/history/historyCore.h"

struct Project;

// A saved rectangle of the selection mask: backup's size at (x, y) of the canvas.
struct SelectionUndo {
  Image* backup;
  int32_t x, y;
};

SelectionUndo* selectionUndoCreate();
void selectionUndoFree(SelectionUndo* record);
// Exchanges the backup with the mask (undo and redo alike), then takes the selection's bounds and
// flag from the mask and has the rectangle rendered again.
int selectionUndoSwap(Project* project, SelectionUndo* record);
uint32_t selectionUndoCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
// Saves the mask over the rectangle (parts off the canvas saved as 0) and adds the step; an empty
// rectangle adds a step that saves nothing. 0 when the backup cannot be made or the step kept: "Not enough memory!" has been shown and the caller must
// leave the mask alone.
int selectionSaveStep(Project* project, int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                      uint32_t icon, SelectionUndo** saved = nullptr);

// The outline of the rectangle with corners (x1, y1) and (x2, y2), in any order, with the DC's pen.
void rectOutlineDraw(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

int selectionSelectAll(HWND view);
int selectionInvert(HWND view);
int selectionMove(Project* project, int32_t dx, int32_t dy);

int32_t marqueeSetFeather(int32_t radius);
int32_t marqueeGetFeather();
int32_t freeSelectionSetFeather(int32_t radius);
int32_t freeSelectionGetFeather();
// The Select panel's style (marqueeStyle...) and its Width and Height.
int marqueeSetStyle(int32_t style, int32_t width, int32_t height);
int32_t selectionGetCombineMode();
int16_t magicWandSetTolerance(int16_t tolerance);

// A marquee or free drag whose capture was taken away: the outline is erased and nothing changes.
void selectionDragCancel(HWND view);

// The ants: timer 2 of the main frame frames the active object every 100 ms.
int marchingAntsCreateBrush();
int marchingAntsStart();
int marchingAntsStop();
int marchingAntsTick(Project* project);
