// The 'Math' suite's table: portable, with no host dependency, so that the plug-in DLL and the
// native tests serve the very same code.
#include "math/mathSuite.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Row after row: entry (i, j) is at i * 3 + j.
typedef double Matrix[9];

// The product is built in a local, so out may be the same matrix as a or b. composeInto depends on
// this when it passes m as both input and output.
void multiply(double* out, const double* a, const double* b) {
  Matrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
  std::memcpy(out, r, sizeof r);
}

// m <- op * m: the new operation acts after those already in m.
int composeInto(double* m, const double* op) {
  if (!m) return 0;
  multiply(m, op, m);
  return 1;
}

// Composes a 2 x 2 part, with a and b in the first row and c and d in the second, and no
// translation.
int composeLinear(double* m, double a, double b, double c, double d) {
  const Matrix op = {a, b, 0, c, d, 0, 0, 0, 1};
  return composeInto(m, op);
}

int allFinite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return 0;
  return 1;
}

int mathCopy(double* destination, const double* source) {
  if (!destination || !source) return 0;
  // memmove, because the two matrices may overlap.
  std::memmove(destination, source, sizeof(Matrix));
  return 1;
}

int mathIdentity(double* m) {
  if (!m) return 0;
  const Matrix id = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(m, id, sizeof id);
  return 1;
}

int mathMultiply(double* out, const double* a, const double* b) {
  if (!out || !a || !b) return 0;
  multiply(out, a, b);
  return 1;
}

// For column vectors: a quarter turn takes (1, 0) to (cos, sin) = (0, 1).
int mathRotate(double* m, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return composeLinear(m, c, -s, s, c);
}

int mathScale(double* m, double sx, double sy) { return composeLinear(m, sx, 0, 0, sy); }

// The angles are in radians. x gains tan(ax) * y and y gains tan(ay) * x, so ax = pi / 4 moves (0,
// 1) to about (1, 1).
int mathShear(double* m, double ax, double ay) { return composeLinear(m, 1, std::tan(ax), std::tan(ay), 1); }

// Inverts by cofactors: c0 to c2 belong to the first row and also give the determinant, and the
// transposed cofactors divided by it are the inverse. The result goes through r, so out may be m
// and stays untouched on failure.
int mathInvert(double* out, const double* m) {
  if (!out || !m || !allFinite(m, 9)) return 0;
  const double c0 = m[4] * m[8] - m[5] * m[7];
  const double c1 = m[5] * m[6] - m[3] * m[8];
  const double c2 = m[3] * m[7] - m[4] * m[6];
  const double det = m[0] * c0 + m[1] * c1 + m[2] * c2;
  // Singular, or so close to it that the inverse would be noise: relative to the entries' size.
  double scale = 0;
  for (int i = 0; i < 9; ++i) scale = std::fmax(scale, std::fabs(m[i]));
  // The determinant grows with the cube of the entries, so the limit does too: 1e-5 times the
  // identity has determinant 1e-15 against a limit of 1e-27 and passes. Writing the comparison
  // negated also refuses a NaN determinant.
  if (scale == 0 || !(std::fabs(det) > 1e-12 * scale * scale * scale)) return 0;
  Matrix r = {c0 / det,
              (m[2] * m[7] - m[1] * m[8]) / det,
              (m[1] * m[5] - m[2] * m[4]) / det,
              c1 / det,
              (m[0] * m[8] - m[2] * m[6]) / det,
              (m[2] * m[3] - m[0] * m[5]) / det,
              c2 / det,
              (m[1] * m[6] - m[0] * m[7]) / det,
              (m[0] * m[4] - m[1] * m[3]) / det};
  // Finite entries can still overflow in the products or the division.
  if (!allFinite(r, 9)) return 0;
  std::memcpy(out, r, sizeof r);
  return 1;
}

int mathConcat(double* m, const double* given) {
  if (!m || !given) return 0;
  return composeInto(m, given);
}

int mathFlipHorizontal(double* m) { return composeLinear(m, -1, 0, 0, 1); }
int mathFlipVertical(double* m) { return composeLinear(m, 1, 0, 0, -1); }
// Takes (x, y) to (-y, x), which is clockwise where y points down. The entries are exact, while
// mathRotate would leave a tiny rest from the cosine of a rounded pi / 2.
int mathRotate90Cw(double* m) { return composeLinear(m, 0, -1, 1, 0); }
int mathRotate90Ccw(double* m) { return composeLinear(m, 0, 1, -1, 0); }
int mathRotate180(double* m) { return composeLinear(m, -1, 0, 0, -1); }

