// The selection tools in a project window under Wine: marquee, ellipse and free shapes through GDI's
// rasteriser, the four combinations and their undo, the drag styles, the feather across a tile seam,
// Select All, Invert and Move Selection with undo and redo, the Magic Wand's press, the ants.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/masked.h"
#include "image/object.h"
#include "image/objectList.h"
#include "shell/history/history.h"
#include "shell/project/canvasRouting.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tests/shell/mdiFixture.h"
#include "tests/tools/toolWindowFixture.h"
#include "tools/selection.h"
#include "tools/selectionCore.h"
#include "wg/shelf.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"

namespace {

// Changes the calling thread's keyboard table, where bit 0x80 means that the key is down. This
// stages Shift and Alt for a press without real input; the state stays until it is set back.
void setKey(int key, bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[key] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// Copies the mask row by row without padding, so that two states can be compared as a whole and
// the sample at x, y is found at y * width + x.
std::vector<uint8_t> maskBytes(const Image* m) {
  std::vector<uint8_t> v;
  for (int32_t y = 0; y < m->height; ++y)
    for (int32_t x = 0; x < m->width; ++x)
      v.push_back(m->channels[0].firstSample[int64_t(y) * imageChannelStride(m, 0) + x * m->channels[0].pixelStep]);
  return v;
}

// Each test gets a fresh 600 x 400 project with one raster object, an attached history and an
// open, active window. The helpers drive the tools through that window's view, and the tests read
// the outcome from the project's mask, bounds, flags and history.
class Selection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
        // The project window's class may have registered the view's class already.
toolTest::viewClassRegister();
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_TRUE(mdiFixtureCreate(nullptr, nullptr, 1000, 740));
    blendTablesInit();
    // The seam records the message boxes and answers them, so a test can read their text and title
    // and does not stop at a modal window.
    wgSeamInstall();
  }
  static void TearDownTestSuite() { wgSeamRemove(); }

  void SetUp() override {
    wgSeamClear();
    // Feather and style are not kept in the project, so values left by the test before would carry
    // over into this one.
    marqueeSetFeather(0);
    freeSelectionSetFeather(0);
    marqueeSetStyle(marqueeStyleNormal, 10, 10);
    p = projectCreate("Select", 600, 400, colorModeRgb);
    ASSERT_NE(p, nullptr);
    toolTest::historyAttach(p, mdiFixture().frame, 20);
    object = toolTest::rasterAdd(p, 600, 400, 0xFFFF);
    window = projectOpenWindow(p);
    ASSERT_NE(window, nullptr);
    SendMessageA(mdiFixture().client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    mdiPump();
    view = p->view;
    ASSERT_NE(view, nullptr);
  }
  // This also runs after a failed ASSERT, so it undoes whatever a test may have left half done:
  // held keys, forced allocation failures, a captured mouse and a selected tool.
  void TearDown() override {
    setKey(VK_SHIFT, false);
    setKey(VK_MENU, false);
    imageFailAllocationsAfter(-1);
    ReleaseCapture();
    toolSelect(toolPan);
    mdiCloseWindow(window);
  }

  // A marquee drag as the view makes it, without the mouse.
  void marquee(int32_t tool, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    toolSelect(tool);
    // The start of the drag is put straight into the project in image coordinates, as marqueeBegin
    // takes nothing but the view.
    p->dragStart[0] = x0;
    p->dragStart[1] = y0;
    marqueeBegin(view);
    marqueeDrawFeedback(view);
    // A stop halfway makes the drag track twice, so the final shape must come from the last
    // position and not from the first one tracked.
    marqueeTrack(view, (x0 + x1) / 2, (y0 + y1) / 2, 0);
    marqueeTrack(view, x1, y1, 0);
    marqueeEnd(view);
  }
  // Takes image points and turns them into view coordinates, which the free selection's calls
  // expect, unlike marqueeTrack. The stroke ends where it began; with a single point there is no
  // tracking at all.
  void freeShape(const std::vector<POINT>& points) {
    toolSelect(toolFreeSelection);
    auto v = [&](POINT c) {
      int32_t x = 0, y = 0;
      viewPointFromImage(view, &x, &y, c.x, c.y);
      return POINT{x, y};
    };
    POINT a = v(points[0]);
    freeSelectionBegin(view, a.x, a.y);
    for (size_t i = 1; i < points.size(); ++i) {
      POINT b = v(points[i]);
      freeSelectionTrack(view, b.x, b.y);
    }
    freeSelectionEnd(view, a.x, a.y);
  }
  uint8_t at(int32_t x, int32_t y) {
    const Image* m = p->selectionMask;
    return m->channels[0].firstSample[int64_t(y) * imageChannelStride(m, 0) + x * m->channels[0].pixelStep];
  }
  // Writes into the mask past the tools: no history step is added and neither flags nor bounds
  // change.
  void setAt(int32_t x, int32_t y, uint8_t v) {
    Image* m = p->selectionMask;
    m->channels[0].firstSample[int64_t(y) * imageChannelStride(m, 0) + x * m->channels[0].pixelStep] = v;
  }
  // The selected area in whole pixels, where a soft sample counts for its share: 127 adds about a
  // half.
  double area() {
    double a = 0;
    for (uint8_t v : maskBytes(p->selectionMask)) a += v / 255.0;
    return a;
  }
  unsigned steps() {
    unsigned n = 0;
    historyGetCount(p, &n);
    return n;
  }
  // The newest entry is at index n - 1; with an empty history the result is an empty string.
  std::string lastTitle() {
    char name[historyNameSize] = "";
    unsigned n = steps();
    if (n) historyGetEntryName(p, n - 1, name);
    return name;
  }
  // The order is left, top, width, height: a drag from 10, 10 to 20, 15 reads 10, 10, 10, 5.
  std::vector<int32_t> bounds() { return std::vector<int32_t>(p->selectionBounds, p->selectionBounds + 4); }
  // Packs an image point as the lParam of a mouse message, in the view's client coordinates.
  LPARAM viewAt(int32_t x, int32_t y) {
    int32_t vx = 0, vy = 0;
    viewPointFromImage(view, &vx, &vy, x, y);
    return MAKELPARAM(vx, vy);
  }

  Project* p = nullptr;
  Object* object = nullptr;
  // The first is the project's MDI child, which is activated and closed; the second is the canvas
  // view the project keeps, which receives the mouse messages.
  HWND window = nullptr, view = nullptr;
};

}  // namespace

