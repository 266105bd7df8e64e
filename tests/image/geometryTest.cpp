// Rectangles and points, blend composites, matte, content bounds, quarter turns, affine and
// perspective resampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "image/blend.h"
#include "image/geometry.h"
#include "math/mathSuite.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

namespace {

// Checks rectangle, point, blend, matte, bounds, turn and resampling functions on images small
// enough to work out by hand. Each test builds its own images, calls the engine directly and
// compares samples, rectangles and the 1 or 0 answer, where 0 means the call was refused. Two
// globals stand behind the tests: the blend tables, filled once before the first test, and the
// mathSuite pointer, which the fixture installs before each test and puts back afterwards. The
// affine and perspective tests also build their matrices through that pointer, so they depend on
// the fixture having set it.
class Geometry : public ::testing::Test {
 protected:
  // The blend tables are filled once for the whole suite, ahead of the composite tests, which also
  // read them directly through blendModeGetTable to work out what to expect.
  static void SetUpTestSuite() { blendTablesInit(); }
  void SetUp() override {
    // One test sets mathSuite to null on purpose. Saving the pointer here and restoring it in
    // TearDown, which runs even after a failed ASSERT, keeps that from reaching other tests.
    saved = mathSuite;
    mathSuite = mathSuiteGetTable();
  }
  void TearDown() override { mathSuite = saved; }
  const MathSuite* saved = nullptr;
};

// The edges are stored exactly as given, with no reordering, so a reversed or empty rectangle can
// be written down as easily as a normal one.
Rect R(int32_t l, int32_t t, int32_t r, int32_t b) { return Rect{l, t, r, b}; }

::testing::AssertionResult rectIs(const Rect& got, const Rect& want) {
  // All four edges are compared in one go as raw bytes. The failure branch prints both rectangles,
  // which a bare EXPECT_TRUE on a comparison could not do.
  if (std::memcmp(&got, &want, sizeof got) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.left << ", " << got.top << ", " << got.right << ", "
                                       << got.bottom << ") instead of (" << want.left << ", " << want.top << ", "
                                       << want.right << ", " << want.bottom << ")";
}

// Copies every byte of an image's allocation, row padding included, to see what changed.
std::vector<uint8_t> bytesOf(const Image* image) {
  // The stride of channel 0 covers a whole row with its padding, and for the interleaved RGB image
  // used below it takes in the other channels too, so stride times height bytes from the data
  // pointer cover every row.
  const int64_t stride = imageChannelStride(image, 0);
  const uint8_t* start = imageGetData(image);
  return std::vector<uint8_t>(start, start + stride * image->height);
}

}  // namespace

TEST_F(Geometry, RectBasics) {
  Rect r;
  // Left 10 and right 0 are the wrong way round; the width must still come out as 10 rather than
  // -10, and the rectangle does not count as empty.
  ASSERT_EQ(1, rectSet(&r, 10, 0, 0, 5));
  EXPECT_EQ(10, rectWidth(&r));
  EXPECT_EQ(5, rectHeight(&r));
  EXPECT_EQ(0, rectWidth(nullptr));
  EXPECT_EQ(0, rectIsEmpty(&r));
  // Left equals right, so the width is 0; a height of 6 does not stop it from being empty.
  Rect e = R(3, 3, 3, 9);
  EXPECT_EQ(1, rectIsEmpty(&e));
  Rect c;
  ASSERT_EQ(1, rectCopy(&c, &r));
  EXPECT_EQ(1, rectEqual(&c, &r));
  Rect moved = R(100, 100, 110, 105);
  EXPECT_EQ(0, rectEqual(&moved, &r));
  EXPECT_EQ(1, rectSameSize(&moved, &r));
  // The offset is added to both edges of each axis: x 100 and 110 become 0 and 10, y 100 and 105
  // become 105 and 110.
  ASSERT_EQ(1, rectOffset(&moved, -100, 5));
  EXPECT_TRUE(rectIs(moved, R(0, 105, 10, 110)));
  // Inflating moves each edge outwards by the full amount, so the width grows by twice 2, from 10
  // to 14, and the height by twice 3, from 5 to 11.
  ASSERT_EQ(1, rectInflate(&moved, 2, 3));
  EXPECT_TRUE(rectIs(moved, R(-2, 102, 12, 113)));
  Rect a = R(0, 0, 10, 10), b = R(5, -5, 20, 3), u;
  ASSERT_EQ(1, rectUnion(&u, &a, &b));
  EXPECT_TRUE(rectIs(u, R(0, -5, 20, 10)));
  EXPECT_EQ(0, rectSet(nullptr, 1, 2, 3, 4));
  EXPECT_EQ(0, rectUnion(nullptr, &a, &b));
}

TEST_F(Geometry, RectIntersect) {
  struct Case {
    Rect a, b;
    int ok;
    Rect out;
  };
  const Case cases[] = {
      {R(0, 0, 10, 10), R(10, 0, 20, 10), 1, R(10, 0, 10, 10)},  // touching: zero width, still 1
      {R(0, 0, 10, 10), R(11, 0, 20, 10), 0, R(0, 0, 0, 0)},
      {R(0, 0, 10, 10), R(2, 3, 5, 20), 1, R(2, 3, 5, 10)},
      {R(-5, -5, 5, 5), R(0, 0, 10, 10), 1, R(0, 0, 5, 5)},
      {R(0, 0, 10, 10), R(0, 11, 10, 20), 0, R(0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    // The 77s are a marker: when there is no intersection the result must still hold them, which
    // shows that a refused call leaves its output alone.
    Rect out = R(77, 77, 77, 77);
    EXPECT_EQ(c.ok, rectIntersect(&out, &c.a, &c.b));
    EXPECT_TRUE(rectIs(out, c.ok ? c.out : R(77, 77, 77, 77)));
    // A null result pointer is allowed here and gives the same answer, so the function can serve
    // as a plain overlap test. rectUnion, in contrast, refuses null.
    EXPECT_EQ(c.ok, rectIntersect(nullptr, &c.a, &c.b));
  }
}

TEST_F(Geometry, CenterOnOriginAndPoints) {
  Rect r = R(10, 20, 15, 28);  // 5 x 8: moved by (-10 - 2, -20 - 4)
  ASSERT_EQ(1, rectCenterOnOrigin(&r));
  EXPECT_TRUE(rectIs(r, R(-2, -4, 3, 4)));

  // The point (3, 4) is the last pixel of a 4 x 5 box. Right and bottom are exclusive, so x = 4 is
  // already outside.
  Point p = {3, 4};
  Rect box = R(0, 0, 4, 5);
  EXPECT_EQ(1, pointInRect(&p, &box));
  Point edge = {4, 0};
  EXPECT_EQ(0, pointInRect(&edge, &box));
  Point neg = {-1, 0};
  EXPECT_EQ(0, pointInRect(&neg, &box));

  Point pts[3] = {{5, -2}, {-3, 7}, {1, 1}};
  Rect b;
  ASSERT_EQ(1, pointsBounds(&b, pts, 3));
  EXPECT_TRUE(rectIs(b, R(-3, -2, 5, 7)));  // inclusive: no 1 added
  ASSERT_EQ(1, pointsOffset(pts, 3, 10, -1));
  EXPECT_EQ(15, pts[0].x);
  EXPECT_EQ(6, pts[1].y);
  // With no points there are no bounds to give, so a count of 0 is refused.
  EXPECT_EQ(0, pointsBounds(&b, pts, 0));
}

TEST_F(Geometry, PointTransform) {
  struct Case {
    double m[9];
    Point in, out;
    int ok;
  };
  // Each matrix is row by row and multiplies the column (x, y, 1). In the quarter turn, (3, 5)
  // gives x = -1 * 5 = -5 and y = 1 * 3 = 3. The rounding cases fit adding 0.5 and then cutting
  // towards zero: -1.7 becomes -1.2 and then -1, while 1.5 becomes 2.
  const Case cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {7, -9}, {7, -9}, 1},
      {{1, 0, -0.6, 0, 1, 0.6, 0, 0, 1}, {0, 0}, {0, 1}, 1},  // -0.6 truncates, 0.6 rounds up
      {{1, 0, -1.7, 0, 1, 1.5, 0, 0, 1}, {0, 0}, {-1, 2}, 1},
      {{0, -1, 0, 1, 0, 0, 0, 0, 1}, {3, 5}, {-5, 3}, 1},
      {{2, 0, 0, 0, 2, 0, 0, 0, 2}, {3, 5}, {3, 5}, 1},        // divided by w
      {{1, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 5}, {0, 5}, 0},        // w = 0: left alone
      {{1e10, 0, 0, 0, 1, 0, 0, 0, 1}, {3, 5}, {3, 5}, 0},     // beyond the integers
  };
  for (const Case& c : cases) {
    // The transform works in place, so each case starts from a copy. For the two refused cases the
    // expected output equals the input, which proves that the point was not half written.
    Point p = c.in;
    EXPECT_EQ(c.ok, pointTransform(&p, c.m));
    EXPECT_EQ(c.out.x, p.x);
    EXPECT_EQ(c.out.y, p.y);
  }
}

TEST_F(Geometry, RectTransformBounds) {
  const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  Rect r = R(0, 0, 100, 50), out;
  // The turned corners span x from -50 to 0 and y from 0 to 100. The expected result is (0, 0, 50,
  // 100), so what matters is the size of the bounds, placed at the origin, not where the matrix
  // puts them.
  ASSERT_EQ(1, rectTransformBounds(&out, &r, quarter));
  EXPECT_TRUE(rectIs(out, R(0, 0, 50, 100)));
  const double scale[9] = {2, 0, 0, 0, 3, 0, 0, 0, 1};
  ASSERT_EQ(1, rectTransformBounds(&out, &r, scale));
  EXPECT_TRUE(rectIs(out, R(0, 0, 200, 150)));
}

TEST_F(Geometry, CompositeBlendClipsAtEveryEdge) {
  // A 6 x 5 source of 200 composited Normal into a 7 x 6 grey destination of 10 at many places:
  // exactly the overlap changes.
  ImagePtr s = makeImage(6, 5, colorModeGray), d = makeImage(7, 6, colorModeGray);
  fillValue(s.get(), 0, 200);
  struct Case {
    int32_t dx, dy, w, h, sx, sy;
  };
  // The cases include negative destination and source offsets, rectangles that miss the
  // destination or the source entirely, and a size far beyond both images. With source offset (-2,
  // -1) at (2, 1), source pixel (0, 0) lands at (4, 2).
  const Case cases[] = {{0, 0, 6, 5, 0, 0},   {-3, 0, 6, 5, 0, 0},  {0, -2, 6, 5, 0, 0}, {4, 3, 6, 5, 0, 0},
                        {2, 1, 6, 5, -2, -1}, {1, 1, 6, 5, 3, 2},   {-10, 0, 5, 5, 0, 0}, {0, 0, 6, 5, 6, 0},
                        {5, 5, 100, 100, 0, 0}};
  for (const Case& c : cases) {
    fillValue(d.get(), 0, 10);
    // The answer is 1 even where nothing overlaps, as at dx = -10 with width 5; having nothing to
    // draw is not an error.
    ASSERT_EQ(1, imageCompositeBlend(s.get(), d.get(), c.dx, c.dy, c.w, c.h, c.sx, c.sy, blendNormal));
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 7; ++x) {
        // This is the clipping rule restated per pixel: (u, v) is the source pixel that would land
        // on (x, y), and a pixel changes only if it is inside both the requested rectangle and the
        // source.
        const int32_t u = x - c.dx + c.sx, v = y - c.dy + c.sy;
        const bool inside = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h && u >= 0 && u < 6 &&
                            v >= 0 && v < 5;
        EXPECT_EQ(inside ? 200 : 10, sampleAt(d.get(), 0, x, y)) << c.dx << "," << c.dy << " at " << x << "," << y;
      }
  }
  ImagePtr rgb = makeImage(6, 5, colorModeRgb);
  // Different colour modes are refused, and so is a requested width of 0, unlike a valid rectangle
  // that merely clips to nothing.
  EXPECT_EQ(0, imageCompositeBlend(rgb.get(), d.get(), 0, 0, 6, 5, 0, 0, blendNormal));
  EXPECT_EQ(0, imageCompositeBlend(s.get(), d.get(), 0, 0, 0, 5, 0, 0, blendNormal));
}

