// Object > Add Mask and Remove Mask, and the layer-mask step both record.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/object.h"
#include "shell/history/historyCore.h"

struct Project;

// The record of an "Add Mask" or "Remove Mask" step: the object, a copy of its transparency mask
// (Remove Mask applied, else none), the layer mask that is not attached (or none) and the state.
struct LayerMaskRecord {
  Object* object;
  Image* transparency;
  Image* layerMask;
  ObjectState state;
};

LayerMaskRecord* addMaskRecordCreate();
int addMaskRecordFree(LayerMaskRecord* record);
LayerMaskRecord* removeMaskRecordCreate();
int removeMaskRecordFree(LayerMaskRecord* record);
// Undo and redo alike: exchanges the transparency copy, the layer mask and the state.
int layerMaskSwap(Project* project, LayerMaskRecord* record);
uint32_t addMaskHistoryCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
uint32_t removeMaskHistoryCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
// An "Add Mask" step holding the object's current layer mask, for a caller about to attach another.
int historyAddAddMask(Project* project, Object* object);