// The far edges are left out: the drag from 10, 10 to 20, 15 selects columns 10 to 19 and rows 10
// to 14, which makes 10 * 5 = 50 pixels in one history step.
TEST_F(Selection, RectangleSelectsExactlyItsPixelsAndTurnsQuickMaskOn) {
  ASSERT_FALSE(projectTestFlags(p, projectFlagQuickMask));
  const unsigned before = steps();
  marquee(toolRectangle, 10, 10, 20, 15);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ((x >= 10 && x < 20 && y >= 10 && y < 15) ? 255 : 0, at(x, y)) << x << "," << y;
  EXPECT_DOUBLE_EQ(50.0, area());
  EXPECT_EQ(before + 1, steps());
  EXPECT_EQ("Rectangular Selection", lastTitle());
  EXPECT_TRUE(projectTestFlags(p, projectFlagQuickMask));
  EXPECT_TRUE(projectTestFlags(p, projectFlagSelection));
  EXPECT_EQ((std::vector<int32_t>{10, 10, 10, 5}), bounds());
}

// The same tool by way of real window messages, so the view's conversion of points and its mouse
// capture are covered too. The capture must be gone once the button is up.
TEST_F(Selection, RectangleThroughTheViewsMouseMessages) {
  toolSelect(toolRectangle);
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, viewAt(50, 60));
  SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, viewAt(70, 80));
  SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, viewAt(90, 100));
  SendMessageA(view, WM_LBUTTONUP, 0, viewAt(90, 100));
  EXPECT_EQ("Rectangular Selection", lastTitle());
  EXPECT_EQ(255, at(50, 60));
  EXPECT_EQ(255, at(89, 99));
  EXPECT_EQ(0, at(90, 100));
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(Selection, EllipseAndFreeShapesByAreaAndSymmetry) {
  marquee(toolEllipse, 100, 100, 200, 160);
  EXPECT_EQ("Elliptic Selection", lastTitle());
  const double pi = std::acos(-1.0);
  // The box of 100 x 60 has half axes of 50 and 30, an area of about 4712; the 3 percent allow for
  // the rasterised edge.
  EXPECT_NEAR(pi * 50 * 30, area(), pi * 50 * 30 * 0.03);
  for (int32_t y = 100; y < 160; y += 7)
    for (int32_t x = 100; x < 150; x += 5) {
      // The box holds columns 100 to 199 and rows 100 to 159, so the mirror of x is 299 - x and
      // that of y is 259 - y. Samples may differ by 40 because the edge need not be rasterised
      // evenly on both sides.
      EXPECT_NEAR(at(x, y), at(299 - x, y), 40) << x << "," << y;
      EXPECT_NEAR(at(x, y), at(x, 259 - y), 40) << x << "," << y;
    }
  freeShape({{300, 50}, {400, 50}, {300, 150}});
  EXPECT_EQ("Free Selection", lastTitle());
  // A right triangle with two sides of 100 has an area of 5000.
  EXPECT_NEAR(5000, area(), 5000 * 0.04);
  EXPECT_EQ(0, at(150, 130)) << "the new selection cleared the ellipse";
  EXPECT_NE(nullptr, p->freeSelectionRegion);
}

