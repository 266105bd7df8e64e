// Every row kernel of every instruction set the processor has against the blend tables, and the
// layer kernels and masked fills that use them against the table formulas, on odd widths and views.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/colorModel.h"
#include "image/fill.h"
#include "image/kernels.h"
#include "tests/image/engineTestUtil.h"
#include "kvrbmt/blendFormulas.h"

using namespace engineTest;

namespace {

// Checks the engine's row kernels by exact equality: for each instruction set the processor
// offers, results are compared with blend tables, per-colour conversions or the output of the
// scalar set. The fixture loads the tables first, because M and the reference formulas read them.
// Some tests call kernels straight from an EngineKernels record; others force a set with
// engineKernelsUse and go through the layer, fill and blit functions on views, comparing whole
// images so that stray writes show. Random input comes from fixed seeds, so a failure can be
// repeated.
class Kernels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { blendTablesInit(); }
  // A forced set stays in use after the test that chose it, and a failed ASSERT leaves a test
  // early, so the reset belongs here and not at the end of each test.
  void TearDown() override { engineKernelsUse(nullptr); }
};

std::vector<const EngineKernels*> kernelSets() {
  int count = 0;
  const EngineKernels* const* list = engineKernelsAvailable(&count);
  return std::vector<const EngineKernels*>(list, list + count);
}

// All 65,536 (top, bottom) pairs as two rows, top = i >> 8, bottom = i & 255.
struct Pairs {
  // top * 256 + bottom equals i, so position i of the two rows is entry i of a blend table, and
  // one pass over the rows covers the table.
  std::vector<uint8_t> top, bottom;
  Pairs() : top(65536), bottom(65536) {
    for (int i = 0; i < 65536; ++i) {
      top[size_t(i)] = uint8_t(i >> 8);
      bottom[size_t(i)] = uint8_t(i);
    }
  }
};

// Position op here must be the mode of blendRow[op] and the number that blendTableArithmeticOp
// returns, so the order cannot be changed alone. A new row op needs an entry too, as a shorter
// list would be filled up with zeros.
const int rowOpModes[blendRowOpCount] = {blendMultiply, blendScreen,     blendExclusion, blendDifference,
                                         blendAdd,      blendSubstract,  blendLighter,   blendDarker};

// Both arguments must be 0 to 255, since they index a 65536-entry table. The tests read the table
// instead of computing a product because the kernels must match its rounding exactly.
int M(int a, int b) { return blendMultiplyTable()[a * 256 + b]; }

// Reads of odd lengths start at odd offsets of these rows, so that every tail length is met.
const size_t lengths[] = {65536, 65535, 1, 15, 17, 31, 33, 67};

}  // namespace

TEST_F(Kernels, TheLoadedTablesAreTheirFormulas) {
  EXPECT_EQ(1, blendArithmeticMultiply());
  for (int op = 0; op < blendRowOpCount; ++op) EXPECT_EQ(op, blendTableArithmeticOp(blendModeGetTable(rowOpModes[op])));
  // There are three kinds of answer: 0 to blendRowOpCount - 1 names a row kernel, blendRowOpCount
  // stands for the normal table, and -1 for a table that no row kernel covers, be it a known mode
  // or foreign memory.
  EXPECT_EQ(blendRowOpCount, blendTableArithmeticOp(blendModeGetTable(blendNormal)));
  for (int mode : {blendOverlay, blendSoftLight, blendHardLight, blendDodge, blendBurn})
    EXPECT_EQ(-1, blendTableArithmeticOp(blendModeGetTable(mode))) << mode;
  std::vector<uint8_t> foreign(65536, 0);
  EXPECT_EQ(-1, blendTableArithmeticOp(foreign.data()));
}

// The 32-bit builds as well as the 64-bit one run the AVX2 table where the processor and the
// system do (the compiler's own check of both is the reference), so the tests below check it.
TEST_F(Kernels, TheWidestTableTheProcessorRunsIsChosen) {
  std::vector<std::string> names;
  for (const EngineKernels* k : kernelSets()) names.push_back(k->name);
#if defined(__i386__) || defined(__x86_64__)
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2");
  EXPECT_EQ(avx2, engineKernelsHaveAvx2());
  // The list runs from narrow to wide, and its last set must also be the one in use. That
  // comparison needs no set to be forced, which TearDown sees to after each test.
  const std::vector<std::string> want =
      avx2 ? std::vector<std::string>{"scalar", "sse2", "avx2"} : std::vector<std::string>{"scalar", "sse2"};
  EXPECT_EQ(want, names);
  EXPECT_EQ(want.back(), engineKernels()->name);
#else
  EXPECT_EQ(std::vector<std::string>{"scalar"}, names);
#endif
}

