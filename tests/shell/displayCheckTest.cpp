/*
 * Checks the startup display test and the file size texts with tables of inputs at their limits.
 * The display cases cover both sides of 1024x768 and 15 bits, and expect the failure flags to
 * combine. The size cases cover the unit changes and the refusal of unusable buffers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/displayCheck.h"
#include "shell/fileSizeFormat.h"

TEST(DisplayCheck, SizeAndDepthTable) {
  struct Case {
    int width, height, bits, failures;
  } cases[] = {
      {1024, 768, 15, 0},
      {1280, 1024, 32, 0},
      {1023, 768, 32, displayTooSmall},
      {1024, 767, 32, displayTooSmall},
      {1024, 768, 14, displayTooShallow},
      {1024, 768, 8, displayTooShallow},
      {800, 600, 8, displayTooSmall | displayTooShallow},
      {0, 0, 0, displayTooSmall | displayTooShallow},
  };
  for (const Case& c : cases)
    EXPECT_EQ(displayCheck(c.width, c.height, c.bits), c.failures) << c.width << "x" << c.height << "x" << c.bits;
}

TEST(DisplayCheck, MessagesAreTheProgramsOwn) {
  EXPECT_STREQ(displayTooSmallText,
               "Too low resolution!\nPlease upgrade your display device to a resolution of at least 1024x768 pixels");
  EXPECT_STREQ(displayTooShallowText, "Too low diplay depth!\nPlease upgrade your display device to at least 32K color");
  EXPECT_STREQ(startupFatalCaption, "Ardentia Fatal Error");
}

TEST(FileSizeFormat, Table) {
  struct Case {
    double bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.0 Kb"},
      {1024.0 * 1000 - 1, "1000.0 Kb"},
      {1024.0 * 1000, "1.0 Mb"},
      {1024.0 * 1000 * 1000, "1.0 Gb"},
      {1536, "1.5 Kb"},
  };
  for (const Case& c : cases) {
    char buffer[fileSizeTextMax];
    ASSERT_EQ(fileSizeFormat(c.bytes, buffer), 1);
    EXPECT_STREQ(buffer, c.text) << c.bytes;
  }
}

TEST(FileSizeFormat, RefusesMissingOrShortBuffers) {
  EXPECT_EQ(fileSizeFormat(1024, nullptr), 0);
  char small[4] = "xyz";
  // "1023 bytes" needs 11 characters with its terminator, so four are refused and the buffer is
  // emptied.
  EXPECT_EQ(fileSizeFormat(1023, small, sizeof small), 0);
  EXPECT_STREQ(small, "");
}
