// The main frame's dispatch under Wine: the table walked id by id with the recorder in place of the
// handlers, the frame's own actions, the zoom commands, the menu-state rules on the real main menu
// and the context menus.
#include "tests/shell/frame/frameFixture.h"

using namespace frameTest;

namespace {

// One row of the walk: the id sent in WM_COMMAND, the name the recorder must report, and the
// effect on the refresh counter. Several ids may share a handler, as a menu item and its key do.
// The handler still receives the id in wParam, which is what can tell the ten opacity keys apart.
struct Expected {
  int id;
  const char* name;
  // The exact rise of the refresh counter over one message while the recorder replaces the
  // handler. 0 does not mean the menus stay as they are: frameQuickMask has 0 here, yet its real
  // handler refreshes them, as the zoom test below checks.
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

// The history of the rule tests: counts and names set by each test.
struct FakeHistory {
  // Steps held in all, steps that can be undone and steps that can be redone. Undoable steps come
  // first in names, so the undo name is at undo - 1 and the redo name follows at undo.
  uint32_t steps, undo, redo;
  // The size has to agree with the limit in fakeName.
  std::string names[4];
} fakeHistory;
// The project argument is ignored by all four functions, so a history set for one project also
// applies to the next until a test assigns another.
uint32_t fakeSteps(Project*) { return fakeHistory.steps; }
uint32_t fakeUndo(Project*) { return fakeHistory.undo; }
uint32_t fakeRedo(Project*) { return fakeHistory.redo; }
// Returns 1 with the name cut to the buffer, or 0 with out untouched when there is no such slot.
// size must be at least 1, because the terminator is written at size - 1.
int fakeName(Project*, uint32_t index, char* out, size_t size) {
  // The index is unsigned, so an undo count of 0 less one would wrap to a huge value and be
  // refused here too.
  if (index >= 4) return 0;
  std::strncpy(out, fakeHistory.names[index].c_str(), size - 1);
  // strncpy writes no terminator when the name fills the space, as the 300-character name below
  // can.
  out[size - 1] = 0;
  return 1;
}
// The order must follow the fields of MenuHistorySource. The first three functions have the same
// signature, so swapping them would still compile and give wrong counts.
const MenuHistorySource fakeSource = {fakeSteps, fakeUndo, fakeRedo, fakeName};

}  // namespace

// Sends WM_COMMAND for the fixed ids, then for ids without an action, then for the ends of the
// dynamic ranges. SendMessageA returns after the frame has handled the message, so the recorded
// call and the refresh counter can be checked at once.
TEST_F(Frame, DispatchTableWalk) {
  const int expectedCount = (int)(sizeof expectedTable / sizeof expectedTable[0]);
  // Equal counts and the search below show that the table holds no id unknown to the list; the
  // walk then shows that the listed ids work. A new command therefore needs a row in both tables.
  EXPECT_EQ(commandTableCount, expectedCount);
  // Every entry of the table is one the frame is meant to have.
  for (int i = 0; i < commandTableCount; ++i) {
    bool found = false;
    // Keeps an earlier match while the rest of the list is scanned.
    for (const Expected& e : expectedTable) found = found || e.id == commandTable[i].id;
    EXPECT_TRUE(found) << commandTable[i].id;
  }
  // Must come before the first message. Otherwise the real handlers would run, and the list
  // includes commandExit and the close commands.
  commandSetRecorder(recordCall);
  for (const Expected& e : expectedTable) {
    // Emptied for each id, so that the size check below counts this message alone.
    calls.clear();
    // The counter runs on across messages and tests, so differences are compared rather than
    // totals.
    int before = menuStateRefreshCount();
    // The id is in the low word and a 1 in the high word, as an accelerator sends it. The frame
    // has to look up the low word alone: id 40000 arrives as 0x19C40. 0x5511 is an arbitrary mark
    // that shows lParam is passed on.
    LRESULT r = SendMessageA(frame, WM_COMMAND, MAKEWPARAM(e.id, 1), 0x5511);
    EXPECT_EQ(r, 0) << e.id;
    // ASSERT rather than EXPECT, because calls[0] must not be read from an empty list. The first
    // id that reaches no handler, or two, ends the test.
    ASSERT_EQ(calls.size(), 1u) << e.id;
    EXPECT_EQ(calls[0].name, e.name) << e.id;
    EXPECT_EQ(calls[0].frame, frame) << e.id;
    // The handler must get the whole wParam, high word included, and not just the id.
    EXPECT_EQ(calls[0].wParam, (WPARAM)MAKEWPARAM(e.id, 1)) << e.id;
    EXPECT_EQ(calls[0].lParam, 0x5511) << e.id;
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
  // 49999, 58192 and 65499 lie one outside the dynamic ranges tested below, so a range that is one
  // id too wide is caught here. These messages carry a high word of 0, as a menu choice does.
  for (int id : idle) {
    calls.clear();
    int before = menuStateRefreshCount();
    SendMessageA(frame, WM_COMMAND, id, 0);
    EXPECT_TRUE(calls.empty()) << id;
    // Without a handler there must be no refresh either.
    EXPECT_EQ(menuStateRefreshCount(), before) << id;
  }
  // The dynamic ranges, at their edges, with no refresh from the frame.
  const struct {
    // Both ends of each range. Filters have 2048 ids from 50000, imports 2048 from 52048, exports
    // 4096 from 54096, and recent files 8 from 65500. The first three follow each other without a
    // gap, so 52047 and 52048 must go to different handlers.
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
    // lParam has to reach the range handlers unchanged as well.
    EXPECT_EQ(calls[0].lParam, 7) << d.id;
    EXPECT_EQ(menuStateRefreshCount(), before) << d.id;
  }
}

// Here the real handlers run, as the changing flags show. With no project open they have to find
// that out for themselves, since the frame dispatches these commands regardless of menu greying.
TEST_F(Frame, FrameActionsWithoutAProjectDoNothingHarmful) {
  // Zoom, Quick Mask and the project commands do nothing without a project window.
  const int ids[] = {commandZoomIn,       commandZoomOut,     commandZoom16To1,    commandZoom1To16,
                     commandQuickMask,    commandFitOnScreen, commandActualPixels, commandEscape,
                     commandCloseProject, commandGridToggle,  commandMergeLinked};
  for (int id : ids) SendMessageA(frame, WM_COMMAND, id, 0);
  // Also shows that none of the commands created a project on the way.
  EXPECT_EQ(projectCount(), 0u);
  // Tab inverts its flag; the snap flag toggles.
  int tab = commandGetTabFlag();
  SendMessageA(frame, WM_COMMAND, commandTab, 0);
  EXPECT_NE(commandGetTabFlag(), tab);
  // The second Tab puts the flag back, so this test leaves it as it found it.
  SendMessageA(frame, WM_COMMAND, commandTab, 0);
  EXPECT_EQ(commandGetTabFlag(), tab);
  // Full screen and back: the frame covers the screen window, then leaves room for the bars.
  SendMessageA(frame, WM_COMMAND, commandFullScreen, 0);
  EXPECT_EQ(frameGetFullScreen(), 1);
  RECT fr, sr;
  GetWindowRect(frame, &fr);
  GetClientRect(screen, &sr);
  // GetClientRect puts its origin at 0, so sr.bottom is the height of the screen window. The
  // frame's rectangle is in screen coordinates and needs the difference.
  EXPECT_EQ(fr.bottom - fr.top, sr.bottom);
  // The way back goes through the key's id, which shows that item and key switch the same state.
  SendMessageA(frame, WM_COMMAND, commandFullScreenKey, 0);
  EXPECT_EQ(frameGetFullScreen(), 0);
  GetWindowRect(frame, &fr);
  // The height is what the status bar and the commands dock's bar leave over; with bars of 30 and
  // 37 on a 768-pixel screen it would be 701.
  EXPECT_EQ(fr.bottom - fr.top, sr.bottom - statusBarGetHeight() - commandsDockGetBarHeight());
}

// The commands act on the project whose window is active, so the window has to be opened before
// the first one is sent. The zoom is read back from the project as a numerator and a denominator.
TEST_F(Frame, ZoomCommandsStepTheActiveProject) {
  Project* p = projectCreate("Zoom", 200, 100, 8);
  ASSERT_NE(projectOpenWindow(p), nullptr);
  pump();
  // Starts at 1:2, so that the two steps in cross 1:1 and change from lowering the denominator to
  // raising the numerator.
  p->zoomNum = 1;
  p->zoomDen = 2;
  SendMessageA(frame, WM_COMMAND, commandZoomIn, 0);
  EXPECT_FLOAT_EQ(p->zoomNum, 1);
  EXPECT_FLOAT_EQ(p->zoomDen, 1);
  SendMessageA(frame, WM_COMMAND, commandZoomInKey, 0);  // Ctrl+Num + sends Zoom In
  EXPECT_FLOAT_EQ(p->zoomNum, 2);
  // Jumps straight to the upper end, where another Zoom In must change nothing; the same is done
  // below at 1:16 with Zoom Out.
  SendMessageA(frame, WM_COMMAND, commandZoom16To1, 0);
  EXPECT_FLOAT_EQ(p->zoomNum, 16);
  SendMessageA(frame, WM_COMMAND, commandZoomIn, 0);
  EXPECT_FLOAT_EQ(p->zoomNum, 16);
  SendMessageA(frame, WM_COMMAND, commandZoom1To16, 0);
  EXPECT_FLOAT_EQ(p->zoomNum, 1);
  EXPECT_FLOAT_EQ(p->zoomDen, 16);
  SendMessageA(frame, WM_COMMAND, commandZoomOut, 0);
  EXPECT_FLOAT_EQ(p->zoomDen, 16);
  // Rulers on and off, the item offering the next choice; the snap flag flips.
  HWND window = projectGetWindow(p);
  SendMessageA(frame, WM_COMMAND, commandRulersToggle, 0);
  EXPECT_EQ(rulersShown(window), 1);
  // The text after the tab is the shortcut column of the menu, so a relabelled item has to be
  // written with it.
  EXPECT_EQ(textOf(menus.view, commandRulersToggle), "Hide Rulers\tCtrl+R");
  SendMessageA(frame, WM_COMMAND, commandRulersToggleKey, 0);
  EXPECT_EQ(rulersShown(window), 0);
  EXPECT_EQ(textOf(menus.view, commandRulersToggle), "Show Rulers\tCtrl+R");
  // Compared with its starting value because nothing here sets the snap flag first. Two toggles
  // restore it.
  int snap = gridGetSnap();
  SendMessageA(frame, WM_COMMAND, commandSnapToGridToggleKey, 0);
  EXPECT_NE(gridGetSnap(), snap);
  SendMessageA(frame, WM_COMMAND, commandSnapToGridToggle, 0);
  EXPECT_EQ(gridGetSnap(), snap);
  // The Quick Mask toggle flips the flag and refreshes the menus for the project.
  int before = menuStateRefreshCount();
  SendMessageA(frame, WM_COMMAND, commandQuickMaskKey, 0);
  EXPECT_TRUE(p->flags & projectFlagQuickMask);
  // The dispatch row for this command has no refresh of its own, so the rise comes from the
  // handler. More than one refresh is allowed.
  EXPECT_GT(menuStateRefreshCount(), before);
  // Cut depends on Quick Mask. Its state here, and the reverse below, shows that the menus are
  // refreshed after the flag has changed, not before.
  EXPECT_FALSE(greyed(menus.edit, commandCut));
  SendMessageA(frame, WM_COMMAND, commandQuickMask, 0);
  EXPECT_FALSE(p->flags & projectFlagQuickMask);
  EXPECT_TRUE(greyed(menus.edit, commandCut));
}

// A null project is a valid argument and means that none is open. Commands that need a project are
// greyed, while those that can start one, and Exit, stay available.
TEST_F(Frame, MenuRulesWithoutAProject) {
  menuStateRefresh(nullptr);
  for (UINT id :
       {commandCloseProject, commandSaveProject, commandSaveProjectAs, commandSaveAll, commandSaveImage, commandPrint})
    EXPECT_TRUE(greyed(menus.project, id)) << id;
  // Checked by position instead of id. Positions start at 0 and count separators, so an entry
  // inserted higher in the menu shifts this number and the other positions used in these tests.
  EXPECT_TRUE(greyedAt(menus.project, 11));
  for (UINT id : {commandNewProject, commandOpenProject, commandExit}) EXPECT_FALSE(greyed(menus.project, id)) << id;
  EXPECT_FALSE(greyedAt(menus.project, 10));  // Import
  EXPECT_FALSE(greyedAt(menus.project, 14));  // Preferences
  for (UINT id : {commandUndo, commandRedo, commandPaste, commandPasteInto, commandUndoLevels, commandFill, commandCut})
    EXPECT_TRUE(greyed(menus.edit, id)) << id;
  for (UINT id : {commandZoomIn, commandZoomOut, commandFitOnScreen, commandActualPixels, commandRulersToggle,
                  commandGridToggle, commandSnapToGridToggle})
    EXPECT_TRUE(greyed(menus.view, id)) << id;
  // Full screen concerns the frame and needs no project, unlike the view commands above.
  EXPECT_FALSE(greyed(menus.view, (UINT)commandFullScreen));
  // In these four menus everything but the first entry is greyed, which is why the loop starts at
  // 1.
  for (HMENU m : {menus.canvas, menus.object, menus.mask, menus.fx}) {
    int n = GetMenuItemCount(m);
    for (int i = 1; i < n; ++i) EXPECT_TRUE(greyedAt(m, i)) << i;
    EXPECT_FALSE(greyedAt(m, 0));
  }
}

// Goes through one project state after another. The menus change when menuStateRefresh runs, so a
// new history, flag, mask, active object or clipboard content needs a refresh before the checks
// that follow it.
TEST_F(Frame, MenuRulesForProjectsInEachState) {
  // Set before the first refresh, so that the counts and names come from fakeHistory and not from
  // the project's own steps. fakeSource is a namespace constant and outlives the pointer's use.
  menuStateSetHistorySource(&fakeSource);
  // RGB raster, one step that was undone.
  fakeHistory = {1, 0, 1, {"Paintbrush"}};
  // The first argument is the colour mode and the list gives the kinds of the objects: 0 raster, 1
  // pixel filter, 2 type. A one-entry list makes that object the active one.
  Project* p = projectWith(8, {0});
  menuStateRefresh(p);
  EXPECT_TRUE(greyed(menus.edit, commandUndo));
  // With nothing to undo the item falls back to the bare verb and keeps its shortcut.
  EXPECT_EQ(textOf(menus.edit, commandUndo), "Undo\tCtrl+Z");
  EXPECT_FALSE(greyed(menus.edit, commandRedo));
  // With undo at 0 the step to redo is at index 0, "Paintbrush".
  EXPECT_EQ(textOf(menus.edit, commandRedo), "Redo Paintbrush\tCtrl+Y");
  // Flushing depends on the number of steps held and not on whether one can be undone: here undo
  // is 0 but steps is 1.
  EXPECT_FALSE(greyed(menus.edit, commandFlushUndoRedoHistory));
  EXPECT_FALSE(greyed(menus.project, commandCloseProject));
  // The new project is unmodified, so there is nothing to save yet; setting the modified flag
  // below enables the item.
  EXPECT_TRUE(greyed(menus.project, commandSaveProject));
  EXPECT_TRUE(greyed(menus.edit, commandCut));   // no Quick Mask
  EXPECT_TRUE(greyed(menus.edit, commandPaste));   // empty clipboard
  // The project's present mode is greyed and the other two are offered. The CMYK and grayscale
  // projects below follow the same rule.
  EXPECT_TRUE(greyed(menus.colorMode, commandColorModeRgb));
  EXPECT_FALSE(greyed(menus.colorMode, commandColorModeGrayscale));
  EXPECT_FALSE(greyed(menus.colorMode, commandColorModeCmyk));
  EXPECT_FALSE(greyedAt(menus.fx, 1));
  EXPECT_FALSE(greyedAt(menus.object, 10));
  // Rendering applies to type objects, and the active object is a raster; compare the type project
  // below.
  EXPECT_TRUE(greyed(menus.object, commandRenderTypeObject));
  EXPECT_TRUE(greyed(menus.object, commandRemoveMask));  // no layer mask
  EXPECT_TRUE(greyedAt(menus.object, 16));   // one object
  for (UINT id : {commandLoadSelection, commandSaveSelection, commandDeselect})
    EXPECT_TRUE(greyed(menus.mask, id)) << id;
  EXPECT_FALSE(greyed(menus.mask, commandSelectAll));
  // Undo enabled with the last undoable step's name, Save once modified.
  fakeHistory = {2, 2, 0, {"Fill", "Line"}};
  p->flags |= projectFlagModified;
  menuStateRefresh(p);
  EXPECT_FALSE(greyed(menus.edit, commandUndo));
  // Two steps can be undone, so the name is taken from index 1: "Line", the later one, and not
  // "Fill".
  EXPECT_EQ(textOf(menus.edit, commandUndo), "Undo Line\tCtrl+Z");
  EXPECT_TRUE(greyed(menus.edit, commandRedo));
  EXPECT_EQ(textOf(menus.edit, commandRedo), "Redo\tCtrl+Y");
  EXPECT_FALSE(greyed(menus.project, commandSaveProject));
  // A step name longer than the item can hold is cut, not overrun.
  fakeHistory = {1, 1, 0, {std::string(300, 'x')}};
  menuStateRefresh(p);
  EXPECT_EQ(textOf(menus.edit, commandUndo).substr(0, 5), "Undo ");
  // Uncut, the text would be 5 + 300 + 7 = 312 characters. The limit of 268 therefore holds only
  // if the name was shortened.
  EXPECT_LE(textOf(menus.edit, commandUndo).size(), 256u + 12);
  // Without a project the texts keep their last value.
  menuStateRefresh(nullptr);
  // The refresh for no project greys the item but does not rewrite it, so the start of the long
  // name is still there.
  EXPECT_EQ(textOf(menus.edit, commandUndo).substr(0, 6), "Undo x");
  projectDestroy(p);

  // Only a type object.
  fakeHistory = {0, 0, 0, {}};
  // A type object with an empty history. Items that need pixels are greyed, and Render becomes
  // available.
  p = projectWith(8, {2});
  menuStateRefresh(p);
  // This entry stays open for a type object; it is greyed for a pixel filter and for a project
  // without objects, both tested below.
  EXPECT_FALSE(greyedAt(menus.object, 18));
  // Of the transforms checked here, a type object permits Scale and Skew but not Distort and
  // Perspective.
  EXPECT_TRUE(greyed(menus.object, commandDistort));
  EXPECT_TRUE(greyed(menus.object, commandPerspective));
  EXPECT_FALSE(greyed(menus.object, commandScale));
  EXPECT_FALSE(greyed(menus.object, commandSkew));
  EXPECT_TRUE(greyedAt(menus.object, 10));
  EXPECT_TRUE(greyedAt(menus.object, 14));
  EXPECT_FALSE(greyed(menus.object, commandRenderTypeObject));
  EXPECT_FALSE(greyed(menus.object, commandObjectOptions));
  // The filters need a raster as the active object: they are greyed here and for the pixel filter
  // below, and enabled for rasters in RGB and CMYK.
  EXPECT_TRUE(greyedAt(menus.fx, 1));
  EXPECT_TRUE(greyed(menus.edit, commandFlushUndoRedoHistory));  // no history steps
  projectDestroy(p);

  // A raster object with a layer mask, flag 4 clear and then set.
  p = projectWith(8, {0});
  Object* o = objectListGetActive(p->objectList);
  // Asserted because the mask items would stay greyed without a mask, and the checks below would
  // then say nothing about the flag.
  ASSERT_EQ(objectSetLayerMask(o, imageCreate(64, 48, 2)), 1);
  // Cleared explicitly, so that the result does not depend on the flags a new object starts with.
  o->flags &= ~4u;
  menuStateRefresh(p);
  EXPECT_FALSE(greyed(menus.object, commandDisableMask));
  // The label names what the command would do next: flag clear offers to enable the mask, flag set
  // to disable it. The item itself is available as long as there is a mask.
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
  // The raster at index 0 is active, so the filters are available although the project also holds
  // a pixel filter.
  EXPECT_FALSE(greyedAt(menus.fx, 1));
  EXPECT_FALSE(greyedAt(menus.object, 16));  // two objects: Arrange
  // Index 1 is the pixel filter. Only the active object changes, so the differences below show
  // that these rules look at it and not at the whole list.
  objectListSetActiveIndex(p->objectList, 1);
  menuStateRefresh(p);
  EXPECT_TRUE(greyedAt(menus.fx, 1));
  EXPECT_TRUE(greyedAt(menus.object, 18));
  projectDestroy(p);

  // Quick Mask with an image on the clipboard.
  p = projectWith(8, {0});
  // Setting the flag directly bypasses the command handler, so the menus do not follow until the
  // refresh below.
  p->flags |= projectFlagQuickMask;
  // Paste needs an image on the clipboard, so this has to succeed before the refresh; the first
  // project in this test had Paste greyed with an empty clipboard.
  ASSERT_EQ(clipboardSetImage(imageCreate(4, 4, 8)), 1);
  menuStateRefresh(p);
  // The same refresh must find both conditions: Quick Mask for commands such as Cut, and the
  // clipboard image for the two Paste items.
  for (UINT id : {commandCut, commandCopy, commandCrop, commandClear, commandStroke, commandPaste, commandPasteInto})
    EXPECT_FALSE(greyed(menus.edit, id)) << id;
  for (UINT id : {commandDeselect, commandInverseSelection, commandFeather}) EXPECT_FALSE(greyed(menus.mask, id)) << id;
  EXPECT_FALSE(greyed(menus.object, commandObjectViaCopy));
  EXPECT_FALSE(greyed(menus.object, commandRevealSelection));
  // Quick Mask stays on, so the greyed Paste items below can be due to the clipboard alone. It
  // also leaves the clipboard empty for what runs next.
  clipboardClear();
  menuStateRefresh(p);
  EXPECT_TRUE(greyed(menus.edit, commandPaste));
  EXPECT_TRUE(greyed(menus.edit, commandPasteInto));
  projectDestroy(p);

  // A project without objects.
  p = projectWith(2, {});
  // There is no active object now, so the rules have to cope with that before they ask for its
  // kind, mask or flags.
  menuStateRefresh(p);
  for (UINT id : {commandDuplicateObject, commandDeleteObject, commandObjectProperties, commandObjectOptions,
                  commandRemoveMask, commandDisableMask, commandFlattenImage, commandRenderTypeObject})
    EXPECT_TRUE(greyed(menus.object, id)) << id;
  for (UINT pos : {10u, 14u, 18u}) EXPECT_TRUE(greyedAt(menus.object, pos)) << pos;
  // Position 1 of the object menu stays open for an empty project, so the menu is not shut as a
  // whole.
  EXPECT_FALSE(greyedAt(menus.object, 1));
  // Mode 2 is Grayscale, the mode this project already has.
  EXPECT_TRUE(greyed(menus.colorMode, commandColorModeGrayscale));
  projectDestroy(p);
}

// Ctrl alone or Alt alone picks a menu ahead of the tool. Both together count as neither: tool 1
// then gets its own 505, and tool 11, which has no menu, gets 0. Tools 6, 105 and 404 share menu
// 504.
TEST_F(Frame, ContextMenuChoice) {
  const struct {
    int ctrl, alt, tool, menu;
  } cases[] = {{1, 0, 11, 501}, {0, 1, 11, 503}, {1, 1, 11, 0},   {0, 0, 1, 505},   {0, 0, 2, 506},
               {0, 0, 6, 504},  {0, 0, 404, 504}, {0, 0, 105, 504}, {0, 0, 18, 507}, {0, 0, 308, 510},
               {0, 0, 215, 508}, {0, 0, 116, 509}, {0, 0, 11, 0},   {1, 1, 1, 505}};
  for (const auto& c : cases) EXPECT_EQ(contextMenuFor(c.ctrl, c.alt, c.tool), c.menu) << c.ctrl << c.alt << c.tool;
  // The loaded menu is a holder whose first entry is the popup to show, so that entry has to exist
  // for each id contextMenuFor can return.
  for (int id : {501, 503, 504, 505, 506, 507, 508, 509, 510}) EXPECT_NE(GetSubMenu(contextMenuGet(id), 0), nullptr) << id;
  // There is no menu 502 between its neighbours, and asking for it gives null instead of another
  // menu.
  EXPECT_EQ(contextMenuGet(502), nullptr);
  // Only the middle button's release opens a menu.
  EXPECT_EQ(contextMenuShow(nullptr, WM_MBUTTONDOWN, 0, 0), 1);
}
