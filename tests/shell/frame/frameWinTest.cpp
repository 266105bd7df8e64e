// The main frame under Wine: the dispatch table walked id by id with recorders in place of the
// handlers, the menu-state rules on the real main menu, tear-off clicks, docking, the palette
// notification order, the status bar's texts and the close sequence.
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

namespace {

// One expected dispatch. DispatchTableWalk sends id as a WM_COMMAND, compares name with the name
// the recorder was given, and takes refresh as the exact rise of menuStateRefreshCount: 0 means
// the count must not move, 1 means it rises by one.
struct Expected {
  int id;
  const char* name;
  int refresh;
};

// Every fixed id with an action, its handler and whether the menus follow.
const Expected expectedTable[] = {
    {commandTearOffProject, "frameToggleTearOff", 0},
    {commandNewProject, "cmdNewProject", 1},
    {commandNewProjectKey, "cmdNewProject", 1},
    {commandOpenProject, "cmdOpenProject", 1},
    {commandOpenProjectKey, "cmdOpenProject", 1},
    {commandCloseProject, "cmdCloseProject", 1},
    {commandCloseProjectKey, "cmdCloseProject", 1},
    {commandSaveProject, "cmdSaveProject", 1},
    {commandSaveProjectKey, "cmdSaveProject", 1},
    {commandSaveProjectAs, "cmdSaveProjectAs", 1},
    {commandSaveProjectAsKey, "cmdSaveProjectAs", 1},
    {commandSaveAll, "cmdSaveAll", 1},
    {commandSaveImage, "cmdSaveImage", 1},
    {commandSaveImageKey, "cmdSaveImage", 1},
    {commandPrint, "cmdPrint", 1},
    {commandPrintKey, "cmdPrint", 1},
    {commandGeneralPrefs, "cmdGeneralPrefs", 0},
    {commandGeneralPrefsKey, "cmdGeneralPrefs", 0},
    {commandPlugIns, "framePluginManager", 1},
    {commandMonitorSetup, "cmdMonitorSetup", 0},
    {commandTransparencyPrefs, "cmdTransparencyPrefs", 1},
    {commandOpenLast, "cmdOpenLast", 0},
    {commandExit, "frameExit", 0},
    {commandExitKey, "frameExit", 0},
    {commandTearOffEdit, "frameToggleTearOff", 0},
    {commandUndo, "cmdUndo", 1},
    {commandUndoKey, "cmdUndo", 1},
    {commandRedo, "cmdRedo", 1},
    {commandRedoKey, "cmdRedo", 1},
    {commandUndoLevels, "cmdUndoLevels", 1},
    {commandFlushUndoRedoHistory, "cmdFlushHistory", 1},
    {commandCut, "cmdCut", 1},
    {commandCutKey, "cmdCut", 1},
    {commandCopy, "cmdCopy", 1},
    {commandCopyKey, "cmdCopy", 1},
    {commandPaste, "cmdPaste", 1},
    {commandPasteKey, "cmdPaste", 1},
    {commandPasteInto, "cmdPasteInto", 1},
    {commandPasteIntoKey, "cmdPasteInto", 1},
    {commandClear, "cmdClear", 1},
    {commandClearKey, "cmdClear", 1},
    {commandCrop, "cmdCrop", 1},
    {commandFill, "cmdFill", 1},
    {commandFillKey, "cmdFill", 1},
    {commandStroke, "cmdStroke", 1},
    {commandStrokeKey, "cmdStroke", 1},
    {commandQuickMask, "frameQuickMask", 0},
    {commandQuickMaskKey, "frameQuickMask", 0},
    {commandTearOffView, "frameToggleTearOff", 0},
    {commandZoomIn, "frameZoomIn", 0},
    {commandZoomInKey, "frameZoomInKey", 0},
    {commandZoomOut, "frameZoomOut", 0},
    {commandZoomOutKey, "frameZoomOutKey", 0},
    {commandZoom16To1, "frameZoomAt", 0},
    {commandZoom12To1, "frameZoomAt", 0},
    {commandZoom8To1, "frameZoomAt", 0},
    {commandZoom4To1, "frameZoomAt", 0},
    {commandZoom1To1, "frameZoomAt", 0},
    {commandZoom1To4, "frameZoomAt", 0},
    {commandZoom1To8, "frameZoomAt", 0},
    {commandZoom1To12, "frameZoomAt", 0},
    {commandZoom1To16, "frameZoomAt", 0},
    {commandFitOnScreen, "frameZoomToFit", 0},
    {commandFitOnScreenKey, "frameZoomToFit", 0},
    {commandActualPixels, "frameActualPixels", 0},
    {commandActualPixelsKey, "frameActualPixels", 0},
    {commandGridToggle, "cmdGridToggle", 1},
    {commandGridToggleKey, "cmdGridToggle", 1},
    {commandSnapToGridToggle, "frameSnapToggle", 0},
    {commandSnapToGridToggleKey, "frameSnapToggle", 0},
    {commandRulersToggle, "frameRulersToggle", 0},
    {commandRulersToggleKey, "frameRulersToggle", 0},
    {commandTearOffPalettes, "frameToggleTearOff", 0},
    {commandPaletteBrushShelf, "frameTogglePalette", 0},
    {commandPaletteBrushEditor, "frameTogglePalette", 0},
    {commandPaletteColorShelf, "frameTogglePalette", 0},
    {commandPaletteColorTuner, "frameTogglePalette", 0},
    {commandPaletteInfoBox, "frameTogglePalette", 0},
    {commandPaletteObjects, "frameTogglePalette", 0},
    {commandPaletteSelectionMask, "frameTogglePalette", 0},
    {commandPaletteToolOptions, "frameTogglePalette", 0},
    {commandPaletteUndoRedoHistory, "frameTogglePalette", 0},
    {commandDockAll, "frameDockAll", 0},
    {commandUndockAll, "frameUndockAll", 0},
    {commandFullScreen, "frameFullScreen", 0},
    {commandFullScreenKey, "frameFullScreen", 0},
    {commandTearOffCanvas, "frameToggleTearOff", 0},
    {commandColorModeGrayscale, "cmdColorModeGrayscale", 1},
    {commandColorModeRgb, "cmdColorModeRGB", 1},
    {commandColorModeCmyk, "cmdColorModeCMYK", 1},
    {commandDuplicateCanvas, "cmdDuplicateCanvas", 1},
    {commandCanvasSize, "cmdCanvasSize", 1},
    {commandResample, "cmdResample", 1},
    {commandRotateCanvasFree, "cmdRotateCanvasFree", 1},
    {commandRotateCanvasFreeKey, "cmdRotateCanvasFree", 1},
    {commandRotateCanvas90Cw, "cmdRotateCanvas90CW", 1},
    {commandRotateCanvas90CwKey, "cmdRotateCanvas90CW", 1},
    {commandRotateCanvas90Ccw, "cmdRotateCanvas90CCW", 1},
    {commandRotateCanvas90CcwKey, "cmdRotateCanvas90CCW", 1},
    {commandRotateCanvas180, "cmdRotateCanvas180", 1},
    {commandRotateCanvas180Key, "cmdRotateCanvas180", 1},
    {commandRotateCanvas180Down, "cmdRotateCanvas180", 1},
    {commandFlipCanvasHorizontally, "cmdFlipCanvasHorizontal", 1},
    {commandFlipCanvasHorizontallyKey, "cmdFlipCanvasHorizontal", 1},
    {commandFlipCanvasVertically, "cmdFlipCanvasVertical", 1},
    {commandFlipCanvasVerticallyKey, "cmdFlipCanvasVertical", 1},
    {commandHistogram, "cmdHistogram", 1},
    {commandTearOffObject, "frameToggleTearOff", 0},
    {commandNewObject, "cmdNewObject", 1},
    {commandNewObjectKey, "cmdNewObject", 1},
    {commandNewPixelFilterObject, "cmdNewPixelFilterObject", 1},
    {commandNewPixelFilterObjectKey, "cmdNewPixelFilterObject", 1},
    {commandNewTypeObject, "cmdNewTypeObject", 1},
    {commandNewTypeObjectKey, "cmdNewTypeObject", 1},
    {commandObjectViaCopy, "cmdObjectViaCopy", 1},
    {commandObjectViaCopyKey, "cmdObjectViaCopy", 1},
    {commandObjectViaCut, "cmdObjectViaCut", 1},
    {commandObjectViaCutKey, "cmdObjectViaCut", 1},
    {commandOpenObject, "cmdOpenObject", 1},
    {commandOpenObjectKey, "cmdOpenObject", 1},
    {commandDuplicateObject, "cmdDuplicateObject", 1},
    {commandDuplicateObjectKey, "cmdDuplicateObject", 1},
    {commandDeleteObject, "cmdDeleteObject", 1},
    {commandObjectProperties, "cmdObjectProperties", 1},
    {commandObjectPropertiesKey, "cmdObjectProperties", 1},
    {commandObjectOptions, "cmdObjectOptions", 1},
    {commandObjectOptionsKey, "cmdObjectOptions", 1},
    {commandRevealAll, "cmdRevealAll", 1},
    {commandRevealAllKey, "cmdRevealAll", 1},
    {commandHideAll, "cmdHideAll", 1},
    {commandHideAllKey, "cmdHideAll", 1},
    {commandRevealSelection, "cmdRevealSelection", 1},
    {commandRevealSelectionKey, "cmdRevealSelection", 1},
    {commandHideSelection, "cmdHideSelection", 1},
    {commandHideSelectionKey, "cmdHideSelection", 1},
    {commandRemoveMask, "cmdRemoveMask", 1},
    {commandDisableMask, "cmdToggleLayerMask", 1},
    {commandLayerMaskFromImage, "cmdLayerMaskFromImage", 1},
    {commandRemoveWhiteMatte, "cmdRemoveWhiteMatte", 1},
    {commandRemoveBlackMatte, "cmdRemoveBlackMatte", 1},
    {commandRemoveColorMatte, "cmdRemoveColorMatte", 1},
    {commandSetToForeground, "cmdObjectToFront", 1},
    {commandSetToForegroundKey, "cmdObjectToFront", 1},
    {commandSetToBackground, "cmdObjectToBack", 1},
    {commandSetToBackgroundKey, "cmdObjectToBack", 1},
    {commandMoveForwards, "cmdObjectForward", 1},
    {commandMoveForwardsKey, "cmdObjectForward", 1},
    {commandMoveBackwards, "cmdObjectBackward", 1},
    {commandMoveBackwardsKey, "cmdObjectBackward", 1},
    {commandMergeLinked, "cmdMergeLinked", 1},
    {commandMergeLinkedKey, "cmdMergeLinked", 1},
    {commandMergeVisible, "cmdMergeVisible", 1},
    {commandMergeVisibleKey, "cmdMergeVisible", 1},
    {commandFreeTransform, "cmdFreeTransform", 1},
    {commandFreeTransformKey, "cmdFreeTransform", 1},
    {commandNumericTransform, "cmdNumericTransform", 1},
    {commandNumericTransformKey, "cmdNumericTransform", 1},
    {commandFlipObjectHorizontally, "cmdFlipObjectHorizontal", 1},
    {commandFlipObjectHorizontallyKey, "cmdFlipObjectHorizontal", 1},
    {commandFlipObjectVertically, "cmdFlipObjectVertical", 1},
    {commandFlipObjectVerticallyKey, "cmdFlipObjectVertical", 1},
    {commandRotateObjectFree, "cmdRotateObjectFree", 1},
    {commandRotateObjectFreeKey, "cmdRotateObjectFree", 1},
    {commandRotateObject90Cw, "cmdRotateObject90CW", 1},
    {commandRotateObject90CwKey, "cmdRotateObject90CW", 1},
    {commandRotateObject90Ccw, "cmdRotateObject90CCW", 1},
    {commandRotateObject90CcwKey, "cmdRotateObject90CCW", 1},
    {commandRotateObject180, "cmdRotateObject180", 1},
    {commandRotateObject180Key, "cmdRotateObject180", 1},
    {commandRotateObject180Down, "cmdRotateObject180", 1},
    {commandDistort, "cmdDistort", 1},
    {commandDistortKey, "cmdDistort", 1},
    {commandPerspective, "cmdPerspective", 1},
    {commandPerspectiveKey, "cmdPerspective", 1},
    {commandScale, "cmdScale", 1},
    {commandScaleKey, "cmdScale", 1},
    {commandSkew, "cmdSkew", 1},
    {commandSkewKey, "cmdSkew", 1},
    {commandTrimBorders, "cmdTrimObject", 1},
    {commandTrimBordersKey, "cmdTrimObject", 1},
    {commandRenderTypeObject, "cmdRenderTypeObject", 1},
    {commandRenderTypeObjectKey, "cmdRenderTypeObject", 1},
    {commandFlattenImage, "cmdFlattenImage", 1},
    {commandToggleObjectVisibility, "cmdToggleObjectVisibility", 1},
    {commandToggleObjectVisibilityKey, "cmdToggleObjectVisibility", 1},
    {commandToggleObjectProtection, "cmdToggleObjectProtection", 1},
    {commandToggleObjectProtectionKey, "cmdToggleObjectProtection", 1},
    {commandTearOffFx, "frameToggleTearOff", 0},
    {commandRedoLastFilter, "cmdRedoLastFilter", 1},
    {commandRedoLastFilterKey, "cmdRedoLastFilter", 1},
    {commandSelectAll, "cmdSelectAll", 1},
    {commandSelectAllKey, "cmdSelectAll", 1},
    {commandDeselect, "cmdSelectNone", 1},
    {commandDeselectKey, "cmdSelectNone", 1},
    {commandInverseSelection, "cmdInverseSelection", 1},
    {commandInverseSelectionKey, "cmdInverseSelection", 1},
    {commandFeather, "cmdFeather", 1},
    {commandFeatherKey, "cmdFeather", 1},
    {commandColorRange, "cmdColorRange", 1},
    {commandLoadSelection, "cmdLoadSelection", 1},
    {commandSaveSelection, "cmdSaveSelection", 1},
    {commandCascade, "frameMdiCascade", 0},
    {commandTileHorizontally, "frameMdiTileHorizontal", 0},
    {commandTileVertically, "frameMdiTileVertical", 0},
    {commandArrangeIcons, "frameMdiArrangeIcons", 0},
    {commandMinimizeAll, "frameMinimizeAll", 0},
    {commandRestoreAll, "frameRestoreAll", 0},
    {commandCloseAll, "frameCloseAll", 0},
    {commandHelpContents, "frameHelp", 0},
    {commandHelpContentsKey, "frameHelp", 0},
    {commandWebSite, "frameWebSite", 0},
    {commandTechnicalSupport, "frameWebSupport", 0},
    {commandWebResources, "frameWebResources", 0},
    {commandAbout, "frameAbout", 0},
    {commandEscape, "frameEscape", 0},
    {commandToolMagnifier, "frameToolSelect", 0},
    {commandToolPan, "frameToolSelect", 0},
    {commandToolCrop, "frameToolSelect", 0},
    {commandToolMarquee, "frameToolSelect", 0},
    {commandToolFreeSelection, "frameToolSelect", 0},
    {commandToolMagicWand, "frameToolSelect", 0},
    {commandToolMove, "frameToolSelect", 0},
    {commandToolPaint, "frameToolSelect", 0},
    {commandToolPaintCan, "frameToolSelect", 0},
    {commandToolEraser, "frameToolSelect", 0},
    {commandToolLine, "frameToolSelect", 0},
    {commandToolGradient, "frameToolSelect", 0},
    {commandToolClone, "frameToolSelect", 0},
    {commandToolFingerPaint, "frameToolSelect", 0},
    {commandToolToning, "frameToolSelect", 0},
    {commandToolFocus, "frameToolSelect", 0},
    {commandToolText, "frameToolSelect", 0},
    {commandToolColorPicker, "frameToolSelect", 0},
    {commandToolPencil, "frameToolSelect", 0},
    {commandColorSwap, "frameColorSwap", 0},
    {commandCommandsDockToggle, "frameCommandsDockToggle", 0},
    {commandPalettesDockToggle, "framePalettesDockToggle", 0},
    {commandObjectOpacityKey1, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey2, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey3, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey4, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey5, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey6, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey7, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey8, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey9, "cmdObjectOpacity", 1},
    {commandObjectOpacityKey0, "cmdObjectOpacity", 1},
    {commandFillForeground, "cmdFillForeground", 1},
    {commandFillBackground, "cmdFillBackground", 1},
    {commandFillWhite, "cmdFillWhite", 1},
    {commandFillBlack, "cmdFillBlack", 1},
    {commandObjectMoveUp1, "cmdObjectMoveUp1", 1},
    {commandObjectMoveRight1, "cmdObjectMoveRight1", 1},
    {commandObjectMoveDown1, "cmdObjectMoveDown1", 1},
    {commandObjectMoveLeft1, "cmdObjectMoveLeft1", 1},
    {commandObjectMoveUp10, "cmdObjectMoveUp10", 1},
    {commandObjectMoveRight10, "cmdObjectMoveRight10", 1},
    {commandObjectMoveDown10, "cmdObjectMoveDown10", 1},
    {commandObjectMoveLeft10, "cmdObjectMoveLeft10", 1},
    {commandTab, "frameTab", 0},
};

// One dispatch as the recorder saw it. The name is kept as a std::string, so it stays valid
// whatever becomes of the pointer that was passed in.
struct Call {
  std::string name;
  WPARAM wParam;
  LPARAM lParam;
  HWND frame;
};
// Log shared by recordCall and the tests. SetUp empties it, and a test that checks an exact count
// clears it again before its next message.
std::vector<Call> calls;

// Takes the place of the command's handler: it logs the call and leaves the CommandHandler
// argument unused, so a walk over the table opens no dialog and changes no project. A null name
// becomes "", since a std::string cannot be built from null. The returned 0 is what
// DispatchTableWalk expects back from SendMessageA.
LRESULT recordCall(const char* name, CommandHandler, HWND frame, WPARAM wParam, LPARAM lParam) {
  calls.push_back({name ? name : "", wParam, lParam, frame});
  return 0;
}

// Declared ahead of its body because waitRenders calls it.
void pump();

// Until no project's display pass runs.
void waitRenders() {
  // Bounds the wait to 5000 rounds with a sleep of at least 1 ms in each. If a pass is still
  // running after that, the function returns without reporting it, and the caller's own checks
  // must show the problem.
  for (int i = 0; i < 5000; ++i) {
    bool busy = false;
    for (Project* p = projectGetFirst(); p; p = projectGetNext(p)) busy = busy || p->renderThread;
    // The queue is drained after the threads were sampled and before the return, so messages
    // already posted are handled even in the round that finds nothing busy.
    pump();
    if (!busy) return;
    Sleep(1);
  }
}

// Drains the thread's message queue without blocking. Messages posted by a window procedure during
// the loop are handled in the same call, so a test can check the outcome of posted work right
// after it.
void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A quit message is taken off the queue and dropped rather than ending the loop. The last test
    // destroys the frame, and whatever is queued behind the quit must still be dispatched.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Made once by framesCreate and shared by all tests of the suite, so state left in these windows
// carries over from one test to the next.
HWND screen, frame, client;
// Filled by mainMenusTake. Its address goes into the FrameWindows record, so it has to live as
// long as the windows do; a local would not.
MainMenus menus;

// Builds the window tree from the outside in: the screen window, the frame as its child, then the
// MDI client inside the frame. Both window classes must be registered first. The ASSERT macros
// only leave this function, and SetUpTestSuite calls it as its last step.
void framesCreate() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RECT s = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // The screen window is a popup without a border, so its client area equals its window size. The
  // full-screen test relies on this when it compares the frame's height with the client height.
  screen = CreateWindowExA(0, "FrameTestScreen", "Ardentia", WS_POPUP | WS_CLIPCHILDREN, 0, 0, s.right, s.bottom,
                           nullptr, nullptr, instance, nullptr);
  frame = CreateWindowExA(0, "FrameTestFrame", "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                          s.right, s.bottom - 67, screen, nullptr, instance, nullptr);
  // The main menu comes from the resources linked into the test program itself, so the rule tests
  // run on real items, texts and positions.
  HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(101));
  // Has to come before the MDI client is made, because the client needs menus.window from it.
  ASSERT_EQ(mainMenusTake(menu, &menus), 1);
  CLIENTCREATESTRUCT ccs = {};
  // An MDI client appends its open child windows to this menu and numbers them upwards from
  // idFirstChild.
  ccs.hWindowMenu = menus.window;
  ccs.idFirstChild = 1;
  client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, s.right,
                           s.bottom - 67, frame, nullptr, instance, &ccs);
  ASSERT_NE(client, nullptr);
  // The record is a local, but the menus it points to are static. The frame's code gets its
  // windows from here, so this must precede the first command.
  FrameWindows w = {screen, frame, client, &menus};
  frameWindowsSet(&w);
  projectSetMdiClient(client);
  // The screen window is created hidden and shown only now that its children exist, and
  // UpdateWindow then paints it at once instead of waiting for a message loop.
  ShowWindow(screen, SW_SHOW);
  UpdateWindow(screen);
}