TEST_F(Geometry, CompositeBlendTablesAndOpacity) {
  ImagePtr s = makeImage(3, 1, colorModeRgb), d = makeImage(3, 1, colorModeRgb);
  std::mt19937 rng(5);
  fillRandom(s.get(), rng);
  fillRandom(d.get(), rng);
  // The composite overwrites its destination, so the old values are kept here to index the table
  // and to start the opacity run from the same pixels.
  ImagePtr before(imageDuplicate(d.get()));
  const BlendTable* screen = blendModeGetTable(blendScreen);
  // In this form the source value picks the table row and the old destination value the column:
  // screen[source * 256 + destination].
  ASSERT_EQ(1, imageCompositeBlend(s.get(), d.get(), 0, 0, 3, 1, 0, 0, blendScreen));
  for (int k = 0; k < 3; ++k)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(screen[sampleAt(s.get(), k, x, 0) * 256 + sampleAt(before.get(), k, x, 0)], sampleAt(d.get(), k, x, 0));
  // The opacity form reads the table with the destination as the top value.
  const BlendTable* sub = blendModeGetTable(blendSubstract);
  ImagePtr d2(imageDuplicate(before.get()));
  ASSERT_EQ(1, imageCompositeBlendOpacity(s.get(), d2.get(), 0, 0, 3, 1, 0, 0, blendSubstract, 100));
  for (int k = 0; k < 3; ++k)
    for (int x = 0; x < 3; ++x) {
      const int dv = sampleAt(before.get(), k, x, 0), sv = sampleAt(s.get(), k, x, 0);
      // The weights 100 and 155 add up to 255 but the shift divides by 256, so the result may fall
      // slightly. If the table gave 200 over a destination of 200, the sum would be 51000 and the
      // result 199.
      EXPECT_EQ((100 * sub[dv * 256 + sv] + 155 * dv) >> 8, sampleAt(d2.get(), k, x, 0));
    }
}