TEST_F(Kernels, BlendRowsEqualTheTablesForEveryPair) {
  Pairs p;
  for (const EngineKernels* k : kernelSets())
    for (int op = 0; op < blendRowOpCount; ++op) {
      SCOPED_TRACE(std::string(k->name) + " op " + std::to_string(op));
      const BlendTable* table = blendModeGetTable(rowOpModes[op]);
      std::vector<uint8_t> out(65536 + 1, 0xA5);
      for (size_t n : lengths) {
        // Centres the run in the pair rows: n = 17 starts at (65536 - 17) / 2 = 32759 and n =
        // 65536 at 0. The inputs are thus read from varying alignments while the output starts at
        // the front of its buffer.
        const size_t from = (65536 - n) / 2;
        std::fill(out.begin(), out.end(), uint8_t(0xA5));
        k->blendRow[op](p.top.data() + from, p.bottom.data() + from, out.data(), n);
        for (size_t i = 0; i < n; ++i)
          ASSERT_EQ(table[p.top[from + i] * 256 + p.bottom[from + i]], out[i]) << "pair " << from + i << " n " << n;
        ASSERT_EQ(0xA5, out[n]) << "written past the row";
      }
    }
}

TEST_F(Kernels, MixesEqualTheMultiplyTableForEveryPair) {
  Pairs p;
  std::mt19937 rng(35);
  std::vector<uint8_t> weights(65536);
  for (auto& w : weights) w = uint8_t(rng());
  for (const EngineKernels* k : kernelSets()) {
    SCOPED_TRACE(k->name);
    std::vector<uint8_t> out(65537, 0xA5);
    k->mulRow(out.data(), p.top.data(), p.bottom.data(), 65536);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(M(p.top[size_t(i)], p.bottom[size_t(i)]), out[size_t(i)]) << i;
    for (int a : {0, 1, 127, 128, 200, 254, 255}) {
      k->mulConst(out.data(), a, p.bottom.data() + 1, 65535);
      for (int i = 0; i < 65535; ++i) ASSERT_EQ(M(a, p.bottom[size_t(i) + 1]), out[size_t(i)]) << a << " " << i;
      // Weight a belongs to the top row and 255 - a to the bottom row. The table rounds each
      // product separately, so the expected value is the sum of two entries and not one rounded
      // sum.
      k->lerpConst(out.data(), p.bottom.data(), p.top.data(), a, 65536);
      for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(M(a, p.top[size_t(i)]) + M(255 - a, p.bottom[size_t(i)]), out[size_t(i)]) << a << " " << i;
    }
    // Every weight over every pair: the weight walks the rows in its own order.
    for (int shift : {0, 8}) {
      for (int i = 0; i < 65536; ++i) weights[size_t(i)] = uint8_t(i >> shift) ^ uint8_t(i >> (8 - shift));
      k->lerpVar(out.data(), p.bottom.data(), p.top.data(), weights.data(), 65536);
      for (int i = 0; i < 65536; ++i) {
        const int a = weights[size_t(i)];
        ASSERT_EQ(M(a, p.top[size_t(i)]) + M(255 - a, p.bottom[size_t(i)]), out[size_t(i)]) << i;
      }
    }
    // Every opacity: the vector kernels multiply by a constant of each weight.
    for (int w = 0; w < 256; ++w) {
      // layerMix works in place: d goes in as the bottom row and comes out as the result, so each
      // weight needs a new copy. The constant w mixes top into bottom first, then the per-pixel
      // weight mixes that result into the same old bottom.
      std::vector<uint8_t> d(p.bottom);
      k->layerMix(d.data(), p.top.data(), weights.data(), w, 65535);
      // Keeps the first bad position and asserts once per row, as 256 weights over 65536 pairs
      // would otherwise run nearly 17 million assertions a set. The second loop can reuse wrong
      // because the ASSERT before it leaves the test unless it is -1.
      int wrong = -1;
      for (int i = 0; i < 65535 && wrong < 0; ++i) {
        const int b = p.bottom[size_t(i)], a = weights[size_t(i)];
        const int mix = M(w, p.top[size_t(i)]) + M(255 - w, b);
        if (M(a, mix) + M(255 - a, b) != d[size_t(i)]) wrong = i;
      }
      ASSERT_EQ(-1, wrong) << "weight " << w;
      ASSERT_EQ(p.bottom[65535], d[65535]);
      k->lerpConst(out.data(), p.bottom.data(), p.top.data(), w, 65536);
      for (int i = 0; i < 65536 && wrong < 0; ++i)
        if (M(w, p.top[size_t(i)]) + M(255 - w, p.bottom[size_t(i)]) != out[size_t(i)]) wrong = i;
      ASSERT_EQ(-1, wrong) << "lerpConst weight " << w;
    }
  }
}

