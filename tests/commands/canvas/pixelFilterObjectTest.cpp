// Object > Create > Pixel Filter Object... with the logging PixelFilter servers: the dialog's
// remembered server, the live object and its step, the server's open, edit and close messages, and
// failures that leave nothing behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "commands/newPixelFilterObject.h"
#include "commands/objectHistory.h"
#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/compositor.h"
#include "shell/commandHandlers.h"
#include "shell/project/display.h"
#include "tests/commands/canvas/canvasFixture.h"

using namespace canvasTest;

namespace {

enum { idServerButton = 26624, idName = 26625 };

std::string fixtureLibrary() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return std::string(folder) + "fixtures\\pixelFilterObject\\pixelFilterLog.dll";
}

std::string logPath() { return fixtureLibrary() + ".log"; }

std::string readLog() {
  std::ifstream in(logPath());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ServerRecord* server(const char* name) { return serverFind("PixelFilter", name); }

struct Proposed {
  std::string name, button;
  int okEnabled = -1;
};

void readProposal(HWND dialog, void* data) {
  Proposed* p = static_cast<Proposed*>(data);
  char text[300] = "";
  HWND edit = GetDlgItem(dialog, idName);
  // The toolkit edit wraps a system EDIT: read the inner field.
  HWND inner = FindWindowExA(edit, nullptr, "Edit", nullptr);
  GetWindowTextA(inner ? inner : edit, text, sizeof text);
  p->name = text;
  GetWindowTextA(GetDlgItem(dialog, idServerButton), text, sizeof text);
  p->button = text;
  p->okEnabled = IsWindowEnabled(GetDlgItem(dialog, 1)) ? 1 : 0;
}

// The whole-canvas renders asked for (a pixel-filter object's area is the whole canvas).
int wholeCanvasRenders = 0;
void countRenders(Project* project, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (x == 0 && y == 0 && width == projectGetWidth(project) && height == projectGetHeight(project))
    ++wholeCanvasRenders;
}

void chooseSecond(HWND dialog, void* data) {
  SendMessageA(dialog, WM_COMMAND, pixelFilterServerFirstId + 1, 0);
  readProposal(dialog, data);
}

class PixelFilterObject : public CanvasTest {
 protected:
  static void SetUpTestSuite() {
    setUpFrame();
    hostSetModule(GetModuleHandleA(nullptr));
    hostReset();
    hostStart();
    std::string library = fixtureLibrary();
    hostScanPluginDir(library.substr(0, library.rfind('\\')).c_str(), 0);
  }
  void SetUp() override {
    CanvasTest::SetUp();
    DeleteFileA(logPath().c_str());
  }
};

}  // namespace

TEST_F(PixelFilterObject, TheDialogRemembersTheChosenServerAndCancelForgetsIt) {
  ASSERT_NE(server("Log Invert"), nullptr);
  ASSERT_NE(server("Log Plain"), nullptr);
  Project* p = openProject(64, 64, colorModeRgb);
  ASSERT_NE(p, nullptr);

  // First time: the class's first server, its name proposed; OK takes it.
  Proposed first;
  wgSeamAnswerWith(1, readProposal, &first);
  EXPECT_EQ(pixelFilterChoose(p), server("Log Invert"));
  EXPECT_EQ(first.name, "Log Invert");
  EXPECT_EQ(first.button, "Log Invert");
  EXPECT_EQ(first.okEnabled, 1);
  EXPECT_EQ(wgSeamShownAt(0).title, std::string("New Pixel Filter..."));

  // The second server chosen from the button's menu, then renamed.
  Proposed second;
  wgSeamAnswerWith(0, chooseSecond, &second);
  wgSeamAnswer(1);
  wgSeamAnswerField(idName, "Negative");
  EXPECT_EQ(pixelFilterChoose(p), server("Log Plain"));
  EXPECT_EQ(second.name, "Log Plain");
  EXPECT_EQ(second.button, "Log Plain");
  EXPECT_STREQ(pixelFilterGetName(), "Negative");

  // Opened again it proposes that server; Cancel forgets it.
  Proposed again;
  wgSeamAnswerWith(2, readProposal, &again);
  EXPECT_EQ(pixelFilterChoose(p), nullptr);
  EXPECT_EQ(again.button, "Log Plain");
  EXPECT_EQ(pixelFilterGetRemembered(), nullptr);
  Proposed afterCancel;
  wgSeamAnswerWith(2, readProposal, &afterCancel);
  EXPECT_EQ(pixelFilterChoose(p), nullptr);
  EXPECT_EQ(afterCancel.button, "Log Invert");

  // An empty name shuts OK: the OK press is ignored and the dialog waits for the next answer.
  Proposed empty;
  wgSeamAnswerWith(1, readProposal, &empty);
  wgSeamAnswerField(idName, "");
  wgSeamAnswer(2);
  EXPECT_EQ(pixelFilterChoose(p), nullptr);
  EXPECT_EQ(empty.okEnabled, 0);
  EXPECT_EQ(wgSeamPending(), 0);
  EXPECT_EQ(readLog(), "");  // choosing opens no server
}