TEST_F(Geometry, Matte) {
  ImagePtr src = makeImage(4, 1, colorModeGray), alpha = makeImage(4, 1, colorModeGray),
           dst = makeImage(4, 1, colorModeGray);
  // The expected result is (source - background) * 256 / alpha + background, clamped to a byte.
  // For the first pixel that is -110 + 255 = 145. Alpha 0 cannot be divided by and gives 0, and a
  // source equal to the background stays 255 whatever its alpha.
  const uint8_t s[4] = {200, 200, 10, 255}, a[4] = {128, 0, 20, 255};
  for (int x = 0; x < 4; ++x) {
    sampleAt(src.get(), 0, x, 0) = s[x];
    sampleAt(alpha.get(), 0, x, 0) = a[x];
  }
  const uint32_t background[1] = {255};
  ASSERT_EQ(1, imageMatte(dst.get(), src.get(), alpha.get(), background));
  EXPECT_EQ(145, sampleAt(dst.get(), 0, 0, 0));  // t = -55 * 256 / 128 = -110
  EXPECT_EQ(0, sampleAt(dst.get(), 0, 1, 0));    // alpha 0
  EXPECT_EQ(0, sampleAt(dst.get(), 0, 2, 0));    // (10 - 255) * 256 / 20 + 255 clamps at 0
  EXPECT_EQ(255, sampleAt(dst.get(), 0, 3, 0));
  // One pixel narrower than the others, it is tried both as destination and as alpha, since either
  // mismatch must be refused.
  ImagePtr small = makeImage(3, 1, colorModeGray);
  EXPECT_EQ(0, imageMatte(small.get(), src.get(), alpha.get(), background));
  EXPECT_EQ(0, imageMatte(dst.get(), src.get(), small.get(), background));
  EXPECT_EQ(0, imageMatte(dst.get(), src.get(), alpha.get(), nullptr));
}

