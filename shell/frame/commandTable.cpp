#include "shell/frame/frameWindows.h"
#include "shell/helpers.h"
#include "shell/prefs/rulers.h"
#include "shell/frame/commandTable.h"

#include <string>

#include "host/helpPage.h"
#include "host/pluginStartup.h"
#include "palettes/currentColors.h"
#include "shell/aboutBox.h"
#include "shell/commandServices.h"
#include "shell/project/display.h"
#include "shell/frame/mainFrame.h"
#include "shell/frame/menuState.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "shell/startup.h"
#include "shell/frame/statusBar.h"
#include "shell/frame/tearOff.h"
#include "shell/toolServices.h"

void frameMdiRelayout(HWND frame) {
  HWND client = frameMdiClient();
  if (!frame || !client) return;
  RECT r;
  GetClientRect(frame, &r);
  MoveWindow(client, 0, 0, r.right - r.left + 1, r.bottom - r.top, TRUE);
  ShowWindow(client, SW_SHOW);
}

namespace {

CommandRecorder recorder;
int tabFlag;

// The web site of the Help menu's three web items.
const char siteRoot[] = "https://www.ardentia.example/";

HWND activeProjectWindow() { return projectTableGetActiveWindow(); }
Project* activeWindowProject() { return projectFromWindow(activeProjectWindow()); }

// Tear-off toggles: which tear-off each <WGTOM> item opens and closes.
LRESULT frameToggleTearOff(HWND frame, WPARAM wParam, LPARAM) {
  int slot = tearOffSlotForCommand(LOWORD(wParam));
  if (slot < 0) return 0;
  return tearOffToggle(frame, slot) ? 1 : 0;
}

LRESULT frameTogglePalette(HWND, WPARAM wParam, LPARAM) {
  int palette = paletteForCommand(LOWORD(wParam));
  if (palette < 0) return 0;
  return paletteToggle(palette);
}

LRESULT frameDockAll(HWND, WPARAM, LPARAM) { return palettesDockAll(); }
LRESULT frameUndockAll(HWND, WPARAM, LPARAM) { return palettesUndockAll(); }

LRESULT frameZoomIn(HWND, WPARAM, LPARAM) {
  Project* p = activeWindowProject();
  if (!p) return 0;
  int n = (int)p->zoomNum, d = (int)p->zoomDen;
  zoomStepIn(&n, &d);
  viewSetZoom((float)n, (float)d, 0, 0, 0);
  return 1;
}

LRESULT frameZoomOut(HWND, WPARAM, LPARAM) {
  Project* p = activeWindowProject();
  if (!p) return 0;
  int n = (int)p->zoomNum, d = (int)p->zoomDen;
  zoomStepOut(&n, &d);
  viewSetZoom((float)n, (float)d, 0, 0, 0);
  return 1;
}

// The numeric-keypad keys send the menu items' commands.
LRESULT frameZoomInKey(HWND frame, WPARAM, LPARAM) { return SendMessageA(frame, WM_COMMAND, 40048, 0); }
LRESULT frameZoomOutKey(HWND frame, WPARAM, LPARAM) { return SendMessageA(frame, WM_COMMAND, 40049, 0); }

LRESULT frameZoomAt(HWND, WPARAM wParam, LPARAM) {
  static const int zooms[9][2] = {{16, 1}, {12, 1}, {8, 1}, {4, 1}, {1, 1}, {1, 4}, {1, 8}, {1, 12}, {1, 16}};
  int i = LOWORD(wParam) - 40050;
  if (i < 0 || i > 8 || !activeWindowProject()) return 0;
  viewSetZoom((float)zooms[i][0], (float)zooms[i][1], 0, 0, 0);
  return 1;
}

LRESULT frameZoomToFit(HWND, WPARAM, LPARAM) {
  Project* p = projectGetActive();
  if (!p) return 0;
  viewZoomToFit(p);
  return 1;
}

LRESULT frameActualPixels(HWND, WPARAM, LPARAM) {
  Project* p = projectGetActive();
  if (!p) return 0;
  viewZoomActualPixels(p);
  return 1;
}

LRESULT frameSnapToggle(HWND, WPARAM, LPARAM) {
  gridSetSnap(!gridGetSnap());
  return 1;
}

LRESULT frameRulersToggle(HWND, WPARAM, LPARAM) {
  HWND window = activeProjectWindow();
  if (!window) return 0;
  bool shown = rulersShown(window) != 0;
  int done = shown ? rulersDestroy(window) : rulersCreate(window);
  RECT r;
  GetClientRect(window, &r);
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
  // The item offers what the next choice does, once the rulers really changed.
  if (done && rulersShown(window) != (shown ? 1 : 0)) {
    const MainMenus* menus = frameMenus();
    if (menus) menuItemSetText(menus->view, 40200, FALSE, shown ? "Show Rulers\tCtrl+R" : "Hide Rulers\tCtrl+R");
  }
  return 1;
}

LRESULT frameQuickMask(HWND, WPARAM, LPARAM) {
  HWND window = activeProjectWindow();
  Project* p = projectFromWindow(window);
  if (!p) return 0;
  if (p->flags & projectFlagQuickMask) {
    p->flags &= ~(uint32_t)projectFlagQuickMask;
    displayRenderRect(p, 0, 0, p->width, p->height);
  } else {
    p->flags |= projectFlagQuickMask;
  }
  displayRenderRect(p, 0, 0, p->width, p->height);
  projectWindowSetTitle(window);
  menuStateRefresh(p);
  statusBarRefresh();
  return 1;
}

LRESULT frameFullScreen(HWND frame, WPARAM, LPARAM) {
  frameSetFullScreen(!frameGetFullScreen());
  if (frame) BringWindowToTop(frame);
  return 1;
}

LRESULT frameExit(HWND frame, WPARAM, LPARAM) {
  SendMessageA(frame, WM_CLOSE, 0, 0);
  return 1;
}

LRESULT frameMdiCascade(HWND, WPARAM, LPARAM) {
  return SendMessageA(frameMdiClient(), WM_MDICASCADE, 0, 0);
}
LRESULT frameMdiTileHorizontal(HWND, WPARAM, LPARAM) {
  return SendMessageA(frameMdiClient(), WM_MDITILE, MDITILE_HORIZONTAL, 0);
}
LRESULT frameMdiTileVertical(HWND, WPARAM, LPARAM) {
  return SendMessageA(frameMdiClient(), WM_MDITILE, MDITILE_VERTICAL, 0);
}
LRESULT frameMdiArrangeIcons(HWND, WPARAM, LPARAM) {
  return SendMessageA(frameMdiClient(), WM_MDIICONARRANGE, 0, 0);
}

LRESULT showAllProjectWindows(int show) {
  uint32_t n = projectTableGetCount();
  for (uint32_t i = 1; i <= n; ++i) {
    HWND w = projectTableGetAt(i);
    if (w) ShowWindow(w, show);
  }
  return 1;
}
LRESULT frameMinimizeAll(HWND, WPARAM, LPARAM) { return showAllProjectWindows(SW_MINIMIZE); }
LRESULT frameRestoreAll(HWND, WPARAM, LPARAM) { return showAllProjectWindows(SW_RESTORE); }

LRESULT frameCloseAll(HWND, WPARAM, LPARAM) {
  for (Project* p = projectGetFirst(); p;) {
    // The next one is taken first: closing frees the project.
    Project* next = projectGetNext(p);
    projectClose(p);
    p = next;
  }
  return 1;
}

LRESULT frameHelp(HWND, WPARAM, LPARAM) { return helpOpen("entry.htm"); }
LRESULT frameWebSite(HWND, WPARAM, LPARAM) { return webPageOpen(siteRoot); }
LRESULT frameWebSupport(HWND, WPARAM, LPARAM) {
  return webPageOpen((std::string(siteRoot) + "tech.html").c_str());
}
LRESULT frameWebResources(HWND, WPARAM, LPARAM) {
  return webPageOpen((std::string(siteRoot) + "resources.html").c_str());
}
LRESULT frameAbout(HWND, WPARAM, LPARAM) { return aboutBoxShow(0, 0, 0); }

LRESULT frameEscape(HWND frame, WPARAM wParam, LPARAM lParam) {
  if (!transformFrameGetMode(projectGetActive())) return 0;
  return cmdTransformEscape(frame, wParam, lParam);
}

LRESULT frameToolSelect(HWND, WPARAM wParam, LPARAM) {
  static const struct {
    int id, tool;
  } keys[] = {{40211, 1},  {40216, 2},  {40638, 3},  {40221, 4},  {40222, 5},  {40220, 6},  {40228, 7},
              {40223, 8},  {40226, 9},  {40218, 10}, {40637, 11}, {40636, 12}, {40224, 13}, {40219, 14},
              {40639, 15}, {40225, 16}, {40215, 17}, {40227, 18}, {40217, 108}};
  for (const auto& k : keys)
    if (k.id == LOWORD(wParam)) return toolSelect(k.tool);
  return 0;
}

LRESULT frameColorSwap(HWND, WPARAM, LPARAM) { return colorSwap(); }

LRESULT frameCommandsDockToggle(HWND, WPARAM, LPARAM) {
  return commandsDockSetOpen(!commandsDockIsOpen(), 1);
}
LRESULT framePalettesDockToggle(HWND, WPARAM, LPARAM) {
  return palettesDockSetOpen(!palettesDockIsOpen(), 1);
}

LRESULT frameTab(HWND, WPARAM, LPARAM) {
  tabFlag = !tabFlag;
  return 1;
}

LRESULT framePluginManager(HWND frame, WPARAM wParam, LPARAM lParam) {
  return pluginManagerOpen(frame, wParam, lParam);
}

}  // namespace

