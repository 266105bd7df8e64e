/*
 * Drives the recent project list through adding, finding and removing on local lists, without
 * windows or files. The steps build on one another, so the expected positions depend on their
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/recentList.h"

TEST(RecentList, NewestFirstNoDuplicatesEightAtMost) {
  RecentProjectList list = {};
  EXPECT_EQ(recentListAdd(&list, "C:\\a\\one.kvr"), 1);
  EXPECT_EQ(recentListAdd(&list, "C:\\a\\two.kvr"), 1);
  EXPECT_EQ(recentListAdd(&list, "C:\\a\\one.kvr"), 1);
  ASSERT_EQ(list.count, 2u);
  EXPECT_STREQ(list.entries[0].path, "C:\\a\\one.kvr");
  EXPECT_STREQ(list.entries[0].label, "one.kvr");
  EXPECT_STREQ(list.entries[1].label, "two.kvr");
  // Nine additions to two entries make eleven, so the three oldest, p0 among them, fall off and p8
  // to p1 remain.
  for (int i = 0; i < 9; ++i) recentListAdd(&list, ("C:\\b\\p" + std::to_string(i) + ".kvr").c_str());
  ASSERT_EQ(list.count, 8u);
  EXPECT_STREQ(list.entries[0].path, "C:\\b\\p8.kvr");
  EXPECT_STREQ(list.entries[7].path, "C:\\b\\p1.kvr");  // the oldest ones dropped
  uint32_t at = 99;
  EXPECT_EQ(recentFind(&list, "C:\\b\\p4.kvr", &at), 1);
  EXPECT_EQ(at, 4u);
  EXPECT_EQ(recentFind(&list, "c:\\b\\p4.kvr", &at), 0);  // exact comparison
  EXPECT_EQ(recentRemoveAt(&list, 0), 1);
  EXPECT_EQ(list.count, 7u);
  EXPECT_STREQ(list.entries[0].label, "p7.kvr");  // labels rebuilt from the paths
  EXPECT_EQ(recentListAdd(&list, (std::string("C:\\") + std::string(300, 'x')).c_str()), 0);  // too long: refused
  EXPECT_EQ(list.count, 7u);
  RecentProjectList hostile = {};
  // A count far beyond the eight entries must not be trusted: finding fails, and adding brings it
  // back to 8.
  hostile.count = 1000;
  EXPECT_EQ(recentFind(&hostile, "x", &at), 0);
  EXPECT_EQ(recentListAdd(&hostile, "C:\\z.kvr"), 1);
  EXPECT_EQ(hostile.count, 8u);
}
