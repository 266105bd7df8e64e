// Blend tables, ids and names, the six layer kernels and the Quick Mask tint.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engineTestUtil.h"
#include "image/blend.h"
#include "kvrbmt/blendFormulas.h"

using namespace engineTest;

namespace {

// Checks the blend tables entry by entry, then runs the layer kernels and the mask tint against
// plain reference arithmetic. A table is indexed by top * 256 + bottom, and the product a * b /
// 255, rounded down, is the step from which the reference results are built. The tables are global
// state: the fixture fills them before its tests run, and the test that builds them without the
// library loads them again at its end. The random generators have fixed seeds, so each run draws
// the same numbers.
int mul(int a, int b) { return a * b / 255; }

// The tables are filled once for the whole suite, because the tests only read them. A test that
// reads them outside this fixture has to fill them itself.
class BlendTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { blendTablesInit(); }
};

// The order of the arguments matters for modes that are not symmetric: Substract gives 100 for top
// 100 over bottom 200, but 0 the other way round.
uint8_t entry(int32_t id, int top, int bottom) { return blendModeGetTable(id)[top * 256 + bottom]; }

}  // namespace

TEST_F(BlendTables, MultiplyIsTheScaledProduct) {
  const BlendTable* m = blendMultiplyTable();
  ASSERT_EQ(m, blendModeGetTable(blendMultiply));
  // Counting the mismatches gives one failure for a broken table instead of up to 65536.
  int wrong = 0;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) wrong += m[a * 256 + b] != mul(a, b);
  EXPECT_EQ(wrong, 0);
  // 255 has to be exactly neutral and 0 exactly absorbing. The kernels depend on this to copy or
  // keep pixels without any change.
  for (int a = 0; a < 256; ++a) {
    EXPECT_EQ(blendMul(m, a, 255), a);
    EXPECT_EQ(blendMul(m, a, 0), 0);
  }
}

TEST_F(BlendTables, NormalSubtractAndInversion) {
  // Steps of 17 and 5 both divide 255, so the two ends of the range are included.
  for (int top = 0; top < 256; top += 17)
    for (int bottom = 0; bottom < 256; bottom += 5) {
      EXPECT_EQ(entry(blendNormal, top, bottom), top);
      EXPECT_EQ(entry(blendSubstract, top, bottom), bottom > top ? bottom - top : 0);
    }
  EXPECT_EQ(entry(blendSubstract, 200, 100), 0);
  EXPECT_EQ(entry(blendSubstract, 100, 200), 100);
  const uint8_t* inv = blendInversionTable();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(inv[i], 255 - i);
}

TEST_F(BlendTables, EachModeBlendsTopOverBottomAsNamed) {
  // The mid-range cases fix the rounding. Screen of 128 and 128 is 255 - 127 * 127 / 255 = 255 -
  // 63 = 192, and Dodge of 128 over 100 is 100 * 255 / 127 = 200. Overlay picks its branch by the
  // bottom value and Hard Light by the top, so each has cases on both sides. Dodge and Burn at
  // their extremes would divide by zero and need results of their own: 255 over 0 gives 0, and 0
  // over 255 gives 255.
  struct Case {
    int32_t id;
    int top, bottom, expected;
  } cases[] = {
      {blendScreen, 0, 90, 90},        {blendScreen, 255, 90, 255},     {blendScreen, 128, 128, 192},
      {blendAdd, 100, 100, 200},       {blendAdd, 100, 200, 255},       {blendDifference, 30, 200, 170},
      {blendDifference, 200, 30, 170}, {blendLighter, 30, 200, 200},    {blendDarker, 30, 200, 30},
      {blendOverlay, 200, 0, 0},       {blendOverlay, 200, 255, 255},   {blendOverlay, 255, 100, 200},
      {blendHardLight, 0, 200, 0},     {blendHardLight, 255, 20, 255},  {blendHardLight, 100, 255, 200},
      {blendSoftLight, 200, 0, 0},     {blendSoftLight, 200, 255, 255}, {blendExclusion, 0, 77, 77},
      {blendExclusion, 255, 77, 178},  {blendDodge, 0, 77, 77},         {blendDodge, 128, 100, 200},
      {blendDodge, 255, 1, 255},       {blendDodge, 255, 0, 0},         {blendBurn, 255, 77, 77},
      {blendBurn, 0, 254, 0},          {blendBurn, 0, 255, 255},        {blendMultiply, 255, 77, 77},
  };
  for (const Case& c : cases)
    EXPECT_EQ(entry(c.id, c.top, c.bottom), c.expected)
        << blendModeGetName(c.id) << " " << c.top << " over " << c.bottom;
  // Soft light with a mid-grey top keeps the bottom within one step.
  for (int b = 0; b < 256; ++b) EXPECT_NEAR(entry(blendSoftLight, 128, b), b, 1) << b;
}

