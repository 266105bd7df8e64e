#include "shell/startup.h"

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "host/pluginStartup.h"
#include "host/raxoLibrary.h"
#include "host/serverRegistry.h"
#include "image/blend.h"
#include "menuLayout.h"
#include "palettes/brushEditor.h"
#include "palettes/brushShelf.h"
#include "palettes/currentBrush.h"
#include "shell/aboutBox.h"
#include "shell/project/canvasRouting.h"
#include "shell/clipboard.h"
#include "shell/commandServices.h"
#include "shell/displayCheck.h"
#include "shell/frame/frameChrome.h"
#include "shell/helpers.h"
#include "shell/frame/mainFrame.h"
#include "shell/frame/paletteContainer.h"
#include "shell/prefs/prefs.h"
#include "shell/prefs/profile.h"
#include "shell/project/project.h"
#include "shell/prefs/rulers.h"
#include "shell/toolServices.h"
#include "tools/fillTools.h"
#include "tools/tablet.h"
#include "wg/messageBox.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

HCURSOR cursorTable[cursorTableSize];

const int cursorTableResources[cursorTableSize] = {130, 131, 173, 177, 186, 362, 178, 174, 175, 176, 249,
                                                   277, 300, 365, 0,   0,   489, 499, 435, 436, 445, 446,
                                                   449, 448, 447, 452, 451, 450, 492, 493, 494, 496, 495};

namespace {

HINSTANCE programInstance;
HWND screenWindow, frameWindow, mdiClient;
HACCEL accelerators;
MainMenus mainMenus;
void* raxoSession;
HWND loopDialog;
UINT paletteNotifyMessage, objectsUpdateMessage, historyUpdateMessage;

int systemMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}
StartupMessageBoxProc messageBoxProc = systemMessageBox;
int failingStep = startupStepNone;

bool stepFails(int step) { return failingStep == step; }

int classRegister(const char* name, WNDPROC proc, UINT style, int extraBytes, HICON icon, HCURSOR cursor, const char* menu) {
  WNDCLASSA c = {};
  c.style = style;
  c.lpfnWndProc = proc;
  c.cbWndExtra = extraBytes;
  c.hInstance = programInstance;
  c.hIcon = icon;
  c.hCursor = cursor;
  c.lpszMenuName = menu;
  c.lpszClassName = name;
  return RegisterClassA(&c) ? 1 : 0;
}

int classesRegister() {
  HICON icon = LoadIconA(programInstance, MAKEINTRESOURCEA(150));
  HCURSOR cursor = LoadCursorA(programInstance, MAKEINTRESOURCEA(490));
  if (!classRegister("MainScreenClass", screenWndProc, 0, 0, icon, cursor, nullptr)) return 0;
  if (!classRegister("MainWindowClass", frameWndProc, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 0, icon, cursor,
                     MAKEINTRESOURCEA(101)))
    return 0;
  if (!classRegister("ProjectWindowClass", projectWndProc, 0, 4, icon, cursor, nullptr)) return 0;
  if (!toolBoxRegisterClasses(programInstance)) return 0;
  return 1;
}

void cursorsLoad() {
  for (int slot = 0; slot < cursorTableSize; ++slot) {
    if (slot == cursorSlotWait) cursorTable[slot] = LoadCursor(nullptr, IDC_WAIT);
    else if (slot == cursorSlotArrow) cursorTable[slot] = LoadCursor(nullptr, IDC_ARROW);
    else cursorTable[slot] = LoadCursorA(programInstance, MAKEINTRESOURCEA(cursorTableResources[slot]));
  }
}

// Releases what start-up had started when a later step fails.
struct Started {
  bool raxo = false, host = false;
};

int startupAbandon(const Started& started) {
  if (started.host) hostShutdown();
  if (started.raxo) raxoShutdown(raxoSession);
  raxoSession = nullptr;
  if (accelerators) DestroyAcceleratorTable(accelerators);
  accelerators = nullptr;
  return 0;
}

