// The stroke engine without windows: the dab walk, tiles and seams, the kernels of every family,
// non-compounding strokes, and random strokes with undo and redo against snapshots.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/brushTip.h"
#include "image/fill.h"
#include "image/object.h"
#include "tests/image/engineTestUtil.h"
#include "tools/brushTools.h"
#include "tools/paintStroke.h"

using namespace engineTest;

namespace {

// Fixture that gives each test one fresh stroke and owns every object and undo step made through
// its helpers. A test drives a stroke as begin, then one or more samples, then end, and can read
// the object's pixels in between. The helpers push what they make into the two lists, so a test
// frees none of it, and teardown fails the test if any stroke buffer is still alive.
class StrokeCore : public ::testing::Test {
 protected:
  // The tables are shared by the whole suite and have to exist before a kernel or an expectation
  // looks up a blend.
  static void SetUpTestSuite() { blendTablesInit(); }
  void SetUp() override {
    // Tool options outlive a stroke: some tests switch the paintbrush to multiply or change the
    // dodge range, and without this reset the next test would inherit it.
    brushToolsResetOptions();
    stroke = paintStrokeCreate();
  }
  void TearDown() override {
    // Some tests leave their stroke open, so it is discarded before it is freed. The buffer count
    // is read last, after the undo steps are gone too, since they can hold buffers of their own.
    strokeCoreDiscard(stroke);
    paintStrokeFree(stroke);
    for (StrokeUndo* u : undos) strokeUndoFree(u);
    for (Object* o : objects) objectFree(o);
    EXPECT_EQ(0, strokeLiveBuffers());
  }

  // Every channel starts at the given value and the mask at 255, so a test that erases sees a
  // change from fully opaque. Image and mask are handed over to the object and not freed here; the
  // object itself is freed in teardown.
  Object* makeObject(int32_t w, int32_t h, int32_t mode, int32_t x = 0, int32_t y = 0, uint8_t value = 0) {
    Object* o = objectCreateImage();
    Image* image = imageCreate(w, h, mode);
    for (int k = 0; k < image->channelCount; ++k) fillValue(image, k, value);
    Image* mask = imageCreate(w, h, colorModeGray);
    fillValue(mask, 0, 255);
    objectSetImage(o, image);
    objectSetMask(o, mask);
    objectSetPosition(o, x, y, 0);
    objects.push_back(o);
    return o;
  }

  // A hard square stamp of every value 255, or a soft round one.
  ImagePtr hardStamp(int32_t d) {
    ImagePtr s = makeImage(d, d, colorModeGray);
    fillValue(s.get(), 0, 255);
    return s;
  }

  // The input only points at the stamp, so the tip must outlive every sample routed with it, and
  // the diameter has to match the stamp's size. Red is the first colour and blue the second, which
  // lets a test tell from one pixel which of them was used. A spacing of 0 gives one dab per
  // sample.
  StrokeInput input(const Image* stamp, int32_t d, uint16_t spacing = 25) {
    StrokeInput in = {};
    in.stamp = stamp;
    in.diameter = d;
    in.aspect = 65535;
    in.spacing = spacing;
    in.first[0] = 255;
    in.first[1] = 0;
    in.first[2] = 0;
    in.second[0] = 0;
    in.second[1] = 0;
    in.second[2] = 255;
    return in;
  }

  // The input is passed with each sample and not at the start, so a test can change a setting such
  // as alt in the middle of a stroke. A pressure of 0 stands for the button going up.
  void sample(int32_t x, int32_t y, int32_t pressure, const StrokeInput& in) {
    stroke->eventKind = strokeEventMouse;
    stroke->x = x;
    stroke->y = y;
    stroke->pressure = pressure;
    strokeCoreRoute(stroke, &in);
  }

  // Position and pressure are set before the engine starts, so the first sample at the same point
  // is a segment without length and gives a single dab. A failed assertion returns from this
  // helper only; the calling test runs on.
  void begin(Object* o, int32_t tool, int32_t x, int32_t y, int32_t tile = 128) {
    stroke->eventKind = strokeEventMouse;
    stroke->x = x;
    stroke->y = y;
    stroke->pressure = 255;
    ASSERT_EQ(1, strokeCoreBegin(stroke, o, tile, tile, tool));
  }

  // Takes the undo step out of the stroke and keeps it for teardown, so callers may swap it but
  // must not free it. A null result is passed on without being stored.
  StrokeUndo* end() {
    StrokeUndo* u = strokeCoreTakeUndo(stroke);
    if (u) undos.push_back(u);
    return u;
  }