// Column-form matrix taking the unit square's corners (0,0), (1,0), (1,1), (0,1) to the quad's.
int squareToQuad(const double* q, double* m) {
  // Corners are three doubles apart and the third one is not read.
  const double x0 = q[0], y0 = q[1], x1 = q[3], y1 = q[4], x2 = q[6], y2 = q[7], x3 = q[9], y3 = q[10];
  const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  double g = 0, h = 0;
  // Both sums are zero for a parallelogram, such as (0,0), (2,0), (3,1), (1,1) with 0 - 2 + 3 - 1
  // = 0. Then g and h stay 0 and the matrix is affine.
  if (sx != 0 || sy != 0) {
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double det = dx1 * dy2 - dx2 * dy1;
    // Zero when the two edges meeting at the third corner lie in one line; no perspective can be
    // solved from them.
    if (det == 0) return 0;
    g = (sx * dy2 - dx2 * sy) / det;
    h = (dx1 * sy - sx * dy1) / det;
  }
  // The g and h terms in the first two rows cancel the later division: at (1, 0) the x row gives
  // x1 + g * x1, and dividing by 1 + g leaves x1.
  const Matrix r = {x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h, 1};
  std::memcpy(m, r, sizeof r);
  return 1;
}

// The matrix takes destination points to source points: back from the destination quad to the unit
// square, then out to the source quad. Each quad is twelve doubles, all of which must be finite,
// including the unread third ones. out is written only after every check has passed.
int mathPerspectiveFromQuads(double* out, const double* sourceCorners, const double* destinationCorners) {
  if (!out || !sourceCorners || !destinationCorners) return 0;
  if (!allFinite(sourceCorners, 12) || !allFinite(destinationCorners, 12)) return 0;
  Matrix toSource, toDestination, fromDestination, h;
  if (!squareToQuad(sourceCorners, toSource) || !squareToQuad(destinationCorners, toDestination)) return 0;
  if (!mathInvert(fromDestination, toDestination)) return 0;
  multiply(h, toSource, fromDestination);
  if (!allFinite(h, 9)) return 0;
  // Row form: (x, y, 1) times the result.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i * 3 + j] = h[j * 3 + i];
  return 1;
}

