/*
 * Builds the screen, frame and MDI client windows the frame tests share, and supplies the helpers
 * that drive them. framesCreate runs once, after the window classes are registered, and leaves its
 * handles in globals that later tests read. Tests then send messages to those windows and use pump
 * or waitRenders to let posted work and render threads finish before checking results.
 */
#include "tests/shell/frame/frameFixture.h"

namespace frameTest {

std::vector<Call> calls;

// The handler argument is unnamed and never called; a null name is stored as an empty string,
// since std::string can't be built from null.
LRESULT recordCall(const char* name, CommandHandler, HWND frame, WPARAM wParam, LPARAM lParam) {
  calls.push_back({name ? name : "", wParam, lParam, frame});
  return 0;
}

void waitRenders() {
  for (int i = 0; i < 5000; ++i) {
    bool busy = false;
    // Busy is sampled before the pump, so the round that finds no render thread still delivers the
    // messages already posted. After 5000 rounds it returns without failing the test.
    for (Project* p = projectGetFirst(); p; p = projectGetNext(p)) busy = busy || p->renderThread;
    pump();
    if (!busy) return;
    Sleep(1);
  }
}

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A quit left by a destroyed frame must not end the loop, or the messages behind it would stay
    // queued.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

HWND screen, frame, client;
MainMenus menus;

void framesCreate() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RECT s = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  screen = CreateWindowExA(0, "FrameTestScreen", "Ardentia", WS_POPUP | WS_CLIPCHILDREN, 0, 0, s.right, s.bottom,
                           nullptr, nullptr, instance, nullptr);
  frame = CreateWindowExA(0, "FrameTestFrame", "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                          s.right, s.bottom - 67, screen, nullptr, instance, nullptr);
  HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(101));
  // Fills menus.window, which the MDI client needs below for its window list.
  ASSERT_EQ(mainMenusTake(menu, &menus), 1);
  CLIENTCREATESTRUCT ccs = {};
  ccs.hWindowMenu = menus.window;
  ccs.idFirstChild = 1;
  client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, s.right,
                           s.bottom - 67, frame, nullptr, instance, &ccs);
  ASSERT_NE(client, nullptr);
  FrameWindows w = {screen, frame, client, &menus};
  frameWindowsSet(&w);
  projectSetMdiClient(client);
  ShowWindow(screen, SW_SHOW);
  UpdateWindow(screen);
}

Project* projectWith(uint32_t mode, std::initializer_list<uint32_t> kinds) {
  Project* p = projectCreate("Test", 64, 48, mode);
  for (uint32_t kind : kinds) {
    Object* o = objectCreateImage();
    o->kind = kind;
    // Inserting at the current count appends, so kinds {a, b} give a at index 0 and b at index 1.
    objectListInsert(p->objectList, o, objectListCount(p->objectList));
  }
  if (objectListCount(p->objectList)) objectListSetActiveIndex(p->objectList, 0);
  return p;
}

// GetMenuState returns -1 for a missing item, which has every bit set, so an absent id also reads
// as greyed.
bool greyed(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
bool greyedAt(HMENU m, UINT pos) { return (GetMenuState(m, pos, MF_BYPOSITION) & MF_GRAYED) != 0; }
std::string textOf(HMENU m, UINT id) {
  char text[300] = "";
  GetMenuStringA(m, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

}  // namespace frameTest
