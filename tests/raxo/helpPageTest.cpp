// The help page's frameset bytes and the shell request, and the web page launcher starting a stub
// browser registered in the test prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/helpPage.h"

namespace {

// Written by recordOpen and read by the frameset test. Only openedCount is reset between steps, so
// openedPath and openedShow hold the latest request.
std::string openedPath;
int openedShow = -1;
int openedCount = 0;

// Takes the place of the shell through helpSetShellOpen, so the test sees the path and show value
// without a window opening.
void recordOpen(const char* path, int show) {
  openedPath = path;
  openedShow = show;
  ++openedCount;
}

// Returns the folder with a trailing backslash, ready for a name to be appended. An already
// existing folder does no harm, but an index.htm left by an earlier run is deleted, since it could
// pass for one written now.
std::string folderMake(const char* name, bool withHelp) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + name + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  if (withHelp) CreateDirectoryA((folder + "help").c_str(), nullptr);
  DeleteFileA((folder + "help\\index.htm").c_str());
  return folder;
}

// Binary mode keeps line ends as they are on disk, which the exact comparisons need. A file that
// cannot be opened gives an empty string.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compared byte for byte with the written file, so spacing, line ends and attribute spelling all
// count. Only the src of the frame named main depends on the page asked for.
const char* const framesetHistogram =
    "<html>\n"
    "<head>\n"
    "<title>ARDENTIA v1.0 HELP</title>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>\n"
    "<frameset rows=\"75,*\" frameborder=no border=0>\n"
    "<frame src=\"navigator.htm\" name=\"navigator\" noresize scrolling=\"no\" frameborder\"no\" border=\"0\" "
    "marginheight=0 marginwidth=0>\n"
    "<frameset cols=\"175,*\" >\n"
    "<frame src=\"tableof.htm\" name=\"contents\" noresize scrolling=\"no\" frameborder=\"no\" border=\"no\" "
    "marginheight=0 marginwidth=0>\n"
    "<frame src=\"Palettes/Histogram.htm\" name=\"main\" resize=\"no\" noresize  border=\"no\" marginheight=0 "
    "marginwidth=0>\n"
    "</frameset>\n"
    "</frameset>\n"
    "<noframes><body bgcolor=\"#FFFFFF\">\n"
    "<html>\n"
    "<body>\n"
    "Sorry this help documentation is only visible with frames !\n"
    "</body>\n"
    "</html>\n"
    "</noframes>\n"
    "</html>\n";

}  // namespace

TEST(HelpPage, FramesetIsWrittenAndOpened) {
  helpSetShellOpen(recordOpen);
  std::string folder = folderMake("ardHelpTest", true);
  openedCount = 0;
  EXPECT_EQ(helpOpen(nullptr), 0);
  EXPECT_EQ(helpOpenIn(folder.c_str(), nullptr), 0);
  // A null page must be turned down before the shell is asked, whichever of the two functions gets
  // it.
  EXPECT_EQ(openedCount, 0);

  EXPECT_EQ(helpOpenIn(folder.c_str(), "Palettes/Histogram.htm"), 1);
  EXPECT_EQ(fileText(folder + "help\\index.htm"), framesetHistogram);
  EXPECT_EQ(openedPath, folder + "help\\index.htm");
  EXPECT_EQ(openedShow, SW_SHOW);

  // A second page replaces the first.
  EXPECT_EQ(helpOpenIn(folder.c_str(), "entry.htm"), 1);
  std::string second = fileText(folder + "help\\index.htm");
  EXPECT_NE(second.find("<frame src=\"entry.htm\" name=\"main\""), std::string::npos);
  EXPECT_EQ(second.find("Histogram"), std::string::npos);
  // The new page name is 13 characters shorter (9 against 22), so the file must shrink by 13
  // bytes. A tail left over from the longer first text would show here.
  EXPECT_EQ(second.size(), std::string(framesetHistogram).size() - std::string("Palettes/Histogram.htm").size() +
                               std::string("entry.htm").size());

  // Without the help folder nothing is written and the shell is still asked.
  std::string bare = folderMake("ardHelpTestBare", false);
  // The two successful opens above have raised the count, so it starts again from zero.
  openedCount = 0;
  EXPECT_EQ(helpOpenIn(bare.c_str(), "entry.htm"), 1);
  EXPECT_EQ(openedCount, 1);
  EXPECT_EQ(openedPath, bare + "help\\index.htm");
  EXPECT_EQ(GetFileAttributesA((bare + "help\\index.htm").c_str()), INVALID_FILE_ATTRIBUTES);
  // The hook outlives this test, so recordOpen is taken out again.
  helpSetShellOpen(nullptr);
}

