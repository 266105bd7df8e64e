// The arithmetic of the grid and the rulers: snapping, the grid cell as drawn, the image pixels
// per ruler unit, the step between labelled marks, the marks themselves and where the three ruler
// windows go. Portable: the drawing is the Windows part's (rulers.h).
#pragma once
#include <cstdint>
#include <vector>

enum { gridDefaultCell = 32, gridMinimumViewCell = 8 };

// v snapped to origin + the largest multiple of cell not above v - origin (floor division, also
// below the origin). A cell of 0 or less snaps as the drawing draws it, by 32.
int32_t gridSnapValue(int32_t v, int32_t origin, int32_t cell);

// The grid cell as drawn: a cell of 0 or less becomes 32, then it doubles while it would be less
// than 8 view pixels apart at the zoom (num / den, each above 0).
int32_t gridDisplayCell(int32_t cell, double zoomNum, double zoomDen);

// Image pixels per unit (codes 0 cm, 1 in, 2 percent, 3 picas, 4 pixels, 5 points) at a
// resolution in pixels per inch; percent is of the canvas extent along the ruler. Always above 0:
// a resolution or an extent below 1 counts as 1, and an unknown unit as pixels.
double rulerUnitScale(uint32_t unit, double resolution, int32_t canvasExtent);

// View pixels per unit along a ruler: viewExtent is the last view column (or row), start and end
// the image coordinates at view 0 and at viewExtent, r0 and r1 their sub-pixel remainders.
// Answers 0 when the values give no scale.
double rulerPixelsPerUnit(int32_t viewExtent, int32_t start, int32_t end, double r0, double r1, double zoomNum,
                          double unitScale);

// Units between labelled marks: about 100 view pixels or more apart, on a 1, 2, 5 sequence.
double rulerLabelStep(double pixelsPerUnit);

struct RulerMark {
  int32_t index;       // the mark's number from the origin
  int32_t imageCoord;  // trunc(index * step * unitScale) + origin
  int32_t label;       // trunc(index * step)
};
enum { rulerMarksMax = 4096 };
// The labelled marks over the image range start to end; at most rulerMarksMax.
std::vector<RulerMark> rulerMarks(int32_t start, int32_t end, int32_t origin, double step, double unitScale);

struct RulerMinorMark {
  int32_t offset;  // view pixels after the labelled mark
  int32_t length;  // 4 or 8
};
// The minor marks between two labelled marks: four of length 8 for a step of 5, else nine of
// lengths 4 and 8 alternating.
std::vector<RulerMinorMark> rulerMinorMarks(double step, double pixelsPerUnit);

// Ruler placements.
enum { rulerTopLeft = 1, rulerBottomLeft = 2, rulerTopRight = 4, rulerBottomRight = 8 };
enum { rulerDefaultHeight = 26, rulerDefaultWidth = 30 };

struct RulerBox {
  int32_t x, y, width, height;
};
struct RulerLayout {
  RulerBox horizontal, vertical, corner;
};
// The three windows in a client area of width by height; 0 for an unknown placement.
int rulerLayoutCompute(uint32_t placement, int32_t width, int32_t height, RulerLayout* out);