TEST_F(Geometry, ContentBounds) {
  ImagePtr m = makeImage(9, 7, colorModeGray);
  // A recognisable value, so that the check after the refused call can tell that the output was
  // not written.
  Rect out = R(1, 1, 1, 1);
  EXPECT_EQ(0, imageContentBounds(m.get(), &out, 0, 0));  // all equal to the value
  EXPECT_TRUE(rectIs(out, R(1, 1, 1, 1)));
  // The right and bottom edges are one past the last differing pixel, so a single pixel at (3, 4)
  // gives (3, 4, 4, 5).
  sampleAt(m.get(), 0, 3, 4) = 9;
  ASSERT_EQ(1, imageContentBounds(m.get(), &out, 0, 0));
  EXPECT_TRUE(rectIs(out, R(3, 4, 4, 5)));
  fillValue(m.get(), 0, 255);
  ASSERT_EQ(1, imageContentBounds(m.get(), &out, 0, 0));  // full
  EXPECT_TRUE(rectIs(out, R(0, 0, 9, 7)));
  EXPECT_EQ(0, imageContentBounds(m.get(), &out, 1, 0));  // no such channel
  EXPECT_EQ(0, imageContentBounds(m.get(), &out, -1, 0));
  ImagePtr rgb = makeImage(5, 5, colorModeRgb);
  // Only channel 2 is touched. Asking for channel 2 finds the pixel, while channel 0 still reports
  // no content, so channels are searched separately.
  sampleAt(rgb.get(), 2, 4, 0) = 1;
  ASSERT_EQ(1, imageContentBounds(rgb.get(), &out, 2, 0));
  EXPECT_TRUE(rectIs(out, R(4, 0, 5, 1)));
  EXPECT_EQ(0, imageContentBounds(rgb.get(), &out, 0, 0));
}