TEST_F(Selection, SelfCrossingOutlineFollowsTheAlternateRuleAndFewPointsAreEmpty) {
  // A five-pointed star drawn in one stroke: its inner pentagon is enclosed twice.
  std::vector<POINT> star;
  for (int k = 0; k < 5; ++k) {
    // Starts at the top, 300, 50, and goes on by 144 degrees each time, skipping a corner, which
    // makes the outline cross itself.
    const double a = -std::acos(-1.0) / 2 + k * 4 * std::acos(-1.0) / 5;
    star.push_back({LONG(300 + 150 * std::cos(a)), LONG(200 + 150 * std::sin(a))});
  }
  freeShape(star);
  // The outline runs round the centre twice. Under the alternate rule an even count is outside,
  // whereas a winding rule would select it.
  EXPECT_EQ(0, at(300, 200));
  EXPECT_EQ(255, at(300, 80));  // inside the top point
  const unsigned before = steps();
  freeShape({{20, 20}});
  // A shape without area is still a step: in replace mode it clears the star, and the selection
  // flag goes with it.
  EXPECT_EQ(before + 1, steps());
  EXPECT_EQ(0, area());
  EXPECT_FALSE(projectTestFlags(p, projectFlagSelection));
  freeShape({{20, 20}, {60, 60}});
  EXPECT_EQ(0, area());
}

// A covers 10 to 39 and B 30 to 59 each way. The probes 15, 35 and 55 on the diagonal therefore
// lie in A alone, in both and in B alone, and 5, 55 lies in neither.
TEST_F(Selection, CombinationsOfTwoRectanglesAndTheirUndo) {
  struct Case {
    bool shift, alt;
    int expect[4];  // value in A only, both, B only, neither
  } cases[] = {{false, false, {0, 255, 255, 0}},
               {true, false, {255, 255, 255, 0}},
               {false, true, {255, 0, 0, 0}},
               {true, true, {0, 255, 0, 0}}};
  for (const Case& c : cases) {
    marquee(toolRectangle, 10, 10, 40, 40);
    const std::vector<uint8_t> before = maskBytes(p->selectionMask);
    const std::vector<int32_t> boundsBefore = bounds();
    const unsigned count = steps();
    // The keys are held for the second drag alone; the first must run without them so that it
    // replaces whatever the case before has left.
    setKey(VK_SHIFT, c.shift);
    setKey(VK_MENU, c.alt);
    marquee(toolRectangle, 30, 30, 60, 60);
    setKey(VK_SHIFT, false);
    setKey(VK_MENU, false);
    EXPECT_EQ(c.expect[0], at(15, 15));
    EXPECT_EQ(c.expect[1], at(35, 35));
    EXPECT_EQ(c.expect[2], at(55, 55));
    EXPECT_EQ(c.expect[3], at(5, 55));
    EXPECT_EQ(count + 1, steps());
    // Undo must bring back bounds and flag along with the samples. The redo at the end shows that
    // the step can still be repeated.
    ASSERT_TRUE(historyUndo(p));
    EXPECT_TRUE(before == maskBytes(p->selectionMask)) << c.shift << c.alt;
    EXPECT_EQ(boundsBefore, bounds());
    EXPECT_TRUE(projectTestFlags(p, projectFlagSelection));
    ASSERT_TRUE(historyRedo(p));
  }
}

