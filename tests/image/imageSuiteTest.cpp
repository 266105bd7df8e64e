// The image suite for plug-ins: its table layout and every slot with good and bad arguments.
#include <gtest/gtest.h>

#include <cstring>

#include "image/imageSuite.h"
#include "tests/image/imageSuiteExercise.h"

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
  s->imageBlit(rgb, other, 2, 2, 100, 100, -50, -50, 0);
  s->imageStretch(rgb, other, -8, -8, 64, 64, 0, 0, 4, 4, 0x100);
  s->imageStretch(rgb, other, 0, 0, 4, 4, -8, -8, 64, 64, 0x200);
  s->imageCompositeBlend(rgb, other, -3, 3, 1000, 1000, 2, -7, 5);
  s->imageFree(other);
  s->imageFree(rgb);
}
