// The transform frame's corner arithmetic, angles, cursor sectors and canvas <-> view pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/project/viewGeometry.h"
#include "tools/transformFrameGeometry.h"

namespace {

// Checks the transform frame's mathematics on plain numbers, with no window opened. The drag tests
// keep two corner arrays: start stays as it was at the press, and corners receives the step worked
// out from start and the pointer. The keys held turn a mode into a rule, and that rule goes to the
// corner step or the edge step together with the same keys. Angles start at straight down and grow
// towards the right, with 6.283184 as the full turn. Further tests cover the mapping under zoom
// and scroll, frames without area and the wrap of corner indices.
const uint32_t shift = transformKeyShift, ctrl = transformKeyCtrl, alt = transformKeyAlt;

// The 100 x 50 frame as the crop tool makes it: corner 0 top left, 1 bottom left, 2 bottom right.
void frame100x50(FramePoint* c) {
  c[0] = {0, 0};
  c[1] = {0, 50};
  // The corners run counterclockwise on the screen, and edge k goes from corner k to the next one,
  // so edge 1 is the bottom and edge 2 the right side.
  c[2] = {100, 50};
  c[3] = {100, 0};
}

// One drag from the 100 x 50 frame and the corners it must leave, in index order 0 to 3. A row
// stands alone, because the loop rebuilds the frame for it.
struct DragCase {
  const char* name;
  int edge;  // 0: corner drag, 1: edge drag
  int handle;
  FramePoint pointer;
  // Holds the mode and not the rule, so a row with mode 6 also checks how the keys choose the
  // rule.
  int mode;
  uint32_t keys;
  FramePoint expected[4];
};

// The tolerance of 1e-9 allows for rounding in projections and intersections. The name tells the
// rows apart, since they share one test.
void expectCorners(const FramePoint* got, const FramePoint* expected, const char* name) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(got[k].x, expected[k].x, 1e-9) << name << " corner " << k;
    EXPECT_NEAR(got[k].y, expected[k].y, 1e-9) << name << " corner " << k;
  }
}

