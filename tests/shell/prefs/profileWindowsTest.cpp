// The project window sections of the configuration: written for the open project windows when the
// options ask for them, and read back onto the windows whose projects are open.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/blend.h"
#include "shell/prefs/prefs.h"
#include "shell/prefs/profile.h"
#include "shell/project/project.h"
#include "wg/toolkit.h"
#include "tests/shell/mdiFixture.h"

namespace {

HWND frame, client;
std::vector<std::string> said;
int capture(const char* text) {
  said.push_back(text);
  return 1;
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back((uint8_t)c);
  std::fclose(f);
  return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

RECT normalPosition(HWND w) {
  WINDOWPLACEMENT p = {};
  p.length = sizeof p;
  GetWindowPlacement(w, &p);
  return p.rcNormalPosition;
}

}  // namespace

TEST(ProfileWindows, OpenProjectWindowsComeBackWithTheirPlacementAndZoom) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  wgInit(self);
  blendTablesInit();
  ASSERT_EQ(projectWindowRegisterClass(self), 1);
  ASSERT_EQ(mdiFixtureCreate(&frame, &client), 1);

  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string root = std::string(cwd) + "\\..\\tests\\profileWindowsFixture";
  CreateDirectoryA(root.c_str(), nullptr);
  profileSetProgramFolder(root.c_str());
  profileSetMessageProc(capture);
  profileSetLayoutHooks(nullptr);
  prefsInit();
  defaultLayout();

  Project* a = projectCreate("a", 300, 200, 8);
  Project* b = projectCreate("b", 200, 100, 8);
  ASSERT_TRUE(a && b);
  projectSetPath(a, "C:\\pictures\\a.kvr");
  projectSetPath(b, "C:\\pictures\\b.kvr");
  HWND wa = projectOpenWindow(a), wb = projectOpenWindow(b);
  ASSERT_TRUE(wa && wb);
  mdiPump();
  MoveWindow(wa, 40, 30, 420, 320, TRUE);
  a->zoomNum = 2;
  a->zoomDen = 1;
  projectTableActivate(wa);
  RECT placedA = normalPosition(wa);

  EXPECT_EQ(projectWindowIsOpen("C:\\pictures\\b.kvr"), 1);
  EXPECT_EQ(projectWindowIsOpen("C:\\pictures\\c.kvr"), 0);

  ASSERT_EQ(configWrite("pcnf", 3), 1);
  std::string user = root + "\\users\\" + profileGetUserName();
  std::vector<uint8_t> file = readFile(user + "\\pcnf");
  ASSERT_EQ(file.size(), 13860u + 2 * 1364);
  uint32_t options;
  std::memcpy(&options, &file[0], 4);
  EXPECT_EQ(options, 3u);

  // The windows move and zoom; the configuration puts them back and makes a the active entry again.
  MoveWindow(wa, 200, 150, 300, 250, TRUE);
  a->zoomNum = 1;
  projectTableActivate(wb);
  // The second state names a project that is not open: it is passed over.
  std::vector<uint8_t> edited = file;
  std::strcpy(reinterpret_cast<char*>(&edited[13860 + 1364 + 4 + 4]), "C:\\pictures\\none.kvr");
  writeFile(user + "\\pcnf", edited);
  ASSERT_EQ(configRead("pcnf"), 1);
  EXPECT_TRUE(said.empty());
  RECT back = normalPosition(wa);
  EXPECT_EQ(back.left, placedA.left);
  EXPECT_EQ(back.top, placedA.top);
  EXPECT_EQ(back.right, placedA.right);
  EXPECT_EQ(a->zoomNum, 2.0f);
  EXPECT_EQ(a->zoomDen, 1.0f);
  EXPECT_STREQ(profileGetActivePath(), "C:\\pictures\\a.kvr");
  EXPECT_EQ(projectTableGetActiveWindow(), wa);

  // A zoom of 0 or a placement of another length is not applied.
  std::vector<uint8_t> hostile = file;
  int32_t zero = 0, bad = 7;
  std::memcpy(&hostile[13864 + 1284], &zero, 4);
  std::memcpy(&hostile[13864 + 1316], &bad, 4);
  writeFile(user + "\\pcnf", hostile);
  ASSERT_EQ(configRead("pcnf"), 1);
  EXPECT_EQ(a->zoomNum, 2.0f);

  for (HWND w : {wa, wb}) mdiCloseWindow(w);
  profileSetMessageProc(nullptr);
  profileSetProgramFolder(nullptr);
}
