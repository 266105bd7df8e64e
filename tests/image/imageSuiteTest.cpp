// The image suite for plug-ins: its table layout and every slot with good and bad arguments.
#include <gtest/gtest.h>

#include <cstring>

#include "image/imageSuite.h"
#include "tests/image/imageSuiteExercise.h"

// Tests the function table through which plug-ins reach the image engine. Each test fetches the
// table with imageSuiteGetTable and works through its slots. One pins the table's layout, one
// hands the table to a shared exercise that returns a failure count and a text report, and two
// pass bad arguments: headers with one broken field, then random modes, sizes and rectangles.
// Images come from the table's imageCreate or imageCloneHeader and go back through its imageFree.
TEST(ImageSuite, TableHasTheVersionRecordAndThirtyFourSlots) {
  const ImageSuite* suite = imageSuiteGetTable();
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(suite, imageSuiteGetTable());
  // Word 0 leads to {2, 0}; the slots follow, none missing.
  ASSERT_EQ(sizeof(ImageSuite), (1 + 34) * sizeof(void*));
  const uint32_t* version = reinterpret_cast<const uint32_t*>(suite->versionRecord);
  EXPECT_EQ(version[0], 2u);
  EXPECT_EQ(version[1], 0u);
  void* words[35];
  // The ASSERT on the size has to come first, because this copy reads 35 words and would run past
  // a shorter struct. Copying lets members of different pointer types be compared with null in one
  // loop.
  std::memcpy(words, suite, sizeof(words));
  for (int n = 0; n < 35; ++n) EXPECT_NE(words[n], nullptr) << "word " << n;
  EXPECT_EQ(offsetof(ImageSuite, imageCreate), 1 * sizeof(void*));
  EXPECT_EQ(offsetof(ImageSuite, imageRotate90Ccw), 34 * sizeof(void*));
}

TEST(ImageSuite, EverySlotWithGoodAndBadArguments) {
  char report[4096];
  int failures = imageSuiteExercise::run(imageSuiteGetTable(), report, sizeof(report));
  EXPECT_EQ(failures, 0) << report;
}

TEST(ImageSuite, ForgedHeadersAreRefusedBeforeTheEngineReadsThem) {
  const ImageSuite* s = imageSuiteGetTable();
  Image* rgb = s->imageCreate(4, 4, colorModeRgb);
  ASSERT_NE(rgb, nullptr);
  Image* other = s->imageCreate(4, 4, colorModeRgb);
  ASSERT_NE(other, nullptr);
  struct Forge {
    const char* what;
    void (*apply)(Image*);
  };
  const Forge forges[] = {
      {"too many channels", [](Image* i) { i->channelCount = 9; }},
      {"unknown mode", [](Image* i) { i->colorMode = 3; }},
      {"negative width", [](Image* i) { i->width = -4; }},
      {"no samples", [](Image* i) { i->channels[1].firstSample = nullptr; }},
      {"zero step", [](Image* i) { i->channels[2].pixelStep = 0; }},
      {"negative row skip", [](Image* i) { i->channels[0].rowSkip = -100; }},
  };
  for (const Forge& f : forges) {
    // The copy is shallow: forged shares the samples of rgb and lives on the stack, so it is not
    // freed and rgb stays whole for the next case. Both images are 4 by 4 RGB, so size and mode
    // give the calls no other reason to refuse.
    Image forged = *rgb;
    f.apply(&forged);
    EXPECT_EQ(s->imageBlit(&forged, other, 0, 0, 4, 4, 0, 0, 0), 0) << f.what;
    EXPECT_EQ(s->imageBlit(other, &forged, 0, 0, 4, 4, 0, 0, 0), 0) << f.what;
    EXPECT_EQ(s->imageDuplicate(&forged), nullptr) << f.what;
    EXPECT_EQ(s->imageStretch(&forged, other, 0, 0, 4, 4, 0, 0, 4, 4, 0x100), 0) << f.what;
    EXPECT_EQ(s->imageFlipHorizontal(other, &forged), 0) << f.what;
    EXPECT_EQ(s->imageRotate90Cw(&forged, other), 0) << f.what;
    ImageSuiteRect r;
    EXPECT_EQ(s->imageContentBounds(&forged, &r, 0, 0), 0) << f.what;
    EXPECT_EQ(s->imageCompositeBlend(&forged, other, 0, 0, 4, 4, 0, 0, 0), 0) << f.what;
    const uint8_t color[3] = {1, 2, 3};
    EXPECT_EQ(s->imageFillColor(&forged, color, colorModeRgb), 0) << f.what;
  }
  // Rectangles reaching outside an image are clipped or refused, never written past the samples.
  EXPECT_EQ(s->imageSetView(other, rgb, -1, 0, 2, 2), 0);
  EXPECT_EQ(s->imageSetView(other, rgb, 3, 3, 2, 2), 0);
  // The results are dropped, since both clipping and refusing are allowed. other still has its own
  // samples here because both imageSetView calls were refused: 3 + 2 = 5 is past the width of 4.
  s->imageBlit(rgb, other, 2, 2, 100, 100, -50, -50, 0);
  s->imageStretch(rgb, other, -8, -8, 64, 64, 0, 0, 4, 4, 0x100);
  s->imageStretch(rgb, other, 0, 0, 4, 4, -8, -8, 64, 64, 0x200);
  s->imageCompositeBlend(rgb, other, -3, 3, 1000, 1000, 2, -7, 5);
  s->imageFree(other);
  s->imageFree(rgb);
}

