// What the canvas view calls of the tools: the mouse handlers by tool, the transform frame's share of
// the view's messages and the tool cursors.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;

enum ToolIds : int32_t {
  toolMagnifier = 1,
  toolPan = 2,
  toolCrop = 3,
  toolMagicWand = 6,
  toolPaintCan = 9,
  toolLine = 11,
  toolGradient = 12,
  toolClone = 13,
  toolFingerPaint = 14,
  toolText = 17,
  toolColorPicker = 18,
  toolRectangle = 104,
  toolEllipse = 204,
  toolSingleColumn = 304,
  toolSingleRow = 404,
  toolFreeSelection = 105,
  toolMoveSelection = 107,
  toolObjectMove = 207,
  toolPen = 108,
  toolPaintbrush = 208,
  toolAirbrush = 308,
  toolEraser = 110,
  toolMagicEraser = 210,
  toolDodge = 115,
  toolBurn = 215,
  toolSpongeSaturate = 315,
  toolSpongeDesaturate = 415,
  toolFocusBlur = 116,
  toolFocusSharpen = 216,
  toolRulerOrigin = 1000
};

// 0 when the project has no transform frame (the caller handles the message); otherwise the frame
// has taken the message.
LRESULT transformFrameHandleMessage(Project* project, UINT message, WPARAM wParam, LPARAM lParam);
void toolSetCursor(int32_t tool);

LRESULT paintToolHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT paintCanHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT magicEraserHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT lineHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT gradientHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT cropHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT objectMoveHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT colorPickerHandleMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
int marqueeBegin(HWND view);
int marqueeDrawFeedback(HWND view);
int marqueeTrack(HWND view, int32_t imageX, int32_t imageY, int flag);
int marqueeEnd(HWND view);
int freeSelectionBegin(HWND view, int32_t x, int32_t y);
int freeSelectionTrack(HWND view, int32_t x, int32_t y);
int freeSelectionEnd(HWND view, int32_t x, int32_t y);
int magicWandHandleMouse(HWND view, int32_t imageX, int32_t imageY, int16_t tolerance);
int16_t magicWandGetTolerance();
int selectionMove(Project* project, int32_t dx, int32_t dy);