TEST_F(BlendTables, IdsAndNames) {
  // A null library name marks Normal and Substract, which have no formula to compare with; the
  // other modes must match theirs in the whole table.
  struct Case {
    int32_t id;
    const char* name;
    const char* library;
  } cases[] = {
      {0, "Normal", nullptr},          {1, "Screen", "BMT_SCREEN"},        {2, "Add", "BMT_ADD"},
      {3, "Substract", nullptr},       {4, "Difference", "BMT_DIFFERENCE"}, {5, "Multiply", "BMT_MULTIPLY"},
      {6, "Lighter", "BMT_LIGHTER"},   {7, "Darker", "BMT_DARKER"},         {8, "Overlay", "BMT_OVERLAY"},
      {9, "Soft Light", "BMT_SOFTLIGHT"}, {10, "Hard Light", "BMT_HARDLIGHT"}, {15, "Exclusion", "BMT_EXCLUSION"},
      {16, "Dodge", "BMT_DODGE"},      {17, "Burn", "BMT_BURN"},
  };
  std::vector<uint8_t> expected(blendTableBytes);
  for (const Case& c : cases) {
    EXPECT_STREQ(blendModeGetName(c.id), c.name);
    ASSERT_NE(blendModeGetTable(c.id), nullptr);
    if (c.library) {
      ASSERT_EQ(blendFormulaFill(c.library, expected.data()), 1);
      EXPECT_EQ(std::memcmp(blendModeGetTable(c.id), expected.data(), blendTableBytes), 0) << c.name;
    }
  }
  // Covers the gap between 10 and 15, the first id past the last, and values far outside. They
  // fall back to Normal, so a caller gets a usable table and not null.
  for (int32_t id : {11, 12, 13, 14, 18, 255, -1, 1000}) {
    EXPECT_EQ(blendModeGetTable(id), blendModeGetTable(blendNormal)) << id;
    EXPECT_STREQ(blendModeGetName(id), "Normal") << id;
  }
  EXPECT_EQ(blendFormulaFill("BMT_NONE", expected.data()), 0);
  EXPECT_EQ(blendFormulaFill(nullptr, expected.data()), 0);
  EXPECT_EQ(blendFormulaFill("BMT_ADD", nullptr), 0);
}

TEST(BlendTablesInit, WithoutTheLibraryTablesAreStillBuilt) {
  // The 0 says only that the library could not be loaded; the tables checked below are built all
  // the same.
  EXPECT_EQ(blendTablesInitFrom("NOSUCHBMT.dll"), 0);
  EXPECT_EQ(blendLibraryGetTable("BMT_MULTIPLY"), nullptr);
  const BlendTable* m = blendMultiplyTable();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m[200 * 256 + 100], mul(200, 100));
  EXPECT_EQ(entry(blendSubstract, 100, 200), 100);
  EXPECT_EQ(entry(blendNormal, 7, 9), 7);
  EXPECT_EQ(entry(blendAdd, 100, 100), 200);
  EXPECT_EQ(blendInversionTable()[10], 245);
  // And with it again.
  EXPECT_EQ(blendTablesInit(), 1);
  EXPECT_NE(blendLibraryGetTable("BMT_MULTIPLY"), nullptr);
  EXPECT_EQ(blendLibraryGetTable("BMT_NONE"), nullptr);
  EXPECT_EQ(blendLibraryGetTable(nullptr), nullptr);
  EXPECT_EQ(entry(blendAdd, 100, 100), 200);
}