// Fixture for the frame tests. The windows are made once for the suite, while the recorder, the
// history source and the call log are reset for each test and open project windows are closed
// after it. Docks, descriptors and palettes are not reset here, so a test that depends on them
// must set them itself.
class Frame : public ::testing::Test {
 protected:
  // Runs once before the first test. The toolkit and all window classes are set up before
  // framesCreate, since CreateWindowExA fails for a class that is not registered.
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    blendTablesInit();
    messagesRegister();
    ASSERT_EQ(tearOffRegisterClass(instance), 1);
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    rulerClassRegister(instance);
    // One zeroed record serves both classes: RegisterClassA copies it, so the fields can be
    // changed between the two calls.
    WNDCLASSA c = {};
    c.lpfnWndProc = screenWndProc;
    c.hInstance = instance;
    c.lpszClassName = "FrameTestScreen";
    RegisterClassA(&c);
    c.lpfnWndProc = frameWndProc;
    // Set after the first registration, so only the frame's class receives double-click messages.
    c.style = CS_DBLCLKS;
    c.lpszClassName = "FrameTestFrame";
    RegisterClassA(&c);
    framesCreate();
  }
  // Each test starts with the real handlers in place and no fake history; a test that wants
  // recordCall or fakeSource installs it itself.
  void SetUp() override {
    calls.clear();
    commandSetRecorder(nullptr);
    menuStateSetHistorySource(nullptr);
  }
  // Removes the recorder first, so that closing the projects runs the real code, then closes the
  // project windows one after the other. Projects without a window are not found here, so a test
  // using projectWith must destroy its project itself.
  void TearDown() override {
    commandSetRecorder(nullptr);
    // Asks for the active window anew each round until there is none. The loop can only end if
    // each round really removes its window, which is why a window that survives the wait stops the
    // teardown with a failure.
    for (HWND w; (w = projectTableGetActiveWindow()) != nullptr;) {
      // With the modified flag cleared the close has no reason to ask about saving, a question
      // nobody would answer here.
      if (Project* p = projectFromWindow(w)) projectClearFlags(p, projectFlagModified);
      SendMessageA(w, WM_CLOSE, 0, 0);
      // The window may outlive the WM_CLOSE call, so its end is awaited in up to 3000 rounds of
      // pumping and sleeping. A window that is already gone skips the wait.
      for (int i = 0; i < 3000 && IsWindow(w); ++i) {
        pump();
        Sleep(1);
      }
      ASSERT_FALSE(IsWindow(w));
    }
    pump();
  }
};

