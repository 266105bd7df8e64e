#include <gtest/gtest.h>

#include "shell/clipboard.h"

TEST(Clipboard, HoldsAndOwnsAcrossTwoCopies) {
  EXPECT_EQ(clipboardGetImage(), nullptr);
  EXPECT_EQ(clipboardGetMask(), nullptr);
  Image* first = imageCreate(4, 4, colorModeRgb);
  Image* firstMask = imageCreate(4, 4, colorModeGray);
  EXPECT_EQ(clipboardSetImage(first), 1);
  EXPECT_EQ(clipboardSetMask(firstMask), 1);
  EXPECT_EQ(clipboardGetImage(), first);
  EXPECT_EQ(clipboardGetMask(), firstMask);
  // Setting the same pointer again must not free it.
  EXPECT_EQ(clipboardSetImage(first), 1);
  EXPECT_EQ(clipboardGetImage()->width, 4);
  // A second copy replaces (and frees) the first; the sanitizers report a leak or a double free.
  Image* second = imageCreate(2, 3, colorModeGray);
  Image* secondMask = imageCreate(2, 3, colorModeGray);
  clipboardSetImage(second);
  clipboardSetMask(secondMask);
  EXPECT_EQ(clipboardGetImage(), second);
  EXPECT_EQ(clipboardGetMask(), secondMask);
  EXPECT_EQ(clipboardSetImage(0), 1);
  EXPECT_EQ(clipboardGetImage(), nullptr);
  EXPECT_EQ(clipboardClear(), 1);
  EXPECT_EQ(clipboardGetMask(), nullptr);
}