// Random modes, sizes, rectangles and operations through every image slot: whatever a plug-in
// passes, the engine stays inside the samples (the sanitizers watch every access).
TEST(ImageSuite, RandomArgumentsStayInsideTheImages) {
  const ImageSuite* s = imageSuiteGetTable();
  const int32_t modes[] = {colorModeBitmap, colorModeGray, colorModePalette, colorModeRgb, colorModeCmyk,
                           colorModeLab};
  uint32_t seed = 12345;
  auto next = [&seed]() {
    // A linear congruential generator with a fixed seed, wrapping at 32 bits. The low 8 bits are
    // dropped because, with a power-of-two modulus, they repeat after at most 256 steps. C++
    // leaves the evaluation order of call arguments open, so the same seed can give other calls
    // under another compiler.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
  };
  // Gives -12 to 28 while image sides run from 1 to 24, so positions fall before, inside and past
  // an image. size gives -6 to 38, zero and negative extents included.
  auto coord = [&]() { return int32_t(next() % 41) - 12; };
  auto size = [&]() { return int32_t(next() % 45) - 6; };
  int done = 0;
  for (int round = 0; round < 20000; ++round) {
    int32_t mode1 = modes[next() % 6], mode2 = next() % 3 ? mode1 : modes[next() % 6];
    Image* a = s->imageCreate(1 + next() % 24, 1 + next() % 24, mode1);
    Image* b = s->imageCreate(1 + next() % 24, 1 + next() % 24, mode2);
    ASSERT_TRUE(a && b);
    uint8_t palette[3 * 256] = {};
    // The size runs from 0 to 299 although the array holds 256 entries, so the engine also meets a
    // size larger than the palette. The array outlives a, which is freed before the round ends.
    if (next() % 2) a->channels[0].palette = palette, a->channels[0].paletteSize = next() % 300;
    const uint32_t ops[] = {0, 1, 2, 3, 4, 0x10000, 0x20000, 0x30000, 7, 0x40000};
    switch (next() % 9) {
      case 0: done += s->imageBlit(a, b, coord(), coord(), size(), size(), coord(), coord(), ops[next() % 10]); break;
      case 1: {
        const uint32_t flags[] = {0, 0x100, 0x200, 0x300};
        done += s->imageStretch(a, b, coord(), coord(), size(), size(), coord(), coord(), size(), size(),
                                flags[next() % 4]);
        break;
      }
      case 2: done += s->imageCompositeBlend(a, b, coord(), coord(), size(), size(), coord(), coord(), next() % 20); break;
      case 3: {
        Image* view = s->imageCloneHeader(a);
        ASSERT_TRUE(view);
        if (s->imageSetView(view, a, coord(), coord(), size(), size())) s->imageBlit(view, b, 0, 0, 30, 30, 0, 0, 0);
        s->imageFree(view);
        break;
      }
      case 4: {
        const uint8_t color[4] = {uint8_t(next()), uint8_t(next()), uint8_t(next()), uint8_t(next())};
        const int32_t colorModes[] = {2, 8, 16, 32, 64, 1, 0};
        s->imageFillColor(a, color, colorModes[next() % 7]);
        break;
      }
      case 5:
        s->imageFlipHorizontal(a, b);
        s->imageFlipVertical(b, a);
        s->imageRotate180(a, b);
        break;
      case 6:
        s->imageRotate90Cw(a, b);
        s->imageRotate90Ccw(b, a);
        break;
      case 7: {
        ImageSuiteRect r;
        s->imageContentBounds(a, &r, int32_t(next() % 6) - 1, int32_t(next() % 300) - 20);
        break;
      }
      case 8: {
        Image* alpha = s->imageCreate(1 + next() % 24, 1 + next() % 24, colorModeGray);
        const uint32_t background[4] = {next() % 256, next() % 256, next() % 256, next() % 256};
        s->imageMatte(b, a, alpha, background);
        s->imageFree(alpha);
        break;
      }
    }
    s->imageFree(a);
    s->imageFree(b);
  }
  // Enough of the calls did real work, not only refusals.
  EXPECT_GT(done, 1000);
}
