// The canvas view's arithmetic, the project window table and the render hand-over, without windows.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "shell/project/projectTable.h"
#include "shell/project/renderHandover.h"
#include "shell/project/viewGeometry.h"

namespace {
// Values are passed on by position: image size, zoom as numerator and denominator, scroll, then
// client size. Scroll counts view pixels, not image pixels.
ViewGeometry geometry(int32_t w, int32_t h, float num, float den, float sx, float sy, int32_t cw, int32_t ch) {
  return ViewGeometry{w, h, num, den, sx, sy, cw, ch};
}
}  // namespace

TEST(ViewGeometry, SmallImageIsCentredAndMapsBothWays) {
  ViewGeometry g = geometry(100, 100, 1, 1, 0, 0, 300, 200);
  int32_t mx, my;
  viewGeometryMargins(&g, &mx, &my);
  // A margin is the whole free space, 300 - 100 = 200, not one side of it. Centring uses half, so
  // the image starts at view (100, 50) below.
  EXPECT_EQ(mx, 200);
  EXPECT_EQ(my, 100);
  struct Case {
    int32_t x, y, ix, iy;
    // View x 200 gives image 100, one past the last pixel, and still counts as on the image. One
    // more step either way is off, but the image coordinate is still reported, as -1 or 101.
    int on;
  } cases[] = {{100, 50, 0, 0, 1}, {200, 150, 100, 100, 1}, {99, 50, -1, 0, 0}, {201, 50, 101, 0, 0}};
  for (const Case& c : cases) {
    // The nonzero presets show that all four outputs are written even when the point is off the
    // image.
    int32_t ix = 7, iy = 7, rx = 9, ry = 9;
    EXPECT_EQ(viewGeometryPointToImage(&g, c.x, c.y, &ix, &iy, &rx, &ry), c.on) << c.x << "," << c.y;
    EXPECT_EQ(ix, c.ix);
    EXPECT_EQ(iy, c.iy);
    if (!c.on) {
      EXPECT_EQ(rx, 0);
      EXPECT_EQ(ry, 0);
    }
  }
  int32_t vx, vy;
  EXPECT_EQ(viewGeometryPointFromImage(&g, &vx, &vy, 0, 0), 0);
  EXPECT_EQ(vx, 100);
  EXPECT_EQ(vy, 50);
  // A result of 1 means the point lies outside the client: 250 + 100 = 350, past the width of 300.
  EXPECT_EQ(viewGeometryPointFromImage(&g, &vx, &vy, 250, 0), 1);  // beyond the client's right edge
}

TEST(ViewGeometry, MagnifiedPointHasItsRemainder) {
  ViewGeometry g = geometry(1000, 1000, 4, 1, 10, 0, 300, 200);
  int32_t ix, iy, rx, ry;
  // Scroll is added before dividing: (13 + 10) / 4 is image pixel 5 with 3 view pixels left over.
  EXPECT_EQ(viewGeometryPointToImage(&g, 13, 0, &ix, &iy, &rx, &ry), 1);
  EXPECT_EQ(ix, 5);
  EXPECT_EQ(rx, 3);
  // Reduced: 1:3 with scroll 10 maps view x 5 to image (5 + 10) * 3.
  ViewGeometry r = geometry(3000, 3000, 1, 3, 10, 0, 300, 200);
  EXPECT_EQ(viewGeometryPointToImage(&r, 5, 0, &ix, &iy, &rx, &ry), 1);
  EXPECT_EQ(ix, 45);
  int32_t vx, vy;
  viewGeometryPointFromImage(&r, &vx, &vy, 45, 0);
  EXPECT_EQ(vx, 5);
}