// ---- layer kernels ----

namespace {

// Holds weights by sample value: table 0 is looked up with the pixel's gray value, tables 1 to 4
// with its channels. All start at 255, which leaves a product unchanged. The kernels take arrays
// of pointers, and these point into the same object, so a copy of it would still refer to the
// tables of the original.
struct Ranges {
  std::array<std::array<uint8_t, 256>, 5> object, underlying;
  std::array<const uint8_t*, 5> objectPtr, underlyingPtr;
  Ranges() {
    for (auto& t : object) t.fill(255);
    for (auto& t : underlying) t.fill(255);
    for (int i = 0; i < 5; ++i) {
      objectPtr[i] = object[i].data();
      underlyingPtr[i] = underlying[i].data();
    }
  }
};

enum KernelKind { kernelGray, kernelRgb, kernelCmyk };

struct KernelSpec {
  const char* name;
  int32_t mode;
  int channels;
  bool layerMask;
};

const KernelSpec kernelSpecs[] = {
    {"gray", colorModeGray, 1, false}, {"grayMasked", colorModeGray, 1, true},
    {"rgb", colorModeRgb, 3, false},   {"rgbMasked", colorModeRgb, 3, true},
    {"cmyk", colorModeCmyk, 4, false}, {"cmykMasked", colorModeCmyk, 4, true},
};

// Brings the six kernels under one signature. Callers pass a layer mask in every case; the kernels
// without one simply do not receive it.
int runKernel(const KernelSpec& k, Image* d, const Image* m, const Image* l, const Image* s, int opacity,
              const Ranges& r, const BlendTable* t) {
  const uint8_t* const* o = r.objectPtr.data();
  const uint8_t* const* u = r.underlyingPtr.data();
  switch (k.channels) {
    case 1: return k.layerMask ? layerKernelGrayMasked(d, m, l, s, opacity, o, u, t) : layerKernelGray(d, m, s, opacity, o, u, t);
    case 3: return k.layerMask ? layerKernelRgbMasked(d, m, l, s, opacity, o, u, t) : layerKernelRgb(d, m, s, opacity, o, u, t);
    default: return k.layerMask ? layerKernelCmykMasked(d, m, l, s, opacity, o, u, t) : layerKernelCmyk(d, m, s, opacity, o, u, t);
  }
}

// The kernel written out plainly, with products instead of table lookups.
void referenceKernel(const KernelSpec& k, Image* d, const Image* m, const Image* l, const Image* s, int opacity,
                     const Ranges& r, const BlendTable* t) {
  int n = k.channels;
  for (int32_t y = 0; y < d->height; ++y)
    for (int32_t x = 0; x < d->width; ++x) {
      int a = sampleAt(m, 0, x, y);
      // The layer mask scales the first mask, so a 0 in either keeps the pixel.
      if (k.layerMask) a = mul(a, sampleAt(l, 0, x, y));
      // Both pixels are read in full before anything is written, because the gray value and every
      // channel weight depend on the unchanged destination.
      int sv[4], dv[4];
      for (int c = 0; c < n; ++c) {
        sv[c] = sampleAt(s, c, x, y);
        dv[c] = sampleAt(d, c, x, y);
      }
      // In CMYK the average takes only the first three channels; black has its effect through its
      // own table, number 4.
      int sc = n == 1 ? sv[0] : (sv[0] + sv[1] + sv[2]) / 3;
      int dc = n == 1 ? dv[0] : (dv[0] + dv[1] + dv[2]) / 3;
      // Each product is rounded down before the next one, so the order of the factors is part of
      // the expected result.
      int w = mul(mul(opacity, r.object[0][sc]), r.underlying[0][dc]);
      if (n > 1)
        for (int c = 0; c < n; ++c) w = mul(mul(w, r.object[c + 1][sv[c]]), r.underlying[c + 1][dv[c]]);
      for (int c = 0; c < n; ++c) {
        // Both halves are rounded down separately, so mixing equal values can lose one step: with
        // w 128 and both values 100, the parts are 49 and 50, together 99. At w 0 or 255 one part
        // vanishes and the other is exact.
        int mix = mul(255 - w, dv[c]) + mul(w, t[sv[c] * 256 + dv[c]]);
        sampleAt(d, c, x, y) = uint8_t(mul(a, mix) + mul(255 - a, dv[c]));
      }
    }
}

// Images of one kernel run: views of the same rectangle in larger images, so padded rows and the
// untouched border are exercised.
struct KernelImages {
  // The views refer to the pixels of the full images. Members are destroyed in reverse order, so
  // declaring the full images first lets them outlive their views.
  ImagePtr destinationFull, sourceFull, maskFull, layerFull;
  ImagePtr destination, source, mask, layer;
  // The margins differ on purpose: with w 9 the full widths are 12, 10, 11 and 14, and the views
  // start at different corners. A kernel that used the row length or origin of one image for
  // another would give wrong pixels.
  KernelImages(const KernelSpec& k, std::mt19937& rng, int32_t w = 9, int32_t h = 5) {
    destinationFull = makeImage(w + 3, h + 2, k.mode);
    sourceFull = makeImage(w + 1, h + 4, k.mode);
    maskFull = makeImage(w + 2, h + 1, colorModeGray);
    layerFull = makeImage(w + 5, h + 3, colorModeGray);
    for (Image* i : {destinationFull.get(), sourceFull.get(), maskFull.get(), layerFull.get()}) fillRandom(i, rng);
    destination = makeView(destinationFull.get(), 2, 1, w, h);
    source = makeView(sourceFull.get(), 1, 3, w, h);
    mask = makeView(maskFull.get(), 0, 1, w, h);
    layer = makeView(layerFull.get(), 4, 2, w, h);
  }
  int run(const KernelSpec& k, int opacity, const Ranges& r, const BlendTable* t) {
    return runKernel(k, destination.get(), mask.get(), layer.get(), source.get(), opacity, r, t);
  }
};

}  // namespace

