// The Line tool's measures, outline points and anti-aliased fill without windows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/image/engineTestUtil.h"
#include "tools/lineShape.h"

using namespace engineTest;

namespace {

TEST(LineShape, Measures) {
  const struct {
    int32_t w, aw, al, cv;
    int32_t hw, AW, AL, CV;
  } table[] = {
      {2, 300, 500, 50, 1, 3, 10, 1},  {8, 300, 500, 100, 4, 12, 40, 8}, {7, 300, 500, 100, 3, 9, 35, 7},
      {8, 300, 500, -50, 4, 12, 40, -4}, {3, 150, 250, -33, 1, 1, 7, 0},  {1, 999, 999, 50, 0, 0, 9, 0},
  };
  for (const auto& r : table) {
    LineMeasures m;
    ASSERT_EQ(1, lineMeasuresFrom(r.w, r.aw, r.al, r.cv, &m));
    EXPECT_EQ(r.hw, m.halfWidth) << r.w;
    EXPECT_EQ(r.AW, m.arrowWidth) << r.w;
    EXPECT_EQ(r.AL, m.arrowLength) << r.w;
    EXPECT_EQ(r.CV, m.concavity) << r.w << " " << r.cv;
  }
}

std::vector<std::pair<int32_t, int32_t>> outline(Point s, Point e, int head, int tail, const LineMeasures& m) {
  Point p[lineOutlineMaxPoints];
  const int32_t n = lineOutline(s, e, lineAngle(double(e.x) - s.x, double(e.y) - s.y), &m, head, tail, p);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < n; ++i) out.push_back({p[i].x, p[i].y});
  return out;
}

TEST(LineShape, OutlineForEachHeadAndTail) {
  LineMeasures m;
  lineMeasuresFrom(8, 300, 500, 100, &m);  // 4, 12, 40, 8
  const Point s = {10, 20}, e = {110, 20};
  using V = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ((V{{10, 16}, {10, 24}, {110, 24}, {110, 16}}), outline(s, e, 0, 0, m));
  EXPECT_EQ((V{{10, 16}, {78, 16}, {70, 8}, {110, 20}, {70, 32}, {78, 24}, {10, 24}}), outline(s, e, 0, 1, m));
  EXPECT_EQ((V{{10, 20}, {50, 8}, {42, 16}, {110, 16}, {110, 24}, {42, 24}, {50, 32}}), outline(s, e, 1, 0, m));
  EXPECT_EQ((V{{10, 20}, {50, 8}, {42, 16}, {78, 16}, {70, 8}, {110, 20}, {70, 32}, {78, 24}, {42, 24}, {50, 32}}),
            outline(s, e, 1, 1, m));
  // Pointing down: n points to the left of the screen.
  EXPECT_EQ((V{{14, 20}, {6, 20}, {6, 120}, {14, 120}}), outline(s, {10, 120}, 0, 0, m));
  // A click without movement lies along the x axis.
  EXPECT_EQ((V{{10, 16}, {10, 24}, {10, 24}, {10, 16}}), outline(s, s, 0, 0, m));
  // A negative concavity joins the sides behind the barbs.
  lineMeasuresFrom(8, 300, 500, -50, &m);
  const V tail = outline(s, e, 0, 1, m);
  EXPECT_EQ(std::make_pair(110 - 44, 16), tail[1]);
  EXPECT_EQ(std::make_pair(70, 8), tail[2]);
}

int64_t coverageSum(const Image* im) {
  int64_t sum = 0;
  for (int32_t y = 0; y < im->height; ++y)
    for (int32_t x = 0; x < im->width; ++x) sum += sampleAt(im, 0, x, y);
  return sum;
}

TEST(LineShape, FillCoversTheOutline) {
  LineMeasures m;
  lineMeasuresFrom(4, 300, 500, 50, &m);
  Point p[lineOutlineMaxPoints];
  // A 40-pixel line of width 4 along a row: 4 rows of 40 fully covered pixels, nothing else.
  int32_t n = lineOutline({10, 50}, {50, 50}, 0.0, &m, 0, 0, p);
  ImagePtr cov = makeImage(100, 100, colorModeGray);
  fillValue(cov.get(), 0, 0);
  ASSERT_EQ(1, lineFillPolygon(cov.get(), 0, 0, p, n));
  int full = 0, partial = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      const uint8_t v = sampleAt(cov.get(), 0, x, y);
      full += v == 255;
      partial += v != 0 && v != 255;
    }
  EXPECT_EQ(160, full);
  EXPECT_EQ(0, partial);
  EXPECT_EQ(255, sampleAt(cov.get(), 0, 10, 48));
  EXPECT_EQ(255, sampleAt(cov.get(), 0, 49, 51));
  EXPECT_EQ(0, sampleAt(cov.get(), 0, 50, 50));
  // Diagonally the coverage adds up to the outline's area (its points are whole pixels), with soft
  // edges.
  const double c = std::cos(0.5), s = std::sin(0.5);
  const Point a = {20, 20}, b = {int32_t(20 + 40 * c), int32_t(20 + 40 * s)};
  n = lineOutline(a, b, lineAngle(double(b.x) - a.x, double(b.y) - a.y), &m, 0, 0, p);
  fillValue(cov.get(), 0, 0);
  lineFillPolygon(cov.get(), 0, 0, p, n);
  double area = 0;
  for (int32_t i = 0; i < n; ++i)
    area += double(p[i].x) * p[(i + 1) % n].y - double(p[(i + 1) % n].x) * p[i].y;
  area = std::fabs(area) / 2;
  EXPECT_GT(area, 100);
  EXPECT_NEAR(area, coverageSum(cov.get()) / 255.0, area * 0.02);
  // The image laid elsewhere on the canvas takes its part only.
  ImagePtr part = makeImage(20, 10, colorModeGray);
  fillValue(part.get(), 0, 0);
  n = lineOutline({10, 50}, {50, 50}, 0.0, &m, 0, 0, p);
  lineFillPolygon(part.get(), 40, 45, p, n);
  EXPECT_EQ(int64_t(10 * 4 * 255), coverageSum(part.get()));
}

}  // namespace
