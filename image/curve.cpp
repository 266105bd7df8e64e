// Tone curves: a sorted, doubly linked list of control points and a cubic spline solved through them.
#include "image/curve.h"

#include <cmath>
#include <cstdlib>
#include <vector>

Curve* curveCreate() {
  return static_cast<Curve*>(std::calloc(1, sizeof(Curve)));
}

void curveFree(Curve* curve) {
  if (!curve) return;
  CurvePoint* p = curve->first;
  while (p) {
    CurvePoint* next = p->next;
    std::free(p);
    p = next;
  }
  std::free(curve);
}

CurvePoint* curveInsertPoint(Curve* curve, float x, float y) {
  if (!curve) return nullptr;
  CurvePoint* point = static_cast<CurvePoint*>(std::calloc(1, sizeof(CurvePoint)));
  if (!point) return nullptr;
  point->x = x;
  point->y = y;
  CurvePoint* at = curve->first;
  while (at && at->x < x) at = at->next;
  if (at) {
    point->next = at;
    point->previous = at->previous;
    if (at->previous) at->previous->next = point;
    else curve->first = point;
    at->previous = point;
  } else {
    point->previous = curve->last;
    if (curve->last) curve->last->next = point;
    else curve->first = point;
    curve->last = point;
    curve->cursor = point;
  }
  curve->count++;
  return point;
}

CurvePoint* curveFindPoint(const Curve* curve, float x, float y, float dx, float dy) {
  if (!curve) return nullptr;
  for (CurvePoint* p = curve->first; p; p = p->next)
    if (x - dx <= p->x && p->x <= x + dx && y - dy <= p->y && p->y <= y + dy) return p;
  return nullptr;
}

int curveComputeSpline(Curve* curve) {
  if (!curve) return 0;
  if (curve->count < 4 || !curve->first) return 1;

  // Knots with strictly rising x. A point whose x does not rise past the knot before it joins that knot
  // and becomes its value (the later point wins), so no interval below is ever 0 or negative.
  struct Knot {
    CurvePoint* point;   // the point that gives the knot's x and y
    CurvePoint* begin;   // first point of the group
  };
  std::vector<Knot> knots;
  for (CurvePoint* p = curve->first; p; p = p->next) {
    if (!knots.empty() && p->x <= knots.back().point->x) {
      knots.back().point = p;
    } else {
      knots.push_back({p, p});
    }
    while (knots.size() >= 2 && knots.back().point->x <= knots[knots.size() - 2].point->x) {
      CurvePoint* winner = knots.back().point;
      knots.pop_back();
      knots.back().point = winner;
    }
  }

  size_t n = knots.size();
  std::vector<float> m(n, 0.0f);
  m[0] = curve->startDerivative;
  if (n >= 2) m[n - 1] = curve->endDerivative;
  if (n >= 3) {
    std::vector<float> h(n - 1), c(n, 0.0f), d(n, 0.0f);
    for (size_t i = 0; i + 1 < n; ++i) h[i] = knots[i + 1].point->x - knots[i].point->x;
    auto rhs = [&](size_t i) {
      float r = 6.0f * ((knots[i + 1].point->y - knots[i].point->y) / h[i] -
                        (knots[i].point->y - knots[i - 1].point->y) / h[i - 1]);
      if (i == 1) r -= h[0] * m[0];
      if (i == n - 2) r -= h[n - 2] * m[n - 1];
      return r;
    };
    float den = 2.0f * (h[0] + h[1]);
    c[1] = h[1] / den;
    d[1] = rhs(1) / den;
    for (size_t i = 2; i + 1 < n; ++i) {
      float denominator = 2.0f * (h[i - 1] + h[i]) - h[i - 1] * c[i - 1];
      c[i] = h[i] / denominator;
      d[i] = (rhs(i) - h[i - 1] * d[i - 1]) / denominator;
    }
    m[n - 2] = d[n - 2];
    for (size_t i = n - 2; i-- > 1;) m[i] = d[i] - c[i] * m[i + 1];
  }

  // Every point of a knot's group carries the knot's second derivative.
  for (size_t i = 0; i < n; ++i) {
    CurvePoint* end = i + 1 < n ? knots[i + 1].begin : nullptr;
    for (CurvePoint* p = knots[i].begin; p && p != end; p = p->next) p->secondDerivative = m[i];
  }
  curve->cursor = curve->first->next;
  return 1;
}

float curveEvalSegment(float x0, float x1, float y0, float y1, float m0, float m1, float h, float x) {
  if (h == 0.0f) return y1;
  float u = x1 - x, v = x - x0;
  return m0 * std::pow(u, 3.0f) / (6.0f * h) + m1 * std::pow(v, 3.0f) / (6.0f * h) +
         (y0 / h - m0 * h / 6.0f) * u + (y1 / h - m1 * h / 6.0f) * v;
}

float curveEvaluate(const Curve* curve, float x) {
  if (!curve || !curve->first) return 0.0f;
  if (x < curve->first->x) return curve->first->y;
  // The last point at or left of x: among points sharing an x the later one wins.
  const CurvePoint* at = curve->first;
  for (const CurvePoint* p = curve->first; p; p = p->next)
    if (p->x <= x) at = p;
  const CurvePoint* next = at->next;
  if (!next) return at->y;
  return curveEvalSegment(at->x, next->x, at->y, next->y, at->secondDerivative, next->secondDerivative,
                          next->x - at->x, x);
}

uint32_t curveGetCount(const Curve* curve) { return curve ? curve->count : 0; }
CurvePoint* curveGetFirst(const Curve* curve) { return curve ? curve->first : nullptr; }
CurvePoint* curvePointGetNext(const CurvePoint* point) { return point ? point->next : nullptr; }
CurvePoint* curvePointGetPrev(const CurvePoint* point) { return point ? point->previous : nullptr; }

int curvePointGetXY(const CurvePoint* point, float* x, float* y) {
  if (!point) return 0;
  if (x) *x = point->x;
  if (y) *y = point->y;
  return 1;
}

int curvePointSetXY(CurvePoint* point, float x, float y) {
  if (!point) return 0;
  point->x = x;
  point->y = y;
  return 1;
}

float curvePointGetSecondDerivative(const CurvePoint* point) { return point ? point->secondDerivative : 0.0f; }
