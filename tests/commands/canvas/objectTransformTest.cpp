// Object > Transform > Numeric... and the transforms on the frame: matrices and sizes, the live
// preview against the applied buffers, the frame's modes, cancel, refused shapes, type objects and
// a second thread rendering while transforms start and end.
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "commands/objectTransform.h"
#include "image/blit.h"
#include "image/win32/typeObject.h"
#include "math/mathSuite.h"
#include "shell/commandHandlers.h"
#include "shell/project/display.h"
#include "shell/toolHandlers.h"
#include "tools/transformFrame.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

// Drives the numeric transform dialog and the transform frame on the canvas, and checks the
// object's buffers, position, type matrix and history. The fixture swaps in the math table, resets
// the numeric settings and records rendered areas in a shared list. Numeric tests queue
// numericInspect to fill in the dialog; frame tests start a transform, set corners and send Return
// to apply or Escape to cancel. Snapshots taken before a command are compared after undo, cancel
// and failed allocations, and one test renders from a second thread meanwhile.
std::vector<Rect> rendered;
// The hook receives a corner and a size while Rect holds edges, so x + w and y + h are stored.
void recordRender(Project*, int32_t x, int32_t y, int32_t w, int32_t h) { rendered.push_back(Rect{x, y, x + w, y + h}); }

// Shared edges count as covered, so a rectangle covers itself.
bool covers(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

bool someRenderCovers(const Rect& r) {
  // A single render has to hold the whole of r; two that cover it only together do not count.
  for (const Rect& x : rendered)
    if (covers(x, r)) return true;
  return false;
}

class ObjectTransform : public CanvasTest {
 protected:
  void SetUp() override {
    // The base class is set up first and torn down last, so the hook and the math table are put on
    // over a ready fixture and taken off before it goes.
    CanvasTest::SetUp();
    savedSuite = mathSuite;
    mathSuite = mathSuiteGetTable();
    // The numeric settings outlive the dialog, so without a reset a unit chosen in one test would
    // show up in the next.
    numericTransformSettingsReset();
    rendered.clear();
    displaySetRenderHook(recordRender);
  }
  void TearDown() override {
    displaySetRenderHook(nullptr);
    mathSuite = savedSuite;
    CanvasTest::TearDown();
  }
  Project* open(int32_t w = 400, int32_t h = 300) {
    Project* p = openProject(w, h, colorModeRgb);
    // A raster of the canvas size goes in first at index 0, so the objects the tests add lie above
    // it.
    if (p) addObject(p, rasterObject(0, 0, w, h, colorModeRgb, 1));
    return p;
  }
  // The object made active, as the Objects palette would.
  Object* activate(Project* p, Object* o) {
    uint32_t index = 0;
    objectGetIndex(o, &index);
    objectListSetActiveIndex(projectGetObjectList(p), index);
    return o;
  }
  const MathSuite* savedSuite = nullptr;
};

Rect rectOf(Object* o) {
  Rect r = {};
  objectGetRect(o, &r);
  return r;
}

// The dialog's fields and boxes set as a user would, then the given answer.
struct NumericInput {
  int offset = -1, scale = -1, shear = -1, rotate = -1;  // -1 leaves the box
  const char* fields[7] = {};  // offset x, offset y, width, height, shear x, shear y, angle
  // A unitButton of 0 means that no unit is chosen. Otherwise unitItem is the menu command sent
  // for that button, and shownUnit receives the text the button shows afterwards; without a choice
  // it is read from button 2068.
  uint32_t unitButton = 0, unitItem = 0;
  std::string shownUnit;
};

void setBox(HWND dialog, int id, int on) {
  // A click toggles the box, so it is sent only when the state differs from the wanted one. With
  // on = 1 and the box already checked, nothing is sent.
  if (on < 0 || int(wgCheckBoxGetCheck(GetDlgItem(dialog, id)) ? 1 : 0) == on) return;
  HWND box = GetDlgItem(dialog, id);
  SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

void numericInspect(HWND dialog, void* data) {
  NumericInput* in = static_cast<NumericInput*>(data);
  setBox(dialog, 2048, in->offset);
  setBox(dialog, 2049, in->scale);
  setBox(dialog, 2050, in->shear);
  setBox(dialog, 2051, in->rotate);
  // The ids stand in the order of NumericInput's fields. A null field leaves the text the dialog
  // opened with.
  const int ids[7] = {2053, 2055, 2065, 2067, 2071, 2080, 2083};
  for (int k = 0; k < 7; ++k)
    if (in->fields[k]) wgEditSetText(GetDlgItem(dialog, ids[k]), in->fields[k]);
  if (in->unitButton) {
    // The menu's choice as it arrives after the button opened it.
    numericTransformSettings()->unitButton = in->unitButton;
    // The command carries the menu item alone; the button stored just above tells which of the
    // units it is meant for.
    SendMessageA(dialog, WM_COMMAND, in->unitItem, 0);
  }
  char text[64] = "";
  GetWindowTextA(GetDlgItem(dialog, in->unitButton ? int(in->unitButton) : 2068), text, sizeof text);
  in->shownUnit = text;
}

// messageAnswers: the message boxes expected after the dialog.
void runNumeric(NumericInput& in, int answer = 1, int messageAnswers = 0) {
  // Answers are used up in the order they are queued, so the dialog's comes first and those for
  // the message boxes follow. The inspector writes shownUnit through the pointer to in, which is
  // why in is taken by reference.
  wgSeamAnswerWith(answer, numericInspect, &in);
  for (int k = 0; k < messageAnswers; ++k) wgSeamAnswer(1);
  cmdNumericTransform(frameWindow(), 40469, 0);
}

void expectRoundTrip(Project* p, const ObjectSnapshot& before) {
  // The object must be in the state the newest step left, since this snapshot is what each redo is
  // compared with. The second cycle catches a step that exchanges its buffers correctly once and
  // spoils them for the next pass. The object is left in the redone state.
  ObjectSnapshot after = snapshotOf(before.object);
  for (int cycle = 0; cycle < 2; ++cycle) {
    historyUndo(p);
    ObjectSnapshot undone = snapshotOf(before.object);
    EXPECT_EQ(memcmp(&undone.state, &before.state, sizeof before.state), 0);
    EXPECT_EQ(undone.image, before.image);
    EXPECT_EQ(undone.mask, before.mask);
    EXPECT_EQ(undone.layerMask, before.layerMask);
    historyRedo(p);
    ObjectSnapshot redone = snapshotOf(before.object);
    EXPECT_EQ(memcmp(&redone.state, &after.state, sizeof after.state), 0);
    EXPECT_EQ(redone.width, after.width);
    EXPECT_EQ(redone.image, after.image);
  }
}

}  // namespace

TEST_F(ObjectTransform, NumericDefaultsAreTheIdentityAndAMoveToTheOrigin) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* o = activate(p, addObject(p, rasterObject(30, 40, 60, 50, colorModeRgb, 2)));
  ObjectSnapshot before = snapshotOf(o);
  NumericInput in;
  runNumeric(in);
  EXPECT_EQ(in.shownUnit, "percent");
  EXPECT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "Numeric Transform");
  // With nothing entered the offset is still applied, as a position and not as a distance: the
  // object goes from (30, 40) to (0, 0).
  EXPECT_EQ(o->x, 0);
  EXPECT_EQ(o->y, 0);
  ASSERT_EQ(o->image->width, 60);
  ASSERT_EQ(o->image->height, 50);
  EXPECT_EQ(samplesOf(o->image), before.image);
  // An object without a layer mask must not gain one through the transform.
  EXPECT_EQ(o->layerMask, nullptr);
  expectRoundTrip(p, before);
}