namespace {

// The registered http open command, put back as it was at the end.
struct HttpCommand {
  HKEY key = nullptr;
  // False when there was no value to read; the destructor then deletes the test's value instead of
  // writing one back.
  bool had = false;
  std::string old;
  DWORD oldType = REG_SZ;
  HttpCommand() {
    RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    char value[2048];
    // One byte is held back for the terminator added below, because registry strings may be stored
    // without one.
    DWORD size = sizeof value - 1;
    if (RegQueryValueExA(key, nullptr, nullptr, &oldType, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS) {
      value[size] = 0;
      old = value;
      had = true;
    }
  }
  // The size counts the closing zero, as REG_SZ data should, so "1234" is stored as five bytes.
  void set(const std::string& value, DWORD type = REG_SZ) {
    RegSetValueExA(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
  }
  // Runs also when an ASSERT leaves the test early, so the user's browser command is put back on
  // that path too.
  ~HttpCommand() {
    if (had) set(old, oldType);
    else RegDeleteValueA(key, nullptr);
    RegCloseKey(key);
  }
};

std::string stubFolder() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string path(exe);
  return path.substr(0, path.rfind('\\')) + "\\fixtures\\browser\\";
}

// The stub runs as a separate process, so its record is awaited for up to 200 waits of 50 ms,
// about 10 seconds. On timeout the empty string fails the caller's comparison.
std::string stubArguments() {
  std::string record = stubFolder() + "args.txt";
  for (int i = 0; i < 200; ++i) {
    if (GetFileAttributesA(record.c_str()) != INVALID_FILE_ATTRIBUTES) return fileText(record);
    Sleep(50);
  }
  return std::string();
}

}  // namespace

TEST(WebPage, BrowserGetsTheAddressAsOneArgument) {
  HttpCommand command;
  std::string stub = stubFolder() + "stubBrowser.exe";
  ASSERT_NE(GetFileAttributesA(stub.c_str()), INVALID_FILE_ATTRIBUTES);
  command.set("\"" + stub + "\" -nohome \"%1\"");
  EXPECT_EQ(webBrowserProgram(), stub);

  // The second address has spaces, quotes, something shaped like an option and a backslash right
  // before a quote, each of which could split it or end the argument early.
  struct Case {
    const char* url;
  } cases[] = {
      {"http://www.example.com/support"},
      {"http://www.example.com/a b?x=\"1\"&y=2 -evil \"C:\\x\\\""},
  };
  for (const Case& c : cases) {
    // Without this the record of the previous case would be found at once and compared with the
    // new address.
    DeleteFileA((stubFolder() + "args.txt").c_str());
    EXPECT_EQ(webPageOpen(c.url), 1);
    EXPECT_EQ(stubArguments(), std::string("2\n") + c.url + "\n") << c.url;
  }

  // An unquoted command: the program is the part of it that names a file.
  command.set(stub + " -nohome");
  EXPECT_EQ(webBrowserProgram(), stub);

  // A command naming no program, or a value of another type, starts nothing.
  command.set("\"C:\\no\\such\\browser.exe\" %1");
  EXPECT_EQ(webPageOpen("http://www.example.com/"), 0);
  // The characters do not matter here: the REG_BINARY type alone must make the launcher ignore the
  // value.
  command.set("1234", REG_BINARY);
  EXPECT_EQ(webBrowserProgram(), "");
  EXPECT_EQ(webPageOpen("http://www.example.com/"), 0);
  EXPECT_EQ(webPageOpen(nullptr), 0);
}

// Every page the program opens, and the two frames around it, is in the program folder's help folder.
TEST(HelpPage, TheProgramFolderHoldsThePagesTheProgramOpens) {
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  // Backslashes here because these are file paths; the links checked further down use forward
  // slashes.
  const char* pages[] = {"navigator.htm", "tableof.htm", "entry.htm", "Palettes\\Histogram.htm",
                         "Palettes\\objectprop.htm"};
  for (const char* page : pages) {
    // A missing page reads as empty text, so it fails the searches below under its own name.
    std::string text = fileText(std::string(cwd) + "\\help\\" + page);
    EXPECT_NE(text.find("<html>"), std::string::npos) << page;
    EXPECT_NE(text.find("</html>"), std::string::npos) << page;
    EXPECT_NE(text.find("<title>"), std::string::npos) << page;
  }
  // The contents page leads to every page.
  std::string contents = fileText(std::string(cwd) + "\\help\\tableof.htm");
  for (const char* link : {"entry.htm", "Palettes/Histogram.htm", "Palettes/objectprop.htm"})
    EXPECT_NE(contents.find(std::string("href=\"") + link), std::string::npos) << link;
}