TEST_F(PixelFilterObject, TheCommandAddsALiveObjectWithOneStepAndKeepsItsServerOpen) {
  Project* p = openProject(128, 128, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* background = addObject(p, rasterObject(0, 0, 128, 128, colorModeRgb, 3));
  objectListItemInsert(p, background);
  wgSeamAnswer(1);
  wgSeamAnswerField(idName, std::string(300, 'n').c_str());
  settle(p);
  wholeCanvasRenders = 0;
  displaySetRenderHook(countRenders);
  EXPECT_EQ(cmdNewPixelFilterObject(frameWindow(), 0, 0), 1);
  displaySetRenderHook(nullptr);
  // One for the server's redraw request during its edit message, one when the command ends.
  EXPECT_EQ(wholeCanvasRenders, 2);

  ObjectList* list = projectGetObjectList(p);
  ASSERT_EQ(objectListCount(list), 2u);
  Object* live = objectListGetAt(list, 1);
  uint32_t kind = 9;
  objectGetType(live, &kind);
  EXPECT_EQ(kind, uint32_t(objectKindPixelFilter));
  char name[300] = "";
  objectGetName(live, name, 255);
  EXPECT_EQ(std::string(name), std::string(255, 'n'));  // names keep 255 characters
  ServerInstance* instance = nullptr;
  objectGetFilterInstance(live, &instance);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(serverInstanceGetServer(instance), server("Log Invert"));
  ASSERT_NE(objectGetImage(live), nullptr);
  EXPECT_EQ(objectGetImage(live)->width, 128);
  EXPECT_EQ(objectGetImage(live)->colorMode, int32_t(colorModeRgb));
  EXPECT_EQ(samplesOf(objectGetMask(live)), std::vector<uint8_t>(128 * 128, 255));
  ASSERT_NE(objectGetThumbnail(live), nullptr);
  EXPECT_EQ(objectGetThumbnail(live)->width, 32);
  EXPECT_EQ(shelfObjects(p).front(), live);
  ASSERT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "New Pixel Filter");
  EXPECT_EQ(readLog(), "open Log Invert\nedit Log Invert redraw 1\n");
  // The project was held only while the server's dialog could be open.
  ASSERT_EQ(projectTryLock(p), 1);
  projectUnlock(p);

  // The live object shows the inverse of what lies beneath it.
  settle(p);
  Image* composite = imageCreate(128, 128, colorModeRgb);
  ASSERT_EQ(objectListRender(composite, 0, 0, list, objectFlagVisible), 1);
  std::vector<uint8_t> below = samplesOf(objectGetImage(background)), shown = samplesOf(composite);
  ASSERT_EQ(below.size(), shown.size());
  size_t wrong = 0;
  for (size_t i = 0; i < below.size(); ++i) wrong += shown[i] != uint8_t(255 - below[i]);
  EXPECT_EQ(wrong, 0u);
  imageFree(composite);

  // Undo takes it out and redo puts it back, the instance open all the while.
  historyUndo(p);
  EXPECT_EQ(objectListCount(list), 1u);
  historyRedo(p);
  EXPECT_EQ(objectListGetAt(list, 1), live);
  historyUndo(p);
  EXPECT_EQ(readLog(), "open Log Invert\nedit Log Invert redraw 1\n");
  // A new step drops the undone one: the object is freed and its server closed, once.
  historyAddObjectAttributes(p, background, "Rename");
  EXPECT_EQ(readLog(), "open Log Invert\nedit Log Invert redraw 1\nclose Log Invert\n");
  closeAll();
  EXPECT_EQ(readLog(), "open Log Invert\nedit Log Invert redraw 1\nclose Log Invert\n");
}

TEST_F(PixelFilterObject, FailuresLeaveNothingBehind) {
  Project* p = openProject(64, 64, colorModeGray);
  ASSERT_NE(p, nullptr);
  for (int64_t imagesBefore : {0, 1, 2}) {
    imageFailAllocationsAfter(imagesBefore);
    EXPECT_EQ(pixelFilterObjectAdd(p, server("Log Invert"), "Broken"), nullptr) << imagesBefore;
    imageFailAllocationsAfter(-1);
  }
  objectFailAllocationsAfter(0);
  EXPECT_EQ(pixelFilterObjectAdd(p, server("Log Invert"), "Broken"), nullptr);
  objectFailAllocationsAfter(-1);
  EXPECT_EQ(objectListCount(projectGetObjectList(p)), 0u);
  EXPECT_EQ(historyCount(p), 0u);
  ASSERT_EQ(wgSeamShownCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(wgSeamShownAt(i).text, "Not enough memory!") << i;
  EXPECT_EQ(readLog(), "");  // no server was opened

  // Without a project, or while it is held by another run, nothing is asked and nothing made.
  ASSERT_EQ(projectTryLock(p), 1);
  EXPECT_EQ(cmdNewPixelFilterObject(frameWindow(), 0, 0), 0);
  projectUnlock(p);
  EXPECT_EQ(wgSeamShownCount(), 4);
}

TEST_F(PixelFilterObject, PropertiesOptionsSendsTheEditMessageWithTheObjectAndFreesTheProjectAfter) {
  Project* p = openProject(64, 64, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* live = pixelFilterObjectAdd(p, server("Log Invert"), "Live");
  ASSERT_NE(live, nullptr);
  DeleteFileA(logPath().c_str());
  static Project* held;
  static int freeAfterEdit, optionsEnabled;
  held = p;
  freeAfterEdit = optionsEnabled = -1;
  wgSeamAnswerWith(IDCANCEL, [](HWND dialog, void*) {
    HWND options = GetDlgItem(dialog, 0xA800);
    optionsEnabled = IsWindowEnabled(options) ? 1 : 0;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(0xA800, BN_CLICKED), LPARAM(options));
    // Afterwards the project is free again.
    freeAfterEdit = projectTryLock(held);
    if (freeAfterEdit) projectUnlock(held);
  }, nullptr);
  EXPECT_EQ(cmdObjectProperties(frameWindow(), 0, 0), 1);
  EXPECT_EQ(optionsEnabled, 1);
  EXPECT_EQ(freeAfterEdit, 1);
  // The server's redraw request with the dialog's {project, object} record re-renders the object.
  EXPECT_EQ(readLog(), "edit Log Invert redraw 1\n");
  EXPECT_EQ(historyCount(p), 1u);  // only "New Pixel Filter": Cancel adds none
}