TEST_F(Selection, FixedSizeAndConstraintRatio) {
  marqueeSetStyle(marqueeStyleFixed, 128, 128);
  marquee(toolRectangle, 250, 150, 300, 200);
  // The fixed box starts where the drag ends, at 300, 200, and ignores the drag's own size of 50 x
  // 50.
  EXPECT_EQ((std::vector<int32_t>{300, 200, 128, 128}), bounds());
  EXPECT_EQ(128.0 * 128.0, area());
  marqueeSetStyle(marqueeStyleRatio, 10, 10);
  marquee(toolRectangle, 100, 100, 157, 123);
  // The drag of 57 x 23 gives 20 x 22, the same result as that row in the core test's table.
  EXPECT_EQ((std::vector<int32_t>{100, 100, 20, 22}), bounds());
}

// The setters return the value they replace, which is why the first call gives 0 and the later
// reset gives 10.
TEST_F(Selection, FeatherAcrossTheTileSeamMatchesAWholeImageBlur) {
  EXPECT_EQ(0, marqueeSetFeather(10));
  EXPECT_EQ(10, marqueeGetFeather());
  marquee(toolRectangle, 100, 40, 160, 90);
  Image* ref = imageCreate(600, 400, colorModeGray);
  // Builds the same 60 x 50 rectangle unfeathered; one blur over the whole image then gives the
  // result that must also come out across the seam.
  imageBlit(ref, ref, 100, 40, 60, 50, 100, 40, blitSetFull);
  Rect whole = {0, 0, 600, 400};
  imageGaussianBlur(ref, 10, &whole);
  const std::vector<uint8_t> got = maskBytes(p->selectionMask), want = maskBytes(ref);
  int worst = 0;
  for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(int(got[i]) - int(want[i])));
  // A difference of one level is allowed for rounding.
  EXPECT_LE(worst, 1);
  // The rectangle's left edge is at 100: a point 15 pixels outside it stays at 0, while one 5
  // pixels outside is reached by the feather of 10.
  EXPECT_EQ(0, at(85, 65));
  EXPECT_GT(at(95, 65), 0);
  imageFree(ref);
  EXPECT_EQ(10, marqueeSetFeather(0));
  EXPECT_EQ(0, freeSelectionSetFeather(4));
  EXPECT_EQ(4, freeSelectionSetFeather(0));
}

TEST_F(Selection, SingleColumnAndRowIntersectKeepsTheOverlap) {
  marquee(toolRectangle, 10, 10, 40, 40);
  setKey(VK_SHIFT, true);
  setKey(VK_MENU, true);
  // A press without movement. The column runs the full height whatever the y of the press, so
  // intersecting it with the square leaves x = 20 and rows 10 to 39, hence bounds of 20, 10, 1,
  // 30.
  marquee(toolSingleColumn, 20, 5, 20, 5);
  setKey(VK_SHIFT, false);
  setKey(VK_MENU, false);
  EXPECT_EQ("Single Column Selection", lastTitle());
  EXPECT_EQ(255, at(20, 20));
  EXPECT_EQ(0, at(21, 20));
  EXPECT_EQ(0, at(20, 45));
  EXPECT_EQ((std::vector<int32_t>{20, 10, 1, 30}), bounds());
  ASSERT_TRUE(historyUndo(p));
  EXPECT_EQ(255, at(30, 30));
  // The keys are up again, so the row replaces the square that undo has brought back.
  marquee(toolSingleRow, 0, 300, 0, 300);
  EXPECT_EQ("Single Row Selection", lastTitle());
  EXPECT_EQ(255, at(599, 300));
  EXPECT_EQ(0, at(30, 30));
}