// Even-odd rule: counts the edges that a ray from the point towards greater x crosses. Points are
// x, y pairs here, and j trails i so that the first edge closes the polygon. In the square (0,0),
// (4,0), (4,4), (0,4) the point (1, 2) crosses only the edge at x = 4 and is inside.
int mathPointInPolygon(const double* points, uint32_t count, const double* point) {
  if (!points || !point || count < 3) return 0;
  const double px = point[0], py = point[1];
  int inside = 0;
  for (uint32_t i = 0, j = count - 1; i < count; j = i++) {
    const double xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
    // Counting an end as above only when strictly greater makes a vertex shared by two edges count
    // once where the outline passes through. It also skips horizontal edges, so yj - yi is not
    // zero in the division.
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

double mathDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

int mathSetRow(double* m, uint32_t row, double a, double b, double c) {
  if (!m || row > 2) return 0;
  m[row * 3] = a;
  m[row * 3 + 1] = b;
  m[row * 3 + 2] = c;
  return 1;
}

// Multiplies m by a column vector and does not divide by the third component. A matrix from
// mathPerspectiveFromQuads is laid out for row vectors and has to be transposed first.
int mathTransformVector(const double* m, double* out, const double* in) {
  if (!m || !out || !in) return 0;
  // All three inputs are read before the first write, so out may be in.
  const double x = in[0], y = in[1], w = in[2];
  out[0] = m[0] * x + m[1] * y + m[2] * w;
  out[1] = m[3] * x + m[4] * y + m[5] * w;
  out[2] = m[6] * x + m[7] * y + m[8] * w;
  return 1;
}

int mathSetVector(double* v, double a, double b, double c) {
  if (!v) return 0;
  v[0] = a;
  v[1] = b;
  v[2] = c;
  return 1;
}

int mathCopyVector(double* destination, const double* source) {
  if (!destination || !source) return 0;
  std::memmove(destination, source, 3 * sizeof(double));
  return 1;
}

// Takes eight doubles, x and y per corner, unlike the triples of mathPerspectiveFromQuads.
int mathQuadIsValid(const double* corners, uint32_t count) {
  if (!corners || count != 4 || !allFinite(corners, 8)) return 0;
  double scale = 0;
  for (int i = 0; i < 8; ++i) scale = std::fmax(scale, std::fabs(corners[i]));
  // Every turn the same way, none straight: convex, no repeated corner, not crossed.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const double* a = corners + 2 * i;
    const double* b = corners + 2 * ((i + 1) % 4);
    const double* c = corners + 2 * ((i + 2) % 4);
    const double cross = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
    // A cross product grows with the square of the size, so the limit does as well; the + 1 keeps
    // a floor of 1e-12 for very small quads. For the unit square each turn is 1 against a limit of
    // 2e-12.
    if (!(std::fabs(cross) > 1e-12 * (scale * scale + 1))) return 0;
    const int s = cross > 0 ? 1 : -1;
    if (sign && s != sign) return 0;
    sign = s;
  }
  // Four turns of the same sign can still wind twice round (a star); convex ones sum to one turn.
  double area = 0;
  for (int i = 0; i < 4; ++i) {
    const double* a = corners + 2 * i;
    const double* b = corners + 2 * ((i + 1) % 4);
    area += a[0] * b[1] - b[0] * a[1];
  }
  // area is twice the signed area and has to agree in sign with the turns.
  return area * sign > 0 ? 1 : 0;
}

// Finds the rotation, uniform scale and shift that take s0 to d0 and s1 to d1. For (0,0), (1,0) to
// (5,5), (5,7), a is 0 and b is 2, so the rows are 0 -2 5 and 2 0 5, and (1, 0) lands on (5, 7).
int mathFromTwoPointPairs(double* out, const double* s0, const double* s1, const double* d0, const double* d1) {
  if (!out || !s0 || !s1 || !d0 || !d1) return 0;
  const double sx = s1[0] - s0[0], sy = s1[1] - s0[1];
  const double dx = d1[0] - d0[0], dy = d1[1] - d0[1];
  const double n = sx * sx + sy * sy;
  // n is zero when the two source points coincide, which leaves the scale undefined.
  if (!(n > 0) || !std::isfinite(n)) return 0;
  // The complex ratio (d1 - d0) / (s1 - s0) is the rotation and scale.
  const double a = (dx * sx + dy * sy) / n, b = (dy * sx - dx * sy) / n;
  const Matrix r = {a, -b, d0[0] - (a * s0[0] - b * s0[1]), b, a, d0[1] - (b * s0[0] + a * s0[1]), 0, 0, 1};
  if (!allFinite(r, 9)) return 0;
  std::memcpy(out, r, sizeof r);
  return 1;
}

// Stands in the slots that have no function here, so that they hold a real address instead of
// null.
int mathUnused() { return 0; }

const MathSuiteVersion suiteVersion = {mathSuiteVersionNumber, 0};

#define U mathUnused
// Filled by position: an entry's place is its slot number, with the version at 0, mathCopy at 1,
// mathInvert at 9 and mathDistance at 19. Adding or dropping one U shifts every later function.
const MathSuite table = {
    &suiteVersion, mathCopy, U, mathIdentity, mathMultiply, mathRotate, mathScale, mathShear, U, mathInvert,
    U, mathConcat, mathFlipHorizontal, mathFlipVertical, mathRotate90Cw, mathRotate90Ccw, mathRotate180,
    mathPerspectiveFromQuads, mathPointInPolygon, mathDistance,
    U, U, U, U, U, U, U,  // 20..26
    mathSetRow,
    U, U, U, U, U, U, U,  // 28..34
    mathTransformVector,
    U, U, U, U, U,  // 36..40
    mathSetVector, U, U, mathCopyVector, mathQuadIsValid,
    U, U, U, U, U, U, U, U, U, U, U, U, U,  // 46..58
    mathFromTwoPointPairs};
#undef U

#if defined(__i386__) || defined(_M_IX86)
// With four-byte pointers the offset is four times the slot number, so mathInvert in slot 9 is at
// 0x24. The checks stop the build if the structure's layout moves.
static_assert(offsetof(MathSuite, mathCopy) == 0x04, "slot offset");
static_assert(offsetof(MathSuite, mathInvert) == 0x24, "slot offset");
static_assert(offsetof(MathSuite, mathDistance) == 0x4C, "slot offset");
static_assert(offsetof(MathSuite, mathSetRow) == 0x6C, "slot offset");
static_assert(offsetof(MathSuite, mathTransformVector) == 0x8C, "slot offset");
static_assert(offsetof(MathSuite, mathSetVector) == 0xA4, "slot offset");
static_assert(offsetof(MathSuite, mathCopyVector) == 0xB0, "slot offset");
static_assert(offsetof(MathSuite, mathQuadIsValid) == 0xB4, "slot offset");
static_assert(offsetof(MathSuite, mathFromTwoPointPairs) == 0xEC, "slot offset");
#endif

}  // namespace

extern "C" const MathSuite* mathSuiteGetTable(void) { return &table; }

extern "C" uint32_t mathSuiteGetTableSize(void) { return sizeof(MathSuite); }
