/*
 * Computes, from caller-owned corners and a pointer position, where a dragged frame goes next, and
 * turns directions into cursors and canvas points into view pixels. Nothing is kept between calls.
 * A drag's mode and keys first become a rule, which the corner or edge step then applies with the
 * help of the projection and intersection functions. Those steps work from the corners of the
 * press, so rounding does not pile up, and write the result back only when the whole construction
 * succeeded. Moving is incremental instead and advances its own start point.
 */
#include "tools/transformFrameGeometry.h"

#include <cmath>

namespace {

// Below this a projection or an intersection has nothing to divide by: the step keeps its corners.
const double degenerate = 1e-12;

FramePoint add(FramePoint a, FramePoint b) { return FramePoint{a.x + b.x, a.y + b.y}; }
FramePoint sub(FramePoint a, FramePoint b) { return FramePoint{a.x - b.x, a.y - b.y}; }
FramePoint scale(FramePoint a, double f) { return FramePoint{a.x * f, a.y * f}; }
FramePoint mid(FramePoint a, FramePoint b) { return FramePoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
double cross(FramePoint a, FramePoint b) { return a.x * b.y - a.y * b.x; }

// Converting a double outside the int32_t range is undefined in C++, so large values are clamped
// to the limits first. NaN is the one value unequal to itself and becomes 0.
int32_t truncInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return int32_t(-2147483647 - 1);
  return int32_t(v);
}

void copyCorners(FramePoint* to, const FramePoint* from) {
  for (int k = 0; k < 4; ++k) to[k] = from[k];
}

// The opposite corners of an edge drag after the edge moved: at their start, or (ALT) moved the
// other way by as much as corner i moved.
void edgeOpposite(FramePoint* c, const FramePoint* s, int i, int j, uint32_t keys) {
  const int pi = cornerPrev(i), nj = cornerNext(j);
  if (keys & transformKeyAlt) {
    // Reads the new c[i], so the caller must have moved the edge already. With s[i] = (0,0) and
    // c[i] = (5,2), both opposite corners shift by (-5,-2).
    FramePoint back = sub(s[i], c[i]);
    c[pi] = add(s[pi], back);
    c[nj] = add(s[nj], back);
  } else {
    // Restored from the press rather than left alone, because an earlier step with ALT held may
    // have moved them.
    c[pi] = s[pi];
    c[nj] = s[nj];
  }
}

}  // namespace

int cornerPrev(int k) { return k == 0 ? 3 : k - 1; }
int cornerNext(int k) { return k == 3 ? 0 : k + 1; }
int cornerOpposite(int k) { return cornerNext(cornerNext(k)); }

int lineProject(FramePoint p0, FramePoint d, FramePoint x, FramePoint* projection, double* distance) {
  const double dd = d.x * d.x + d.y * d.y;
  // dd is the squared length. The negated comparison also rejects NaN, which a plain "less than"
  // would let through.
  if (!(std::fabs(dd) >= degenerate)) return 0;
  // t is 0 at p0 and 1 at p0 + d. For p0 = (0,0), d = (10,0), x = (5,3): t = 50 / 100 = 0.5, the
  // projection is (5,0) and the distance 3.
  const double t = ((x.x - p0.x) * d.x + (x.y - p0.y) * d.y) / dd;
  FramePoint a = add(p0, scale(d, t));
  if (projection) *projection = a;
  if (distance) *distance = std::sqrt((x.x - a.x) * (x.x - a.x) + (x.y - a.y) * (x.y - a.y));
  return 1;
}

int lineIntersect(FramePoint p, FramePoint d1, FramePoint q, FramePoint d2, FramePoint* meet) {
  const double denominator = cross(d2, d1);
  if (!(std::fabs(denominator) >= degenerate)) return 0;
  // t runs along d2 from q. With p = (0,5), d1 = (1,0), q = (3,0), d2 = (0,1): t = -5 / -1 = 5, so
  // the lines meet at (3,5).
  const double t = cross(sub(p, q), d1) / denominator;
  if (meet) *meet = add(q, scale(d2, t));
  return 1;
}