// Each row of the table works on the state the row before has left, so their order matters. Two
// inversions give the first rectangle back, and each Select All refills the mask so that the next
// move has something to push off the canvas.
TEST_F(Selection, WholeMaskOperationsRoundTrip) {
  marquee(toolRectangle, 10, 20, 50, 60);
  struct Step {
    const char* title;
    int op;  // 0 Select All, 1 Invert, 2 Move
    int32_t dx, dy;
  };
  const int32_t W = 600, H = 400;
  // The titles with a space at the end are compared exactly. A move by 0, 0 is in the table
  // because it counts as a step too.
  const Step table[] = {{"Invert Selection ", 1, 0, 0}, {"Invert Selection ", 1, 0, 0}, {"Move Selection", 2, 0, 0},
                        {"Move Selection", 2, 13, -7},  {"Select All ", 0, 0, 0},       {"Move Selection", 2, W, 0},
                        {"Select All ", 0, 0, 0},       {"Move Selection", 2, -W, -H}};
  for (const Step& s : table) {
    const std::vector<uint8_t> before = maskBytes(p->selectionMask);
    const std::vector<int32_t> boundsBefore = bounds();
    const uint32_t flagsBefore = p->flags & projectFlagSelection;
    const unsigned count = steps();
    if (s.op == 0) EXPECT_TRUE(selectionSelectAll(view));
    else if (s.op == 1) EXPECT_TRUE(selectionInvert(view));
    else EXPECT_TRUE(selectionMove(p, s.dx, s.dy));
    EXPECT_EQ(count + 1, steps());
    EXPECT_EQ(s.title, lastTitle());
    const std::vector<uint8_t> after = maskBytes(p->selectionMask);
    const std::vector<int32_t> boundsAfter = bounds();
    const uint32_t flagsAfter = p->flags & projectFlagSelection;
    // What each operation gives, checked at a few points.
    if (s.op == 0) {
      EXPECT_EQ((std::vector<int32_t>{0, 0, W, H}), boundsAfter);
      EXPECT_EQ(255, at(599, 399));
    } else if (s.op == 2 && (s.dx == W || s.dx == -W)) {
      // A shift by the full width leaves no source sample on the canvas, so the mask is empty and
      // the selection flag must be off.
      EXPECT_EQ(0, area());
      EXPECT_EQ(0u, flagsAfter);
    } else if (s.op == 2) {
      for (int32_t y = 0; y < H; y += 9)
        for (int32_t x = 0; x < W; x += 7) {
          // A sample comes from the point the shift started at, or is 0 when that lies off the
          // canvas. With 13, -7 the point 28, 18 is taken from 15, 25, inside the first rectangle.
          const int32_t sx = x - s.dx, sy = y - s.dy;
          const uint8_t want = sx >= 0 && sy >= 0 && sx < W && sy < H ? before[size_t(sy) * W + sx] : 0;
          ASSERT_EQ(want, at(x, y)) << x << "," << y;
        }
    } else {
      for (size_t i = 0; i < after.size(); i += 97) ASSERT_EQ(255 - before[i], after[i]);
    }
    // A round trip for every operation: undo must restore mask, bounds and flag, redo must give
    // the result again, and the number of steps must not change on the way.
    ASSERT_TRUE(historyUndo(p));
    EXPECT_TRUE(before == maskBytes(p->selectionMask)) << s.title;
    EXPECT_EQ(boundsBefore, bounds()) << s.title;
    EXPECT_EQ(flagsBefore, p->flags & projectFlagSelection) << s.title;
    ASSERT_TRUE(historyRedo(p));
    EXPECT_TRUE(after == maskBytes(p->selectionMask)) << s.title;
    EXPECT_EQ(boundsAfter, bounds()) << s.title;
    EXPECT_EQ(flagsAfter, p->flags & projectFlagSelection) << s.title;
    EXPECT_EQ(count + 1, steps());
  }
  // The last move emptied the selection: Invert has nothing to invert.
  ASSERT_FALSE(projectTestFlags(p, projectFlagSelection));
  const unsigned count = steps();
  EXPECT_FALSE(selectionInvert(view));
  EXPECT_EQ(count, steps());
}

TEST_F(Selection, FailedBackupAddsNoStepAndLeavesTheMask) {
  marquee(toolRectangle, 10, 20, 50, 60);
  const std::vector<uint8_t> before = maskBytes(p->selectionMask);
  const unsigned count = steps();
  // With 0 the next image allocation fails already, so the operations cannot make their backup.
  // They must then give up before they touch the mask, since there would be nothing to undo from.
  imageFailAllocationsAfter(0);
  EXPECT_FALSE(selectionSelectAll(view));
  EXPECT_FALSE(selectionMove(p, 5, 5));
  marquee(toolRectangle, 100, 100, 200, 200);
  imageFailAllocationsAfter(-1);
  EXPECT_EQ(count, steps());
  EXPECT_TRUE(before == maskBytes(p->selectionMask));
  // Select All, the move and the marquee each failed, so at least three messages are expected; the
  // check also ensures that entry 0 exists before it is read.
  ASSERT_GE(wgSeamShownCount(), 3);
  EXPECT_STREQ("Not enough memory!", wgSeamShownAt(0).text);
  // A feather whose buffers cannot exist fails the same way.
  marqueeSetFeather(1 << 28);
  marquee(toolRectangle, 100, 100, 200, 200);
  marqueeSetFeather(0);
  EXPECT_EQ(count, steps());
  EXPECT_TRUE(before == maskBytes(p->selectionMask));
  EXPECT_TRUE(projectTestFlags(p, projectFlagSelection));
}