TEST(ViewGeometry, ScrollIsClampedToTheZoomedImage) {
  struct Case {
    int32_t width;
    // The maximum is zoomed width minus client width. For width 200 it is reported as -100, while
    // the scroll itself stops at 0, so callers must expect a negative maximum.
    float in, out, max;
  } cases[] = {{400, 500, 100, 100}, {200, 500, 0, -100}, {400, 50, 50, 100}, {400, 0, 0, 100}};
  for (const Case& c : cases) {
    ViewGeometry g = geometry(c.width, 100, 1, 1, 0, 0, 300, 200);
    float maxX, maxY;
    viewGeometrySetScroll(&g, c.in, 0, &maxX, &maxY);
    EXPECT_FLOAT_EQ(g.scrollX, c.out) << c.width << " " << c.in;
    EXPECT_FLOAT_EQ(maxX, c.max);
  }
  // At 2:1 the zoomed width counts: 300 wide is 600 view pixels.
  ViewGeometry z = geometry(300, 100, 2, 1, 0, 0, 300, 200);
  float maxX, maxY;
  viewGeometrySetScroll(&z, 1000, 0, &maxX, &maxY);
  EXPECT_FLOAT_EQ(z.scrollX, 300);
  EXPECT_FLOAT_EQ(maxX, 300);
}

TEST(ViewGeometry, ZoomKeepsTheAnchorAtTheCentre) {
  ViewGeometry g = geometry(1000, 1000, 1, 1, 0, 0, 300, 200);
  float sx = -1, sy = -1;
  // The anchor is a view point; here it equals the image point, since zoom is 1:1 and scroll 0.
  // The new scroll puts it in the middle of the client: 150 * 2 - 300 / 2 = 150.
  ASSERT_EQ(viewGeometryZoomAnchor(&g, 2, 1, 1, 150, 100, &sx, &sy), 1);
  EXPECT_FLOAT_EQ(sx, 150);
  EXPECT_FLOAT_EQ(sy, 100);
  // The anchor call only yields a scroll. The new zoom has to be stored before the scroll is set,
  // because the clamp uses the zoom held in the geometry.
  g.zoomNum = 2;
  viewGeometrySetScroll(&g, sx, sy, nullptr, nullptr);
  int32_t vx, vy;
  viewGeometryPointFromImage(&g, &vx, &vy, 150, 100);
  EXPECT_EQ(vx, 150);
  EXPECT_EQ(vy, 100);

  ViewGeometry small = geometry(100, 100, 1, 1, 0, 0, 300, 200);
  // View x 150 is image x 50, which would need scroll 50 * 2 - 150 = -50. The doubled image still
  // fits the client, so the result is 0.
  ASSERT_EQ(viewGeometryZoomAnchor(&small, 2, 1, 1, 150, 100, &sx, &sy), 1);
  EXPECT_FLOAT_EQ(sx, 0);
  EXPECT_FLOAT_EQ(sy, 0);
  // A refused anchor must leave the caller's scroll values as they were.
  sx = sy = 42;
  EXPECT_EQ(viewGeometryZoomAnchor(&small, 2, 1, 1, 10, 10, &sx, &sy), 0);  // off the image
  EXPECT_FLOAT_EQ(sx, 42);
  // With the anchor flag at 0 the point is ignored: (0, 0) is off this image, yet the call
  // succeeds.
  EXPECT_EQ(viewGeometryZoomAnchor(&small, 2, 1, 0, 0, 0, &sx, &sy), 1);  // the view's centre
}

