// The server menus: names nested by '/', "//" kept as a '/', '&' shown, ids by place in the class
// finding their server back, and the id range's end.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/serverRegistry.h"
#include "shell/commandServices.h"

namespace {

// One line per item, indented by depth: "label id" or "label >" for a popup.
std::string menuTree(HMENU menu, int first, int depth = 0) {
  std::string text;
  // first skips entries at the top level only; submenus are listed from 0.
  for (int i = first; i < GetMenuItemCount(menu); ++i) {
    char label[300] = "";
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
    item.dwTypeData = label;
    // GetMenuItemInfoA overwrites cch with the length it found, so the structure is set up anew
    // for each item.
    item.cch = sizeof label;
    GetMenuItemInfoA(menu, (UINT)i, TRUE, &item);
    text += std::string(2 * depth, ' ') + label;
    if (item.hSubMenu) text += " >\n" + menuTree(item.hSubMenu, 0, depth + 1);
    else text += " " + std::to_string(item.wID) + "\n";
  }
  return text;
}

// The fixture plug-ins are scanned once for the whole suite, and its tests only read the resulting
// server list. Each test builds its menus from that list and destroys them itself.
class ServerMenu : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char folder[MAX_PATH];
    hostSetModule(GetModuleHandleA(nullptr));
    GetModuleFileNameA(nullptr, folder, sizeof folder);
    *std::strrchr(folder, '\\') = 0;
    hostStart();
    // Keeps what the scan prints out of the test output; the captured text is dropped.
    testing::internal::CaptureStdout();
    hostScanPluginDir((std::string(folder) + "\\fixtures\\shell\\menus").c_str(), 0);
    testing::internal::GetCapturedStdout();
  }
  static void TearDownTestSuite() { hostShutdown(); }
};

}  // namespace

TEST_F(ServerMenu, NamesNestByTheirSegmentsAndIdsFindTheirServers) {
  HMENU fx = CreatePopupMenu();
  // The F/X menu's three fixed items come first; a popup named like one of them is never taken.
  AppendMenuA(fx, MF_STRING, 40504, "<WGTOM>F/X");
  AppendMenuA(fx, MF_STRING, 40484, "Redo Last \tCtrl+F");
  AppendMenuA(fx, MF_SEPARATOR, 0, nullptr);
  // The result counts servers, not entries: six servers here make four top-level entries, two of
  // them popups.
  EXPECT_EQ(filterMenuBuild(fx), 6);
  const int f = filterMenuFirstId;
  EXPECT_EQ(menuTree(fx, 3),
            "A/B " + std::to_string(f) + "\n"
            "Formats >\n"
            "  PNG " + std::to_string(f + 1) + "\n"
            "  TIFF " + std::to_string(f + 2) + "\n"
            "R&&D " + std::to_string(f + 3) + "\n"
            "Tools >\n"
            "  R&&D >\n"
            "    One " + std::to_string(f + 4) + "\n"
            "    Two " + std::to_string(f + 5) + "\n");
  DestroyMenu(fx);

  const char* names[] = {"A//B", "Formats/PNG", "Formats/TIFF", "R&D", "Tools/R&D/One", "Tools/R&D/Two"};
  for (int k = 0; k < 6; ++k) {
    ServerRecord* server = serverMenuFindServer("ImageFilter", f, f + k);
    // Ids follow the order of the servers in their class, so first id + k leads back to the k-th
    // name. The name is the raw one, with "//" and a single '&', unlike the label in the menu.
    ASSERT_NE(server, nullptr) << k;
    EXPECT_STREQ(server->name, names[k]);
  }
  // Six servers take f to f + 5, so one past the last and one before the first both find nothing.
  EXPECT_EQ(serverMenuFindServer("ImageFilter", f, f + 6), nullptr);
  EXPECT_EQ(serverMenuFindServer("ImageFilter", f, f - 1), nullptr);
  // With no server in the class, even the first id of the range finds nothing.
  EXPECT_EQ(serverMenuFindServer("ImageImporter", importMenuFirstId, importMenuFirstId), nullptr);

  // No importers: the Import menu keeps only what it had.
  HMENU import = CreatePopupMenu();
  AppendMenuA(import, MF_STRING, 40505, "<WGTOM>Import");
  EXPECT_EQ(importMenuBuild(import), 0);
  EXPECT_EQ(GetMenuItemCount(import), 1);
  DestroyMenu(import);
}

TEST_F(ServerMenu, ItemsStopAtTheRangeEndWithALogLine) {
  HMENU menu = CreatePopupMenu();
  testing::internal::CaptureStdout();
  // The end of the range is exclusive: 100 to 102 has room for ids 100 and 101 only, so TIFF and
  // everything after it are left out.
  EXPECT_EQ(serverMenuBuild(menu, "ImageFilter", 100, 102, 0), 2);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "menu of ImageFilter full: 2 servers listed, the rest left out\n");
  EXPECT_EQ(menuTree(menu, 0), "A/B 100\nFormats >\n  PNG 101\n");
  DestroyMenu(menu);
}

TEST(ServerMenuLabel, AmpersandsAreDoubledAndNeverCutInHalf) {
  // Room for seven characters and the terminator.
  char out[8];
  EXPECT_EQ(serverMenuLabel("R&D", out, sizeof out), 1);
  EXPECT_STREQ(out, "R&&D");
  EXPECT_EQ(serverMenuLabel("abc&&d&", out, sizeof out), 1);
  // "abc" and two doubled ampersands fill all seven places, so the 'd' and the last '&' are
  // dropped.
  EXPECT_STREQ(out, "abc&&&&");
  EXPECT_EQ(serverMenuLabel("abcdef&", out, sizeof out), 1);
  // One place is left after "abcdef", but a doubled '&' needs two, so it is left out whole; a lone
  // one would turn into a mnemonic mark.
  EXPECT_STREQ(out, "abcdef");
  EXPECT_EQ(serverMenuLabel(nullptr, out, sizeof out), 1);
  EXPECT_STREQ(out, "");
  // A null name gives an empty label and succeeds, but a buffer of size 0 cannot even hold the
  // terminator and fails.
  EXPECT_EQ(serverMenuLabel("a", out, 0), 0);
}