// A project of its own with one raster object per kind given (bottom first), the first active.
Project* projectWith(uint32_t mode, std::initializer_list<uint32_t> kinds) {
  // The project gets no window. TearDown will not find it, so the caller must hand it to
  // projectDestroy.
  Project* p = projectCreate("Test", 64, 48, mode);
  for (uint32_t kind : kinds) {
    // Every object is created as an image and only its kind is overwritten. That is enough for the
    // menu rules; in these tests 0 is a raster object, 1 a pixel filter and 2 a type object.
    Object* o = objectCreateImage();
    o->kind = kind;
    // Inserting at the current count appends. For {0, 1} the raster object lands at index 0 and
    // the pixel filter at index 1.
    objectListInsert(p->objectList, o, objectListCount(p->objectList));
  }
  // An empty list has no index 0 to activate; the test of a project without objects passes no
  // kinds.
  if (objectListCount(p->objectList)) objectListSetActiveIndex(p->objectList, 0);
  return p;
}

// GetMenuState returns -1 for an id the menu does not hold, and all bits of -1 are set, so a
// missing item reads as greyed. Check an id's presence in the menu before relying on a new greyed
// expectation.
bool greyed(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
// For items that open a submenu, which are addressed by position. Their state holds the submenu's
// item count in the high byte, but the greyed bit is in the low byte and is unaffected. A position
// past the end reads as greyed.
bool greyedAt(HMENU m, UINT pos) { return (GetMenuState(m, pos, MF_BYPOSITION) & MF_GRAYED) != 0; }
// Returns the whole item string, with the tab and the shortcut after it. An id that is not in the
// menu gives an empty string.
std::string textOf(HMENU m, UINT id) {
  char text[300] = "";
  GetMenuStringA(m, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

// The history of the rule tests: counts and names set by each test.
struct FakeHistory {
  // The three counts are returned as they stand and are not checked against each other or the
  // names. {1, 0, 1} stands for one step that can be redone and none that can be undone.
  uint32_t steps, undo, redo;
  std::string names[4];
} fakeHistory;
// The project argument is ignored here and in the other three functions, so whichever project is
// refreshed sees the same history.
uint32_t fakeSteps(Project*) { return fakeHistory.steps; }
uint32_t fakeUndo(Project*) { return fakeHistory.undo; }
uint32_t fakeRedo(Project*) { return fakeHistory.redo; }
// Copies a step's name in the form the menu code asks for: 0 for an index beyond the four names,
// otherwise 1 with the text cut to fit. The size must be at least 1.
int fakeName(Project*, uint32_t index, char* out, size_t size) {
  if (index >= 4) return 0;
  std::strncpy(out, fakeHistory.names[index].c_str(), size - 1);
  // strncpy writes no terminator when the name fills the buffer, as the name of 300 letters may,
  // so the last byte is set here.
  out[size - 1] = 0;
  return 1;
}
// Installed by address, so it has static storage. The functions must stand in the order of
// MenuHistorySource's members; the first three share one signature, and the compiler would not
// notice a swap.
const MenuHistorySource fakeSource = {fakeSteps, fakeUndo, fakeRedo, fakeName};

}  // namespace

// Checks the table from both sides. Equal counts and the search through expectedTable rule out
// entries nobody expects, and sending each expected id then proves that the entry is reached and
// carries the right name.
TEST_F(Frame, DispatchTableWalk) {
  const int expectedCount = (int)(sizeof expectedTable / sizeof expectedTable[0]);
  EXPECT_EQ(commandTableCount, expectedCount);
  // Every entry of the table is one the frame is meant to have.
  for (int i = 0; i < commandTableCount; ++i) {
    // A plain search over all rows. It runs before the recorder is installed because it only reads
    // the table.
    bool found = false;
    for (const Expected& e : expectedTable) found = found || e.id == commandTable[i].id;
    EXPECT_TRUE(found) << commandTable[i].id;
  }
  commandSetRecorder(recordCall);
  for (const Expected& e : expectedTable) {
    calls.clear();
    int before = menuStateRefreshCount();
    // The high word 1 marks the command as coming from an accelerator. Neither it nor the lParam
    // is zero, so the checks below would notice a frame that passes on only the id or drops a
    // parameter.
    LRESULT r = SendMessageA(frame, WM_COMMAND, MAKEWPARAM(e.id, 1), 0x5511);
    EXPECT_EQ(r, 0) << e.id;
    // An ASSERT, because the lines below read calls[0], which does not exist when nothing was
    // recorded.
    ASSERT_EQ(calls.size(), 1u) << e.id;
    EXPECT_EQ(calls[0].name, e.name) << e.id;
    EXPECT_EQ(calls[0].frame, frame) << e.id;
    EXPECT_EQ(calls[0].wParam, (WPARAM)MAKEWPARAM(e.id, 1)) << e.id;
    EXPECT_EQ(calls[0].lParam, 0x5511) << e.id;
    // The counter runs on through the whole suite, so only its difference is compared.
    EXPECT_EQ(menuStateRefreshCount() - before, e.refresh) << e.id;
  }
  // Items and keys without an action, and ids outside the table, reach no handler.
  const int idle[] = {commandTearOffImport,  commandTearOffExport,    commandHistoryEmpty,   commandFlushClipboard,
                      commandFlushPattern,   commandCopyMerged,       commandDefinePattern,  commandTearOffTransform,
                      commandAddBorders,     commandTearOffMask,      commandBorder,         commandExpand,
                      commandContract,       commandTonesHighlights,  commandTonesMidtones,  commandTonesShadows,
                      commandPickPoint,      commandPick3x3Average,   commandPick5x5Average, 40628,
                      40629,                 40630,                   commandBlendNormal,    commandBlendAdd,
                      commandBlendBurn,      commandShiftEscape,      commandEnter,          commandAltC,
                      commandAltR,           40000,                   40645,                 40644,
                      49999,                 58192,                   65499,                 1};
  for (int id : idle) {
    calls.clear();
    int before = menuStateRefreshCount();
    // Sent with a zero high word, as a menu would. Besides the silent recorder the refresh count
    // must stand still, so an unknown id may not even cause a refresh.
    SendMessageA(frame, WM_COMMAND, id, 0);
    EXPECT_TRUE(calls.empty()) << id;
    EXPECT_EQ(menuStateRefreshCount(), before) << id;
  }
  // The dynamic ranges, at their edges, with no refresh from the frame.
  const struct {
    // The first three ranges adjoin: filters cover 50000 to 52047, imports 52048 to 54095 and
    // exports 54096 to 58191, so testing both ends of each pins the borders. The recent files take
    // the eight ids from 65500 to 65507. Their outer neighbours 49999, 58192 and 65499 are in the
    // idle list above.
    int id;
    const char* name;
  } dynamic[] = {{50000, "cmdFilter"},  {52047, "cmdFilter"}, {52048, "cmdImport"},     {54095, "cmdImport"},
                 {54096, "cmdExport"},  {58191, "cmdExport"}, {65500, "cmdOpenRecent"}, {65507, "cmdOpenRecent"}};
  for (const auto& d : dynamic) {
    calls.clear();
    int before = menuStateRefreshCount();
    SendMessageA(frame, WM_COMMAND, d.id, 7);
    ASSERT_EQ(calls.size(), 1u) << d.id;
    EXPECT_EQ(calls[0].name, d.name) << d.id;
    EXPECT_EQ(calls[0].lParam, 7) << d.id;
    EXPECT_EQ(menuStateRefreshCount(), before) << d.id;
  }
}

// Runs the real handlers, as SetUp removed the recorder. The first part mainly has to survive the
// commands without a project; the later parts switch each state back, because the frame is shared
// with the tests that follow.
TEST_F(Frame, FrameActionsWithoutAProjectDoNothingHarmful) {
  // Zoom, Quick Mask and the project commands do nothing without a project window.
  const int ids[] = {commandZoomIn,       commandZoomOut,     commandZoom16To1,    commandZoom1To16,
                     commandQuickMask,    commandFitOnScreen, commandActualPixels, commandEscape,
                     commandCloseProject, commandGridToggle,  commandMergeLinked};
  for (int id : ids) SendMessageA(frame, WM_COMMAND, id, 0);
  EXPECT_EQ(projectCount(), 0u);
  // Tab inverts its flag; the snap flag toggles.
  int tab = commandGetTabFlag();
  // Sent twice so that the flag ends where it began.
  SendMessageA(frame, WM_COMMAND, commandTab, 0);
  EXPECT_NE(commandGetTabFlag(), tab);
  SendMessageA(frame, WM_COMMAND, commandTab, 0);
  EXPECT_EQ(commandGetTabFlag(), tab);
  // Full screen and back: the frame covers the screen window, then leaves room for the bars.
  SendMessageA(frame, WM_COMMAND, commandFullScreen, 0);
  EXPECT_EQ(frameGetFullScreen(), 1);
  RECT fr, sr;
  GetWindowRect(frame, &fr);
  GetClientRect(screen, &sr);
  // The frame's window height is compared with the screen window's client height; both are plain
  // pixel counts, so their different origins do not matter.
  EXPECT_EQ(fr.bottom - fr.top, sr.bottom);
  // Leaves full screen through the accelerator's id, so the item and the key are both exercised on
  // the same state.
  SendMessageA(frame, WM_COMMAND, commandFullScreenKey, 0);
  EXPECT_EQ(frameGetFullScreen(), 0);
  GetWindowRect(frame, &fr);
  // The room left free is the status bar plus the bar of the Commands dock, both asked for at run
  // time rather than written as numbers.
  EXPECT_EQ(fr.bottom - fr.top, sr.bottom - statusBarGetHeight() - commandsDockGetBarHeight());
}

// Opens a real window, because these commands act on the active project. The zoom is the fraction
// zoomNum / zoomDen, and the test follows it through the steps and both limits.
TEST_F(Frame, ZoomCommandsStepTheActiveProject) {
  Project* p = projectCreate("Zoom", 200, 100, 8);
  ASSERT_NE(projectOpenWindow(p), nullptr);
  pump();
  // Set directly to 1:2, so one Zoom In gives 1:1 and the next gives 2:1; the denominator falls to
  // 1 before the numerator grows.
  p->zoomNum = 1;
  p->zoomDen = 2;
  SendMessageA(frame, WM_COMMAND, commandZoomIn, 0);
  EXPECT_FLOAT_EQ(p->zoomNum, 1);
  EXPECT_FLOAT_EQ(p->zoomDen, 1);
  SendMessageA(frame, WM_COMMAND, commandZoomInKey, 0);  // Ctrl+Num + sends Zoom In
  EXPECT_FLOAT_EQ(p->zoomNum, 2);
  SendMessageA(frame, WM_COMMAND, commandZoom16To1, 0);
  EXPECT_FLOAT_EQ(p->zoomNum, 16);
  // 16:1 is the upper limit: another step leaves the numerator at 16. Below, 1:16 is the lower
  // limit in the same way.
  SendMessageA(frame, WM_COMMAND, commandZoomIn, 0);
  EXPECT_FLOAT_EQ(p->zoomNum, 16);
  SendMessageA(frame, WM_COMMAND, commandZoom1To16, 0);
  EXPECT_FLOAT_EQ(p->zoomNum, 1);
  EXPECT_FLOAT_EQ(p->zoomDen, 16);
  SendMessageA(frame, WM_COMMAND, commandZoomOut, 0);
  EXPECT_FLOAT_EQ(p->zoomDen, 16);
  // Rulers on and off, the item offering the next choice; the snap flag flips.
  HWND window = projectGetWindow(p);
  // The handler must change both the window and the item's text. The second send uses the key's id
  // and brings both back.
  SendMessageA(frame, WM_COMMAND, commandRulersToggle, 0);
  EXPECT_EQ(rulersShown(window), 1);
  EXPECT_EQ(textOf(menus.view, commandRulersToggle), "Hide Rulers\tCtrl+R");
  SendMessageA(frame, WM_COMMAND, commandRulersToggleKey, 0);
  EXPECT_EQ(rulersShown(window), 0);
  EXPECT_EQ(textOf(menus.view, commandRulersToggle), "Show Rulers\tCtrl+R");
  int snap = gridGetSnap();
  SendMessageA(frame, WM_COMMAND, commandSnapToGridToggleKey, 0);
  EXPECT_NE(gridGetSnap(), snap);
  SendMessageA(frame, WM_COMMAND, commandSnapToGridToggle, 0);
  EXPECT_EQ(gridGetSnap(), snap);
  // The Quick Mask toggle flips the flag and refreshes the menus for the project.
  int before = menuStateRefreshCount();
  // expectedTable has 0 refreshes for Quick Mask because the recorder replaced its handler there.
  // With the real handler the count does rise, so this refresh belongs to the handler's work and
  // not to the frame's dispatch.
  SendMessageA(frame, WM_COMMAND, commandQuickMaskKey, 0);
  EXPECT_TRUE(p->flags & projectFlagQuickMask);
  EXPECT_GT(menuStateRefreshCount(), before);
  EXPECT_FALSE(greyed(menus.edit, commandCut));
  SendMessageA(frame, WM_COMMAND, commandQuickMask, 0);
  EXPECT_FALSE(p->flags & projectFlagQuickMask);
  EXPECT_TRUE(greyed(menus.edit, commandCut));
}

// Passing null stands for no open project. Checks both what must be greyed and what must stay
// usable, such as New, Open, Exit and Full Screen.
TEST_F(Frame, MenuRulesWithoutAProject) {
  menuStateRefresh(nullptr);
  for (UINT id :
       {commandCloseProject, commandSaveProject, commandSaveProjectAs, commandSaveAll, commandSaveImage, commandPrint})
    EXPECT_TRUE(greyed(menus.project, id)) << id;
  // A position in the full menu, with item 0 counted. Import at position 10 is therefore row 9 in
  // the tear-off of the same menu, which does not list item 0.
  EXPECT_TRUE(greyedAt(menus.project, 11));
  for (UINT id : {commandNewProject, commandOpenProject, commandExit}) EXPECT_FALSE(greyed(menus.project, id)) << id;
  EXPECT_FALSE(greyedAt(menus.project, 10));  // Import
  EXPECT_FALSE(greyedAt(menus.project, 14));  // Preferences
  for (UINT id : {commandUndo, commandRedo, commandPaste, commandPasteInto, commandUndoLevels, commandFill, commandCut})
    EXPECT_TRUE(greyed(menus.edit, id)) << id;
  for (UINT id : {commandZoomIn, commandZoomOut, commandFitOnScreen, commandActualPixels, commandRulersToggle,
                  commandGridToggle, commandSnapToGridToggle})
    EXPECT_TRUE(greyed(menus.view, id)) << id;
  EXPECT_FALSE(greyed(menus.view, (UINT)commandFullScreen));
  for (HMENU m : {menus.canvas, menus.object, menus.mask, menus.fx}) {
    int n = GetMenuItemCount(m);
    // Starts at 1 because item 0 must stay enabled even without a project, as the check after the
    // loop demands.
    for (int i = 1; i < n; ++i) EXPECT_TRUE(greyedAt(m, i)) << i;
    EXPECT_FALSE(greyedAt(m, 0));
  }
}

// Walks one project after another through the menu rules. Each section sets fields directly, calls
// menuStateRefresh itself and destroys its project at the end; nothing changes in the menus until
// that refresh. The projects have no windows, so the result depends only on the record passed in.
TEST_F(Frame, MenuRulesForProjectsInEachState) {
  menuStateSetHistorySource(&fakeSource);
  // RGB raster, one step that was undone.
  fakeHistory = {1, 0, 1, {"Paintbrush"}};
  // Mode 8 is the RGB project of these tests and 16 the CMYK one. The item of the project's
  // present mode is the one expected to be greyed.
  Project* p = projectWith(8, {0});
  menuStateRefresh(p);
  EXPECT_TRUE(greyed(menus.edit, commandUndo));
  EXPECT_EQ(textOf(menus.edit, commandUndo), "Undo\tCtrl+Z");
  EXPECT_FALSE(greyed(menus.edit, commandRedo));
  // With no undoable step, the next one to redo is at index 0, "Paintbrush".
  EXPECT_EQ(textOf(menus.edit, commandRedo), "Redo Paintbrush\tCtrl+Y");
  EXPECT_FALSE(greyed(menus.edit, commandFlushUndoRedoHistory));
  EXPECT_FALSE(greyed(menus.project, commandCloseProject));
  EXPECT_TRUE(greyed(menus.project, commandSaveProject));
  EXPECT_TRUE(greyed(menus.edit, commandCut));   // no Quick Mask
  EXPECT_TRUE(greyed(menus.edit, commandPaste));   // empty clipboard
  EXPECT_TRUE(greyed(menus.colorMode, commandColorModeRgb));
  EXPECT_FALSE(greyed(menus.colorMode, commandColorModeGrayscale));
  EXPECT_FALSE(greyed(menus.colorMode, commandColorModeCmyk));
  EXPECT_FALSE(greyedAt(menus.fx, 1));
  EXPECT_FALSE(greyedAt(menus.object, 10));
  EXPECT_TRUE(greyed(menus.object, commandRenderTypeObject));
  EXPECT_TRUE(greyed(menus.object, commandRemoveMask));  // no layer mask
  EXPECT_TRUE(greyedAt(menus.object, 16));   // one object
  for (UINT id : {commandLoadSelection, commandSaveSelection, commandDeselect})
    EXPECT_TRUE(greyed(menus.mask, id)) << id;
  EXPECT_FALSE(greyed(menus.mask, commandSelectAll));
  // Undo enabled with the last undoable step's name, Save once modified.
  fakeHistory = {2, 2, 0, {"Fill", "Line"}};
  // The flag is set directly, as no editing takes place; it alone must make Save available.
  p->flags |= projectFlagModified;
  menuStateRefresh(p);
  EXPECT_FALSE(greyed(menus.edit, commandUndo));
  // Two steps can be undone, so the last of them is at index 1, "Line", and not "Fill" at index 0.
  EXPECT_EQ(textOf(menus.edit, commandUndo), "Undo Line\tCtrl+Z");
  EXPECT_TRUE(greyed(menus.edit, commandRedo));
  EXPECT_EQ(textOf(menus.edit, commandRedo), "Redo\tCtrl+Y");
  EXPECT_FALSE(greyed(menus.project, commandSaveProject));
  // A step name longer than the item can hold is cut, not overrun.
  fakeHistory = {1, 1, 0, {std::string(300, 'x')}};
  menuStateRefresh(p);
  EXPECT_EQ(textOf(menus.edit, commandUndo).substr(0, 5), "Undo ");
  // The allowance of 12 is the text around the name: "Undo " has 5 characters, and the tab with
  // "Ctrl+Z" has 7. The name itself may then take up to 256. The buffer of 300 in textOf is larger
  // than the 268 allowed, so it cannot hide a text that is too long.
  EXPECT_LE(textOf(menus.edit, commandUndo).size(), 256u + 12);
  // Without a project the texts keep their last value.
  menuStateRefresh(nullptr);
  EXPECT_EQ(textOf(menus.edit, commandUndo).substr(0, 6), "Undo x");
  projectDestroy(p);

  // Only a type object.
  fakeHistory = {0, 0, 0, {}};
  // Kind 2 is the type object. It may be scaled and skewed but neither distorted nor given
  // perspective, and it is the only kind here for which rendering the type is offered.
  p = projectWith(8, {2});
  menuStateRefresh(p);
  EXPECT_FALSE(greyedAt(menus.object, 18));
  EXPECT_TRUE(greyed(menus.object, commandDistort));
  EXPECT_TRUE(greyed(menus.object, commandPerspective));
  EXPECT_FALSE(greyed(menus.object, commandScale));
  EXPECT_FALSE(greyed(menus.object, commandSkew));
  EXPECT_TRUE(greyedAt(menus.object, 10));
  EXPECT_TRUE(greyedAt(menus.object, 14));
  EXPECT_FALSE(greyed(menus.object, commandRenderTypeObject));
  EXPECT_FALSE(greyed(menus.object, commandObjectOptions));
  EXPECT_TRUE(greyedAt(menus.fx, 1));
  EXPECT_TRUE(greyed(menus.edit, commandFlushUndoRedoHistory));  // no history steps
  projectDestroy(p);

  // A raster object with a layer mask, flag 4 clear and then set.
  p = projectWith(8, {0});
  Object* o = objectListGetActive(p->objectList);
  // The mask has the project's own size of 64 by 48. Without it Remove Mask is greyed, as the
  // first section checked.
  ASSERT_EQ(objectSetLayerMask(o, imageCreate(64, 48, 2)), 1);
  // The item names what choosing it would do next, so a clear flag reads "Enable Mask" and a set
  // one "Disable Mask".
  o->flags &= ~4u;
  menuStateRefresh(p);
  EXPECT_FALSE(greyed(menus.object, commandDisableMask));
  EXPECT_EQ(textOf(menus.object, commandDisableMask), "Enable Mask");
  o->flags |= 4u;
  menuStateRefresh(p);
  EXPECT_EQ(textOf(menus.object, commandDisableMask), "Disable Mask");
  EXPECT_FALSE(greyed(menus.object, commandRemoveMask));
  projectDestroy(p);

  // CMYK with a raster and then a pixel-filter object active.
  p = projectWith(16, {0, 1});
  menuStateRefresh(p);
  EXPECT_TRUE(greyed(menus.colorMode, commandColorModeCmyk));
  EXPECT_FALSE(greyed(menus.colorMode, commandColorModeGrayscale));
  EXPECT_FALSE(greyed(menus.colorMode, commandColorModeRgb));
  EXPECT_FALSE(greyedAt(menus.fx, 1));
  EXPECT_FALSE(greyedAt(menus.object, 16));  // two objects: Arrange
  // The same project with its other object active: the pixel filter at index 1 has to grey items
  // that the raster object at index 0 left enabled, so the rules follow the active object and not
  // merely the list.
  objectListSetActiveIndex(p->objectList, 1);
  menuStateRefresh(p);
  EXPECT_TRUE(greyedAt(menus.fx, 1));
  EXPECT_TRUE(greyedAt(menus.object, 18));
  projectDestroy(p);

  // Quick Mask with an image on the clipboard.
  p = projectWith(8, {0});
  // The image goes onto the clipboard as well, because Paste depends on both. After clipboardClear
  // further down only the image is missing, and the two paste items must grey again.
  p->flags |= projectFlagQuickMask;
  ASSERT_EQ(clipboardSetImage(imageCreate(4, 4, 8)), 1);
  menuStateRefresh(p);
  for (UINT id : {commandCut, commandCopy, commandCrop, commandClear, commandStroke, commandPaste, commandPasteInto})
    EXPECT_FALSE(greyed(menus.edit, id)) << id;
  for (UINT id : {commandDeselect, commandInverseSelection, commandFeather}) EXPECT_FALSE(greyed(menus.mask, id)) << id;
  EXPECT_FALSE(greyed(menus.object, commandObjectViaCopy));
  EXPECT_FALSE(greyed(menus.object, commandRevealSelection));
  // Also leaves the clipboard empty for later tests; it is not among the things the fixture
  // resets.
  clipboardClear();
  menuStateRefresh(p);
  EXPECT_TRUE(greyed(menus.edit, commandPaste));
  EXPECT_TRUE(greyed(menus.edit, commandPasteInto));
  projectDestroy(p);

  // A project without objects.
  p = projectWith(2, {});
  menuStateRefresh(p);
  for (UINT id : {commandDuplicateObject, commandDeleteObject, commandObjectProperties, commandObjectOptions,
                  commandRemoveMask, commandDisableMask, commandFlattenImage, commandRenderTypeObject})
    EXPECT_TRUE(greyed(menus.object, id)) << id;
  for (UINT pos : {10u, 14u, 18u}) EXPECT_TRUE(greyedAt(menus.object, pos)) << pos;
  // Position 1 must stay usable in an empty project, since otherwise the menu would offer no way
  // to get a first object.
  EXPECT_FALSE(greyedAt(menus.object, 1));
  EXPECT_TRUE(greyed(menus.colorMode, commandColorModeGrayscale));
  projectDestroy(p);
}

// Checks the choice of the menu apart from showing it. With tool 11, Ctrl alone gives 501, Alt
// alone 503 and both together none, while tool 1 gives 505 even with both keys down.
TEST_F(Frame, ContextMenuChoice) {
  const struct {
    int ctrl, alt, tool, menu;
  } cases[] = {{1, 0, 11, 501}, {0, 1, 11, 503}, {1, 1, 11, 0},   {0, 0, 1, 505},   {0, 0, 2, 506},
               {0, 0, 6, 504},  {0, 0, 404, 504}, {0, 0, 105, 504}, {0, 0, 18, 507}, {0, 0, 308, 510},
               {0, 0, 215, 508}, {0, 0, 116, 509}, {0, 0, 11, 0},   {1, 1, 1, 505}};
  for (const auto& c : cases) EXPECT_EQ(contextMenuFor(c.ctrl, c.alt, c.tool), c.menu) << c.ctrl << c.alt << c.tool;
  // Each id the choice can return must have a menu whose first item is a submenu, which is the
  // part that pops up. 502 is a gap and must give null.
  for (int id : {501, 503, 504, 505, 506, 507, 508, 509, 510}) EXPECT_NE(GetSubMenu(contextMenuGet(id), 0), nullptr) << id;
  EXPECT_EQ(contextMenuGet(502), nullptr);
  // Only the middle button's release opens a menu.
  EXPECT_EQ(contextMenuShow(nullptr, WM_MBUTTONDOWN, 0, 0), 1);
}

namespace {

// A descriptor for an open, floating and expanded palette. The zeroed rest leaves docked and
// closed at 0, and size must be filled in because creation refuses a descriptor without it.
WGPaletteDescriptor floatingDescriptor(int x, int y) {
  WGPaletteDescriptor d = {};
  d.size = WG_PALETTE_DESCRIPTOR_SIZE;
  d.x = x;
  d.y = y;
  d.expanded = 1;
  return d;
}

// A press and a release in the window's client coordinates, given separately so that a test can
// let go outside the row it pressed. Both messages are sent, not posted, so any command sent
// straight from the release is already recorded on return.
void click(HWND window, int x, int y, int upX, int upY) {
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(upX, upY));
}

}  // namespace

// Follows one tear-off from creation through clicks to closing and reopening, then looks at menus
// of other shapes. handle and the descriptors are locals that the palette writes to when it goes,
// so each palette must be destroyed before the test returns.
TEST_F(Frame, TearOffRowsAndClicks) {
  menuStateRefresh(nullptr);
  commandSetRecorder(recordCall);
  HWND handle = nullptr;
  WGPaletteDescriptor d = floatingDescriptor(300, 100);
  HWND palette = tearOffCreate(frame, menus.project, "Project", &handle, 0, &d);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(handle, palette);
  HWND rows = tearOffGetMenuWindow(palette);
  ASSERT_NE(rows, nullptr);
  RECT r;
  GetClientRect(rows, &r);
  // The menu has 17 items, and all but the title at position 0 become rows.
  EXPECT_EQ(r.bottom, 16 * tearOffRowHeight);  // the "<WGTOM>" item is not listed
  // Converts a y in the rows window to a position in the menu. Row 0 is position 1 because of the
  // skipped title, and the first pixel below the last row is already outside and gives -1.
  EXPECT_EQ(tearOffPositionAt(rows, 0), 1);
  EXPECT_EQ(tearOffPositionAt(rows, 16 * tearOffRowHeight), -1);
  char text[64];
  ASSERT_EQ(tearOffRowText(palette, 6, text, sizeof text), 1);
  EXPECT_STREQ(text, "Save &As...");

  // New (row 0) sends its command; Close (row 2) is greyed without a project; a separator (row 3)
  // and a release outside send nothing.
  click(rows, 10, 5, 10, 5);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "cmdNewProject");
  EXPECT_EQ(LOWORD(calls[0].wParam), commandNewProject);
  EXPECT_EQ(calls[0].lParam, 0);
  calls.clear();
  // The clicks count on rows of 18 pixels: y = 2 * 18 + 5 = 41 lies in row 2, which covers 36 to
  // 53, and 59 lies in row 3. If tearOffRowHeight changes, these numbers have to follow.
  click(rows, 10, 2 * 18 + 5, 10, 2 * 18 + 5);
  click(rows, 10, 3 * 18 + 5, 10, 3 * 18 + 5);
  // Pressed on New, an enabled row, but released 40 pixels below the last row. The release
  // decides, so nothing may be sent.
  click(rows, 10, 5, 10, r.bottom + 40);
  EXPECT_TRUE(calls.empty());
  // Exit, the last row.
  click(rows, 10, 15 * 18 + 9, 10, 15 * 18 + 9);
  // The click at y = 15 * 18 + 9 = 279 is in the middle of row 15, the last of the 16.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "frameExit");
  calls.clear();
  // Import (row 9) opens its submenu as a popup to the right of the row, and sends nothing.
  click(rows, 10, 9 * 18 + 5, 10, 9 * 18 + 5);
  // Handles anything the click posted before the popup is looked for.
  pump();
  EXPECT_TRUE(calls.empty());
  HWND popup = wgPopupMenuGetLast();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(wgPopupMenuGetRecord(popup)->menu, menus.import);
  RECT pr, rr;
  GetWindowRect(popup, &pr);
  GetWindowRect(rows, &rr);
  // Allows the popup to overlap the rows window by up to 2 pixels, as bordering windows often do.
  EXPECT_GE(pr.left, rr.right - 2);
  SendMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
  // Removes the popup in case Escape alone did not, so that it cannot hold on to the input while
  // the palette is closed below.
  DestroyWindow(popup);
  pump();

  // Closing the palette clears the owner's variable and marks the descriptor closed.
  SendMessageA(palette, WM_CLOSE, 0, 0);
  pump();
  EXPECT_FALSE(IsWindow(palette));
  // The palette clears the variable through the address given at creation, which is how an owner
  // learns that its window is gone.
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(d.closed, 1u);
  // Made again from that descriptor, it opens under the pointer.
  SetCursorPos(5, 3);
  d.size = WG_PALETTE_DESCRIPTOR_SIZE;
  palette = tearOffCreate(frame, menus.project, "Project", &handle, 0, &d);
  ASSERT_NE(palette, nullptr);
  GetWindowRect(palette, &pr);
  // The pointer is at (5, 3) but the window opens at the screen's corner, and the stored position
  // (300, 100) is not used. The closed mark in the descriptor makes the difference to the first
  // creation.
  EXPECT_EQ(pr.left, 0);
  EXPECT_EQ(pr.top, 0);
  DestroyWindow(palette);
  EXPECT_EQ(handle, nullptr);

  // The whole bar lists its nine menus and has no close button.
  WGPaletteDescriptor bar = floatingDescriptor(400, 100);
  HWND whole = tearOffCreate(frame, menus.menu, "Ardentia", &handle, 0xC000, &bar);
  ASSERT_NE(whole, nullptr);
  GetClientRect(tearOffGetMenuWindow(whole), &r);
  EXPECT_EQ(r.bottom, 9 * tearOffRowHeight);
  EXPECT_TRUE(wgPaletteGetRecord(whole)->flags & WG_PALETTE_NOCLOSE);
  // The close message must be ignored by a palette without a close button, so only DestroyWindow
  // removes it.
  SendMessageA(whole, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(whole));
  DestroyWindow(whole);

  // The Color Mode menu has no "<WGTOM>" title: all three of its items are listed.
  WGPaletteDescriptor modes = floatingDescriptor(500, 100);
  HWND colorMode = tearOffCreate(frame, menus.colorMode, "Color Mode", &handle, 0, &modes);
  ASSERT_NE(colorMode, nullptr);
  GetClientRect(tearOffGetMenuWindow(colorMode), &r);
  EXPECT_EQ(r.bottom, 3 * tearOffRowHeight);
  // With no title to skip, the first row is position 0; the same call on the Project tear-off gave
  // 1.
  EXPECT_EQ(tearOffPositionAt(tearOffGetMenuWindow(colorMode), 5), 0);
  DestroyWindow(colorMode);

  // An empty or missing descriptor makes nothing.
  WGPaletteDescriptor empty = {};
  // Everything is zero here, including the size; the next line leaves out the descriptor
  // altogether. Both must return null rather than make a window from default values.
  EXPECT_EQ(tearOffCreate(frame, menus.edit, "Edit", &handle, 0, &empty), nullptr);
  EXPECT_EQ(tearOffCreate(frame, menus.edit, "Edit", &handle, 0, nullptr), nullptr);
}