  // One stroke along the points at full pressure, ending with a button-up sample.
  StrokeUndo* path(Object* o, int32_t tool, const std::vector<std::pair<int, int>>& points, const StrokeInput& in,
                   int32_t tile = 128) {
    // The list must hold at least one point. The first one is used twice, to start and as the
    // first sample, so even a one-point path leaves a dab.
    begin(o, tool, points[0].first, points[0].second, tile);
    for (const auto& p : points) sample(p.first, p.second, 255, in);
    sample(points.back().first, points.back().second, 0, in);
    return end();
  }

  PaintStroke* stroke = nullptr;
  std::vector<Object*> objects;
  std::vector<StrokeUndo*> undos;
};

}  // namespace

TEST_F(StrokeCore, DabWalk) {
  // The names with a leading p are the previous sample, the plain ones the new sample; the walk
  // goes from the first to the second.
  struct Case {
    int32_t px, py, pp, x, y, p, d;
    uint16_t aspect, spacing;
    int32_t count;
    StrokeDab first, second;
  };
  // In the first case a distance of 10 at a step of 1.5625 makes 6.4, cut to 6 dabs, and the
  // second dab's 1.5625 is cut to 1. In the third, 16 dabs over 4 pixels lie 0.25 apart and
  // pressure climbs by 255 / 16 = 15.9 a dab, stored as 15. The end point itself gets no dab, as
  // the next segment starts there.
  const Case cases[] = {
      {0, 0, 255, 10, 0, 255, 25, 65535, 25, 6, {0, 0, 255}, {1, 0, 255}},  // step 1.5625
      {-3, 5, 100, 40, 9, 200, 25, 65535, 0, 1, {-2, 5, 100}, {0, 0, 0}},    // one dab, trunc toward 0
      {0, 0, 0, 4, 0, 255, 2, 100, 100, 16, {0, 0, 0}, {0, 0, 15}},          // e below 1 stepped as 1
      {5, 5, 255, 5, 5, 255, 25, 65535, 25, 1, {5, 5, 255}, {0, 0, 0}},      // no movement
  };
  for (const Case& c : cases) {
    StrokeDab dabs[64] = {};
    int32_t n = strokeWalk(c.px, c.py, c.pp, c.x, c.y, c.p, c.d, c.aspect, c.spacing, dabs, 64);
    EXPECT_EQ(c.count, n) << c.px << "," << c.spacing;
    EXPECT_EQ(c.first.x, dabs[0].x);
    EXPECT_EQ(c.first.y, dabs[0].y);
    EXPECT_EQ(c.first.pressure, dabs[0].pressure);
    // Where one dab is expected, the second entry of the case has no meaning and is not compared.
    if (n > 1) {
      EXPECT_EQ(c.second.x, dabs[1].x);
      EXPECT_EQ(c.second.pressure, dabs[1].pressure);
    }
  }
}

// A side that doesn't divide evenly gets one more tile: 300 / 128 is 2.34, so 3 across, and 200 /
// 128 is 1.56, so 2 down. The 12 slots come to two for each of the 6 tiles.
TEST_F(StrokeCore, TileGrid) {
  Object* o = makeObject(300, 200, colorModeGray);
  begin(o, 208, 0, 0);
  EXPECT_EQ(3, stroke->tilesAcross);
  EXPECT_EQ(2, stroke->tilesDown);
  EXPECT_EQ(12, stroke->slotCount);
  EXPECT_EQ(1, stroke->rasterObject);
  // An object that isn't raster is refused, and the flag left at 1 by the first begin must drop to
  // 0. The open stroke is discarded first, so the second begin starts from a closed one.
  Object* typeObject = objectCreateType();
  objects.push_back(typeObject);
  strokeCoreDiscard(stroke);
  EXPECT_EQ(0, strokeCoreBegin(stroke, typeObject, 128, 128, 208));
  EXPECT_EQ(0, stroke->rasterObject);
}