#define ENTRY(id, handler, refresh) {id, handler, refresh, #handler}

const CommandEntry commandTable[] = {
    // Project menu.
    ENTRY(40001, frameToggleTearOff, 0),
    ENTRY(40004, cmdNewProject, 1), ENTRY(40107, cmdNewProject, 1),
    ENTRY(40003, cmdOpenProject, 1), ENTRY(40108, cmdOpenProject, 1),
    ENTRY(40006, cmdCloseProject, 1), ENTRY(40110, cmdCloseProject, 1),
    ENTRY(40007, cmdSaveProject, 1), ENTRY(40109, cmdSaveProject, 1),
    ENTRY(40008, cmdSaveProjectAs, 1), ENTRY(40455, cmdSaveProjectAs, 1),
    ENTRY(40103, cmdSaveAll, 1),
    ENTRY(40410, cmdSaveImage, 1), ENTRY(40541, cmdSaveImage, 1),
    ENTRY(40011, cmdPrint, 1), ENTRY(40111, cmdPrint, 1),
    ENTRY(40017, cmdGeneralPrefs, 0), ENTRY(40542, cmdGeneralPrefs, 0),
    ENTRY(40144, framePluginManager, 1),
    ENTRY(40253, cmdMonitorSetup, 0),
    ENTRY(40440, cmdTransparencyPrefs, 1),
    ENTRY(40540, cmdOpenLast, 0),
    ENTRY(40102, frameExit, 0), ENTRY(40112, frameExit, 0),
    // Edit menu.
    ENTRY(40080, frameToggleTearOff, 0),
    ENTRY(40071, cmdUndo, 1), ENTRY(40115, cmdUndo, 1),
    ENTRY(40135, cmdRedo, 1), ENTRY(40116, cmdRedo, 1),
    ENTRY(40523, cmdUndoLevels, 1),
    ENTRY(40524, cmdFlushHistory, 1),
    ENTRY(40073, cmdCut, 1), ENTRY(40117, cmdCut, 1),
    ENTRY(40074, cmdCopy, 1), ENTRY(40118, cmdCopy, 1),
    ENTRY(40075, cmdPaste, 1), ENTRY(40119, cmdPaste, 1),
    ENTRY(40561, cmdPasteInto, 1), ENTRY(40560, cmdPasteInto, 1),
    ENTRY(40239, cmdClear, 1), ENTRY(40559, cmdClear, 1),
    ENTRY(40194, cmdCrop, 1),
    ENTRY(40296, cmdFill, 1), ENTRY(40486, cmdFill, 1),
    ENTRY(40520, cmdStroke, 1), ENTRY(40562, cmdStroke, 1),
    ENTRY(40306, frameQuickMask, 0), ENTRY(40307, frameQuickMask, 0),
    // View menu.
    ENTRY(40047, frameToggleTearOff, 0),
    ENTRY(40048, frameZoomIn, 0), ENTRY(40049, frameZoomOut, 0),
    ENTRY(40113, frameZoomInKey, 0), ENTRY(40114, frameZoomOutKey, 0),
    ENTRY(40050, frameZoomAt, 0), ENTRY(40051, frameZoomAt, 0), ENTRY(40052, frameZoomAt, 0),
    ENTRY(40053, frameZoomAt, 0), ENTRY(40054, frameZoomAt, 0), ENTRY(40055, frameZoomAt, 0),
    ENTRY(40056, frameZoomAt, 0), ENTRY(40057, frameZoomAt, 0), ENTRY(40058, frameZoomAt, 0),
    ENTRY(40513, frameZoomToFit, 0), ENTRY(40633, frameZoomToFit, 0),
    ENTRY(40519, frameActualPixels, 0), ENTRY(40634, frameActualPixels, 0),
    ENTRY(40613, cmdGridToggle, 1), ENTRY(40212, cmdGridToggle, 1),
    ENTRY(40612, frameSnapToggle, 0), ENTRY(40611, frameSnapToggle, 0),
    ENTRY(40200, frameRulersToggle, 0), ENTRY(40197, frameRulersToggle, 0),
    ENTRY(40012, frameToggleTearOff, 0),
    ENTRY(40175, frameTogglePalette, 0), ENTRY(40580, frameTogglePalette, 0),
    ENTRY(40244, frameTogglePalette, 0), ENTRY(40246, frameTogglePalette, 0),
    ENTRY(40245, frameTogglePalette, 0), ENTRY(40278, frameTogglePalette, 0),
    ENTRY(40380, frameTogglePalette, 0), ENTRY(40248, frameTogglePalette, 0),
    ENTRY(40522, frameTogglePalette, 0),
    ENTRY(40337, frameDockAll, 0), ENTRY(40338, frameUndockAll, 0),
    ENTRY(40199, frameFullScreen, 0), ENTRY(40388, frameFullScreen, 0),
    // Canvas menu.
    ENTRY(40013, frameToggleTearOff, 0),
    ENTRY(40032, cmdColorModeGrayscale, 1), ENTRY(40034, cmdColorModeRGB, 1), ENTRY(40035, cmdColorModeCMYK, 1),
    ENTRY(40424, cmdDuplicateCanvas, 1), ENTRY(40422, cmdCanvasSize, 1), ENTRY(40566, cmdResample, 1),
    ENTRY(40509, cmdRotateCanvasFree, 1), ENTRY(40569, cmdRotateCanvasFree, 1),
    ENTRY(40507, cmdRotateCanvas90CW, 1), ENTRY(40570, cmdRotateCanvas90CW, 1),
    ENTRY(40508, cmdRotateCanvas90CCW, 1), ENTRY(40571, cmdRotateCanvas90CCW, 1),
    ENTRY(40506, cmdRotateCanvas180, 1), ENTRY(40572, cmdRotateCanvas180, 1), ENTRY(40573, cmdRotateCanvas180, 1),
    ENTRY(40510, cmdFlipCanvasHorizontal, 1), ENTRY(40574, cmdFlipCanvasHorizontal, 1),
    ENTRY(40511, cmdFlipCanvasVertical, 1), ENTRY(40575, cmdFlipCanvasVertical, 1),
    ENTRY(40423, cmdHistogram, 1),
    // Object menu.
    ENTRY(40503, frameToggleTearOff, 0),
    ENTRY(40254, cmdNewObject, 1), ENTRY(40497, cmdNewObject, 1),
    ENTRY(40258, cmdNewPixelFilterObject, 1), ENTRY(40498, cmdNewPixelFilterObject, 1),
    ENTRY(40512, cmdNewTypeObject, 1), ENTRY(40515, cmdNewTypeObject, 1),
    ENTRY(40434, cmdObjectViaCopy, 1), ENTRY(40436, cmdObjectViaCopy, 1),
    ENTRY(40435, cmdObjectViaCut, 1), ENTRY(40437, cmdObjectViaCut, 1),
    ENTRY(40392, cmdOpenObject, 1), ENTRY(40485, cmdOpenObject, 1),
    ENTRY(40255, cmdDuplicateObject, 1), ENTRY(40499, cmdDuplicateObject, 1),
    ENTRY(40263, cmdDeleteObject, 1),
    ENTRY(40256, cmdObjectProperties, 1), ENTRY(40283, cmdObjectProperties, 1),
    ENTRY(40391, cmdObjectOptions, 1), ENTRY(40521, cmdObjectOptions, 1),
    ENTRY(40460, cmdRevealAll, 1), ENTRY(40543, cmdRevealAll, 1),
    ENTRY(40461, cmdHideAll, 1), ENTRY(40544, cmdHideAll, 1),
    ENTRY(40462, cmdRevealSelection, 1), ENTRY(40501, cmdRevealSelection, 1),
    ENTRY(40463, cmdHideSelection, 1), ENTRY(40502, cmdHideSelection, 1),
    ENTRY(40265, cmdRemoveMask, 1),
    ENTRY(40272, cmdToggleLayerMask, 1),
    ENTRY(40381, cmdLayerMaskFromImage, 1),
    ENTRY(40456, cmdRemoveWhiteMatte, 1), ENTRY(40457, cmdRemoveBlackMatte, 1), ENTRY(40458, cmdRemoveColorMatte, 1),
    ENTRY(40273, cmdObjectToFront, 1), ENTRY(40475, cmdObjectToFront, 1),
    ENTRY(40274, cmdObjectToBack, 1), ENTRY(40474, cmdObjectToBack, 1),
    ENTRY(40275, cmdObjectForward, 1), ENTRY(40476, cmdObjectForward, 1),
    ENTRY(40276, cmdObjectBackward, 1), ENTRY(40477, cmdObjectBackward, 1),
    ENTRY(40496, cmdMergeLinked, 1), ENTRY(40568, cmdMergeLinked, 1),
    ENTRY(40500, cmdMergeVisible, 1), ENTRY(40567, cmdMergeVisible, 1),
    ENTRY(40466, cmdFreeTransform, 1), ENTRY(40478, cmdFreeTransform, 1),
    ENTRY(40469, cmdNumericTransform, 1), ENTRY(40473, cmdNumericTransform, 1),
    ENTRY(40300, cmdFlipObjectHorizontal, 1), ENTRY(40545, cmdFlipObjectHorizontal, 1),
    ENTRY(40301, cmdFlipObjectVertical, 1), ENTRY(40546, cmdFlipObjectVertical, 1),
    ENTRY(40482, cmdRotateObjectFree, 1), ENTRY(40550, cmdRotateObjectFree, 1),
    ENTRY(40302, cmdRotateObject90CW, 1), ENTRY(40577, cmdRotateObject90CW, 1),
    ENTRY(40303, cmdRotateObject90CCW, 1), ENTRY(40576, cmdRotateObject90CCW, 1),
    ENTRY(40304, cmdRotateObject180, 1), ENTRY(40578, cmdRotateObject180, 1), ENTRY(40579, cmdRotateObject180, 1),
    ENTRY(40470, cmdDistort, 1), ENTRY(40553, cmdDistort, 1),
    ENTRY(40468, cmdPerspective, 1), ENTRY(40552, cmdPerspective, 1),
    ENTRY(40297, cmdScale, 1), ENTRY(40554, cmdScale, 1),
    ENTRY(40299, cmdSkew, 1), ENTRY(40551, cmdSkew, 1),
    ENTRY(40479, cmdTrimObject, 1), ENTRY(40547, cmdTrimObject, 1),
    ENTRY(40516, cmdRenderTypeObject, 1), ENTRY(40517, cmdRenderTypeObject, 1),
    ENTRY(40257, cmdFlattenImage, 1),
    ENTRY(40631, cmdToggleObjectVisibility, 1), ENTRY(40548, cmdToggleObjectVisibility, 1),
    ENTRY(40632, cmdToggleObjectProtection, 1), ENTRY(40549, cmdToggleObjectProtection, 1),
    // F/X menu.
    ENTRY(40014, frameToggleTearOff, 0),
    ENTRY(40484, cmdRedoLastFilter, 1), ENTRY(40162, cmdRedoLastFilter, 1),
    // Mask menu.
    ENTRY(40170, cmdSelectAll, 1), ENTRY(40121, cmdSelectAll, 1),
    ENTRY(40171, cmdSelectNone, 1), ENTRY(40425, cmdSelectNone, 1),
    ENTRY(40172, cmdInverseSelection, 1), ENTRY(40426, cmdInverseSelection, 1),
    ENTRY(40607, cmdFeather, 1), ENTRY(40614, cmdFeather, 1),
    ENTRY(40240, cmdColorRange, 1), ENTRY(40438, cmdLoadSelection, 1), ENTRY(40439, cmdSaveSelection, 1),
    // Window menu.
    ENTRY(40021, frameMdiCascade, 0), ENTRY(40124, frameMdiTileHorizontal, 0),
    ENTRY(40166, frameMdiTileVertical, 0), ENTRY(40294, frameMdiArrangeIcons, 0),
    ENTRY(40126, frameMinimizeAll, 0), ENTRY(40125, frameRestoreAll, 0), ENTRY(40025, frameCloseAll, 0),
    // Help menu.
    ENTRY(40026, frameHelp, 0), ENTRY(40207, frameHelp, 0),
    ENTRY(40416, frameWebSite, 0), ENTRY(40417, frameWebSupport, 0), ENTRY(40643, frameWebResources, 0),
    ENTRY(40028, frameAbout, 0),
    // Keys without a menu item.
    ENTRY(40123, frameEscape, 0),
    ENTRY(40211, frameToolSelect, 0), ENTRY(40216, frameToolSelect, 0), ENTRY(40638, frameToolSelect, 0),
    ENTRY(40221, frameToolSelect, 0), ENTRY(40222, frameToolSelect, 0), ENTRY(40220, frameToolSelect, 0),
    ENTRY(40228, frameToolSelect, 0), ENTRY(40223, frameToolSelect, 0), ENTRY(40226, frameToolSelect, 0),
    ENTRY(40218, frameToolSelect, 0), ENTRY(40637, frameToolSelect, 0), ENTRY(40636, frameToolSelect, 0),
    ENTRY(40224, frameToolSelect, 0), ENTRY(40219, frameToolSelect, 0), ENTRY(40639, frameToolSelect, 0),
    ENTRY(40225, frameToolSelect, 0), ENTRY(40215, frameToolSelect, 0), ENTRY(40227, frameToolSelect, 0),
    ENTRY(40217, frameToolSelect, 0),
    ENTRY(40635, frameColorSwap, 0),
    ENTRY(40389, frameCommandsDockToggle, 0), ENTRY(40390, framePalettesDockToggle, 0),
    ENTRY(40525, cmdObjectOpacity, 1), ENTRY(40526, cmdObjectOpacity, 1), ENTRY(40527, cmdObjectOpacity, 1),
    ENTRY(40528, cmdObjectOpacity, 1), ENTRY(40529, cmdObjectOpacity, 1), ENTRY(40530, cmdObjectOpacity, 1),
    ENTRY(40531, cmdObjectOpacity, 1), ENTRY(40532, cmdObjectOpacity, 1), ENTRY(40533, cmdObjectOpacity, 1),
    ENTRY(40534, cmdObjectOpacity, 1),
    ENTRY(40555, cmdFillForeground, 1), ENTRY(40556, cmdFillBackground, 1),
    ENTRY(40557, cmdFillWhite, 1), ENTRY(40558, cmdFillBlack, 1),
    ENTRY(40619, cmdObjectMoveUp1, 1), ENTRY(40620, cmdObjectMoveRight1, 1),
    ENTRY(40621, cmdObjectMoveDown1, 1), ENTRY(40626, cmdObjectMoveLeft1, 1),
    ENTRY(40623, cmdObjectMoveUp10, 1), ENTRY(40622, cmdObjectMoveRight10, 1),
    ENTRY(40625, cmdObjectMoveDown10, 1), ENTRY(40624, cmdObjectMoveLeft10, 1),
    ENTRY(40293, frameTab, 0),
};