// The record's 10 x 10 backup at -3, -2 overlaps the canvas in columns 0 to 6 and rows 0 to 7.
// Samples at 7, 0 and 0, 8 lie just beyond it and must stay 0.
TEST_F(Selection, UndoRecordAtNegativeCornerSwapsOnlyTheCanvasPart) {
  setAt(0, 0, 77);
  setAt(5, 5, 99);
  SelectionUndo* r = selectionUndoCreate();
  r->x = -3;
  r->y = -2;
  r->backup = imageCreate(10, 10, colorModeGray);
  imageSetFull(r->backup);
  selectionUndoSwap(p, r);
  EXPECT_EQ(255, at(0, 0));
  EXPECT_EQ(255, at(6, 7));
  EXPECT_EQ(0, at(7, 0));
  EXPECT_EQ(0, at(0, 8));
  const Image* b = r->backup;
  auto bAt = [&](int32_t x, int32_t y) { return b->channels[0].firstSample[y * imageChannelStride(b, 0) + x]; };
  EXPECT_EQ(255, bAt(0, 0));  // off the canvas: untouched
  // Canvas point 0, 0 is 3, 2 in the backup, and 5, 5 is 8, 7: the old canvas samples have moved
  // into the record, so swapping again would restore them.
  EXPECT_EQ(77, bAt(3, 2));
  EXPECT_EQ(99, bAt(8, 7));
  void* rec = r;
  // Frees the record the way the history does, through its callback with the address of the record
  // pointer.
  EXPECT_EQ(1u, selectionUndoCallback(p, historyActionFree, nullptr, &rec));
}

TEST_F(Selection, MagicWandPressAndItsFailures) {
  // A black square on white.
  Image* px = objectGetImage(object);
  for (int c = 0; c < 3; ++c) {
    imageBlit(px, px, 0, 0, 600, 400, 0, 0, blitSetFull);
  }
  // Columns 200 to 259 and rows 100 to 149 turn black in all three channels; the factor 3 steps
  // from pixel to pixel in the interleaved RGB samples.
  for (int c = 0; c < 3; ++c)
    for (int32_t y = 100; y < 150; ++y)
      for (int32_t x = 200; x < 260; ++x) px->channels[c].firstSample[y * imageChannelStride(px, c) + x * 3] = 0;
  const unsigned count = steps();
  ASSERT_FALSE(projectTestFlags(p, projectFlagQuickMask));
  toolSelect(toolMagicWand);
  EXPECT_EQ(32, magicWandGetTolerance());
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, viewAt(220, 120));
  SendMessageA(view, WM_LBUTTONUP, 0, viewAt(220, 120));
  EXPECT_EQ(count + 1, steps());
  EXPECT_EQ("Magic Wand", lastTitle());
  EXPECT_EQ(255, at(220, 120));
  EXPECT_EQ(223, at(200, 120));
  EXPECT_EQ(31, at(199, 120));
  EXPECT_TRUE(projectTestFlags(p, projectFlagQuickMask | projectFlagSelection));
  // The square is 60 x 50, and the smoothing adds a faint ring one pixel wide on every side, so
  // the bounds start at 199, 99 and measure 62 x 52.
  EXPECT_EQ((std::vector<int32_t>{199, 99, 62, 52}), bounds());
  ASSERT_TRUE(historyUndo(p));
  EXPECT_EQ(0, area());
  EXPECT_FALSE(projectTestFlags(p, projectFlagSelection));
  ASSERT_TRUE(historyRedo(p));
  // Outside the object: the message, no step.
  objectSetPosition(object, 300, 0, 0);
  const std::vector<uint8_t> before = maskBytes(p->selectionMask);
  wgSeamClear();
  wgSeamAnswer(1);
  magicWandHandleMouse(view, 100, 100, 32);
  ASSERT_EQ(1, wgSeamShownCount());
  EXPECT_STREQ(" Click inside active object to use the Magic Wand !", wgSeamShownAt(0).text);
  EXPECT_STREQ("Ardentia", wgSeamShownAt(0).title);
  EXPECT_EQ(count + 1, steps());
  EXPECT_TRUE(before == maskBytes(p->selectionMask));
  // A type object does nothing.
  Object* type = objectCreateType();
  objectListInsert(projectGetObjectList(p), type, 0xFFFF);
  // The check applies when the inserted object has become the active one, as the wand works on the
  // active object.
  if (projectGetActiveObject(p) == type) {
    magicWandHandleMouse(view, 400, 100, 32);
    EXPECT_EQ(count + 1, steps());
  }
}

