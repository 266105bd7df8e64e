/*
 * Checks the helpers that prepare file-requester filters and take apart its answers. Patterns are
 * built from extension lists and joined into lists of zero-terminated name and pattern pairs, from
 * which one pattern is picked again by index. Other tests cover renaming, bounded copying and
 * splitting a multiple choice into full paths. Expected lists use std::string literals, because a
 * plain C string would end at the first zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/files/requesterFilters.h"

using namespace std::string_literals;

TEST(RequesterFilters, LoaderAndSaverLists) {
  EXPECT_EQ(requesterPatternFromExtensions("tif;tiff"), "*.tif;*.tiff");
  EXPECT_EQ(requesterPatternFromExtensions(""), "*.*");
  EXPECT_EQ(requesterPatternFromExtensions(nullptr), "*.*");
  // The "Universal" entry is put in front by the function, and a further zero closes the list.
  EXPECT_EQ(requesterLoaderFilter({{"TIFF", requesterPatternFromExtensions("tif;tiff")}, {"Raw", "*.*"}}),
            "Universal\0*.*\0TIFF\0*.tif;*.tiff\0Raw\0*.*\0\0"s);
  // Without loaders the list is empty, with no "Universal" entry either.
  EXPECT_EQ(requesterLoaderFilter({}), "");
  EXPECT_EQ(requesterSaverPattern("*.png;apng", 256), "*.png;*.apng");
  // No terminator on purpose: the size argument must stop the read after four characters.
  char unterminated[4] = {'*', '.', 'b', 'm'};
  EXPECT_EQ(requesterSaverPattern(unterminated, sizeof unterminated), "*.bm");
  EXPECT_EQ(requesterSaverFilter({{"BMP", "*.bmp"}}), "BMP\0*.bmp\0\0"s);
  std::string list = "BMP\0*.bmp\0PNG\0*.png;*.apng\0\0"s;
  // Entries are counted from 1, so 2 picks PNG, while 0 and 3 lie outside and give an empty
  // string.
  EXPECT_EQ(requesterFilterPattern(list.data(), list.size(), 2), "*.png;*.apng");
  EXPECT_EQ(requesterFilterPattern(list.data(), list.size(), 3), "");
  EXPECT_EQ(requesterFilterPattern(list.data(), list.size(), 0), "");
}

TEST(RequesterFilters, NamesPathsAndCounts) {
  // The first extension of the pattern is the one used.
  EXPECT_EQ(requesterRenameForPattern("C:\\a\\pic.bmp", "*.png;*.apng"), "C:\\a\\pic.png");
  EXPECT_EQ(requesterRenameForPattern("pic", "*.kvr"), "pic.kvr");
  // A dot in a folder name does not begin an extension.
  EXPECT_EQ(requesterRenameForPattern("a.b\\pic", "*.kvr"), "a.b\\pic.kvr");
  EXPECT_EQ(requesterRenameForPattern("*.bmp", "*.png"), "");
  EXPECT_EQ(requesterRenameForPattern("pic.bmp", "*.*"), "");
  EXPECT_EQ(requesterRenameForPattern("", "*.png"), "");
  std::string several = "C:\\f\0a.kvr\0b.kvr\0\0"s;
  EXPECT_EQ(requesterCountStrings(several.data(), several.size()), 3u);
  EXPECT_EQ(requesterCountStrings(several.data(), 6), 1u);  // a string cut by the buffer end is not counted
  char buffer[8];
  EXPECT_EQ(requesterJoinPath(buffer, sizeof buffer, "C:\\f", "ab"), 1);
  // Seven characters and the terminator fill the buffer of 8 exactly. One letter more would need
  // 9, so the join fails and leaves an empty string.
  EXPECT_STREQ(buffer, "C:\\f\\ab");
  EXPECT_EQ(requesterJoinPath(buffer, sizeof buffer, "C:\\f", "abc"), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(requesterCopyText(buffer, 4, "abcd"), 0);
  EXPECT_EQ(requesterCopyText(buffer, 5, "abcd"), 1);
}

TEST(RequesterFilters, ChosenPathsOfAMultipleChoice) {
  typedef std::vector<std::string> Paths;
  struct Case {
    std::string buffer;
    // Size of one path including its terminator: "C:\f\a.kvr" has 10 characters and fits 11,
    // "C:\f\longer.kvr" needs 16. The single-file case passes 8 to show that the limit is not
    // applied there.
    size_t pathSize;
    Paths expected;
  } cases[] = {
      {"C:\\pics\\one.png\0\0"s, 8, {"C:\\pics\\one.png"}},  // one file: the whole path as chosen
      {"C:\\f\0a.kvr\0b.kvr\0\0"s, 260, {"C:\\f\\a.kvr", "C:\\f\\b.kvr"}},
      {"C:\\\0a.kvr\0\0"s, 260, {"C:\\a.kvr"}},                  // the root keeps its one backslash
      {"C:\\f\0a.kvr\0longer.kvr\0\0"s, 11, {"C:\\f\\a.kvr"}},  // a path too long is left out
      {"\0"s, 260, {}},
      {"C:\\f\0a.kvr\0b.k"s, 260, {"C:\\f\\a.kvr"}},              // a name cut by the buffer end
  };
  for (const Case& c : cases)
    EXPECT_EQ(requesterChosenPaths(c.buffer.data(), c.buffer.size(), c.pathSize), c.expected) << c.buffer;
}