int transformFrameEffectiveRule(int mode, int edgeDrag, uint32_t keys) {
  const bool ctrl = keys & transformKeyCtrl, shift = keys & transformKeyShift, alt = keys & transformKeyAlt;
  if (mode == transformModeFree) {
    if (!ctrl) return transformModeScale;
    // An edge stays with distort even under SHIFT, because the edge step handles that key itself
    // by holding the edge to its own line.
    if (!shift || edgeDrag) return transformModeDistort;
    return alt ? transformModePerspective : transformModeSkew;
  }
  if (mode == transformModeDistort && !edgeDrag) {
    if (!shift) return transformModeDistort;
    return alt ? transformModePerspective : transformModeSkew;
  }
  // The remaining modes ignore the keys here. Rotate passes through as well, and both step
  // functions reject it in their default case.
  return mode;
}

// The start must follow the pointer, or the next step would add the same offset again. From x =
// 10, pointers at 13 and then 15 add 3 and then 2, which is 5 in total.
void transformFrameMoveStep(FramePoint* corners, FramePoint* start, FramePoint pointer) {
  if (!corners || !start) return;
  FramePoint d = sub(pointer, *start);
  for (int k = 0; k < 4; ++k) corners[k] = add(corners[k], d);
  *start = pointer;
}

int transformFrameCornerStep(FramePoint* corners, const FramePoint* s, int h, FramePoint pointer, int rule,
                             uint32_t keys) {
  if (!corners || !s || h < 0 || h > 3) return 0;
  const int p = cornerPrev(h), n = cornerNext(h), o = cornerOpposite(h);
  const bool alt = keys & transformKeyAlt;
  // All changes go to this copy, so an early return 0 leaves the caller's corners as they were.
  FramePoint c[4];
  copyCorners(c, corners);
  FramePoint P = pointer;
  switch (rule) {
    case transformModeScale: {
      // SHIFT pulls the pointer onto the diagonal of the press. With the opposite corner at (0,0)
      // and the handle at (100,50), a pointer at (100,0) gives t = 0.8 and becomes (80,40).
      if ((keys & transformKeyShift) && !lineProject(s[o], sub(s[h], s[o]), P, &P, nullptr)) return 0;
      c[o] = alt ? sub(s[o], sub(P, s[h])) : s[o];
      FramePoint np, nn;
      // Each neighbour is where a line through P, parallel to the current side, meets a line
      // through the opposite corner, parallel to the side at the press. In a square from (0,0) to
      // (10,10), dragging (10,10) to (20,15) puts the neighbours at (20,0) and (0,15).
      if (!lineIntersect(P, sub(corners[p], corners[h]), c[o], sub(s[p], s[o]), &np)) return 0;
      if (!lineIntersect(P, sub(corners[n], corners[h]), c[o], sub(s[n], s[o]), &nn)) return 0;
      c[p] = np;
      c[n] = nn;
      c[h] = P;
      break;
    }
    case transformModeSkew:
    case transformModePerspective: {
      FramePoint A, B;
      double dA, dB;
      if (!lineProject(s[h], sub(s[h], s[p]), P, &A, &dA)) return 0;
      if (!lineProject(s[h], sub(s[h], s[n]), P, &B, &dB)) return 0;
      // The corner slides along whichever of its two sides passes nearer to the pointer; a tie
      // goes to the previous corner's side.
      const bool alongPrev = dA <= dB;
      const FramePoint to = alongPrev ? A : B;
      c[h] = to;
      // Both neighbours return to the press first, since the last step may have chosen the other
      // side and moved the other neighbour.
      c[p] = s[p];
      c[n] = s[n];
      if (rule == transformModeSkew) {
        if (alt) {
          if (alongPrev) c[p] = add(s[p], sub(A, s[h]));
          else c[n] = add(s[n], sub(B, s[h]));
        }
      } else if (alongPrev) {
        // Perspective moves the neighbour against the handle, where skew with ALT moves it along.
        // For s[p] = (0,0) and s[h] = (100,0) dragged to (110,0), p goes to (-10,0) here and to
        // (10,0) there.
        c[p] = sub(s[p], sub(A, s[h]));
      } else {
        c[n] = sub(s[n], sub(B, s[h]));
      }
      break;
    }
    case transformModeDistort:
      c[h] = P;
      // With ALT the two corners keep their sum, so the middle of their diagonal stays put.
      c[o] = alt ? sub(add(s[o], s[h]), P) : s[o];
      c[n] = s[n];
      c[p] = s[p];
      break;
    case transformModeType: {
      FramePoint A;
      if (!lineProject(s[h], sub(s[h], s[p]), P, &A, nullptr)) return 0;
      c[h] = A;
      c[p] = add(s[p], sub(A, s[h]));
      break;
    }
    default:
      return 0;
  }
  copyCorners(corners, c);
  return 1;
}