TEST(TransformFrameGeometry, DragRules) {
  // With SHIFT a scale projects the pointer on the diagonal through the fixed corner: (150, 60) on
  // (100, 50) gives (15000 + 3000) / 12500 = 1.44, so corner 2 lands on (144, 72). With ALT the
  // opposite corner takes the reverse shift, (-44, -22), which keeps the centre at (50, 25). In a
  // skew the larger part of the shift picks the edge: (10, 10) is a tie and goes to the bottom
  // edge, (3, 30) goes to the right side.
  const DragCase cases[] = {
      {"scale + SHIFT keeps 2:1", 0, 2, {150, 60}, 2, shift, {{0, 0}, {0, 72}, {144, 72}, {144, 0}}},
      {"scale + SHIFT + ALT about the centre", 0, 2, {150, 60}, 2, shift | alt,
       {{-44, -22}, {-44, 72}, {144, 72}, {144, -22}}},
      {"plain scale", 0, 2, {130, 70}, 2, 0, {{0, 0}, {0, 70}, {130, 70}, {130, 0}}},
      {"free transform scales", 0, 2, {130, 70}, 6, 0, {{0, 0}, {0, 70}, {130, 70}, {130, 0}}},
      {"distort + ALT mirrors", 0, 2, {120, 70}, 4, alt, {{-20, -20}, {0, 50}, {120, 70}, {100, 0}}},
      {"distort", 0, 2, {120, 70}, 4, 0, {{0, 0}, {0, 50}, {120, 70}, {100, 0}}},
      {"free transform + CTRL distorts", 0, 2, {120, 70}, 6, ctrl, {{0, 0}, {0, 50}, {120, 70}, {100, 0}}},
      {"skew tie slides along the previous edge", 0, 2, {110, 60}, 3, 0, {{0, 0}, {0, 50}, {110, 50}, {100, 0}}},
      {"skew tie + ALT takes the edge along", 0, 2, {110, 60}, 3, alt, {{0, 0}, {10, 50}, {110, 50}, {100, 0}}},
      {"skew along the next edge", 0, 2, {103, 80}, 3, 0, {{0, 0}, {0, 50}, {100, 80}, {100, 0}}},
      {"skew along the next edge + ALT", 0, 2, {103, 80}, 3, alt, {{0, 0}, {0, 50}, {100, 80}, {100, 30}}},
      {"distort + SHIFT skews", 0, 2, {110, 60}, 4, shift, {{0, 0}, {0, 50}, {110, 50}, {100, 0}}},
      {"perspective", 0, 2, {120, 52}, 5, 0, {{0, 0}, {-20, 50}, {120, 50}, {100, 0}}},
      {"perspective along the next edge", 0, 2, {101, 70}, 5, 0, {{0, 0}, {0, 50}, {100, 70}, {100, -20}}},
      {"free transform CTRL SHIFT ALT is perspective", 0, 2, {120, 52}, 6, ctrl | shift | alt,
       {{0, 0}, {-20, 50}, {120, 50}, {100, 0}}},
      {"type rule", 0, 2, {130, 80}, 7, 0, {{0, 0}, {30, 50}, {130, 50}, {100, 0}}},
      {"edge scale", 1, 1, {50, 80}, 2, 0, {{0, 0}, {0, 80}, {100, 80}, {100, 0}}},
      {"edge scale + SHIFT", 1, 1, {50, 80}, 2, shift, {{0, 0}, {0, 80}, {100, 80}, {100, 0}}},
      {"edge scale + ALT", 1, 1, {50, 80}, 2, alt, {{0, -30}, {0, 80}, {100, 80}, {100, -30}}},
      {"edge scale of a side", 1, 2, {130, 10}, 2, 0, {{0, 0}, {0, 50}, {130, 50}, {130, 0}}},
      {"edge skew", 1, 1, {130, 90}, 3, 0, {{0, 0}, {80, 50}, {180, 50}, {100, 0}}},
      {"edge skew + ALT", 1, 1, {130, 90}, 3, alt, {{-80, 0}, {80, 50}, {180, 50}, {20, 0}}},
      {"edge perspective as skew", 1, 1, {130, 90}, 5, 0, {{0, 0}, {80, 50}, {180, 50}, {100, 0}}},
      {"edge distort", 1, 1, {130, 90}, 4, 0, {{0, 0}, {80, 90}, {180, 90}, {100, 0}}},
      {"edge distort + SHIFT", 1, 1, {130, 90}, 4, shift, {{0, 0}, {80, 50}, {180, 50}, {100, 0}}},
      {"edge distort + ALT", 1, 1, {130, 90}, 4, alt, {{-80, -40}, {80, 90}, {180, 90}, {20, -40}}},
      {"edge distort + SHIFT + ALT", 1, 1, {130, 90}, 4, shift | alt, {{-80, 0}, {80, 50}, {180, 50}, {20, 0}}},
      {"free transform CTRL SHIFT edge distorts along", 1, 1, {130, 90}, 6, ctrl | shift,
       {{0, 0}, {80, 50}, {180, 50}, {100, 0}}},
      {"type edge", 1, 1, {130, 90}, 7, 0, {{0, 0}, {80, 90}, {180, 90}, {100, 0}}},
  };
  for (const DragCase& c : cases) {
    FramePoint start[4], corners[4];
    frame100x50(start);
    frame100x50(corners);
    // The keys count twice: they choose the rule here and also steer the step below. Mode 6 with
    // CTRL + SHIFT on an edge gives rule 4, and the step then reads SHIFT to keep the shift along
    // the edge.
    int rule = transformFrameEffectiveRule(c.mode, c.edge, c.keys);
    // An edge drag is measured from the edge's midpoint: (130, 90) against (50, 50) shifts the
    // bottom edge by (80, 40) when distorting and by (80, 0) when skewing.
    int done = c.edge ? transformFrameEdgeStep(corners, start, c.handle, c.pointer, rule, c.keys)
                      : transformFrameCornerStep(corners, start, c.handle, c.pointer, rule, c.keys);
    EXPECT_EQ(done, 1) << c.name;
    expectCorners(corners, c.expected, c.name);
  }
}