TEST_F(ObjectTransform, NumericSizesOffsetsAndTurns) {
  struct Case {
    const char* name;
    int32_t x, y, w, h;
    NumericInput in;
    int32_t wantX, wantY, wantW, wantH;
  };
  auto input = [](int offset, const char* ox, const char* width, const char* height, const char* angle) {
    NumericInput in;
    in.offset = offset;
    // An offset given here is meant as a percentage, so the unit is switched along with it.
    if (ox) {
      in.unitButton = 2056;
      in.unitItem = 40402;  // percent
    }
    in.fields[0] = ox;
    in.fields[2] = width;
    in.fields[3] = height;
    in.fields[6] = angle;
    return in;
  };
  // With the offset box off the corner stays: 50 x 40 at 200 % becomes 100 x 80 at (20, 30), and
  // 90 degrees turns 100 x 40 into 40 x 100. With it on the corner is replaced: x becomes 150,
  // half of the object's 300 and not of the canvas's 500, and y becomes 0.
  Case cases[] = {
      {"scale 200 % without offset", 20, 30, 50, 40, input(0, nullptr, "200", "200", nullptr), 20, 30, 100, 80},
      {"offset x 50 %", 10, 5, 300, 20, input(1, "50", nullptr, nullptr, nullptr), 150, 0, 300, 20},
      {"rotate 90", 10, 20, 100, 40, input(0, nullptr, nullptr, nullptr, "90"), 10, 20, 40, 100},
  };
  for (Case& c : cases) {
    Project* p = open(500, 300);
    ASSERT_NE(p, nullptr);
    Object* o = activate(p, addObject(p, rasterObject(c.x, c.y, c.w, c.h, colorModeRgb, 3)));
    Image* layer = imageCreate(c.w, c.h, colorModeGray);
    fillValue(layer, 200);
    objectSetLayerMask(o, layer);
    ObjectSnapshot before = snapshotOf(o);
    // The settings still hold the previous case's choices and the list its areas, so both start
    // afresh for this case.
    numericTransformSettingsReset();
    rendered.clear();
    runNumeric(c.in);
    EXPECT_EQ(o->x, c.wantX) << c.name;
    EXPECT_EQ(o->y, c.wantY) << c.name;
    ASSERT_TRUE(o->image && o->mask && o->layerMask) << c.name;
    EXPECT_EQ(o->image->width, c.wantW) << c.name;
    EXPECT_EQ(o->image->height, c.wantH) << c.name;
    EXPECT_EQ(o->mask->width, c.wantW) << c.name;
    EXPECT_EQ(o->layerMask->height, c.wantH) << c.name;
    EXPECT_EQ(historyCount(p), 1u) << c.name;
    // The old place has to be drawn again to show what lay beneath the object, and the new one to
    // show the result.
    Rect old = {c.x, c.y, c.x + c.w, c.y + c.h};
    EXPECT_TRUE(someRenderCovers(old) && someRenderCovers(rectOf(o))) << c.name;
    expectRoundTrip(p, before);
    closeAll();
  }
}

