// The image suite from the plug-in side: the test server receives it through the host's HostBlock and
// calls every slot with good and bad arguments across the library boundary.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/imageSuite.h"
#include "plugins/testImageSuite/testImageSuite.h"

namespace {

std::string serverPath() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return std::string(folder) + "fixtures\\imageSuite\\testImageSuite.dll";
}

}  // namespace

TEST(ImageSuitePlugin, EverySlotFromThePluginSide) {
  testing::internal::CaptureStdout();
  hostReset();
  hostSetModule(GetModuleHandleA(nullptr));
  hostStart();
  int loaded = hostLoadPlugin(serverPath().c_str());
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(loaded, 1) << serverPath();
  ServerRecord* server = serverFind("ImageSuiteTest", "Exercise");
  ASSERT_NE(server, nullptr);
  ServerInstance* instance = serverInstanceCreate(server);
  ASSERT_NE(instance, nullptr);

  HostBlock block;
  ASSERT_EQ(hostBlockInit(&block), 1);
  EXPECT_EQ(block.imageSuite, imageSuiteGetTable());
  block.module = serverInstanceGetModule(instance);
  // The words a plug-in reads: 0 the address of the version record, 1 to 34 the slots.
  const uint32_t* words = reinterpret_cast<const uint32_t*>(block.imageSuite);
  ASSERT_NE(words, nullptr);
  const uint32_t* version = reinterpret_cast<const uint32_t*>(uintptr_t(words[0]));
  EXPECT_EQ(version[0], 2u);
  EXPECT_EQ(version[1], 0u);
  EXPECT_EQ(words[1], uint32_t(uintptr_t(imageSuiteGetTable()->imageCreate)));
  EXPECT_EQ(words[34], uint32_t(uintptr_t(imageSuiteGetTable()->imageRotate90Ccw)));

  ServerOpenParams open = {&block};
  testing::internal::CaptureStdout();
  EXPECT_EQ(hostSendMessage(instance, serverMessageOpen, &open), uint32_t(serverResultOk));
  char report[4096] = "";
  ImageSuiteTestRequest request = {&block, report, sizeof report, 999};
  uint32_t result = hostSendMessage(instance, serverClassMessage(1), &request);
  EXPECT_EQ(hostSendMessage(instance, serverMessageClose, &open), uint32_t(serverResultOk));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, uint32_t(serverResultOk));
  EXPECT_EQ(request.failures, 0u) << report;
  serverInstanceDestroy(instance);
  testing::internal::CaptureStdout();
  hostReset();
  testing::internal::GetCapturedStdout();
}