int transformFrameEdgeStep(FramePoint* corners, const FramePoint* s, int e, FramePoint pointer, int rule,
                           uint32_t keys) {
  if (!corners || !s || e < 0 || e > 3) return 0;
  const int i = e, j = cornerNext(e);
  const FramePoint m = mid(s[i], s[j]);
  const bool alt = keys & transformKeyAlt;
  FramePoint c[4];
  copyCorners(c, corners);
  const FramePoint P = pointer;
  switch (rule) {
    case transformModeScale: {
      const int pi = cornerPrev(i), nj = cornerNext(j);
      const FramePoint d = sub(c[j], c[i]);
      FramePoint ni, njPoint;
      // The edge passes through the pointer parallel to itself, with its ends kept on the lines of
      // the adjoining sides. For a right edge from (10,0) to (10,10) and a pointer at (15,4), the
      // ends become (15,0) and (15,10); the pointer's y has no effect.
      if (!lineIntersect(P, d, c[pi], sub(c[i], c[pi]), &ni)) return 0;
      if (!lineIntersect(P, d, c[nj], sub(c[j], c[nj]), &njPoint)) return 0;
      c[i] = ni;
      c[j] = njPoint;
      if (!alt) {
        c[pi] = s[pi];
        c[nj] = s[nj];
      } else {
        const FramePoint D = sub(P, m);
        const int k = (e + 2) % 4, k2 = cornerNext(k);
        // The opposite edge passes through its old middle shifted by -D. In the same example D =
        // (5,-1) and T = (-5,6), so that edge lands on x = -5.
        const FramePoint T = sub(mid(s[k], s[k2]), D);
        const FramePoint dk = sub(c[k2], c[k]);
        FramePoint nk, nk2;
        if (!lineIntersect(T, dk, c[cornerPrev(k)], sub(c[k], c[cornerPrev(k)]), &nk)) return 0;
        if (!lineIntersect(T, dk, c[cornerNext(k2)], sub(c[k2], c[cornerNext(k2)]), &nk2)) return 0;
        c[k] = nk;
        c[k2] = nk2;
      }
      break;
    }
    case transformModeSkew:
    case transformModePerspective: {
      FramePoint A;
      if (!lineProject(c[i], sub(s[j], s[i]), P, &A, nullptr)) return 0;
      // Measured from the middle of the edge at the press, not from the press point, so that
      // middle lands on the projected pointer.
      const FramePoint D = sub(A, m);
      c[i] = add(s[i], D);
      c[j] = add(s[j], D);
      edgeOpposite(c, s, i, j, keys);
      break;
    }
    case transformModeDistort:
    case transformModeType: {
      FramePoint D = sub(P, m);
      if (keys & transformKeyShift) {
        FramePoint A;
        if (!lineProject(s[i], sub(s[j], s[i]), P, &A, nullptr)) return 0;
        D = sub(A, m);
      }
      c[i] = add(s[i], D);
      c[j] = add(s[j], D);
      edgeOpposite(c, s, i, j, keys);
      break;
    }
    default:
      return 0;
  }
  copyCorners(corners, c);
  return 1;
}

FramePoint transformFrameCentroid(const FramePoint* c) {
  return FramePoint{(c[0].x + c[1].x + c[2].x + c[3].x) / 4.0, (c[0].y + c[1].y + c[2].y + c[3].y) / 4.0};
}

double transformFrameVectorAngle(FramePoint q1, FramePoint q2) {
  const double dx = q2.x - q1.x, dy = q2.y - q1.y;
  double a = 0;
  // The strict comparisons keep zero out of the divisors. The axes are settled by the last two
  // tests, and two equal points give 1.570796 because the dy test comes last.
  if (dy > 0 && dx > 0) a = std::atan(dx / dy);
  if (dy < 0 && dx > 0) a = 1.570796 - std::atan(dy / dx);
  if (dy < 0 && dx < 0) a = std::atan(dx / dy) + 3.141592;
  if (dy > 0 && dx < 0) a = std::atan(dx / dy) + 6.283184;
  if (dx == 0) a = dy < 0 ? 3.141592 : 0;
  if (dy == 0) a = dx < 0 ? 4.712388 : 1.570796;
  return a;
}

double transformFramePointAngle(const FramePoint* corners, FramePoint pointer) {
  return transformFrameVectorAngle(transformFrameCentroid(corners), pointer);
}

