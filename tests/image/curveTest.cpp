// Tone curves: point order, search, spline solution against a direct solve, evaluation, shared x.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "image/curve.h"

namespace {

// Checks the ordered list of curve points and the spline solved over it. The spline tests insert
// points, call curveComputeSpline so that the points hold second derivatives, and then read values
// with curveEvaluate. Expected values come from hand-worked lines, a second curve or the dense
// solver denseSpline. CurvePtr gives the curve to curveFree when a test ends; the tests never free
// a point themselves.
struct CurveDeleter {
  void operator()(Curve* curve) const { curveFree(curve); }
};
using CurvePtr = std::unique_ptr<Curve, CurveDeleter>;

std::vector<float> xsOf(const Curve* curve) {
  std::vector<float> xs;
  for (CurvePoint* p = curveGetFirst(curve); p; p = curvePointGetNext(p)) xs.push_back(p->x);
  return xs;
}

// Pairs may come in any x order, since insertion finds the place, but among equal x the pair given
// last ends up first. The spline is left unsolved.
CurvePtr curveFrom(const std::vector<std::pair<float, float>>& points) {
  CurvePtr curve(curveCreate());
  for (auto& p : points) curveInsertPoint(curve.get(), p.first, p.second);
  return curve;
}

// The interior second derivatives of the spline through (x, y) with end values a and b, by dense
// Gaussian elimination in double precision.
std::vector<double> denseSpline(const std::vector<double>& x, const std::vector<double>& y, double a, double b) {
  // Both end values are given, so 8 points leave 6 unknowns. Fewer than 2 points would wrap the
  // unsigned n - 2. The extra column of A holds the right side.
  size_t n = x.size(), m = n - 2;
  std::vector<std::vector<double>> A(m, std::vector<double>(m + 1, 0.0));
  for (size_t r = 0; r < m; ++r) {
    size_t i = r + 1;
    double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
    // Equal slopes at point i tie its second derivative to those of both neighbours. For x = 0,
    // 30, 64 and y = 0, 50, 40 with a = 0, the first row gets 128 on the diagonal, 34 beside it
    // and about -11.8 on the right.
    A[r][r] = 2 * (h0 + h1);
    if (r > 0) A[r][r - 1] = h0;
    if (r + 1 < m) A[r][r + 1] = h1;
    double rhs = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
    // The end values have no column, so their known terms move to the right side; with 3 points
    // both land in the single row.
    if (i == 1) rhs -= h0 * a;
    if (i == n - 2) rhs -= h1 * b;
    A[r][m] = rhs;
  }
  // Needs no row swaps: for strictly increasing x the diagonal 2 * (h0 + h1) outweighs its
  // neighbours, so no pivot becomes zero.
  for (size_t c = 0; c < m; ++c)
    for (size_t r = c + 1; r < m; ++r) {
      double f = A[r][c] / A[c][c];
      for (size_t k = c; k <= m; ++k) A[r][k] -= f * A[c][k];
    }
  std::vector<double> M(n, 0.0);
  M[0] = a;
  M[n - 1] = b;
  // Runs from the last row up, so the values to the right are ready. Column k belongs to point k +
  // 1, hence M[k + 1].
  for (size_t r = m; r-- > 0;) {
    double s = A[r][m];
    for (size_t k = r + 1; k < m; ++k) s -= A[r][k] * M[k + 1];
    M[r + 1] = s / A[r][r];
  }
  return M;
}

}  // namespace