TEST_F(Kernels, SpreadRepeatsEachValue) {
  std::vector<uint8_t> in(300);
  // Neighbours differ by 7 modulo 256, so a value repeated too often or too seldom shows. The
  // counts below lie around 16 and 32, where 16-byte and 32-byte registers leave a remainder, and
  // include the empty row.
  for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i * 7 + 3);
  for (const EngineKernels* k : kernelSets())
    for (int n : {3, 4})
      for (int count : {0, 1, 15, 16, 17, 33, 300}) {
        std::vector<uint8_t> out(size_t(count * n) + 2, 0xA5);
        k->spread(out.data(), in.data(), count, n);
        for (int i = 0; i < count * n; ++i) ASSERT_EQ(in[size_t(i / n)], out[size_t(i)]) << k->name << " " << n << " " << i;
        ASSERT_EQ(0xA5, out[size_t(count * n) + 1]) << k->name;
      }
}

namespace {

// The layer kernels' table formula with full ranges, computed pixel by pixel.
void layerReference(Image* d, const Image* m, const Image* l, const Image* s, int opacity, const BlendTable* t) {
  for (int32_t y = 0; y < d->height; ++y)
    for (int32_t x = 0; x < d->width; ++x) {
      int a = sampleAt(m, 0, x, y);
      if (l) a = M(a, sampleAt(l, 0, x, y));
      for (int k = 0; k < d->channelCount; ++k) {
        uint8_t& dv = sampleAt(d, k, x, y);
        // Two rounded steps, in the kernels' order: opacity mixes the blended value with the old
        // dv, then a mixes that result with the same old dv. Folding opacity and a into one weight
        // would round differently. The source value picks the table row, the destination value the
        // column.
        const int mix = M(255 - opacity, dv) + M(opacity, t[sampleAt(s, k, x, y) * 256 + dv]);
        dv = uint8_t(M(a, mix) + M(255 - a, dv));
      }
    }
}

// A random w x h view at a random place inside a larger image of the mode.
struct ViewIn {
  ImagePtr whole, view;
  int32_t ox, oy;
  ViewIn(int32_t mode, int32_t w, int32_t h, std::mt19937& rng) {
    ox = int32_t(rng() % 5);
    oy = int32_t(rng() % 3);
    whole = makeImage(w + ox + int32_t(rng() % 4), h + oy + 1, mode);
    // Fills the pixels around the view as well, so a stray write replaces a random value and shows
    // when whole images are compared. The view points into whole, so both are kept together.
    fillRandom(whole.get(), rng);
    view = makeView(whole.get(), ox, oy, w, h);
  }
};

// Masks of one kind: random, all 0, all 255, two values.
void shapeMask(Image* mask, int kind, std::mt19937& rng) {
  for (int32_t y = 0; y < mask->height; ++y)
    for (int32_t x = 0; x < mask->width; ++x) {
      uint8_t& v = sampleAt(mask, 0, x, y);
      // Kind 3 is a checkerboard, which puts 0 and 255 side by side within one vector register.
      v = kind == 0 ? uint8_t(rng()) : kind == 1 ? 0 : kind == 2 ? 255 : ((x + y) & 1 ? 255 : 0);
    }
}

}  // namespace