TEST_F(ObjectTransform, NumericZeroWidthAndTypeObjectsChangeNothing) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* o = activate(p, addObject(p, rasterObject(30, 40, 60, 50, colorModeRgb, 2)));
  ObjectSnapshot before = snapshotOf(o);
  NumericInput in;
  // The dialog accepts a width of 0, but the transform then fails: two windows are shown, the
  // dialog and the message, and the object keeps its pixels and its place.
  in.fields[2] = "0";
  runNumeric(in, 1, 1);
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(1).text, "Not enough memory!");
  EXPECT_EQ(historyCount(p), 0u);
  ObjectSnapshot now = snapshotOf(o);
  EXPECT_EQ(now.image, before.image);
  EXPECT_EQ(now.state.x, 30);
  // A negative width reads as 0 as well.
  numericTransformSettingsReset();
  in.fields[2] = "-50";
  runNumeric(in, 1, 1);
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(o->image->width, 60);
  // A type object: the dialog is shown, OK changes nothing.
  Object* t = objectCreateType();
  objectSetImage(t, imageCreate(64, 64, colorModeRgb));
  objectSetMask(t, imageCreate(64, 64, colorModeGray));
  typeObjectSetText(t, "Hi");
  typeObjectBuildOutline(t);
  activate(p, addObject(p, t));
  numericTransformSettingsReset();
  NumericInput plain;
  runNumeric(plain);
  EXPECT_EQ(historyCount(p), 0u);
}

TEST_F(ObjectTransform, NumericUnitChosenThenCancelledStays) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* o = activate(p, addObject(p, rasterObject(30, 40, 60, 50, colorModeRgb, 2)));
  NumericInput in;
  in.unitButton = 2068;
  in.unitItem = 40400;  // inches
  in.fields[2] = "500";
  // Answer 2 is IDCANCEL. The unit is stored as soon as the menu item arrives, the typed 500 is
  // not, so the width in the settings is still 100.
  runNumeric(in, 2);
  EXPECT_EQ(in.shownUnit, "inches");
  EXPECT_EQ(numericTransformSettings()->widthUnit, 1u);
  EXPECT_EQ(numericTransformSettings()->width, 100.0f);  // fields are not stored on Cancel
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(o->x, 30);
  // Opens the dialog again with nothing entered, to see that it starts with the unit kept from the
  // cancelled one.
  NumericInput look;
  runNumeric(look, 2);
  EXPECT_EQ(look.shownUnit, "inches");
}

