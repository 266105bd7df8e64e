// The 'Math' suite's table: layout, every slot on points and matrices, refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "math/mathSuite.h"

namespace {

// Checks a table of 3x3 matrix, vector and polygon functions by calling its slots through S() and
// comparing the results with hand-worked numbers. Matrices are nine doubles stored row by row, and
// the calls under test answer 1 for done and 0 for refused, except distance, which returns its
// value. Most matrix results are judged either entry by entry through expectMatrixNear or by their
// effect on a point through apply. The tests share no matrices, so they can run in any order.
const double pi = 3.14159265358979323846;
// Asks for the table on every use and does not go through the global mathSuite pointer, which
// PointerStartsNull expects to be null.
const MathSuite* S() { return mathSuiteGetTable(); }

struct Pt {
  double x, y;
};

// Treats the point as the column (x, y, 1), so m[2] and m[5] hold the translation.
// mathTransformVector leaves the third component undivided, so the division happens here; a matrix
// that sends the point to a zero third component has no usable result.
Pt apply(const double* m, Pt p) {
  double in[3] = {p.x, p.y, 1}, out[3];
  EXPECT_EQ(1, S()->mathTransformVector(m, out, in));
  return {out[0] / out[2], out[1] / out[2]};
}

// A tolerance of 0 demands equal values, used where the arithmetic should be exact or two routes
// must agree to the last bit. The default leaves room for rounding in composed operations.
void expectMatrixNear(const double* a, const double* b, double tolerance = 1e-12) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "entry " << i;
}

}  // namespace

TEST(MathSuite, TableLayout) {
  const MathSuite* s = S();
  ASSERT_NE(nullptr, s);
  ASSERT_NE(nullptr, s->versionRecord);
  EXPECT_EQ(4u, s->versionRecord->version);
  EXPECT_EQ(0u, s->versionRecord->reserved);
  // 60 words; every slot is callable, the unused ones answer 0.
  const size_t words = sizeof(MathSuite) / sizeof(void*);
  EXPECT_EQ(60u, words);
  EXPECT_EQ(sizeof(MathSuite), mathSuiteGetTableSize());
  // Copying the struct's bytes into an array of plain pointers lets one loop check all slots
  // without naming each member or casting each function type.
  void* slots[60];
  std::memcpy(slots, s, sizeof slots);
  for (size_t i = 0; i < words; ++i) EXPECT_NE(nullptr, slots[i]) << "slot " << i;
  EXPECT_EQ(0, s->unused2());
  EXPECT_EQ(0, s->unused58());
  // Slot n sits at word n, whatever the pointer size.
  EXPECT_EQ(1 * sizeof(void*), offsetof(MathSuite, mathCopy));
  // Offsets are counted in pointers: slot 9 is at byte 36 with 4-byte pointers and at byte 72 with
  // 8-byte ones. Callers built against this layout reach functions by position, so inserting or
  // reordering a member breaks them.
  EXPECT_EQ(9 * sizeof(void*), offsetof(MathSuite, mathInvert));
  EXPECT_EQ(19 * sizeof(void*), offsetof(MathSuite, mathDistance));
  EXPECT_EQ(27 * sizeof(void*), offsetof(MathSuite, mathSetRow));
  EXPECT_EQ(35 * sizeof(void*), offsetof(MathSuite, mathTransformVector));
  EXPECT_EQ(45 * sizeof(void*), offsetof(MathSuite, mathQuadIsValid));
  EXPECT_EQ(59 * sizeof(void*), offsetof(MathSuite, mathFromTwoPointPairs));
}

TEST(MathSuite, PointerStartsNull) { EXPECT_EQ(nullptr, mathSuite); }