// Steps 14 to 16: the screen window, the main frame inside it, the menus and the MDI client; the
// step that failed, or startupStepNone.
int windowsCreate() {
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (!stepFails(startupStepScreenWindow))
    screenWindow = CreateWindowExA(0, "MainScreenClass", "Ardentia", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                   programInstance, nullptr);
  if (!screenWindow) return startupStepScreenWindow;
  if (!stepFails(startupStepFrame))
    frameWindow = CreateWindowExA(0, "MainWindowClass", "", WS_CHILD, 0, 0, width, height, screenWindow, nullptr,
                                  programInstance, nullptr);
  if (!frameWindow) return startupStepFrame;
  SetWindowLongA(screenWindow, GWL_STYLE, WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  SetWindowLongA(frameWindow, GWL_STYLE, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ShowWindow(screenWindow, SW_SHOWMAXIMIZED);
  ShowWindow(frameWindow, SW_SHOWNORMAL);

  HMENU menu = stepFails(startupStepMenus) ? nullptr : LoadMenuA(programInstance, MAKEINTRESOURCEA(101));
  if (!mainMenusTake(menu, &mainMenus)) {
    if (menu) DestroyMenu(menu);
    return startupStepMenus;
  }
  importMenuBuild(mainMenus.import);
  exportMenuBuild(mainMenus.exportMenu);
  filterMenuBuild(mainMenus.fx);

  CLIENTCREATESTRUCT client = {};
  client.hWindowMenu = mainMenus.window;
  client.idFirstChild = 1;
  if (!stepFails(startupStepMdiClient))
    mdiClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, frameWindow, nullptr,
                                programInstance, &client);
  if (!mdiClient) return startupStepMdiClient;
  SetClassLongPtrA(mdiClient, GCLP_HBRBACKGROUND, (LONG_PTR)wgGetSysColorBrush(21));
  // The frame had its size before the client existed: lay the client out now.
  SendMessageA(frameWindow, WM_SIZE, 0, 0);
  return startupStepNone;
}

// A failed step ends start-up: one line naming it on standard output (also when no box can be shown,
// as without a display), then its box.
void startupReport(int step) {
  std::printf("start-up failed: %s\n", startupStepName(step));
  std::fflush(stdout);
  // The display checks and the 'Math' scan have shown their own messages.
  if (step != startupStepDisplay && step != startupStepMath) {
    std::string text = std::string("Unable to start: ") + startupStepName(step);
    messageBoxProc(nullptr, text.c_str(), startupFatalCaption, MB_OK | MB_ICONSTOP);
  }
}

int startupFail(int step, const Started& started) {
  startupReport(step);
  return startupAbandon(started);
}

}  // namespace

const char* startupStepName(int step) {
  switch (step) {
    case startupStepDisplay: return "the display";
    case startupStepMessages: return "the palette messages";
    case startupStepBitmapLibrary: return "DIDIZI.dll";
    case startupStepWindowClasses: return "the window classes";
    case startupStepImageLibrary: return "RAXO.DLL";
    case startupStepMath: return "the 'Math' server";
    case startupStepScreenWindow: return "the screen window";
    case startupStepFrame: return "the main frame";
    case startupStepMenus: return "the main menu";
    case startupStepMdiClient: return "the MDI client";
  }
  return "";
}

void startupSetFailingStep(int step) { failingStep = step; }

int mainMenusTake(HMENU menu, MainMenus* out) {
  if (!menu || !out) return 0;
  MainMenus m = {};
  m.menu = menu;
  m.project = GetSubMenu(menu, menuPosProject);
  m.edit = GetSubMenu(menu, menuPosEdit);
  m.view = GetSubMenu(menu, menuPosView);
  m.canvas = GetSubMenu(menu, menuPosCanvas);
  m.object = GetSubMenu(menu, menuPosObject);
  m.fx = GetSubMenu(menu, menuPosFx);
  m.mask = GetSubMenu(menu, menuPosMask);
  m.window = GetSubMenu(menu, menuPosWindow);
  m.help = GetSubMenu(menu, menuPosHelp);
  m.palettes = GetSubMenu(m.view, menuPosPalettes);
  m.colorMode = GetSubMenu(m.canvas, menuPosColorMode);
  m.import = GetSubMenu(m.project, menuPosImport);
  m.exportMenu = GetSubMenu(m.project, menuPosExport);
  m.history = GetSubMenu(m.project, menuPosHistory);
  HMENU all[] = {m.project, m.edit, m.view, m.palettes, m.canvas, m.colorMode, m.object,
                 m.fx,      m.mask, m.window, m.help,   m.import, m.exportMenu, m.history};
  for (HMENU h : all)
    if (!h) return 0;
  *out = m;
  return 1;
}