// Dabs ending on the last column or row of a tile, or starting on the first of the next, paint
// exactly what one stamp on a single image paints.
TEST_F(StrokeCore, DabsAcrossTileSeamsEqualOneStamp) {
  // Odd and even sizes are both needed because d / 2 is cut down, which puts an even dab off
  // centre by one pixel.
  for (int32_t d : {9, 10, 25, 26}) {
    ImagePtr tip = makeImage(d, d, colorModeGray);
    brushTipRender(tip.get(), brushTipRound | brushTipLinear, uint32_t(d), 30000, 25, 0, 65535);
    for (int32_t edge : {127, 128}) {
      // With d 25 and edge 127, r is 12 and the centre 127 - 24 + 12 = 115, so the dab covers 103
      // to 127 and stays inside the first tile. With edge 128 the same dab reaches one column and
      // one row into the next tiles.
      const int32_t r = d / 2;
      // The dab's last pixel (left + d - 1) on the edge column and row.
      const int32_t cx = edge - (d - 1) + r, cy = edge - (d - 1) + r;
      Object* o = makeObject(300, 300, colorModeGray, 0, 0, 40);
      StrokeInput in = input(tip.get(), d, 0);
      // One point with spacing 0 stamps exactly once, since the button-up sample adds no dab. That
      // is what makes a single reference stamp comparable.
      path(o, 208, {{cx, cy}}, in);
      // The reference: the same dab on one image.
      ImagePtr ref = makeImage(300, 300, colorModeGray);
      fillValue(ref.get(), 0, 40);
      ImagePtr base = makeImage(300, 300, colorModeGray);
      fillValue(base.get(), 0, 40);
      ImagePtr cov = makeImage(300, 300, colorModeGray);
      const uint8_t p = 255;
      // The reference takes the same two steps as a stroke: the stamp is gathered into a coverage
      // image, where the lighter value wins, and then the colour is laid over the untouched base
      // under that coverage.
      imageFillColorMasked(cov.get(), &p, colorModeGray, blendLighter, 255, tip.get(), cx - r, cy - r, d, d, 0, 0);
      imageFillColorTwoMasks(ref.get(), base.get(), in.first, colorModeRgb, blendNormal, 255, cov.get(), cx - r,
                             cy - r, d, d, cx - r, cy - r);
      EXPECT_TRUE(samePixels(objectGetImage(o), ref.get())) << "d " << d << " edge " << edge;
    }
  }
}

// A focus stroke across tile seams filters exactly what one pass over the whole image under the
// same coverage filters: each tile reads its border as it was when the stroke began.
TEST_F(StrokeCore, FocusAcrossTileSeamsEqualsOneWholeImagePass) {
  // The seed is fixed, so a failure comes back with the same pixels on every run.
  std::mt19937 rng(99);
  for (int32_t tool : {116, 216}) {
    for (int32_t d : {25, 26}) {
      Object* o = makeObject(300, 300, colorModeRgb);
      fillRandom(objectGetImage(o), rng);
      // The copy has to be made before the stroke, because the reference pass filters from the
      // pixels as they were at its start.
      ImagePtr start(imageDuplicate(objectGetImage(o)));
      ImagePtr tip = hardStamp(d);
      StrokeInput in = input(tip.get(), d, 0);
      // Dabs whose squares straddle the seams at 128 in x and y, tiles met in several orders.
      const std::vector<std::pair<int, int>> points = {{128, 128}, {140, 120}, {118, 136}, {128, 128}};
      path(o, tool, points, in);
      ImagePtr ref(imageDuplicate(start.get()));
      ImagePtr cov = makeImage(300, 300, colorModeGray);
      const uint8_t p = 255;
      // All coverage is gathered before the first filter pass. That gives the same result as
      // coverage growing dab by dab, because a hard stamp is 255 over its whole square from the
      // moment it lands. The last point repeats the first, so adding it here changes nothing
      // although the stroke doesn't stamp it.
      for (const auto& pt : points) {
        const int32_t left = pt.first - d / 2, top = pt.second - d / 2;
        imageFillColorMasked(cov.get(), &p, colorModeGray, blendLighter, 255, tip.get(), left, top, d, d, 0, 0);
      }
      // Spacing 0: one dab per sample at the previous point, the last sample unstamped.
      for (size_t i = 0; i + 1 < points.size(); ++i) {
        // The stroke's dabs fall at the first point twice and then at the second and third, as
        // each sample stamps where the one before it was. The repeat at the first point filters
        // from the start pixels again and adds nothing.
        const int32_t left = points[i].first - d / 2, top = points[i].second - d / 2;
        if (tool == 116)
          focusBlurDab(ref.get(), start.get(), cov.get(), left, top, d, d, left, top, blendNormal);
        else
          focusSharpenDab(ref.get(), start.get(), cov.get(), left, top, d, d, left, top, blendNormal);
      }
      EXPECT_TRUE(samePixels(objectGetImage(o), ref.get())) << tool << " d " << d;
    }
  }
}

