/*
 * Binds command ids to handler functions and runs the handler a command message asks for.
 * commandDispatch takes the id from the low word of wParam, tries the id ranges of the dynamic
 * menus first and the fixed table second, and calls the handler directly or hands it to an
 * installed recorder. After a table command it refreshes the menu state if the entry asks for
 * that, then fits the MDI client to the frame again. The handlers defined here cover the view,
 * window, help, tool and docking commands. Those that need a project look up the active one on
 * each call and return 0 without one, so no project pointer outlives a command.
 */
#include "shell/frame/frameWindows.h"
#include "shell/helpers.h"
#include "shell/prefs/rulers.h"
#include "shell/frame/commandTable.h"

#include <cassert>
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
#include "menuLayout.h"
#include "palettes/objectListItem.h"

// Stretches the MDI client over the frame's client area and makes it visible. commandDispatch
// calls this after each table command as long as the frame still exists, so a command that changes
// the frame's layout need not do it itself.
void frameMdiRelayout(HWND frame) {
  HWND client = frameMdiClient();
  if (!frame || !client) return;
  RECT r;
  GetClientRect(frame, &r);
  // GetClientRect gives left and top as 0, so right and bottom are the size. The width passed is
  // one pixel more: a client area 1000 wide makes the MDI client 1001 wide.
  MoveWindow(client, 0, 0, r.right - r.left + 1, r.bottom - r.top, TRUE);
  ShowWindow(client, SW_SHOW);
}

namespace {

// Null until commandSetRecorder installs one. While it is set, commandDispatch hands it the
// handler and does not call the handler itself, so running the command is then up to the recorder.
CommandRecorder recorder;
// Either 0 or 1, starting at 0: flipped by frameTab and read through commandGetTabFlag.
int tabFlag;

// The web site of the Help menu's three web items.
const char siteRoot[] = "https://www.ardentia.example/";

HWND activeProjectWindow() { return projectTableGetActiveWindow(); }
// Goes through the active window rather than projectGetActive. Callers test the result for null
// before they touch a field.
Project* activeWindowProject() { return projectFromWindow(activeProjectWindow()); }

// Tear-off toggles: which tear-off each <WGTOM> item opens and closes.
LRESULT frameToggleTearOff(HWND frame, WPARAM wParam, LPARAM) {
  // One handler serves the seven tear-off ids, so the id decides the slot. A negative slot means
  // the command has no tear-off, and nothing is toggled.
  int slot = tearOffSlotForCommand(LOWORD(wParam));
  if (slot < 0) return 0;
  return tearOffToggle(frame, slot) ? 1 : 0;
}

LRESULT frameTogglePalette(HWND, WPARAM wParam, LPARAM) {
  // The same scheme for the nine palette items: the id picks the palette, and a negative number
  // means there is none for it.
  int palette = paletteForCommand(LOWORD(wParam));
  if (palette < 0) return 0;
  return paletteToggle(palette);
}

LRESULT frameDockAll(HWND, WPARAM, LPARAM) { return palettesDockAll(); }
LRESULT frameUndockAll(HWND, WPARAM, LPARAM) { return palettesUndockAll(); }

LRESULT frameZoomIn(HWND, WPARAM, LPARAM) {
  Project* p = activeWindowProject();
  if (!p) return 0;
  // The zoom is a ratio of two numbers. It is copied into local ints because zoomStepIn changes
  // its arguments in place; the project's own fields are not written here, and the new ratio goes
  // to viewSetZoom. The casts drop any fraction.
  int n = (int)p->zoomNum, d = (int)p->zoomDen;
  zoomStepIn(&n, &d);
  viewSetZoom((float)n, (float)d, 0, 0, 0);
  return 1;
}

LRESULT frameZoomOut(HWND, WPARAM, LPARAM) {
  Project* p = activeWindowProject();
  if (!p) return 0;
  int n = (int)p->zoomNum, d = (int)p->zoomDen;
  // Same steps as frameZoomIn, with only the direction of the step changed.
  zoomStepOut(&n, &d);
  viewSetZoom((float)n, (float)d, 0, 0, 0);
  return 1;
}

// The numeric-keypad keys send the menu items' commands.
LRESULT frameZoomInKey(HWND frame, WPARAM, LPARAM) { return SendMessageA(frame, WM_COMMAND, commandZoomIn, 0); }
// SendMessage returns only after the frame has processed the command, so the zoom command has been
// handled by the time the key's handler ends.
LRESULT frameZoomOutKey(HWND frame, WPARAM, LPARAM) { return SendMessageA(frame, WM_COMMAND, commandZoomOut, 0); }

// Serves the nine fixed zoom items by using the distance of the id from commandZoom16To1 as a
// table index. The ids must therefore be consecutive and in the same order as the rows: the id
// three above commandZoom16To1 picks {4, 1}. A new ratio needs its row, its id and the limit of 8
// below changed together.
LRESULT frameZoomAt(HWND, WPARAM wParam, LPARAM) {
  static const int zooms[9][2] = {{16, 1}, {12, 1}, {8, 1}, {4, 1}, {1, 1}, {1, 4}, {1, 8}, {1, 12}, {1, 16}};
  int i = LOWORD(wParam) - commandZoom16To1;
  // The index is checked before the table is read, and without an active project there is no view
  // to zoom.
  if (i < 0 || i > 8 || !activeWindowProject()) return 0;
  viewSetZoom((float)zooms[i][0], (float)zooms[i][1], 0, 0, 0);
  return 1;
}

// Unlike the stepwise zooms, this passes the project itself to the view code, which works out the
// ratio.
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
  // No project is looked up, so the snap setting can be switched with no window open.
  gridSetSnap(!gridGetSnap());
  return 1;
}

