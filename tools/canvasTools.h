// The Object Move and Crop tools: their options, the Move panel and the crop frame's callback. The
// mouse handlers themselves are declared with the view's routing (shell/toolHandlers.h).
#pragma once
#include <windows.h>

#include <cstdint>

#include "tools/transformFrameGeometry.h"

enum {
  objectMoveOpacityLabelId = 2048,
  objectMoveAutoSelectId = 2049,
  objectMoveOpacityValueId = 2050,
  objectMoveOpacitySliderId = 2051
};

// Auto select (a press picks the top object reaching Minimum Opacity at the point) and Minimum
// Opacity (0-255); 1 and 128 at start. Both return 1.
int objectMoveSetAutoSelect(int32_t flag);
int objectMoveSetMinOpacity(int32_t value);
int32_t objectMoveGetAutoSelect();
int32_t objectMoveGetMinOpacity();

// The "Move Options" panel: the Auto select check box and the Minimum Opacity slider.
INT_PTR CALLBACK objectMovePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// The crop frame's callback: on apply the project is cropped to the bounds of the corners.
int cropFrameCallback(uint32_t code, FramePoint* corners, void* userData);
