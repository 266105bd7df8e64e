// The drop-down list of canvas presets: a popup menu whose items carry their preset.
#pragma once
#include <windows.h>
#include <cstdint>
#include "shell/canvasPresets.h"

struct PresetMenuContext {
  HMENU menu;
  uint32_t nextId;
};

HMENU presetMenuCreate(uint32_t firstId, uint32_t* nextId);
void presetMenuAddItem(void* context, const CanvasPreset* preset, uint32_t index);
ULONG_PTR menuItemGetData(HMENU menu, UINT item, int byCommand);