TEST(MathSuite, IdentityCopyMultiply) {
  double m[9], c[9];
  ASSERT_EQ(1, S()->mathIdentity(m));
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  expectMatrixNear(m, id, 0);
  const double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  ASSERT_EQ(1, S()->mathCopy(c, a));
  expectMatrixNear(c, a, 0);
  // Multiplying by this permutation on the right swaps columns, while on the left it would swap
  // rows. The expected first row 2, 1, 3 therefore also fixes the operand order.
  const double b[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
  double ab[9];
  ASSERT_EQ(1, S()->mathMultiply(ab, a, b));
  const double expected[9] = {2, 1, 3, 5, 4, 6, 8, 7, 10};  // a b swaps a's first two columns
  expectMatrixNear(ab, expected, 0);
  // Aliased output.
  S()->mathCopy(c, a);
  // The output is also the left operand. Writing entries straight into it would fail: c[0] becomes
  // 2, and c[1] would then be computed from that 2 and come out as 2 instead of 1.
  S()->mathMultiply(c, c, b);
  expectMatrixNear(c, expected, 0);
}

// Each composed operation on a point, starting from the identity, then again after a translation
// already in the matrix (the new operation acts after it).
struct PointCase {
  const char* name;
  // Changes the matrix in place and returns the slot's status, so one loop can drive operations
  // with different parameters.
  std::function<int(double*)> op;
  Pt in, out;
};

TEST(MathSuite, OperationsOnAPoint) {
  const std::vector<PointCase> cases = {
      {"rotate +90 degrees", [](double* m) { return S()->mathRotate(m, pi / 2); }, {1, 0}, {0, 1}},
      {"rotate -90 degrees", [](double* m) { return S()->mathRotate(m, -pi / 2); }, {1, 0}, {0, -1}},
      {"rotate 30 degrees", [](double* m) { return S()->mathRotate(m, pi / 6); }, {2, 0}, {std::sqrt(3.0), 1}},
      {"quarter turn cw", [](double* m) { return S()->mathRotate90Cw(m); }, {3, 5}, {-5, 3}},
      {"quarter turn ccw", [](double* m) { return S()->mathRotate90Ccw(m); }, {3, 5}, {5, -3}},
      {"half turn", [](double* m) { return S()->mathRotate180(m); }, {3, 5}, {-3, -5}},
      {"flip horizontal", [](double* m) { return S()->mathFlipHorizontal(m); }, {3, 5}, {-3, 5}},
      {"flip vertical", [](double* m) { return S()->mathFlipVertical(m); }, {3, 5}, {3, -5}},
      {"scale", [](double* m) { return S()->mathScale(m, 2, -0.5); }, {3, 4}, {6, -2}},
      {"shear x 45 degrees", [](double* m) { return S()->mathShear(m, pi / 4, 0); }, {1, 2}, {3, 2}},
      {"shear y 45 degrees", [](double* m) { return S()->mathShear(m, 0, pi / 4); }, {1, 2}, {1, 3}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    double m[9];
    S()->mathIdentity(m);
    // A fatal assertion leaves the whole test, not just this turn of the loop, so the cases after
    // a refused operation are not run.
    ASSERT_EQ(1, c.op(m));
    Pt p = apply(m, c.in);
    EXPECT_NEAR(c.out.x, p.x, 1e-12);
    EXPECT_NEAR(c.out.y, p.y, 1e-12);
    // After a translation by (10, 20): op (in + (10, 20)).
    double t[9] = {1, 0, 10, 0, 1, 20, 0, 0, 1};
    // For the scale case, (3, 4) moves to (13, 24) and then scales to (26, -12). Were the
    // operation applied before the translation, the result would be (16, 18), so this catches a
    // product taken in the wrong order.
    ASSERT_EQ(1, c.op(t));
    double m2[9];
    S()->mathIdentity(m2);
    // m2 holds the operation alone; applying it to the point already shifted by hand gives the
    // reference without relying on mathMultiply or mathConcat.
    c.op(m2);
    Pt q = apply(t, c.in), r = apply(m2, {c.in.x + 10, c.in.y + 20});
    EXPECT_NEAR(r.x, q.x, 1e-9);
    EXPECT_NEAR(r.y, q.y, 1e-9);
    EXPECT_EQ(0, c.op(nullptr));
  }
}

TEST(MathSuite, RotateFromIdentityGivesTheRows) {
  double m[9];
  S()->mathIdentity(m);
  S()->mathRotate(m, 0.3);
  const double c = std::cos(0.3), s = std::sin(0.3);
  const double expected[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
  // Zero tolerance means the slot must yield the very values of std::cos and std::sin, with the
  // negative sine in the first row.
  expectMatrixNear(m, expected, 0);
}

TEST(MathSuite, QuarterTurnsComposeToIdentity) {
  double m[9], id[9];
  S()->mathIdentity(id);
  S()->mathIdentity(m);
  S()->mathRotate90Cw(m);
  S()->mathRotate90Ccw(m);
  expectMatrixNear(m, id);
  // m carries on from the step before: it is near identity here, becomes a half turn after these
  // two calls, and is brought back to identity by the two flips below. Reordering the steps
  // changes what each comparison means.
  S()->mathRotate90Cw(m);
  S()->mathRotate90Cw(m);
  double half[9];
  S()->mathIdentity(half);
  S()->mathRotate180(half);
  expectMatrixNear(m, half);
  S()->mathFlipHorizontal(m);
  S()->mathFlipVertical(m);
  expectMatrixNear(m, id);
}

TEST(MathSuite, ConcatActsAfter) {
  // m scales, then the concatenated translation moves: (1, 1) -> (2, 2) -> (7, 2).
  double m[9];
  S()->mathIdentity(m);
  S()->mathScale(m, 2, 2);
  const double g[9] = {1, 0, 5, 0, 1, 0, 0, 0, 1};
  // The result is g times m, left in m. The opposite order would move first and scale afterwards,
  // giving (1, 1) -> (6, 1) -> (12, 2).
  ASSERT_EQ(1, S()->mathConcat(m, g));
  Pt p = apply(m, {1, 1});
  EXPECT_NEAR(7, p.x, 1e-12);
  EXPECT_NEAR(2, p.y, 1e-12);
  EXPECT_EQ(0, S()->mathConcat(m, nullptr));
}

TEST(MathSuite, Invert) {
  struct Case {
    const char* name;
    double m[9];
    int ok;
  };
  // The tiny scale has a determinant of only 1e-10 yet must invert, so a coarse fixed threshold on
  // the determinant would wrongly refuse it. In the dependent column case the third column is
  // twice the first.
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
      {"general", {2, 1, 3, 0, -1, 4, 1, 2, 5}, 1},
      {"affine rotation and move", {0, -1, 50, 1, 0, -7, 0, 0, 1}, 1},
      {"projective", {1, 0.2, 3, 0.1, 1, 2, 0.001, 0.002, 1}, 1},
      {"tiny scale", {1e-5, 0, 0, 0, 1e-5, 0, 0, 0, 1}, 1},
      {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"equal rows", {1, 2, 3, 1, 2, 3, 0, 0, 1}, 0},
      {"dependent column", {1, 2, 2, 3, 4, 6, 5, 6, 10}, 0},
      {"not finite", {1, 0, 0, 0, NAN, 0, 0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double inv[9];
    // Fills the output with a marker that shows whether a refused inversion wrote anything.
    for (double& v : inv) v = 42;
    ASSERT_EQ(c.ok, S()->mathInvert(inv, c.m));
    if (!c.ok) {
      for (double v : inv) EXPECT_EQ(42, v);  // untouched
      continue;
    }
    double p[9], id[9];
    S()->mathIdentity(id);
    S()->mathMultiply(p, inv, c.m);
    expectMatrixNear(p, id, 1e-9);
    // Checks the product from both sides, since a true inverse gives the identity either way.
    S()->mathMultiply(p, c.m, inv);
    expectMatrixNear(p, id, 1e-9);
    // In place.
    double m[9];
    S()->mathCopy(m, c.m);
    ASSERT_EQ(1, S()->mathInvert(m, m));
    // Inverting in place must give exactly the entries of the separate call, so the source has to
    // be read before it is overwritten.
    expectMatrixNear(m, inv, 0);
  }
  double m[9];
  EXPECT_EQ(0, S()->mathInvert(nullptr, m));
  EXPECT_EQ(0, S()->mathInvert(m, nullptr));
}

TEST(MathSuite, PerspectiveMapsTheCorners) {
  struct Case {
    const char* name;
    double source[12], destination[12];
  };
  const Case cases[] = {
      {"unit square from a trapezoid",
       {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
       {10, 10, 1, 90, 20, 1, 80, 70, 1, 5, 60, 1}},
      {"unit square from a parallelogram",
       {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
       {0, 0, 1, 100, 0, 1, 130, 50, 1, 30, 50, 1}},
      {"quad from quad",
       {3, 4, 1, 40, 2, 1, 50, 30, 1, 1, 25, 1},
       {-10, -10, 1, 20, -5, 1, 25, 30, 1, -15, 20, 1}},
      {"unit square from itself",
       {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
       {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double m[9];
    // The resulting matrix leads from the destination quad back to the source quad: in the first
    // case (80, 70) must come out as (1, 1). Corners are x, y, 1 triples, hence the steps of 3
    // below.
    ASSERT_EQ(1, S()->mathPerspectiveFromQuads(m, c.source, c.destination));
    for (int i = 0; i < 4; ++i) {
      // The row (x, y, 1) times the matrix.
      const double X = c.destination[3 * i], Y = c.destination[3 * i + 1];
      // Here the point is a row on the left of the matrix, so the divisor comes from the third
      // column, m[2], m[5] and m[8]. apply uses the column convention and would read the
      // transposed matrix.
      const double w = m[2] * X + m[5] * Y + m[8];
      const double u = (m[0] * X + m[3] * Y + m[6]) / w, v = (m[1] * X + m[4] * Y + m[7]) / w;
      EXPECT_NEAR(c.source[3 * i], u, 1e-9) << "corner " << i;
      EXPECT_NEAR(c.source[3 * i + 1], v, 1e-9) << "corner " << i;
    }
  }
  // Degenerate destination: three corners in one place.
  const double square[12] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const double flat[12] = {5, 5, 1, 5, 5, 1, 5, 5, 1, 9, 9, 1};
  double m[9];
  EXPECT_EQ(0, S()->mathPerspectiveFromQuads(m, square, flat));
  EXPECT_EQ(0, S()->mathPerspectiveFromQuads(nullptr, square, square));
}

TEST(MathSuite, PointInPolygon) {
  const double quad[8] = {0, 0, 10, 0, 10, 10, 0, 10};
  // The notch's left side runs from (5, 3) to (0, 10). At x = 1 it is at y = 8.6, so (1, 8) is
  // still inside, while (5, 8) lies in the notch.
  const double concave[10] = {0, 0, 10, 0, 10, 10, 5, 3, 0, 10};  // notch from the top
  struct Case {
    const double* points;
    uint32_t count;
    Pt p;
    int inside;
  };
  const Case cases[] = {
      {quad, 4, {5, 5}, 1},      {quad, 4, {0.5, 9.5}, 1}, {quad, 4, {-1, 5}, 0},   {quad, 4, {5, 11}, 0},
      {quad, 4, {11, -1}, 0},    {concave, 5, {5, 1}, 1},  {concave, 5, {5, 8}, 0}, {concave, 5, {1, 8}, 1},
      {quad, 2, {5, 5}, 0},  // fewer than three points enclose nothing
  };
  for (const Case& c : cases) {
    double p[2] = {c.p.x, c.p.y};
    // Any nonzero answer counts as inside. No tested point lies on an edge, so the result there is
    // left open.
    EXPECT_EQ(c.inside, S()->mathPointInPolygon(c.points, c.count, p) != 0) << c.p.x << "," << c.p.y;
  }
  double p[2] = {5, 5};
  EXPECT_EQ(0, S()->mathPointInPolygon(nullptr, 4, p));
  EXPECT_EQ(0, S()->mathPointInPolygon(quad, 4, nullptr));
}

TEST(MathSuite, Distance) {
  EXPECT_EQ(5.0, S()->mathDistance(1, 2, 4, 6));
  EXPECT_EQ(0.0, S()->mathDistance(3, 3, 3, 3));
  // Both differences are negative, -6 and -8, and the distance is still the positive 10.
  EXPECT_EQ(10.0, S()->mathDistance(0, 0, -6, -8));
}

TEST(MathSuite, RowsAndVectors) {
  double m[9];
  S()->mathIdentity(m);
  ASSERT_EQ(1, S()->mathSetRow(m, 1, 4, 5, 6));
  const double expected[9] = {1, 0, 0, 4, 5, 6, 0, 0, 1};
  expectMatrixNear(m, expected, 0);
  // Rows count from 0, so 3 is the first index out of range; writing there would run past the nine
  // entries.
  EXPECT_EQ(0, S()->mathSetRow(m, 3, 7, 8, 9));  // no such row: nothing written
  expectMatrixNear(m, expected, 0);
  EXPECT_EQ(0, S()->mathSetRow(nullptr, 0, 1, 2, 3));

  double v[3], w[3];
  ASSERT_EQ(1, S()->mathSetVector(v, 1, 2, 3));
  EXPECT_EQ(1, v[0]);
  EXPECT_EQ(2, v[1]);
  EXPECT_EQ(3, v[2]);
  ASSERT_EQ(1, S()->mathCopyVector(w, v));
  EXPECT_EQ(0, std::memcmp(v, w, sizeof v));
  ASSERT_EQ(1, S()->mathTransformVector(m, w, v));
  EXPECT_EQ(1, w[0]);
  // Row 1 is (4, 5, 6) and the vector is (1, 2, 3), so the sum is 4 * 1 + 5 * 2 + 6 * 3 = 32.
  EXPECT_EQ(4 + 10 + 18, w[1]);
  EXPECT_EQ(3, w[2]);
  // In place, no division by the third component.
  ASSERT_EQ(1, S()->mathTransformVector(m, v, v));
  EXPECT_EQ(32, v[1]);
  EXPECT_EQ(0, S()->mathSetVector(nullptr, 1, 2, 3));
  EXPECT_EQ(0, S()->mathCopyVector(nullptr, v));
  EXPECT_EQ(0, S()->mathTransformVector(m, nullptr, v));
}

TEST(MathSuite, QuadIsValid) {
  struct Case {
    const char* name;
    double corners[8];
    uint32_t count;
    int ok;
  };
  // Corners are x, y pairs in order round the quad, and either direction is accepted. The shape
  // must be strictly convex: (3, 3) dents the concave case inwards, and three corners in a line
  // are refused although they enclose an area. The last case reuses a valid square, so only its
  // count can cause the refusal.
  const Case cases[] = {
      {"square clockwise on screen", {0, 0, 10, 0, 10, 10, 0, 10}, 4, 1},
      {"square the other way", {0, 0, 0, 10, 10, 10, 10, 0}, 4, 1},
      {"trapezoid", {10, 10, 90, 20, 80, 70, 5, 60}, 4, 1},
      {"bow tie", {0, 0, 10, 10, 10, 0, 0, 10}, 4, 0},
      {"concave", {0, 0, 10, 0, 3, 3, 0, 10}, 4, 0},
      {"repeated corner", {0, 0, 0, 0, 10, 10, 0, 10}, 4, 0},
      {"three in a line", {0, 0, 5, 0, 10, 0, 5, 5}, 4, 0},
      {"all in one place", {3, 3, 3, 3, 3, 3, 3, 3}, 4, 0},
      {"not finite", {0, 0, INFINITY, 0, 10, 10, 0, 10}, 4, 0},
      {"count not four", {0, 0, 10, 0, 10, 10, 0, 10}, 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ok, S()->mathQuadIsValid(c.corners, c.count) != 0) << c.name;
  EXPECT_EQ(0, S()->mathQuadIsValid(nullptr, 4));
}

TEST(MathSuite, FromTwoPointPairs) {
  struct Case {
    const char* name;
    Pt s0, s1, d0, d1;
  };
  const Case cases[] = {
      {"same", {-5, -3}, {5, -3}, {-5, -3}, {5, -3}},
      {"moved", {-5, -3}, {5, -3}, {95, 47}, {105, 47}},
      {"quarter turn", {-5, -3}, {5, -3}, {3, -5}, {3, 5}},
      {"scaled and turned", {0, 0}, {1, 0}, {10, 10}, {12, 12}},
      {"reversed", {-50, -20}, {50, -20}, {60, 30}, {-40, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double m[9];
    const double s0[2] = {c.s0.x, c.s0.y}, s1[2] = {c.s1.x, c.s1.y}, d0[2] = {c.d0.x, c.d0.y},
                 d1[2] = {c.d1.x, c.d1.y};
    // Two point pairs fix the turn, scale and move. In the fourth case the step (1, 0) becomes (2,
    // 2), so the rows are (2, -2, 10), (2, 2, 10) and (0, 0, 1).
    ASSERT_EQ(1, S()->mathFromTwoPointPairs(m, s0, s1, d0, d1));
    Pt a = apply(m, c.s0), b = apply(m, c.s1);
    EXPECT_NEAR(c.d0.x, a.x, 1e-9);
    EXPECT_NEAR(c.d0.y, a.y, 1e-9);
    EXPECT_NEAR(c.d1.x, b.x, 1e-9);
    EXPECT_NEAR(c.d1.y, b.y, 1e-9);
    // A similarity: no shear, same scale on both axes, last row (0, 0, 1).
    EXPECT_NEAR(m[0], m[4], 1e-12);
    // Opposite signs here, together with equal m[0] and m[4], rule out a mirror image; the
    // reversed case must come out as a half turn.
    EXPECT_NEAR(m[1], -m[3], 1e-12);
    EXPECT_EQ(0, m[6]);
    EXPECT_EQ(0, m[7]);
    EXPECT_EQ(1, m[8]);
  }
  double m[9], p[2] = {1, 1}, q[2] = {2, 3};
  // Coinciding source points give neither a direction nor a length to scale from, so no similarity
  // can take them to two different points.
  EXPECT_EQ(0, S()->mathFromTwoPointPairs(m, p, p, p, q));  // source points coincide
  EXPECT_EQ(0, S()->mathFromTwoPointPairs(m, p, q, nullptr, q));
}
