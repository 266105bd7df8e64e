// Brush tips: extent, core, profiles, symmetry, aspect and angle, square shape, degenerate sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "image/brushTip.h"
#include "image/image.h"

namespace {

struct TipDeleter {
  void operator()(BrushTip* tip) const { brushTipFree(tip); }
};
using TipPtr = std::unique_ptr<BrushTip, TipDeleter>;
struct ImageDeleter {
  void operator()(Image* image) const { imageFree(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

int at(const Image* image, int32_t x, int32_t y) {
  const ImageChannel& c = image->channels[0];
  return c.firstSample[y * imageChannelStride(image, 0) + x * c.pixelStep];
}

long sum(const Image* image) {
  long total = 0;
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) total += at(image, x, y);
  return total;
}

}  // namespace

TEST(BrushTip, HardRoundTipHasCoreEdgeAndNothingBeyondRadius) {
  TipPtr tip(brushTipCreate(brushTipRound | brushTipGaussian, 64, 65535, 25, 0, 65535));
  ASSERT_TRUE(tip);
  const Image* m = tip->mask;
  ASSERT_EQ(m->width, 64);
  ASSERT_EQ(m->height, 64);
  EXPECT_EQ(tip->size, 64u);
  EXPECT_EQ(tip->spacing, 25);
  int edge = 0;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      double d = std::hypot(x - 32.0, y - 32.0);
      int v = at(m, x, y);
      if (d < 28.7) {
        EXPECT_EQ(v, 255) << x << "," << y;
      }
      if (d > 32.0) {
        EXPECT_EQ(v, 0) << x << "," << y;
      }
      if (d > 28.9 && d < 31.9) {
        EXPECT_GT(v, 0);
        EXPECT_LT(v, 255);
        ++edge;
      }
    }
  EXPECT_GT(edge, 0);
}

TEST(BrushTip, RoundTipsOfEveryDiameterAreSymmetricWithFullCentre) {
  long previous = 0;
  for (uint32_t size = 2; size <= 256; ++size) {
    TipPtr tip(brushTipCreate(brushTipRound | brushTipGaussian, size, 40000, 0, 0, 65535));
    ASSERT_TRUE(tip) << size;
    const Image* m = tip->mask;
    int32_t c = int32_t(size / 2);
    ASSERT_EQ(at(m, c, c), 255) << size;
    // Mirror images about the centre and the diagonal, wherever both pixels lie in the mask.
    for (int32_t dy = -(c - (size % 2 ? 0 : 1)); dy < int32_t(size) - c; ++dy)
      for (int32_t dx = -(c - (size % 2 ? 0 : 1)); dx < int32_t(size) - c; ++dx) {
        int v = at(m, c + dx, c + dy);
        ASSERT_EQ(v, at(m, c - dx, c + dy)) << size << " " << dx << "," << dy;
        ASSERT_EQ(v, at(m, c + dx, c - dy)) << size << " " << dx << "," << dy;
        ASSERT_EQ(v, at(m, c + dy, c + dx)) << size << " " << dx << "," << dy;
      }
    // The coverage lies between the solid core's disc and the full disc, and grows with the size.
    double r = size / 2;
    long total = sum(m);
    EXPECT_GE(total, long(255 * 3.14159 * (r * 0.55) * (r * 0.55))) << size;
    EXPECT_LE(total, long(255 * 3.14160 * (r + 1) * (r + 1))) << size;
    EXPECT_GE(total, previous) << size;
    previous = total;
  }
}

struct ProfileCase {
  uint32_t profile;
  int at16;  // value at distance 16 of a soft 64-pixel tip
};

class BrushTipProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(BrushTipProfile, SoftTipFallsFromCentreToEdge) {
  const ProfileCase& p = GetParam();
  ImagePtr m(imageCreate(64, 64, colorModeGray));
  ASSERT_EQ(brushTipRender(m.get(), p.profile, 64, 0, 0, 0, 65535), 1);
  // Hardness 0: no solid core, only the centre is full.
  int full = 0;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) full += at(m.get(), x, y) == 255;
  EXPECT_EQ(full, 1);
  EXPECT_EQ(at(m.get(), 32, 32), 255);
  EXPECT_EQ(at(m.get(), 48, 32), p.at16);
  EXPECT_EQ(at(m.get(), 32, 48), p.at16);
  // Falls monotonically along a radius and reaches (about) nothing at the rim.
  for (int32_t x = 33; x < 64; ++x) EXPECT_LE(at(m.get(), x, 32), at(m.get(), x - 1, 32)) << x;
  EXPECT_LE(at(m.get(), 0, 32), 1);
  EXPECT_EQ(at(m.get(), 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, BrushTipProfile,
                         ::testing::Values(ProfileCase{brushTipGaussian, 63}, ProfileCase{brushTipLinear, 127},
                                           ProfileCase{brushTipCosine, 127}));

TEST(BrushTip, AspectHalvesTheShortAxisAndAngleTurnsIt) {
  ImagePtr flat(imageCreate(64, 64, colorModeGray));
  ImagePtr turned(imageCreate(64, 64, colorModeGray));
  ASSERT_EQ(brushTipRender(flat.get(), brushTipLinear, 64, 0, 0, 0, 32768), 1);
  ASSERT_EQ(brushTipRender(turned.get(), brushTipLinear, 64, 0, 0, 90, 32768), 1);
  auto extent = [](const Image* m, bool alongX) {
    int n = 0;
    for (int32_t t = 0; t < 64; ++t) n += (alongX ? at(m, t, 32) : at(m, 32, t)) > 0;
    return n;
  };
  // Along x the full radius, along y half of it.
  EXPECT_NEAR(extent(flat.get(), true), 63, 1);
  EXPECT_NEAR(extent(flat.get(), false), 31, 1);
  EXPECT_NEAR(extent(turned.get(), true), 31, 1);
  EXPECT_NEAR(extent(turned.get(), false), 63, 1);
  // A quarter turn is the transpose, up to the rounding of the angle constant.
  for (int32_t y = 1; y < 64; ++y)
    for (int32_t x = 1; x < 64; ++x) ASSERT_NEAR(at(turned.get(), x, y), at(flat.get(), y, x), 2) << x << "," << y;
  // Aspect 0 counts as 1: a line along x, one row thick.
  ImagePtr line(imageCreate(64, 64, colorModeGray));
  ASSERT_EQ(brushTipRender(line.get(), brushTipGaussian, 64, 65535, 0, 0, 0), 1);
  EXPECT_GE(extent(line.get(), true), 63);
  EXPECT_EQ(extent(line.get(), false), 1);
  EXPECT_EQ(at(line.get(), 32, 31) + at(line.get(), 32, 33), 0);
}

TEST(BrushTip, SquareTipFitsTheImageAtAnyAngle) {
  ImagePtr straight(imageCreate(64, 64, colorModeGray));
  ImagePtr diagonal(imageCreate(64, 64, colorModeGray));
  ASSERT_EQ(brushTipRender(straight.get(), brushTipSquare | brushTipGaussian, 64, 65535, 0, 0, 65535), 1);
  ASSERT_EQ(brushTipRender(diagonal.get(), brushTipSquare | brushTipGaussian, 64, 65535, 0, 45, 65535), 1);
  // R = 32 / sqrt 2 = 22.6: the square reaches 22 pixels from the centre, not 23, and its corners are full.
  EXPECT_GT(at(straight.get(), 32 + 22, 32), 0);
  EXPECT_EQ(at(straight.get(), 32 + 23, 32), 0);
  EXPECT_EQ(at(straight.get(), 32 + 18, 32 + 18), 255);
  EXPECT_EQ(at(straight.get(), 32 + 23, 32 + 23), 0);
  for (int32_t t = 0; t < 64; ++t) {
    EXPECT_EQ(at(straight.get(), t, 0), 0);
    EXPECT_EQ(at(straight.get(), 0, t), 0);
  }
  // Turned by 45 degrees its corners touch the edges of the image.
  EXPECT_GT(at(diagonal.get(), 32, 0), 0);
  EXPECT_GT(at(diagonal.get(), 0, 32), 0);
  EXPECT_EQ(at(diagonal.get(), 32 + 18, 32 + 18), 0);
}

TEST(BrushTip, DegenerateSizesAndArguments) {
  EXPECT_EQ(brushTipCreate(brushTipRound, 0, 65535, 0, 0, 65535), nullptr);
  EXPECT_EQ(brushTipRender(nullptr, 0, 64, 0, 0, 0, 65535), 0);
  // Radius 0: solid where it reaches, instead of a division by a zero band.
  for (uint32_t flags : {uint32_t(brushTipGaussian), uint32_t(brushTipLinear), uint32_t(brushTipCosine),
                         uint32_t(brushTipSquare | brushTipCosine)}) {
    TipPtr one(brushTipCreate(flags, 1, 30000, 0, 0, 65535));
    ASSERT_TRUE(one);
    EXPECT_EQ(at(one->mask, 0, 0), 255);
    ImagePtr row(imageCreate(5, 1, colorModeGray));
    ASSERT_EQ(brushTipRender(row.get(), flags, 5, 30000, 0, 30, 1000), 1);
    EXPECT_EQ(at(row.get(), 2, 0), 255);
    EXPECT_EQ(at(row.get(), 0, 0) + at(row.get(), 1, 0) + at(row.get(), 3, 0) + at(row.get(), 4, 0), 0);
  }
  // An unknown profile writes nothing.
  ImagePtr kept(imageCreate(16, 16, colorModeGray));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      kept->channels[0].firstSample[y * imageChannelStride(kept.get(), 0) + x] = 77;
  ASSERT_EQ(brushTipRender(kept.get(), 3, 16, 0, 0, 0, 65535), 1);
  EXPECT_EQ(sum(kept.get()), 77L * 256);
}

TEST(BrushTip, RendersIntoAViewOfALargerMask) {
  ImagePtr big(imageCreate(256, 256, colorModeGray));
  ImagePtr view(imageCloneHeader(big.get()));
  ASSERT_EQ(imageSetView(view.get(), big.get(), 0, 0, 20, 20), 1);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) big->channels[0].firstSample[y * imageChannelStride(big.get(), 0) + x] = 9;
  ASSERT_EQ(brushTipRender(view.get(), brushTipRound | brushTipLinear, 20, 65535, 0, 0, 65535), 1);
  ImagePtr alone(imageCreate(20, 20, colorModeGray));
  ASSERT_EQ(brushTipRender(alone.get(), brushTipRound | brushTipLinear, 20, 65535, 0, 0, 65535), 1);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      int expected = x < 20 && y < 20 ? at(alone.get(), x, y) : 9;
      ASSERT_EQ(at(big.get(), x, y), expected) << x << "," << y;
    }
}
