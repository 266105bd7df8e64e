// The registered http open command as the launcher reads it, and the quoting of the address.
#include <gtest/gtest.h>

#include "host/webCommand.h"

// A quoted value yields the text inside its quotes, and an unclosed quote runs to the end. An
// unquoted value is taken whole, so "-nohome" stays part of the program in the fourth case.
TEST(WebCommand, ProgramOfTheRegisteredCommand) {
  struct Case {
    const char* value;
    const char* program;
  } cases[] = {
      {"\"C:\\x\\b.exe\" -nohome", "C:\\x\\b.exe"},
      {"\"C:\\Program Files\\Browser\\browser.exe\" -url \"%1\"", "C:\\Program Files\\Browser\\browser.exe"},
      {"C:\\windows\\winebrowser.exe", "C:\\windows\\winebrowser.exe"},
      {"C:\\windows\\winebrowser.exe -nohome", "C:\\windows\\winebrowser.exe -nohome"},
      {"\"\"C:\\twice.exe\"\" %1", "C:\\twice.exe"},
      {"\"C:\\unclosed.exe", "C:\\unclosed.exe"},
      {"\"\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(webCommandProgram(c.value), c.program) << c.value;
  // A null value reads as an empty one.
  EXPECT_EQ(webCommandProgram(nullptr), "");
}

// Backslashes are doubled just before a quote or at the end: x\"y becomes "x\\\"y", two for the
// backslash and one for the quote, while \\server keeps its two.
TEST(WebCommand, AddressIsQuotedAsOneArgument) {
  struct Case {
    const char* text;
    const char* quoted;
  } cases[] = {
      {"http://www.example.com/", "\"http://www.example.com/\""},
      {"a b", "\"a b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"end\\", "\"end\\\\\""},
      {"x\\\"y", "\"x\\\\\\\"y\""},
      {"\\\\server\\a b", "\"\\\\server\\a b\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(commandLineArgument(c.text), c.quoted) << c.text;
}

TEST(WebCommand, FramesetNamesThePage) {
  std::string text = helpFramesetText("Palettes/Histogram.htm");
  // The prefix is 14 characters for the two tags, 34 for the title line and 2 of the next.
  EXPECT_EQ(text.substr(0, 50), "<html>\n<head>\n<title>ARDENTIA v1.0 HELP</title>\n<m");
  EXPECT_NE(text.find("<frame src=\"Palettes/Histogram.htm\" name=\"main\" resize=\"no\" noresize  border=\"no\""),
            std::string::npos);
  EXPECT_NE(text.find("scrolling=\"no\" frameborder\"no\" border=\"0\""), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // The two closing lines take 12 and 8 characters.
  EXPECT_EQ(text.substr(text.size() - 20), "</noframes>\n</html>\n");
}