TEST_F(ObjectTransform, FreeTransformOnTheObjectsBoundsGrowsByTheMargin) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* o = activate(p, addObject(p, rasterObject(150, 100, 60, 40, colorModeRgb, 4)));
  ObjectSnapshot before = snapshotOf(o);
  cmdFreeTransform(frameWindow(), 40466, 0);
  ASSERT_EQ(transformFrameGetMode(p), objectTransformFree);
  EXPECT_TRUE(objectGetFlags(o) & objectFlagLive);
  // Return applies the frame although no corner was moved, so any change in size comes from the
  // margin alone.
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(transformFrameGetMode(p), 0);
  // The live flag and the live client last as long as the frame; both must be gone once the
  // transform has been applied.
  EXPECT_FALSE(objectGetFlags(o) & objectFlagLive);
  EXPECT_EQ(o->liveClient, nullptr);
  ASSERT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "Free Transform");
  // The margin is 128 on each side: (150 - 128, 100 - 128) = (22, -28), and the size is 60 + 2 *
  // 128 = 316 by 40 + 2 * 128 = 296. The corner may therefore lie off the canvas.
  EXPECT_EQ(o->x, 22);
  EXPECT_EQ(o->y, -28);
  EXPECT_EQ(o->image->width, 60 + 256);
  EXPECT_EQ(o->image->height, 40 + 256);
  // The margin is transparent, the middle opaque.
  EXPECT_EQ(sampleAt(o->mask, 0, 10, 10), 0);
  // (158, 148) is the object's own centre (30, 20) moved by the margin.
  EXPECT_EQ(sampleAt(o->mask, 0, 128 + 30, 128 + 20), 255);
  EXPECT_TRUE(projectGetFlags(p) & projectFlagModified);
  expectRoundTrip(p, before);
}

TEST_F(ObjectTransform, TheModesOfTheCommandsAndTheirSwitch) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* raster = addObject(p, rasterObject(50, 50, 60, 40, colorModeRgb, 4));
  Object* t = objectCreateType();
  objectSetImage(t, imageCreate(64, 64, colorModeRgb));
  objectSetMask(t, imageCreate(64, 64, colorModeGray));
  typeObjectSetText(t, "Hi");
  typeObjectBuildOutline(t);
  objectSetPosition(t, 20, 30, 0);
  addObject(p, t);
  Object* filter = objectCreatePixelFilter();
  objectSetImage(filter, imageCreate(30, 20, colorModeRgb));
  objectSetMask(filter, imageCreate(30, 20, colorModeGray));
  addObject(p, filter);
  typedef LRESULT (*Command)(HWND, WPARAM, LPARAM);
  // Lists the frame mode a command starts on a raster and on a type object. Modes 1 and 2 are the
  // same for both, while a raster's 3 to 6 become 7 for type. A pixel filter object gets no frame,
  // although the handler returns 1.
  struct Row {
    Command command;
    int raster, type;
  } rows[] = {{cmdFreeTransform, 6, 7}, {cmdScale, 2, 2},     {cmdPerspective, 5, 7},
              {cmdSkew, 3, 7},          {cmdDistort, 4, 7},   {cmdRotateObjectFree, 1, 1}};
  for (const Row& r : rows) {
    activate(p, raster);
    r.command(frameWindow(), 0, 0);
    EXPECT_EQ(transformFrameGetMode(p), r.raster);
    // Each frame is ended before the next command, because a command given while a frame shows may
    // only switch its mode, as Skew does below.
    transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
    activate(p, t);
    r.command(frameWindow(), 0, 0);
    EXPECT_EQ(transformFrameGetMode(p), r.type);
    transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
    activate(p, filter);
    EXPECT_EQ(r.command(frameWindow(), 0, 0), 1);
    EXPECT_EQ(transformFrameGetMode(p), 0);
  }
  // Skew during Free Transform switches the mode and keeps the corners.
  activate(p, raster);
  cmdFreeTransform(frameWindow(), 0, 0);
  // These corners differ from the object's bounds, so finding them unchanged after the switch
  // shows that the same frame goes on and no new one was started.
  const double moved[8] = {40, 45, 120, 50, 115, 95, 45, 90};
  transformFrameSetCorners(p, moved);
  cmdSkew(frameWindow(), 0, 0);
  EXPECT_EQ(transformFrameGetMode(p), objectTransformSkew);
  double corners[8];
  ASSERT_TRUE(transformFrameGetCorners(p, corners));
  for (int k = 0; k < 8; ++k) EXPECT_EQ(corners[k], moved[k]) << k;
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(wgSeamShownCount(), 0);
  // The escape command returns 1 even with no frame left to cancel.
  EXPECT_EQ(cmdTransformEscape(frameWindow(), 40123, 0), 1);
}