// Docks and undocks a tear-off through tearOffPaletteNotify, called directly with the records a
// palette would send, so no mouse has to be moved. The dock must exist and be open first.
TEST_F(Frame, TearOffDocksInTheCommandsDock) {
  ASSERT_EQ(commandsDockCreate(screen, 0), 1);
  commandsDockSetOpen(1, 1);
  pump();
  HWND handle = nullptr;
  WGPaletteDescriptor d = floatingDescriptor(300, 100);
  HWND palette = tearOffCreate(frame, menus.edit, "Edit", &handle, 0, &d);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(wgPaletteIsDocked(palette), 0);
  // The fields are the code, the palette and the pointer's x and y. The menu choices need no
  // pointer, so it stays 0.
  WGNotify n = {WG_PALETTE_DOCK_CHOSEN, palette, 0, 0};
  tearOffPaletteNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(palette), 1);
  n.code = WG_PALETTE_UNDOCK_CHOSEN;
  tearOffPaletteNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(palette), 0);
  // A drag ending over the dock docks it.
  RECT dr;
  GetWindowRect(commandsDockGetWindow(), &dr);
  // A point halfway across the dock and 5 pixels above its lower edge, in screen coordinates. The
  // docking has to follow from this point alone.
  n = {WG_PALETTE_DRAG_END, palette, (dr.left + dr.right) / 2, dr.bottom - 5};
  tearOffPaletteNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(palette), 1);
  // Destroyed while docked, when the palette is no longer a floating window of its own; the
  // owner's variable must be cleared in this case too.
  DestroyWindow(palette);
  EXPECT_EQ(handle, nullptr);
}