TEST_F(Kernels, LayerKernelsEqualTheTableFormulaOnViews) {
  const int32_t modes[] = {colorModeGray, colorModeRgb, colorModeCmyk};
  const int blends[] = {blendNormal, blendMultiply, blendScreen, blendAdd, blendSubstract, blendDifference,
                        blendLighter, blendDarker, blendExclusion, blendOverlay, blendDodge};
  uint8_t full[256];
  for (auto& v : full) v = 255;
  // Five pointers to the same 255s: the ranges then weaken no pixel, which lets layerReference
  // leave them out.
  const uint8_t* ranges[5] = {full, full, full, full, full};
  std::mt19937 rng(3517);
  for (const EngineKernels* k : kernelSets()) {
    engineKernelsUse(k);
    for (int32_t mode : modes)
      for (int blend : blends)
        for (int round = 0; round < 6; ++round) {
          const int32_t w = 1 + int32_t(rng() % 67), h = 1 + int32_t(rng() % 4);
          // Round 0 has full opacity, round 1 none, the others a random one. Odd rounds add the
          // second mask, which stays random, while round % 4 shapes the first: round 1 is all 0,
          // round 2 all 255, round 3 a checkerboard.
          const int opacity = round == 0 ? 255 : round == 1 ? 0 : int(rng() % 256);
          const bool layered = round & 1;
          SCOPED_TRACE(std::string(k->name) + " mode " + std::to_string(mode) + " blend " + std::to_string(blend) +
                       " width " + std::to_string(w) + " opacity " + std::to_string(opacity));
          ViewIn d(mode, w, h, rng), s(mode, w, h, rng), m(colorModeGray, w, h, rng), l(colorModeGray, w, h, rng);
          shapeMask(m.view.get(), round % 4, rng);
          // The copy has to be taken before the kernel runs, because the kernel writes into d. It
          // covers the whole image, with the view laid at the same ox and oy, so the pixels
          // outside the rectangle can be compared too.
          ImagePtr want(imageDuplicate(d.whole.get()));
          ImagePtr wantView = makeView(want.get(), d.ox, d.oy, w, h);
          const BlendTable* t = blendModeGetTable(blend);
          layerReference(wantView.get(), m.view.get(), layered ? l.view.get() : nullptr, s.view.get(), opacity, t);
          int ok = 0;
          Image *dv = d.view.get(), *mv = m.view.get(), *lv = l.view.get(), *sv = s.view.get();
          if (mode == colorModeGray)
            ok = layered ? layerKernelGrayMasked(dv, mv, lv, sv, opacity, ranges, ranges, t)
                         : layerKernelGray(dv, mv, sv, opacity, ranges, ranges, t);
          else if (mode == colorModeRgb)
            ok = layered ? layerKernelRgbMasked(dv, mv, lv, sv, opacity, ranges, ranges, t)
                         : layerKernelRgb(dv, mv, sv, opacity, ranges, ranges, t);
          else
            ok = layered ? layerKernelCmykMasked(dv, mv, lv, sv, opacity, ranges, ranges, t)
                         : layerKernelCmyk(dv, mv, sv, opacity, ranges, ranges, t);
          ASSERT_EQ(1, ok);
          // The whole image: the view's result and nothing outside it.
          ASSERT_TRUE(samePixels(want.get(), d.whole.get()));
        }
  }
}