const int commandTableCount = (int)(sizeof commandTable / sizeof commandTable[0]);

const CommandEntry* commandTableFind(int id) {
  // One slot per fixed id, filled on first use.
  static const CommandEntry* slots[commandLastId - commandFirstId + 1];
  static bool filled;
  if (!filled) {
    for (int i = 0; i < commandTableCount; ++i) slots[commandTable[i].id - commandFirstId] = &commandTable[i];
    filled = true;
  }
  if (id < commandFirstId || id > commandLastId) return nullptr;
  return slots[id - commandFirstId];
}

CommandHandler commandDynamicFind(int id, const char** name) {
  const char* n = nullptr;
  CommandHandler h = nullptr;
  if (importMenuHasId(id)) h = cmdImport, n = "cmdImport";
  else if (exportMenuHasId(id)) h = cmdExport, n = "cmdExport";
  else if (filterMenuHasId(id)) h = cmdFilter, n = "cmdFilter";
  else if (recentMenuHasId(id)) h = cmdOpenRecent, n = "cmdOpenRecent";
  if (name) *name = n;
  return h;
}

void commandSetRecorder(CommandRecorder r) { recorder = r; }

int commandDispatch(HWND frame, WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  const char* name = nullptr;
  if (CommandHandler dynamic = commandDynamicFind(id, &name)) {
    if (recorder) recorder(name, dynamic, frame, wParam, lParam);
    else dynamic(frame, wParam, lParam);
    return 0;
  }
  const CommandEntry* entry = commandTableFind(id);
  if (!entry) return 0;
  if (recorder) recorder(entry->name, entry->handler, frame, wParam, lParam);
  else entry->handler(frame, wParam, lParam);
  if (entry->refresh) menuStateRefresh(projectGetActive());
  // A command may have closed the program's windows (Exit).
  if (frame && IsWindow(frame)) frameMdiRelayout(frame);
  return 1;
}

int commandGetTabFlag() { return tabFlag; }