// Creates or destroys the rulers of the active project window, has the window lay itself out
// again, and changes the menu text only if the rulers' state really changed.
LRESULT frameRulersToggle(HWND, WPARAM, LPARAM) {
  HWND window = activeProjectWindow();
  if (!window) return 0;
  // Read before the change, because it both chooses the action and is compared with the state
  // afterwards.
  bool shown = rulersShown(window) != 0;
  int done = shown ? rulersDestroy(window) : rulersCreate(window);
  RECT r;
  GetClientRect(window, &r);
  // The window keeps its size when rulers come or go, so Windows sends no WM_SIZE of its own. This
  // one carries the current client size and makes the window's size handling run again.
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
  // The item offers what the next choice does, once the rulers really changed.
  if (done && rulersShown(window) != (shown ? 1 : 0)) {
    // The menus may not exist, in which case only the text change is skipped. If the rulers were
    // shown and are now gone, shown is still true and the item becomes "Show Rulers".
    const MainMenus* menus = frameMenus();
    if (menus)
      menuItemSetText(menus->view, commandRulersToggle, FALSE, shown ? "Show Rulers\tCtrl+R" : "Hide Rulers\tCtrl+R");
  }
  return 1;
}

// Flips the quick mask bit in the project's flags, then redraws and brings the title, menus and
// status bar up to date.
LRESULT frameQuickMask(HWND, WPARAM, LPARAM) {
  HWND window = activeProjectWindow();
  Project* p = projectFromWindow(window);
  if (!p) return 0;
  if (p->flags & projectFlagQuickMask) {
    // The complement keeps the other flag bits as they are; the cast makes it a full 32-bit
    // unsigned mask.
    p->flags &= ~(uint32_t)projectFlagQuickMask;
    displayRenderRect(p, 0, 0, p->width, p->height);
  } else {
    p->flags |= projectFlagQuickMask;
  }
  // Comes after the flag change, so the rendering and the refreshes below all work from the new
  // state. The rectangle covers the whole project.
  displayRenderRect(p, 0, 0, p->width, p->height);
  projectWindowSetTitle(window);
  // Called here because the table entries for quick mask have refresh 0, so commandDispatch will
  // not do it.
  menuStateRefresh(p);
  statusBarRefresh();
  return 1;
}

LRESULT frameFullScreen(HWND frame, WPARAM, LPARAM) {
  frameSetFullScreen(!frameGetFullScreen());
  // Raises the frame after the switch in either direction; the test covers a call without a frame.
  if (frame) BringWindowToTop(frame);
  return 1;
}

LRESULT frameExit(HWND frame, WPARAM, LPARAM) {
  // Asks the frame to close through its normal WM_CLOSE handling instead of destroying it here.
  // The call is synchronous, so the frame may already be gone on return, which is why
  // commandDispatch tests IsWindow before the relayout.
  SendMessageA(frame, WM_CLOSE, 0, 0);
  return 1;
}

// The MDI client does the arranging for this and the next three handlers, and its answer is
// returned as it is.
LRESULT frameMdiCascade(HWND, WPARAM, LPARAM) {
  return SendMessageA(frameMdiClient(), WM_MDICASCADE, 0, 0);
}
LRESULT frameMdiTileHorizontal(HWND, WPARAM, LPARAM) {
  return SendMessageA(frameMdiClient(), WM_MDITILE, MDITILE_HORIZONTAL, 0);
}
LRESULT frameMdiTileVertical(HWND, WPARAM, LPARAM) {
  return SendMessageA(frameMdiClient(), WM_MDITILE, MDITILE_VERTICAL, 0);
}
// Affects only minimised project windows; the others stay where they are.
LRESULT frameMdiArrangeIcons(HWND, WPARAM, LPARAM) {
  return SendMessageA(frameMdiClient(), WM_MDIICONARRANGE, 0, 0);
}

