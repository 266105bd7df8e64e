// The Paint Can and the Magic Eraser in the program: a button-up inside the active raster object fills
// (or erases) the region matching the clicked pixel, one history step each.
#pragma once
#include <cstdint>

struct Project;
struct HistoryEntry;

// The whole operation at the canvas point (x, y) of the project's active object; 1 when a step was
// added.
int paintCanFillAt(Project* project, int32_t x, int32_t y, int32_t tolerance, int32_t contiguous);
int magicEraserEraseAt(Project* project, int32_t x, int32_t y, int32_t tolerance, int32_t contiguous);
uint32_t fillUndoCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
uint32_t magicEraserUndoCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
// A project being destroyed: a search left in it is freed.
void fillToolsProjectClosed(Project* project);