TEST_F(BlendTables, KernelsMatchPlainFormulasOnViews) {
  std::mt19937 rng(7);
  for (const KernelSpec& k : kernelSpecs)
    for (int32_t id : {blendNormal, blendMultiply, blendScreen, blendOverlay, blendSubstract})
      for (int opacity : {0, 1, 128, 254, 255})
        for (bool fullRanges : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + " " + blendModeGetName(id) + " opacity " + std::to_string(opacity) +
                     (fullRanges ? " full ranges" : ""));
        // A run changes the destination, so each combination gets new images.
        KernelImages images(k, rng);
        // Masks with runs of 0 and 255 beside random values.
        for (Image* m : {images.mask.get(), images.layer.get()})
          for (int32_t x = 0; x < 3; ++x) {
            sampleAt(m, 0, x, 0) = 0;
            sampleAt(m, 0, x, 1) = 255;
            sampleAt(m, 0, x + 3, 2) = 255;
          }
        Ranges r;
        // Some range weights below full on every entry the kernel reads.
        for (int e = 0; e < 5 && !fullRanges; ++e)
          for (int v = 0; v < 256; v += 3) {
            r.object[e][v] = uint8_t(rng() & 255);
            r.underlying[e][v] = uint8_t(rng() & 255);
          }
        // The copy is taken before the kernel runs, and the reference works on a view with the
        // same position and size, 2, 1, 9 and 5, as the one in KernelImages. If those numbers
        // change there, they have to change here.
        ImagePtr expectedFull(imageDuplicate(images.destinationFull.get()));
        ImagePtr expected = makeView(expectedFull.get(), 2, 1, 9, 5);
        referenceKernel(k, expected.get(), images.mask.get(), images.layer.get(), images.source.get(), opacity, r,
                        blendModeGetTable(id));
        ASSERT_EQ(images.run(k, opacity, r, blendModeGetTable(id)), 1);
        // Comparing the full images also catches a write outside the view.
        EXPECT_TRUE(samePixels(images.destinationFull.get(), expectedFull.get()));
      }
}

