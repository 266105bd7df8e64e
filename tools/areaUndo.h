// The history record of the Gradient and the Line: a rectangle of an object's pixels (and for the
// Gradient its transparency mask too) saved before the change, exchanged at undo and redo.
#pragma once
#include <cstdint>

#include "image/geometry.h"
#include "image/image.h"

struct Object;

struct AreaUndo {
  Object* object;
  Image* pixels;
  Image* mask;
  int32_t x, y;  // the rectangle's corner in the object
};

// Saves the rectangle (object coordinates, inside the object's image); null when it is empty or
// memory is short (then nothing is kept).
AreaUndo* areaUndoCreate(Object* object, const Rect* rect, int withMask);
// Undo and redo alike. The area on the canvas where the object is now, into changed.
int areaUndoSwap(AreaUndo* undo, Rect* changed);
int areaUndoFree(AreaUndo* undo);