// Shared by Minimize All and Restore All, which differ only in the ShowWindow command they pass.
LRESULT showAllProjectWindows(int show) {
  uint32_t n = projectTableGetCount();
  // Positions in the project table count from 1, so three windows are read at 1, 2 and 3. The
  // count is taken once, before any window is changed.
  for (uint32_t i = 1; i <= n; ++i) {
    HWND w = projectTableGetAt(i);
    // A position without a window is passed over, and the loop goes on to the rest.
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
    // The loop does not look at the outcome of a close, so it goes on to the next project whatever
    // happened to this one.
    projectClose(p);
    p = next;
  }
  return 1;
}

LRESULT frameHelp(HWND, WPARAM, LPARAM) { return helpOpen("entry.htm"); }
LRESULT frameWebSite(HWND, WPARAM, LPARAM) { return webPageOpen(siteRoot); }
LRESULT frameWebSupport(HWND, WPARAM, LPARAM) {
  // The temporary string lives until the end of the full expression, so the pointer from c_str
  // stays valid for the whole call.
  return webPageOpen((std::string(siteRoot) + "tech.html").c_str());
}
LRESULT frameWebResources(HWND, WPARAM, LPARAM) {
  return webPageOpen((std::string(siteRoot) + "resources.html").c_str());
}
LRESULT frameAbout(HWND, WPARAM, LPARAM) { return aboutBoxShow(0, 0, 0); }

LRESULT frameEscape(HWND frame, WPARAM wParam, LPARAM lParam) {
  // Escape acts only while a transform frame is running; mode 0 means there is none, and the key
  // is ignored.
  if (!transformFrameGetMode(projectGetActive())) return 0;
  return cmdTransformEscape(frame, wParam, lParam);
}

// Translates a tool key's command into a tool number and selects that tool. The pairs are written
// out, so the command ids need not be consecutive, unlike those of frameZoomAt. commandToolText,
// for example, selects tool 17, while the pencil has number 108, outside the run from 1 to 18.
LRESULT frameToolSelect(HWND, WPARAM wParam, LPARAM) {
  static const struct {
    int id, tool;
  } keys[] = {{commandToolMagnifier, 1},   {commandToolPan, 2},           {commandToolCrop, 3},
              {commandToolMarquee, 4},     {commandToolFreeSelection, 5}, {commandToolMagicWand, 6},
              {commandToolMove, 7},        {commandToolPaint, 8},         {commandToolPaintCan, 9},
              {commandToolEraser, 10},     {commandToolLine, 11},         {commandToolGradient, 12},
              {commandToolClone, 13},      {commandToolFingerPaint, 14},  {commandToolToning, 15},
              {commandToolFocus, 16},      {commandToolText, 17},         {commandToolColorPicker, 18},
              {commandToolPencil, 108}};
  for (const auto& k : keys)
    if (k.id == LOWORD(wParam)) return toolSelect(k.tool);
  // Reached only when the id is not in the list; the current tool is then left alone.
  return 0;
}

LRESULT frameColorSwap(HWND, WPARAM, LPARAM) { return colorSwap(); }

LRESULT frameCommandsDockToggle(HWND, WPARAM, LPARAM) {
  // The new state is derived from the dock's present one, so this stays right even if the dock was
  // opened or closed by other means.
  return commandsDockSetOpen(!commandsDockIsOpen(), 1);
}
LRESULT framePalettesDockToggle(HWND, WPARAM, LPARAM) {
  return palettesDockSetOpen(!palettesDockIsOpen(), 1);
}

LRESULT frameTab(HWND, WPARAM, LPARAM) {
  // Only the flag changes here; nothing is shown, hidden or redrawn by this handler.
  tabFlag = !tabFlag;
  return 1;
}

// A thin wrapper that gives the table a handler of the common type and gives the recorder the name
// "framePluginManager".
LRESULT framePluginManager(HWND frame, WPARAM wParam, LPARAM lParam) {
  return pluginManagerOpen(frame, wParam, lParam);
}

}  // namespace

// Builds one table row and turns the handler's name into a string for the recorder:
// ENTRY(commandUndo, cmdUndo, 1) becomes {commandUndo, cmdUndo, 1, "cmdUndo"}. Renaming a handler
// therefore changes the name the recorder receives.
#define ENTRY(id, handler, refresh) {id, handler, refresh, #handler}