TEST(TransformFrameGeometry, ScaleWithShiftKeepsTheShapeAlongTheDrag) {
  FramePoint start[4], corners[4];
  frame100x50(start);
  frame100x50(corners);
  // corners is not reset between the pointers, so a step has to take its shape from start and
  // write over what the last one left. The points lie on both sides of the 2:1 diagonal.
  for (FramePoint p : {FramePoint{150, 60}, FramePoint{90, 20}, FramePoint{300, 10}, FramePoint{40, 90}}) {
    ASSERT_EQ(transformFrameCornerStep(corners, start, 2, p, 2, shift), 1);
    const double w = corners[2].x - corners[1].x, h = corners[1].y - corners[0].y;
    // Only the ratio and the fixed corner are checked. For (90, 20) the projection is 10000 /
    // 12500 = 0.8, a frame of 80 x 40.
    EXPECT_NEAR(w, 2 * h, 1e-9);
    EXPECT_NEAR(corners[0].x, 0, 1e-9);
    EXPECT_NEAR(corners[0].y, 0, 1e-9);
  }
}

TEST(TransformFrameGeometry, EffectiveRules) {
  // On a corner, SHIFT turns rule 4 into 3, and SHIFT + ALT turns it into 5; mode 6 does the same
  // once CTRL is held and is rule 2 without it. On an edge rule 4 stays, since the edge step reads
  // SHIFT and ALT itself. Modes 2, 3, 5 and 7 keep their number in these rows whatever is held.
  struct Case {
    int mode, edge;
    uint32_t keys;
    int rule;
  } cases[] = {
      {6, 0, 0, 2},      {6, 1, 0, 2},        {6, 0, shift | alt, 2}, {6, 0, ctrl, 4},
      {6, 1, ctrl, 4},   {6, 0, ctrl | alt, 4}, {6, 1, ctrl | shift, 4}, {6, 1, ctrl | shift | alt, 4},
      {6, 0, ctrl | shift, 3}, {6, 0, ctrl | shift | alt, 5}, {4, 0, 0, 4}, {4, 0, ctrl, 4},
      {4, 0, alt, 4},    {4, 0, shift, 3},    {4, 0, shift | ctrl, 3}, {4, 0, shift | alt, 5},
      {4, 1, shift, 4},  {4, 1, shift | alt, 4}, {2, 0, ctrl | shift, 2}, {3, 1, ctrl, 3},
      {5, 0, shift | alt, 5}, {7, 0, ctrl | shift | alt, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(transformFrameEffectiveRule(c.mode, c.edge, c.keys), c.rule)
        << "mode " << c.mode << " edge " << c.edge << " keys " << c.keys;
}

TEST(TransformFrameGeometry, MoveShiftsEveryCorner) {
  FramePoint corners[4], start = {10, 10};
  frame100x50(corners);
  // The step moves by the pointer's way since start and then sets start to the pointer, so the
  // next move adds only the new part. Here (15, 7) - (10, 10) = (5, -3), which takes corner 2 from
  // (100, 50) to (105, 47).
  transformFrameMoveStep(corners, &start, FramePoint{15, 7});
  EXPECT_DOUBLE_EQ(corners[2].x, 105);
  EXPECT_DOUBLE_EQ(corners[2].y, 47);
  EXPECT_DOUBLE_EQ(start.x, 15);
  EXPECT_DOUBLE_EQ(start.y, 7);
}

TEST(TransformFrameGeometry, RotationFollowsThePointer) {
  FramePoint square[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const double startAngle = transformFramePointAngle(square, FramePoint{50, 150});  // straight below
  EXPECT_DOUBLE_EQ(startAngle, 0);
  const double now = transformFramePointAngle(square, FramePoint{150, 50});  // straight right
  // The quarter turn is the rounded 1.570796 and not pi / 2, and this exact comparison depends on
  // it.
  EXPECT_DOUBLE_EQ(now, 1.570796);
  FramePoint preview[4];
  for (int k = 0; k < 4; ++k) preview[k] = square[k];
  const double before = transformFramePointAngle(square, square[1]);
  transformFrameRotate(preview, transformFrameRotationAngle(startAngle, now, 0));
  // The corner turns the same way as the pointer: its angle grows by a quarter turn too.
  double turned = transformFramePointAngle(preview, preview[1]) - before;
  // Corner 1 starts at 7/8 of a turn, about 5.498, and ends past the zero direction at about
  // 0.785. The plain difference is -4.712, and a full turn brings it back to 1.571.
  if (turned < 0) turned += 6.283184;
  EXPECT_NEAR(turned, 1.570796, 1e-5);
  // The bottom left corner takes the bottom right one's place. The rounded angle falls short of pi
  // / 2 by about 3.3e-7, which displaces a corner 70.7 from the centre by some 2.3e-5.
  EXPECT_NEAR(preview[1].x, 100, 1e-4);  // the quarter turn is 1.570796
  EXPECT_NEAR(preview[1].y, 100, 1e-4);
}

TEST(TransformFrameGeometry, ShiftSnapNeverPassesThePointer) {
  // A sixth of 1.570796, or 15 degrees, so 24 steps make 6.283184. Taking pi / 12 instead would
  // differ by enough to fail the whole-number check below.
  const double step = 0.26179933333333333;
  for (double start : {0.0, 1.0, 3.0, 6.0})
    for (double pointer = 0; pointer < 6.3; pointer += 0.0731) {
      const double free = transformFrameRotationAngle(start, pointer, 0);
      const double snapped = transformFrameRotationAngle(start, pointer, 1);
      // Snapping cuts towards zero instead of rounding to the nearest step: a free turn of 0.5
      // gives 0.2618, because 0.5236 would run ahead of the pointer.
      EXPECT_LE(std::fabs(snapped), std::fabs(free) + 1e-12);
      EXPECT_LT(std::fabs(free - snapped), step);
      const double steps = snapped / step;
      EXPECT_NEAR(steps, std::round(steps), 1e-9);
    }
}

TEST(TransformFrameGeometry, AnglesAndSectors) {
  FramePoint square[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  // At the centre itself there is no direction, and the answer is a quarter turn.
  EXPECT_DOUBLE_EQ(transformFramePointAngle(square, FramePoint{50, 50}), 1.570796);
  EXPECT_EQ(transformFrameRadialCursor(square, FramePoint{50, 90}), 412);  // below
  EXPECT_EQ(transformFrameRadialCursor(square, FramePoint{90, 50}), 415);  // right
  EXPECT_EQ(transformFrameRadialCursor(square, FramePoint{50, 10}), 412);  // above
  EXPECT_EQ(transformFrameRadialCursor(square, FramePoint{10, 50}), 415);  // left
  // The y axis points down as on the screen, so (0, -5) is straight up, half a turn from zero.
  EXPECT_DOUBLE_EQ(transformFrameVectorAngle(FramePoint{0, 0}, FramePoint{0, -5}), 3.141592);
  EXPECT_DOUBLE_EQ(transformFrameVectorAngle(FramePoint{0, 0}, FramePoint{-5, 0}), 4.712388);
  EXPECT_NEAR(transformFrameVectorAngle(FramePoint{0, 0}, FramePoint{1, 1}), 0.785398, 1e-6);
  EXPECT_NEAR(transformFrameVectorAngle(FramePoint{0, 0}, FramePoint{1, -1}), 1.570796 + 0.785398, 1e-6);
  EXPECT_NEAR(transformFrameVectorAngle(FramePoint{0, 0}, FramePoint{-1, -1}), 3.141592 + 0.785398, 1e-6);
  EXPECT_NEAR(transformFrameVectorAngle(FramePoint{0, 0}, FramePoint{-1, 1}), 6.283184 - 0.785398, 1e-6);
  // A twelfth of 6.283184, or 30 degrees. Cursors 412 and 415 take two twelfths around their axis
  // and the diagonals 413 and 411 take one, and the pattern repeats after half a turn. The bounds
  // are not shared evenly: 2 * s still gives 413, yet 5 * s already gives 412 and not 411.
  const double s = 0.5235986666666667;
  struct Case {
    double angle;
    int cursor;
  } cases[] = {{0, 412},      {s, 412},      {1.5 * s, 413}, {2 * s, 413},  {3 * s, 415},  {4 * s, 415},
               {4.5 * s, 411}, {5 * s, 412}, {6 * s, 412},   {7 * s, 412},  {7.5 * s, 413}, {8 * s, 413},
               {9 * s, 415},  {10 * s, 415}, {10.5 * s, 411}, {11 * s, 412}, {6.283184, 412}};
  for (const Case& c : cases) EXPECT_EQ(transformFrameSectorCursor(c.angle), c.cursor) << c.angle;
  // Edge directions: the bottom edge runs left to right, the right side upward.
  FramePoint f[4];
  frame100x50(f);
  // The cursor lies along the edge, so the left side, edge 0, gets the upright arrow and the
  // bottom the level one.
  EXPECT_EQ(transformFrameEdgeCursor(f, 0), 412);
  EXPECT_EQ(transformFrameEdgeCursor(f, 1), 415);
  EXPECT_EQ(transformFrameEdgeCursor(f, 2), 412);
  EXPECT_EQ(transformFrameEdgeCursor(f, 3), 415);
}

TEST(TransformFrameGeometry, CanvasAndViewAgreeWithTheView) {
  struct Case {
    const char* name;
    ViewGeometry g;
  } cases[] = {
      {"1:1 view wider", {200, 100, 1, 1, 0, 0, 400, 300}},
      {"1:1 view narrower, scrolled", {600, 500, 1, 1, 37, 120, 400, 300}},
      {"3:1 scrolled", {200, 100, 3, 1, 50, 20, 400, 250}},
      {"3:1 view wider", {60, 40, 3, 1, 0, 0, 400, 300}},
      {"1:4 view wider", {200, 100, 1, 4, 0, 0, 400, 300}},
      {"1:4 view narrower, scrolled", {4000, 3000, 1, 4, 300, 100, 400, 300}},
  };
  for (const Case& c : cases) {
    // Canvas pixels per view pixel. At 1:4 a view pixel covers four canvas pixels, so the way back
    // can miss by that much; at 3:1 the limits below stay at 1.
    const double canvasPixel = c.g.zoomDen / c.g.zoomNum;
    // The tenth part has to be at least 1, or the loop would never end. The smallest canvas here
    // is 60 x 40, with steps of 6 and 4.
    for (int32_t y = 0; y <= c.g.height; y += c.g.height / 10)
      for (int32_t x = 0; x <= c.g.width; x += c.g.width / 10) {
        int32_t vx, vy, rx, ry;
        const int outside = transformFrameCanvasToView(&c.g, x, y, &vx, &vy);
        viewGeometryPointFromImage(&c.g, &rx, &ry, x, y);
        EXPECT_LE(std::abs(vx - rx), 1) << c.name << " " << x << "," << y;
        EXPECT_LE(std::abs(vy - ry), 1) << c.name << " " << x << "," << y;
        // The flag is judged by the function's own vx and vy. A point exactly at clientWidth or
        // clientHeight still counts as inside.
        EXPECT_EQ(outside, vx < 0 || vy < 0 || vx > c.g.clientWidth || vy > c.g.clientHeight) << c.name;
        double bx, by;
        transformFrameViewToCanvas(&c.g, vx, vy, &bx, &by);
        EXPECT_LE(std::fabs(bx - x), std::max(1.0, canvasPixel)) << c.name;
        EXPECT_LE(std::fabs(by - y), std::max(1.0, canvasPixel)) << c.name;
      }
    // The other direction keeps x and y as doubles, so the round trip stays within one view pixel
    // even at 1:4. The grid also covers the margin around a canvas smaller than the view.
    for (int32_t vy = 0; vy <= c.g.clientHeight; vy += 30)
      for (int32_t vx = 0; vx <= c.g.clientWidth; vx += 40) {
        double x, y;
        transformFrameViewToCanvas(&c.g, vx, vy, &x, &y);
        int32_t bx, by;
        transformFrameCanvasToView(&c.g, x, y, &bx, &by);
        EXPECT_LE(std::abs(bx - vx), 1) << c.name;
        EXPECT_LE(std::abs(by - vy), 1) << c.name;
      }
  }
  // At 1:1 on a wider view the canvas sits half the spare width in.
  ViewGeometry g = {200, 100, 1, 1, 0, 0, 400, 300};
  int32_t vx, vy;
  transformFrameCanvasToView(&g, 10, 20, &vx, &vy);
  // Across it is (400 - 200) / 2 + 10 = 110, and down (300 - 100) / 2 + 20 = 120.
  EXPECT_EQ(vx, 110);
  EXPECT_EQ(vy, 120);
}

TEST(TransformFrameGeometry, DegenerateFramesStayFinite) {
  // Here the edges and diagonals have length zero, so a division by such a length would show up as
  // an infinity or NaN.
  FramePoint point[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  FramePoint line[4] = {{0, 0}, {0, 50}, {0, 50}, {0, 0}};  // zero width
  for (const FramePoint* shape : {point, line})
    for (int rule : {2, 3, 4, 5, 7})
      for (uint32_t keys : {0u, shift, alt, shift | alt})
        for (int h = 0; h < 4; ++h)
          for (int edge = 0; edge < 2; ++edge) {
            FramePoint start[4], corners[4];
            for (int k = 0; k < 4; ++k) start[k] = corners[k] = shape[k];
            FramePoint p = {40, 70};
            if (edge) transformFrameEdgeStep(corners, start, h, p, rule, keys);
            else transformFrameCornerStep(corners, start, h, p, rule, keys);
            // The return value is ignored above, because a refused step may keep its corners; only
            // finite numbers are asked for.
            for (int k = 0; k < 4; ++k) {
              EXPECT_TRUE(std::isfinite(corners[k].x) && std::isfinite(corners[k].y))
                  << "rule " << rule << " keys " << keys << " handle " << h << " edge " << edge;
            }
          }
  FramePoint corners[4], start[4];
  for (int k = 0; k < 4; ++k) corners[k] = start[k] = point[k];
  // A skew slides along an edge, and at this corner neither edge has a direction, so the step is
  // refused with 0.
  EXPECT_EQ(transformFrameCornerStep(corners, start, 0, FramePoint{40, 70}, 3, 0), 0);
  EXPECT_DOUBLE_EQ(corners[0].x, 5);  // that step kept its corners
  FramePoint meet;
  // The second and fourth arguments are directions, not points: the lines run level at y = 0 and y
  // = 5 and do not meet. Read as points they would cross at (2, 0).
  EXPECT_EQ(lineIntersect(FramePoint{0, 0}, FramePoint{1, 0}, FramePoint{0, 5}, FramePoint{2, 0}, &meet), 0);
  EXPECT_EQ(lineProject(FramePoint{0, 0}, FramePoint{0, 0}, FramePoint{3, 3}, &meet, nullptr), 0);
}

// Indices count modulo 4, so two on from corner 2 is corner 0.
TEST(TransformFrameGeometry, CornerIndicesWrap) {
  EXPECT_EQ(cornerPrev(0), 3);
  EXPECT_EQ(cornerNext(3), 0);
  EXPECT_EQ(cornerOpposite(1), 3);
  EXPECT_EQ(cornerOpposite(2), 0);
}

}  // namespace
