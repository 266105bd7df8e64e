// Named canvas sizes offered by the New Project and Canvas Size dialogs.
#pragma once
#include <cstdint>

struct CanvasPreset {
  const CanvasPreset* next;
  char name[256];
  uint32_t widthUnit;   // unit codes: 4 pixels, 0 centimetres
  uint32_t heightUnit;
  float resolution;     // pixels per inch
  uint32_t resolutionUnit;
  float height;
  float width;
};

typedef void (*CanvasPresetProc)(void* context, const CanvasPreset* preset, uint32_t index);

const CanvasPreset* presetFirst();
int presetForEach(CanvasPresetProc callback, void* context);