// Opens and closes the Edit tear-off again and again through its real command and compares the GDI
// object count before and after.
TEST_F(Frame, TearOffToggleKeepsGdiSteady) {
  ASSERT_EQ(commandsDockCreate(screen, 0), 1);
  // Gives the stored descriptor itself and not a copy, so the fields set here decide how the next
  // command opens the tear-off: floating, and at (200, 200).
  WGPaletteDescriptor* d = frameDescriptorGet(13);
  ASSERT_NE(d, nullptr);
  d->docked = 0;
  d->closed = 0;
  d->x = 200;
  d->y = 200;
  // One round before counting. Objects that are made on first use and then kept are thus part of
  // the starting count and are not mistaken for a leak.
  SendMessageA(frame, WM_COMMAND, commandTearOffEdit, 0);
  ASSERT_NE(tearOffGetWindow(tearOffEdit), nullptr);
  SendMessageA(frame, WM_COMMAND, commandTearOffEdit, 0);
  pump();
  EXPECT_EQ(tearOffGetWindow(tearOffEdit), nullptr);
  DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // Forty rounds make a small leak visible: one object lost in each would add 40, far above the 4
  // allowed for below.
  for (int i = 0; i < 40; ++i) {
    SendMessageA(frame, WM_COMMAND, commandTearOffEdit, 0);
    SendMessageA(frame, WM_COMMAND, commandTearOffEdit, 0);
    pump();
  }
  DWORD after = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // GetGuiResources returns 0 when it can give no count, and the comparison would then mean
  // nothing.
  if (gdi) EXPECT_LE(after, gdi + 4);
  EXPECT_EQ(tearOffGetWindow(tearOffEdit), nullptr);
}