const MainMenus* mainMenusGet() { return &mainMenus; }

int messagesRegister() {
  paletteNotifyMessage = RegisterWindowMessageA("ARDENTIA_MESSAGE->WM_PALETTE_NOTIFY");
  objectsUpdateMessage = RegisterWindowMessageA("ARDENTIA_MESSAGE->WM_PALETTE_OBJECTS_UPDATEOBJECTLIST");
  historyUpdateMessage = RegisterWindowMessageA("ARDENTIA_MESSAGE->WM_PALETTE_HISTORY_UPDATEHISTORYLIST");
  return paletteNotifyMessage && objectsUpdateMessage && historyUpdateMessage ? 1 : 0;
}

UINT messagePaletteNotify() { return paletteNotifyMessage; }
UINT messageObjectsUpdate() { return objectsUpdateMessage; }
UINT messageHistoryUpdate() { return historyUpdateMessage; }

void messageLoopSetDialog(HWND window, int) { loopDialog = window; }
HWND messageLoopGetDialog() { return loopDialog; }

int messageLoopRunFor(HWND frame, HWND client, HACCEL table) {
  MSG msg;
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    // A stored dialog that has gone must not catch the messages of a window that reuses its handle.
    if (loopDialog && !IsWindow(loopDialog)) loopDialog = nullptr;
    // Keys typed into a palette's field go to that field, not to the accelerators.
    if (HWND palette = paletteDialogFromWindow(GetFocus())) loopDialog = palette;
    if (loopDialog && IsDialogMessageA(loopDialog, &msg)) continue;
    if (client) TranslateMDISysAccel(client, &msg);
    TranslateMessage(&msg);
    if (frame && table) TranslateAcceleratorA(frame, table, &msg);
    // Dispatched in every case: a key that ran an accelerator still reaches its window.
    DispatchMessageA(&msg);
  }
  return got == -1 ? 0 : (int)msg.wParam;
}

int messageLoopRun() { return messageLoopRunFor(frameWindow, mdiClient, accelerators); }

StartupMessageBoxProc startupSetMessageBox(StartupMessageBoxProc proc) {
  StartupMessageBoxProc old = messageBoxProc;
  messageBoxProc = proc ? proc : systemMessageBox;
  return old;
}

int displayReport(int width, int height, int bitsPerPixel) {
  int failures = displayCheck(width, height, bitsPerPixel);
  if (failures & displayTooSmall) messageBoxProc(nullptr, displayTooSmallText, startupFatalCaption, MB_OK | MB_ICONSTOP);
  if (failures & displayTooShallow)
    messageBoxProc(nullptr, displayTooShallowText, startupFatalCaption, MB_OK | MB_ICONSTOP);
  return failures ? 0 : 1;
}

