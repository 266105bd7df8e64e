// Folder registration at start-up: every folder scanned with recursion, then 'Math' or its message.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/colorConvert.h"
#include "host/pluginStartup.h"
#include "image/colorModel.h"
#include "host/serverRegistry.h"
#include "math/mathSuite.h"
#include "tests/host/hostTestSupport.h"

namespace {

std::vector<std::string> shown;

int recordMessage(void*, const char* text, const char* caption, uint32_t type) {
  shown.push_back(std::string(text) + "|" + caption + "|" + std::to_string(type));
  // What had been logged when the message came up.
  std::printf("(message)\n");
  return 1;
}

}  // namespace

TEST(Startup, FolderRegistrationFindsMathAndReportsItsAbsence) {
  pluginStartupSetMessageBox(recordMessage);
  hostFreshStart();
  testing::internal::CaptureStdout();
  EXPECT_EQ(pluginFoldersRegisterIn((fixturePath("tree") + "\\").c_str()), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(mathSuiteIsMissing(), 0);
  EXPECT_TRUE(shown.empty());
  ASSERT_NE(mathSuite, nullptr);
  double m[9];
  mathSuite->mathIdentity(m);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[1], 0.0);
  // The Lab tables are built once the suite is there, and colour conversion reaches them.
  EXPECT_EQ(labTablesReady(), 1);
  ColorRecord white = {8, 64, 0, 0, {255, 255, 255, 0}, {0, 0, 0, 0}};
  EXPECT_EQ(colorConvert(&white), 1u);
  EXPECT_NEAR((double)white.result[0], 255.0, 1.0);
  EXPECT_NEAR((double)white.result[1], 128.0, 1.0);
  EXPECT_NEAR((double)white.result[2], 128.0, 1.0);
  testing::internal::CaptureStdout();
  EXPECT_NE(serverFind("ImageFilter", "Tree Filter"), nullptr);
  EXPECT_NE(serverFind("ImageImporter", "Tree Import"), nullptr);  // found in plugins\import\extra
  EXPECT_NE(serverFind("APISuite", "Math"), nullptr);
  testing::internal::GetCapturedStdout();

  // Without 'Math' the message comes after every other registration, and the flag stays set.
  const MathSuite* kept = mathSuite;
  hostFreshStart();
  testing::internal::CaptureStdout();
  EXPECT_EQ(pluginFoldersRegisterIn((fixturePath("bare") + "\\").c_str()), 1);
  std::vector<std::string> lines = outputLines(testing::internal::GetCapturedStdout());
  EXPECT_EQ(mathSuiteIsMissing(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "FATAL ERROR: unable to start 'Math'|Ardentia error...|0");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "server registered, ok");
  EXPECT_EQ(lines[lines.size() - 2], "cannot find server class APISuite");
  EXPECT_EQ(lines[lines.size() - 1], "(message)");
  EXPECT_EQ(mathSuite, kept);
  pluginStartupSetMessageBox(nullptr);
}