TEST_F(Kernels, MaskedFillsEqualTheTableFormulaOnViews) {
  const int32_t modes[] = {colorModeGray, colorModeRgb, colorModeCmyk};
  // Four of these have row kernels, while normal and hard light get blendRowOpCount and -1 from
  // blendTableArithmeticOp, so all three kinds of table occur.
  const int blends[] = {blendNormal, blendLighter, blendMultiply, blendScreen, blendExclusion, blendHardLight};
  const uint8_t color[4] = {201, 17, 99, 60};
  std::mt19937 rng(1707);
  for (const EngineKernels* k : kernelSets()) {
    engineKernelsUse(k);
    for (int32_t mode : modes)
      for (int blend : blends)
        for (int round = 0; round < 4; ++round) {
          const int32_t w = 1 + int32_t(rng() % 67), h = 1 + int32_t(rng() % 3);
          const int opacity = round == 0 ? 255 : int(rng() % 256);
          SCOPED_TRACE(std::string(k->name) + " mode " + std::to_string(mode) + " blend " + std::to_string(blend) +
                       " width " + std::to_string(w));
          ImagePtr image = makeImage(w + 3, h + 2, mode), base = makeImage(w + 1, h + 1, mode),
                   mask = makeImage(w + 2, h + 2, colorModeGray);
          fillRandom(image.get(), rng);
          fillRandom(base.get(), rng);
          shapeMask(mask.get(), round, rng);
          uint8_t c[4];
          ASSERT_EQ(1, fillColorToImageMode(color, mode, mode, c));
          const BlendTable* t = blendModeGetTable(blend);
          // Masked fill at (2, 1) from mask (1, 1).
          ImagePtr want(imageDuplicate(image.get()));
          for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
              // The mask is read from (1, 1) while the fill lands at (2, 1), so an engine that
              // confused the two offsets would fail. Opacity scales the mask value before that
              // weighs the colour.
              const int a = M(opacity, sampleAt(mask.get(), 0, x + 1, y + 1));
              for (int ch = 0; ch < want->channelCount; ++ch) {
                uint8_t& dv = sampleAt(want.get(), ch, x + 2, y + 1);
                dv = uint8_t(M(a, t[c[ch] * 256 + dv]) + M(255 - a, dv));
              }
            }
          ASSERT_EQ(1, imageFillColorMasked(image.get(), color, mode, blend, opacity, mask.get(), 2, 1, w, h, 1, 1));
          ASSERT_TRUE(samePixels(want.get(), image.get())) << "masked fill";
          // Paint kernel at (3, 2) from the base and mask at (1, 0), clipped by the base.
          ImagePtr painted(imageDuplicate(image.get()));
          // With these sizes the rectangle just fits: for w = 10 the base is 11 wide and leaves 10
          // from column 1, and the image is 13 wide and leaves 10 from column 3. The limits keep
          // the reference inside both images if the sizes are changed.
          const int32_t pw = std::min(w, base->width - 1), ph = std::min(h, base->height);
          for (int32_t y = 0; y < ph && y + 2 < painted->height; ++y)
            for (int32_t x = 0; x < pw && x + 3 < painted->width; ++x) {
              const int a = M(opacity, sampleAt(mask.get(), 0, x + 1, y));
              for (int ch = 0; ch < painted->channelCount; ++ch) {
                const int b = sampleAt(base.get(), ch, x + 1, y);
                // Unlike the masked fill, this blends the colour with the base and replaces what
                // the image held; the image's old pixels in the rectangle play no part.
                sampleAt(painted.get(), ch, x + 3, y + 2) = uint8_t(M(a, t[c[ch] * 256 + b]) + M(255 - a, b));
              }
            }
          ASSERT_EQ(1, imageFillColorTwoMasks(image.get(), base.get(), color, mode, blend, opacity, mask.get(), 3, 2,
                                              w, h, 1, 0));
          ASSERT_TRUE(samePixels(painted.get(), image.get())) << "paint kernel";
        }
  }
}

TEST_F(Kernels, ErrorDiffusionIsTheSameInEverySet) {
  std::mt19937 rng(1016);
  std::vector<uint8_t> palette(256 * 3);
  for (auto& v : palette) v = uint8_t(rng());
  int count = 0;
  const EngineKernels* const* sets = engineKernelsAvailable(&count);
  for (uint32_t method : {uint32_t(blitBurkes), uint32_t(blitFloydSteinberg), uint32_t(blitStucki)})
    for (int entries : {2, 17, 256})
      for (int32_t w : {1, 2, 3, 67, 65, 130}) {
        // The division loses less than one row, and the 3 extra rows make up for it: w = 67 gives
        // 61 + 3 = 64 rows, 4288 pixels, above 4096. Widths 1 to 3 are narrower than the reach of
        // Burkes and Stucki, which pass error two pixels to either side.
        const int32_t h = 4096 / w + 3;  // above the size searched pixel by pixel
        ImagePtr source = makeImage(w, h, colorModeRgb);
        fillRandom(source.get(), rng);
        ImagePtr want;
        for (int set = 0; set < count; ++set) {
          engineKernelsUse(sets[set]);
          // The two spare columns, one on each side of the view, show pixels written past the ends
          // of a row.
          ImagePtr out = makeImage(w + 2, h, colorModePalette);
          out->channels[0].palette = palette.data();
          out->channels[0].paletteSize = uint32_t(entries);
          ImagePtr view = makeView(out.get(), 1, 0, w, h);
          ASSERT_EQ(1, imageBlit(source.get(), view.get(), 0, 0, w, h, 0, 0, blitCopy | method));
          // The first set in the list, scalar, supplies the expected image. The others must repeat
          // it exactly, since an error that differs at one pixel is carried on to the pixels after
          // it.
          if (!want) want.reset(imageDuplicate(out.get()));
          ASSERT_TRUE(samePixels(want.get(), out.get())) << sets[set]->name << " method " << (method >> 16)
                                                         << " entries " << entries << " width " << w;
        }
      }
}