TEST_F(BlendTables, KernelsCopyKeepAndCutOff) {
  std::mt19937 rng(11);
  const BlendTable* normal = blendModeGetTable(blendNormal);
  for (const KernelSpec& k : kernelSpecs) {
    SCOPED_TRACE(k.name);
    Ranges full;
    {  // opacity 255, full ranges, mask 255 (and layer mask 255), Normal: a copy
      KernelImages images(k, rng);
      fillValue(images.mask.get(), 0, 255);
      fillValue(images.layer.get(), 0, 255);
      ASSERT_EQ(images.run(k, 255, full, normal), 1);
      EXPECT_TRUE(samePixels(images.destination.get(), images.source.get()));
    }
    struct Keep {
      const char* what;
      int opacity;
      int maskValue, layerValue;
    } keeps[] = {{"mask 0", 255, 0, 255}, {"opacity 0", 0, 255, 255}, {"layer mask 0", 255, 255, 0}};
    for (const Keep& keep : keeps) {
      // A kernel without a layer mask would ignore the 0 and, with mask and opacity at 255, copy
      // the source, so this case does not apply to it.
      if (!k.layerMask && keep.layerValue == 0) continue;
      SCOPED_TRACE(keep.what);
      KernelImages images(k, rng);
      fillValue(images.mask.get(), 0, uint8_t(keep.maskValue));
      fillValue(images.layer.get(), 0, uint8_t(keep.layerValue));
      ImagePtr before(imageDuplicate(images.destinationFull.get()));
      ASSERT_EQ(images.run(k, keep.opacity, full, normal), 1);
      EXPECT_TRUE(samePixels(images.destinationFull.get(), before.get()));
    }
    if (k.channels > 1) {
      // A channel range of 0 for any of the pixel's values keeps the whole pixel; black counts in CMYK.
      for (int channel = 0; channel < k.channels; ++channel)
        for (bool underlying : {false, true}) {
          SCOPED_TRACE("channel " + std::to_string(channel) + (underlying ? " underlying" : " object"));
          KernelImages images(k, rng);
          // With both masks at 255 and full opacity, only the range weight can keep the pixel.
          fillValue(images.mask.get(), 0, 255);
          fillValue(images.layer.get(), 0, 255);
          Image* probe = underlying ? images.destination.get() : images.source.get();
          fillValue(probe, channel, 100);
          Ranges r;
          // The probed channel holds 100 and all weights below 128 become 0, so the total weight
          // is 0 and the destination comes back exactly. The + 1 skips table 0, which belongs to
          // the gray value.
          auto& table = underlying ? r.underlying[channel + 1] : r.object[channel + 1];
          for (int v = 0; v < 128; ++v) table[v] = 0;
          ImagePtr before(imageDuplicate(images.destinationFull.get()));
          ASSERT_EQ(images.run(k, 255, r, normal), 1);
          EXPECT_TRUE(samePixels(images.destinationFull.get(), before.get()));
        }
    }
  }
}

TEST_F(BlendTables, KernelsRefuseMissingOrSmallInputs) {
  std::mt19937 rng(3);
  Ranges r;
  const BlendTable* normal = blendModeGetTable(blendNormal);
  for (const KernelSpec& k : kernelSpecs) {
    KernelImages images(k, rng);
    Image* d = images.destination.get();
    Image* m = images.mask.get();
    Image* l = images.layer.get();
    Image* s = images.source.get();
    EXPECT_EQ(runKernel(k, nullptr, m, l, s, 255, r, normal), 0);
    EXPECT_EQ(runKernel(k, d, nullptr, l, s, 255, r, normal), 0);
    EXPECT_EQ(runKernel(k, d, m, l, nullptr, 255, r, normal), 0);
    EXPECT_EQ(runKernel(k, d, m, l, s, 255, r, nullptr), 0);
    // The plain kernels never receive the layer mask, so a null one is an error only for the
    // masked kernels.
    if (k.layerMask) {
      EXPECT_EQ(runKernel(k, d, m, nullptr, s, 255, r, normal), 0);
    }
    // The destination view is 9 by 5. A 3 by 3 source has to be refused as a whole, not blended
    // over the part that it covers.
    ImagePtr small = makeImage(3, 3, k.mode);
    EXPECT_EQ(runKernel(k, d, m, l, small.get(), 255, r, normal), 0);
  }
}