TEST(ViewGeometry, FitZoomIsNToOneOrOneToN) {
  struct Case {
    int32_t w, h, cw, ch;
    float num, den;
    // The tighter axis decides. 100x50 could grow 3 times across and 4 times down, so 3:1;
    // 400x1000 needs 2 to 1.33 across but 5 down, so 1:5. A reduction may be fractional, as in
    // 1000 / 300, and an empty image has no fit.
    int ok;
  } cases[] = {{100, 50, 300, 200, 3, 1, 1},  {1000, 400, 300, 200, 1, 1000.f / 300.f, 1},
               {400, 1000, 300, 200, 1, 5, 1}, {150, 100, 300, 200, 2, 1, 1},
               {0, 100, 300, 200, 0, 0, 0}};
  for (const Case& c : cases) {
    ViewGeometry g = geometry(c.w, c.h, 1, 1, 0, 0, c.cw, c.ch);
    float n = 0, d = 0;
    EXPECT_EQ(viewGeometryFitZoom(&g, &n, &d), c.ok);
    if (!c.ok) continue;
    EXPECT_NEAR(n, c.num, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(d, c.den, 1e-3) << c.w << "x" << c.h;
  }
}

TEST(ViewGeometry, PaintSpansAtBothKindsOfZoom) {
  // 1:1 centred: the whole image lands at the margin.
  ViewGeometry g = geometry(100, 100, 1, 1, 0, 0, 300, 200);
  ViewPaintSpan h, v;
  ASSERT_EQ(viewGeometryPaintSpans(&g, &h, &v), 1);
  EXPECT_EQ(h.dst, 100);
  EXPECT_EQ(h.dstLength, 100);
  EXPECT_EQ(h.src, 0);
  EXPECT_EQ(h.srcLength, 100);
  EXPECT_EQ(v.dst, 50);
  // 3:1 scrolled by 4: the first pixel is partly visible and the last one is included.
  ViewGeometry m = geometry(1000, 1000, 3, 1, 4, 0, 100, 100);
  ASSERT_EQ(viewGeometryPaintSpans(&m, &h, &v), 1);
  EXPECT_EQ(h.src, 1);
  // Image pixel 1 starts at 1 * 3 - 4 = -1, so whole pixels are drawn from just outside the
  // client.
  EXPECT_EQ(h.dst, -1);
  EXPECT_EQ(h.srcLength, 34);  // (100 + 4) / 3 = 34.67: pixels 1 to 34
  EXPECT_EQ(h.dstLength, 102);
  // The span ends at -1 + 102 = 101, so no strip at the far edge stays unpainted.
  EXPECT_GE(h.dst + h.dstLength, 100);
  // 1:2: every view pixel shows two image pixels.
  ViewGeometry r = geometry(1000, 1000, 1, 2, 10, 0, 300, 200);
  ASSERT_EQ(viewGeometryPaintSpans(&r, &h, &v), 1);
  EXPECT_EQ(h.dst, 0);
  EXPECT_EQ(h.dstLength, 300);
  // Source values are in image pixels: scroll 10 * 2 = 20, and 300 view pixels * 2 = 600.
  EXPECT_EQ(h.src, 20);
  EXPECT_EQ(h.srcLength, 600);
  EXPECT_EQ(viewGeometryDestinationRows(&r, 100), 50);
  // An odd row count rounds up, so the last image row still gets a view row.
  EXPECT_EQ(viewGeometryDestinationRows(&r, 101), 51);
  EXPECT_EQ(viewGeometryDestinationRows(&m, 10), 30);
}

TEST(ViewGeometry, CaptionsByUnitAndMode) {
  char buffer[600];
  viewTitleFormat(buffer, sizeof buffer, "New", 0, 8, 1, 2, 4, 640, 480, 72.2f);
  EXPECT_STREQ(buffer, "New (RGB, 1:2) 640 x 480");
  // Unit 0 is centimetres: 722 / 72.2 = 10 inches = 25.40, and the resolution becomes 72.2 / 2.54
  // = 28.43.
  viewTitleFormat(buffer, sizeof buffer, "Print", 0, 16, 1, 1, 0, 722, 361, 72.2f);
  EXPECT_STREQ(buffer, "Print (CMYK, 1:1) 25.40 x 12.70 @28.43 dpc");
  // Unit 2 prints no size, but the space after the bracket remains.
  viewTitleFormat(buffer, sizeof buffer, "P", 0, 2, 3, 1, 2, 10, 10, 72.2f);
  EXPECT_STREQ(buffer, "P (Grayscale, 3:1) ");
  viewTitleFormat(buffer, sizeof buffer, "P", 0, 8, 1, 1, 1, 722, 72, 72.2f);
  EXPECT_STREQ(buffer, "P (RGB, 1:1) 10.00 x 1.00 @72.20 dpi");
  // The mask flag replaces mode, zoom and size together.
  viewTitleFormat(buffer, sizeof buffer, "Mask", 1, 8, 1, 1, 4, 10, 10, 72.2f);
  EXPECT_STREQ(buffer, "Mask (Quick Mask)");
  // An unknown mode is dropped along with its comma, and an unknown unit prints no size.
  viewTitleFormat(buffer, sizeof buffer, "X", 0, 99, 1, 1, 9, 10, 10, 72.2f);
  EXPECT_STREQ(buffer, "X (1:1) ");
  // A long title is cut to the buffer and stays terminated.
  std::string title(300, 't');
  char small[64];
  // The result is the length actually stored, 63 here, not the length the full caption would need.
  size_t n = viewTitleFormat(small, sizeof small, title.c_str(), 0, 8, 1, 1, 4, 10, 10, 72.2f);
  EXPECT_EQ(n, sizeof small - 1);
  EXPECT_EQ(strlen(small), sizeof small - 1);
}

TEST(ViewGeometry, FirstZoomAndCascade) {
  EXPECT_EQ(viewInitialReduction(1000, 700, 640, 480), 1);
  EXPECT_EQ(viewInitialReduction(1000, 700, 1500, 480), 2);
  // Fitting 20000 into 700 would take 29, but the result stops at 17, so a huge image can still
  // exceed the area.
  EXPECT_EQ(viewInitialReduction(1000, 700, 20000, 20000), 17);
  EXPECT_EQ(viewInitialReduction(1000, 700, 1000, 10), 2);  // strictly greater
  WindowCascade c;
  windowCascadeReset(&c);
  int32_t x, y;
  windowCascadeNext(&c, 300, 200, 1000, 700, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  windowCascadeNext(&c, 300, 200, 1000, 700, &x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 20);
  // 690 + 320 = 1010 exceeds 1000 while the height still fits, so crossing one edge is enough to
  // restart both coordinates.
  c.nextX = 690;
  c.nextY = 100;
  windowCascadeNext(&c, 320, 200, 1000, 700, &x, &y);  // would cross the right edge
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(ViewGeometry, LayoutWithRulersAndStrip) {
  struct Case {
    int strip, rulers;
    uint32_t placement;
    // The strip takes 25 from the height. Placements 1, 2, 4 and 8 put the rulers at top left,
    // bottom left, top right and bottom right; 4 also loses one more column, 400 - 30 - 1 = 369.
    // Placement 3 is none of these and reserves no room.
    int32_t l, t, w, h;
  } cases[] = {{0, 0, 1, 0, 0, 400, 300},    {1, 0, 1, 0, 0, 400, 275},    {0, 1, 1, 30, 26, 370, 274},
               {0, 1, 2, 30, 0, 370, 274},   {0, 1, 4, 0, 26, 369, 274},   {0, 1, 8, 0, 0, 370, 274},
               {1, 1, 8, 0, 0, 370, 249},    {0, 1, 3, 0, 0, 400, 300}};
  for (const Case& c : cases) {
    int32_t l, t, w, h;
    viewLayoutRect(0, 0, 400, 300, c.strip, c.rulers, c.placement, 30, 26, &l, &t, &w, &h);
    EXPECT_EQ(l, c.l) << c.placement;
    EXPECT_EQ(t, c.t) << c.placement;
    EXPECT_EQ(w, c.w) << c.placement << " strip " << c.strip;
    EXPECT_EQ(h, c.h) << c.placement << " strip " << c.strip;
  }
  int32_t r[3][4];
  ASSERT_EQ(rulerLayoutRects(4, 400, 300, 30, 26, r), 1);
  // Rows are the horizontal ruler, the vertical ruler and the corner, each as x, y, width, height.
  // The vertical one begins at 369, where the view of placement 4 ends, and reaches 369 + 31 =
  // 400.
  int32_t expected[3][4] = {{0, 0, 370, 27}, {369, 26, 31, 274}, {369, 0, 31, 27}};
  EXPECT_EQ(memcmp(r, expected, sizeof r), 0);
  EXPECT_EQ(rulerLayoutRects(3, 400, 300, 30, 26, r), 0);
}

TEST(ProjectWindowTable, ActiveEntryFollowsRemovals) {
  // A zeroed table is a valid empty one. The active index counts from 1, so 0 means no window; the
  // ints below only lend their addresses.
  ProjectWindowTable t = {};
  int a, b, c, d;
  ASSERT_EQ(projectWindowTableAdd(&t, &a), 1);
  ASSERT_EQ(projectWindowTableAdd(&t, &b), 1);
  ASSERT_EQ(projectWindowTableAdd(&t, &c), 1);
  EXPECT_EQ(t.active, 3u);
  ASSERT_EQ(projectWindowTableActivate(&t, &b), 1);
  EXPECT_EQ(projectWindowTableRemove(&t, &d), 0);  // not in the table: nothing changes
  EXPECT_EQ(t.count, 3u);
  ASSERT_EQ(projectWindowTableRemove(&t, &a), 1);
  // Removing an entry ahead of the active one shifts it from 2 to 1, so the same window stays
  // active.
  EXPECT_EQ(t.active, 1u);
  EXPECT_EQ(projectWindowTableGetActive(&t), &b);
  ASSERT_EQ(projectWindowTableRemove(&t, &b), 1);  // the active one: the entry before, or the first
  EXPECT_EQ(projectWindowTableGetActive(&t), &c);
  ASSERT_EQ(projectWindowTableRemove(&t, &c), 1);
  EXPECT_EQ(t.active, 0u);
  EXPECT_EQ(projectWindowTableGetActive(&t), nullptr);
}

TEST(ProjectWindowTable, HoldsAtMost255Windows) {
  ProjectWindowTable t = {};
  // The vector is sized once and never grows, so the stored addresses stay valid.
  std::vector<int> windows(300);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(projectWindowTableAdd(&t, &windows[i]), 1);
  EXPECT_EQ(projectWindowTableIsFull(&t), 1);
  EXPECT_EQ(projectWindowTableAdd(&t, &windows[255]), 0);
  EXPECT_EQ(t.count, 255u);
  // A refused add changes neither the count nor the active window.
  EXPECT_EQ(projectWindowTableGetActive(&t), &windows[254]);
}

TEST(RenderHandover, ClampAndTileGrid) {
  struct Case {
    // A negative origin moves to 0 with the size kept, a size of -1 means the whole canvas, and a
    // size above the canvas is cut to it. The far edge is not cut: 150 + 200 stays, and the tile
    // grid counts only the 50 pixels left on the canvas.
    int32_t in[4], out[4], columns, rows;
  } cases[] = {
      {{-10, -5, 50, 40}, {0, 0, 50, 40}, 1, 1},
      {{0, 0, 300, 100}, {0, 0, 200, 100}, 2, 1},
      {{150, 0, 200, 100}, {150, 0, 200, 100}, 1, 1},  // ends beyond the canvas: one cut tile
      {{0, 0, -1, -1}, {0, 0, 200, 100}, 2, 1},
      {{37, 10, 130, 20}, {37, 10, 130, 20}, 2, 1},
  };
  for (const Case& c : cases) {
    int32_t r[4];
    memcpy(r, c.in, sizeof r);
    renderClampRect(r, 200, 100);
    EXPECT_EQ(memcmp(r, c.out, sizeof r), 0) << c.in[0] << "," << c.in[1];
    int32_t columns, rows;
    renderTileGrid(r, 128, 128, 200, 100, &columns, &rows);
    EXPECT_EQ(columns, c.columns) << c.in[0];
    EXPECT_EQ(rows, c.rows) << c.in[0];
  }
  int32_t r[4] = {150, 0, 200, 100}, tile[4];
  ASSERT_EQ(renderTileAt(r, 128, 128, 200, 100, 0, 0, tile), 1);
  // The tile is cut where the canvas ends: 200 - 150 = 50.
  EXPECT_EQ(tile[2], 50);
  EXPECT_EQ(renderTileAt(r, 128, 128, 200, 100, 1, 0, tile), 0);
  EXPECT_EQ(renderTileSizeClamp(0), 16);
  EXPECT_EQ(renderTileSizeClamp(65535), 1024);
  EXPECT_EQ(renderTileSizeClamp(256), 256);
}

TEST(RenderHandover, RequestsDuringAPassWidenItsRectangle) {
  RenderHandover h;
  ASSERT_EQ(renderHandoverInit(&h), 1);
  EXPECT_EQ(renderHandoverRequest(&h, 0, 0, 10, 10), 1);  // starts a pass
  // While a pass is claimed, a request returns 0 and is left for that pass to pick up.
  EXPECT_EQ(renderHandoverRequest(&h, 50, 5, 10, 10), 0);
  EXPECT_EQ(renderHandoverRequest(&h, 20, 40, 5, 5), 0);
  EXPECT_EQ(renderHandoverRestartRaised(&h), 1);
  int32_t current[4] = {0, 0, 10, 10};
  ASSERT_EQ(renderHandoverTakeRestart(&h, current), 1);
  // The union of all three: right edge 50 + 10 = 60, bottom edge 40 + 5 = 45.
  int32_t expected[4] = {0, 0, 60, 45};
  EXPECT_EQ(memcmp(current, expected, sizeof current), 0);
  void* volatile handle = &h;
  // The restart was already taken, so finishing returns 0, ends the pass and clears the handle.
  EXPECT_EQ(renderHandoverFinish(&h, current, &handle), 0);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(renderHandoverIsRunning(&h), 0);
  EXPECT_EQ(renderHandoverRequest(&h, 1, 1, 1, 1), 1);  // idle again: a new pass
  // A request that returned 1 has claimed the pass. If no thread can be started, the claim must be
  // given back, or later requests would wait on a pass that never runs.
  renderHandoverStartFailed(&h);
  EXPECT_EQ(renderHandoverIsRunning(&h), 0);
  renderHandoverFree(&h);
}

// Many requesters against a pass that renders rows of a canvas: after everything settles, every
// requested row has been rendered after its request was made.
TEST(RenderHandover, NoRequestIsLostUnderContention) {
  for (int round = 0; round < 20; ++round) {
    RenderHandover h;
    ASSERT_EQ(renderHandoverInit(&h), 1);
    const int rows = 64;
    // One counter holds the requests made per row, the other the request count seen when the row
    // was last rendered.
    std::vector<std::atomic<int>> requested(rows), rendered(rows);
    std::atomic<int> passes{0}, live{0};
    std::vector<std::thread> passThreads;
    std::mutex passLock;
    auto pass = [&](int32_t y, int32_t height) {
      int32_t current[4] = {0, y, 1, height};
      live++;
      for (;;) {
        renderClampRect(current, 1, rows);
        for (int32_t r = current[1]; r < current[1] + current[3] && r < rows; ++r) {
          // Leaving early is fine only because the finish call below then reports more work and
          // the loop runs again over the widened rectangle, which still includes the skipped rows.
          if (renderHandoverRestartRaised(&h)) break;
          rendered[r] = requested[r].load();
        }
        // Nonzero means a request came in meanwhile, so this thread goes on instead of a second
        // one starting. Checking and going idle must be one step, or a request between them would
        // be lost.
        if (renderHandoverFinish(&h, current, nullptr)) continue;
        break;
      }
      passes++;
      live--;
    };
    auto requester = [&](int seed) {
      for (int i = 0; i < 300; ++i) {
        // For seed 1 and i 3, y is (7 + 39) % 64 = 46 and the height is 4. The varied starts make
        // the requesters overlap.
        int32_t y = (seed * 7 + i * 13) % rows, height = 1 + (i % 5);
        // Count before requesting: a pass that answers the request must already see the new
        // number, or it could store a stale one and never be asked again.
        for (int32_t r = y; r < y + height && r < rows; ++r) requested[r]++;
        if (renderHandoverRequest(&h, 0, y, 1, height)) {
          std::lock_guard<std::mutex> g(passLock);
          passThreads.emplace_back(pass, y, height);
        }
      }
    };
    std::thread a(requester, 1), b(requester, 2), c(requester, 3);
    // Only requesters add pass threads, so once they are joined the list can only shrink and an
    // empty list means no pass is left.
    a.join();
    b.join();
    c.join();
    for (;;) {
      std::thread t;
      {
        // The lock covers only taking the thread out of the list; joining happens after it is
        // released.
        std::lock_guard<std::mutex> g(passLock);
        if (passThreads.empty()) break;
        t = std::move(passThreads.back());
        passThreads.pop_back();
      }
      t.join();
    }
    EXPECT_EQ(renderHandoverIsRunning(&h), 0);
    // Equal counts show that each row's last rendering came after its last request.
    for (int r = 0; r < rows; ++r) EXPECT_EQ(rendered[r].load(), requested[r].load()) << "row " << r;
    EXPECT_GE(passes.load(), 1);
    renderHandoverFree(&h);
  }
}
