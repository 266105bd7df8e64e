// The Gradient and the Line in the program: a drag on the canvas view previewed in XOR, applied to
// the active raster object at the button-up as one history step.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;
struct HistoryEntry;

// The preview of a Line or Gradient drag under way in this view into dc, or into the view's own DC
// when dc is none; nothing when no drag is under way there.
int toolDrawFeedback(Project* project, HWND view, HDC dc);
int gradientDrawFeedback(Project* project, HWND view, HDC dc);
int lineDrawFeedback(Project* project, HWND view, HDC dc);
// The canvas view lost the mouse capture: the preview is erased and the drag ends, changing nothing.
void dragToolsCaptureLost(HWND view);

// The drag's start and last point (canvas pixels) applied to the project's active object.
int gradientApply(Project* project);
int gradientApplyLinear(Project* project);
int gradientApplyRadial(Project* project);
int lineApply(Project* project);
uint32_t gradientUndoCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
uint32_t lineUndoCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