// ---- Quick Mask tint ----

TEST_F(BlendTables, TintThroughMask) {
  const uint8_t color[3] = {250, 10, 128};
  std::mt19937 rng(5);
  // The offset is added to an image position to get the mask position. With x -10, columns 0 to 9
  // fall left of the mask and stay as they are, and column 10 meets mask column 0. Cases without
  // any overlap still count as success and change nothing.
  struct Case {
    const char* what;
    int32_t x, y, maskW, maskH;
    int maskValue, opacity, flag;
  } cases[] = {
      {"x -10", -10, 0, 30, 6, 0, 255, 0},     {"y -2 x 3", 3, -2, 10, 10, 200, 128, 1},
      {"flag 0 mask 255", 0, 0, 20, 6, 255, 255, 0}, {"flag 1 mask 0", 0, 0, 20, 6, 0, 255, 1},
      {"small mask", 4, 1, 5, 2, 90, 200, 1},  {"no overlap", 20, 0, 5, 5, 0, 255, 0},
      {"no overlap left", -5, 0, 5, 5, 0, 255, 0},
  };
  const uint8_t* M = blendMultiplyTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImagePtr d = makeImage(20, 6, colorModeRgb);
    fillRandom(d.get(), rng);
    ImagePtr before(imageDuplicate(d.get()));
    ImagePtr mask = makeImage(c.maskW, c.maskH, colorModeGray);
    fillValue(mask.get(), 0, uint8_t(c.maskValue));
    ASSERT_EQ(imageTintThroughMask(d.get(), c.x, c.y, mask.get(), color, c.opacity, c.flag), 1);
    for (int32_t j = 0; j < 6; ++j)
      for (int32_t i = 0; i < 20; ++i) {
        int mi = i + c.x, mj = j + c.y;
        bool over = mi >= 0 && mj >= 0 && mi < c.maskW && mj < c.maskH;
        // Flag 1 tints where the mask is set, and flag 0 where it is not.
        int v = c.flag ? c.maskValue : 255 - c.maskValue;
        int t = M[v * 256 + c.opacity];
        for (int k = 0; k < 3; ++k) {
          int old = sampleAt(before.get(), k, i, j);
          // For the small mask, v 90 and opacity 200 give t = 18000 / 255 = 70. An old value of
          // 100 under colour 250 then becomes 72 + 68 = 140, both parts rounded down. Outside the
          // mask the old value stays.
          int expected = over ? M[(255 - t) * 256 + old] + M[t * 256 + color[k]] : old;
          ASSERT_EQ(sampleAt(d.get(), k, i, j), expected) << i << "," << j << " channel " << k;
        }
      }
  }
  // Flag 0, mask 0 and full opacity: the colour itself.
  ImagePtr d = makeImage(4, 4, colorModeRgb);
  ImagePtr mask = makeImage(4, 4, colorModeGray);
  // The mask is used just as makeImage returns it. It has to hold 0 everywhere, since only an
  // inverted value of 255 gives the colour without any trace of the old pixel.
  ASSERT_EQ(imageTintThroughMask(d.get(), 0, 0, mask.get(), color, 255, 0), 1);
  EXPECT_EQ(sampleAt(d.get(), 0, 3, 3), 250);
  EXPECT_EQ(sampleAt(d.get(), 1, 3, 3), 10);
  EXPECT_EQ(sampleAt(d.get(), 2, 3, 3), 128);
  ImagePtr gray = makeImage(4, 4, colorModeGray);
  // The tint writes three colour channels, so a gray image is refused.
  EXPECT_EQ(imageTintThroughMask(gray.get(), 0, 0, mask.get(), color, 255, 0), 0);
  EXPECT_EQ(imageTintThroughMask(nullptr, 0, 0, mask.get(), color, 255, 0), 0);
  EXPECT_EQ(imageTintThroughMask(d.get(), 0, 0, nullptr, color, 255, 0), 0);
  EXPECT_EQ(imageTintThroughMask(d.get(), 0, 0, mask.get(), nullptr, 255, 0), 0);
}