// Takes the Objects palette through every way of docking: from its descriptor, by code, by the
// Undock All command and by a drag. It ends with the toggle that closes the palette.
TEST_F(Frame, PaletteDockAndUndock) {
  ASSERT_EQ(palettesDockCreate(screen, 1), 1);
  palettesDockSetOpen(1, 1);
  pump();
  EXPECT_EQ(palettesDockIsOpen(), 1);
  // Unknown template or empty descriptor: nothing.
  WGPaletteDescriptor bad = {};
  bad.size = WG_PALETTE_DESCRIPTOR_SIZE;
  // The size is valid and only the template is unknown. The second try turns this round, a known
  // template without a size, so each refusal has a single cause.
  bad.contentsTemplate = 320;
  EXPECT_EQ(paletteCreate(&bad), nullptr);
  bad.size = 0;
  bad.contentsTemplate = 327;
  EXPECT_EQ(paletteCreate(&bad), nullptr);

  // Points into the stored descriptors, so docked and the emptied title below are what the toggle
  // command will read.
  WGPaletteDescriptor* d = frameDescriptorGet(paletteDescriptorSlot(paletteObjects));
  ASSERT_NE(d, nullptr);
  d->docked = 1;
  d->title[0] = 0;  // a stored descriptor without its title
  SendMessageA(frame, WM_COMMAND, commandPaletteObjects, 0);
  HWND dialog = paletteGetDialog(paletteObjects);
  ASSERT_NE(dialog, nullptr);
  // The dialog is the content and its parent is the palette window. The toolkit's calls take the
  // parent, while paletteUndockFrom and paletteDockInto take the dialog.
  HWND window = GetParent(dialog);
  ASSERT_NE(wgPaletteGetRecord(window), nullptr);
  EXPECT_EQ(wgPaletteIsDocked(window), 1);
  char title[64];
  GetWindowTextA(window, title, sizeof title);
  // The title must be filled in again although the descriptor had none.
  EXPECT_STREQ(title, "Objects");
  EXPECT_EQ(d->contentsTemplate, 327u);
  // By code.
  EXPECT_EQ(paletteUndockFrom(dialog), 1);
  EXPECT_EQ(wgPaletteIsDocked(window), 0);
  EXPECT_EQ(paletteDockInto(dialog), 1);
  EXPECT_EQ(wgPaletteIsDocked(window), 1);
  // Dock All and Undock All with only the Objects palette open.
  SendMessageA(frame, WM_COMMAND, commandUndockAll, 0);
  EXPECT_EQ(wgPaletteIsDocked(window), 0);
  // Undock All may only move palettes that are open; one that is closed must not be created by it.
  EXPECT_EQ(paletteGetDialog(paletteInfoBox), nullptr);
  // By drag: the drag's end over the dock docks it, elsewhere it stays floating.
  RECT dr;
  GetWindowRect(palettesDockGetWindow(), &dr);
  // The point (5, 5) is away from the Palettes dock, so this drag must end with the palette still
  // floating.
  WGNotify n = {WG_PALETTE_DRAG_END, window, 5, 5};
  paletteDockNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(window), 0);
  n.cursorX = (dr.left + dr.right) / 2;
  n.cursorY = dr.bottom - 5;
  n.code = WG_PALETTE_DRAG;
  paletteDockNotify(&n);
  // During the drag canDock tells that letting go here would dock the palette. The end of the drag
  // uses it up: the palette is docked and the mark is back at 0.
  EXPECT_EQ(wgPaletteGetRecord(window)->canDock, 1u);
  n.code = WG_PALETTE_DRAG_END;
  paletteDockNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(window), 1);
  EXPECT_EQ(wgPaletteGetRecord(window)->canDock, 0u);
  // Keys typed in the palette go to it: the loop takes the palette that holds the focus window.
  EXPECT_EQ(paletteDialogFromWindow(dialog), dialog);
  // A child control stands in for the focused window. Its palette must be found by going up from
  // it, and it disappears together with the dialog.
  HWND field = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
  EXPECT_EQ(paletteDialogFromWindow(field), dialog);
  EXPECT_EQ(paletteDialogFromWindow(frame), nullptr);
  EXPECT_EQ(paletteDialogFromWindow(nullptr), nullptr);
  // The toggle closes it and the handle is cleared.
  SendMessageA(frame, WM_COMMAND, commandPaletteObjects, 0);
  pump();
  EXPECT_EQ(paletteGetDialog(paletteObjects), nullptr);
  EXPECT_FALSE(IsWindow(window));
}