double transformFrameRotationAngle(double startAngle, double pointerAngle, int shift) {
  const double step = 0.26179933333333333;
  // Start minus pointer, because a positive turn in transformFrameRotate lowers this kind of
  // angle: (0,1) turns toward -x. With SHIFT, 0.6 is 2.29 steps and is cut to 2, about 0.5236.
  double a = startAngle - pointerAngle;
  if (shift) a = std::trunc(a / step) * step;
  return a;
}

void transformFrameRotate(FramePoint* corners, double a) {
  if (!corners) return;
  // Taken before the loop, which overwrites the corners the centre is computed from.
  const FramePoint c = transformFrameCentroid(corners);
  const double cs = std::cos(a), sn = std::sin(a);
  for (int k = 0; k < 4; ++k) {
    const double x = corners[k].x - c.x, y = corners[k].y - c.y;
    corners[k] = FramePoint{c.x + x * cs - y * sn, c.y + x * sn + y * cs};
  }
}

int transformFrameSectorCursor(double a) {
  // Thirty degrees. The vertical and horizontal sectors span 60 degrees and the diagonal ones 30,
  // repeating after half a turn, so an edge's direction may be reversed without changing its
  // cursor. A shared boundary goes to the earlier test.
  const double s = 0.5235986666666667;
  if (a <= s || a >= 11 * s || (5 * s <= a && a <= 7 * s)) return transformCursorVertical;
  if ((s <= a && a <= 2 * s) || (7 * s <= a && a <= 8 * s)) return transformCursorDiagonalUp;
  if ((2 * s <= a && a <= 4 * s) || (8 * s <= a && a <= 10 * s)) return transformCursorHorizontal;
  if ((4 * s <= a && a <= 5 * s) || (10 * s <= a && a <= 11 * s)) return transformCursorDiagonalDown;
  return transformCursorVertical;
}

int transformFrameRadialCursor(const FramePoint* corners, FramePoint pointer) {
  return transformFrameSectorCursor(transformFramePointAngle(corners, pointer));
}

int transformFrameEdgeCursor(const FramePoint* corners, int edge) {
  if (edge < 0 || edge > 3) return transformCursorVertical;
  return transformFrameSectorCursor(transformFrameVectorAngle(corners[edge], corners[cornerNext(edge)]));
}

int transformFrameCanvasToView(const ViewGeometry* g, double x, double y, int32_t* viewX, int32_t* viewY) {
  if (!g) return 1;
  const float num = g->zoomNum > 0 ? g->zoomNum : 1, den = g->zoomDen > 0 ? g->zoomDen : 1;
  const float zw = float(g->width) * num / den, zh = float(g->height) * num / den;
  // An image smaller than the client area is centred by half the spare room. Width 100 at 2:1 in a
  // 400-pixel client leaves 200, so with no scroll x = 10 shows at 100 + 20 = 120.
  const int32_t ox = g->clientWidth > truncInt(zw) ? truncInt(float(g->clientWidth) - zw) : 0;
  const int32_t oy = g->clientHeight > truncInt(zh) ? truncInt(float(g->clientHeight) - zh) : 0;
  const int32_t vx = ox / 2 - truncInt(g->scrollX) + truncInt(double(num) * x / double(den));
  const int32_t vy = oy / 2 - truncInt(g->scrollY) + truncInt(double(num) * y / double(den));
  if (viewX) *viewX = vx;
  if (viewY) *viewY = vy;
  return vx < 0 || vy < 0 || vx > g->clientWidth || vy > g->clientHeight ? 1 : 0;
}

void transformFrameViewToCanvas(const ViewGeometry* g, int32_t viewX, int32_t viewY, double* x, double* y) {
  if (!g) return;
  const float num = g->zoomNum > 0 ? g->zoomNum : 1, den = g->zoomDen > 0 ? g->zoomDen : 1;
  const float zw = float(g->width) * num / den, zh = float(g->height) * num / den;
  const int32_t ox = float(g->clientWidth) > zw ? truncInt(float(g->clientWidth) - zw) : 0;
  const int32_t oy = float(g->clientHeight) > zh ? truncInt(float(g->clientHeight) - zh) : 0;
  // Undoes the other direction with the same truncated margin and scroll: 120 - 100 = 20, times
  // 1/2, is 10. Fractions are kept, so 121 gives 10.5.
  if (x) *x = double(viewX - ox / 2 + truncInt(g->scrollX)) * double(den) / double(num);
  if (y) *y = double(viewY - oy / 2 + truncInt(g->scrollY)) * double(den) / double(num);
}
