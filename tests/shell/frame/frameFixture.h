// The frame tests' shared set-up under Wine: the program's screen and main frame windows with the
// real main menu and an MDI client, made once for the whole test program, the recorder standing in
// for the command handlers, and the menu helpers.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/blend.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "shell/clipboard.h"
#include "shell/frame/commandTable.h"
#include "shell/frame/frameChrome.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/mainFrame.h"
#include "shell/project/canvasRouting.h"
#include "shell/frame/menuState.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/frame/statusBar.h"
#include "shell/prefs/rulers.h"
#include "shell/frame/tearOff.h"
#include "shell/toolHandlers.h"
#include "wg/button.h"
#include "wg/dock.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"
#include "menuLayout.h"

namespace frameTest {

struct Call {
  std::string name;
  WPARAM wParam;
  LPARAM lParam;
  HWND frame;
};
extern std::vector<Call> calls;

// The command recorder: keeps each call in place of running the handler.
LRESULT recordCall(const char* name, CommandHandler, HWND frame, WPARAM wParam, LPARAM lParam);

// Handles the waiting messages (a WM_QUIT is dropped).
void pump();
// Until no project's display pass runs.
void waitRenders();

extern HWND screen, frame, client;
extern MainMenus menus;
void framesCreate();

// A project of its own with one raster object per kind given (bottom first), the first active.
Project* projectWith(uint32_t mode, std::initializer_list<uint32_t> kinds);

bool greyed(HMENU m, UINT id);
bool greyedAt(HMENU m, UINT pos);
std::string textOf(HMENU m, UINT id);

class Frame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    blendTablesInit();
    messagesRegister();
    ASSERT_EQ(tearOffRegisterClass(instance), 1);
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    rulerClassRegister(instance);
    WNDCLASSA c = {};
    c.lpfnWndProc = screenWndProc;
    c.hInstance = instance;
    c.lpszClassName = "FrameTestScreen";
    RegisterClassA(&c);
    c.lpfnWndProc = frameWndProc;
    c.style = CS_DBLCLKS;
    c.lpszClassName = "FrameTestFrame";
    RegisterClassA(&c);
    framesCreate();
  }
  void SetUp() override {
    calls.clear();
    commandSetRecorder(nullptr);
    menuStateSetHistorySource(nullptr);
  }
  void TearDown() override {
    commandSetRecorder(nullptr);
    for (HWND w; (w = projectTableGetActiveWindow()) != nullptr;) {
      if (Project* p = projectFromWindow(w)) projectClearFlags(p, projectFlagModified);
      SendMessageA(w, WM_CLOSE, 0, 0);
      for (int i = 0; i < 3000 && IsWindow(w); ++i) {
        pump();
        Sleep(1);
      }
      ASSERT_FALSE(IsWindow(w));
    }
    pump();
  }
};

}  // namespace frameTest
