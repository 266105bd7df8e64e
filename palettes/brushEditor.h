// The Brush Editor palette: edits the current brush field by field and shows its preview.
#pragma once
#include <windows.h>

enum {
  brushEditorLabelId = 2048,
  brushEditorPreviewId = 2049,
  brushEditorSoftnessId = 2051,
  brushEditorDiameterId = 2052,
  brushEditorDiameterSliderId = 2053,
  brushEditorSpacingId = 2054,
  brushEditorHardnessId = 2056,
  brushEditorHardnessSliderId = 2057,
  brushEditorAspectId = 2058,
  brushEditorAspectSliderId = 2059,
  brushEditorAngleId = 2060,
  brushEditorAngleSliderId = 2061,
  brushEditorTypeId = 2062
};

// The open editor's dialog; null while it is closed.
HWND brushEditorGetWindow();
// Fills every field, slider and both buttons from the brush and shows its preview; nothing while the
// editor is closed.
int brushEditorRefresh();
// The preview panel's callback: the panel draws the image itself.
LRESULT CALLBACK brushEditorPreviewHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
