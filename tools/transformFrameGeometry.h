// The arithmetic of the transform frame: how a drag moves the four corners in each mode and with
// each modifier key, the rotation about the centroid, the angles that pick the resize cursors, and
// canvas <-> view pixels. Portable: no window code.
#pragma once
#include <cstdint>

#include "shell/project/viewGeometry.h"

// A corner in canvas pixels. Four of them are the frame (eight doubles, x then y).
struct FramePoint {
  double x, y;
};

enum TransformFrameMode {
  transformModeRotate = 1,
  transformModeScale = 2,
  transformModeSkew = 3,
  transformModeDistort = 4,
  transformModePerspective = 5,
  transformModeFree = 6,
  transformModeType = 7
};

// Modifier keys held during a step.
enum TransformFrameKeys : uint32_t { transformKeyShift = 1, transformKeyCtrl = 2, transformKeyAlt = 4 };

// The frame's cursors as resource numbers (0: the standard arrow).
enum TransformFrameCursor {
  transformCursorArrow = 0,
  transformCursorCorner = 409,
  transformCursorMove = 410,
  transformCursorDiagonalDown = 411,
  transformCursorVertical = 412,
  transformCursorDiagonalUp = 413,
  transformCursorRotate = 414,
  transformCursorHorizontal = 415
};

int cornerPrev(int k);
int cornerNext(int k);
int cornerOpposite(int k);

// The projection of x on the line through p0 along d, and the distance from x to it. 0 (nothing
// written) when d is too short to project on.
int lineProject(FramePoint p0, FramePoint d, FramePoint x, FramePoint* projection, double* distance);
// Where the line through p along d1 meets the line through q along d2. 0 (nothing written) for
// parallel lines.
int lineIntersect(FramePoint p, FramePoint d1, FramePoint q, FramePoint d2, FramePoint* meet);

// The rule (2 to 7) a corner or edge drag of a frame in the mode follows with these keys.
int transformFrameEffectiveRule(int mode, int edgeDrag, uint32_t keys);

// Moves all corners by pointer - start and makes the pointer the start.
void transformFrameMoveStep(FramePoint* corners, FramePoint* start, FramePoint pointer);
// One step of a corner drag (handle 0-3) or an edge drag (edge e runs from corner e to the next):
// corners are the frame as it stands, start those of the press. A step whose construction lines
// are degenerate keeps the corners and gives 0.
int transformFrameCornerStep(FramePoint* corners, const FramePoint* start, int handle, FramePoint pointer, int rule,
                             uint32_t keys);
int transformFrameEdgeStep(FramePoint* corners, const FramePoint* start, int edge, FramePoint pointer, int rule,
                           uint32_t keys);

FramePoint transformFrameCentroid(const FramePoint* corners);
// Radians from straight down (+y) toward +x, 0 to 2 pi, of the pointer about the centroid.
double transformFramePointAngle(const FramePoint* corners, FramePoint pointer);
// The same for the direction from q1 to q2.
double transformFrameVectorAngle(FramePoint q1, FramePoint q2);
// The turn of a rotation step: start angle - pointer angle, cut to whole 15-degree steps toward
// zero with SHIFT.
double transformFrameRotationAngle(double startAngle, double pointerAngle, int shift);
// Turns the points about their centroid by the angle.
void transformFrameRotate(FramePoint* corners, double angle);
// The resize cursor (411, 412, 413 or 415) of an angle's sector.
int transformFrameSectorCursor(double angle);
int transformFrameRadialCursor(const FramePoint* corners, FramePoint pointer);
int transformFrameEdgeCursor(const FramePoint* corners, int edge);

// Canvas point to view pixels; 1 when the view point lies outside the client area.
int transformFrameCanvasToView(const ViewGeometry* g, double x, double y, int32_t* viewX, int32_t* viewY);
void transformFrameViewToCanvas(const ViewGeometry* g, int32_t viewX, int32_t viewY, double* x, double* y);