// A menu item and its key have separate ids, so they take two rows, with the same handler and
// refresh value. Row order does not matter for finding a command, but each id must lie between
// commandFirstId and commandLastId, because the index is filled without a range check. An id
// inside a dynamic menu range would never reach its row, since those ranges are tried first. The
// last value is 1 where commandDispatch is to refresh the menu state after the handler.
const CommandEntry commandTable[] = {
    // Project menu.
    ENTRY(commandTearOffProject, frameToggleTearOff, 0),
    ENTRY(commandNewProject, cmdNewProject, 1), ENTRY(commandNewProjectKey, cmdNewProject, 1),
    ENTRY(commandOpenProject, cmdOpenProject, 1), ENTRY(commandOpenProjectKey, cmdOpenProject, 1),
    ENTRY(commandCloseProject, cmdCloseProject, 1), ENTRY(commandCloseProjectKey, cmdCloseProject, 1),
    ENTRY(commandSaveProject, cmdSaveProject, 1), ENTRY(commandSaveProjectKey, cmdSaveProject, 1),
    ENTRY(commandSaveProjectAs, cmdSaveProjectAs, 1), ENTRY(commandSaveProjectAsKey, cmdSaveProjectAs, 1),
    ENTRY(commandSaveAll, cmdSaveAll, 1),
    ENTRY(commandSaveImage, cmdSaveImage, 1), ENTRY(commandSaveImageKey, cmdSaveImage, 1),
    ENTRY(commandPrint, cmdPrint, 1), ENTRY(commandPrintKey, cmdPrint, 1),
    ENTRY(commandGeneralPrefs, cmdGeneralPrefs, 0), ENTRY(commandGeneralPrefsKey, cmdGeneralPrefs, 0),
    ENTRY(commandPlugIns, framePluginManager, 1),
    ENTRY(commandMonitorSetup, cmdMonitorSetup, 0),
    ENTRY(commandTransparencyPrefs, cmdTransparencyPrefs, 1),
    ENTRY(commandOpenLast, cmdOpenLast, 0),
    ENTRY(commandExit, frameExit, 0), ENTRY(commandExitKey, frameExit, 0),
    // Edit menu.
    ENTRY(commandTearOffEdit, frameToggleTearOff, 0),
    ENTRY(commandUndo, cmdUndo, 1), ENTRY(commandUndoKey, cmdUndo, 1),
    ENTRY(commandRedo, cmdRedo, 1), ENTRY(commandRedoKey, cmdRedo, 1),
    ENTRY(commandUndoLevels, cmdUndoLevels, 1),
    ENTRY(commandFlushUndoRedoHistory, cmdFlushHistory, 1),
    ENTRY(commandCut, cmdCut, 1), ENTRY(commandCutKey, cmdCut, 1),
    ENTRY(commandCopy, cmdCopy, 1), ENTRY(commandCopyKey, cmdCopy, 1),
    ENTRY(commandPaste, cmdPaste, 1), ENTRY(commandPasteKey, cmdPaste, 1),
    ENTRY(commandPasteInto, cmdPasteInto, 1), ENTRY(commandPasteIntoKey, cmdPasteInto, 1),
    ENTRY(commandClear, cmdClear, 1), ENTRY(commandClearKey, cmdClear, 1),
    ENTRY(commandCrop, cmdCrop, 1),
    ENTRY(commandFill, cmdFill, 1), ENTRY(commandFillKey, cmdFill, 1),
    ENTRY(commandStroke, cmdStroke, 1), ENTRY(commandStrokeKey, cmdStroke, 1),
    ENTRY(commandQuickMask, frameQuickMask, 0), ENTRY(commandQuickMaskKey, frameQuickMask, 0),
    // View menu.
    ENTRY(commandTearOffView, frameToggleTearOff, 0),
    ENTRY(commandZoomIn, frameZoomIn, 0), ENTRY(commandZoomOut, frameZoomOut, 0),
    ENTRY(commandZoomInKey, frameZoomInKey, 0), ENTRY(commandZoomOutKey, frameZoomOutKey, 0),
    ENTRY(commandZoom16To1, frameZoomAt, 0), ENTRY(commandZoom12To1, frameZoomAt, 0),
    ENTRY(commandZoom8To1, frameZoomAt, 0),
    ENTRY(commandZoom4To1, frameZoomAt, 0), ENTRY(commandZoom1To1, frameZoomAt, 0),
    ENTRY(commandZoom1To4, frameZoomAt, 0),
    ENTRY(commandZoom1To8, frameZoomAt, 0), ENTRY(commandZoom1To12, frameZoomAt, 0),
    ENTRY(commandZoom1To16, frameZoomAt, 0),
    ENTRY(commandFitOnScreen, frameZoomToFit, 0), ENTRY(commandFitOnScreenKey, frameZoomToFit, 0),
    ENTRY(commandActualPixels, frameActualPixels, 0), ENTRY(commandActualPixelsKey, frameActualPixels, 0),
    ENTRY(commandGridToggle, cmdGridToggle, 1), ENTRY(commandGridToggleKey, cmdGridToggle, 1),
    ENTRY(commandSnapToGridToggle, frameSnapToggle, 0), ENTRY(commandSnapToGridToggleKey, frameSnapToggle, 0),
    ENTRY(commandRulersToggle, frameRulersToggle, 0), ENTRY(commandRulersToggleKey, frameRulersToggle, 0),
    ENTRY(commandTearOffPalettes, frameToggleTearOff, 0),
    ENTRY(commandPaletteBrushShelf, frameTogglePalette, 0), ENTRY(commandPaletteBrushEditor, frameTogglePalette, 0),
    ENTRY(commandPaletteColorShelf, frameTogglePalette, 0), ENTRY(commandPaletteColorTuner, frameTogglePalette, 0),
    ENTRY(commandPaletteInfoBox, frameTogglePalette, 0), ENTRY(commandPaletteObjects, frameTogglePalette, 0),
    ENTRY(commandPaletteSelectionMask, frameTogglePalette, 0), ENTRY(commandPaletteToolOptions, frameTogglePalette, 0),
    ENTRY(commandPaletteUndoRedoHistory, frameTogglePalette, 0),
    ENTRY(commandDockAll, frameDockAll, 0), ENTRY(commandUndockAll, frameUndockAll, 0),
    ENTRY(commandFullScreen, frameFullScreen, 0), ENTRY(commandFullScreenKey, frameFullScreen, 0),
    // Canvas menu.
    ENTRY(commandTearOffCanvas, frameToggleTearOff, 0),
    ENTRY(commandColorModeGrayscale, cmdColorModeGrayscale, 1), ENTRY(commandColorModeRgb, cmdColorModeRGB, 1),
    ENTRY(commandColorModeCmyk, cmdColorModeCMYK, 1),
    ENTRY(commandDuplicateCanvas, cmdDuplicateCanvas, 1), ENTRY(commandCanvasSize, cmdCanvasSize, 1),
    ENTRY(commandResample, cmdResample, 1),
    ENTRY(commandRotateCanvasFree, cmdRotateCanvasFree, 1), ENTRY(commandRotateCanvasFreeKey, cmdRotateCanvasFree, 1),
    ENTRY(commandRotateCanvas90Cw, cmdRotateCanvas90CW, 1), ENTRY(commandRotateCanvas90CwKey, cmdRotateCanvas90CW, 1),
    ENTRY(commandRotateCanvas90Ccw, cmdRotateCanvas90CCW, 1),
    ENTRY(commandRotateCanvas90CcwKey, cmdRotateCanvas90CCW, 1),
    ENTRY(commandRotateCanvas180, cmdRotateCanvas180, 1), ENTRY(commandRotateCanvas180Key, cmdRotateCanvas180, 1),
    ENTRY(commandRotateCanvas180Down, cmdRotateCanvas180, 1),
    ENTRY(commandFlipCanvasHorizontally, cmdFlipCanvasHorizontal, 1),
    ENTRY(commandFlipCanvasHorizontallyKey, cmdFlipCanvasHorizontal, 1),
    ENTRY(commandFlipCanvasVertically, cmdFlipCanvasVertical, 1),
    ENTRY(commandFlipCanvasVerticallyKey, cmdFlipCanvasVertical, 1),
    ENTRY(commandHistogram, cmdHistogram, 1),
    // Object menu.
    ENTRY(commandTearOffObject, frameToggleTearOff, 0),
    ENTRY(commandNewObject, cmdNewObject, 1), ENTRY(commandNewObjectKey, cmdNewObject, 1),
    ENTRY(commandNewPixelFilterObject, cmdNewPixelFilterObject, 1),
    ENTRY(commandNewPixelFilterObjectKey, cmdNewPixelFilterObject, 1),
    ENTRY(commandNewTypeObject, cmdNewTypeObject, 1), ENTRY(commandNewTypeObjectKey, cmdNewTypeObject, 1),
    ENTRY(commandObjectViaCopy, cmdObjectViaCopy, 1), ENTRY(commandObjectViaCopyKey, cmdObjectViaCopy, 1),
    ENTRY(commandObjectViaCut, cmdObjectViaCut, 1), ENTRY(commandObjectViaCutKey, cmdObjectViaCut, 1),
    ENTRY(commandOpenObject, cmdOpenObject, 1), ENTRY(commandOpenObjectKey, cmdOpenObject, 1),
    ENTRY(commandDuplicateObject, cmdDuplicateObject, 1), ENTRY(commandDuplicateObjectKey, cmdDuplicateObject, 1),
    ENTRY(commandDeleteObject, cmdDeleteObject, 1),
    ENTRY(commandObjectProperties, cmdObjectProperties, 1), ENTRY(commandObjectPropertiesKey, cmdObjectProperties, 1),
    ENTRY(commandObjectOptions, cmdObjectOptions, 1), ENTRY(commandObjectOptionsKey, cmdObjectOptions, 1),
    ENTRY(commandRevealAll, cmdRevealAll, 1), ENTRY(commandRevealAllKey, cmdRevealAll, 1),
    ENTRY(commandHideAll, cmdHideAll, 1), ENTRY(commandHideAllKey, cmdHideAll, 1),
    ENTRY(commandRevealSelection, cmdRevealSelection, 1), ENTRY(commandRevealSelectionKey, cmdRevealSelection, 1),
    ENTRY(commandHideSelection, cmdHideSelection, 1), ENTRY(commandHideSelectionKey, cmdHideSelection, 1),
    ENTRY(commandRemoveMask, cmdRemoveMask, 1),
    ENTRY(commandDisableMask, cmdToggleLayerMask, 1),
    ENTRY(commandLayerMaskFromImage, cmdLayerMaskFromImage, 1),
    ENTRY(commandRemoveWhiteMatte, cmdRemoveWhiteMatte, 1), ENTRY(commandRemoveBlackMatte, cmdRemoveBlackMatte, 1),
    ENTRY(commandRemoveColorMatte, cmdRemoveColorMatte, 1),
    ENTRY(commandSetToForeground, cmdObjectToFront, 1), ENTRY(commandSetToForegroundKey, cmdObjectToFront, 1),
    ENTRY(commandSetToBackground, cmdObjectToBack, 1), ENTRY(commandSetToBackgroundKey, cmdObjectToBack, 1),
    ENTRY(commandMoveForwards, cmdObjectForward, 1), ENTRY(commandMoveForwardsKey, cmdObjectForward, 1),
    ENTRY(commandMoveBackwards, cmdObjectBackward, 1), ENTRY(commandMoveBackwardsKey, cmdObjectBackward, 1),
    ENTRY(commandMergeLinked, cmdMergeLinked, 1), ENTRY(commandMergeLinkedKey, cmdMergeLinked, 1),
    ENTRY(commandMergeVisible, cmdMergeVisible, 1), ENTRY(commandMergeVisibleKey, cmdMergeVisible, 1),
    ENTRY(commandFreeTransform, cmdFreeTransform, 1), ENTRY(commandFreeTransformKey, cmdFreeTransform, 1),
    ENTRY(commandNumericTransform, cmdNumericTransform, 1), ENTRY(commandNumericTransformKey, cmdNumericTransform, 1),
    ENTRY(commandFlipObjectHorizontally, cmdFlipObjectHorizontal, 1),
    ENTRY(commandFlipObjectHorizontallyKey, cmdFlipObjectHorizontal, 1),
    ENTRY(commandFlipObjectVertically, cmdFlipObjectVertical, 1),
    ENTRY(commandFlipObjectVerticallyKey, cmdFlipObjectVertical, 1),
    ENTRY(commandRotateObjectFree, cmdRotateObjectFree, 1), ENTRY(commandRotateObjectFreeKey, cmdRotateObjectFree, 1),
    ENTRY(commandRotateObject90Cw, cmdRotateObject90CW, 1), ENTRY(commandRotateObject90CwKey, cmdRotateObject90CW, 1),
    ENTRY(commandRotateObject90Ccw, cmdRotateObject90CCW, 1),
    ENTRY(commandRotateObject90CcwKey, cmdRotateObject90CCW, 1),
    ENTRY(commandRotateObject180, cmdRotateObject180, 1), ENTRY(commandRotateObject180Key, cmdRotateObject180, 1),
    ENTRY(commandRotateObject180Down, cmdRotateObject180, 1),
    ENTRY(commandDistort, cmdDistort, 1), ENTRY(commandDistortKey, cmdDistort, 1),
    ENTRY(commandPerspective, cmdPerspective, 1), ENTRY(commandPerspectiveKey, cmdPerspective, 1),
    ENTRY(commandScale, cmdScale, 1), ENTRY(commandScaleKey, cmdScale, 1),
    ENTRY(commandSkew, cmdSkew, 1), ENTRY(commandSkewKey, cmdSkew, 1),
    ENTRY(commandTrimBorders, cmdTrimObject, 1), ENTRY(commandTrimBordersKey, cmdTrimObject, 1),
    ENTRY(commandRenderTypeObject, cmdRenderTypeObject, 1), ENTRY(commandRenderTypeObjectKey, cmdRenderTypeObject, 1),
    ENTRY(commandFlattenImage, cmdFlattenImage, 1),
    ENTRY(commandToggleObjectVisibility, cmdToggleObjectVisibility, 1),
    ENTRY(commandToggleObjectVisibilityKey, cmdToggleObjectVisibility, 1),
    ENTRY(commandToggleObjectProtection, cmdToggleObjectProtection, 1),
    ENTRY(commandToggleObjectProtectionKey, cmdToggleObjectProtection, 1),
    // F/X menu.
    ENTRY(commandTearOffFx, frameToggleTearOff, 0),
    ENTRY(commandRedoLastFilter, cmdRedoLastFilter, 1), ENTRY(commandRedoLastFilterKey, cmdRedoLastFilter, 1),
    // Mask menu.
    ENTRY(commandSelectAll, cmdSelectAll, 1), ENTRY(commandSelectAllKey, cmdSelectAll, 1),
    ENTRY(commandDeselect, cmdSelectNone, 1), ENTRY(commandDeselectKey, cmdSelectNone, 1),
    ENTRY(commandInverseSelection, cmdInverseSelection, 1), ENTRY(commandInverseSelectionKey, cmdInverseSelection, 1),
    ENTRY(commandFeather, cmdFeather, 1), ENTRY(commandFeatherKey, cmdFeather, 1),
    ENTRY(commandColorRange, cmdColorRange, 1), ENTRY(commandLoadSelection, cmdLoadSelection, 1),
    ENTRY(commandSaveSelection, cmdSaveSelection, 1),
    // Window menu.
    ENTRY(commandCascade, frameMdiCascade, 0), ENTRY(commandTileHorizontally, frameMdiTileHorizontal, 0),
    ENTRY(commandTileVertically, frameMdiTileVertical, 0), ENTRY(commandArrangeIcons, frameMdiArrangeIcons, 0),
    ENTRY(commandMinimizeAll, frameMinimizeAll, 0), ENTRY(commandRestoreAll, frameRestoreAll, 0),
    ENTRY(commandCloseAll, frameCloseAll, 0),
    // Help menu.
    ENTRY(commandHelpContents, frameHelp, 0), ENTRY(commandHelpContentsKey, frameHelp, 0),
    ENTRY(commandWebSite, frameWebSite, 0), ENTRY(commandTechnicalSupport, frameWebSupport, 0),
    ENTRY(commandWebResources, frameWebResources, 0),
    ENTRY(commandAbout, frameAbout, 0),
    // Keys without a menu item.
    ENTRY(commandEscape, frameEscape, 0),
    ENTRY(commandToolMagnifier, frameToolSelect, 0), ENTRY(commandToolPan, frameToolSelect, 0),
    ENTRY(commandToolCrop, frameToolSelect, 0),
    ENTRY(commandToolMarquee, frameToolSelect, 0), ENTRY(commandToolFreeSelection, frameToolSelect, 0),
    ENTRY(commandToolMagicWand, frameToolSelect, 0),
    ENTRY(commandToolMove, frameToolSelect, 0), ENTRY(commandToolPaint, frameToolSelect, 0),
    ENTRY(commandToolPaintCan, frameToolSelect, 0),
    ENTRY(commandToolEraser, frameToolSelect, 0), ENTRY(commandToolLine, frameToolSelect, 0),
    ENTRY(commandToolGradient, frameToolSelect, 0),
    ENTRY(commandToolClone, frameToolSelect, 0), ENTRY(commandToolFingerPaint, frameToolSelect, 0),
    ENTRY(commandToolToning, frameToolSelect, 0),
    ENTRY(commandToolFocus, frameToolSelect, 0), ENTRY(commandToolText, frameToolSelect, 0),
    ENTRY(commandToolColorPicker, frameToolSelect, 0),
    ENTRY(commandToolPencil, frameToolSelect, 0),
    ENTRY(commandColorSwap, frameColorSwap, 0),
    ENTRY(commandCommandsDockToggle, frameCommandsDockToggle, 0),
    ENTRY(commandPalettesDockToggle, framePalettesDockToggle, 0),
    ENTRY(commandObjectOpacityKey1, cmdObjectOpacity, 1), ENTRY(commandObjectOpacityKey2, cmdObjectOpacity, 1),
    ENTRY(commandObjectOpacityKey3, cmdObjectOpacity, 1),
    ENTRY(commandObjectOpacityKey4, cmdObjectOpacity, 1), ENTRY(commandObjectOpacityKey5, cmdObjectOpacity, 1),
    ENTRY(commandObjectOpacityKey6, cmdObjectOpacity, 1),
    ENTRY(commandObjectOpacityKey7, cmdObjectOpacity, 1), ENTRY(commandObjectOpacityKey8, cmdObjectOpacity, 1),
    ENTRY(commandObjectOpacityKey9, cmdObjectOpacity, 1),
    ENTRY(commandObjectOpacityKey0, cmdObjectOpacity, 1),
    ENTRY(commandFillForeground, cmdFillForeground, 1), ENTRY(commandFillBackground, cmdFillBackground, 1),
    ENTRY(commandFillWhite, cmdFillWhite, 1), ENTRY(commandFillBlack, cmdFillBlack, 1),
    ENTRY(commandObjectMoveUp1, cmdObjectMoveUp1, 1), ENTRY(commandObjectMoveRight1, cmdObjectMoveRight1, 1),
    ENTRY(commandObjectMoveDown1, cmdObjectMoveDown1, 1), ENTRY(commandObjectMoveLeft1, cmdObjectMoveLeft1, 1),
    ENTRY(commandObjectMoveUp10, cmdObjectMoveUp10, 1), ENTRY(commandObjectMoveRight10, cmdObjectMoveRight10, 1),
    ENTRY(commandObjectMoveDown10, cmdObjectMoveDown10, 1), ENTRY(commandObjectMoveLeft10, cmdObjectMoveLeft10, 1),
    ENTRY(commandTab, frameTab, 0),
};

