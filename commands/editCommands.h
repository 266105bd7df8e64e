// The Edit menu's history commands and the Object menu's delete, duplicate and move commands.
#pragma once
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
// 1 after cropping and for a busy project (left alone); 0 when memory ran out ("Not enough memory!",
// also for an empty rectangle), the project then unchanged.
int projectCropToRect(Project* project, const Rect* rect);