TEST_F(ObjectTransform, EscapeLeavesTheObjectAndARefusedShapeIsRefusedAtApply) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* o = activate(p, addObject(p, rasterObject(50, 50, 60, 40, colorModeRgb, 4)));
  ObjectSnapshot before = snapshotOf(o);
  cmdFreeTransform(frameWindow(), 0, 0);
  // The corners span x 30 to 150 and y 30 to 120. Grown by 128 and cut at the canvas's left and
  // top, that is the area from (0, 0) to (278, 248) expected below.
  const double shape[8] = {30, 30, 150, 40, 140, 120, 40, 110};
  transformFrameSetCorners(p, shape);
  // Cleared after the preview was set up, so that only areas rendered from Escape on are looked
  // at.
  rendered.clear();
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(transformFrameGetMode(p), 0);
  EXPECT_FALSE(objectGetFlags(o) & objectFlagLive);
  EXPECT_EQ(historyCount(p), 0u);
  ObjectSnapshot now = snapshotOf(o);
  EXPECT_EQ(now.image, before.image);
  EXPECT_EQ(memcmp(&now.state, &before.state, sizeof now.state), 0);
  // The last preview's area, grown by 128 and cut to the canvas, is shown again without it.
  EXPECT_TRUE(someRenderCovers(Rect{0, 0, 150 + 128, 120 + 128}));
  // A bow-tie: previewed as the object itself, refused at apply.
  cmdFreeTransform(frameWindow(), 0, 0);
  // The edge from the first corner to the second crosses the one from the third to the fourth at
  // (80, 70).
  const double bowTie[8] = {50, 50, 110, 90, 110, 50, 50, 90};
  transformFrameSetCorners(p, bowTie);
  wgSeamAnswer(1);
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_RETURN, 0);
  // A count of one shows that the preview itself raised no message; it comes with Return.
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Cannot perform transformation!");
  EXPECT_STREQ(wgSeamShownAt(0).title, "Ardentia Error...");
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(snapshotOf(o).image, before.image);
  EXPECT_EQ(o->x, 50);
}

TEST_F(ObjectTransform, ATrapezoidSamplesTheSquareAndThePreviewMatchesTheResult) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  // Channel 0 runs with x, channel 1 with y: a sample tells where in the square it came from.
  Object* o = rasterObject(0, 0, 100, 100, colorModeRgb, 0);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      sampleAt(o->image, 0, x, y) = uint8_t(x);
      sampleAt(o->image, 1, x, y) = uint8_t(y);
      sampleAt(o->image, 2, x, y) = 7;
    }
  activate(p, addObject(p, o));
  cmdFreeTransform(frameWindow(), 0, 0);
  // The top edge is 100 long and the bottom one 140, both centred on x = 170, so each side slants
  // outwards by 20 over the height of 100.
  const double trapezoid[8] = {120, 20, 220, 20, 240, 120, 100, 120};
  transformFrameSetCorners(p, trapezoid);
  // The preview of two tiles as the compositor asks for them.
  Image* tiles[2][3];
  // The two tiles cover x 0 to 255 and y 0 to 127, which holds the points compared below. They
  // have to be rendered before Return, which ends the live state they are made from.
  for (int t = 0; t < 2; ++t) {
    LiveRenderTile tile = {imageCreate(128, 128, colorModeRgb), imageCreate(128, 128, colorModeGray),
                           imageCreate(128, 128, colorModeGray), 128 * t, 0};
    ASSERT_EQ(objectTransformLiveRender(o, liveRenderCodeTile, &o->liveState, o->liveClient->userData, &tile), 1u);
    tiles[t][0] = tile.pixels;
    tiles[t][1] = tile.mask;
    tiles[t][2] = tile.layerMask;
  }
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(historyCount(p), 1u);
  // The shape's left and top are 100 and 20, and the margin of 128 is taken off both.
  ASSERT_EQ(o->x, 100 - 128);
  ASSERT_EQ(o->y, 20 - 128);
  // Both readers take canvas coordinates. k from 0 to 2 picks a colour channel and 3 the mask,
  // whose only channel is 3 % 3 = 0.
  auto applied = [&](int k, int32_t X, int32_t Y) { return int(sampleAt(k < 3 ? o->image : o->mask, k % 3, X - o->x, Y - o->y)); };
  auto preview = [&](int k, int32_t X, int32_t Y) {
    // X / 128 picks the tile and X % 128 the column in it: X = 170 is column 42 of the second
    // tile.
    Image* i = tiles[X / 128][k < 3 ? 0 : 1];
    return int(sampleAt(i, k % 3, X % 128, Y));
  };
  // The symmetry line comes from the square's middle column; the edges from its edges.
  for (int32_t Y : {25, 60, 110}) {
    EXPECT_NEAR(applied(0, 170, Y), 50, 2) << Y;
    EXPECT_EQ(applied(3, 170, Y), 255) << Y;
  }
  // Y 22 and 118 lie two rows inside the top and bottom edges, and X 103 and 237 just inside the
  // slanted sides at Y 117, so the samples must come from close to the square's own edges.
  EXPECT_NEAR(applied(1, 170, 22), 2, 3);
  EXPECT_NEAR(applied(1, 170, 118), 97, 3);
  EXPECT_NEAR(applied(0, 103, 117), 2, 3);
  EXPECT_NEAR(applied(0, 237, 117), 97, 3);
  EXPECT_EQ(applied(3, 105, 25), 0);  // outside, left of the slanted edge
  EXPECT_EQ(applied(3, 170, 10), 0);
  // X runs from 90 to 244 and so crosses from the first tile into the second at 128. The
  // comparison has no tolerance: preview and result must agree to the level, inside the shape and
  // outside it.
  for (int32_t Y = 0; Y < 128; Y += 5)
    for (int32_t X = 90; X < 250; X += 7)
      for (int k = 0; k < 4; ++k) ASSERT_EQ(preview(k, X, Y), applied(k, X, Y)) << X << "," << Y << " " << k;
  // The test made the tile images, so it frees them.
  for (auto& t : tiles)
    for (Image* i : t) imageFree(i);
}

