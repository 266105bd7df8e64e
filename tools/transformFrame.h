// The transform frame: the four-cornered outline a project shows while an object transform or a
// crop is set up. Its owner starts it with corners, a mode and a callback; the frame takes the view's
// mouse, the keys and the paint, moves only its corners and reports every step to the callback.
#pragma once
#include <windows.h>

#include <cstdint>

#include "tools/transformFrameGeometry.h"

struct Project;

// Codes: 0 begin, 1 apply (the frame ends right after), 2 press, 3 release or corners replaced,
// 4 a drag step, 5 cancel (null corners; the frame ends right after).
typedef int (*TransformFrameProc)(uint32_t code, FramePoint* corners, void* userData);

enum TransformFrameDragState { frameDragNone = 0, frameDragMove = 1, frameDragRotate = 2, frameDragCorner = 3, frameDragEdge = 4 };

struct TransformFrame {
  FramePoint corners[4];  // canvas pixels, in the owner's order around the quadrilateral
  int32_t mode;           // 1 to 7
  int32_t dragState;
  int32_t handle;         // the dragged corner or edge
  FramePoint startPoint;  // canvas point of the last press or move step
  TransformFrameProc callback;
  void* userData;
};

// A project that has a frame already keeps it unchanged. When the record cannot be made "Not enough
// memory!" is shown and the callback gets code 5 at once.
void transformFrameBegin(Project* project, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t x3, int32_t y3, int32_t mode, TransformFrameProc callback, void* userData, int draw);
void transformFrameEnd(Project* project, int erase);
// A project that closes with its frame shown ends it as ESC would (code 5, nothing applied), without
// drawing: the owner frees what it keeps for the frame before the project goes.
void transformFrameProjectClosed(Project* project);
int transformFrameGetMode(Project* project);
void transformFrameSetMode(Project* project, int32_t mode);
int transformFrameGetCorners(Project* project, double* corners);
// Replaces the corners (eight doubles) and reports code 3; draws nothing.
int transformFrameSetCorners(Project* project, const double* corners);
// The XOR outline of the corners (the frame's own for null) on the device context (a DC of the
// project's view for null). Drawing the same corners twice restores the pixels.
void transformFrameDraw(Project* project, const FramePoint* corners, HDC dc);

// What a press at the view point starts (state and handle), and the cursor resource (0: the
// standard arrow) the point shows with the keys (transformKey...).
int transformFramePress(Project* project, int32_t viewX, int32_t viewY, int32_t* handle);
int transformFrameCursorAt(Project* project, int32_t viewX, int32_t viewY, uint32_t keys);

// Test seam: the next transformFrameBegin finds no memory for the record.
void transformFrameFailNextAllocation();