TEST_F(StrokeCore, PaintKernelPerModeAndBlend) {
  struct Case {
    int32_t mode;
    int32_t blend;
  };
  const Case cases[] = {{colorModeGray, blendNormal}, {colorModeGray, blendMultiply}, {colorModeGray, blendScreen},
                        {colorModeRgb, blendNormal},  {colorModeRgb, blendMultiply},  {colorModeRgb, blendScreen},
                        {colorModeCmyk, blendNormal}, {colorModeCmyk, blendMultiply}, {colorModeCmyk, blendScreen}};
  const uint8_t rgb[3] = {200, 80, 30};
  for (const Case& c : cases) {
    // Set before the stroke starts, since the blend is a tool option and not a part of the stroke
    // input.
    paintbrushSetBlendMode(c.blend);
    Object* o = makeObject(16, 16, c.mode, 0, 0, 120);
    ImagePtr tip = makeImage(5, 5, colorModeGray);
    fillValue(tip.get(), 0, 255);
    // The 5 pixel dab centred on 8 covers 6 to 10, so this corner of the stamp lands on pixel (6,
    // 6), while (7, 7) is fully covered and (5, 5) lies just outside.
    sampleAt(tip.get(), 0, 0, 0) = 128;  // a half-covered corner
    StrokeInput in = input(tip.get(), 5, 0);
    for (int i = 0; i < 3; ++i) in.first[i] = rgb[i];
    path(o, 208, {{8, 8}}, in);
    uint8_t v[4];
    // The paint colour is given in RGB and converted to the object's mode, so the expectation
    // needs the same conversion before any table lookup. Four entries are enough for CMYK, the
    // widest mode here.
    ASSERT_EQ(1, fillColorToImageMode(rgb, colorModeRgb, c.mode, v));
    const BlendTable* t = blendModeGetTable(c.blend);
    const BlendTable* m = blendMultiplyTable();
    const Image* image = objectGetImage(o);
    for (int k = 0; k < image->channelCount; ++k) {
      // A blend table is indexed with the paint value in the high byte and the pixel below it in
      // the low byte; swapping them would matter for any blend that isn't symmetric.
      const int full = t[(v[k] << 8) | 120];
      EXPECT_EQ(full, sampleAt(image, k, 7, 7)) << c.mode << "/" << c.blend << " k " << k;
      // Partial coverage mixes the blended value and the old pixel with weights 128 and 127, which
      // add up to 255. For normal red 200 over 120 that is about 100 + 60 = 160. The two products
      // are rounded one by one and then added, so a single rounding at the end could miss by one
      // level.
      EXPECT_EQ(blendMul(m, 128, full) + blendMul(m, 127, 120), sampleAt(image, k, 6, 6));
      EXPECT_EQ(120, sampleAt(image, k, 5, 5)) << "outside the dab";
    }
    // The checks above read the engine's own tables, so a wrong table could agree with itself.
    // These plain numbers don't depend on one.
    if (c.blend == blendNormal && c.mode == colorModeRgb) {
      EXPECT_EQ(200, sampleAt(image, 0, 8, 8));
      EXPECT_EQ(30, sampleAt(image, 2, 8, 8));
    }
  }
}

// The eraser works on the mask and leaves the colour beneath it alone, which is why erased pixels
// can come back. With alt it works the other way round: the second colour goes into the pixels and
// the mask stays as it is.
TEST_F(StrokeCore, EraserClearsTheMaskAndAltPaintsTheSecondColour) {
  Object* o = makeObject(40, 40, colorModeRgb, 0, 0, 90);
  ImagePtr tip = hardStamp(6);
  StrokeInput in = input(tip.get(), 6);
  ImagePtr before(imageDuplicate(objectGetImage(o)));
  StrokeUndo* u = path(o, 110, {{10, 10}, {20, 10}}, in);
  // The dabs cover rows 7 to 12, so row 10 is erased and row 20 is well clear of them.
  EXPECT_EQ(0, sampleAt(objectGetMask(o), 0, 12, 10));
  EXPECT_EQ(255, sampleAt(objectGetMask(o), 0, 12, 20));
  EXPECT_TRUE(samePixels(objectGetImage(o), before.get()));
  Rect r;
  EXPECT_EQ(1, strokeUndoSwap(u, &r));
  EXPECT_EQ(255, sampleAt(objectGetMask(o), 0, 12, 10));

  in.alt = 1;
  // The path is moved down to row 30 so that it can't touch what the first stroke erased and the
  // swap brought back.
  path(o, 110, {{10, 30}, {20, 30}}, in);
  EXPECT_EQ(255, sampleAt(objectGetMask(o), 0, 12, 30));
  EXPECT_EQ(255, sampleAt(objectGetImage(o), 2, 12, 30));  // blue, the second colour
  EXPECT_EQ(0, sampleAt(objectGetImage(o), 0, 12, 30));
}