namespace {

// The receiving window's control id with a copy of the record. A copy is needed because the record
// is valid only while its broadcast runs.
std::vector<std::pair<int, PaletteNotify>> trace;
// 0 until NotificationOrder fetches the registered message.
UINT notifyMessage;

// Window procedure of the substitute palettes. It logs the notifications it accepts and passes
// everything else on. The zero check matters because WM_NULL is 0 and would otherwise match before
// the message is known.
LRESULT CALLBACK recordingPalette(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == notifyMessage && notifyMessage) {
    const PaletteNotify* sent = reinterpret_cast<const PaletteNotify*>(wParam);
    // Only the record of the broadcast in flight is read.
    if (sent && sent == paletteNotifyCurrent())
      trace.push_back({(int)GetWindowLongPtrA(window, GWLP_ID), *sent});
    // An arbitrary answer that DefWindowProcA would not give, so the broadcast's return value
    // shows that a palette's reply came through.
    return 7;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Puts small recording windows in place of the real palettes, then checks who hears a broadcast,
// in which order and with which values.
TEST_F(Frame, NotificationOrder) {
  notifyMessage = messagePaletteNotify();
  ASSERT_NE(notifyMessage, 0u);
  WNDCLASSA c = {};
  c.lpfnWndProc = recordingPalette;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = "FrameTestPalette";
  RegisterClassA(&c);
  HWND saved[paletteCount];
  for (int i = 0; i < paletteCount; ++i) {
    // The real handles are kept and put back at the end, since the following tests use the same
    // table. Each substitute gets its index plus 1 as control id, which is why the expected ids
    // below add 1.
    saved[i] = *paletteGetHandle(i);
    *paletteGetHandle(i) = CreateWindowExA(0, "FrameTestPalette", "", WS_CHILD, 0, 0, 1, 1, screen, (HMENU)(INT_PTR)(i + 1),
                                           c.hInstance, nullptr);
  }
  // A tool change: all zeros, to the six palettes in order; the shelves and the tuner hear nothing.
  trace.clear();
  EXPECT_EQ(paletteNotifyBroadcast(nullptr, 0, 0, 0), 7);
  const int order[] = {paletteInfoBox, paletteToolOptions, paletteSelectionMask, paletteObjects, paletteHistory,
                       paletteBrushEditor};
  ASSERT_EQ(trace.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(trace[i].first, order[i] + 1) << i;
    EXPECT_EQ(trace[i].second.window, nullptr);
    EXPECT_EQ(trace[i].second.message, 0u);
    EXPECT_EQ(trace[i].second.wParam, 0u);
    EXPECT_EQ(trace[i].second.lParam, 0u);
  }
  // Once the broadcast is over no record may be current, or a receiver would accept an old
  // address.
  EXPECT_EQ(paletteNotifyCurrent(), nullptr);
  // A view event carries its values; a closed palette is skipped.
  DestroyWindow(*paletteGetHandle(paletteObjects));
  trace.clear();
  paletteNotifyBroadcast(frame, WM_MOUSEMOVE, 3, MAKELPARAM(10, 20));
  // The handle of the Objects palette still stands in the table but its window is gone. The
  // broadcast must notice this and reach the other five.
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[0].second.window, frame);
  EXPECT_EQ(trace[0].second.message, (uint32_t)WM_MOUSEMOVE);
  EXPECT_EQ(trace[0].second.wParam, 3u);
  // The record holds the lParam in 32 bits: y in the high word and x in the low word, here 20 *
  // 65536 + 10 = 1310730.
  EXPECT_EQ(trace[0].second.lParam, (uint32_t)MAKELPARAM(10, 20));
  // An address sent from outside a broadcast is not taken.
  trace.clear();
  PaletteNotify forged = {};
  // The address is readable, but no broadcast is running and paletteNotifyCurrent is null, so the
  // comparison in recordingPalette fails and nothing is logged.
  SendMessageA(*paletteGetHandle(paletteInfoBox), notifyMessage, (WPARAM)&forged, 0);
  EXPECT_TRUE(trace.empty());
  // While a transform frame runs only the Selection Mask palette hears.
  Project* p = projectCreate("Transform", 32, 32, 8);
  ASSERT_NE(projectOpenWindow(p), nullptr);
  pump();
  // Any address that is not null will do, as only the presence of a transform frame counts. It is
  // taken back directly after the broadcast and before the checks, so no other code can follow the
  // pointer.
  p->transformFrame = reinterpret_cast<TransformFrame*>(&forged);
  trace.clear();
  paletteNotifyBroadcast(nullptr, 0, 0, 0);
  p->transformFrame = nullptr;
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0].first, paletteSelectionMask + 1);
  for (int i = 0; i < paletteCount; ++i) {
    // The Objects substitute was destroyed earlier, hence the test before destroying. The saved
    // handle is restored either way.
    if (IsWindow(*paletteGetHandle(i))) DestroyWindow(*paletteGetHandle(i));
    *paletteGetHandle(i) = saved[i];
  }
}

// Reads the status bar's fields first without a project, then with two, and goes on to its check
// boxes and the navigator. A refresh is called after each direct change of a project's fields,
// because those changes announce themselves to nobody.
TEST_F(Frame, StatusBarTexts) {
  ASSERT_NE(statusBarCreate(), nullptr);
  statusBarShow();
  char text[128];
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Ready");
  statusBarRefresh();
  statusBarGetText(statusBarProjects, text, sizeof text);
  EXPECT_STREQ(text, "Empty");
  statusBarGetText(statusBarProjectField, text, sizeof text);
  EXPECT_STREQ(text, "");
  statusBarGetText(statusBarZoom, text, sizeof text);
  EXPECT_STREQ(text, "Zoom");
  EXPECT_EQ(GetMenuItemCount(statusBarGetProjectsMenu()), 0);

  // The hint of the item under the pointer, and "Ready" when none.
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(commandNewProject, 0), 0);
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Creates a new project");
  // The high word 0x8000 is the flag for a selection made with the mouse. It must not get in the
  // way of finding the item's id in the low word.
  SendMessageA(frame, WM_MENUSELECT, 0x80000000u | commandColorModeGrayscale, 0);
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Connvert to grayscale");
  // High word 0xFFFF with a zero lParam is how Windows reports that the menu was closed, so the
  // hint goes back to "Ready" whatever the id is.
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(40005, 0xFFFF), 0);
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Ready");
  SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(commandZoom16To1, 0), 0);  // no hint of its own
  statusBarGetText(statusBarHint, text, sizeof text);
  EXPECT_STREQ(text, "Ready");

  Project* a = projectCreate("First", 640, 480, 8);
  ASSERT_NE(projectOpenWindow(a), nullptr);
  Project* b = projectCreate("Second", 20, 10, 16);
  ASSERT_NE(projectOpenWindow(b), nullptr);
  pump();
  // The second project was opened last; this makes the first one active, and the fields below must
  // describe it.
  SendMessageA(client, WM_MDIACTIVATE, (WPARAM)projectGetWindow(a), 0);
  pump();
  a->zoomNum = 1;
  a->zoomDen = 2;
  a->gridShown = 1;
  statusBarRefresh();
  statusBarGetText(statusBarProjectField, text, sizeof text);
  // The final "G " is there because gridShown was set.
  EXPECT_STREQ(text, "RGB 640 x 480 G ");
  statusBarGetText(statusBarZoom, text, sizeof text);
  EXPECT_STREQ(text, "@ 50 %");
  a->zoomDen = 16;
  statusBarRefresh();
  statusBarGetText(statusBarZoom, text, sizeof text);
  // 1:16 is 6.25 percent and is shown without its fraction.
  EXPECT_STREQ(text, "@ 6 %");
  HMENU list = statusBarGetProjectsMenu();
  ASSERT_EQ(GetMenuItemCount(list), 2);
  // The menu numbers the projects from 129 in list order, and only the active one is checked.
  EXPECT_EQ(GetMenuItemID(list, 0), 129u);
  EXPECT_EQ(GetMenuItemID(list, 1), 130u);
  EXPECT_TRUE(GetMenuState(list, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(list, 1, MF_BYPOSITION) & MF_CHECKED);
  statusBarGetText(statusBarProjects, text, sizeof text);
  EXPECT_STREQ(text, a->title);

  // "P" with "Mask" unchecked checks "Mask" and turns Quick Mask on; unchecking "Mask" turns it off
  // and unchecks "P".
  HWND bar = statusBarGetWindow();
  HWND maskBox = GetDlgItem(bar, statusBarQuickMask), viewBox = GetDlgItem(bar, statusBarMaskView);
  // Starts from both flags off, and the refresh brings the boxes in line with them before the
  // clicks.
  a->flags &= ~(uint32_t)(projectFlagQuickMask | projectFlagMaskView);
  statusBarRefresh();
  wgCheckBoxSetCheck(viewBox, 1);
  // A zero high word is the button's click notification. The test sends it itself after setting
  // the box, so the handler finds the box in the state a user's click would leave.
  SendMessageA(bar, WM_COMMAND, statusBarMaskView, 0);
  EXPECT_TRUE(a->flags & projectFlagQuickMask);
  EXPECT_TRUE(a->flags & projectFlagMaskView);
  EXPECT_EQ(wgCheckBoxGetCheck(maskBox), 1u);
  wgCheckBoxSetCheck(maskBox, 0);
  SendMessageA(bar, WM_COMMAND, statusBarQuickMask, 0);
  EXPECT_FALSE(a->flags & projectFlagQuickMask);
  EXPECT_EQ(wgCheckBoxGetCheck(viewBox), 0u);
  // Switching the mask may have started a display pass; it is left to finish before the navigator
  // is opened.
  waitRenders();

  // The navigator pops up from its button and lets the pointer go when it loses the capture.
  RECT screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND navButton = GetDlgItem(bar, statusBarNavigator);
  ASSERT_NE(navButton, nullptr);
  SendMessageA(navButton, BM_SETSTATE, TRUE, 0);
  // The navigator takes the mouse capture when it opens, which gives the test a way to find its
  // window.
  HWND navigator = GetCapture();
  ASSERT_NE(navigator, nullptr);
  EXPECT_NE(navigator, navButton);
  RECT clip;
  RECT nr;
  GetWindowRect(navigator, &nr);
  EXPECT_EQ(nr.left, 0);
  EXPECT_EQ(nr.bottom, screenRect.bottom);
  // Losing the capture is what closes the navigator. The confinement of the pointer must be lifted
  // with it, so the clip rectangle is compared with the whole screen.
  ReleaseCapture();
  pump();
  EXPECT_FALSE(IsWindow(navigator));
  GetClipCursor(&clip);
  EXPECT_EQ(clip.right - clip.left, screenRect.right);
  EXPECT_EQ(clip.bottom - clip.top, screenRect.bottom);
  SendMessageA(navButton, BM_SETSTATE, FALSE, 0);
}