// Derived from the array itself, so a new row is counted without further change. Code that sees
// only a declaration of the table can't work this out with sizeof.
const int commandTableCount = (int)(sizeof commandTable / sizeof commandTable[0]);

// Finds a row by direct indexing instead of searching the table. The result points into
// commandTable and so stays valid for the whole run; it is null for an id without a row.
const CommandEntry* commandTableFind(int id) {
  // One slot per fixed id, filled on first use.
  static const CommandEntry* slots[commandLastId - commandFirstId + 1];
  // Static storage starts out false, and the slots start out null, so ids that no row fills keep a
  // null slot.
  static bool filled;
  if (!filled) {
    // commandFirstId lands in slot 0 and commandLastId in the last one, hence the + 1 in the array
    // size. If two rows had the same id, the later one would win.
    for (int i = 0; i < commandTableCount; ++i) slots[commandTable[i].id - commandFirstId] = &commandTable[i];
    filled = true;
  }
  // Must come before the subtraction is used as an index, since any id from a message can arrive
  // here.
  if (id < commandFirstId || id > commandLastId) return nullptr;
  return slots[id - commandFirstId];
}

// Matches an id against the ranges of the menus filled at run time, whose items have no rows in
// the table. Returns null for any other id, which sends commandDispatch on to the table.
CommandHandler commandDynamicFind(int id, const char** name) {
  const char* n = nullptr;
  CommandHandler h = nullptr;
  // The three server ranges are closed at both ends, but the test for recent projects has only a
  // lower bound, so it stands last and takes only what the others leave. Handler and name are set
  // together with the comma operator. The names are typed by hand here, so a renamed handler needs
  // its string changed too.
  if (importMenuHasId(id)) h = cmdImport, n = "cmdImport";
  else if (exportMenuHasId(id)) h = cmdExport, n = "cmdExport";
  else if (filterMenuHasId(id)) h = cmdFilter, n = "cmdFilter";
  else if (recentMenuHasId(id)) h = cmdOpenRecent, n = "cmdOpenRecent";
  // The name is optional for the caller. When no range matches it is set to null, along with the
  // null handler.
  if (name) *name = n;
  return h;
}