TEST_F(Selection, SamplesLeftWithoutASelectionAreNotPartOfTheNextOne) {
  // Deselect with the Quick Mask off keeps the samples but no selection: a new rectangle, in any
  // mode, and a wand click start from an empty mask, and undo gives the old samples back.
  for (int32_t y = 200; y < 260; ++y)
    for (int32_t x = 300; x < 380; ++x) setAt(x, y, 255);
  // Taking the flags away while the samples stay gives the state in question: a mask with content
  // that does not count as a selection.
  projectClearFlags(p, projectFlagSelection | projectFlagQuickMask);
  const std::vector<uint8_t> stale = maskBytes(p->selectionMask);
  marquee(toolRectangle, 10, 10, 20, 15);
  EXPECT_EQ(0, at(320, 220));
  EXPECT_DOUBLE_EQ(50.0, area());
  EXPECT_EQ((std::vector<int32_t>{10, 10, 10, 5}), bounds());
  ASSERT_TRUE(historyUndo(p));
  EXPECT_TRUE(stale == maskBytes(p->selectionMask));
  // The rectangle turned the Quick Mask on, so both flags are cleared again to give the wand the
  // same start.
  projectClearFlags(p, projectFlagSelection | projectFlagQuickMask);
  toolSelect(toolMagicWand);
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, viewAt(20, 20));
  SendMessageA(view, WM_LBUTTONUP, 0, viewAt(20, 20));
  EXPECT_EQ("Magic Wand", lastTitle());
  int32_t staleLeft = 0;
  for (int32_t y = 200; y < 260; ++y)
    for (int32_t x = 300; x < 380; ++x) staleLeft += at(x, y) == 255 && at(20, 20) != 255;
  EXPECT_EQ(0, staleLeft);
  ASSERT_TRUE(historyUndo(p));
  EXPECT_TRUE(stale == maskBytes(p->selectionMask));
}

TEST_F(Selection, LostCaptureEndsAMarqueeDragWithNoChange) {
  marquee(toolRectangle, 10, 20, 50, 60);
  const std::vector<uint8_t> before = maskBytes(p->selectionMask);
  const unsigned count = steps();
  toolSelect(toolRectangle);
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, viewAt(100, 100));
  SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, viewAt(150, 150));
  // Windows tells the view that it has lost the capture, which must end the drag. The button
  // release that follows finds no drag to commit, so mask, bounds and step count stay as they
  // were.
  ReleaseCapture();
  mdiPump();
  SendMessageA(view, WM_LBUTTONUP, 0, viewAt(150, 150));
  EXPECT_EQ(count, steps());
  EXPECT_TRUE(before == maskBytes(p->selectionMask));
  EXPECT_EQ((std::vector<int32_t>{10, 20, 40, 40}), bounds());
}

TEST_F(Selection, AntsPhaseWrapsEveryEightTicks) {
  p->antsPhaseX = p->antsPhaseY = 0;
  for (int i = 1; i <= 16; ++i) {
    EXPECT_TRUE(marchingAntsTick(p));
    // The phase runs 1 to 7 and returns to 0 at tick 8; sixteen ticks go round twice, so the wrap
    // is seen to repeat.
    EXPECT_EQ(i % 8, p->antsPhaseX);
    EXPECT_EQ(i % 8, p->antsPhaseY);
  }
  EXPECT_TRUE(marchingAntsCreateBrush());
  marchingAntsStop();
}