namespace {

// RGB stored blue, green, red, as the kernels take it, through the per-colour conversions.
void cmykOfStored(const uint8_t* bgr, uint8_t* cmyk) {
  const uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
  rgbToCmyk(rgb, cmyk);
}
void storedOfCmyk(const uint8_t* cmyk, uint8_t* bgr) {
  uint8_t rgb[3];
  cmykToRgb(cmyk, rgb);
  bgr[0] = rgb[2];
  bgr[1] = rgb[1];
  bgr[2] = rgb[0];
}

// Runs a conversion kernel over n pixels from pixel `from` of in into a row framed by guard bytes;
// false when it wrote outside the row.
template <typename Kernel>
bool convertFramed(Kernel kernel, const std::vector<uint8_t>& in, int inBytes, size_t from, size_t n, int outBytes,
                   std::vector<uint8_t>* out) {
  // Puts 16 guard bytes before the row and 16 after it, so a kernel that finishes with a full
  // vector store past its last pixel is caught. On failure out keeps its old content, so callers
  // must check the result before they read it.
  std::vector<uint8_t> framed(n * size_t(outBytes) + 32, 0xA5);
  kernel(in.data() + from * size_t(inBytes), framed.data() + 16, n);
  for (size_t i = 0; i < 16; ++i)
    if (framed[i] != 0xA5 || framed[framed.size() - 1 - i] != 0xA5) return false;
  out->assign(framed.begin() + 16, framed.end() - 16);
  return true;
}

}  // namespace

TEST_F(Kernels, ModeConversionRowsEqualThePerColourConversions) {
  // Every RGB colour, a red value a row; the scalar kernel against the per-colour conversion, every
  // other table against the scalar one.
  std::vector<uint8_t> bgr(65536 * 3), want, got;
  for (int red = 0; red < 256; ++red) {
    for (int i = 0; i < 65536; ++i) {
      // The low byte of i is blue and the high byte green, so one row holds all 65536 pairs for
      // this red. After the loop bgr still holds the pairs for red 255, which the odd-length runs
      // below read again.
      bgr[3 * size_t(i)] = uint8_t(i);
      bgr[3 * size_t(i) + 1] = uint8_t(i >> 8);
      bgr[3 * size_t(i) + 2] = uint8_t(red);
    }
    ASSERT_TRUE(convertFramed(engineKernelsScalar.bgrToCmyk, bgr, 3, 0, 65536, 4, &want));
    for (int i = 0; i < 65536; ++i) {
      uint8_t cmyk[4];
      cmykOfStored(&bgr[3 * size_t(i)], cmyk);
      ASSERT_TRUE(std::equal(cmyk, cmyk + 4, want.begin() + 4 * i)) << "red " << red << " pixel " << i;
    }
    for (const EngineKernels* k : kernelSets()) {
      ASSERT_TRUE(convertFramed(k->bgrToCmyk, bgr, 3, 0, 65536, 4, &got)) << k->name;
      ASSERT_TRUE(want == got) << k->name << " red " << red;
    }
  }
  // Every (ink, black) pair in each channel, then random pixels.
  std::mt19937 rng(3521);
  std::vector<uint8_t> cmyk(2 * 65536 * 4);
  for (int i = 0; i < 65536; ++i) {
    uint8_t* p = &cmyk[4 * size_t(i)];
    p[0] = uint8_t(i >> 8);
    // Multiplying by the odd number 7 reaches all 256 values modulo 256, so magenta too meets
    // every black value at every ink level: 100 becomes 703, stored as 191. Yellow runs backwards,
    // so channels that were swapped would show.
    p[1] = uint8_t((i >> 8) * 7 + 3);
    p[2] = uint8_t(255 - (i >> 8));
    p[3] = uint8_t(i);
  }
  for (size_t i = 4 * 65536; i < cmyk.size(); ++i) cmyk[i] = uint8_t(rng());
  ASSERT_TRUE(convertFramed(engineKernelsScalar.cmykToBgr, cmyk, 4, 0, 2 * 65536, 3, &want));
  for (int i = 0; i < 2 * 65536; ++i) {
    uint8_t stored[3];
    storedOfCmyk(&cmyk[4 * size_t(i)], stored);
    ASSERT_TRUE(std::equal(stored, stored + 3, want.begin() + 3 * i)) << "pixel " << i;
  }
  for (const EngineKernels* k : kernelSets()) {
    ASSERT_TRUE(convertFramed(k->cmykToBgr, cmyk, 4, 0, 2 * 65536, 3, &got)) << k->name;
    ASSERT_TRUE(want == got) << k->name;
  }
  // Odd lengths from odd pixels: every tail, nothing written outside the row.
  for (const EngineKernels* k : kernelSets())
    for (size_t n : {size_t(1), size_t(15), size_t(16), size_t(17), size_t(31), size_t(33), size_t(47), size_t(48),
                     size_t(49), size_t(67), size_t(65529)})
      for (size_t from : {size_t(0), size_t(1), size_t(7)}) {
        SCOPED_TRACE(std::string(k->name) + " n " + std::to_string(n) + " from " + std::to_string(from));
        std::vector<uint8_t> oddWant, oddGot;
        // The scalar rows can serve as the reference because they were checked against the
        // per-colour conversions above. The longest run from the farthest start, 7 + 65529 =
        // 65536, ends exactly at the last pixel of bgr.
        ASSERT_TRUE(convertFramed(engineKernelsScalar.bgrToCmyk, bgr, 3, from, n, 4, &oddWant));
        ASSERT_TRUE(convertFramed(k->bgrToCmyk, bgr, 3, from, n, 4, &oddGot));
        ASSERT_TRUE(oddWant == oddGot);
        ASSERT_TRUE(convertFramed(engineKernelsScalar.cmykToBgr, cmyk, 4, from, n, 3, &oddWant));
        ASSERT_TRUE(convertFramed(k->cmykToBgr, cmyk, 4, from, n, 3, &oddGot));
        ASSERT_TRUE(oddWant == oddGot);
      }
}