TEST_F(StrokeCore, LayerMaskEraserWithAltToggledUndoesExactly) {
  Object* o = makeObject(60, 60, colorModeRgb, 0, 0, 90);
  Image* layerMask = imageCreate(60, 60, colorModeGray);
  fillValue(layerMask, 0, 200);
  objectSetLayerMask(o, layerMask);
  // Both flags are set, so that the stroke goes to the layer mask and not to the object's pixels
  // or its own mask.
  objectAddFlags(o, objectFlagLayerMask | objectFlagEditLayerMask);
  ImagePtr before(imageDuplicate(layerMask));
  ImagePtr tip = hardStamp(8);
  StrokeInput in = input(tip.get(), 8, 10);
  begin(o, 110, 10, 10);
  sample(10, 10, 255, in);
  // Alt changes twice inside one stroke: the dab at 10 erases, the stretch from 10 to 30 paints,
  // and the stretch from 30 to 50 erases again. All of it has to end up in a single undo step.
  in.alt = 1;
  sample(30, 10, 255, in);
  in.alt = 0;
  sample(50, 10, 255, in);
  sample(50, 10, 0, in);
  StrokeUndo* u = end();
  ImagePtr painted(imageDuplicate(layerMask));
  // The first dab covers 6 to 13 and set this pixel to 0; the painting stretch then went over it.
  EXPECT_NE(200, sampleAt(layerMask, 0, 12, 10));  // the second colour, from the same backup
  EXPECT_EQ(0, sampleAt(layerMask, 0, 45, 10));
  Rect r;
  strokeUndoSwap(u, &r);
  EXPECT_TRUE(samePixels(layerMask, before.get()));
  // A swap exchanges the stored pixels with the current ones, so the same step undoes on the first
  // call and redoes on the second.
  strokeUndoSwap(u, &r);
  EXPECT_TRUE(samePixels(layerMask, painted.get()));
  EXPECT_EQ(255, sampleAt(objectGetMask(o), 0, 12, 10));
}

TEST_F(StrokeCore, CloneZeroWeightLeavesPixels) {
  ImagePtr source = makeImage(8, 8, colorModeGray);
  fillValue(source.get(), 0, 250);
  ImagePtr sourceMask = makeImage(8, 8, colorModeGray);
  fillValue(sourceMask.get(), 0, 255);
  // Two single-pixel holes, here in the source mask and below in the coverage, show that either
  // weight alone at 0 is enough to keep the old value.
  sampleAt(sourceMask.get(), 0, 1, 1) = 0;
  ImagePtr target = makeImage(8, 8, colorModeGray);
  fillValue(target.get(), 0, 77);
  ImagePtr backup(imageDuplicate(target.get()));
  ImagePtr coverage = makeImage(8, 8, colorModeGray);
  fillValue(coverage.get(), 0, 255);
  sampleAt(coverage.get(), 0, 2, 2) = 0;
  ASSERT_EQ(1, cloneDab(target.get(), source.get(), sourceMask.get(), backup.get(), coverage.get(), 0, 0, 8, 8, 0,
                        0, 0, 0, blendNormal));
  EXPECT_EQ(77, sampleAt(target.get(), 0, 1, 1));  // source mask 0
  EXPECT_EQ(77, sampleAt(target.get(), 0, 2, 2));  // coverage 0
  // Full weight isn't quite the source value: (250 * 254) >> 8 is 63500 >> 8 = 248. The 254 is
  // what two weights of 255 give when multiplied and shifted, (255 * 255) >> 8.
  EXPECT_EQ((250 * 254) >> 8, sampleAt(target.get(), 0, 3, 3));
}

