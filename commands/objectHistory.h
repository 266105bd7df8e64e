// The undo step of an object put into a project's stack (paste, duplicate, new and opened objects).
#pragma once
#include "image/object.h"

struct Project;

// Call right after the object went into its list: the step keeps its state (its list index says
// where it went) and the list's count. Undo takes it out of the list and the Object Shelf, redo puts
// it back; an object the step holds out of the list is freed with the step. 1 when the step was kept.
int historyAddObjectInsertion(Project* project, Object* object, const char* title);
// Frees an object no list holds; a pixel-filter object's server instance is closed first.
int objectFreeDetached(Object* object);
