// The Line tool's portable share: the measures of the wide line and its arrowheads, the outline's
// points, and the outline filled anti-aliased as coverage.
#pragma once
#include <cstdint>

#include "image/geometry.h"
#include "image/image.h"

struct LineMeasures {
  int32_t halfWidth, arrowWidth, arrowLength, concavity;
};

// hw = w / 2, AW = hw x arrow width / 100, AL = w x arrow length / 100, CV = w x concavity / 100,
// each division truncating towards zero.
int lineMeasuresFrom(int32_t width, int32_t arrowWidth, int32_t arrowLength, int32_t concavity, LineMeasures* out);

enum { lineOutlineMaxPoints = 10 };

// The closed outline from s to e (image pixels) laid along theta (radians): each point is s or e plus
// the offset a x n - b x d rounded to whole pixels, d = (cos, sin) and n = (-sin, cos); the tips are
// s and e themselves. Returns the count of points (the first is not repeated at the end).
int32_t lineOutline(Point s, Point e, double theta, const LineMeasures* m, int head, int tail, Point* out);
// The direction from s to e: 0 when they coincide.
double lineAngle(double dx, double dy);

// The polygon (image pixels) filled into the grey coverage image laid at (originX, originY): each
// pixel takes 4 x the covered points of an 8 x 8 grid in it (64 give 255), nonzero winding.
int lineFillPolygon(Image* coverage, int32_t originX, int32_t originY, const Point* points, int32_t count);
