// The current brush: its state after start-up, the stamp as a view of the mask, the shape bits, the
// hardness switch and the inverted preview.
#include <gtest/gtest.h>

#include <vector>

#include "image/brushTip.h"
#include "image/image.h"
#include "palettes/currentBrush.h"

namespace {

// Copies channel 0 row by row into a packed array of width times height. The stride and pixel step
// come from the image, so a stamp that lies inside the wide mask compares equal to a separate
// image with the same samples.
std::vector<uint8_t> samplesOf(const Image* image) {
  std::vector<uint8_t> out;
  const ImageChannel& ch = image->channels[0];
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x)
      out.push_back(ch.firstSample[y * imageChannelStride(image, 0) + x * ch.pixelStep]);
  return out;
}

// The samples brushTipRender gives on a fresh image of the size.
std::vector<uint8_t> renderAt(int32_t size, uint16_t hardness) {
  Image* image = imageCreate(size, size, colorModeGray);
  // Only size and hardness come from the caller. Shape, spacing, angle and aspect are the current
  // brush's, so a test must set those before it asks for the expected samples.
  brushTipRender(image, brushGetShapeFlags(), uint32_t(size), hardness, uint16_t(brushGetSpacing()),
                 brushGetAngle(), uint16_t(brushGetAspect()));
  std::vector<uint8_t> out = samplesOf(image);
  imageFree(image);
  return out;
}

// Adds x without a pixel step, which suits the mask's single grey channel of adjacent bytes. The
// address is used to prove that the stamp shares the mask's memory.
uint8_t* maskAt(int32_t x, int32_t y) {
  Image* mask = brushGetMask();
  return mask->channels[0].firstSample + y * imageChannelStride(mask, 0) + x;
}

// Runs before the brush is set up: without memory there is no mask, stamp or preview, and nothing is
// left allocated.
TEST(CurrentBrushWithoutMemory, HasNoStamp) {
  // With 0 the first allocation fails. With 1 one succeeds and the next fails, so the piece
  // already obtained has to be given back; the live count shows whether it was.
  for (int64_t allowed : {0, 1}) {
    SCOPED_TRACE(allowed);
    int64_t live = imageLiveAllocationCount();
    imageFailAllocationsAfter(allowed);
    EXPECT_EQ(brushMaskEnsure(), 0u);
    EXPECT_EQ(brushUpdateStamp(), 0u);
    EXPECT_EQ(brushUpdatePreview(), 0u);
    // Lifts the limit again, as later tests need working allocations.
    imageFailAllocationsAfter(-1);
    EXPECT_EQ(brushGetMask(), nullptr);
    EXPECT_EQ(brushGetStamp(), nullptr);
    EXPECT_EQ(brushGetPreview(), nullptr);
    EXPECT_EQ(imageLiveAllocationCount(), live);
  }
}

// One brush for the whole program: every test starts from the state brushInit leaves.
class CurrentBrush : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Before brushInit there is no stamp, and diameter and spacing have starting values other than
    // the 25 that it sets.
    EXPECT_EQ(brushGetStamp(), nullptr);
    EXPECT_EQ(brushGetDiameter(), 32u);
    EXPECT_EQ(brushGetSpacing(), 30u);
    brushSetPreviewGrey(200);
    ASSERT_EQ(brushInit(), 1);
  }
  // Puts every setting back by hand, because a second brushInit leaves an initialised brush as it
  // is. The preview grey is not covered: a test that changes it must restore it.
  void TearDown() override {
    brushSetDiameter(25);
    brushSetSpacing(25);
    brushSetAspect(65535);
    brushSetHardness(0);
    brushSetAngle(0);
    brushSetShapeFlags(0);
    brushSetUseHardness(1);
  }
};

TEST_F(CurrentBrush, StateAfterInit) {
  struct {
    const char* what;
    uint32_t value, expected;
  } rows[] = {
      {"diameter", brushGetDiameter(), 25},   {"spacing", brushGetSpacing(), 25},
      {"aspect", brushGetAspect(), 65535},    {"hardness", brushGetHardness(), 0},
      {"angle", brushGetAngle(), 0},          {"shape flags", brushGetShapeFlags(), 0},
      {"use hardness", brushGetUseHardness(), 1},
  };
  for (const auto& r : rows) EXPECT_EQ(r.value, r.expected) << r.what;
  Image* mask = brushGetMask();
  Image* stamp = brushGetStamp();
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(stamp, nullptr);
  EXPECT_EQ(mask->width, 256);
  EXPECT_EQ(mask->height, 256);
  EXPECT_EQ(mask->colorMode, colorModeGray);
  EXPECT_EQ(stamp->width, 25);
  EXPECT_EQ(stamp->height, 25);
  // The stamp is a centred window on the 256 by 256 mask, with its corner at (256 - 25) / 2 = 115,
  // rounded down. Its first sample is the mask's own byte, not a copy.
  EXPECT_EQ(stamp->channels[0].firstSample, maskAt(115, 115));
  ASSERT_NE(brushGetPreview(), nullptr);
  EXPECT_EQ(brushGetPreview()->width, 96);
  EXPECT_EQ(brushGetPreview()->height, 96);
  // The stamp holds the rendered tip: solid at the centre.
  EXPECT_EQ(*maskAt(127, 127), 255);
}

