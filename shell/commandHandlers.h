// The menu-command handlers the dispatch calls, and the neighbouring services the frame uses. Each
// acts on the active project and returns quietly without one.
#pragma once
#include <windows.h>

#include <cstdint>

#include "shell/prefs/monitorSetup.h"

// Left incomplete because the declarations below only pass project pointers; code that reads the
// fields needs the full definition.
struct Project;

// The shape that table entries and dynamic menu ranges both supply, since commandDispatch calls
// them through this one type. The low word of wParam is the command id, which lets one handler
// serve several ids. Both parameters arrive unchanged, and the dispatch drops the LRESULT of a
// direct call, so a failure can't be reported through it.
typedef LRESULT (*CommandHandler)(HWND frame, WPARAM wParam, LPARAM lParam);

// Bound to two ids, one for the menu item and one for its key, both with the refresh flag, so the
// menu state is refreshed once the handler returns. Open, save and print are paired in the same
// way.
LRESULT cmdNewProject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdOpenProject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdSaveProject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdSaveAll(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdSaveImage(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdPrint(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdUndo(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRedo(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdUndoLevels(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFlushHistory(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdCut(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdCopy(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdPaste(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdPasteInto(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdClear(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdCrop(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFill(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdStroke(HWND frame, WPARAM wParam, LPARAM lParam);
// These four fills have key commands but no menu item, while cmdFill above is the one the Edit
// menu offers.
LRESULT cmdFillForeground(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFillBackground(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFillWhite(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFillBlack(HWND frame, WPARAM wParam, LPARAM lParam);
// Each colour mode has its own handler and id, so none of the three needs wParam to learn which
// mode was asked for.
LRESULT cmdColorModeGrayscale(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdColorModeRGB(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdColorModeCMYK(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdDuplicateCanvas(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdCanvasSize(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdResample(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRotateCanvasFree(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRotateCanvas90CW(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRotateCanvas90CCW(HWND frame, WPARAM wParam, LPARAM lParam);
// Three ids lead here: the menu item, its key and commandRotateCanvas180Down. The table treats
// them alike.
LRESULT cmdRotateCanvas180(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFlipCanvasHorizontal(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFlipCanvasVertical(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdHistogram(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdNewObject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdNewPixelFilterObject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdNewTypeObject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectViaCopy(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectViaCut(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdOpenObject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdDuplicateObject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdDeleteObject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectOptions(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRenderTypeObject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFlattenImage(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRevealAll(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdHideAll(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRevealSelection(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdHideSelection(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRemoveMask(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRemoveWhiteMatte(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRemoveBlackMatte(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRemoveColorMatte(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFreeTransform(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdNumericTransform(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFlipObjectHorizontal(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFlipObjectVertical(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRotateObjectFree(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRotateObject90CW(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdRotateObject90CCW(HWND frame, WPARAM wParam, LPARAM lParam);
// Like its canvas counterpart it is bound to three ids, the third being
// commandRotateObject180Down.
LRESULT cmdRotateObject180(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdDistort(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdScale(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdSkew(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdTrimObject(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdPerspective(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdToggleObjectVisibility(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdToggleObjectProtection(HWND frame, WPARAM wParam, LPARAM lParam);
// Ten ids share this handler, commandObjectOpacityKey1 to Key9 and Key0. The table gives them the
// same entry otherwise, so the id in the low word of wParam is what tells the keys apart.
LRESULT cmdObjectOpacity(HWND frame, WPARAM wParam, LPARAM lParam);
// For the eight moves, direction and distance are fixed by the choice of handler: four directions
// by two step sizes, each with its own id. Unlike the opacity keys, they need no decoding of
// wParam.
LRESULT cmdObjectMoveUp1(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectMoveRight1(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectMoveDown1(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectMoveLeft1(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectMoveUp10(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectMoveRight10(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectMoveDown10(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectMoveLeft10(HWND frame, WPARAM wParam, LPARAM lParam);
// A fixed table command, unlike the filters themselves, which arrive through cmdFilter. The
// dispatch therefore refreshes the menu state after it.
LRESULT cmdRedoLastFilter(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdSelectAll(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdSelectNone(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdInverseSelection(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdFeather(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdColorRange(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdLoadSelection(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdSaveSelection(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdTransparencyPrefs(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectProperties(HWND frame, WPARAM wParam, LPARAM lParam);
// The table binds this to commandSetToForeground, and the next three to commandSetToBackground,
// commandMoveForwards and commandMoveBackwards, each with a key id as well.
LRESULT cmdObjectToFront(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectToBack(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectForward(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdObjectBackward(HWND frame, WPARAM wParam, LPARAM lParam);
// Reached through commandDisableMask, so a search by the id's name alone does not lead here.
LRESULT cmdToggleLayerMask(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdLayerMaskFromImage(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdInvertLayerMask(HWND frame, WPARAM wParam, LPARAM lParam);

// Dynamic menu items: filters, importers, exporters and recent projects.
LRESULT cmdImport(HWND frame, WPARAM wParam, LPARAM lParam);
// Ids run from exportMenuFirstId up to, but not including, exportMenuEndId. serverMenuFindServer
// turns an id back into its server by counting along the class: exportMenuFirstId + 2 is the third
// exporter. A server whose name can't be read still uses up its id, which keeps that count right.
LRESULT cmdExport(HWND frame, WPARAM wParam, LPARAM lParam);
// Ids run from filterMenuFirstId to just below importMenuFirstId. After this handler, as after the
// other dynamic ones, commandDispatch returns at once, with no menu refresh and no relayout of the
// MDI client.
LRESULT cmdFilter(HWND frame, WPARAM wParam, LPARAM lParam);
// Takes any id from recentMenuFirstId upward that the three server ranges have not claimed; its
// own range has no upper end.
LRESULT cmdOpenRecent(HWND frame, WPARAM wParam, LPARAM lParam);
// Unlike its neighbours here it has a fixed id in the command table, so it is found by
// commandTableFind and is followed by the relayout, though not by a menu refresh.
LRESULT cmdOpenLast(HWND frame, WPARAM wParam, LPARAM lParam);
// Closes the active project window.
LRESULT cmdCloseProject(HWND frame, WPARAM wParam, LPARAM lParam);
// Switches the active project's grid and redraws its view.
LRESULT cmdGridToggle(HWND frame, WPARAM wParam, LPARAM lParam);
// Each shows a message box with its command's name and changes nothing.
LRESULT cmdMergeLinked(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT cmdMergeVisible(HWND frame, WPARAM wParam, LPARAM lParam);
// Does nothing.
LRESULT cmdGeneralPrefs(HWND frame, WPARAM wParam, LPARAM lParam);
// Escape while a transform frame runs: only tests for an active project.
LRESULT cmdTransformEscape(HWND frame, WPARAM wParam, LPARAM lParam);

// The mode (1 to 7) of the project's transform frame; 0 without one.
int transformFrameGetMode(Project* project);
// The marching ants of the selection tools.
int marchingAntsStart();
int marchingAntsStop();
int marchingAntsTick(Project* project);
// The tablet context.
int tabletIsOpen();
int tabletClose();
void tabletProximityEnter();
void tabletProximityLeave();
// The free selection's redraw during its auto-scroll (the tracking is in toolHandlers.h).
int freeSelectionRedraw(HWND view);