// Replaces any earlier recorder; passing null returns the dispatch to direct calls.
void commandSetRecorder(CommandRecorder r) { recorder = r; }

// Runs one command. The result tells whether a table row was found and run, not whether the
// command succeeded: it is 1 for a table command, and 0 both for a dynamic item and for an unknown
// id.
int commandDispatch(HWND frame, WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  const char* name = nullptr;
  if (CommandHandler dynamic = commandDynamicFind(id, &name)) {
    // Either the recorder or the handler is called, never both. With a recorder installed, the
    // handler runs only if the recorder calls it.
    if (recorder) recorder(name, dynamic, frame, wParam, lParam);
    else dynamic(frame, wParam, lParam);
    // Dynamic items end here, so the menu refresh and the relayout below apply to table commands
    // only.
    return 0;
  }
  const CommandEntry* entry = commandTableFind(id);
  // An id that belongs to neither group is ignored without any effect on menus or layout.
  if (!entry) return 0;
  if (recorder) recorder(entry->name, entry->handler, frame, wParam, lParam);
  else entry->handler(frame, wParam, lParam);
  // The active project is asked for again at this point, because the handler may have opened,
  // closed or switched projects. A pointer taken before the call could refer to a project that is
  // already freed.
  if (entry->refresh) menuStateRefresh(projectGetActive());
  // Every command keeps the Object Shelf in step with the object list.
  assert(objectListItemShelfAgrees(projectGetActive()));
  // A command may have closed the program's windows (Exit).
  if (frame && IsWindow(frame)) frameMdiRelayout(frame);
  // Returned even if the frame was destroyed by the command or the handler itself returned 0.
  return 1;
}

int commandGetTabFlag() { return tabFlag; }
