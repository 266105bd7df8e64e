// Object > Flatten Image, the canvas-wide undo step that every command replacing the object list,
// the canvas size, the colour mode or the selection mask records, and the flattened copy of a project.
#pragma once
#include <windows.h>

#include <cstdint>

struct Image;
struct Object;
struct ObjectList;
struct Project;

// The record of a canvas-wide step: always the side that is not the project's live state.
struct CanvasStateRecord {
  ObjectList* list;
  uint32_t colorMode;
  uint32_t width, height;
  Image* selectionMask;  // none when the step does not keep the selection
  uint32_t owned;        // 0 while the step is being added: a step that cannot be kept frees nothing
};

// Adds the canvas-wide step: the record takes the given (old) list and mode, the project's current
// size and, with saveSelection, its current selection mask; so the caller adds it while the project
// still has its old size and selection. Icon 429, or the given one. 0 when the step cannot be kept:
// the caller then still owns the list and the mask.
int historyAddCanvasState(Project* project, ObjectList* list, uint32_t colorMode, int saveSelection, const char* title);
int historyAddCanvasStateWithIcon(Project* project, ObjectList* list, uint32_t colorMode, int saveSelection,
                                  const char* title, uint32_t icon);
// Undo and redo of the step: exchanges selection (when kept), size, colour mode and list with the
// project's, rebuilds the Object Shelf and re-renders the canvas.
int canvasStateSwap(Project* project, CanvasStateRecord* record);
uint32_t canvasStateHistoryCallback(Project* project, uint32_t action, struct HistoryEntry* entry, void** record);

// Flattens the project into one opaque "Background" object of the given mode in newList and makes
// newList the project's list (the project takes the mode with it); the old list stays alive for the
// caller. Asks whether hidden objects are discarded. 0 when cancelled or out of memory; a busy
// project is left alone with the answer 1: callers test whether newList became the project's list.
int flattenIntoList(Project* project, uint32_t colorMode, ObjectList* newList);
// Flattens with the step "Flatten Image"; the project is unchanged when nothing was flattened.
int projectFlatten(Project* project, uint32_t colorMode);
// A new raster object in no list: the visible objects composited over white, fully opaque; none
// (with "Not enough memory!" shown) when it cannot be made.
Object* projectFlattenedCopy(Project* project);

// A deep copy of one of the project's objects in the mode, taken while no tile renders: the display
// thread writes pixel-filter and type objects' tiles and talks to their servers.
Object* projectObjectDuplicate(Project* project, const Object* object, int32_t colorMode);

// Empties the project's Object Shelf and lists its objects again, top of the stack first.
int objectShelfRebuild(Project* project);

// The progress of a flatten in the project window's strip ("Flatten image %d%%").
struct FlattenProgress {
  Project* project;
  uint32_t total;
  int openedStrip;
};
void flattenProgressBegin(FlattenProgress* context, uint32_t total);
void flattenProgressStep(FlattenProgress* context, uint32_t done);
void flattenProgressEnd(FlattenProgress* context);
// Test seam: every progress text shown, as it is shown (none: no trace).
void flattenSetProgressTrace(void (*trace)(const char* text));
