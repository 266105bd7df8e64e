// The object-pixels step every command that replaces an object's buffers records, and the fixed
// transforms of Object > Transform (flips and turns) that use it.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/object.h"
#include "shell/history/historyCore.h"

struct Image;
struct Project;

// Holds the buffers and state that are not live: before the command right after it, after the
// command once undone. It owns the three buffers (the layer mask may be null).
struct ObjectPixelsRecord {
  Object* object;
  Image* image;
  Image* mask;
  Image* layerMask;
  ObjectState state;
};

ObjectPixelsRecord* objectPixelsRecordCreate();
int objectPixelsRecordFree(ObjectPixelsRecord* record);
// Undo and redo alike: exchanges the three buffers and the state with the object's.
int objectPixelsSwap(Project* project, ObjectPixelsRecord* record);
uint32_t objectPixelsHistoryCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
// The step for buffers the caller has just taken out of the object and the state it captured
// before the change; the step owns the buffers from then on (they are freed when it cannot be
// added, and 0 is returned).
int historyAddObjectPixels(Project* project, Object* object, const char* title, Image* image, Image* mask,
                           Image* layerMask, const ObjectState* state);

// Object > Transform > Borders > Trim: the raster object cut to what its transparency leaves
// visible, the pixels kept in place. 1 after trimming, else 0.
int objectTrim(Project* project, Object* object);
