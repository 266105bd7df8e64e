// A plug-in written in C from the plug-in header alone, driven through the host: its 'Math' table
// called slot by slot, an image view inverted through the Image's channel layout, and the
// monitor-calibrator block filled.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/hostBlock.h"
#include "host/pluginApi.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/image.h"
#include "tests/host/hostTestSupport.h"

namespace {

ServerRecord* loadCPlugin(const char* className, const char* name) {
  hostFreshStart();
  testing::internal::CaptureStdout();
  hostLoadPlugin(fixturePath("cPlugin\\cPlugin.dll").c_str());
  ServerRecord* record = serverFind(className, name);
  testing::internal::GetCapturedStdout();
  return record;
}

uint8_t& sampleAt(Image* image, int k, int x, int y) {
  ImageChannel& c = image->channels[k];
  return c.firstSample[(ptrdiff_t)y * (image->width * c.pixelStep + c.rowSkip) + (ptrdiff_t)x * c.pixelStep];
}

}  // namespace

TEST(CPlugin, MathTableIsCalledThroughItsSlotTypes) {
  ASSERT_NE(loadCPlugin("APISuite", "C Math"), nullptr);
  void* table = nullptr;
  testing::internal::CaptureStdout();
  ASSERT_EQ(apiSuiteAcquireSized("C Math", mathSuiteVersion, mathSuiteMinimumSize, &table), 1);
  testing::internal::GetCapturedStdout();
  const MathSuite* math = static_cast<const MathSuite*>(table);
  EXPECT_EQ(math->versionRecord->version, 4u);
  double m[9], g[9], product[9];
  ASSERT_EQ(math->mathIdentity(m), 1);
  ASSERT_EQ(math->mathSetRow(m, 0, 2, 0, 5), 1);  // doubles after a word: the stack layout matters
  ASSERT_EQ(math->mathIdentity(g), 1);
  ASSERT_EQ(math->mathSetRow(g, 1, 0, 3, -1), 1);
  EXPECT_EQ(math->mathSetRow(g, 3, 0, 0, 0), 0);
  ASSERT_EQ(math->mathMultiply(product, m, g), 1);
  const double expected[9] = {2, 0, 5, 0, 3, -1, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(product[i], expected[i]) << i;
  // A double comes back in the FPU register, as the C convention has it.
  EXPECT_NEAR(math->mathDistance(1, 1, 4, 5), 5.0, 1e-12);
  EXPECT_EQ(apiSuiteRelease(table), 1);
}

TEST(CPlugin, PixelFilterInvertsTheViewItIsSent) {
  ServerRecord* record = loadCPlugin("PixelFilter", "C Invert");
  ASSERT_NE(record, nullptr);
  ServerInstance* instance = serverInstanceCreate(record);
  ASSERT_NE(instance, nullptr);
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};
  // Opened, the server checks the image suite of the block: it made and freed an image through it.
  ASSERT_EQ(hostSendMessage(instance, serverMessageOpen, &open), (uint32_t)serverResultOk);

  // A 5 by 4 RGB image (rows padded to 16 bytes); the server gets the 3 by 2 view at (1, 1).
  Image* image = imageCreate(5, 4, colorModeRgb);
  ASSERT_NE(image, nullptr);
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) sampleAt(image, k, x, y) = uint8_t(10 * k + 20 * y + x);
  // Samples are interleaved blue, green, red: the row starts at the lowest channel's first sample.
  uint8_t* rows = image->channels[0].firstSample;
  for (int k = 1; k < 3; ++k) rows = std::min(rows, image->channels[k].firstSample);
  const int stride = 5 * 3 + image->channels[0].rowSkip;
  for (int y = 0; y < 4; ++y) std::memset(rows + y * stride + 15, 0x5A, size_t(stride - 15));
  Image* view = imageCloneHeader(image);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(imageSetView(view, image, 1, 1, 3, 2), 1);
  PixelFilterRenderParams render = {0, view, nullptr};
  EXPECT_EQ(hostSendMessage(instance, pixelFilterMessageRender, &render), (uint32_t)serverResultOk);
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        uint8_t before = uint8_t(10 * k + 20 * y + x);
        bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
        EXPECT_EQ(sampleAt(image, k, x, y), inside ? uint8_t(255 - before) : before) << k << " " << x << " " << y;
      }
  for (int y = 0; y < 4; ++y)
    for (int i = 15; i < stride; ++i) EXPECT_EQ(rows[y * stride + i], 0x5A) << "padding of row " << y;
  imageFree(view);
  imageFree(image);
  hostSendMessage(instance, serverMessageClose, &open);
  serverInstanceDestroy(instance);
}

TEST(CPlugin, CalibratorFillsTheMonitorBlock) {
  ServerRecord* record = loadCPlugin("MonitorCalibrator", "C Calibrator");
  ASSERT_NE(record, nullptr);
  ServerInstance* instance = serverInstanceCreate(record);
  ASSERT_NE(instance, nullptr);
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};
  ASSERT_EQ(hostSendMessage(instance, serverMessageOpen, &open), (uint32_t)serverResultOk);
  float gammas[3] = {1.0f, 1.2f, 1.4f};
  MonitorCalibratorParams params = {&block, gammas, 0, 0, 0};
  EXPECT_EQ(hostSendMessage(instance, monitorCalibratorMessageSetUp, &params), (uint32_t)serverResultOk);
  EXPECT_EQ(params.result, 1u);
  for (float g : gammas) EXPECT_FLOAT_EQ(g, 1.8f);
  hostSendMessage(instance, serverMessageClose, &open);
  serverInstanceDestroy(instance);
}
