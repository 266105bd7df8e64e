// The Edit menu's history, clipboard, clear and crop commands and the Object menu's delete, duplicate,
// move and new-object commands.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/geometry.h"

struct Object;
struct Project;

// Flush > Undo / Redo History: asks first, then frees every step. 0 when nothing was discarded (no
// project, no steps, a locked project or the answer No).
int projectFlushHistory(Project* project);
// Object > Delete on the given object: one "Delete Object" step. 0 (nothing done) while the project
// is locked or a filter works on the object (any busy bit).
int objectDeleteUndoable(Project* project, Object* object);
// A copy of the object named name on top of the stack, one "Duplicate Object" step; "Not enough
// memory!" and nothing added when it cannot be made. The copy, or none.
Object* objectDuplicateUndoable(Project* project, Object* object, const char* name);
// The name Duplicate proposes: the object's name cut to 255 characters and " copy".
int objectDuplicateProposedName(const Object* object, char* out, uint32_t size);
// Moves the project's active object (and the objects linked to it) by dx, dy: one "Object Move"
// step. 0 without a project or an active object.
int objectMoveBy(Project* project, int32_t dx, int32_t dy);

// Crops the project to the rectangle (clipped to the canvas): raster objects are cut to it, the
// others moved, objects outside it dropped, the selection emptied; one canvas-wide step "Crop".
// 1 after cropping and for a busy project (left alone); 0 when memory ran out ("Not enough memory!")
// and, without a message, for a rectangle with nothing of the canvas in it; the project then unchanged.
int projectCropToRect(Project* project, const Rect* rect);

// Edit > Copy: the selected pixels of the active raster object and their transparency times the
// selection into the program's clipboard. 0 when refused (after its message) and for a busy project.
int projectCopySelection(HWND window, Project* project);
// Edit > Clear: the selection taken out of the active object's transparency mask, one "Clear" step.
// A busy project is left alone (0, no message).
int objectClearSelection(Project* project);
// Paste: a new raster object "Object #n" from the clipboard where its pixels were copied from, on top
// of the stack and the Object Shelf (no step: the caller adds it). None for an empty clipboard.
Object* pasteFromClipboard(Project* project);
// Paste Into: the paste with a layer mask from the selection, one "Paste Into" step; 0 without
// Quick Mask and when the layer mask cannot be made (the pasted object is taken back).
int projectPasteIntoSelection(Project* project);

// The blend-mode popup of the Fill, Stroke and New Object dialogs: the items of menu 346 with its
// separators, from the one table; the caller destroys it.
HMENU blendMenuPopupCreate();

// Object > Create > New Object...
enum {
  newObjectContentsBackground = 28664,
  newObjectContentsForeground = 28665,
  newObjectContentsBlack = 28666,
  newObjectContentsWhite = 28667,
  newObjectContentsTransparent = 28668
};
struct NewObjectSettings {
  HMENU blendMenu, contentsMenu;  // while the dialog shows
  uint32_t blendId;               // an item of the blend menu 346
  uint32_t contents;
  uint32_t width, height;
  uint32_t opacity;
  char name[256];
};
// The settings kept between uses.
NewObjectSettings* newObjectGetSettings();
// The dialog's fields: whole numbers, width and height at least 1, opacity at most 255.
int newObjectFieldsValid(const char* width, const char* height, const char* opacity, uint32_t* w, uint32_t* h,
                         uint32_t* o);
// The object the settings describe, centred and on top with the step "New Object"; none (with "Not
// enough memory!") when it cannot be made.
Object* newObjectCreate(Project* project, const NewObjectSettings* settings);