TEST(Curve, PointsStaySortedAndEqualXPutsTheNewestFirst) {
  CurvePtr curve(curveCreate());
  ASSERT_TRUE(curve);
  EXPECT_EQ(curveGetCount(curve.get()), 0u);
  CurvePoint* p10 = curveInsertPoint(curve.get(), 10, 1);
  EXPECT_EQ(curve->cursor, p10);
  curveInsertPoint(curve.get(), 5, 2);
  CurvePoint* first7 = curveInsertPoint(curve.get(), 7, 3);
  EXPECT_EQ(curve->cursor, p10);  // not appended: the cursor stays
  EXPECT_EQ(xsOf(curve.get()), (std::vector<float>{5, 7, 10}));
  CurvePoint* second7 = curveInsertPoint(curve.get(), 7, 4);
  EXPECT_EQ(curvePointGetNext(second7), first7);
  EXPECT_EQ(curvePointGetPrev(first7), second7);
  CurvePoint* p20 = curveInsertPoint(curve.get(), 20, 0);
  EXPECT_EQ(curve->cursor, p20);
  EXPECT_EQ(curve->last, p20);
  EXPECT_EQ(curveGetCount(curve.get()), 5u);
  EXPECT_EQ(xsOf(curve.get()), (std::vector<float>{5, 7, 7, 10, 20}));
  // The back links mirror the forward links.
  std::vector<float> back;
  for (CurvePoint* p = curve->last; p; p = curvePointGetPrev(p)) back.push_back(p->x);
  EXPECT_EQ(back, (std::vector<float>{20, 10, 7, 7, 5}));
  float x = 0, y = 0;
  EXPECT_EQ(curvePointGetXY(second7, &x, &y), 1);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 4);
  EXPECT_EQ(curvePointSetXY(second7, 6, 9), 1);
  EXPECT_EQ(second7->x, 6);
  EXPECT_EQ(curvePointGetXY(nullptr, &x, &y), 0);
  EXPECT_EQ(curveInsertPoint(nullptr, 1, 1), nullptr);
  EXPECT_EQ(curveGetCount(nullptr), 0u);
  curveFree(nullptr);
}

TEST(Curve, FindPointWithinTolerance) {
  CurvePtr curve = curveFrom({{50, 20}, {100, 100}, {200, 30}});
  // Both distances are exactly 4, so the tolerance includes its limit. The next two searches miss
  // on one axis alone, by 5 and by 4.5.
  CurvePoint* found = curveFindPoint(curve.get(), 104, 96, 4, 4);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->x, 100);
  EXPECT_EQ(curveFindPoint(curve.get(), 105, 100, 4, 4), nullptr);
  EXPECT_EQ(curveFindPoint(curve.get(), 100, 104.5f, 4, 4), nullptr);
  EXPECT_EQ(curveFindPoint(nullptr, 100, 100, 4, 4), nullptr);
}

TEST(Curve, FewerThanFourPointsStayStraight) {
  CurvePtr curve = curveFrom({{0, 0}, {100, 200}, {255, 0}});
  curveComputeSpline(curve.get());
  for (CurvePoint* p = curveGetFirst(curve.get()); p; p = p->next) EXPECT_EQ(curvePointGetSecondDerivative(p), 0);
  EXPECT_FLOAT_EQ(curveEvaluate(curve.get(), 50), 100);
  EXPECT_FLOAT_EQ(curveEvaluate(curve.get(), 100), 200);
  EXPECT_NEAR(curveEvaluate(curve.get(), 177.5f), 100, 1e-3);
}

TEST(Curve, CollinearPointsGiveAStraightSpline) {
  CurvePtr curve = curveFrom({{0, 10}, {40, 30}, {120, 70}, {255, 137.5f}, {200, 110}});
  curveComputeSpline(curve.get());
  for (CurvePoint* p = curveGetFirst(curve.get()); p; p = p->next)
    EXPECT_NEAR(curvePointGetSecondDerivative(p), 0, 1e-6);
  for (float x = 0; x <= 255; x += 5) EXPECT_NEAR(curveEvaluate(curve.get(), x), 10 + x / 2, 1e-3) << x;
  // Appending 255 put the cursor on that point; after the solve and the sweep it has to be on the
  // second one.
  EXPECT_EQ(curve->cursor, curveGetFirst(curve.get())->next);
}

TEST(Curve, SplineMatchesADirectSolve) {
  struct Ends {
    float a, b;
  };
  for (Ends e : {Ends{0, 0}, Ends{0.01f, -0.02f}}) {
    std::vector<double> x = {0, 30, 64, 100, 128, 190, 220, 255};
    std::vector<double> y = {0, 50, 40, 120, 160, 150, 230, 255};
    CurvePtr curve(curveCreate());
    // Both fields hold second derivatives, not slopes: denseSpline puts the same values into M[0]
    // and M[n - 1].
    curve->startDerivative = e.a;
    curve->endDerivative = e.b;
    for (size_t i = x.size(); i-- > 0;) curveInsertPoint(curve.get(), float(x[i]), float(y[i]));
    ASSERT_EQ(curveComputeSpline(curve.get()), 1);
    std::vector<double> M = denseSpline(x, y, e.a, e.b);
    size_t i = 0;
    for (CurvePoint* p = curveGetFirst(curve.get()); p; p = p->next, ++i)
      EXPECT_NEAR(p->secondDerivative, M[i], 1e-4) << i;
    // Passes through every point, and the pieces join with equal slope.
    i = 0;
    for (CurvePoint* p = curveGetFirst(curve.get()); p; p = p->next, ++i)
      EXPECT_NEAR(curveEvaluate(curve.get(), p->x), y[i], 1e-3) << i;
    for (size_t k = 1; k + 1 < x.size(); ++k) {
      // One-sided differences approximate the slope on either side. Floats near 200 lie about
      // 0.000015 apart, and dividing by 0.01 enlarges that a hundredfold, hence the wide
      // tolerance.
      float d = 0.01f;
      float left = (curveEvaluate(curve.get(), float(x[k])) - curveEvaluate(curve.get(), float(x[k]) - d)) / d;
      float right = (curveEvaluate(curve.get(), float(x[k]) + d) - curveEvaluate(curve.get(), float(x[k]))) / d;
      EXPECT_NEAR(left, right, 0.05) << k;
    }
  }
}