TEST_F(Geometry, QuarterTurnsOfNonSquareImages) {
  for (int32_t mode : {colorModeGray, colorModeRgb, colorModeCmyk}) {
    SCOPED_TRACE(mode);
    // The source is 5 x 3 so that swapped width and height, or x and y, cannot pass unnoticed as
    // they could on a square image.
    ImagePtr s = makeImage(5, 3, mode), cw = makeImage(3, 5, mode), back = makeImage(5, 3, mode),
             ccw = makeImage(3, 5, mode);
    std::mt19937 rng(mode);
    fillRandom(s.get(), rng);
    // Turned clockwise, the source's bottom left pixel becomes the top left: (0, 0) reads source
    // (0, 2).
    ASSERT_EQ(1, imageRotate90Cw(s.get(), cw.get()));
    for (int k = 0; k < s->channelCount; ++k)
      for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(sampleAt(s.get(), k, y, 2 - x), sampleAt(cw.get(), k, x, y));
    ASSERT_EQ(1, imageRotate90Ccw(cw.get(), back.get()));
    EXPECT_TRUE(samePixels(s.get(), back.get()));
    // Turned the other way, the top left pixel comes from the source's top right, (4, 0).
    ASSERT_EQ(1, imageRotate90Ccw(s.get(), ccw.get()));
    for (int k = 0; k < s->channelCount; ++k)
      for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(sampleAt(s.get(), k, 4 - y, x), sampleAt(ccw.get(), k, x, y));
    // A destination that is not the source turned is refused.
    ImagePtr wrong = makeImage(5, 3, mode);
    EXPECT_EQ(0, imageRotate90Cw(s.get(), wrong.get()));
    EXPECT_EQ(0, imageRotate90Ccw(s.get(), wrong.get()));
  }
}