TEST_F(ObjectTransform, TypeObjectsFollowTheTopEdgeUndoAndCancel) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* t = objectCreateType();
  objectSetImage(t, imageCreate(64, 64, colorModeRgb));
  objectSetMask(t, imageCreate(64, 64, colorModeGray));
  typeObjectSetText(t, "Hi");
  typeObjectBuildOutline(t);
  objectSetPosition(t, 20, 30, 0);
  activate(p, addObject(p, t));
  TypeAttributes start;
  typeObjectGetAttributes(t, &start);
  Rect r = rectOf(t);
  const int32_t w = rectWidth(&r), h = rectHeight(&r);
  // The top edge twice as long: the text doubles.
  auto doubled = [&]() {
    cmdFreeTransform(frameWindow(), 0, 0);
    // w / 2 is an integer division: the top edge grows to 2 * w for an even w and to 2 * w - 1 for
    // an odd one, so the scale is close to 2 but not always exact. r was read before the first
    // run, so both runs get the same corners.
    const double c[8] = {double(r.left) - w / 2, double(r.top) - h / 2, double(r.right) + w / 2,
                         double(r.top) - h / 2, double(r.right) + w / 2, double(r.bottom) + h / 2,
                         double(r.left) - w / 2, double(r.bottom) + h / 2};
    transformFrameSetCorners(p, c);
  };
  doubled();
  TypeAttributes shown;
  typeObjectGetAttributes(t, &shown);
  // The matrix has already changed before Return: for type the preview works on the object's own
  // attributes, so Escape has something to put back.
  EXPECT_NEAR(shown.matrix[0], 2 * start.matrix[0], 0.05);
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
  TypeAttributes now;
  typeObjectGetAttributes(t, &now);
  // Compared exactly, so the old matrix has to be put back as it was; scaling back by arithmetic
  // could leave rounding errors.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(now.matrix[k], start.matrix[k]) << k;
  EXPECT_EQ(t->x, 20);
  EXPECT_EQ(t->y, 30);
  EXPECT_EQ(historyCount(p), 0u);
  doubled();
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "Free Transform");
  TypeAttributes applied;
  typeObjectGetAttributes(t, &applied);
  // The applied position is kept because the redo has to bring it back together with the matrix.
  const int32_t ax = t->x, ay = t->y;
  EXPECT_NEAR(applied.matrix[0], 2 * start.matrix[0], 0.05);
  historyUndo(p);
  typeObjectGetAttributes(t, &now);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(now.matrix[k], start.matrix[k]) << k;
  EXPECT_EQ(t->x, 20);
  EXPECT_EQ(t->y, 30);
  historyRedo(p);
  typeObjectGetAttributes(t, &now);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(now.matrix[k], applied.matrix[k]) << k;
  EXPECT_EQ(t->x, ax);
  EXPECT_EQ(t->y, ay);
}