TEST(Curve, MonotonePointsGiveAMonotoneTable) {
  CurvePtr curve = curveFrom({{0, 0}, {64, 40}, {128, 128}, {192, 215}, {255, 255}});
  curveComputeSpline(curve.get());
  float previous = -1;
  for (int v = 0; v < 256; ++v) {
    float y = curveEvaluate(curve.get(), float(v));
    EXPECT_GE(y, previous) << v;
    previous = y;
  }
}

TEST(Curve, EvalSegmentEndsAtItsPoints) {
  // With non-zero second derivatives, this shows that the cubic terms vanish at both ends.
  EXPECT_NEAR(curveEvalSegment(10, 50, 3, 9, 0.4f, -0.2f, 40, 10), 3, 1e-4);
  EXPECT_NEAR(curveEvalSegment(10, 50, 3, 9, 0.4f, -0.2f, 40, 50), 9, 1e-4);
  EXPECT_FLOAT_EQ(curveEvalSegment(10, 50, 3, 9, 0, 0, 40, 30), 6);
  // A zero-width segment is the later point.
  EXPECT_EQ(curveEvalSegment(7, 7, 3, 9, 1, 1, 0, 7), 9);
}

TEST(Curve, SharedXIsSolvedWithoutDivisionByZeroAndTheLaterPointWins) {
  CurvePtr curve = curveFrom({{0, 0}, {64, 80}, {128, 100}, {192, 200}, {255, 255}});
  CurvePoint* newer = curveInsertPoint(curve.get(), 128, 140);  // goes before (128, 100)
  ASSERT_EQ(curvePointGetNext(newer)->y, 100);
  ASSERT_EQ(curveComputeSpline(curve.get()), 1);
  // The same spline as with the later point alone.
  CurvePtr alone = curveFrom({{0, 0}, {64, 80}, {128, 100}, {192, 200}, {255, 255}});
  curveComputeSpline(alone.get());
  CurvePoint* p = curveGetFirst(curve.get());
  // The first list has one point more, so p steps over the newer point at 128 to stay level with
  // q.
  for (CurvePoint* q = curveGetFirst(alone.get()); q; q = q->next, p = p->next) {
    if (p == newer) {
      EXPECT_TRUE(std::isfinite(p->secondDerivative));
      p = p->next;
    }
    EXPECT_FLOAT_EQ(p->secondDerivative, q->secondDerivative);
  }
  EXPECT_FLOAT_EQ(curveEvaluate(curve.get(), 128), 100);
  for (int v = 0; v < 256; ++v) EXPECT_TRUE(std::isfinite(curveEvaluate(curve.get(), float(v)))) << v;
  // All points on one x, and points moved out of order, still solve to finite values.
  CurvePtr same = curveFrom({{5, 1}, {5, 2}, {5, 3}, {5, 4}});
  EXPECT_EQ(curveComputeSpline(same.get()), 1);
  EXPECT_EQ(curveEvaluate(same.get(), 5), 1);  // the newest went first, so (5, 1) is the last
  CurvePtr moved = curveFrom({{0, 0}, {50, 60}, {100, 90}, {150, 160}, {200, 220}});
  // The third point moves from 100 to 20, left of its predecessor at 50, so the widths no longer
  // all have the same sign.
  curvePointSetXY(curveGetFirst(moved.get())->next->next, 20, 90);
  EXPECT_EQ(curveComputeSpline(moved.get()), 1);
  for (CurvePoint* q = curveGetFirst(moved.get()); q; q = q->next) EXPECT_TRUE(std::isfinite(q->secondDerivative));
}
