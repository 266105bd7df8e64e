// The undo steps of a project's object stack that leave pixels alone: an object put in (paste,
// duplicate, new and opened objects), an object taken out, and a change of an object's attributes
// (flags, name, opacity, blend mode, position, place in the stack). Each step keeps the object's
// links and puts them back with it.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/object.h"

struct ObjectList;
struct Project;

// Call right after the object went into its list: the step keeps its state (its list index says
// where it went) and the list's count. Undo takes it out of the list and the Object Shelf, redo puts
// it back; an object the step holds out of the list is freed with the step. 1 when the step was kept.
int historyAddObjectInsertion(Project* project, Object* object, const char* title);
// Takes the object out of the project's list and Object Shelf and adds the step that holds it
// ("Delete Object"): undo puts it back at its place with its links, and it is freed with the step
// while it is out. 0 (and the object left where it was) without project, object or memory.
int historyAddObjectDeletion(Project* project, Object* object, const char* title);
// Call before changing the object: the step keeps its current state; icon 429, or the given one
// (424 for moves). 0 (no step) when project or object is missing.
int historyAddObjectAttributes(Project* project, Object* object, const char* title);
int historyAddObjectAttributesWithIcon(Project* project, Object* object, const char* title, uint32_t icon);
// Frees an object no list holds; a pixel-filter object's server instance is closed first.
int objectFreeDetached(Object* object);
// Frees a list no project holds, each object as objectFreeDetached does.
int objectListFreeDetached(ObjectList* list);

// The attribute steps of the Object context menu and the Objects palette: each adds its step, flips
// the flag (1 visible, 32 protected) and re-renders the object's area.
int objectToggleVisibility(Project* project, Object* object);
int objectToggleProtection(Project* project, Object* object);
// The opacity a digit key's command gives: 40525 to 40533 (keys 1 to 9) 25 to 225, 40534 (key 0)
// 255; 0 for any other id.
uint32_t objectOpacityForCommand(uint32_t id);
// 1 when the window's class name is the given one, letter case aside.
int windowClassIs(HWND window, const char* className);