// Closing the project with the frame shown ends the transform as ESC would: nothing is applied,
// the context is freed, and the project goes without a question.
TEST_F(ObjectTransform, ClosingTheProjectCancelsTheTransformAndFreesIt) {
  // The counter covers the whole process, so it is compared with its value at the start and not
  // with zero.
  const int32_t contextsBefore = objectTransformContextsLive();
  // The first round takes a raster and the second a type object, whose preview changes the object
  // itself.
  for (int type = 0; type < 2; ++type) {
    Project* p = open();
    ASSERT_NE(p, nullptr);
    Object* o = type ? objectCreateType() : rasterObject(50, 50, 60, 40, colorModeRgb, 4);
    if (type) {
      objectSetImage(o, imageCreate(64, 64, colorModeRgb));
      objectSetMask(o, imageCreate(64, 64, colorModeGray));
      typeObjectSetText(o, "Hi");
      typeObjectBuildOutline(o);
      objectSetPosition(o, 20, 30, 0);
    }
    activate(p, addObject(p, o));
    cmdFreeTransform(frameWindow(), 0, 0);
    ASSERT_NE(transformFrameGetMode(p), 0) << type;
    const double shape[8] = {30, 30, 150, 40, 140, 120, 40, 110};
    transformFrameSetCorners(p, shape);
    EXPECT_EQ(objectTransformContextsLive(), contextsBefore + 1) << type;
    HWND window = projectGetWindow(p);
    mdiCloseWindow(window);
    // Lets queued messages run before the window is looked at.
    pump();
    EXPECT_FALSE(IsWindow(window)) << type;
    EXPECT_EQ(objectTransformContextsLive(), contextsBefore) << type;
    EXPECT_EQ(wgSeamShownCount(), 0) << type;
  }
  // A later transform in another project starts and ends as usual.
  Project* q = open();
  ASSERT_NE(q, nullptr);
  activate(q, addObject(q, rasterObject(10, 10, 20, 20, colorModeRgb, 3)));
  cmdFreeTransform(frameWindow(), 0, 0);
  EXPECT_EQ(transformFrameGetMode(q), objectTransformFree);
  transformFrameHandleMessage(q, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(objectTransformContextsLive(), contextsBefore);
}

// Undo and Redo by key wait while the frame shows: the preview and the cancel hold the object as the
// transform found it.
TEST_F(ObjectTransform, UndoAndRedoDoNothingWhileTheFrameShows) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* o = activate(p, addObject(p, rasterObject(50, 50, 60, 40, colorModeRgb, 4)));
  cmdFreeTransform(frameWindow(), 0, 0);
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(historyCount(p), 1u);
  const ObjectSnapshot applied = snapshotOf(o);
  ASSERT_EQ(applied.width, 60 + 256);
  cmdFreeTransform(frameWindow(), 0, 0);
  // Undo returns 1 although it is held back, so the mode, width and samples tell whether it did
  // anything. Had it run, the width would be 60 again and not 316.
  EXPECT_EQ(cmdUndo(frameWindow(), 0, 0), 1);
  EXPECT_EQ(transformFrameGetMode(p), objectTransformFree);
  EXPECT_EQ(snapshotOf(o).width, applied.width);
  EXPECT_EQ(snapshotOf(o).image, applied.image);
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(snapshotOf(o).image, applied.image);
  EXPECT_EQ(o->x, applied.state.x);
  // Without the frame they work; Redo waits in the same way.
  cmdUndo(frameWindow(), 0, 0);
  EXPECT_EQ(snapshotOf(o).width, 60);
  cmdFreeTransform(frameWindow(), 0, 0);
  EXPECT_EQ(cmdRedo(frameWindow(), 0, 0), 1);
  EXPECT_EQ(snapshotOf(o).width, 60);
  transformFrameHandleMessage(p, WM_KEYDOWN, VK_ESCAPE, 0);
  cmdRedo(frameWindow(), 0, 0);
  EXPECT_EQ(snapshotOf(o).width, applied.width);
  // The cancelled frames added nothing: this is still the one step from the start, undone and
  // redone.
  EXPECT_EQ(historyCount(p), 1u);
}