int startupRun(HINSTANCE instance) {
  programInstance = instance;
  programSetModule(instance);

  Started started;
  // 1, 2: the display (as one too narrow when the step is made to fail).
  HDC screenDc = GetDC(nullptr);
  int depth = screenDc ? GetDeviceCaps(screenDc, BITSPIXEL) : 0;
  if (screenDc) ReleaseDC(nullptr, screenDc);
  int screenWidth = stepFails(startupStepDisplay) ? 1023 : GetSystemMetrics(SM_CXSCREEN);
  if (!displayReport(screenWidth, GetSystemMetrics(SM_CYSCREEN), depth))
    return startupFail(startupStepDisplay, started);
  // 3 to 5: messages, the bitmap library, the blend tables.
  if (!messagesRegister() || stepFails(startupStepMessages)) return startupFail(startupStepMessages, started);
  if (stepFails(startupStepBitmapLibrary) || !agrLibraryLoad()) return startupFail(startupStepBitmapLibrary, started);
  blendTablesInit();
  // 6: classes, cursors, the toolkit.
  if (stepFails(startupStepWindowClasses) || !classesRegister())
    return startupFail(startupStepWindowClasses, started);
  cursorsLoad();
  wgInit(instance);
  HCURSOR arrow = cursorTable[cursorSlotArrow];
  const int arrowSlots[] = {2, 1, 8, 9, 7};
  for (int slot : arrowSlots) wgSetCursor(slot, arrow, 0);
  if (!classRegister("ProjectChildClass", canvasWndProc, CS_DBLCLKS, 0, nullptr, arrow, nullptr) ||
      !classRegister("RulerClass", rulerWndProc, CS_DBLCLKS, 0, nullptr, arrow, nullptr))
    return startupFail(startupStepWindowClasses, started);
  // 7 to 9: the transform frame's cursors, the image-file library, the plug-in host.
  transformFrameLoadCursors();
  raxoSession = stepFails(startupStepImageLibrary) ? nullptr : raxoStartup();
  if (!raxoSession) return startupFail(startupStepImageLibrary, started);
  started.raxo = true;
  hostSetModule(instance);
  hostStart();
  started.host = true;
  // 10, 11: the splash scans the plug-in folders; without 'Math' the program ends.
  aboutBoxShow(0, 0, 0);
  if (mathSuiteIsMissing()) return startupFail(startupStepMath, started);
  // 13 to 16: the accelerators and the windows.
  accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(acceleratorTableId));
  if (int failed = windowsCreate()) {
    // The box before the windows go: the frame's end posts the quit that would close it at once.
    startupReport(failed);
    if (screenWindow) DestroyWindow(screenWindow);
    screenWindow = frameWindow = mdiClient = nullptr;
    return startupAbandon(started);
  }
  // 17: common controls and the preference defaults.
  InitCommonControls();
  prefsInit();
  // 20: the tool box row along the bottom of the screen window.
  screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  HWND toolBox = toolBoxCreate(-1, screenHeight - toolBoxGetHeight() - 1, screenWidth + 2);
  if (toolBox) {
    SetParent(toolBox, screenWindow);
    ShowWindow(toolBox, SW_SHOW);
  }
  frameSetFullScreen(0);
  screenRelayout();
  // The user profile: the start counted, the configuration over the defaults.
  frameChromeInstallHooks();
  profileLoad();
  // 22: the shelves, before the palettes: the Brush Shelf palette adopts them.
  brushShelfCreate();
  penShelfCreate();
  // The tools' first values, before the Tool Options panels pass theirs (the Gradient's colours).
  toolsInitDefaults();
  // 18, 19, 23, 24: the status bar, the docks, the palettes and the tear-off menus.
  frameChromeCreate(instance);
  // The current brush.
  // The brush preview shows the tip dark on the palettes' light grey.
  COLORREF light = wgGetSysColor(COLOR_3DLIGHT);
  brushSetPreviewGrey((GetRValue(light) + GetGValue(light) + GetBValue(light)) / 3);
  brushInit();
  // The Brush Editor was made before the brush had its first values.
  brushEditorRefresh();
  // 25, 26.
  screenRelayout();
  ShowWindow(frameWindow, SW_SHOW);
  InvalidateRect(frameWindow, nullptr, TRUE);
  UpdateWindow(frameWindow);
  recentMenuBuild(mainMenus.history);
  toolSelect(2);
  // A tablet driver that is there but refuses the context is told once; without one nothing is.
  tabletStartUp();

  int exitCode = messageLoopRun();

  // Shutdown.
  tabletClose();
  frameChromeDestroy();
  // The clipboard's images are the program's own: nothing reads them once the windows are gone.
  clipboardClear();
  hostShutdown();
  raxoShutdown(raxoSession);
  raxoSession = nullptr;
  if (accelerators) DestroyAcceleratorTable(accelerators);
  accelerators = nullptr;
  return exitCode;
}

HINSTANCE programGetInstance() { return programInstance; }
HWND screenGetWindow() { return screenWindow; }
HWND frameGetWindow() { return frameWindow; }
HWND mdiClientGetWindow() { return mdiClient; }
HACCEL acceleratorsGet() { return accelerators; }
void* raxoSessionGet() { return raxoSession; }
