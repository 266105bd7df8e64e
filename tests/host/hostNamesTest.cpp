// Server-name order, menu nesting of names and bounded copies of outside text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/hostLog.h"

// The result is -1, 0 or 1, or 128 as soon as either name is null. Bytes compare as signed, so the
// byte E9 counts as -23 and sorts before 'a' (97), while upper case precedes lower case. When one
// name is a prefix of the other, the shorter comes first.
TEST(HostNames, OrderIsSignedBytesThenLength) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"Blur", "blur", -1},      {"blur", "Blur", 1},        {"Blur", "Blur", 0},
      {"Blur", "Blurry", -1},    {"Blurry", "Blur", 1},      {"\xE9t\xE9", "a", -1},
      {"a", "\xE9", 1},          {"", "", 0},                {"", "a", -1},
      {nullptr, "a", 128},       {"a", nullptr, 128},        {"Zoom", "apple", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hostCompareNames(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

// A single slash separates menu levels and a doubled one stands for a literal slash. The last
// segment becomes the leaf and the earlier ones are joined without a separator, so "A/B/C" gives
// path "AB" and leaf "C".
TEST(HostNames, SplitNestsAtSingleSlashes) {
  struct Case {
    const char* name;
    const char* path;
    const char* leaf;
  } cases[] = {
      {"Effects/Blur//Sharpen", "Effects", "Blur/Sharpen"},
      {"A/B/C", "AB", "C"},
      {"Plain", "", "Plain"},
      {"Trailing/", "Trailing", ""},
      {"//Lead", "", "/Lead"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    char path[64], leaf[64];
    ASSERT_EQ(serverNameSplit(c.name, path, sizeof path, leaf, sizeof leaf), 1) << c.name;
    EXPECT_STREQ(path, c.path) << c.name;
    EXPECT_STREQ(leaf, c.leaf) << c.name;
  }
  char path[8], leaf[8];
  EXPECT_EQ(serverNameSplit(nullptr, path, sizeof path, leaf, sizeof leaf), 0);
  EXPECT_EQ(serverNameSplit("a", nullptr, 8, leaf, sizeof leaf), 0);

  char segment[16];
  const char* rest = nullptr;
  EXPECT_EQ(serverNameSplitSegment("One/Two", segment, sizeof segment, &rest), 1);
  EXPECT_STREQ(segment, "One");
  EXPECT_STREQ(rest, "Two");
  // The rest pointer serves as input and output here. A return of 0 means that no separator
  // followed, yet the segment is still filled, so a loop must use it before stopping.
  EXPECT_EQ(serverNameSplitSegment(rest, segment, sizeof segment, &rest), 0);
  EXPECT_STREQ(segment, "Two");
  // A segment longer than its buffer is cut and terminated.
  EXPECT_EQ(serverNameSplitSegment("abcdefghijklmnopqrstuvwxyz/x", segment, 8, &rest), 1);
  EXPECT_STREQ(segment, "abcdefg");
  EXPECT_STREQ(rest, "x");
}

TEST(HostNames, OutsideTextIsCutAndTerminated) {
  char buffer[6];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(hostCopyText(buffer, sizeof buffer, "abcdefghij"), 1);
  EXPECT_STREQ(buffer, "abcde");
  // A null text counts as empty and clears the buffer, but a zero size or a null buffer is refused
  // with 0.
  EXPECT_EQ(hostCopyText(buffer, sizeof buffer, nullptr), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(hostCopyText(buffer, 0, "a"), 0);
  EXPECT_EQ(hostCopyText(nullptr, 4, "a"), 0);
}

TEST(HostNames, LogWritesOneLinePerEvent) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(hostLog("host started"), 1);
  EXPECT_EQ(hostLog(nullptr), 0);
  EXPECT_EQ(hostLogFormat("plugin TVSP version: %d (current: %d)", 1500, 1600), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "host started\nplugin TVSP version: 1500 (current: 1600)\n");
}