TEST_F(CurrentBrush, DiameterMovesTheViewWithinTheMask) {
  Image* stamp = brushGetStamp();
  // The accepted range is 2 to 256. The last value, 65561, has 25 in its low 16 bits, so it would
  // slip through if it were cut to 16 bits before the check.
  for (uint32_t refused : {0u, 1u, 257u, 65536u + 25u}) {
    EXPECT_EQ(brushSetDiameter(refused), 0u) << refused;
    EXPECT_EQ(brushGetDiameter(), 25u);
    EXPECT_EQ(stamp->width, 25);
    EXPECT_EQ(stamp->channels[0].firstSample, maskAt(115, 115));
  }
  struct {
    uint32_t diameter;
    // Half the space left over, rounded down: for 3 it is (256 - 3) / 2 = 126, for 256 it is 0.
    int32_t corner;
  } cases[] = {{256, 0}, {2, 127}, {3, 126}, {64, 96}, {25, 115}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diameter);
    EXPECT_EQ(brushSetDiameter(c.diameter), 1u);
    EXPECT_EQ(brushGetDiameter(), c.diameter);
    // The same image object is moved over the mask, so a pointer held by a caller stays valid. It
    // keeps the mask's stride, not one that fits its own width.
    EXPECT_EQ(brushGetStamp(), stamp);
    EXPECT_EQ(stamp->width, int32_t(c.diameter));
    EXPECT_EQ(stamp->height, int32_t(c.diameter));
    EXPECT_EQ(stamp->channels[0].firstSample, maskAt(c.corner, c.corner));
    EXPECT_EQ(imageChannelStride(stamp, 0), imageChannelStride(brushGetMask(), 0));
  }
}

TEST_F(CurrentBrush, TypeAndSoftnessKeepEachOthersBits) {
  struct {
    bool type;
    uint32_t value, flags;
  } steps[] = {{false, 2, 2}, {true, 16, 18}, {false, 1, 17}, {true, 0, 1}, {false, 0, 0}};
  for (const auto& s : steps) {
    EXPECT_EQ(s.type ? brushSetType(s.value) : brushSetSoftness(s.value), 1u);
    EXPECT_EQ(brushGetShapeFlags(), s.flags);
  }
}

TEST_F(CurrentBrush, UseHardnessOffRendersHard) {
  brushSetDiameter(40);
  // After a diameter change the stamp is rendered by an explicit call, whereas switching the use
  // of hardness below renders it at once.
  brushUpdateStamp();
  std::vector<uint8_t> soft = samplesOf(brushGetStamp());
  EXPECT_EQ(soft, renderAt(40, 0));
  brushSetUseHardness(0);
  EXPECT_EQ(brushGetUseHardness(), 0u);
  // The stored hardness is still 0. Only the rendering uses 65535 in its place, so switching back
  // restores the soft tip.
  EXPECT_EQ(brushGetHardness(), 0u);
  EXPECT_EQ(samplesOf(brushGetStamp()), renderAt(40, 65535));
  EXPECT_NE(samplesOf(brushGetStamp()), soft);
  brushSetUseHardness(1);
  EXPECT_EQ(samplesOf(brushGetStamp()), soft);
}

TEST_F(CurrentBrush, PreviewIsTheInvertedRenderOnTheGivenGrey) {
  brushSetHardness(30000);
  brushSetSoftness(brushSoftnessLinear);
  for (uint32_t grey : {200u, 255u, 0u, 128u}) {
    SCOPED_TRACE(grey);
    brushSetPreviewGrey(grey);
    brushUpdatePreview();
    std::vector<uint8_t> rendered = renderAt(96, 30000);
    // Empty samples become the grey itself and solid ones become 0. In between, a sample of 100 on
    // grey 200 gives 155 * 200 / 255 = 121, rounded down.
    for (uint8_t& v : rendered) v = uint8_t((255 - v) * grey / 255);
    EXPECT_EQ(samplesOf(brushGetPreview()), rendered);
    EXPECT_EQ(samplesOf(brushGetPreview())[0], grey);  // the corner is empty
    EXPECT_EQ(samplesOf(brushGetPreview())[48 * 96 + 48], 0);
  }
  // TearDown does not reset the grey.
  brushSetPreviewGrey(200);
}

TEST_F(CurrentBrush, DiameterDoesNotChangeThePreview) {
  brushUpdatePreview();
  std::vector<uint8_t> before = samplesOf(brushGetPreview());
  brushSetDiameter(200);
  brushUpdatePreview();
  EXPECT_EQ(samplesOf(brushGetPreview()), before);
}

TEST_F(CurrentBrush, SecondInitChangesNothing) {
  // These values differ from the ones brushInit sets, so a second initialisation that took effect
  // would show.
  brushSetDiameter(80);
  brushSetSpacing(7);
  brushSetShapeFlags(17);
  Image* stamp = brushGetStamp();
  Image* preview = brushGetPreview();
  std::vector<uint8_t> previewBefore = samplesOf(preview);
  EXPECT_EQ(brushInit(), 1);
  EXPECT_EQ(brushGetDiameter(), 80u);
  EXPECT_EQ(brushGetSpacing(), 7u);
  EXPECT_EQ(brushGetShapeFlags(), 17u);
  EXPECT_EQ(brushGetStamp(), stamp);
  EXPECT_EQ(brushGetPreview(), preview);
  EXPECT_EQ(samplesOf(preview), previewBefore);
}

// At namespace scope because the listener is a lambda without captures and cannot reach a local of
// the test. The third switch comes after the listener is removed and adds nothing to the count of
// two.
int listenerCalls = 0;
TEST_F(CurrentBrush, UseHardnessTellsThePreviewListener) {
  brushSetPreviewListener([] { ++listenerCalls; });
  brushSetUseHardness(0);
  brushSetUseHardness(1);
  brushSetPreviewListener(nullptr);
  brushSetUseHardness(0);
  EXPECT_EQ(listenerCalls, 2);
}

}  // namespace