TEST_F(StrokeCore, FocusKernels) {
  // One bright pixel in black, full coverage, Normal.
  ImagePtr src = makeImage(7, 7, colorModeGray);
  sampleAt(src.get(), 0, 3, 3) = 255;
  ImagePtr cov = makeImage(7, 7, colorModeGray);
  fillValue(cov.get(), 0, 255);
  ImagePtr t = makeImage(7, 7, colorModeGray);
  imageBlit(src.get(), t.get(), 0, 0, 7, 7, 0, 0, blitCopy);
  focusBlurDab(t.get(), src.get(), cov.get(), 0, 0, 7, 7, 0, 0, blendNormal);
  // The 3 by 3 average is 255 / 9 = 28, and full coverage then scales it to (28 * 255) >> 8 = 27.
  // Pixel (2, 2) still has the bright one as a neighbour and gets the same 27; (1, 1) is two steps
  // away and gets nothing.
  EXPECT_EQ(27, sampleAt(t.get(), 0, 3, 3));
  EXPECT_EQ(27, sampleAt(t.get(), 0, 2, 2));
  EXPECT_EQ(0, sampleAt(t.get(), 0, 1, 1));
  // The blur has changed the target, so it is copied afresh before the sharpening is measured.
  imageBlit(src.get(), t.get(), 0, 0, 7, 7, 0, 0, blitCopy);
  focusSharpenDab(t.get(), src.get(), cov.get(), 0, 0, 7, 7, 0, 0, blendNormal);
  // Sharpening can't lift the pixel above 255, and the coverage step makes that (255 * 255) >> 8 =
  // 254.
  EXPECT_EQ(254, sampleAt(t.get(), 0, 3, 3));
  EXPECT_EQ(0, sampleAt(t.get(), 0, 2, 2));
  // A flat area loses one level under full coverage and none where the coverage is 0; the outer
  // ring of the square is never changed.
  fillValue(src.get(), 0, 100);
  fillValue(t.get(), 0, 100);
  sampleAt(cov.get(), 0, 4, 4) = 0;
  focusBlurDab(t.get(), src.get(), cov.get(), 0, 0, 7, 7, 0, 0, blendNormal);
  EXPECT_EQ(99, sampleAt(t.get(), 0, 3, 3));
  EXPECT_EQ(100, sampleAt(t.get(), 0, 4, 4));
  EXPECT_EQ(100, sampleAt(t.get(), 0, 0, 3));
  EXPECT_EQ(0, focusBlurDab(t.get(), nullptr, cov.get(), 0, 0, 7, 7, 0, 0, blendNormal));
}

