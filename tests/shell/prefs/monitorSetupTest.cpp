// Monitor Setup... through a MonitorCalibrator server "Default": the gammas offered, applied when
// the server says so and only when they can be used, and the messages when there is no server.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/hostBlock.h"
#include "host/serverRegistry.h"
#include "image/lookup.h"
#include "shell/prefs/monitorSetup.h"
#include "shell/prefs/prefs.h"

namespace {

// Runs the monitor setup command against small calibrator libraries loaded as plugins and watches
// its effects from outside. Messages and redraws arrive through hook functions that write to two
// globals, the library reports its calls in a log file beside itself, and the resulting gammas are
// read back from the preferences. Host and preferences are global too, so the fixture resets them,
// and clears the recorders, before each test.
std::vector<std::string> shown;
int captureMessage(const char* text, const char* caption) {
  shown.push_back(std::string(caption) + ": " + text);
  return 1;
}
int redraws;
void countRedraw() { ++redraws; }

std::string calibratorPath(const char* variant) {
  char folder[MAX_PATH];
  hostSetModule(GetModuleHandleA(nullptr));
  hostGetProgramDir(folder, sizeof folder);
  // The program folder must end in a backslash, as the fixture path is appended to it directly.
  return std::string(folder) + "fixtures\\monitor\\" + variant + "\\calibrator.dll";
}

std::vector<std::string> logLines(const std::string& library) {
  std::vector<std::string> lines;
  std::ifstream file(library + ".log");
  std::string line;
  while (std::getline(file, line)) {
    // Drops a carriage return left at the line end, so the lines compare equal to plain literals.
    // A missing log gives an empty list.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class MonitorSetup : public testing::Test {
 protected:
  void SetUp() override {
    // The host's start-up output is captured and thrown away to keep it out of the test report.
    testing::internal::CaptureStdout();
    hostReset();
    hostSetModule(GetModuleHandleA(nullptr));
    hostStart();
    testing::internal::GetCapturedStdout();
    prefsInit();
    shown.clear();
    redraws = 0;
    monitorSetupSetMessageProc(captureMessage);
    monitorSetupSetRedrawProc(countRedraw);
  }
  void TearDown() override {
    // The hooks are taken out before the host is reset, so nothing done from here on is recorded.
    monitorSetupSetMessageProc(nullptr);
    monitorSetupSetRedrawProc(nullptr);
    testing::internal::CaptureStdout();
    hostReset();
    testing::internal::GetCapturedStdout();
  }
  std::string load(const char* variant) {
    std::string path = calibratorPath(variant);
    // The old log goes first, so the lines read later can only come from this load.
    DeleteFileA((path + ".log").c_str());
    testing::internal::CaptureStdout();
    hostLoadPlugin(path.c_str());
    testing::internal::GetCapturedStdout();
    // An ASSERT cannot be used in a function that returns a value, so a failed load is reported
    // and the test goes on.
    EXPECT_NE(serverFind("MonitorCalibrator", "Default"), nullptr) << path;
    return path;
  }
};

}  // namespace

TEST_F(MonitorSetup, ServerGammasBecomeTheExponentsAndTables) {
  std::string path = load("apply");
  EXPECT_EQ(cmdMonitorSetup(), 1);
  EXPECT_TRUE(shown.empty());
  // The server was offered the reciprocal of the stored exponent, slightly above 1.8.
  std::vector<std::string> lines = logLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "open 1 0 0");
  // 65536 / 1.8 is 36408.9, stored as 36408. The lost fraction makes the reciprocal about 1.80004,
  // which is why the offer is above 1.8.
  float offered = (float)(1.0 / (36408 / 65536.0));
  char expect[80];
  std::snprintf(expect, sizeof expect, "offered %.6f %.6f %.6f", offered, offered, offered);
  EXPECT_EQ(lines[1], expect);
  EXPECT_GT(offered, 1.8f);
  EXPECT_EQ(lines[2], "close 1 0 0");
  uint8_t table[256];
  gammaTableBuild(1.0f / 2.2f, table, 256, 255);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(prefsGetGammaExponent(c), 1.0f / 2.2f);
    EXPECT_EQ(std::memcmp(prefsGetGammaTable(c), table, 256), 0) << c;
  }
  // The key gives the exponent times 65536, truncated: 1 / 2.2 becomes 29789.
  EXPECT_EQ(prefsGet(0x80004, nullptr), (uint32_t)((1.0f / 2.2f) * 65536.0));
  // One redraw covers the change of all three channels.
  EXPECT_EQ(redraws, 1);
}

TEST_F(MonitorSetup, RefusedOrUnusableGammasKeepTheCurrentOnes) {
  for (const char* variant : {"refuse", "nan", "zero"}) {
    // Removes the server of the previous variant, so that each pass meets just its own library,
    // and starts again from default gammas.
    hostReset();
    hostSetModule(GetModuleHandleA(nullptr));
    prefsInit();
    // A copy of the bytes is needed, since a table changed in place would otherwise be compared
    // with itself.
    std::vector<uint8_t> before(prefsGetGammaTable(0), prefsGetGammaTable(0) + 256);
    load(variant);
    EXPECT_EQ(cmdMonitorSetup(), 0) << variant;
    EXPECT_EQ(prefsGet(0x80004, nullptr), 36408u) << variant;
    EXPECT_EQ(std::vector<uint8_t>(prefsGetGammaTable(0), prefsGetGammaTable(0) + 256), before) << variant;
    EXPECT_EQ(redraws, 0) << variant;
    EXPECT_TRUE(shown.empty()) << variant;
  }
}

// SetUp starts the host but loads no calibrator, so the command finds no server.
TEST_F(MonitorSetup, NoServerShowsItsMessage) {
  EXPECT_EQ(cmdMonitorSetup(), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Ardentia Error: No monitor calibration tool configured!\n\nUsing default parameters.");
  EXPECT_EQ(prefsGet(0x80005, nullptr), 36408u);
}