TEST_F(Geometry, AffineIdentityCopiesAndQuarterTurnMatchesRotation) {
  ImagePtr s = makeImage(5, 3, colorModeRgb), d = makeImage(5, 3, colorModeRgb);
  std::mt19937 rng(9);
  fillRandom(s.get(), rng);
  double m[9];
  mathSuite->mathIdentity(m);
  ASSERT_EQ(1, imageTransformAffine(s.get(), d.get(), 0, 0, m));
  EXPECT_TRUE(samePixels(s.get(), d.get()));

  // 90 degrees through the suite equals the quarter turn. The turn is about (width / 2,
  // height / 2), which is a pixel's place for odd sizes; even sizes come out one pixel over.
  ImagePtr turned = makeImage(3, 5, colorModeRgb), expected = makeImage(3, 5, colorModeRgb);
  mathSuite->mathIdentity(m);
  mathSuite->mathRotate90Cw(m);
  ASSERT_EQ(1, imageTransformAffine(s.get(), turned.get(), 0, 0, m));
  ASSERT_EQ(1, imageRotate90Cw(s.get(), expected.get()));
  EXPECT_TRUE(samePixels(expected.get(), turned.get()));
  ImagePtr even = makeImage(6, 4, colorModeGray), evenTurned = makeImage(4, 6, colorModeGray),
           evenExpected = makeImage(4, 6, colorModeGray);
  fillRandom(even.get(), rng);
  // The offset of -1 in x makes up for the one pixel shift of even sizes described above, which
  // brings the result back in line with the exact quarter turn.
  ASSERT_EQ(1, imageTransformAffine(even.get(), evenTurned.get(), -1, 0, m));
  ASSERT_EQ(1, imageRotate90Cw(even.get(), evenExpected.get()));
  EXPECT_TRUE(samePixels(evenExpected.get(), evenTurned.get()));

  // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0. Such a matrix has
  // no inverse and is refused.
  const double singular[9] = {1, 2, 0, 2, 4, 0, 0, 0, 1};
  EXPECT_EQ(0, imageTransformAffine(s.get(), d.get(), 0, 0, singular));
  ImagePtr gray = makeImage(6, 4, colorModeGray);
  EXPECT_EQ(0, imageTransformAffine(s.get(), gray.get(), 0, 0, m));
  // Without a math suite the transform must refuse rather than call through null. TearDown
  // restores the pointer.
  mathSuite = nullptr;
  EXPECT_EQ(0, imageTransformAffine(s.get(), d.get(), 0, 0, m));
}

TEST_F(Geometry, AffineOffsetAndOutsideReadsZero) {
  ImagePtr s = makeImage(4, 4, colorModeGray), d = makeImage(8, 8, colorModeGray);
  fillValue(s.get(), 0, 100);
  // The 7s show that pixels outside the source are written as 0, not skipped.
  fillValue(d.get(), 0, 7);
  double m[9];
  mathSuite->mathIdentity(m);
  // Bounds 4 x 4 about (2, 2) + offset (2, 2): the source lands at (2..5, 2..5), zero elsewhere.
  ASSERT_EQ(1, imageTransformAffine(s.get(), d.get(), 2, 2, m));
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(x >= 2 && x < 6 && y >= 2 && y < 6 ? 100 : 0, sampleAt(d.get(), 0, x, y)) << x << "," << y;
}

TEST_F(Geometry, BilinearSampleInBetween) {
  // Scaling a 2 x 2 image by 2 about the centres puts destination pixels halfway between source
  // pixels: sx = x / 2, sy = y / 2; neighbours outside the source read as 0.
  ImagePtr s = makeImage(2, 2, colorModeGray), d = makeImage(4, 4, colorModeGray);
  sampleAt(s.get(), 0, 1, 0) = 200;
  sampleAt(s.get(), 0, 1, 1) = 200;
  double m[9];
  mathSuite->mathIdentity(m);
  mathSuite->mathScale(m, 2, 2);
  ASSERT_EQ(1, imageTransformAffine(s.get(), d.get(), 0, 0, m));
  // Along a row, sx runs 0, 0.5, 1, 1.5. Halfway between 0 and 200 gives 100, and at 1.5 half the
  // weight falls outside the source, giving 100 again. In the last row sy is 1.5, so half of
  // everything is outside and the values drop to 0, 50, 100, 50.
  const uint8_t expected[4][4] = {{0, 100, 200, 100}, {0, 100, 200, 100}, {0, 100, 200, 100}, {0, 50, 100, 50}};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(expected[y][x], sampleAt(d.get(), 0, x, y)) << x << "," << y;
}