TEST_F(StrokeCore, ToningKernels) {
  // RGB (200, 100, 0) under full coverage.
  ImagePtr b = makeImage(1, 1, colorModeRgb);
  sampleAt(b.get(), 0, 0, 0) = 200;
  sampleAt(b.get(), 1, 0, 0) = 100;
  sampleAt(b.get(), 2, 0, 0) = 0;
  ImagePtr cov = makeImage(1, 1, colorModeGray);
  fillValue(cov.get(), 0, 255);
  ImagePtr t = makeImage(1, 1, colorModeRgb);
  spongeSaturateDab(t.get(), b.get(), cov.get(), 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(226, sampleAt(t.get(), 0, 0, 0));
  EXPECT_EQ(99, sampleAt(t.get(), 1, 0, 0));
  EXPECT_EQ(0, sampleAt(t.get(), 2, 0, 0));
  // The kernel reads from the base image and not from the target, so this starts again from (200,
  // 100, 0) and not from the saturated result. Each channel moves halfway to the mean of 100,
  // giving 150, 100 and 50, and the coverage step takes one level off each.
  spongeDesaturateDab(t.get(), b.get(), cov.get(), 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(149, sampleAt(t.get(), 0, 0, 0));
  EXPECT_EQ(99, sampleAt(t.get(), 1, 0, 0));
  EXPECT_EQ(49, sampleAt(t.get(), 2, 0, 0));

  // Dodge and burn by range, and coverage 0 leaving the pixel.
  struct Case {
    bool dodge;
    int32_t range;
    int32_t blend;
    int against;  // -1: the value itself
  };
  // The last row has a range beyond the named ones and expects the same blend as range 0.
  const Case cases[] = {{true, 0, blendAdd, -1},       {true, 1, blendScreen, -1}, {true, 2, blendScreen, 128},
                        {false, 0, blendMultiply, 128}, {false, 1, blendMultiply, -1}, {false, 2, blendBurn, 128},
                        {true, 7, blendAdd, -1}};
  for (const Case& c : cases) {
    for (int s : {0, 40, 128, 230}) {
      ImagePtr g = makeImage(2, 1, colorModeGray);
      // Both pixels hold the same value, but only the first gets coverage. The target's second
      // pixel is set to 9, which is none of the tested values, so any write to it would show.
      sampleAt(g.get(), 0, 0, 0) = sampleAt(g.get(), 0, 1, 0) = uint8_t(s);
      ImagePtr gc = makeImage(2, 1, colorModeGray);
      sampleAt(gc.get(), 0, 0, 0) = 255;
      ImagePtr gt = makeImage(2, 1, colorModeGray);
      sampleAt(gt.get(), 0, 1, 0) = 9;
      if (c.dodge)
        dodgeDab(gt.get(), g.get(), gc.get(), 0, 0, 2, 1, 0, 0, c.range);
      else
        burnDab(gt.get(), g.get(), gc.get(), 0, 0, 2, 1, 0, 0, c.range);
      // For s 40 blended with itself the entry is (40 << 8) | 40 = 10280; against the middle value
      // 128 it is 10368.
      const int o = blendModeGetTable(c.blend)[(s << 8) | (c.against < 0 ? s : c.against)];
      EXPECT_EQ((255 * o) >> 8, sampleAt(gt.get(), 0, 0, 0)) << c.dodge << " range " << c.range << " s " << s;
      EXPECT_EQ(9, sampleAt(gt.get(), 0, 1, 0));
    }
  }
  EXPECT_EQ(1, dodgeSetRange(3));
}

// With a hard stamp the coverage of a pass is final, so a second pass in the same stroke changes
// nothing; a soft stamp's coverage only rises toward the dab pressure.
TEST_F(StrokeCore, SamePathTwiceInOneStrokeEqualsOnceAndASecondStrokeCompounds) {
  ImagePtr tip = hardStamp(12);
  std::mt19937 rng(7);
  // Multiply darkens again each time it is applied, so paint that compounds inside one stroke
  // could not go unnoticed.
  paintbrushSetBlendMode(blendMultiply);
  for (int32_t tool : {208, 115, 315, 116, 110}) {
    Object* once = makeObject(64, 64, colorModeRgb, 0, 0, 100);
    fillRandom(objectGetImage(once), rng);
    Object* twice = makeObject(64, 64, colorModeRgb, 0, 0, 100);
    // Both objects must start from the same random pixels, or comparing them afterwards would say
    // nothing.
    imageBlit(objectGetImage(once), objectGetImage(twice), 0, 0, 64, 64, 0, 0, blitCopy);
    StrokeInput in = input(tip.get(), 12, 25);
    in.first[0] = in.first[1] = in.first[2] = 160;
    // The short path already goes out and back, because the dabs of the way back needn't fall on
    // the same pixels as those of the way out. The longer path then only repeats stretches that
    // were covered before.
    path(once, tool, {{10, 20}, {50, 20}, {10, 20}}, in);
    path(twice, tool, {{10, 20}, {50, 20}, {10, 20}, {50, 20}, {10, 20}}, in);
    EXPECT_TRUE(samePixels(objectGetImage(once), objectGetImage(twice))) << tool;
    EXPECT_TRUE(samePixels(objectGetMask(once), objectGetMask(twice))) << tool;
    if (tool == 110) continue;  // an erased mask stays erased
    ImagePtr after(imageDuplicate(objectGetImage(once)));
    // A new stroke takes the present pixels as its base, so the same path now changes them once
    // more.
    path(once, tool, {{10, 20}, {50, 20}}, in);
    EXPECT_FALSE(samePixels(objectGetImage(once), after.get())) << tool;
  }
}

TEST_F(StrokeCore, ToolsAndAltPairs) {
  // With alt set, a toning or focus tool hands over to its opposite: 115 is titled Dodge but runs
  // the burn segment. The pen keeps its own kernel, and an unknown tool number gives null.
  EXPECT_EQ(burnStrokeSegment, strokeKernelFor(115, 1));
  EXPECT_EQ(dodgeStrokeSegment, strokeKernelFor(215, 1));
  EXPECT_EQ(focusSharpenStrokeSegment, strokeKernelFor(116, 1));
  EXPECT_EQ(spongeSaturateStrokeSegment, strokeKernelFor(415, 1));
  EXPECT_EQ(penStroke, strokeKernelFor(108, 1));
  EXPECT_EQ(nullptr, strokeKernelFor(9, 0));
  EXPECT_STREQ("Dodge", strokeToolTitle(115));
  EXPECT_STREQ("Fingerpaint", strokeToolTitle(14));
  EXPECT_EQ(466u, strokeToolIcon(116));
}

// Random strokes of every tool on objects placed off the canvas origin, with undo and redo checked
// byte for byte against snapshots taken after each stroke.
TEST_F(StrokeCore, RandomStrokesUndoAndRedoExactly) {
  std::mt19937 rng(2112);
  const int32_t tools[] = {108, 208, 308, 110, 13, 14, 115, 215, 315, 415, 116, 216};
  // Mode goes by thirds and tile size by halves, so the six rounds pair each of the three modes
  // with both sizes. The last three rounds add a layer mask and edit that.
  for (int round = 0; round < 6; ++round) {
    const int32_t mode = round % 3 == 0 ? colorModeGray : (round % 3 == 1 ? colorModeRgb : colorModeCmyk);
    const int32_t tile = round % 2 ? 128 : 64;
    Object* o = makeObject(150 + int32_t(rng() % 120), 140 + int32_t(rng() % 80), mode, -37 - int32_t(rng() % 60),
                           -21 + int32_t(rng() % 50));
    fillRandom(objectGetImage(o), rng);
    fillRandom(objectGetMask(o), rng);
    if (round >= 3) {
      Image* lm = imageCreate(objectGetImage(o)->width, objectGetImage(o)->height, colorModeGray);
      fillRandom(lm, rng);
      objectSetLayerMask(o, lm);
      objectAddFlags(o, objectFlagLayerMask | objectFlagEditLayerMask);
    }
    // The object is its own clone source, so a clone stroke may read pixels that earlier strokes
    // changed.
    cloneCoreSetSource(objectGetImage(o), objectGetMask(o), 30, 30);
    struct Snapshot {
      ImagePtr pixels, mask, layerMask;
    };
    auto snap = [&]() {
      Snapshot s;
      s.pixels.reset(imageDuplicate(objectGetImage(o)));
      s.mask.reset(imageDuplicate(objectGetMask(o)));
      if (objectGetLayerMask(o)) s.layerMask.reset(imageDuplicate(objectGetLayerMask(o)));
      return s;
    };
    auto same = [&](const Snapshot& s) {
      return samePixels(objectGetImage(o), s.pixels.get()) && samePixels(objectGetMask(o), s.mask.get()) &&
             (!s.layerMask || samePixels(objectGetLayerMask(o), s.layerMask.get()));
    };
    // Entry i holds the state before stroke i and entry i + 1 the state after it, so there is one
    // more snapshot than there are strokes.
    std::vector<Snapshot> snaps;
    snaps.push_back(snap());
    std::vector<StrokeUndo*> steps;
    for (int s = 0; s < 10; ++s) {
      const int32_t d = 2 + int32_t(rng() % 60);
      ImagePtr tip = makeImage(d, d, colorModeGray);
      brushTipRender(tip.get(), brushTipRound | brushTipCosine, uint32_t(d), uint16_t(rng()), 25, 0, 65535);
      StrokeInput in = input(tip.get(), d, uint16_t(rng() % 60));
      for (int k = 0; k < 3; ++k) in.first[k] = uint8_t(rng());
      const int32_t tool = tools[rng() % 12];
      std::vector<std::pair<int, int>> pts;
      // Points run from -80 to 239 across and from -60 to 239 down, so a path may leave the object
      // or miss it altogether. An undo step is expected even then.
      for (int i = 0, n = 1 + int(rng() % 5); i < n; ++i)
        pts.push_back({int(rng() % 320) - 80, int(rng() % 300) - 60});
      in.alt = int(rng() % 2);
      StrokeUndo* u = path(o, tool, pts, in, tile);
      ASSERT_NE(nullptr, u);
      steps.push_back(u);
      snaps.push_back(snap());
    }
    Rect r;
    // Steps must be undone newest first, because each one holds only the pixels as they were just
    // before its own stroke. Redo below runs oldest first for the same reason.
    for (int i = int(steps.size()) - 1; i >= 0; --i) {
      strokeUndoSwap(steps[size_t(i)], &r);
      ASSERT_TRUE(same(snaps[size_t(i)])) << "undo " << i << " round " << round;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
      strokeUndoSwap(steps[i], &r);
      ASSERT_TRUE(same(snaps[i + 1])) << "redo " << i << " round " << round;
    }
    cloneCoreClearSource();
  }
}

TEST_F(StrokeCore, RestoreAndDiscardFreeEverything) {
  Object* o = makeObject(200, 200, colorModeGray, 0, 0, 30);
  ImagePtr tip = hardStamp(20);
  StrokeInput in = input(tip.get(), 20);
  ImagePtr before(imageDuplicate(objectGetImage(o)));
  begin(o, 208, 10, 10);
  sample(10, 10, 255, in);
  sample(190, 190, 255, in);
  // Shows that the open stroke really holds buffers, without which the count of 0 after the
  // restore would prove nothing.
  EXPECT_GT(strokeLiveBuffers(), 0);
  Rect r;
  // Restoring puts the pixels back, frees the buffers and closes the stroke in one call, so no
  // undo step is taken afterwards.
  EXPECT_EQ(1, strokeCoreRestore(stroke, &r));
  EXPECT_TRUE(samePixels(objectGetImage(o), before.get()));
  EXPECT_EQ(0, strokeLiveBuffers());
  EXPECT_EQ(0, strokeIsOpen(stroke));
}