TEST_F(Kernels, ModeConversionsOnViewsInEverySet) {
  std::mt19937 rng(3522);
  // Takes whole images, not views: stride times height counts the padding after each row, and for
  // a view it would reach past the last row of the rectangle.
  auto wholeBytes = [](const Image* image) {
    const uint8_t* data = imageGetData(image);
    return std::vector<uint8_t>(data, data + size_t(imageChannelStride(image, 0)) * size_t(image->height));
  };
  for (const EngineKernels* k : kernelSets()) {
    engineKernelsUse(k);
    for (bool toCmyk : {true, false})
      for (int round = 0; round < 40; ++round) {
        // The first 20 rounds step through widths 1, 4, 7 up to 58, so different tail lengths
        // occur whatever the random widths turn out to be.
        const int32_t w = round < 20 ? 1 + round * 3 : 1 + int32_t(rng() % 67), h = 1 + int32_t(rng() % 4);
        SCOPED_TRACE(std::string(k->name) + (toCmyk ? " RGB to CMYK" : " CMYK to RGB") + " width " +
                     std::to_string(w));
        ViewIn s(toCmyk ? colorModeRgb : colorModeCmyk, w, h, rng), d(toCmyk ? colorModeCmyk : colorModeRgb, w, h, rng);
        ImagePtr want(imageDuplicate(d.whole.get()));
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            uint8_t in[4], out[4];
            for (int c = 0; c < s.view->channelCount; ++c) in[c] = sampleAt(s.view.get(), c, x, y);
            if (toCmyk) rgbToCmyk(in, out);
            else cmykToRgb(in, out);
            // want is a copy of the whole destination, so view coordinates are moved by ox and oy.
            // sampleAt goes by channel number, so red comes first here although blue is stored
            // first.
            for (int c = 0; c < want->channelCount; ++c) sampleAt(want.get(), c, d.ox + x, d.oy + y) = out[c];
          }
        ASSERT_EQ(1, imageBlit(s.view.get(), d.view.get(), 0, 0, w, h, 0, 0, blitCopy));
        // The whole block, row padding included: the view's result and nothing outside it.
        ASSERT_TRUE(wholeBytes(want.get()) == wholeBytes(d.whole.get()));
      }
  }
}
