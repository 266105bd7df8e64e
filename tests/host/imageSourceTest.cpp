// Image sources: the setters and the slots that need no run behind them.
#include <gtest/gtest.h>

#include "host/imageSource.h"
#include "image/image.h"

TEST(ImageSource, BoundsSizeModeAndNameOfAnImage) {
  ImageSource* source = imageSourceCreate();
  ASSERT_NE(source, nullptr);
  Image* image = imageCreate(64, 32, colorModeGray);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(imageSourceSetImage(source, image), 1);
  EXPECT_EQ(imageSourceOffset(source, 10, 20), 1);
  int32_t l = 0, t = 0, r = 0, b = 0;
  EXPECT_EQ(imageSourceGetBounds(source, &l, &t, &r, &b), 1u);
  EXPECT_EQ(l, 10);
  EXPECT_EQ(t, 20);
  EXPECT_EQ(r, 74);
  EXPECT_EQ(b, 52);
  EXPECT_EQ(imageSourceGetBounds(source, nullptr, nullptr, nullptr, nullptr), 1u);
  int32_t w = 0, h = 0;
  EXPECT_EQ(imageSourceGetSize(source, &w, nullptr), 1u);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(imageSourceGetSize(source, nullptr, &h), 1u);
  EXPECT_EQ(h, 32);
  uint32_t mode = 0, kind = 9;
  EXPECT_EQ(imageSourceGetMode(source, &mode), 1u);
  EXPECT_EQ(mode, (uint32_t)colorModeGray);
  EXPECT_EQ(imageSourceGetType(source, &kind), 1u);
  EXPECT_EQ(kind, 0u);
  EXPECT_EQ(imageSourceGetType(source, nullptr), 1u);

  std::string longName(300, 'n');
  EXPECT_EQ(imageSourceSetName(source, longName.c_str()), 1);
  char name[300];
  EXPECT_EQ(imageSourceGetName(source, name, sizeof name), 1u);
  EXPECT_EQ(std::string(name), std::string(255, 'n'));
  char shortName[4];
  EXPECT_EQ(imageSourceGetName(source, shortName, sizeof shortName), 1u);
  EXPECT_STREQ(shortName, "nnn");
  EXPECT_EQ(imageSourceGetName(source, nullptr, 4), 0u);
  EXPECT_EQ(imageSourceSetReadCallback(source, nullptr, nullptr, nullptr), 0);

  // The source does not own a readable image: freeing it leaves the image alone.
  EXPECT_EQ(imageSourceFree(source), 1u);
  EXPECT_EQ(image->width, 64);
  imageFree(image);
}

TEST(ImageSource, OwnedRgbImageAndNullSources) {
  ImageSource* rgb = imageSourceCreateRgb(16, 8);
  ASSERT_NE(rgb, nullptr);
  uint32_t kind = 0, mode = 0;
  imageSourceGetType(rgb, &kind);
  EXPECT_EQ(kind, (uint32_t)imageSourceOwnsRgb);
  imageSourceGetMode(rgb, &mode);
  EXPECT_EQ(mode, (uint32_t)colorModeRgb);
  EXPECT_EQ(imageSourceFree(rgb), 1u);
  EXPECT_EQ(imageSourceFree(nullptr), 0u);
  EXPECT_EQ(imageSourceGetType(nullptr, &kind), 0u);
  EXPECT_EQ(imageSourceGetBounds(nullptr, nullptr, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(imageSourceSetType(nullptr, 1), 0);
  const ImageSourceSuite* suite = imageSourceSuiteGet();
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(suite->header->version, 1u);
  EXPECT_EQ(suite->getSize, &imageSourceGetSize);
}
