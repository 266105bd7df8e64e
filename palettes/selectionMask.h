// The Selection Mask palette: how a project's Quick Mask overlay is drawn (its colour, its opacity
// and whether it covers the masked or the unmasked area), and the defaults every new project takes.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;

enum {
  selectionMaskOpacityLabelId = 1596,
  selectionMaskValueId = 1594,
  selectionMaskSliderId = 1593,
  selectionMaskShowMaskedId = 1599,
  selectionMaskShowUnmaskedId = 1600
};

// The defaults of new projects: blue (0, 0, 255) at opacity 128 over the masked area. 0 for a
// missing buffer.
int quickMaskGetColor(uint8_t* rgb);
int quickMaskGetOpacity(uint8_t* opacityAndInverted);

// The project the palette shows; null when it has none (or its project is no longer open).
Project* selectionMaskGetProject();