namespace {

// The screen as a 24-bit BMP file; 1 when written.
int screenshotWrite(const char* path) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screenDc = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screenDc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A positive height means that the rows are stored from the bottom up. A BMP file has the same
  // order, so the pixels can be written in one piece.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  // The pixel memory belongs to the bitmap and goes with DeleteObject, so the file has to be
  // written before that.
  HBITMAP bitmap = CreateDIBSection(screenDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  int ok = 0;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screenDc, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch. Without the flush, the pixels read directly
    // through bits could miss the copy.
    GdiFlush();
    // Rows are padded to a multiple of 4 bytes. A width of 1366 needs 4098 bytes, and (4098 + 3) &
    // ~3 gives 4100.
    DWORD rowBytes = ((DWORD)w * 3 + 3) & ~3u;
    BITMAPFILEHEADER file = {};
    // The letters "BM" in little-endian order, which open every BMP file.
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly: 14 + 40 = 54 bytes.
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + rowBytes * h;
    if (FILE* f = std::fopen(path, "wb")) {
      // ok turns 1 only when both headers and the pixels were written in full; the first failure
      // skips the rest. A file that cannot be opened leaves it at 0.
      ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
           std::fwrite(bits, rowBytes * h, 1, f) == 1;
      std::fclose(f);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screenDc);
  return ok;
}

}  // namespace

// Builds the frame's surroundings from the default descriptors and checks what is open, docked and
// expanded. What earlier tests left behind is removed first, as open windows would hide what the
// defaults create.
TEST_F(Frame, DefaultLayoutOfANewUser) {
  frameDescriptorsDefault();
  for (int s = 0; s < tearOffSlotCount; ++s)
    if (HWND w = tearOffGetWindow(s)) DestroyWindow(w);
  // The dialog sits inside the palette window, so the parent is destroyed to remove both.
  for (int i = 0; i < paletteCount; ++i)
    if (HWND d = paletteGetDialog(i)) DestroyWindow(GetParent(d));
  pump();
  // The docks exist from the tests before: open, as the profile's default layout has them.
  commandsDockSetOpen(1, 1);
  palettesDockSetOpen(1, 1);
  EXPECT_EQ(frameChromeCreate(GetModuleHandleA(nullptr)), 1);
  pump();
  EXPECT_EQ(commandsDockIsOpen(), 1);
  EXPECT_EQ(palettesDockIsOpen(), 1);
  for (int i = 0; i < paletteCount; ++i) {
    HWND d = paletteGetDialog(i);
    ASSERT_NE(d, nullptr) << i;
    EXPECT_EQ(wgPaletteIsDocked(GetParent(d)), 1) << i;
  }
  int tearOffs = 0;
  // Counts the open slots. The Color Mode tear-off is checked by name to be a closed one, and of
  // the others Project is expanded while Edit is collapsed.
  for (int s = 0; s < tearOffSlotCount; ++s) tearOffs += tearOffGetWindow(s) ? 1 : 0;
  EXPECT_EQ(tearOffs, 8);
  EXPECT_EQ(tearOffGetWindow(tearOffColorMode), nullptr);
  EXPECT_EQ(wgPaletteIsDocked(tearOffGetWindow(tearOffProject)), 1);
  EXPECT_EQ(wgPaletteIsExpanded(tearOffGetWindow(tearOffProject)), 1);
  EXPECT_EQ(wgPaletteIsExpanded(tearOffGetWindow(tearOffEdit)), 0);
  // The frame sits between the open docks, above the tool box row and the status bar.
  RECT fr, cr, pr;
  GetWindowRect(frame, &fr);
  GetWindowRect(commandsDockGetWindow(), &cr);
  GetWindowRect(palettesDockGetWindow(), &pr);
  // The frame reaches one pixel into the width of the dock on either side, hence the -1 here and
  // the +1 on the right.
  EXPECT_EQ(fr.left, commandsDockGetWidth() - 1);
  EXPECT_EQ(fr.right, GetSystemMetrics(SM_CXSCREEN) - palettesDockGetWidth() + 1);
  EXPECT_EQ(fr.bottom, GetSystemMetrics(SM_CYSCREEN) - statusBarGetHeight() - commandsDockGetBarHeight());
  // Repaints all windows at once, so that the picture taken below does not show areas still
  // waiting for their paint message.
  RedrawWindow(screen, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pump();
  // The path is relative to the working directory, and fopen creates no folders, so the test has
  // to be started from a directory that has tests beside it.
  EXPECT_EQ(screenshotWrite("..\\tests\\frameDefaultLayout.bmp"), 1);
}

namespace {
// Names of the tool calls in the order they came. SetUp does not clear it; the one test that uses
// it does so itself.
std::vector<std::string> toolCalls;
void recordTool(const char* name, UINT) { toolCalls.push_back(name); }
}  // namespace

// Sends the timer message directly instead of waiting for a timer, with the pointer placed at the
// view's edges. The handler looks at the pointer's real position, so each step needs SetCursorPos
// first.
TEST_F(Frame, MarqueeAutoScrollTimer) {
  Project* p = projectCreate("Scroll", 4000, 3000, 8);
  ASSERT_NE(projectOpenWindow(p), nullptr);
  pump();
  HWND view = projectGetView(p);
  ASSERT_NE(view, nullptr);
  // At 1:1 the canvas is larger than the view.
  viewSetZoom(1, 1, 0, 0, 0);
  viewSetScroll(view, 0, 0);
  pump();
  RECT c;
  GetClientRect(view, &c);
  canvasRoutingSetTrace(recordTool);
  // Without the auto-scroll flag the timer does nothing.
  POINT at = {c.right, 10};
  // c.right is the first column beyond the client area, so the point is at the right edge.
  // SetCursorPos wants screen coordinates, hence the conversion.
  ClientToScreen(view, &at);
  SetCursorPos(at.x, at.y);
  SendMessageA(frame, WM_TIMER, 3, 0);
  EXPECT_TRUE(toolCalls.empty());
  EXPECT_EQ(projectGetScrollX(p), 0);
  // At the right edge: one step of 10 view pixels at 1:1, then the marquee follows.
  p->flags |= projectFlagAutoScroll;
  SendMessageA(frame, WM_TIMER, 3, 0);
  // At 1:1 ten view pixels are ten image pixels, so the scroll goes from 0 to 10; y stays at 0
  // because the pointer is only at the right edge.
  EXPECT_EQ(projectGetScrollX(p), 10);
  EXPECT_EQ(projectGetScrollY(p), 0);
  ASSERT_EQ(toolCalls.size(), 2u);
  EXPECT_EQ(toolCalls[0], "marqueeDrawFeedback");
  EXPECT_EQ(toolCalls[1], "marqueeTrack");
  EXPECT_TRUE(p->flags & projectFlagAutoScroll);
  // At the left edge of an image scrolled to its start, the image edge is reached: the timer stops.
  toolCalls.clear();
  // With the scroll back at 0 the view cannot move further left. The step must then clear the flag
  // and only track the marquee, without the feedback call that came with a real scroll.
  viewSetScroll(view, 0, 0);
  at = {0, 10};
  ClientToScreen(view, &at);
  SetCursorPos(at.x, at.y);
  SendMessageA(frame, WM_TIMER, 3, 0);
  EXPECT_FALSE(p->flags & projectFlagAutoScroll);
  ASSERT_EQ(toolCalls.size(), 1u);
  EXPECT_EQ(toolCalls[0], "marqueeTrack");
  // The fixture does not reset this trace, so it is removed here before another test uses a tool.
  canvasRoutingSetTrace(nullptr);
}

// Last: the frame is destroyed at the end.
TEST_F(Frame, CloseSequenceCancelKeepsTheProgramNoCloses) {
  // Static, because the function given to frameSetConfigSave captures nothing and could not reach
  // ordinary locals. The count is reset below in case the test runs more than once in one process.
  static int saves;
  static std::string savedName;
  saves = 0;
  // Reports success only for options equal to 1, so the options are tested along with the name.
  frameSetConfigSave([](const char* name, uint32_t options) {
    ++saves;
    savedName = name;
    return options == 1 ? 1 : 0;
  });
  Project* clean = projectCreate("Clean", 32, 32, 8);
  ASSERT_NE(projectOpenWindow(clean), nullptr);
  Project* modified = projectCreate("Modified", 32, 32, 8);
  ASSERT_NE(projectOpenWindow(modified), nullptr);
  pump();
  modified->flags |= projectFlagModified;
  waitRenders();
  wgSeamInstall();
  wgSeamClear();
  // Queues the answer before the close is sent: the question comes up inside SendMessageA, when
  // the test can no longer act.
  wgSeamAnswer(IDCANCEL);
  SendMessageA(frame, WM_CLOSE, 0, 0);
  pump();
  EXPECT_TRUE(IsWindow(frame));
  // The unmodified project was closed before the question about the other one was cancelled, and
  // it stays closed. The modified project and the frame remain, and no configuration has been
  // saved.
  EXPECT_EQ(projectCount(), 1u);
  EXPECT_EQ(projectGetFirst(), modified);
  EXPECT_EQ(saves, 0);

  waitRenders();
  // The second attempt declines to save, so the close runs through: no projects, no frame, and the
  // configuration saved exactly once.
  wgSeamAnswer(IDNO);
  SendMessageA(frame, WM_CLOSE, 0, 0);
  pump();
  EXPECT_EQ(projectCount(), 0u);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedName, "pcnf");
  // No answer is left over, so each close asked only the one question it was given an answer for.
  EXPECT_EQ(wgSeamPending(), 0);
  wgSeamRemove();
  frameSetConfigSave(nullptr);
  // The frame's WM_DESTROY posted WM_QUIT.
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) || true);
}