TEST_F(Geometry, PerspectiveOfTheUnitSquare) {
  ImagePtr s = makeImage(8, 6, colorModeRgb), d = makeImage(8, 6, colorModeRgb);
  std::mt19937 rng(3);
  fillRandom(s.get(), rng);
  // Destination quad = the source's own rectangle: every pixel maps onto itself.
  const double square[12] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const double quad[12] = {0, 0, 1, 8, 0, 1, 8, 6, 1, 0, 6, 1};
  double m[9];
  ASSERT_EQ(1, mathSuite->mathPerspectiveFromQuads(m, square, quad));
  ASSERT_EQ(1, imageTransformPerspective(s.get(), d.get(), 0, 0, m));
  EXPECT_TRUE(samePixels(s.get(), d.get()));
  // With an offset the destination shows the source moved.
  ImagePtr big = makeImage(12, 10, colorModeRgb);
  // The offset has the opposite sense to the affine one: -2, -3 moves the source right by 2 and
  // down by 3, where the affine test uses +2 to move it right.
  ASSERT_EQ(1, imageTransformPerspective(s.get(), big.get(), -2, -3, m));
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const bool inside = x >= 2 && x < 10 && y >= 3 && y < 9;
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(inside ? sampleAt(s.get(), k, x - 2, y - 3) : 0, sampleAt(big.get(), k, x, y)) << x << "," << y;
    }
  // A matrix that sends every pixel to the horizon writes zeros and does not fault.
  const double flat[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  fillValue(d.get(), 0, 9);
  EXPECT_EQ(1, imageTransformPerspective(s.get(), d.get(), 0, 0, flat));
  EXPECT_EQ(0, sampleAt(d.get(), 0, 0, 0));
  ImagePtr gray = makeImage(8, 6, colorModeGray);
  EXPECT_EQ(0, imageTransformPerspective(s.get(), gray.get(), 0, 0, m));
}

TEST_F(Geometry, ViewOfALargerImageLeavesTheOutsideUntouched) {
  ImagePtr big = makeImage(20, 16, colorModeRgb), src = makeImage(6, 4, colorModeRgb);
  std::mt19937 rng(11);
  fillRandom(big.get(), rng);
  fillRandom(src.get(), rng);
  const std::vector<uint8_t> before = bytesOf(big.get());
  ImagePtr view = makeView(big.get(), 5, 6, 4, 6);  // a 4 x 6 view, the quarter turn of src
  ASSERT_TRUE(view);
  double m[9];
  mathSuite->mathIdentity(m);
  mathSuite->mathRotate90Cw(m);
  // Three different writers go through the same view one after another; a stray write by one of
  // them would show up in the single comparison below.
  ASSERT_EQ(1, imageRotate90Cw(src.get(), view.get()));
  ASSERT_EQ(1, imageTransformAffine(src.get(), view.get(), 0, 0, m));
  // The negative offset pushes the source over the view's left and top edges. Those pixels do
  // exist in the larger image, so clipping has to follow the view's bounds and not the allocation.
  ASSERT_EQ(1, imageCompositeBlend(src.get(), view.get(), -2, -1, 6, 4, 0, 0, blendDifference));
  const std::vector<uint8_t> after = bytesOf(big.get());
  const int64_t stride = imageChannelStride(big.get(), 0);
  for (int32_t y = 0; y < 16; ++y)
    for (int64_t i = 0; i < stride; ++i) {
      // Positions are bytes here, not pixels: with three interleaved bytes per pixel, view columns
      // 5 to 8 are bytes 15 to 26 of a row. Everything else, padding included, must be unchanged.
      const bool inView = y >= 6 && y < 12 && i >= 5 * 3 && i < 9 * 3;
      if (!inView) {
        ASSERT_EQ(before[size_t(y * stride + i)], after[size_t(y * stride + i)]) << y << "," << i;
      }
    }
}
