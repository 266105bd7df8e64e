// Tone curves: control points sorted by x and a cubic spline through them.
#pragma once
#include <cstdint>

struct CurvePoint {
  CurvePoint* next;
  CurvePoint* previous;
  float x, y;
  float secondDerivative;  // written by curveComputeSpline
};

struct Curve {
  uint32_t count;
  CurvePoint* first;
  CurvePoint* last;
  CurvePoint* cursor;       // walking position; the solver moves it, appending sets it to the last point
  float startDerivative;    // second derivatives prescribed at the ends (0, 0: natural spline)
  float endDerivative;
};

Curve* curveCreate();
void curveFree(Curve* curve);
// Goes before the first point whose x is not smaller, so among equal x the newest comes first.
CurvePoint* curveInsertPoint(Curve* curve, float x, float y);
CurvePoint* curveFindPoint(const Curve* curve, float x, float y, float dx, float dy);
// Solves the second derivatives (nothing below 4 points). Points sharing an x form one knot, the later
// point of them giving its value.
int curveComputeSpline(Curve* curve);
// The spline between two neighbouring points, h = x1 - x0, x in [x0, x1]; y1 when h is 0.
float curveEvalSegment(float x0, float x1, float y0, float y1, float m0, float m1, float h, float x);
// The curve's value at x: the segment holding x, the end values outside the points; 0 for no points.
float curveEvaluate(const Curve* curve, float x);
uint32_t curveGetCount(const Curve* curve);
CurvePoint* curveGetFirst(const Curve* curve);
CurvePoint* curvePointGetNext(const CurvePoint* point);
CurvePoint* curvePointGetPrev(const CurvePoint* point);
int curvePointGetXY(const CurvePoint* point, float* x, float* y);
int curvePointSetXY(CurvePoint* point, float x, float y);
float curvePointGetSecondDerivative(const CurvePoint* point);