TEST_F(ObjectTransform, ApplyAndCancelWhileASecondThreadRendersTheTiles) {
  Project* p = open(300, 200);
  ASSERT_NE(p, nullptr);
  Object* o = activate(p, addObject(p, rasterObject(40, 30, 120, 90, colorModeRgb, 5, 200)));
  // A short history limits how many old buffers are held over the 30 rounds.
  historySetLevels(p, 4);
  const int32_t staleBefore = objectTransformStaleStatesSeen();
  std::atomic<int> stop{0};
  // Asks for 128 x 128 tiles at x 0, 128 and 256 and y 0 and 128 again and again. stop is also
  // read between rows, so the join need not wait for a whole canvas. Starting and ending
  // transforms stays on the main thread.
  std::thread renderer([&]() {
    while (!stop.load())
      for (int32_t y = 0; y < 200 && !stop.load(); y += 128)
        for (int32_t x = 0; x < 300; x += 128) renderTile(p, x, y, 128, 128);
  });
  for (int round = 0; round < 30; ++round) {
    cmdFreeTransform(frameWindow(), 0, 0);
    Rect r = rectOf(o);
    // The remainders shift two corners by different amounts from round to round, so the renderer
    // meets changing shapes.
    const double c[8] = {double(r.left + round % 7), double(r.top), double(r.right), double(r.top + round % 5),
                         double(r.right - 3), double(r.bottom), double(r.left), double(r.bottom - 2)};
    transformFrameSetCorners(p, c);
    // Rounds 0, 3, 6 and so on are applied and the others cancelled: 10 against 20 of the 30.
    transformFrameHandleMessage(p, WM_KEYDOWN, round % 3 ? VK_ESCAPE : VK_RETURN, 0);
    // Undone at once, so the buffers do not grow round by round.
    if (round % 3 == 0) historyUndo(p);
  }
  // The thread uses p and stop by reference, so it has to be joined before they go out of scope
  // and before the counts are read.
  stop = 1;
  renderer.join();
  settle(p);
  EXPECT_EQ(objectTransformStaleStatesSeen(), staleBefore);
  EXPECT_EQ(wgSeamShownCount(), 0);
}

TEST_F(ObjectTransform, ABufferThatCannotBeMadeLeavesTheObjectAndTheHistory) {
  Project* p = open();
  ASSERT_NE(p, nullptr);
  Object* o = activate(p, addObject(p, rasterObject(30, 40, 60, 50, colorModeRgb, 2)));
  Image* layer = imageCreate(60, 50, colorModeGray);
  fillValue(layer, 90);
  objectSetLayerMask(o, layer);
  ObjectSnapshot before = snapshotOf(o);
  // The addresses are kept as well, because equal samples are not enough: after a failure the
  // object must still hold the very same buffers.
  Image* buffers[3] = {o->image, o->mask, o->layerMask};
  // Image, transparency mask and layer mask failing in turn, through both commands.
  for (int64_t n = 0; n < 3; ++n) {
    wgSeamClear();
    NumericInput in;
    in.offset = 0;
    in.fields[2] = "150";
    wgSeamAnswerWith(1, numericInspect, &in);
    wgSeamAnswer(1);
    // Settled before the failure is armed: an allocation by work still going on would use up the
    // count n and move the failure to another buffer.
    settle(p);
    imageFailAllocationsAfter(n);
    cmdNumericTransform(frameWindow(), 40469, 0);
    // Switched off at once, so that the Free Transform started next can allocate normally up to
    // its own failure.
    imageFailAllocationsAfter(-1);
    ASSERT_EQ(wgSeamShownCount(), 2) << n;
    EXPECT_STREQ(wgSeamShownAt(1).text, "Not enough memory!") << n;

    cmdFreeTransform(frameWindow(), 0, 0);
    const double c[8] = {20, 30, 100, 40, 95, 95, 25, 90};
    transformFrameSetCorners(p, c);
    wgSeamAnswer(1);
    settle(p);
    imageFailAllocationsAfter(n);
    transformFrameHandleMessage(p, WM_KEYDOWN, VK_RETURN, 0);
    imageFailAllocationsAfter(-1);
    EXPECT_EQ(transformFrameGetMode(p), 0) << n;
    EXPECT_FALSE(objectGetFlags(o) & objectFlagLive) << n;
    // The count runs on within a round: the numeric dialog and its message make two, and the
    // frame's message is the third. wgSeamClear at the top starts it again for the next n.
    ASSERT_EQ(wgSeamShownCount(), 3) << n;
    EXPECT_STREQ(wgSeamShownAt(2).text, "Not enough memory!") << n;

    EXPECT_EQ(historyCount(p), 0u) << n;
    EXPECT_TRUE(o->image == buffers[0] && o->mask == buffers[1] && o->layerMask == buffers[2]) << n;
    ObjectSnapshot now = snapshotOf(o);
    EXPECT_EQ(memcmp(&now.state, &before.state, sizeof now.state), 0) << n;
    EXPECT_EQ(now.image, before.image) << n;
  }
}
