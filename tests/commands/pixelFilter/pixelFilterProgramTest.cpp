// The program started from a copy of its folder with the logging PixelFilter servers in
// plugins\pixflt: the user makes a new (black) project, runs Object > Create > Pixel Filter
// Object..., picks the second server from the dialog's Type button, names the object, sees the live
// inverse (white) in the view, saves the project and closes the program; the project file read back
// holds the pixel-filter object with its name and its server.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/files/projectFormat.h"
#include "image/object.h"
#include "image/objectList.h"
#include "menuLayout.h"
#include "tests/shell/programDriver.h"

namespace {

enum { idServerButton = 26624, idName = 26625 };

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\pixelFilterProgramFixtures"; }

void addPixelFilters(const std::string& folder) {
  CopyFileA((programFolder() + "\\..\\tests\\fixtures\\pixelFilterObject\\pixelFilterLog.dll").c_str(),
            (folder + "\\plugins\\pixflt\\pixelFilterLog.dll").c_str(), FALSE);
}

struct FoundServer {
  std::string className, serverName;
};

void* findServer(void* user, const char* className, const char* serverName) {
  FoundServer* found = static_cast<FoundServer*>(user);
  found->className = className;
  found->serverName = serverName;
  return nullptr;  // read without a host: the object comes back without its server
}

void ignoreMessage(void*, const char*, const char*) {}
// The reader asks for a server only when it could open one: these are never reached.
ServerInstance* noInstance(void*, void*) { return nullptr; }
uint32_t noMessage(void*, ServerInstance*, uint32_t, void*) { return 0; }
int noHostBlock(void*, ServerInstance*, HostBlock*) { return 0; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(PixelFilterProgram, ALiveObjectIsShownAndSavedWithItsServer) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "negative", addPixelFilters));
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  RECT r;
  GetClientRect(view, &r);
  viewWaitPixel(view, {r.right / 2, r.bottom / 2},
                [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 60; });
  const COLORREF before = viewPixel(view, r.right / 2, r.bottom / 2);
  EXPECT_LT(GetRValue(before) + GetGValue(before) + GetBValue(before), 60);

  // Object > Create > Pixel Filter Object...: the Type button's menu lists both servers in name
  // order; the second one is picked, then the proposed name replaced.
  PostMessageA(run.frame, WM_COMMAND, commandNewPixelFilterObject, 0);
  HWND dialog = programWaitFor(&run, nullptr, "New Pixel Filter...");
  ASSERT_NE(dialog, nullptr);
  HWND type = programWaitForControl(&run, idServerButton);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(programTextOf(type), "Log Invert");
  RECT b;
  GetClientRect(type, &b);
  programClick(type, b.right / 2, b.bottom / 2);
  HWND popup = programWaitForPopup(&run);
  ASSERT_NE(popup, nullptr);
  programPopupChoose(popup, 1);
  programWaitText(type, "Log Plain");
  EXPECT_EQ(programTextOf(type), "Log Plain");
  HWND name = programWaitForControl(&run, idName);
  ASSERT_NE(name, nullptr);
  programWaitText(programInnerEdit(name), "Log Plain");
  EXPECT_EQ(programTextOf(programInnerEdit(name)), "Log Plain");
  programType(name, "Negative");
  programWaitIdle(dialog);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(programWaitGone(dialog));
  programWaitIdle(run.frame);

  // The live object shows the inverse of the black canvas beneath it.
  const bool white = viewWaitPixel(view, {r.right / 2, r.bottom / 2},
                                   [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) > 600; });
  EXPECT_TRUE(white);

  const std::string saved = run.folder + "\\negative.kvr";
  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  // The server was opened, asked to edit its parameters (its redraw request answered) and closed
  // with the program.
  EXPECT_EQ(readFile(run.folder + "\\plugins\\pixflt\\pixelFilterLog.dll.log"),
            "open Log Plain\nedit Log Plain redraw 1\nclose Log Plain\n");

  FoundServer found;
  ProjectFileServices services = {};
  services.user = &found;
  services.findServer = findServer;
  services.message = ignoreMessage;
  services.createInstance = noInstance;
  services.sendMessage = noMessage;
  services.initHostBlock = noHostBlock;
  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), &services, &content, &error)) << error;
  EXPECT_EQ(content.width, 800);
  ASSERT_EQ(objectListCount(content.objects), 2u);
  Object* live = objectListGetAt(content.objects, 1);
  uint32_t kind = 9;
  objectGetType(live, &kind);
  EXPECT_EQ(kind, uint32_t(objectKindPixelFilter));
  char objectName[256] = "";
  objectGetName(live, objectName, 255);
  EXPECT_STREQ(objectName, "Negative");
  EXPECT_EQ(found.className, "PixelFilter");
  EXPECT_EQ(found.serverName, "Log Plain");
  objectListFree(content.objects);
}
